// Defines the classes of n_cst_sortattrib.h once: their names, factories and members.
#include "dwservices/sort/n_cst_sortattrib.h"

VR_DEFINE(zeb_n_cst_sortattrib, zev_n_cst_sortattrib, n_cst_sortattrib)
