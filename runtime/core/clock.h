// The clock seam: the current date and time and sleeping. The system clock serves the program; tests
// inject a manual clock whose sleeps advance its time instantly.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/core/datetime.h"

namespace vr {

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time, to the microsecond.
    virtual DateTime now() const = 0;
    virtual void sleepFor(int64_t micros) = 0;
};

class SystemClock : public Clock {
public:
    DateTime now() const override;
    void sleepFor(int64_t micros) override;
};

// A clock that stands still until told, or until something sleeps on it.
class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime start) : m_now(start) {}
    DateTime now() const override { return m_now; }
    void sleepFor(int64_t micros) override { advance(micros); }
    void set(DateTime t) { m_now = t; }
    void advance(int64_t micros);

private:
    DateTime m_now;
};

Clock& clock();
// Installs a clock; null restores the system clock.
void setClock(std::shared_ptr<Clock> c);

// The platform's `Today()` and `Now()`.
Date Today();
Time Now();
// Microseconds from a to b.
int64_t microsBetween(const DateTime& a, const DateTime& b);

}  // namespace vr
