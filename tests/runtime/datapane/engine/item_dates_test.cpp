// The typed readers of a date, time, datetime or timestamp column: each answers the part of the value it
// names, whatever the column's type, in every buffer and as retrieved; NULL only where the value is NULL or has
// no such part. The number reader answers NULL for a column that holds no number.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/pane_functions.h"

namespace vr {
namespace {

const char* kSyntax = "release 5; datapane(units=0) detail(height=68) "
                      "table(column=(type=long name=id) column=(type=date name=d) column=(type=datetime name=dt) "
                      "column=(type=timestamp name=ts) column=(type=time name=t))";

// What a reader answered: its text, or "NULL".
template <class T>
std::string textOf(const Nullable<T>& v)
{
    if (v.isNull()) return "NULL";
    if constexpr (std::is_same_v<T, Date>) return v.value().toIso();
    else return v.value().toText();
}

TEST(DpItemDates, EachReaderAnswersItsPartOfTheColumnsValue)
{
    PaneFunctions pane;
    ASSERT_EQ(pane.Create(kSyntax), 1);
    ASSERT_EQ(pane.ImportString("1\t2024-03-05\t2025-11-30 13:45:07\t2026-01-02 00:00:01.5\t08:09:10\n"
                                "2\t\t\t\t\n"),
              2);
    const struct {
        int row;
        const char* column;
        const char* date;
        const char* time;
        const char* dateTime;
    } cases[] = {
        {1, "dt", "2025-11-30", "13:45:07", "2025-11-30 13:45:07"},
        {1, "ts", "2026-01-02", "00:00:01.500000", "2026-01-02 00:00:01.500000"},
        {1, "3", "2025-11-30", "13:45:07", "2025-11-30 13:45:07"},  // by number
        {1, "d", "2024-03-05", "NULL", "2024-03-05 00:00:00"},
        {1, "t", "NULL", "08:09:10", "NULL"},
        {2, "dt", "NULL", "NULL", "NULL"},
        {2, "ts", "NULL", "NULL", "NULL"},
        {2, "d", "NULL", "NULL", "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.column);
        EXPECT_EQ(textOf(pane.GetItemDate(c.row, c.column)), c.date);
        EXPECT_EQ(textOf(pane.GetItemTime(c.row, c.column)), c.time);
        EXPECT_EQ(textOf(pane.GetItemDateTime(c.row, c.column)), c.dateTime);
    }
}

// A datetime changed after the rows were retrieved: its date now and as retrieved, also once the row is
// deleted and once it is filtered out.
TEST(DpItemDates, ADatetimesDateAsChangedAndAsRetrievedInEveryBuffer)
{
    PaneFunctions pane;
    ASSERT_EQ(pane.Create(kSyntax), 1);
    ASSERT_EQ(pane.ImportString("1\t\t2025-11-30 13:45:07\t\t\n2\t\t2020-02-29 23:59:59\t\t\n"), 2);
    ASSERT_EQ(pane.ResetUpdate(), 1);
    const DateTime changed(Date::fromYmd(2027, 6, 1).value(), Time::fromHms(6, 0, 0).value());
    ASSERT_EQ(pane.SetItem(1, "dt", Value(changed)), 1);
    ASSERT_EQ(pane.SetItem(2, "dt", Value(changed)), 1);
    EXPECT_EQ(textOf(pane.GetItemDate(1, "dt")), "2027-06-01");
    EXPECT_EQ(textOf(pane.GetItemDate(1, "dt", dp::Buffer::Primary, true)), "2025-11-30");

    ASSERT_EQ(pane.DeleteRow(1), 1);
    EXPECT_EQ(textOf(pane.GetItemDate(1, "dt", dp::Buffer::Delete)), "2027-06-01");
    EXPECT_EQ(textOf(pane.GetItemDate(1, "dt", dp::Buffer::Delete, true)), "2025-11-30");

    ASSERT_EQ(pane.SetFilter(std::string("id = 0")), 1);
    ASSERT_EQ(pane.Filter(), 1);
    ASSERT_EQ(pane.FilteredCount(), 1);
    EXPECT_EQ(textOf(pane.GetItemDate(1, "dt", dp::Buffer::Filter)), "2027-06-01");
    EXPECT_EQ(textOf(pane.GetItemDate(1, "dt", dp::Buffer::Filter, true)), "2020-02-29");
}

// A number read from a column that is not a number's is NULL, not 0: a list or a script that shows "the
// number" shows the cell empty. A number's column answers its value, or NULL where it holds none.
TEST(DpItemNumber, AColumnThatHoldsNoNumberAnswersNull)
{
    PaneFunctions pane;
    ASSERT_EQ(pane.Create("release 5; datapane(units=0) detail(height=68) table(column=(type=long name=id) "
                          "column=(type=char(10) name=c) column=(type=date name=d) column=(type=decimal(2) name=m))"),
              1);
    ASSERT_EQ(pane.ImportString("7\tabc\t2024-03-05\t2.5\n\t12\t\t\n"), 2);
    constexpr double kNull = -1;
    const struct {
        int row;
        const char* column;
        double number;  // kNull: NULL
    } cases[] = {
        {1, "id", 7}, {1, "m", 2.5}, {1, "c", kNull}, {1, "d", kNull},
        {2, "id", kNull}, {2, "m", kNull}, {2, "c", kNull},  // a char column holding digits
    };
    for (const auto& c : cases) {
        const Nullable<double> n = pane.GetItemNumber(c.row, c.column);
        EXPECT_EQ(n.isNull() ? kNull : n.value(), c.number) << c.row << " " << c.column;
    }
}

}  // namespace
}  // namespace vr
