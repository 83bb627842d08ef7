// The system and manual clocks.
#include "runtime/core/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace vr {

// Supplies the current time and sleeping through one replaceable clock. Today() and Now() ask
// whichever clock setClock() installed last, and a system clock made on first use serves until
// then. Each of the two reads the clock anew, so a pair of calls around midnight can give a date
// and a time of different days.
DateTime SystemClock::now() const
{
    using namespace std::chrono;
    const auto tp = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(tp);
    const auto micros = duration_cast<microseconds>(tp.time_since_epoch()).count() % 1'000'000;
    std::tm local{};
    localtime_r(&secs, &local);
    auto d = Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // The C library may report second 60 for a leap second, which fromHms would refuse, so it is
    // held at 59.
    auto t = Time::fromHms(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                           static_cast<int>(micros < 0 ? 0 : micros));
    return DateTime(d.value_or(Date()), t.value_or(Time()));
}

void SystemClock::sleepFor(int64_t micros)
{
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

void ManualClock::advance(int64_t micros)
{
    // A step that would leave years 0-9999 leaves the clock where it was.
    if (auto t = DateTime::fromTotalMicros(m_now.totalMicros() + micros)) m_now = *t;
}

namespace {
std::shared_ptr<Clock>& currentClock()
{
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
}  // namespace

Clock& clock()
{
    return *currentClock();
}

void setClock(std::shared_ptr<Clock> c)
{
    // The previous clock is destroyed here unless someone else shares it, so a reference from
    // clock() must not be kept across this call.
    currentClock() = c ? std::move(c) : std::make_shared<SystemClock>();
}

Date Today()
{
    return clock().now().date();
}

Time Now()
{
    return clock().now().time();
}

int64_t microsBetween(const DateTime& a, const DateTime& b)
{
    return b.totalMicros() - a.totalMicros();
}

}  // namespace vr
