// The record of one described DataPane object that of_describe fills: its name, its column type and the
#include "dwservices/base/n_cst_dwobjectattrib.h"

VR_DEFINE(zeb_n_cst_dwobjectattrib, zev_n_cst_dwobjectattrib, n_cst_dwobjectattrib)
