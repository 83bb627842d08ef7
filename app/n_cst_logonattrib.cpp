// Registers the logon record's layers with the framework library.
#include "app/n_cst_logonattrib.h"

VR_DEFINE(zeb_n_cst_logonattrib, zev_n_cst_logonattrib, n_cst_logonattrib)
