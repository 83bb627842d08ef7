// Registers the zoom record's layers with the framework library.
#include "dwservices/printpreview/n_cst_zoomattrib.h"

VR_DEFINE(zeb_n_cst_zoomattrib, zev_n_cst_zoomattrib, n_cst_zoomattrib)
