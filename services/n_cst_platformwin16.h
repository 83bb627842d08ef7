// The platform service for 16-bit Windows over the same operating-system layer: free resources and loaded
// modules answered, no computer name or physical memory, sound played to its end, text extents packed as
// the 16-bit call answers them (height in the high word, width in the low word).
#pragma once

#include "services/n_cst_platform.h"

class zeb_n_cst_platformwin16 : public n_cst_platform {
    VR_CLASS(zeb_n_cst_platformwin16, n_cst_platform)
public:
    int32_t constructor() override;
    VR_EVENT(constructor)

    uint64_t of_findwindow(const String& as_window_name) override;
    int64_t of_getfreememory() override;
    std::string of_getuserid() override;
    std::string of_getwindowsdirectory() override;
    std::string of_getwindowtext(uint64_t ai_handle) override;
    Boolean of_isapprunning(const String& as_app_name) override;
    std::string of_getsystemdirectory() override;
    int of_playsound(const String& as_file) override;
    int of_getfreeresources(const vr::Nullable<int16_t>& ai_type) override;
    int of_gettextsize(const vr::Ref<vr::Object>& aw_obj, const String& as_text, const String& as_fontface,
                       const vr::Nullable<int16_t>& ai_fontsize, const Boolean& ab_bold, const Boolean& ab_italic,
                       const Boolean& ab_underline, int& ai_height, int& ai_width) override;
    int32_t of_printdlg(s_printdlgattrib& astr_printdlg, const vr::Ref<vr::Object>& aw_obj) override;
};

VR_LAYER(zev_n_cst_platformwin16, zeb_n_cst_platformwin16);
VR_LAYER(n_cst_platformwin16, zev_n_cst_platformwin16);
