// The platform's modal dialogs and desktop services: message boxes, file-open and file-save dialogs, the
// print dialog, the clipboard and the keyboard state. Every modal goes through the responder seam first.
#pragma once

#include <cstdint>
#include <string>

// Dialogs of our own that show outside text pass it through textForDisplay, their titles through
// lineForDisplay, as the message box does.
#include "runtime/builtins/display_text.h"
#include "runtime/builtins/platform_enums.h"
#include "runtime/ui/modal_responder.h"

namespace vr {

class Window;

// Answers the number of the chosen button from 1 in the set's order (Yes 1, No 2, Cancel 3).
// defaultButton outside the set means the first. The box fits the screen's work area whatever the text: a
// long text (or one with long names) shows its first lines above, names over 70 bytes cut in the middle,
// and the whole, as textForDisplay gives it, in a details part that scrolls.
int MessageBox(const std::string& title, const std::string& text, Icon icon = Icon::Information,
               Button buttons = Button::OK, int defaultButton = 1);

// 1 chosen (path = full path and name, file = the name), 0 cancelled, -1 error. The filter is the platform's
// "description,pattern,description,pattern" list; path and file hold the initial folder and name.
int GetFileOpenName(const std::string& title, std::string& path, std::string& file, const std::string& extension = "",
                    const std::string& filter = "");
int GetFileSaveName(const std::string& title, std::string& path, std::string& file, const std::string& extension = "",
                    const std::string& filter = "");
// Converts "desc,pattern,desc,pattern" into dialog name filters ("desc (pattern)" lines joined by ";;").
std::string fileDialogFilter(const std::string& platformFilter);

// The print dialog, owned by the window whose handle is given (0: the active window). Answers 1 when
// confirmed (settings rewritten), -1 when cancelled or on error (settings untouched).
int PrintDialog(PrintDialogSettings& settings, const Window* owner = nullptr);

// The clipboard's text; setting answers the previous text.
std::string Clipboard();
std::string Clipboard(const std::string& text);

// Whether a key is down now: virtual-key codes (8 Back-space, 16 Shift, 17 Ctrl, 18 Alt, 46 Delete, ...).
bool KeyDown(int32_t keyCode);

}  // namespace vr
