// The request and answer of the list-selection dialog: what to list (a DataPane object name, DataPane
#include "dwservices/selection/n_cst_selectionattrib.h"

VR_DEFINE(zeb_n_cst_selectionattrib, zev_n_cst_selectionattrib, n_cst_selectionattrib)
