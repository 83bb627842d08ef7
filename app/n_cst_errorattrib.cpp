// Registers the message record's layers with the framework library.
#include "app/n_cst_errorattrib.h"
