// The date and time service, built on the calendar built-ins. Day-of-week, leap-year and month-end
// answers go through the same built-ins a script would use, so they agree with them for every year.
#include "foundation/n_cst_datetime.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/core/clock.h"
#include "runtime/core/event_loop.h"

VR_DEFINE(zeb_n_cst_datetime, zev_n_cst_datetime, n_cst_datetime)

using vr::Boolean;
using vr::Date;
using vr::DateTime;
using vr::null;
using vr::Time;

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Whole-number quotient cut toward zero, as the platform's double division then conversion gives.
int64_t cutQuotient(double a, double b) { return static_cast<int64_t>(std::trunc(a / b)); }

// The bodies of of_weeksafter and of_dayofweek without their validity test, for counts that start at
// 1 January: in 1900 that day is the invalid-date marker, yet as a counting base it is a real day.
int32_t wholeWeeks(const Date& start, const Date& end) { return static_cast<int32_t>(vr::DaysAfter(start, end) / 7); }

int16_t weekday(const Date& d)
{
    const std::string name = vr::Lower(vr::String(d, "ddd"));
    static const char* const kNames[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int16_t i = 0; i < 7; ++i)
        if (name == kNames[i]) return int16_t(i + 1);
    return -1;
}

}  // namespace

Date zeb_n_cst_datetime::clipDay(int year, int month, int day)
{
    while (!vr::IsDate(vr::String(month) + "/" + vr::String(day) + "/" + vr::String(year)) && day > 0) --day;
    return vr::ToDate(year, month, day);
}

zeb_n_cst_datetime::NDate zeb_n_cst_datetime::of_gregorian(const Long& al_julian)
{
    if (al_julian.isNull()) return null;
    int64_t j = *al_julian;
    const int64_t cycles = cutQuotient(double(j), 146097);
    int64_t year = cycles * 400;
    j -= cycles * 146097;
    int64_t centuries = 0;
    // The first century of a cycle holds one day more: year 0, 400, ... are leap years.
    if (j > 36525) {
        j -= 36525;
        year += 100;
        centuries = cutQuotient(double(j), 36524);
        year += centuries * 100;
        j -= centuries * 36524;
        centuries += 1;
    }
    // A later century begins with a four-year block that lacks its leap day.
    if (centuries > 0 && j > 1460) {
        j -= 1460;
        year += 4;
    }
    const int64_t blocks = cutQuotient(double(j), 1461);
    year += blocks * 4;
    j -= blocks * 1461;
    const int yearOfBlock = static_cast<int>(std::clamp<int64_t>(year, INT32_MIN / 2, INT32_MAX / 2));
    // Asked of the year's last day: its first day in 1900 is the invalid-date marker, which has no leap year.
    if (vr::isTrue(of_isleapyear(vr::ToDate(yearOfBlock, 12, 31)))) {
        if (j >= 366) {
            j -= 366;
            year += 1;
        } else if (j == 59) {
            return vr::ToDate(yearOfBlock, 2, 29);
        } else if (j > 59) {
            j -= 1;
        }
    }
    while (j >= 365) {
        j -= 365;
        year += 1;
    }
    int month = 0;
    while (month < 11 && j >= kMonthLength[month]) j -= kMonthLength[month++];
    const long clampedYear = static_cast<long>(std::clamp<int64_t>(year, INT32_MIN, INT32_MAX));
    return vr::ToDate(clampedYear, month + 1, static_cast<long>(j + 1));
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_days(const Long& al_seconds)
{
    if (al_seconds.isNull()) return null;
    if (*al_seconds < 0) return -1;
    return static_cast<int32_t>(cutQuotient(std::trunc(*al_seconds / 3600.0), 24));
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_hours(const Long& al_seconds)
{
    if (al_seconds.isNull()) return null;
    if (*al_seconds < 0) return -1;
    return static_cast<int32_t>(cutQuotient(*al_seconds, 3600));
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_yearsafter(const NDate& ad_start, const NDate& ad_end)
{
    if (ad_start.isNull() || ad_end.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_start)) || !vr::isTrue(of_isvalid(ad_end))) return null;
    Date start = *ad_start, end = *ad_end;
    int sign = 1;
    if (start > end) {
        std::swap(start, end);
        sign = -1;
    }
    int years = vr::Year(end) - vr::Year(start);
    // The anniversary is reached when the end's month and day are not before the start's.
    const double startKey = vr::Month(start) + vr::Day(start) / 100.0;
    const double endKey = vr::Month(end) + vr::Day(end) / 100.0;
    if (startKey > endKey) --years;
    return years * sign;
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_weeksafter(const NDate& ad_start, const NDate& ad_end)
{
    if (ad_start.isNull() || ad_end.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_start)) || !vr::isTrue(of_isvalid(ad_end))) return null;
    return wholeWeeks(*ad_start, *ad_end);
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_millisecsafter(const NTime& atm_start, const NTime& atm_end)
{
    if (atm_start.isNull() || atm_end.isNull()) return null;
    auto millis = [](const Time& t) {
        return int64_t(vr::Long(vr::String(t, "fff"))) + vr::Second(t) * 1000 + vr::Minute(t) * 60000 +
               int64_t(vr::Hour(t)) * 3600000;
    };
    return static_cast<int32_t>(millis(*atm_end) - millis(*atm_start));
}

zeb_n_cst_datetime::Integer zeb_n_cst_datetime::of_wait(const NDateTime& adtm_target)
{
    if (adtm_target.isNull()) return null;
    if (!vr::isTrue(of_isvalid(NDate(vr::ToDate(*adtm_target))))) return -1;
    // The runtime's wait runs events between bounded sleeps instead of polling the clock in a tight loop,
    // and answers at once, without yielding, when the target is already reached.
    return static_cast<int16_t>(vr::waitUntil(*adtm_target));
}

zeb_n_cst_datetime::Integer zeb_n_cst_datetime::of_wait(const vr::Nullable<uint32_t>& al_seconds)
{
    if (al_seconds.isNull()) return null;
    if (*al_seconds == 0) return -1;
    const NDateTime target =
        of_relativedatetime(NDateTime(vr::clock().now()), Long(static_cast<int32_t>(*al_seconds)));
    return of_wait(target);
}

Boolean zeb_n_cst_datetime::of_isvalid(const NDateTime& adtm_source)
{
    if (adtm_source.isNull()) return false;
    return of_isvalid(NDate(vr::ToDate(*adtm_source)));
}

zeb_n_cst_datetime::NDate zeb_n_cst_datetime::of_firstdayofmonth(const NDate& ad_source)
{
    if (ad_source.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_source))) return ad_source;
    return vr::ToDate(vr::Year(*ad_source), vr::Month(*ad_source), 1);
}

