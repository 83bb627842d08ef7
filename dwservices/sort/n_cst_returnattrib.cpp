// Registers the dialog answer record's layers with the framework library.
#include "dwservices/sort/n_cst_returnattrib.h"
