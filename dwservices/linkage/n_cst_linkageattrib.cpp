// The column pairs that link a detail DataPane to its master: entry i of is_mastercolarg (a master column)
#include "dwservices/linkage/n_cst_linkageattrib.h"

VR_DEFINE(zeb_n_cst_linkageattrib, zev_n_cst_linkageattrib, n_cst_linkageattrib)
