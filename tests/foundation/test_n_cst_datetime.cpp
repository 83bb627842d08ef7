// The date and time service: validity, the calendar across year 0, leap years and month ends, intervals,
// relative dates, week numbers, and the wait that runs events while the clock advances.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/n_cst_datetime.h"
#include "runtime/builtins/calendar.h"
#include "runtime/core/clock.h"
#include "runtime/core/event_loop.h"

using vr::Date;
using vr::DateTime;
using vr::Nullable;
using vr::null;
using vr::Time;
using ND = Nullable<Date>;
using NDT = Nullable<DateTime>;
using NT = Nullable<Time>;
using L = Nullable<int32_t>;

namespace {
Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d).value(); }
// The last argument is in microseconds, so 250000 is a quarter of a second.
Time hms(int h, int m, int s, int micro = 0) { return Time::fromHms(h, m, s, micro).value(); }
DateTime at(Date d, Time t) { return DateTime(d, t); }
// Text that is no date converts to 1 January 1900, so the marker for an invalid date is equal to a
// real calendar day. Tests that use that day as ordinary input get the answers for an invalid date
// from most of the service.
const Date kMarker = vr::ToDate("50/50/1900");
}  // namespace

// Validity is a plain yes or no, so NULL is answered with false, whereas the leap year question
// passes NULL on and also answers NULL for the marker. A time of day does not rescue the marker,
// and the first moment of year 0 is valid.
TEST(DateTimeService, ValidityAndLeapYears)
{
    n_cst_datetime dt;
    EXPECT_TRUE(vr::isFalse(dt.of_isvalid(ND(null))));
    EXPECT_TRUE(vr::isFalse(dt.of_isvalid(NDT(null))));
    EXPECT_TRUE(vr::isFalse(dt.of_isvalid(ND(kMarker))));
    EXPECT_TRUE(vr::isFalse(dt.of_isvalid(NDT(at(kMarker, hms(10, 0, 0))))));
    EXPECT_TRUE(vr::isTrue(dt.of_isvalid(NDT(at(ymd(0, 1, 1), hms(0, 0, 0))))));
    // Years 0, 400 and 2000 divide by 400 and are leap; 100 and 1900 divide by 100 but not by 400
    // and are not.
    for (int year : {0, 4, 400, 1996, 2000, 9996}) EXPECT_TRUE(vr::isTrue(dt.of_isleapyear(ND(ymd(year, 3, 1))))) << year;
    for (int year : {1, 100, 1900, 1997, 9999}) EXPECT_TRUE(vr::isFalse(dt.of_isleapyear(ND(ymd(year, 3, 1))))) << year;
    EXPECT_TRUE(dt.of_isleapyear(ND(null)).isNull());
    EXPECT_TRUE(dt.of_isleapyear(ND(kMarker)).isNull());
}

