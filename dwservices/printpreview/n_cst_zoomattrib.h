// The record the print-preview service hands the zoom dialog: the DataPane to zoom and its preview zoom
// when the dialog opens. A value record: a variable holds its own instance and assignment copies both
// fields, the copy's DataPane reference designating the same control.
#pragma once

#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_control.h"

class zeb_n_cst_zoomattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_zoomattrib, vr::NonVisualObject)
public:
    Integer ii_zoom = integer_t{0};
    vr::Ref<vr::DataPaneControl> idw_obj;
};
VR_LAYER(zev_n_cst_zoomattrib, zeb_n_cst_zoomattrib);
VR_LAYER(n_cst_zoomattrib, zev_n_cst_zoomattrib);
