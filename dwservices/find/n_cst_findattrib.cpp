// Defines the classes of n_cst_findattrib.h once: their names, factories and members.
#include "dwservices/find/n_cst_findattrib.h"

VR_DEFINE(zeb_n_cst_findattrib, zev_n_cst_findattrib, n_cst_findattrib)
