// The 32-bit platform service.
#include "services/n_cst_platformwin32.h"

#include "runtime/io/system_info.h"
#include "services/platform_common.h"

// Answers the platform service's questions by forwarding them: host facts come from
// vr::systemInfo(), while window lookup, text measuring and printing go to platform_detail. Apart
// from the inherited separator, set at construction, no state is changed here. What remains in
// these methods is the handling of NULL arguments and the turning of results into return codes.
VR_DEFINE(zeb_n_cst_platformwin32, zev_n_cst_platformwin32, n_cst_platformwin32)

using vr::Boolean;
using String = zeb_n_cst_platform::String;

int32_t zeb_n_cst_platformwin32::constructor()
{
    // The ancestor runs first, so the backslash assigned next is the value that remains.
    Super::constructor();
    is_separator = "\\";
    return 0;
}

uint64_t zeb_n_cst_platformwin32::of_findwindow(const String& as_window_name)
{
    // NULL must leave before the dereference below; it gets 0, the same answer as a title that
    // matches no window.
    if (as_window_name.isNull()) return 0;
    return platform_detail::findWindow(*as_window_name);
}

std::string zeb_n_cst_platformwin32::of_getcomputername() { return vr::systemInfo().computerName(); }
// Reports the available page file, not free physical memory, so the figure is no share of
// of_getphysicalmemory.
int64_t zeb_n_cst_platformwin32::of_getfreememory() { return vr::systemInfo().memoryStatus().availablePageFile; }
int64_t zeb_n_cst_platformwin32::of_getphysicalmemory() { return vr::systemInfo().memoryStatus().totalPhysical; }
std::string zeb_n_cst_platformwin32::of_getuserid() { return vr::systemInfo().userName(); }
std::string zeb_n_cst_platformwin32::of_getwindowsdirectory() { return vr::systemInfo().windowsDirectory(); }
std::string zeb_n_cst_platformwin32::of_getwindowtext(uint64_t ai_handle) { return platform_detail::windowText(ai_handle); }
std::string zeb_n_cst_platformwin32::of_getsystemdirectory() { return vr::systemInfo().systemDirectory(); }

int zeb_n_cst_platformwin32::of_playsound(const String& as_file)
{
    // Checked before the name, so a NULL name gives -1 on a host without sound and 1 elsewhere.
    if (vr::systemInfo().soundDeviceCount() <= 0) return -1;
    // A missing or unplayable file still counts as handed over.
    if (!as_file.isNull()) vr::systemInfo().playSound(*as_file, false);
    return 1;
}

int zeb_n_cst_platformwin32::of_gettextsize(const vr::Ref<vr::Object>& aw_obj, const String& as_text,
                                            const String& as_fontface, const vr::Nullable<int16_t>& ai_fontsize,
                                            const Boolean& ab_bold, const Boolean& ab_italic,
                                            const Boolean& ab_underline, int& ai_height, int& ai_width)
{
    // Locals keep the caller's values intact when measuring fails. measure takes width before
    // height, the reverse of this method's parameters.
    int width = 0, height = 0;
    if (!platform_detail::measure(aw_obj, as_text, as_fontface, ai_fontsize, ab_bold, ab_italic, ab_underline, width,
                                  height))
        return -1;
    ai_height = height;
    ai_width = width;
    return 1;
}

int32_t zeb_n_cst_platformwin32::of_printdlg(s_printdlgattrib& astr_printdlg, const vr::Ref<vr::Object>& aw_obj)
{
    return platform_detail::printDialog(astr_printdlg, aw_obj);
}
