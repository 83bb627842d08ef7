// What a framework sort dialog needs from the sort service: the columns that may be sorted, the name to
#include "dwservices/sort/n_cst_sortattrib.h"

VR_DEFINE(zeb_n_cst_sortattrib, zev_n_cst_sortattrib, n_cst_sortattrib)
