// The runtime's own modal dialogs (message boxes, the DataPane's sort and filter dialogs) as the desktop
// treats them. Private to the runtime.
#pragma once

class QWidget;

namespace vr::ui {

// A modal dialog holds the person until it is answered: a desktop that minimizes or maximizes it (through a
// box it draws on any window, or a key of its own) sees it back in its normal state at once, so that the
// program is never hidden behind a minimized question.
void keepDialogNormal(QWidget& dialog);

}  // namespace vr::ui
