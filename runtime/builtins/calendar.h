// The platform's date and time built-ins over vr::Date, vr::Time and vr::DateTime. Texts are read month
// first ("1/5/1997", the year taken as written, so "2/29/0" is in year 0) or as ISO dates ("1997-01-05"),
// independent of the locale; a text or parts that name no day give the invalid-date marker (the default
// Date, which Date("50/50/1900") answers too). Because vr::Date, vr::Time and vr::DateTime are the type
// names, the platform's conversions Date(...), Time(...) and DateTime(...) are ToDate, ToTime and
// ToDateTime here. Today() and Now() come with the runtime clock (runtime/core/clock.h).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/builtins/null_lift.h"
#include "runtime/core/clock.h"
#include "runtime/core/datetime.h"

namespace vr {

Date ToDate(const std::string& text);
Date ToDate(long year, long month, long day);
Date ToDate(const DateTime& dt);
// "h:m", "h:m:s", "h:m:s:f" and "h:m:s.f" (f: fraction digits, "10:5:3:250" is 250 ms); 00:00:00 otherwise.
Time ToTime(const std::string& text);
Time ToTime(const DateTime& dt);
DateTime ToDateTime(const Date& date, const Time& time);
DateTime ToDateTime(const Date& date);

// Whether ToDate / ToTime read the text; "" is neither.
bool IsDate(const std::string& text);
bool IsTime(const std::string& text);

int Year(const Date& d);
int Month(const Date& d);
int Day(const Date& d);
int Hour(const Time& t);
int Minute(const Time& t);
int Second(const Time& t);

// Signed whole days from d1 to d2.
long DaysAfter(const Date& d1, const Date& d2);
// Signed whole seconds from t1 to t2 (fractions cut toward zero).
long SecondsAfter(const Time& t1, const Time& t2);
int64_t SecondsAfter(const DateTime& t1, const DateTime& t2);
// The date n days later (earlier for negative n); the invalid-date marker beyond years 0-9999.
Date RelativeDate(const Date& d, long n);
// The time s seconds later within the same day, held at 00:00:00 and 23:59:59 at the day's ends.
Time RelativeTime(const Time& t, long s);
// 1 Sunday .. 7 Saturday.
int DayNumber(const Date& d);
// "Sunday" .. "Saturday".
std::string DayName(const Date& d);

// IsDate/IsTime answer FALSE for NULL rather than NULL: a NULL text is no date.
template <class S>
    requires detail::kIsNullable<S>
bool IsDate(const S& text)
{
    return !text.isNull() && IsDate(text.value());
}
template <class S>
    requires detail::kIsNullable<S>
bool IsTime(const S& text)
{
    return !text.isNull() && IsTime(text.value());
}

VR_LIFT_NULL(ToDate)
VR_LIFT_NULL(ToTime)
VR_LIFT_NULL(ToDateTime)
VR_LIFT_NULL(Year)
VR_LIFT_NULL(Month)
VR_LIFT_NULL(Day)
VR_LIFT_NULL(Hour)
VR_LIFT_NULL(Minute)
VR_LIFT_NULL(Second)
VR_LIFT_NULL(DaysAfter)
VR_LIFT_NULL(SecondsAfter)
VR_LIFT_NULL(RelativeDate)
VR_LIFT_NULL(RelativeTime)
VR_LIFT_NULL(DayNumber)
VR_LIFT_NULL(DayName)

namespace detail {
// English day and month names, for "ddd"/"dddd"/"mmm"/"mmmm" in every locale.
const char* dayName(int dayOfWeek);  // 1 Sunday
const char* monthName(int month);  // 1 January
}  // namespace detail

}  // namespace vr
