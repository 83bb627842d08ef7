// Registers the dialog answer record's layers with the framework library.
#include "dwservices/sort/n_cst_returnattrib.h"

VR_DEFINE(zeb_n_cst_returnattrib, zev_n_cst_returnattrib, n_cst_returnattrib)
