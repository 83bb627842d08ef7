// Calendar arithmetic on day numbers counted from 0000-01-01 (proleptic Gregorian).
#include "runtime/core/datetime.h"

#include <cstdio>

namespace vr {

namespace {

// Days from 0000-03-01 based civil algorithm, shifted so that 0000-01-01 is day 0.
constexpr int64_t kEpochShift = 60;  // 0000-01-01 .. 0000-03-01: 31 + 29 days (year 0 is leap)

// Counts years from March, so that the leap day falls at the end of a year. 1900-01-01 becomes
// year 1899 with era 4, yoe 299, doy 306 and doe 109513, which gives 584388 + 109513 + 60 =
// 693961.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: January
    // of year 0 is year -1 here, era -1 and yoe 399, which ends at day 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) + kEpochShift;
}

// The inverse of daysFromCivil: day 693961 gives era 4, doe 109513, yoe 299, doy 306 and mp 10,
// which is 1 January 1900.
void civilFromDays(int64_t z, int& year, int& month, int& day)
{
    z -= kEpochShift;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. For the last day of an era, 146096, this
    // gives 145999 / 365 = 399, where the plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year that began before them, so they get one
    // year more.
    year = static_cast<int>(y + (month <= 2));
}

// This is 3652424: the 10000 years make 25 cycles of 146097 days, counted from 0. It fits the
// int32_t that Date stores.
const int64_t kMaxDay = daysFromCivil(9999, 12, 31);

}  // namespace

Date::Date() : m_day(static_cast<int32_t>(daysFromCivil(1900, 1, 1))) {}

Date Date::invalidMarker() { return Date(); }

bool Date::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date::daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Answers 0 for a month outside 1-12, before the table is indexed.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> Date::fromYmd(int year, int month, int day)
{
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return std::nullopt;
    // 29 February passes for 2000 but not for 1900, which is divisible by 100 and not by 400.
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    return Date(static_cast<int32_t>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))));
}

int Date::year() const
{
    int y, m, d;
    civilFromDays(m_day, y, m, d);
    return y;
}

int Date::month() const
{
    int y, m, d;
    civilFromDays(m_day, y, m, d);
    return m;
}

int Date::day() const
{
    int y, m, d;
    civilFromDays(m_day, y, m, d);
    return d;
}

// Day 0 gives 6 and is answered as 7, Saturday; day 693961, 1900-01-01, gives 1 and is answered as
// 2, Monday.
int Date::dayOfWeek() const
{
    // 0000-01-01 was a Saturday in the proleptic Gregorian calendar.
    const int64_t w = (int64_t(m_day) + 6) % 7;  // 0 Sunday
    return static_cast<int>(w) + 1;
}

std::optional<Date> Date::addDays(int64_t days) const
{
    // Checked before adding, so that no day count can overflow.
    if (days < -int64_t(m_day) || days > kMaxDay - int64_t(m_day)) return std::nullopt;
    const int64_t result = int64_t(m_day) + days;
    return Date(static_cast<int32_t>(result));
}

std::string Date::toIso() const
{
    int y, m, d;
    civilFromDays(m_day, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

std::optional<Time> Time::fromHms(int hour, int minute, int second, int micro)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || micro < 0 ||
        micro > 999'999)
        return std::nullopt;
    // The largest result, 23:59:59.999999, is 86399999999, one below kMicrosPerDay.
    return Time(((int64_t(hour) * 60 + minute) * 60 + second) * 1'000'000 + micro);
}

std::string Time::toText() const
{
    char buf[32];
    if (microsecond() == 0)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour(), minute(), second());
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%06d", hour(), minute(), second(), microsecond());
    return buf;
}

std::optional<DateTime> DateTime::fromTotalMicros(int64_t micros)
{
    // Refused before the split, because -1 would otherwise divide to day 0 with a negative time of
    // day.
    if (micros < 0) return std::nullopt;
    // 90000000000 microseconds split into day 1 and a remainder of 3600000000, which is 0000-01-02
    // 01:00:00.
    const int64_t day = micros / Time::kMicrosPerDay;
    if (day > kMaxDay) return std::nullopt;
    return DateTime(Date::fromDayNumber(static_cast<int32_t>(day)), Time::fromMicros(micros % Time::kMicrosPerDay));
}

std::string DateTime::toText() const { return m_date.toIso() + " " + m_time.toText(); }

}  // namespace vr
