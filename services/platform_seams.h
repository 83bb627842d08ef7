// What the platform service needs of the user-interface layer, as replaceable functions: opening a window
// with a parameter (the page-setup dialog), running the print dialog, and a window's handle. The defaults
// go to the runtime's own windows and dialogs; tests may install fakes that honour the same protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/core/ref.h"
#include "dwcontrol/s_printdlgattrib.h"

namespace vr {
class Object;
}

namespace platform_seams {

// Opens the named response window modally with `parm` as the message object's object reference and returns
// after it has closed; 1 when it was opened, -1 when it cannot be. The window hands its answer back in the
// message object's object reference (close with return). Default: the runtime's OpenWithParm by class name.
using WindowOpener = std::function<int(const std::string& windowName, const vr::Ref<vr::Object>& parm)>;
void setWindowOpener(WindowOpener opener);
int openWithParm(const std::string& windowName, const vr::Ref<vr::Object>& parm);

// Runs the print dialog owned by the window with that handle over the structure: > 0 confirmed (the choices
// written back), 0 or -1 cancelled or not shown. Default: the runtime's print dialog (-1 on cancel).
using PrintDialog = std::function<int32_t(uint64_t ownerHandle, s_printdlgattrib& attrib)>;
void setPrintDialog(PrintDialog dialog);
int32_t runPrintDialog(uint64_t ownerHandle, s_printdlgattrib& attrib);

// The handle of a window; 0 for none. Default: a runtime window's Handle (0 while it is not open); a number
// of its own for any other valid object.
using WindowHandle = std::function<uint64_t(const vr::Ref<vr::Object>& window)>;
void setWindowHandle(WindowHandle handle);
uint64_t windowHandle(const vr::Ref<vr::Object>& window);
// A valid object of the window kind.
bool isValidWindow(const vr::Ref<vr::Object>& window);

// This program's own top-level windows (not sheets): the handle of an open one with exactly this title, 0
// when none; the title of the open window with that handle, "" when none.
uint64_t findOwnWindow(const std::string& title);
std::string ownWindowText(uint64_t handle);

// Restores all three defaults.
void reset();

}  // namespace platform_seams
