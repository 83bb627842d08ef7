// Repeating timers (window timers and the like). The UI layer installs a service on the platform's
// timers; the headless default keeps due times on the runtime clock and fires them from Yield and waits.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "runtime/core/datetime.h"

namespace vr {

class TimerService {
public:
    virtual ~TimerService() = default;
    // Starts a timer that calls `tick` every `seconds` (fractions allowed) through the dispatch boundary;
    // answers its id (> 0), or 0 for a non-positive interval.
    virtual int start(double seconds, std::function<void()> tick) = 0;
    virtual void stop(int id) = 0;
    // When the next timer is due, if any (so that waits can sleep until then).
    virtual std::optional<DateTime> nextDue() const = 0;
    // Fires the timers whose time has come (each at most once per call).
    virtual void fireDue() = 0;
};

class HeadlessTimerService : public TimerService {
public:
    int start(double seconds, std::function<void()> tick) override;
    void stop(int id) override;
    std::optional<DateTime> nextDue() const override;
    void fireDue() override;
    size_t activeCount() const { return m_timers.size(); }

private:
    struct Entry {
        int64_t intervalMicros;
        int64_t dueMicros;
        std::function<void()> tick;
    };
    std::map<int, Entry> m_timers;
    int m_nextId = 1;
};

TimerService& timers();
// Installs a timer service; null restores a fresh headless one.
void setTimerService(std::shared_ptr<TimerService> service);

}  // namespace vr
