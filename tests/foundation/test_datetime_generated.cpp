// The calendar built-ins and the date service against a plain day-by-day count of the proleptic Gregorian
// calendar: every day of years 1, 1900, 2000 and 9999, with its day number, weekday, day of the year,
// week number and month bounds, counted here by walking from 1 January of year 0 without any formula.
#include <gtest/gtest.h>

#include <string>

#include "foundation/n_cst_datetime.h"
#include "runtime/builtins/calendar.h"

using vr::Date;
using ND = vr::Nullable<Date>;

namespace {

bool leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int monthLength(int y, int m)
{
    static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kLength[m - 1];
}

// One day as the walk sees it.
struct Day {
    int year = 0, month = 1, day = 1;
    int32_t number = 0;  // days since 1 January of year 0
    int weekday = 7;  // 1 Sunday .. 7 Saturday; 1 January of year 0 was a Saturday
    int dayOfYear = 1;
    int januaryFirstWeekday = 7;
};

void advance(Day& d)
{
    ++d.number;
    d.weekday = d.weekday % 7 + 1;
    ++d.dayOfYear;
    if (++d.day <= monthLength(d.year, d.month)) return;
    d.day = 1;
    if (++d.month <= 12) return;
    d.month = 1;
    ++d.year;
    d.dayOfYear = 1;
    d.januaryFirstWeekday = d.weekday;
}

Date dateOf(int y, int m, int d) { return Date::fromYmd(y, m, d).value(); }

// Weeks begin on Sunday and week 1 holds 1 January.
int weekNumber(const Day& d) { return (d.dayOfYear - 1 + d.januaryFirstWeekday - 1) / 7 + 1; }

void checkDay(n_cst_datetime& dt, const Day& d)
{
    const Date date = dateOf(d.year, d.month, d.day);
    const bool marker = date == vr::ToDate("50/50/1900");
    SCOPED_TRACE(date.toIso());
    // The built-ins make no validity test: the marker is 1 January 1900 to them.
    EXPECT_EQ(date.dayNumber(), d.number);
    EXPECT_EQ(vr::DayNumber(date), d.weekday);
    EXPECT_EQ(vr::ToDate(d.year, d.month, d.day), date);
    EXPECT_EQ(dt.of_gregorian(d.number).value(), date);
    EXPECT_EQ(dt.of_juliandaynumber(ND(date)).value(), d.dayOfYear);
    if (marker) {
        EXPECT_EQ(dt.of_julian(ND(date)).value(), -1);
        EXPECT_EQ(dt.of_dayofweek(ND(date)).value(), -1);
        EXPECT_EQ(dt.of_weeknumber(ND(date)).value(), -1);
        EXPECT_TRUE(dt.of_isweekday(ND(date)).isNull());
        EXPECT_TRUE(dt.of_isleapyear(ND(date)).isNull());
        EXPECT_EQ(dt.of_firstdayofmonth(ND(date)).value(), date);
        EXPECT_EQ(dt.of_lastdayofmonth(ND(date)).value(), date);
        return;
    }
    EXPECT_EQ(dt.of_julian(ND(date)).value(), d.number);
    EXPECT_EQ(dt.of_dayofweek(ND(date)).value(), d.weekday);
    EXPECT_EQ(dt.of_weeknumber(ND(date)).value(), weekNumber(d));
    EXPECT_EQ(vr::isTrue(dt.of_isweekday(ND(date))), d.weekday > 1 && d.weekday < 7);
    EXPECT_EQ(vr::isTrue(dt.of_isweekend(ND(date))), d.weekday == 1 || d.weekday == 7);
    EXPECT_EQ(vr::isTrue(dt.of_isleapyear(ND(date))), leap(d.year));
    EXPECT_EQ(dt.of_firstdayofmonth(ND(date)).value(), dateOf(d.year, d.month, 1));
    EXPECT_EQ(dt.of_lastdayofmonth(ND(date)).value(), dateOf(d.year, d.month, monthLength(d.year, d.month)));
    const int daysToYearEnd = (leap(d.year) ? 366 : 365) - d.dayOfYear;
    EXPECT_EQ(dt.of_weeksafter(ND(date), ND(dateOf(d.year, 12, 31))).value(), daysToYearEnd / 7);
    // A day and a half from noon of the day before passes this day on its way to midnight after it.
    const Date dayBefore = Date::fromDayNumber(d.number - 1), dayAfter = Date::fromDayNumber(d.number + 1);
    if (d.number > 0 && d.year * 10000 + d.month * 100 + d.day < 99991231 && dayBefore != vr::ToDate("50/50/1900")) {
        const vr::DateTime start(dayBefore, vr::Time::fromHms(12, 0, 0).value());
        EXPECT_EQ(dt.of_relativedatetime(start, 129600).value(), vr::DateTime(dayAfter, vr::Time()));
    }
}

}  // namespace

TEST(DateTimeGenerated, EveryDayOfSampleYearsMatchesAPlainDayCount)
{
    n_cst_datetime dt;
    Day d;
    while (d.year <= 9999) {
        if (d.year == 2000 && d.dayOfYear == 1) {
            // Anchors known independently of the walk: 1 January 2000 is day 730485, a Saturday.
            ASSERT_EQ(d.number, 730485);
            ASSERT_EQ(d.weekday, 7);
        }
        if (d.year == 1 || d.year == 1900 || d.year == 2000 || d.year == 9999) {
            checkDay(dt, d);
        }
        advance(d);
    }
}