Boolean zeb_n_cst_datetime::of_isleapyear(const NDate& ad_source)
{
    if (ad_source.isNull() || !vr::isTrue(of_isvalid(ad_source))) return null;
    const int year = vr::Integer(vr::String(*ad_source, "yyyy"));
    return (vr::Mod(year, 4) == 0 && vr::Mod(year, 100) != 0) || vr::Mod(year, 400) == 0;
}

Boolean zeb_n_cst_datetime::of_isvalid(const NDate& ad_source)
{
    if (ad_source.isNull()) return false;
    return *ad_source != vr::ToDate("50/50/1900");
}

Boolean zeb_n_cst_datetime::of_isweekday(const NDate& ad_source)
{
    if (ad_source.isNull() || !vr::isTrue(of_isvalid(ad_source))) return null;
    const int day = vr::DayNumber(*ad_source);
    return day > 1 && day < 7;
}

Boolean zeb_n_cst_datetime::of_isweekend(const NDate& ad_source)
{
    if (ad_source.isNull() || !vr::isTrue(of_isvalid(ad_source))) return null;
    return !of_isweekday(ad_source);
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_julian(const NDate& ad_source)
{
    if (ad_source.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_source))) return -1;
    return static_cast<int32_t>(vr::DaysAfter(vr::ToDate(0, 1, 1), *ad_source));
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_juliandaynumber(const NDate& ad_source)
{
    if (ad_source.isNull()) return null;
    // Counted from 1 January of the date's own year: counting from 31 December of the year before
    // would need a date in year -1, which the calendar does not hold.
    return static_cast<int32_t>(vr::DaysAfter(vr::ToDate(vr::Year(*ad_source), 1, 1), *ad_source) + 1);
}

zeb_n_cst_datetime::NDate zeb_n_cst_datetime::of_lastdayofmonth(const NDate& ad_source)
{
    if (ad_source.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_source))) return ad_source;
    return clipDay(vr::Year(*ad_source), vr::Month(*ad_source), 31);
}

zeb_n_cst_datetime::NDateTime zeb_n_cst_datetime::of_relativedatetime(const NDateTime& adtm_start,
                                                                      const Long& al_offset)
{
    if (adtm_start.isNull() || al_offset.isNull()) return null;
    if (!vr::isTrue(of_isvalid(adtm_start))) return adtm_start;
    Date date = vr::ToDate(*adtm_start);
    Time time = vr::ToTime(*adtm_start);
    const int32_t offset = *al_offset;
    const long dayShift = static_cast<long>(cutQuotient(offset, 86400));
    long secondShift = vr::Mod(offset, 86400);
    // RelativeDate answers the marker beyond years 0-9999; a second step from there would name a real day
    // of 1900, so a step that leaves the calendar makes the answer the marker.
    bool leftCalendar = false;
    auto shifted = [&leftCalendar](const Date& from, long days) {
        const Date to = vr::RelativeDate(from, days);
        if (vr::DaysAfter(from, to) != days) leftCalendar = true;
        return to;
    };
    date = shifted(date, dayShift);
    if (secondShift > 0) {
        const long room = vr::SecondsAfter(time, vr::ToTime("23:59:59"));
        if (room < secondShift) {
            date = shifted(date, 1);
            secondShift = secondShift - room - 1;
            time = vr::ToTime("00:00:00");
        }
        time = vr::RelativeTime(time, secondShift);
    } else if (secondShift < 0) {
        const long room = vr::SecondsAfter(time, vr::ToTime("00:00:00"));
        if (secondShift < room) {
            date = shifted(date, -1);
            secondShift = secondShift - room + 1;
            time = vr::ToTime("23:59:59");
        }
        time = vr::RelativeTime(time, secondShift);
    }
    return vr::ToDateTime(leftCalendar ? vr::ToDate("50/50/1900") : date, time);
}

