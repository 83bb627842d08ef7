// The headless timer service over the runtime clock.
#include "runtime/core/timer_service.h"

#include <vector>

#include "runtime/core/clock.h"
#include "runtime/core/dispatch.h"

namespace vr {

int HeadlessTimerService::start(double seconds, std::function<void()> tick)
{
    // A NaN or non-positive interval starts nothing; a longer one than 86,400 days is cut to that.
    if (!(seconds > 0.0) || !tick) return 0;
    constexpr double kLongest = 86'400.0 * 86'400.0;
    const auto interval = static_cast<int64_t>((seconds > kLongest ? kLongest : seconds) * 1'000'000.0);
    if (interval <= 0) return 0;
    const int id = m_nextId++;
    m_timers[id] = Entry{interval, clock().now().totalMicros() + interval, std::move(tick)};
    return id;
}

void HeadlessTimerService::stop(int id)
{
    m_timers.erase(id);
}

std::optional<DateTime> HeadlessTimerService::nextDue() const
{
    std::optional<int64_t> best;
    for (const auto& [id, e] : m_timers) {
        if (!best || e.dueMicros < *best) best = e.dueMicros;
    }
    if (!best) return std::nullopt;
    return DateTime::fromTotalMicros(*best);
}

void HeadlessTimerService::fireDue()
{
    const int64_t now = clock().now().totalMicros();
    std::vector<int> due;
    for (const auto& [id, e] : m_timers) {
        if (e.dueMicros <= now) due.push_back(id);
    }
    for (int id : due) {
        auto it = m_timers.find(id);  // an earlier tick may have stopped it
        if (it == m_timers.end()) continue;
        it->second.dueMicros = now + it->second.intervalMicros;
        auto tick = it->second.tick;  // the tick may stop or restart its own timer
        dispatch(tick);
    }
}

namespace {
std::shared_ptr<TimerService>& currentTimers()
{
    static std::shared_ptr<TimerService> t = std::make_shared<HeadlessTimerService>();
    return t;
}
}  // namespace

TimerService& timers()
{
    return *currentTimers();
}

void setTimerService(std::shared_ptr<TimerService> service)
{
    currentTimers() = service ? std::move(service) : std::make_shared<HeadlessTimerService>();
}

}  // namespace vr
