// The platform service: one interface for facts and dialogs that depend on the operating system (window
// lookup, user and computer names, memory, system folders, sound, free resources, text extents, the print
// and page-setup dialogs). The interface class answers the "not available" value of each operation but the
// page-setup dialog; n_cst_platformwin32 and n_cst_platformwin16 override the rest. Made by f_setplatform.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"
#include "services/s_pagesetupattrib.h"
#include "dwcontrol/s_printdlgattrib.h"

class zeb_n_cst_platform : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_platform, vr::NonVisualObject)
public:
    // Window handles are 64-bit; the interface class answers 65535.
    VR_FUNC(uint64_t, of_findwindow, (const String& as_window_name));
    VR_FUNC(std::string, of_getcomputername, ());
    // Bytes, 64-bit; -1 when not available.
    VR_FUNC(int64_t, of_getfreememory, ());
    VR_FUNC(int64_t, of_getphysicalmemory, ());
    VR_FUNC(std::string, of_getuserid, ());
    VR_FUNC(std::string, of_getwindowsdirectory, ());
    VR_FUNC(std::string, of_getwindowtext, (uint64_t ai_handle));
    VR_FUNC(Boolean, of_isapprunning, (const String& as_app_name));
    VR_FUNC(std::string, of_getsystemdirectory, ());
    VR_FUNC(int, of_playsound, (const String& as_file));
    VR_FUNC(int, of_getfreeresources, (const vr::Nullable<int16_t>& ai_type));
    // Width and height in pixels of the text in that font, measured for the window; 1, or -1 for an invalid
    // window or a text that cannot be measured (the outputs then keep their values).
    VR_FUNC(int, of_gettextsize, (const vr::Ref<vr::Object>& aw_obj, const String& as_text,
                                  const String& as_fontface, const vr::Nullable<int16_t>& ai_fontsize,
                                  const Boolean& ab_bold, const Boolean& ab_italic, const Boolean& ab_underline,
                                  int& ai_height, int& ai_width));
    VR_FUNC(int32_t, of_printdlg, (s_printdlgattrib& astr_printdlg, const vr::Ref<vr::Object>& aw_obj));
    // Runs w_pagesetup over a copy of the structure and takes back what it returned: 1 confirmed, 0 cancelled,
    // -1 not shown (the structure untouched).
    VR_FUNC(int32_t, of_pagesetupdlg, (s_pagesetupattrib& astr_pagesetup));

protected:
    std::string is_separator;
};

VR_LAYER(zev_n_cst_platform, zeb_n_cst_platform);
VR_LAYER(n_cst_platform, zev_n_cst_platform);
