// Defines the classes of n_cst_linkageattrib.h once: their names, factories and members.
#include "dwservices/linkage/n_cst_linkageattrib.h"

VR_DEFINE(zeb_n_cst_linkageattrib, zev_n_cst_linkageattrib, n_cst_linkageattrib)
