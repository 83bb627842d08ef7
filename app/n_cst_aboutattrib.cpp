// Registers the about record's layers with the framework library.
#include "app/n_cst_aboutattrib.h"
