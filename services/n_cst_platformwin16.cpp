// The 16-bit platform service.
#include "services/n_cst_platformwin16.h"

#include "runtime/io/system_info.h"
#include "services/platform_common.h"

// Answers from the system information object and the shared platform helpers, testing nullable
// arguments before they are dereferenced where it does so itself. Whatever is not overridden here,
// the page-setup dialog included, keeps the base class's behaviour.
VR_DEFINE(zeb_n_cst_platformwin16, zev_n_cst_platformwin16, n_cst_platformwin16)

using vr::Boolean;
using String = zeb_n_cst_platform::String;

int32_t zeb_n_cst_platformwin16::constructor()
{
    Super::constructor();
    is_separator = "\\";
    return 0;
}

uint64_t zeb_n_cst_platformwin16::of_findwindow(const String& as_window_name)
{
    if (as_window_name.isNull()) return 0;
    return platform_detail::findWindow(*as_window_name);
}

int64_t zeb_n_cst_platformwin16::of_getfreememory() { return vr::systemInfo().memoryStatus().availablePhysical; }
std::string zeb_n_cst_platformwin16::of_getuserid() { return vr::systemInfo().userName(); }
std::string zeb_n_cst_platformwin16::of_getwindowsdirectory() { return vr::systemInfo().windowsDirectory(); }
std::string zeb_n_cst_platformwin16::of_getwindowtext(uint64_t ai_handle) { return platform_detail::windowText(ai_handle); }
std::string zeb_n_cst_platformwin16::of_getsystemdirectory() { return vr::systemInfo().systemDirectory(); }

Boolean zeb_n_cst_platformwin16::of_isapprunning(const String& as_app_name)
{
    // A null name is a plain false here, where the base class answers null.
    if (as_app_name.isNull()) return false;
    return vr::systemInfo().isModuleInUse(*as_app_name);
}

int zeb_n_cst_platformwin16::of_playsound(const String& as_file)
{
    // The device is checked before the name, so without one even a null name answers -1. With one,
    // a null name plays nothing and answers 1.
    if (vr::systemInfo().soundDeviceCount() <= 0) return -1;
    // Played to its end before the answer; a missing or unplayable file still answers 1.
    if (!as_file.isNull()) vr::systemInfo().playSound(*as_file, true);
    return 1;
}

int zeb_n_cst_platformwin16::of_getfreeresources(const vr::Nullable<int16_t>& ai_type)
{
    if (ai_type.isNull()) return -1;
    return vr::systemInfo().freeResources(*ai_type);
}

int zeb_n_cst_platformwin16::of_gettextsize(const vr::Ref<vr::Object>& aw_obj, const String& as_text,
                                            const String& as_fontface, const vr::Nullable<int16_t>& ai_fontsize,
                                            const Boolean& ab_bold, const Boolean& ab_italic,
                                            const Boolean& ab_underline, int& ai_height, int& ai_width)
{
    int width = 0, height = 0;
    // The helper takes width before height, the reverse of this method's own outputs. Swapping
    // them would compile unnoticed, as both are int.
    if (!platform_detail::measure(aw_obj, as_text, as_fontface, ai_fontsize, ab_bold, ab_italic, ab_underline, width,
                                  height))
        return -1;
    // The 16-bit extent call packs both figures into one 32-bit answer.
    uint32_t extent = (static_cast<uint32_t>(height & 0xFFFF) << 16) | static_cast<uint32_t>(width & 0xFFFF);
    // Height 20 and width 300 pack to 20 * 65536 + 300 = 1311020 and come apart again as 20 and
    // 300. Each figure keeps its low 16 bits and is read as signed, so 40000 would come out as
    // -25536. The outputs are first written here, after the measuring has succeeded.
    ai_height = static_cast<int16_t>(extent >> 16);
    ai_width = static_cast<int16_t>(extent & 0xFFFF);
    return 1;
}

int32_t zeb_n_cst_platformwin16::of_printdlg(s_printdlgattrib& astr_printdlg, const vr::Ref<vr::Object>& aw_obj)
{
    return platform_detail::printDialog(astr_printdlg, aw_obj);
}
