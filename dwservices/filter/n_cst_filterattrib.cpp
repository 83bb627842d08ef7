// Registers the filter record's layers with the framework library.
#include "dwservices/filter/n_cst_filterattrib.h"

VR_DEFINE(zeb_n_cst_filterattrib, zev_n_cst_filterattrib, n_cst_filterattrib)
