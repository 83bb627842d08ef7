// Registers the message record's layers with the framework library.
#include "app/n_cst_errorattrib.h"

VR_DEFINE(zeb_n_cst_errorattrib, zev_n_cst_errorattrib, n_cst_errorattrib)
