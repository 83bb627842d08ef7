// Defines the classes of n_cst_toolbarattrib.h once: their names, factories and members.
#include "frame/n_cst_toolbarattrib.h"

VR_DEFINE(zeb_n_cst_toolbarattrib, zev_n_cst_toolbarattrib, n_cst_toolbarattrib)
