// The runtime's face of the event loop, independent of the toolkit: the post queue, Yield, waits that
// block instead of spinning, the pointer, Beep. The UI layer plugs the real loop in as an EventLoopBackend;
// without one the runtime runs headless (tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/core/datetime.h"

namespace vr {

enum class Pointer { Arrow, HourGlass, Beam, Cross, SizeNS, SizeWE, SizeNESW, SizeNWSE, UpArrow };

class EventLoopBackend {
public:
    virtual ~EventLoopBackend() = default;
    // Runs the input events already waiting, without blocking.
    virtual void processPendingEvents() {}
    // Blocks until input arrives or maxMicros have passed (the headless loop sleeps on the runtime clock).
    virtual void waitForEvents(int64_t maxMicros);
    // A call was posted: a real loop arranges for runPosted() to be called soon.
    virtual void wakeUp() {}
    virtual void setPointer(Pointer) {}
    virtual void beep() {}
    // Halt: modal loops return at once (their callers then call checkHalt()), and the main loop ends.
    virtual void exitModalLoops() {}
    // The program has ended (halt, or the end of the run; the application's close and destroy have run):
    // the windows still open go now, while the toolkit that shows them is alive.
    virtual void shutdown() {}
    virtual void quit() {}
};

EventLoopBackend& eventLoop();
// Installs the backend; null restores the headless one.
void setEventLoopBackend(std::shared_ptr<EventLoopBackend> backend);

// Queues a call to run after the current script, after the calls already queued (each in its own dispatch).
void post(std::function<void()> call);
// Runs the queued calls, including those they post. Does nothing when called from inside itself.
void runPosted();
size_t postedCount();

// The platform's `Yield`: runs pending input, due timers and posted calls, then returns. Answers true when
// there was something to do.
bool Yield();
// Processes events until the clock reaches deadline, sleeping between passes; answers 1 at once, without
// yielding, when the deadline has already passed.
int waitUntil(const DateTime& deadline);

// The platform's `SetPointer`: answers the previous pointer. The normal pointer comes back when the
// outermost dispatch returns to the loop.
Pointer SetPointer(Pointer p);
Pointer currentPointer();
// Called by the dispatch boundary when the outermost script has returned.
void restorePointer();

void Beep(int count = 1);

// Clears the post queue and the pointer, and restores the headless backend (tests).
void resetEventLoop();

}  // namespace vr
