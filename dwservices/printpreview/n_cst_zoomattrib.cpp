// Registers the zoom record's layers with the framework library.
#include "dwservices/printpreview/n_cst_zoomattrib.h"
