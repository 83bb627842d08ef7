// Registers the filter record's layers with the framework library.
#include "dwservices/filter/n_cst_filterattrib.h"
