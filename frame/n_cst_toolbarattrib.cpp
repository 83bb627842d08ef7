// The toolbar dialog's attribute record: the window whose toolbars are offered and which of the choices
#include "frame/n_cst_toolbarattrib.h"

VR_DEFINE(zeb_n_cst_toolbarattrib, zev_n_cst_toolbarattrib, n_cst_toolbarattrib)
