// The system clock in local time, replaceable for tests.
#include "runtime/builtins/clock.h"

#include <chrono>
#include <ctime>

namespace vr {

namespace {

// Answers the current local date and time from one shared function object: setClockSource replaces
// it, and currentDateTime calls it when it holds a function and otherwise falls back to systemNow.
ClockSource& source()
{
    static ClockSource s;
    return s;
}

DateTime systemNow()
{
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(micros / 1'000'000);
    std::tm local{};
    localtime_r(&secs, &local);
    const auto date = Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second may arrive as 60 and is held at 59; the fraction comes from the same clock
    // reading as the seconds.
    const auto time = Time::fromHms(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                                    static_cast<int>(micros % 1'000'000));
    return DateTime(date.value_or(Date()), time.value_or(Time()));
}

}  // namespace

void setClockSource(ClockSource s) { source() = std::move(s); }

DateTime currentDateTime() { return source() ? source()() : systemNow(); }

}  // namespace vr
