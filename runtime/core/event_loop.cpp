// The post queue, Yield, waits and the pointer.
#include "runtime/core/event_loop.h"

#include <algorithm>
#include <deque>

#include "runtime/core/clock.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/timer_service.h"

namespace vr {

void EventLoopBackend::waitForEvents(int64_t maxMicros)
{
    clock().sleepFor(maxMicros);
}

namespace {

struct LoopState {
    std::shared_ptr<EventLoopBackend> backend = std::make_shared<EventLoopBackend>();
    std::deque<std::function<void()>> posted;
    // The modal loop depth whose loop is running the queue now (-1: none). A response window opened by a
    // posted call runs the queue again in its own loop.
    int drainingLevel = -1;
    Pointer pointer = Pointer::Arrow;
};

LoopState& loopState()
{
    static LoopState s;
    return s;
}

}  // namespace

EventLoopBackend& eventLoop()
{
    return *loopState().backend;
}

void setEventLoopBackend(std::shared_ptr<EventLoopBackend> backend)
{
    loopState().backend = backend ? std::move(backend) : std::make_shared<EventLoopBackend>();
}

void post(std::function<void()> call)
{
    loopState().posted.push_back(std::move(call));
    loopState().backend->wakeUp();
}

namespace {
void drainPosted()
{
    LoopState& s = loopState();
    // Once a halt is asked for nothing more of the queue runs, at any depth: inside a modal loop the halt
    // only waits for the scripts below to unwind.
    while (!s.posted.empty() && !halted() && !haltPending()) {
        auto call = std::move(s.posted.front());
        s.posted.pop_front();
        dispatch(call);
    }
}
}  // namespace

void runPosted()
{
    LoopState& s = loopState();
    const int level = modalLoopDepth();
    if (s.drainingLevel == level) return;
    struct Reset {
        int saved;
        ~Reset() { loopState().drainingLevel = saved; }
    } reset{s.drainingLevel};
    s.drainingLevel = level;
    drainPosted();
}

size_t postedCount()
{
    return loopState().posted.size();
}

bool Yield()
{
    const bool hadPosts = !loopState().posted.empty();
    loopState().backend->processPendingEvents();
    checkHalt();
    timers().fireDue();
    checkHalt();
    // Inside a posted call, the calls queued behind it run here too, in order.
    if (loopState().drainingLevel == modalLoopDepth()) drainPosted();
    else runPosted();
    checkHalt();
    return hadPosts;
}

int waitUntil(const DateTime& deadline)
{
    if (clock().now() >= deadline) return 1;
    // Never sleep long in one go: input can arrive on a backend that cannot wake the sleep.
    constexpr int64_t kMaxSlice = 50'000;
    while (true) {
        Yield();
        const DateTime now = clock().now();
        if (now >= deadline || halted()) return 1;
        int64_t slice = std::min(microsBetween(now, deadline), kMaxSlice);
        if (auto due = timers().nextDue()) slice = std::min(slice, std::max<int64_t>(microsBetween(now, *due), 0));
        loopState().backend->waitForEvents(std::max<int64_t>(slice, 1));
    }
}

Pointer SetPointer(Pointer p)
{
    const Pointer previous = loopState().pointer;
    loopState().pointer = p;
    loopState().backend->setPointer(p);
    return previous;
}

Pointer currentPointer()
{
    return loopState().pointer;
}

void restorePointer()
{
    if (loopState().pointer == Pointer::Arrow) return;
    loopState().pointer = Pointer::Arrow;
    loopState().backend->setPointer(Pointer::Arrow);
}

void Beep(int count)
{
    for (int i = 0; i < count; ++i) loopState().backend->beep();
}

void resetEventLoop()
{
    LoopState& s = loopState();
    s.posted.clear();
    s.drainingLevel = -1;
    s.pointer = Pointer::Arrow;
    s.backend = std::make_shared<EventLoopBackend>();
}

}  // namespace vr