// Day 0 is 1 January of year 0. Out-of-range numbers give the marker in one direction, and the
// marker gives -1 in the other; NULL stays NULL both ways.
TEST(DateTimeService, DayNumbersBothWays)
{
    n_cst_datetime dt;
    struct Case {
        int32_t day;
        Date date;
    };
    // The pairs sit on the joints of the calendar. Year 0 is leap, so year 1 starts at 366; years
    // 0 to 99 hold 25 leap days, so they end at 36524; 400 years take 146097 days, and five times
    // that is 730485, the start of 2000.
    const Case cases[] = {{0, ymd(0, 1, 1)},       {59, ymd(0, 2, 29)},       {60, ymd(0, 3, 1)},
                          {365, ymd(0, 12, 31)},   {366, ymd(1, 1, 1)},       {36524, ymd(99, 12, 31)},
                          {36525, ymd(100, 1, 1)}, {146097, ymd(400, 1, 1)},  {730485, ymd(2000, 1, 1)},
                          {730544, ymd(2000, 2, 29)}, {3652424, ymd(9999, 12, 31)}};
    for (const auto& c : cases) {
        EXPECT_EQ(dt.of_gregorian(L(c.day)).value(), c.date) << c.day;
        EXPECT_EQ(dt.of_julian(ND(c.date)).value(), c.day) << c.day;
    }
    // of_gregorian undoes of_julian: every day of the first centuries and around 1900/2000, every 97th
    // day elsewhere up to the end of 9999.
    for (int32_t day = 0; day <= 3652424; day += (day < 150000 || (day > 690000 && day < 770000)) ? 1 : 97) {
        const Date expected = Date::fromDayNumber(day);
        // Day 693961 is 1 January 1900, which equals the marker, so a match there could not tell a
        // converted day from a refused one.
        if (expected == kMarker) continue;
        ASSERT_EQ(dt.of_gregorian(L(day)).value(), expected) << day;
    }
    EXPECT_TRUE(dt.of_gregorian(L(null)).isNull());
    // -1 is the day before the calendar begins. The two extreme values also check that the range
    // is tested before any arithmetic could overflow into a plausible date.
    EXPECT_EQ(dt.of_gregorian(L(-1)).value(), kMarker);
    EXPECT_EQ(dt.of_gregorian(L(INT32_MAX)).value(), kMarker);
    EXPECT_EQ(dt.of_gregorian(L(INT32_MIN)).value(), kMarker);
    EXPECT_EQ(dt.of_julian(ND(kMarker)).value(), -1);
    EXPECT_TRUE(dt.of_julian(ND(null)).isNull());
}

TEST(DateTimeService, DayOfYearWeekdaysAndMonthEnds)
{
    n_cst_datetime dt;
    EXPECT_EQ(dt.of_juliandaynumber(ND(ymd(1997, 1, 1))).value(), 1);
    EXPECT_EQ(dt.of_juliandaynumber(ND(ymd(2000, 2, 29))).value(), 60);
    EXPECT_EQ(dt.of_juliandaynumber(ND(ymd(2000, 12, 31))).value(), 366);
    EXPECT_EQ(dt.of_juliandaynumber(ND(ymd(0, 12, 31))).value(), 366);
    // The day of the year is counted without a validity test, so the marker answers 1 as 1 January
    // 1900, while the day of the week below refuses it with -1.
    EXPECT_EQ(dt.of_juliandaynumber(ND(kMarker)).value(), 1);
    EXPECT_TRUE(dt.of_juliandaynumber(ND(null)).isNull());

    EXPECT_EQ(dt.of_dayofweek(ND(ymd(1997, 1, 5))).value(), 1);
    EXPECT_EQ(dt.of_dayofweek(ND(ymd(2000, 1, 1))).value(), 7);
    EXPECT_EQ(dt.of_dayofweek(ND(ymd(0, 1, 1))).value(), 7);
    EXPECT_EQ(dt.of_dayofweek(ND(kMarker)).value(), -1);
    // A Sunday and a Saturday, days 1 and 7, cover both ends of the week.
    for (Date weekend : {ymd(1997, 1, 5), ymd(2000, 1, 1)}) {
        EXPECT_TRUE(vr::isFalse(dt.of_isweekday(ND(weekend))));
        EXPECT_TRUE(vr::isTrue(dt.of_isweekend(ND(weekend))));
    }
    EXPECT_TRUE(vr::isTrue(dt.of_isweekday(ND(ymd(1997, 1, 6)))));
    // The yes-or-no questions have no room for -1, so the marker is answered with NULL.
    EXPECT_TRUE(dt.of_isweekday(ND(kMarker)).isNull());
    EXPECT_TRUE(dt.of_isweekend(ND(null)).isNull());

    struct Case {
        Date date;
        Date first, last;
    };
    // February is taken in leap years 0 and 2000 and in common years 1900 and 1997; December 9999
    // checks that the month end is found without stepping past the last day of the calendar.
    const Case cases[] = {
        {ymd(2000, 2, 10), ymd(2000, 2, 1), ymd(2000, 2, 29)}, {ymd(1900, 2, 28), ymd(1900, 2, 1), ymd(1900, 2, 28)},
        {ymd(1997, 4, 1), ymd(1997, 4, 1), ymd(1997, 4, 30)},   {ymd(0, 2, 3), ymd(0, 2, 1), ymd(0, 2, 29)},
        {ymd(9999, 12, 5), ymd(9999, 12, 1), ymd(9999, 12, 31)}, {ymd(1997, 2, 28), ymd(1997, 2, 1), ymd(1997, 2, 28)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dt.of_firstdayofmonth(ND(c.date)).value(), c.first) << c.date.toIso();
        EXPECT_EQ(dt.of_lastdayofmonth(ND(c.date)).value(), c.last) << c.date.toIso();
    }
    // The marker comes back unchanged from both. Treated as an ordinary day, its month end would
    // be 31 January 1900.
    EXPECT_EQ(dt.of_firstdayofmonth(ND(kMarker)).value(), kMarker);
    EXPECT_EQ(dt.of_lastdayofmonth(ND(kMarker)).value(), kMarker);
    EXPECT_TRUE(dt.of_lastdayofmonth(ND(null)).isNull());
}

