// The record one find or replace request travels in between the find service and its two dialogs: the
#include "dwservices/find/n_cst_findattrib.h"

VR_DEFINE(zeb_n_cst_findattrib, zev_n_cst_findattrib, n_cst_findattrib)
