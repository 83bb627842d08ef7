// Registers the logon record's layers with the framework library.
#include "app/n_cst_logonattrib.h"
