// Default answers of the platform service's user-interface seams: the runtime's own windows and dialogs.
#include "services/platform_seams.h"

#include <algorithm>

#include "runtime/core/object.h"
#include "runtime/core/value.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/window.h"

namespace platform_seams {

namespace {
// Lets the user-interface calls of the platform service be replaced at run time. Function-local
// statics hold the replacements; a call uses its replacement when one is set and otherwise goes to
// the runtime's windows and dialogs. By default, printing converts the structure to runtime
// settings, shows the dialog and copies the choices back after a positive answer. The replacements
// are shared by the whole process, so one stays in force until it is set to null or reset() runs.
WindowOpener& opener()
{
    static WindowOpener f;
    return f;
}
PrintDialog& printDialog()
{
    static PrintDialog f;
    return f;
}
WindowHandle& handleOf()
{
    static WindowHandle f;
    return f;
}

// The open window with that handle, or null.
vr::Window* openWindowWithHandle(uint64_t handle)
{
    for (const auto& w : vr::openWindows()) {
        auto p = w.lock();
        // p is released on return, so the raw pointer does not keep the window alive; callers here
        // use it at once.
        if (p && static_cast<uint64_t>(p->Handle()) == handle) return p.get();
    }
    return nullptr;
}

// The structure's choices as the runtime's print dialog takes them, and the user's choices back.
vr::PrintDialogSettings toSettings(const s_printdlgattrib& a)
{
    vr::PrintDialogSettings s;
    // Page numbers win when both flags are set. With neither, the range stays at the settings'
    // default; b_allpages is not read.
    if (a.b_pagenums) s.range = vr::PrintDialogSettings::Range::Pages;
    else if (a.b_selection) s.range = vr::PrintDialogSettings::Range::Selection;
    s.fromPage = a.l_frompage;
    s.toPage = a.l_topage;
    // A structure without page bounds keeps the dialog's own.
    if (a.l_maxpage > 0 && a.l_maxpage >= a.l_minpage) {
        // Bounds 1 and 10 are copied; 0 and 0, or a minimum of 5 with a maximum of 3, are not.
        s.minPage = a.l_minpage;
        s.maxPage = a.l_maxpage;
    }
    // A structure left at 0 copies asks for 1; 3 stays 3.
    s.copies = std::max<int32_t>(a.l_copies, 1);
    s.collate = a.b_collate;
    s.printToFile = a.b_printtofile;
    s.disablePageNumbers = a.b_disablepagenums;
    s.disableSelection = a.b_disableselection;
    s.disablePrintToFile = a.b_disableprinttofile;
    s.hidePrintToFile = a.b_hideprinttofile;
    return s;
}

// Page bounds and the disable and hide flags are input only and are not copied back.
void fromSettings(const vr::PrintDialogSettings& s, s_printdlgattrib& a)
{
    // All three flags are rewritten from one value, so at most one is true afterwards, even if the
    // caller had set several.
    a.b_allpages = s.range == vr::PrintDialogSettings::Range::All;
    a.b_pagenums = s.range == vr::PrintDialogSettings::Range::Pages;
    a.b_selection = s.range == vr::PrintDialogSettings::Range::Selection;
    a.l_frompage = s.fromPage;
    a.l_topage = s.toPage;
    a.l_copies = s.copies;
    a.b_collate = s.collate;
    a.b_printtofile = s.printToFile;
}

}  // namespace

void setWindowOpener(WindowOpener o) { opener() = std::move(o); }
int openWithParm(const std::string& windowName, const vr::Ref<vr::Object>& parm)
{
    if (opener()) return opener()(windowName, parm);
    // Receives the opened window for OpenWithParm and is dropped on return; the caller gets only
    // the code.
    vr::Ref<vr::Window> window;
    return vr::OpenWithParm(window, vr::Value(parm), windowName);
}

void setPrintDialog(PrintDialog d) { printDialog() = std::move(d); }
int32_t runPrintDialog(uint64_t ownerHandle, s_printdlgattrib& attrib)
{
    if (printDialog()) return printDialog()(ownerHandle, attrib);
    vr::PrintDialogSettings settings = toSettings(attrib);
    // A handle that matches no open window, such as one made up by a replacement, gives the dialog
    // a null owner.
    const int answer = vr::PrintDialog(settings, openWindowWithHandle(ownerHandle));
    if (answer > 0) fromSettings(settings, attrib);
    return answer;
}

void setWindowHandle(WindowHandle h) { handleOf() = std::move(h); }
uint64_t windowHandle(const vr::Ref<vr::Object>& window)
{
    // A replacement is asked even about a null or destroyed reference, so it must handle these
    // itself.
    if (handleOf()) return handleOf()(window);
    auto p = window.lock();
    if (!p) return 0;
    // A runtime window has a handle only while it is open.
    if (auto* w = dynamic_cast<vr::Window*>(p.get())) return static_cast<uint64_t>(w->Handle());
    // The address is non-zero and unique while the object lives, so printDialog in
    // platform_common.cpp does not refuse such an object with -1.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p.get()));
}

bool isValidWindow(const vr::Ref<vr::Object>& window)
{
    auto p = window.lock();
    return p && p->TypeOf() == vr::ObjectKind::Window;
}

uint64_t findOwnWindow(const std::string& title)
{
    auto w = vr::findWindowByTitle(title).lock();
    return w ? static_cast<uint64_t>(w->Handle()) : 0;
}

std::string ownWindowText(uint64_t handle)
{
    // 0 means no window, so it must not be compared with the handles, where a window without one
    // would match.
    if (handle == 0) return "";
    vr::Window* w = openWindowWithHandle(handle);
    return w ? w->title().valueOr("") : "";
}

void reset()
{
    // An empty std::function tests false, which brings the default branches back.
    opener() = nullptr;
    printDialog() = nullptr;
    handleOf() = nullptr;
}

}  // namespace platform_seams