TEST(DateTimeService, Intervals)
{
    n_cst_datetime dt;
    EXPECT_EQ(dt.of_days(0).value(), 0);
    EXPECT_EQ(dt.of_days(86399).value(), 0);
    EXPECT_EQ(dt.of_days(86400).value(), 1);
    // One second back already answers day -1, although 86399 seconds forward still answer 0.
    EXPECT_EQ(dt.of_days(-1).value(), -1);
    EXPECT_EQ(dt.of_hours(3599).value(), 0);
    EXPECT_EQ(dt.of_hours(7200).value(), 2);
    // 2147483647 / 3600 is 596523.2, cut to whole hours.
    EXPECT_EQ(dt.of_hours(INT32_MAX).value(), 596523);
    EXPECT_TRUE(dt.of_days(L(null)).isNull());

    struct Case {
        Date start, end;
        int32_t years, months, weeks;
    };
    // Only completed units count, and swapping the dates changes just the sign. From 29 February
    // 1996 to 28 February 1997 the day of the month is not reached, so 11 months and no year have
    // passed; one day later it is 12 months and 1 year. Weeks come from the days between: 13 days
    // are 1 week, 14 are 2.
    const Case cases[] = {
        {ymd(1996, 2, 29), ymd(1997, 2, 28), 0, 11, 52},  {ymd(1996, 2, 29), ymd(1997, 3, 1), 1, 12, 52},
        {ymd(1997, 3, 1), ymd(1996, 2, 29), -1, -12, -52}, {ymd(1997, 1, 31), ymd(1997, 2, 28), 0, 0, 4},
        {ymd(1997, 1, 31), ymd(1997, 3, 1), 0, 1, 4},     {ymd(1997, 1, 15), ymd(1996, 1, 15), -1, -12, -52},
        {ymd(1997, 1, 1), ymd(1997, 1, 14), 0, 0, 1},     {ymd(1997, 1, 14), ymd(1997, 1, 1), 0, 0, -1},
        {ymd(1997, 1, 1), ymd(1997, 1, 15), 0, 0, 2},     {ymd(0, 1, 1), ymd(9999, 12, 31), 9999, 119999, 521774},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toIso() + " " + c.end.toIso());
        EXPECT_EQ(dt.of_yearsafter(ND(c.start), ND(c.end)).value(), c.years);
        EXPECT_EQ(dt.of_monthsafter(ND(c.start), ND(c.end)).value(), c.months);
        EXPECT_EQ(dt.of_weeksafter(ND(c.start), ND(c.end)).value(), c.weeks);
    }
    // NULL or the marker at either end makes the interval NULL, so it cannot be mistaken for a
    // count of -1.
    EXPECT_TRUE(dt.of_yearsafter(ND(null), ND(ymd(1997, 1, 1))).isNull());
    EXPECT_TRUE(dt.of_monthsafter(ND(kMarker), ND(ymd(1997, 1, 1))).isNull());
    EXPECT_TRUE(dt.of_weeksafter(ND(ymd(1997, 1, 1)), ND(kMarker)).isNull());

    const Date d1 = ymd(1997, 6, 1), d2 = ymd(1997, 6, 2);
    EXPECT_EQ(dt.of_secondsafter(NDT(at(d1, hms(23, 59, 50))), NDT(at(d2, hms(0, 0, 10)))).value(), 20);
    EXPECT_EQ(dt.of_secondsafter(NDT(at(d2, hms(0, 0, 10))), NDT(at(d1, hms(23, 59, 50)))).value(), -20);
    // Three calendar days less one hour: an end time earlier than the start time takes back part
    // of the last day.
    EXPECT_EQ(dt.of_secondsafter(NDT(at(d1, hms(10, 0, 0))), NDT(at(ymd(1997, 6, 4), hms(9, 0, 0)))).value(),
              2 * 86400 + 23 * 3600);
    EXPECT_EQ(dt.of_secondsafter(NDT(at(d1, hms(10, 0, 0))), NDT(at(d1, hms(9, 0, 0)))).value(), -3600);
    // The result is 315569433600 seconds, far beyond 32 bits, so the expected product is widened
    // before it is multiplied.
    EXPECT_EQ(dt.of_secondsafter(NDT(at(ymd(0, 1, 1), hms(0, 0, 0))), NDT(at(ymd(9999, 12, 31), hms(0, 0, 0)))).value(),
              int64_t(3652424) * 86400);
    EXPECT_TRUE(dt.of_secondsafter(NDT(null), NDT(at(d1, hms(0, 0, 0)))).isNull());
    EXPECT_TRUE(dt.of_secondsafter(NDT(at(kMarker, hms(0, 0, 0))), NDT(at(d1, hms(0, 0, 0)))).isNull());

    // Times carry no date, so midnight is the start of the same day and the answer is negative
    // instead of one second.
    EXPECT_EQ(dt.of_millisecsafter(NT(hms(23, 59, 59)), NT(hms(0, 0, 0))).value(), -86399000);
    // The exact distance is 1749.999 milliseconds; the fraction is dropped, not rounded.
    EXPECT_EQ(dt.of_millisecsafter(NT(hms(10, 0, 0, 250000)), NT(hms(10, 0, 1, 999999))).value(), 1749);
    EXPECT_TRUE(dt.of_millisecsafter(NT(null), NT(hms(0, 0, 0))).isNull());
}

