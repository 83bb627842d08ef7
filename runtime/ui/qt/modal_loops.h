// The stack of modal loops the runtime runs (response windows), so that a halt can end them all. Private.
#pragma once

class QEventLoop;

namespace vr::ui {

void pushModalLoop(QEventLoop* loop);
void popModalLoop(QEventLoop* loop);
void quitModalLoops();

}  // namespace vr::ui
