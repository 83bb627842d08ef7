// Date and time built-ins: reading texts month first and ISO, the invalid-date marker, the calendar across
// year 0, leap years and month ends, differences and shifts, and the clock seam.
#include <gtest/gtest.h>

#include <climits>

#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "tests/runtime/builtins/dates.h"

using namespace vr;
using builtins_test::hms;
using builtins_test::ymd;

// Checks the date and time built-ins by turning texts and number parts into Date and Time values
// and comparing them with values from ymd and hms. Input that names no day gives an invalid-date
// marker instead of an exception, a bad time text gives midnight, and IsDate and IsTime tell such
// input apart. Most checks stand alone; the test of the date service's compositions chains String,
// IsDate and the number conversions. The last test replaces the runtime clock, which is shared
// state, and puts it back before it ends.
TEST(CalendarBuiltins, DateFromText)
{
    // y, m and d count only when valid is true; otherwise the marker is expected.
    struct Case {
        const char* text;
        bool valid;
        int y, m, d;
    };
    // Slashes read month first, so 1/5/1997 is 5 January, and dashes read year first. A short year
    // is taken as written: 97 is the year 97. 2/29/1900 fails because 1900 divides by 100 but not
    // by 400, while year 0 is a leap year.
    const Case cases[] = {
        {"1/5/1997", true, 1997, 1, 5},   {"1997-01-05", true, 1997, 1, 5}, {"1997-1-5", true, 1997, 1, 5},
        {" 12/31/9999 ", true, 9999, 12, 31}, {"2/29/1996", true, 1996, 2, 29}, {"2/29/0", true, 0, 2, 29},
        {"1/1/0", true, 0, 1, 1},        {"1/5/97", true, 97, 1, 5},        {"2/29/1900", false, 0, 0, 0},
        {"2/29/1997", false, 0, 0, 0},   {"50/50/1900", false, 0, 0, 0},    {"13/1/1997", false, 0, 0, 0},
        {"4/31/1997", false, 0, 0, 0},   {"1/1/10000", false, 0, 0, 0},     {"", false, 0, 0, 0},
        {"1/5/1997x", false, 0, 0, 0},   {"1/5", false, 0, 0, 0},           {"001/5/1997", false, 0, 0, 0},
        {"-1/5/1997", false, 0, 0, 0},   {"1997-01-05 10:00", false, 0, 0, 0}, {"99999999999/1/1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDate(c.text), c.valid);
        EXPECT_EQ(ToDate(c.text), c.valid ? ymd(c.y, c.m, c.d) : Date::invalidMarker());
    }
    // The marker equals a default Date, which String shows as 1900-01-01, so the result alone
    // cannot tell a bad text from that real day; IsDate can.
    EXPECT_EQ(ToDate("50/50/1900"), Date());
    EXPECT_FALSE(IsDate(Nullable<std::string>(null)));
    EXPECT_TRUE(ToDate(Nullable<std::string>(null)).isNull());
}

TEST(CalendarBuiltins, DateFromParts)
{
    EXPECT_EQ(ToDate(0, 1, 1).dayNumber(), 0);
    // Day 0 is 1 January of year 0, and year 0 is a leap year, so year 1 starts at day 366.
    EXPECT_EQ(ToDate(1, 1, 1).dayNumber(), 366);
    // 2000 years of 365 days make 730000, and the years 0 to 1999 hold 500 - 20 + 5 = 485 leap
    // days.
    EXPECT_EQ(ToDate(2000, 1, 1).dayNumber(), 730485);
    EXPECT_EQ(ToDate(9999, 12, 31), ymd(9999, 12, 31));
    // The last entry holds the extreme long values, so the parts must be range-checked before they
    // are narrowed or used in arithmetic.
    for (auto [y, m, d] : {std::tuple{1997L, 2L, 31L}, {1900L, 2L, 29L}, {-1L, 1L, 1L}, {10000L, 1L, 1L},
                           {2000L, 0L, 1L}, {2000L, 13L, 1L}, {2000L, 1L, 0L}, {LONG_MAX, LONG_MAX, LONG_MIN}})
        EXPECT_EQ(ToDate(y, m, d), Date::invalidMarker()) << y << "-" << m << "-" << d;
    EXPECT_EQ(ToDate(DateTime(ymd(1997, 1, 5), hms(10, 0, 0))), ymd(1997, 1, 5));
}

TEST(CalendarBuiltins, TimeFromText)
{
    // A rejected text also gives 0 microseconds, the same as 00:00:00, so valid is what separates
    // the two.
    struct Case {
        const char* text;
        bool valid;
        int64_t micros;
    };
    // Digits after the third colon or the point are a decimal fraction: 250 means 250000
    // microseconds, and digits past the sixth are cut off. Seconds may be left out but minutes may
    // not.
    const Case cases[] = {
        {"00:00:00", true, 0},
        {"23:59:59", true, hms(23, 59, 59).micros()},
        {"10:5:3:250", true, hms(10, 5, 3, 250000).micros()},
        {"10:05:03:250000", true, hms(10, 5, 3, 250000).micros()},
        {"10:05:03.123456", true, hms(10, 5, 3, 123456).micros()},
        {"1:2:3.12345678", true, hms(1, 2, 3, 123456).micros()},
        {"10:5", true, hms(10, 5, 0).micros()},
        {"24:00:00", false, 0},
        {"10:60:00", false, 0},
        {"10:00:60", false, 0},
        {"10", false, 0},
        {"", false, 0},
        {"10:00:00:", false, 0},
        {"10:00:00 PM", false, 0},
        {"123:00:00", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsTime(c.text), c.valid);
        EXPECT_EQ(ToTime(c.text).micros(), c.micros);
    }
    EXPECT_FALSE(IsTime(Nullable<std::string>(null)));
}

TEST(CalendarBuiltins, PartsDifferencesAndShifts)
{
    const Date d = ymd(2000, 2, 29);
    EXPECT_EQ(Year(d), 2000);
    EXPECT_EQ(Month(d), 2);
    EXPECT_EQ(Day(d), 29);
    EXPECT_EQ(DayNumber(ymd(2000, 1, 1)), 7);  // Saturday
    EXPECT_EQ(DayNumber(ymd(1997, 1, 5)), 1);  // Sunday
    // Weekdays run from 1 for Sunday to 7 for Saturday. Day 0 is a Saturday, and so is 2000-01-01,
    // because 730485 divides evenly by 7.
    EXPECT_EQ(DayNumber(ymd(0, 1, 1)), 7);
    EXPECT_EQ(DayName(ymd(1997, 1, 6)), "Monday");
    EXPECT_EQ(DaysAfter(ymd(1996, 2, 28), ymd(1996, 3, 1)), 2);
    EXPECT_EQ(DaysAfter(ymd(1997, 3, 1), ymd(1997, 2, 28)), -1);
    // Ten thousand years hold 3652425 days, so the last one is 3652424 days after the first.
    EXPECT_EQ(DaysAfter(ymd(0, 1, 1), ymd(9999, 12, 31)), 3652424);
    EXPECT_EQ(RelativeDate(ymd(1999, 12, 31), 1), ymd(2000, 1, 1));
    EXPECT_EQ(RelativeDate(ymd(2000, 3, 1), -1), ymd(2000, 2, 29));
    EXPECT_EQ(RelativeDate(ymd(0, 1, 1), -1), Date::invalidMarker());
    // Adding this shift to a day number would overflow, so the limit has to be tested without
    // doing the sum first.
    EXPECT_EQ(RelativeDate(ymd(9999, 12, 31), LONG_MAX), Date::invalidMarker());
    const Time t = hms(10, 20, 30, 500000);
    EXPECT_EQ(Hour(t), 10);
    EXPECT_EQ(Minute(t), 20);
    EXPECT_EQ(Second(t), 30);
    // Plain times do not wrap at midnight: 10 - 86390 = -86380. With dates attached, the same two
    // clock times are 20 seconds apart.
    EXPECT_EQ(SecondsAfter(hms(23, 59, 50), hms(0, 0, 10)), -86380);
    // The gap is 1.999999 seconds, and the fraction is dropped, not rounded.
    EXPECT_EQ(SecondsAfter(hms(0, 0, 0), hms(0, 0, 1, 999999)), 1);
    EXPECT_EQ(SecondsAfter(DateTime(ymd(2000, 1, 1), hms(23, 59, 50)), DateTime(ymd(2000, 1, 2), hms(0, 0, 10))), 20);
    EXPECT_EQ(RelativeTime(hms(10, 0, 0), 90), hms(10, 1, 30));
    // 10:00:00 is second 36000, so going back 36001 stops at midnight. Going forward stops at
    // 23:59:59 in the same way.
    EXPECT_EQ(RelativeTime(hms(10, 0, 0), -36001), hms(0, 0, 0));
    EXPECT_EQ(RelativeTime(hms(23, 59, 0), 120), hms(23, 59, 59));
    EXPECT_EQ(RelativeTime(hms(1, 0, 0), LONG_MIN), hms(0, 0, 0));
    EXPECT_TRUE(Year(Nullable<Date>(null)).isNull());
    EXPECT_TRUE(DaysAfter(Nullable<Date>(null), d).isNull());
    EXPECT_TRUE(RelativeDate(d, Nullable<long>(null)).isNull());
}

// The date service clips a day to its month by asking IsDate of "m/d/y" texts built with String, reads
// the year back through "yyyy" and Integer, the weekday through "ddd" and Lower, and milliseconds through
// "fff" and Long: these compositions must answer what the service expects.
TEST(CalendarBuiltins, CompositionsTheDateServiceBuildsOn)
{
    // Counts down from 31 until IsDate accepts the text: for February 1997 it rejects 31, 30 and
    // 29 and stops at 28. The test for day > 0 ends the loop should no day be accepted.
    auto lastDay = [](long year, long month) {
        long day = 31;
        while (!IsDate(String(month) + "/" + String(day) + "/" + String(year)) && day > 0) --day;
        return day;
    };
    struct MonthEnd {
        long year, month, lastDay;
    };
    for (const MonthEnd& c : {MonthEnd{1997, 2, 28}, MonthEnd{2000, 2, 29}, MonthEnd{1900, 2, 28}, MonthEnd{1996, 4, 30},
                              MonthEnd{0, 2, 29}, MonthEnd{9999, 12, 31}, MonthEnd{5, 2, 28}})
        EXPECT_EQ(lastDay(c.year, c.month), c.lastDay) << c.year << "-" << c.month;

    EXPECT_EQ(Integer(String(ymd(0, 7, 1), "yyyy")), 0);
    EXPECT_EQ(Integer(String(ymd(1996, 7, 1), "yyyy")), 1996);
    const char* days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int i = 0; i < 7; ++i) {
        // The start is a Sunday, so step i lands on days[i] and on DayNumber i + 1.
        const Date d = RelativeDate(ymd(1997, 1, 5), i);  // a Sunday
        EXPECT_EQ(Lower(String(d, "ddd")), days[i]);
        EXPECT_EQ(DayNumber(d), i + 1);
    }
    EXPECT_EQ(Long(String(hms(10, 5, 3, 256789), "fff")), 256);
    // 50000 microseconds print as "050", and Long reads that as 50; without the leading zero in
    // the text, the digits would not stand for milliseconds.
    EXPECT_EQ(Long(String(hms(10, 5, 3, 50000), "fff")), 50);
    EXPECT_EQ(Long(String(ToTime("10:5:3:250"), "fff")), 250);
    // Seconds to the day's ends, as the relative date-time steps compute them.
    EXPECT_EQ(SecondsAfter(hms(23, 59, 50), ToTime("23:59:59")), 9);
    EXPECT_EQ(SecondsAfter(hms(0, 0, 5), ToTime("00:00:00")), -5);
    EXPECT_EQ(DaysAfter(ToDate(0, 1, 1), ToDate(2000, 1, 1)), 730485);
    EXPECT_EQ(ToDate(1997, 2, 31), ToDate("50/50/1900")) << "parts naming no day give the invalid-date marker";
}

TEST(CalendarBuiltins, TodayAndNowFollowTheRuntimeClock)
{
    setClock(std::make_shared<ManualClock>(DateTime(ymd(2001, 2, 3), hms(4, 5, 6, 7))));
    EXPECT_EQ(Today(), ymd(2001, 2, 3));
    EXPECT_EQ(Now(), hms(4, 5, 6, 7));
    EXPECT_EQ(String(Today(), "yyyy"), "2001");
    // Gives the real clock back for the next check and for later tests. The checks above use
    // EXPECT, so a mismatch there does not skip this line.
    setClock(nullptr);
    // Only a lower bound can be checked here, because the result depends on the machine's date.
    EXPECT_GE(Year(Today()), 2024);
}
