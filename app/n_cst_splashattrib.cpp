// Registers the splash record's layers with the framework library.
#include "app/n_cst_splashattrib.h"

VR_DEFINE(zeb_n_cst_splashattrib, zev_n_cst_splashattrib, n_cst_splashattrib)
