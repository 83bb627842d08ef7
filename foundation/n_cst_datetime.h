// The date and time service: validity, leap years, day numbers counted from 1 January of year 0, days of
// the week, month ends, intervals, relative dates, week numbers and a timed wait that keeps events
// running. A stateless value. The invalid date is the marker that Date("50/50/1900") answers; operations
// answer NULL for NULL arguments, and -1, FALSE or the argument unchanged for an invalid date as each says.
#pragma once

#include <cstdint>

#include "runtime/core/datetime.h"
#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_datetime : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_datetime, vr::NonVisualObject)
public:
    // A value: copies are independent ready instances (the service keeps no state to copy).
    zeb_n_cst_datetime() = default;
    zeb_n_cst_datetime(const zeb_n_cst_datetime&) : vr::NonVisualObject() {}
    zeb_n_cst_datetime& operator=(const zeb_n_cst_datetime&) { return *this; }

    // The date of a day number (0 is 1 January of year 0).
    VR_FUNC(NDate, of_gregorian, (const Long& al_julian));
    // Whole days / hours in a count of seconds; -1 for a negative count.
    VR_FUNC(Long, of_days, (const Long& al_seconds));
    VR_FUNC(Long, of_hours, (const Long& al_seconds));
    // Whole years, weeks and months from start to end, negative when the end is earlier.
    VR_FUNC(Long, of_yearsafter, (const NDate& ad_start, const NDate& ad_end));
    VR_FUNC(Long, of_weeksafter, (const NDate& ad_start, const NDate& ad_end));
    // Milliseconds from start to end within one day.
    VR_FUNC(Long, of_millisecsafter, (const NTime& atm_start, const NTime& atm_end));
    // Waits, running events, until the clock reaches the target; 1, or -1 for an invalid target date.
    VR_FUNC(Integer, of_wait, (const NDateTime& adtm_target));
    // Waits the seconds from now; -1 for 0 seconds.
    VR_FUNC(Integer, of_wait, (const vr::Nullable<uint32_t>& al_seconds));
    VR_FUNC(Boolean, of_isvalid, (const NDateTime& adtm_source));
    VR_FUNC(NDate, of_firstdayofmonth, (const NDate& ad_source));
    VR_FUNC(Boolean, of_isleapyear, (const NDate& ad_source));
    VR_FUNC(Boolean, of_isvalid, (const NDate& ad_source));
    VR_FUNC(Boolean, of_isweekday, (const NDate& ad_source));
    VR_FUNC(Boolean, of_isweekend, (const NDate& ad_source));
    // The day number of a date; -1 for an invalid date.
    VR_FUNC(Long, of_julian, (const NDate& ad_source));
    // The day of the year, 1 for 1 January.
    VR_FUNC(Long, of_juliandaynumber, (const NDate& ad_source));
    VR_FUNC(NDate, of_lastdayofmonth, (const NDate& ad_source));
    VR_FUNC(NDateTime, of_relativedatetime, (const NDateTime& adtm_start, const Long& al_offset));
    // Seconds from start to end. Wider than the platform's long: spans beyond 68 years do not wrap.
    VR_FUNC(vr::Nullable<int64_t>, of_secondsafter, (const NDateTime& adtm_start, const NDateTime& adtm_end));
    VR_FUNC(NDate, of_relativemonth, (const NDate& ad_source, const Long& al_month));
    VR_FUNC(NDate, of_relativeyear, (const NDate& ad_source, const Long& al_years));
    // Week of the year, weeks beginning on Sunday, week 1 holding 1 January; -1 for an invalid date.
    VR_FUNC(Long, of_weeknumber, (const NDate& ad_source));
    // 1 Sunday .. 7 Saturday; -1 for an invalid date.
    VR_FUNC(Integer, of_dayofweek, (const NDate& ad_source));
    VR_FUNC(Long, of_monthsafter, (const NDate& ad_start, const NDate& ad_end));

private:
    // The date with the day lowered until month/day/year reads as a date, as the month ends need.
    static vr::Date clipDay(int year, int month, int day);
};

VR_LAYER(zev_n_cst_datetime, zeb_n_cst_datetime);
VR_LAYER(n_cst_datetime, zev_n_cst_datetime);
