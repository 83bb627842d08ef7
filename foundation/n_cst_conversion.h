// The conversion service: booleans and the platform's toolbar-alignment, window-state, SQL-preview-type,
// icon and button values to text and back, so that settings and attribute answers kept as text can be
// used as typed values. A stateless value; no operation raises an error. Unrecognised input answers NULL
// (booleans), -1 (the reading operations, which then leave their variable alone) or "!" (texts).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtins/platform_enums.h"
#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_conversion : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_conversion, vr::NonVisualObject)
public:
    // A value: copies are independent ready instances (the service keeps no state to copy).
    zeb_n_cst_conversion() = default;
    zeb_n_cst_conversion(const zeb_n_cst_conversion&) : vr::NonVisualObject() {}
    zeb_n_cst_conversion& operator=(const zeb_n_cst_conversion&) { return *this; }

    // 1 TRUE, 0 FALSE, anything else NULL.
    VR_FUNC(Boolean, of_boolean, (const Integer& ai_val));
    // "TRUE", "T", "YES", "Y", "1" and "FALSE", "F", "NO", "N", "0" in any case, exactly; else NULL.
    VR_FUNC(Boolean, of_boolean, (const String& as_val));
    // "TRUE" / "FALSE" through the two-argument form.
    VR_FUNC(String, of_string, (const Boolean& ab_parm));
    VR_FUNC(String, of_string, (const vr::Nullable<vr::ToolbarAlignment>& ae_alignment));
    VR_FUNC(Integer, of_integer, (const Boolean& ab_arg));
    VR_FUNC(Integer, of_toolbaralignment, (const String& as_align, vr::ToolbarAlignment& ae_toolbaralign));
    // The style "TRUEFALSE", "TF", "YESNO", "YN" or "ZEROONE" (any case); "!" for another style.
    VR_FUNC(String, of_string, (const Boolean& ab_parm, const String& as_type));
    VR_FUNC(String, of_string, (const vr::Nullable<vr::SqlPreviewType>& a_sqlpreviewtype));
    VR_FUNC(Integer, of_sqlpreviewtype, (const String& as_source, vr::SqlPreviewType& a_sqlpreviewtype));
    VR_FUNC(Integer, of_windowstate, (const String& as_windowstate, vr::WindowState& aws_windowstate));
    VR_FUNC(String, of_string, (const vr::Nullable<vr::WindowState>& aws_windowstate));
    VR_FUNC(String, of_string, (const vr::Nullable<vr::Icon>& ae_icon));
    VR_FUNC(String, of_string, (const vr::Nullable<vr::Button>& ae_button));
    // Exactly a name, or the name followed by "!", in any case; -1 also for a NULL text.
    VR_FUNC(Integer, of_icon, (const String& as_source, vr::Icon& ae_icon));
    VR_FUNC(Integer, of_button, (const String& as_source, vr::Button& ae_button));
};

VR_LAYER(zev_n_cst_conversion, zeb_n_cst_conversion);
VR_LAYER(n_cst_conversion, zev_n_cst_conversion);
