// The runtime's Qt application: created on demand (the first window, dialog or clipboard use creates it),
// it drives the core's event loop (Yield, posted calls, waits, the pointer) and runs the program's loop
// until its last window closes.
#pragma once

namespace vr {

// Creates the application object once (headless under QT_QPA_PLATFORM=offscreen) and installs the event
// loop backend; later calls do nothing.
void ensureUiApplication();
// Runs the event loop until the last window closes or the program halts. Answers 0.
int runUiEventLoop();
// Processes pending window-system events and deferred deletions (tests: let the screen catch up).
void processUiEvents();

}  // namespace vr