vr::Nullable<int64_t> zeb_n_cst_datetime::of_secondsafter(const NDateTime& adtm_start, const NDateTime& adtm_end)
{
    if (adtm_start.isNull() || adtm_end.isNull()) return null;
    if (!vr::isTrue(of_isvalid(adtm_start)) || !vr::isTrue(of_isvalid(adtm_end))) return null;
    const Date startDate = vr::ToDate(*adtm_start), endDate = vr::ToDate(*adtm_end);
    const Time startTime = vr::ToTime(*adtm_start), endTime = vr::ToTime(*adtm_end);
    if (startDate == endDate) return int64_t(vr::SecondsAfter(startTime, endTime));
    int64_t total = 0;
    if (startDate < endDate) {
        total = vr::SecondsAfter(startTime, vr::ToTime("23:59:59"));
        const int64_t days = vr::DaysAfter(startDate, endDate) - 1;
        if (days > 0) total += days * 86400;
        total += vr::SecondsAfter(vr::ToTime("00:00:00"), endTime) + 1;
    } else {
        total = vr::SecondsAfter(startTime, vr::ToTime("00:00:00"));
        const int64_t days = vr::DaysAfter(startDate, endDate) + 1;
        if (days < 0) total += days * 86400;
        total += vr::SecondsAfter(vr::ToTime("23:59:59"), endTime) - 1;
    }
    return total;
}

zeb_n_cst_datetime::NDate zeb_n_cst_datetime::of_relativemonth(const NDate& ad_source, const Long& al_month)
{
    if (ad_source.isNull() || al_month.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_source))) return ad_source;
    const int32_t count = *al_month;
    const int monthShift = vr::Mod(count, 12);
    int64_t yearShift = cutQuotient(count, 12);
    int month = vr::Month(*ad_source) + monthShift;
    if (month > 12) {
        month -= 12;
        ++yearShift;
    } else if (month < 1) {
        month += 12;
        --yearShift;
    }
    const int64_t year = vr::Year(*ad_source) + yearShift;
    if (year < Date::kMinYear || year > Date::kMaxYear) return vr::ToDate(year, month, 0);
    return clipDay(static_cast<int>(year), month, vr::Day(*ad_source));
}

zeb_n_cst_datetime::NDate zeb_n_cst_datetime::of_relativeyear(const NDate& ad_source, const Long& al_years)
{
    if (ad_source.isNull() || al_years.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_source))) return ad_source;
    const int64_t year = int64_t(vr::Year(*ad_source)) + *al_years;
    if (year < Date::kMinYear || year > Date::kMaxYear) return vr::ToDate(year, 1, 0);
    return clipDay(static_cast<int>(year), vr::Month(*ad_source), vr::Day(*ad_source));
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_weeknumber(const NDate& ad_source)
{
    if (ad_source.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_source))) return -1;
    // 1 January is counted from, not tested: only the date itself must be valid.
    const Date first = vr::ToDate(vr::Year(*ad_source), 1, 1);
    int32_t week = wholeWeeks(first, *ad_source) + 1;
    const long leftOver = vr::Mod(vr::DaysAfter(first, *ad_source), 7L);
    // The day-of-week number is that of 1 January, not that of the date.
    if (weekday(first) + leftOver > 7) ++week;
    return week;
}

zeb_n_cst_datetime::Integer zeb_n_cst_datetime::of_dayofweek(const NDate& ad_source)
{
    if (ad_source.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_source))) return -1;
    return weekday(*ad_source);
}

zeb_n_cst_datetime::Long zeb_n_cst_datetime::of_monthsafter(const NDate& ad_start, const NDate& ad_end)
{
    if (ad_start.isNull() || ad_end.isNull()) return null;
    if (!vr::isTrue(of_isvalid(ad_start)) || !vr::isTrue(of_isvalid(ad_end))) return null;
    Date start = *ad_start, end = *ad_end;
    int sign = 1;
    if (start > end) {
        std::swap(start, end);
        sign = -1;
    }
    int months = (vr::Year(end) - vr::Year(start)) * 12 + vr::Month(end) - vr::Month(start);
    if (vr::Day(start) > vr::Day(end)) --months;
    return months * sign;
}
