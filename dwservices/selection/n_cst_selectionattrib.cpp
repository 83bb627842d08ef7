// Defines the classes of n_cst_selectionattrib.h once: their names, factories and members.
#include "dwservices/selection/n_cst_selectionattrib.h"

VR_DEFINE(zeb_n_cst_selectionattrib, zev_n_cst_selectionattrib, n_cst_selectionattrib)
