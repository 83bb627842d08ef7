// Default answers of the platform service's user-interface seams.
#include "services/platform_seams.h"

#include "runtime/core/object.h"

namespace platform_seams {

namespace {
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
}  // namespace

void setWindowOpener(WindowOpener o) { opener() = std::move(o); }
int openWithParm(const std::string& windowName, const vr::Ref<vr::Object>& parm)
{
    return opener() ? opener()(windowName, parm) : -1;
}

void setPrintDialog(PrintDialog d) { printDialog() = std::move(d); }
int32_t runPrintDialog(uint64_t ownerHandle, s_printdlgattrib& attrib)
{
    return printDialog() ? printDialog()(ownerHandle, attrib) : -1;
}

void setWindowHandle(WindowHandle h) { handleOf() = std::move(h); }
uint64_t windowHandle(const vr::Ref<vr::Object>& window)
{
    if (handleOf()) return handleOf()(window);
    auto p = window.lock();
    return p ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p.get())) : 0;
}

bool isValidWindow(const vr::Ref<vr::Object>& window)
{
    auto p = window.lock();
    return p && p->TypeOf() == vr::ObjectKind::Window;
}

void reset()
{
    opener() = nullptr;
    printDialog() = nullptr;
    handleOf() = nullptr;
}

}  // namespace platform_seams
