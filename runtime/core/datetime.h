// The runtime's own calendar types: proleptic Gregorian dates for years 0-9999 (day 0 is 1 January of
// year 0), times of day to the microsecond, and their combination. The platform's invalid date is the
// marker 1900-01-01 that Date("50/50/1900") answers; a fresh date variable holds it too.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace vr {

class Date {
public:
    static constexpr int kMinYear = 0;
    static constexpr int kMaxYear = 9999;

    // The invalid-date marker, 1900-01-01.
    Date();

    // A date from its parts; nullopt when the parts do not name a day of years 0-9999.
    static std::optional<Date> fromYmd(int year, int month, int day);
    static Date fromDayNumber(int32_t day) { return Date(day); }
    static Date invalidMarker();

    int32_t dayNumber() const { return m_day; }
    int year() const;
    int month() const;
    int day() const;
    // 1 Sunday .. 7 Saturday.
    int dayOfWeek() const;
    // Adds days; nullopt when the result leaves years 0-9999.
    std::optional<Date> addDays(int64_t days) const;

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    // "yyyy-mm-dd".
    std::string toIso() const;

    auto operator<=>(const Date&) const = default;

private:
    explicit Date(int32_t day) : m_day(day) {}
    int32_t m_day;
};

class Time {
public:
    static constexpr int64_t kMicrosPerDay = 86'400'000'000LL;

    Time() = default;  // 00:00:00
    static std::optional<Time> fromHms(int hour, int minute, int second, int micro = 0);
    static Time fromMicros(int64_t micros) { return Time(micros); }

    int64_t micros() const { return m_micros; }
    int hour() const { return static_cast<int>(m_micros / 3'600'000'000LL); }
    int minute() const { return static_cast<int>(m_micros / 60'000'000LL % 60); }
    int second() const { return static_cast<int>(m_micros / 1'000'000 % 60); }
    int microsecond() const { return static_cast<int>(m_micros % 1'000'000); }

    // "hh:mm:ss", with ".ffffff" when there is a fraction.
    std::string toText() const;

    auto operator<=>(const Time&) const = default;

private:
    explicit Time(int64_t micros) : m_micros(micros) {}
    int64_t m_micros = 0;
};

class DateTime {
public:
    DateTime() = default;
    DateTime(Date d, Time t) : m_date(d), m_time(t) {}

    const Date& date() const { return m_date; }
    const Time& time() const { return m_time; }
    // Microseconds since 0000-01-01 00:00:00.
    int64_t totalMicros() const { return int64_t(m_date.dayNumber()) * Time::kMicrosPerDay + m_time.micros(); }
    static std::optional<DateTime> fromTotalMicros(int64_t micros);

    // "yyyy-mm-dd hh:mm:ss" (with ".ffffff" when there is a fraction).
    std::string toText() const;

    auto operator<=>(const DateTime&) const = default;

private:
    Date m_date;
    Time m_time;
};

}  // namespace vr
