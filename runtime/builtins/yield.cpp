// The event pump seam behind Yield and timed waits.
#include "runtime/builtins/yield.h"

#include <thread>

namespace vr {

namespace {
EventPump& pump()
{
    static EventPump p;
    return p;
}
}  // namespace

void setEventPump(EventPump p) { pump() = std::move(p); }

void Yield()
{
    if (pump().processPending) pump().processPending();
}

void waitForEvents(std::chrono::microseconds limit)
{
    if (limit < std::chrono::microseconds(0)) limit = std::chrono::microseconds(0);
    if (pump().waitForEvents) {
        pump().waitForEvents(limit);
        return;
    }
    Yield();
    std::this_thread::sleep_for(limit);
}

}  // namespace vr
