// Defines the classes of n_cst_dwobjectattrib.h once: their names, factories and members.
#include "dwservices/base/n_cst_dwobjectattrib.h"

VR_DEFINE(zeb_n_cst_dwobjectattrib, zev_n_cst_dwobjectattrib, n_cst_dwobjectattrib)
