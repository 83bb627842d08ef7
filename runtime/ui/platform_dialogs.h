// The platform's modal dialogs and desktop services: message boxes, file-open and file-save dialogs, the
// print dialog, the clipboard and the keyboard state. Every modal goes through the responder seam first.
#pragma once

#include <cstdint>
#include <string>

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

// A text from outside (a file, a database, a library) as a dialog shows it, so that no size of it can stall
// or overgrow the dialog: a run of more than 300 bytes without a space or line break (a path, a name) keeps
// its first and last 140 around an ellipsis, and so does a line still longer than 4,000 bytes (keeping
// 2,000 at each end). Shorter texts come back unchanged; cuts fall between whole UTF-8 characters.
std::string textForDisplay(const std::string& text);
// A one-line text (a window title) cut the same way to at most 100 bytes (48 at each end), its line breaks
// made spaces.
std::string lineForDisplay(const std::string& text);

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
