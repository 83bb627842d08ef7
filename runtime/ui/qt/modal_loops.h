// The stack of modal loops the runtime runs (response windows), so that a halt can end them all. Private.
#pragma once

class QEventLoop;

namespace vr {
class Window;
}

namespace vr::ui {

// The response window's modal loop is about to run: a test step waiting for it (uitest::whenModal) is
// scheduled to run inside the loop.
void modalLoopStarting(Window& window, QEventLoop& loop);

void pushModalLoop(QEventLoop* loop);
void popModalLoop(QEventLoop* loop);
void quitModalLoops();

}  // namespace vr::ui
