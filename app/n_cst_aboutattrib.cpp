// Registers the about record's layers with the framework library.
#include "app/n_cst_aboutattrib.h"

VR_DEFINE(zeb_n_cst_aboutattrib, zev_n_cst_aboutattrib, n_cst_aboutattrib)