TEST(DateTimeService, RelativeDates)
{
    n_cst_datetime dt;
    const Date d = ymd(1997, 6, 1);
    struct Case {
        DateTime start;
        int32_t offset;
        DateTime expected;
    };
    // Each offset is split over whole days and a time of day. 90000 seconds are one day and one
    // hour, so noon on 1 June becomes 13:00 on 2 June; the negative twin lands on 11:00 the day
    // before.
    const Case cases[] = {
        {at(d, hms(23, 59, 50)), 15, at(ymd(1997, 6, 2), hms(0, 0, 5))},
        {at(d, hms(0, 0, 5)), -10, at(ymd(1997, 5, 31), hms(23, 59, 55))},
        {at(d, hms(12, 0, 0)), 90000, at(ymd(1997, 6, 2), hms(13, 0, 0))},
        {at(d, hms(12, 0, 0)), -90000, at(ymd(1997, 5, 31), hms(11, 0, 0))},
        {at(d, hms(12, 0, 0)), 0, at(d, hms(12, 0, 0))},
        {at(ymd(1999, 12, 31), hms(23, 59, 59)), 1, at(ymd(2000, 1, 1), hms(0, 0, 0))},
        {at(ymd(0, 3, 1), hms(0, 0, 0)), -1, at(ymd(0, 2, 29), hms(23, 59, 59))},
        // The day's last second belongs to the day; the next second is the next day's first.
        {at(d, hms(23, 59, 50)), 9, at(d, hms(23, 59, 59))},
        {at(d, hms(0, 0, 0)), 86399, at(d, hms(23, 59, 59))},
        {at(d, hms(0, 0, 0)), 2 * 86400 - 1, at(ymd(1997, 6, 2), hms(23, 59, 59))},
        {at(d, hms(23, 59, 50)), 10, at(ymd(1997, 6, 2), hms(0, 0, 0))},
        {at(d, hms(12, 0, 0)), 86400, at(ymd(1997, 6, 2), hms(12, 0, 0))},
        {at(d, hms(23, 59, 59)), 86400, at(ymd(1997, 6, 2), hms(23, 59, 59))},
        // Backwards: the day's first second still belongs to it; one more is the day before's last.
        {at(d, hms(0, 0, 5)), -5, at(d, hms(0, 0, 0))},
        {at(d, hms(23, 59, 59)), -86399, at(d, hms(0, 0, 0))},
        {at(d, hms(0, 0, 5)), -6, at(ymd(1997, 5, 31), hms(23, 59, 59))},
        {at(d, hms(12, 0, 0)), -86400, at(ymd(1997, 5, 31), hms(12, 0, 0))},
        {at(d, hms(0, 0, 0)), -86400, at(ymd(1997, 5, 31), hms(0, 0, 0))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dt.of_relativedatetime(NDT(c.start), c.offset).value().toText(), c.expected.toText())
            << c.start.toText() << " " << c.offset;
    EXPECT_TRUE(dt.of_relativedatetime(NDT(null), 5).isNull());
    EXPECT_TRUE(dt.of_relativedatetime(NDT(at(d, hms(0, 0, 0))), L(null)).isNull());
    // With the marker as start nothing is added: it comes back with its time still at 1:00:00.
    EXPECT_EQ(dt.of_relativedatetime(NDT(at(kMarker, hms(1, 0, 0))), 5).value(), at(kMarker, hms(1, 0, 0)));

    struct MonthCase {
        Date source;
        int32_t months;
        Date expected;
    };
    // When the target month is too short, the day is pulled back to its last one: 31 January plus
    // 1 month is 28 February. Going back 13 months from January 1997 crosses two year ends to
    // December 1995. A result outside years 0 to 9999 is the marker, including for an offset of
    // INT32_MIN.
    const MonthCase months[] = {
        {ymd(1997, 1, 31), 1, ymd(1997, 2, 28)},   {ymd(1996, 3, 31), -1, ymd(1996, 2, 29)},
        {ymd(1997, 1, 15), -1, ymd(1996, 12, 15)}, {ymd(1997, 1, 15), -13, ymd(1995, 12, 15)},
        {ymd(1997, 1, 15), 25, ymd(1999, 2, 15)},  {ymd(1997, 12, 15), 1, ymd(1998, 1, 15)},
        {ymd(0, 3, 31), -1, ymd(0, 2, 29)},        {ymd(9999, 12, 1), 1, kMarker},
        {ymd(1997, 1, 15), INT32_MIN, kMarker},
    };
    for (const auto& c : months)
        EXPECT_EQ(dt.of_relativemonth(ND(c.source), c.months).value(), c.expected) << c.source.toIso() << " " << c.months;
    // 29 February moves to the 28th in a common year and stays the 29th when the target year is
    // leap, as after 4 years.
    EXPECT_EQ(dt.of_relativeyear(ND(ymd(1996, 2, 29)), 1).value(), ymd(1997, 2, 28));
    EXPECT_EQ(dt.of_relativeyear(ND(ymd(1996, 2, 29)), 4).value(), ymd(2000, 2, 29));
    EXPECT_EQ(dt.of_relativeyear(ND(ymd(4, 2, 29)), -4).value(), ymd(0, 2, 29));
    // Turned into months, this many years would not fit in 32 bits; the answer must still be the
    // marker.
    EXPECT_EQ(dt.of_relativeyear(ND(ymd(1996, 2, 29)), INT32_MAX).value(), kMarker);
    EXPECT_EQ(dt.of_relativemonth(ND(kMarker), 1).value(), kMarker);
    EXPECT_TRUE(dt.of_relativeyear(ND(null), 1).isNull());
    EXPECT_TRUE(dt.of_relativemonth(ND(d), L(null)).isNull());
}

TEST(DateTimeService, WeekNumbers)
{
    n_cst_datetime dt;
    for (int year : {0, 1997, 2000, 2001, 9999}) EXPECT_EQ(dt.of_weeknumber(ND(ymd(year, 1, 1))).value(), 1) << year;
    EXPECT_EQ(dt.of_weeknumber(ND(ymd(2000, 1, 2))).value(), 2);
    // 1 January 2000 was a Saturday, so week 1 had a single day. The other 365 days fill 52 weeks
    // and leave one day over, which is week 54.
    EXPECT_EQ(dt.of_weeknumber(ND(ymd(2000, 12, 31))).value(), 54);
    EXPECT_EQ(dt.of_weeknumber(ND(ymd(1997, 1, 4))).value(), 1);  // 1 January 1997 was a Wednesday
    EXPECT_EQ(dt.of_weeknumber(ND(ymd(1997, 1, 5))).value(), 2);
    EXPECT_EQ(dt.of_weeknumber(ND(kMarker)).value(), -1);
    EXPECT_TRUE(dt.of_weeknumber(ND(null)).isNull());
    // 1900 began on a Monday, on the day that serves as the invalid-date marker; the count from it stands.
    struct Case {
        int month, day, week;
    };
    // With a Monday start, week 1 ends on Saturday 6 January and the 7th opens week 2. 31 March is
    // day 90, and 90 / 7 + 1 gives 13.
    const Case cases1900[] = {{1, 2, 1}, {1, 6, 1}, {1, 7, 2}, {3, 31, 13}, {4, 30, 18},
                              {9, 29, 39}, {10, 29, 44}, {12, 31, 53}};
    for (const auto& c : cases1900)
        EXPECT_EQ(dt.of_weeknumber(ND(ymd(1900, c.month, c.day))).value(), c.week) << c.month << "/" << c.day;
    // Moving by seconds may pass over the marker day without stopping there.
    const DateTime start = at(ymd(1899, 12, 31), hms(12, 0, 0));
    // 129600 seconds are 36 hours, so the path from noon crosses the whole of 1 January 1900 and
    // ends at the midnight after it.
    EXPECT_EQ(dt.of_relativedatetime(NDT(start), 129600).value(), at(ymd(1900, 1, 2), hms(0, 0, 0)));
    EXPECT_EQ(dt.of_relativemonth(ND(ymd(1899, 12, 31)), 1).value(), ymd(1900, 1, 31));
    // Leaving the calendar gives the marker, and a second step must not turn it into a day of 1900.
    EXPECT_EQ(dt.of_relativedatetime(NDT(at(ymd(9999, 12, 31), hms(12, 0, 0))), 129600).value().date(), kMarker);
    // 86410 seconds are a day and ten seconds. From five seconds past midnight that goes back over
    // two midnights, so the calendar is already left at the first one.
    EXPECT_EQ(dt.of_relativedatetime(NDT(at(ymd(0, 1, 1), hms(0, 0, 5))), -86410).value().date(), kMarker);
}

namespace {

// The headless event loop over a manual clock that only moves when the loop is asked to wait; the
// backend records how long each wait may last.
class RecordingBackend : public vr::EventLoopBackend {
public:
    // The figures are taken before the base class is called. That call has to stay: it is what
    // moves the manual clock on, and a wait for a later time would otherwise not reach its target.
    void waitForEvents(int64_t maxMicros) override
    {
        ++waits;
        longestWait = std::max(longestWait, maxMicros);
        vr::EventLoopBackend::waitForEvents(maxMicros);
    }
    int waits = 0;
    // Largest pause asked for so far, in microseconds.
    int64_t longestWait = 0;
};

// Installs a manual clock and the recording backend for the whole program while it lives. The
// destructor clears them instead of putting back earlier ones, so two of these must not overlap.
class FakeLoop {
public:
    explicit FakeLoop(DateTime start)
        : m_clock(std::make_shared<vr::ManualClock>(start)), m_backend(std::make_shared<RecordingBackend>())
    {
        vr::setClock(m_clock);
        vr::setEventLoopBackend(m_backend);
    }
    // The event loop is reset while the manual clock is still installed. Both objects outlive
    // these calls, since the members are released after the destructor's body.
    ~FakeLoop()
    {
        vr::resetEventLoop();
        vr::setClock(nullptr);
    }
    DateTime now() const { return m_clock->now(); }
    const RecordingBackend& backend() const { return *m_backend; }

private:
    std::shared_ptr<vr::ManualClock> m_clock;
    std::shared_ptr<RecordingBackend> m_backend;
};

}  // namespace

TEST(DateTimeService, WaitRunsEventsUntilTheTarget)
{
    // Starting one second before 2000 makes the two-second wait cross midnight and the year end,
    // so the target has to carry into the date.
    FakeLoop loop(at(ymd(1999, 12, 31), hms(23, 59, 59)));
    n_cst_datetime dt;
    bool posted = false;
    // The callback is queued before the wait begins and can run only if the wait itself processes
    // events.
    vr::post([&] { posted = true; });
    EXPECT_EQ(dt.of_wait(Nullable<uint32_t>(2u)).value(), 1);
    EXPECT_TRUE(posted);
    // The last pause may carry the clock past the target, so the time reached is checked as a
    // lower bound.
    EXPECT_GE(loop.now(), at(ymd(2000, 1, 1), hms(0, 0, 1)));
    EXPECT_GT(loop.backend().waits, 1);
    EXPECT_LE(loop.backend().longestWait, 50'000);  // bounded pauses between event passes

    // A nested wait inside an event of the outer one ends too.
    const DateTime target = at(ymd(2000, 1, 1), hms(0, 0, 3));
    bool nestedDone = false;
    // The inner wait runs inside an event pass of the outer one and aims one second earlier. It
    // must finish and return 1 before the outer wait can go on to its own target.
    vr::post([&] { nestedDone = dt.of_wait(NDT(at(ymd(2000, 1, 1), hms(0, 0, 2)))).value() == 1; });
    EXPECT_EQ(dt.of_wait(NDT(target)).value(), 1);
    EXPECT_TRUE(nestedDone);
}

// A target in the past or exactly now counts as reached and answers 1. A length of zero seconds
// and the marker are refused with -1, and NULL answers NULL.
TEST(DateTimeService, WaitAnswersAtOnceAtItsEdges)
{
    FakeLoop loop(at(ymd(2000, 1, 1), hms(12, 0, 0)));
    n_cst_datetime dt;
    EXPECT_EQ(dt.of_wait(NDT(at(ymd(2000, 1, 1), hms(11, 0, 0)))).value(), 1);
    EXPECT_EQ(dt.of_wait(NDT(loop.now())).value(), 1);
    EXPECT_EQ(dt.of_wait(Nullable<uint32_t>(0u)).value(), -1);
    EXPECT_EQ(dt.of_wait(NDT(at(kMarker, hms(0, 0, 0)))).value(), -1);
    EXPECT_TRUE(dt.of_wait(NDT(null)).isNull());
    EXPECT_TRUE(dt.of_wait(Nullable<uint32_t>(null)).isNull());
    EXPECT_EQ(loop.backend().waits, 0);  // none of these waited
}
