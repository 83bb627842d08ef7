// The platform's Yield and the bounded wait for events behind timed waits. The event loop installs its
// own handler; without one (tests of code that has no event loop) Yield does nothing and a wait sleeps.
#pragma once

#include <chrono>
#include <functional>

namespace vr {

struct EventPump {
    // Runs the events that are pending (input, timers, posted calls) and returns.
    std::function<void()> processPending;
    // Blocks until an event arrives or `limit` has passed, then runs what is pending.
    std::function<void(std::chrono::microseconds limit)> waitForEvents;
};

// Installs the event loop's pump; an empty pump restores the default.
void setEventPump(EventPump pump);

// Runs pending events, then returns. Events run inside may destroy objects of the caller.
void Yield();
// Waits at most `limit` for events and runs them; never busy-spins.
void waitForEvents(std::chrono::microseconds limit);

}  // namespace vr
