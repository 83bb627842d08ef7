// Registers the splash record's layers with the framework library.
#include "app/n_cst_splashattrib.h"
