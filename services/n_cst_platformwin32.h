// The platform service for 32-bit Windows, answered by the runtime's operating-system layer: the host's
// user and computer names, 64-bit memory figures, this program's own top-level windows, asynchronous sound,
// text extents from the text measurer and the print dialog of the user-interface layer.
#pragma once

#include "services/n_cst_platform.h"

class zeb_n_cst_platformwin32 : public n_cst_platform {
    VR_CLASS(zeb_n_cst_platformwin32, n_cst_platform)
public:
    int32_t constructor() override;
    VR_EVENT(constructor)

    uint64_t of_findwindow(const String& as_window_name) override;
    std::string of_getcomputername() override;
    int64_t of_getfreememory() override;
    int64_t of_getphysicalmemory() override;
    std::string of_getuserid() override;
    std::string of_getwindowsdirectory() override;
    std::string of_getwindowtext(uint64_t ai_handle) override;
    std::string of_getsystemdirectory() override;
    int of_playsound(const String& as_file) override;
    int of_gettextsize(const vr::Ref<vr::Object>& aw_obj, const String& as_text, const String& as_fontface,
                       const vr::Nullable<int16_t>& ai_fontsize, const Boolean& ab_bold, const Boolean& ab_italic,
                       const Boolean& ab_underline, int& ai_height, int& ai_width) override;
    int32_t of_printdlg(s_printdlgattrib& astr_printdlg, const vr::Ref<vr::Object>& aw_obj) override;
};

VR_LAYER(zev_n_cst_platformwin32, zeb_n_cst_platformwin32);
VR_LAYER(n_cst_platformwin32, zev_n_cst_platformwin32);
