// Rows, buffers and statuses through insert/modify/delete/filter/ResetUpdate, sort/filter/find tables,
// import with escapes and truncation, and RowsCopy/RowsMove between buffers and panes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

#include "runtime/datapane/data/pane_data.h"

namespace vr::dp {
namespace {

std::vector<ColumnSpec> specs()
{
    ColumnSpec name{.name = "name", .kind = ColumnKind::Char, .width = 10};
    ColumnSpec salary{.name = "salary", .kind = ColumnKind::Number};
    ColumnSpec id{.name = "id", .kind = ColumnKind::Long};
    ColumnSpec hired{.name = "hired", .kind = ColumnKind::Date};
    ColumnSpec order{.name = "sort_order", .kind = ColumnKind::Char, .width = 1, .initial = "A"};
    order.codeTable = {{"Asc", "A"}, {"Desc", "D"}};
    return {name, salary, id, hired, order};
}

std::string names(const PaneData& d, Buffer b = Buffer::Primary)
{
    std::string out;
    for (long r = 1; r <= d.count(b); ++r) {
        if (!out.empty()) out += ",";
        auto v = d.getItem(r, 1, b);
        out += v && !v->isNull() ? v->toString() : "NULL";
    }
    return out;
}

PaneData fixture()
{
    PaneData d(specs());
    EXPECT_EQ(d.importString("smith\t1500\t3\t2020-01-15\tA\njones\t800\t1\t2019-06-01\tD\nbrown\t\t2\t2021-03-03\tA\n"
                             "adams\t800\t4\t\tD\n"),
              4);
    d.resetUpdate();
    return d;
}

TEST(DpPaneData, StatusThroughInsertModifyDeleteAndResetUpdate)
{
    PaneData d = fixture();
    EXPECT_EQ(d.getItemStatus(1, 0), 0);
    EXPECT_EQ(d.modifiedCount(), 0);

    EXPECT_EQ(d.setItem(1, 2, Value(1600.0)), 1);
    EXPECT_EQ(d.getItemStatus(1, 0), 1);
    EXPECT_EQ(d.getItemStatus(1, 2), 1);
    EXPECT_EQ(d.getItemStatus(1, 1), 0);
    EXPECT_EQ(d.getItem(1, 2, Buffer::Primary, true)->toDouble(), 1500.0);
    EXPECT_EQ(d.setItem(1, 2, Value(1700.0)), 1);
    EXPECT_EQ(d.getItem(1, 2, Buffer::Primary, true)->toDouble(), 1500.0) << "original is the retrieved value";

    long r = d.insertRow(0);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(d.getItemStatus(r, 0), 2);
    EXPECT_EQ(d.getItem(r, 5)->toString(), "A") << "initial value";
    EXPECT_EQ(d.modifiedCount(), 1);
    EXPECT_EQ(d.setItem(r, 1, Value("new")), 1);
    EXPECT_EQ(d.getItemStatus(r, 0), 3);
    EXPECT_EQ(d.modifiedCount(), 2);
    EXPECT_EQ(d.insertRow(1), 1);
    EXPECT_EQ(names(d), "NULL,smith,jones,brown,adams,new");
    EXPECT_EQ(d.insertRow(99), -1);

    EXPECT_EQ(d.deleteRow(3), 1);
    EXPECT_EQ(d.deletedCount(), 1);
    EXPECT_EQ(d.rowCount(), 5);
    EXPECT_EQ(d.deleteRow(9), -1);
    EXPECT_EQ(names(d, Buffer::Delete), "jones");

    d.resetUpdate();
    EXPECT_EQ(d.deletedCount(), 0);
    EXPECT_EQ(d.modifiedCount(), 0);
    for (long row = 1; row <= d.rowCount(); ++row) EXPECT_EQ(d.getItemStatus(row, 0), 0);
    EXPECT_EQ(d.getItem(2, 2, Buffer::Primary, true)->toDouble(), 1700.0);

    d.reset();
    EXPECT_EQ(d.rowCount() + d.deletedCount() + d.filteredCount(), 0);
}

// A changed item keeps the value it had before its first change until ResetUpdate, whatever happens to
// the rows around it: rows changed and discarded by the hundred (their ids going to rows retrieved later,
// which must not inherit those originals) leave every other row's originals as they were.
TEST(DpPaneData, OriginalsStayWithTheirItemsThroughDiscardsAndReusedRows)
{
    PaneData d(specs());
    auto retrieved = [&](const std::string& name, double salary) {
        return d.appendRetrieved({Value(name), Value(salary), Value(int32_t(1)), Value::nullOf(ValueType::Date), Value("A")});
    };
    const int n = 300;
    for (int i = 0; i < n; ++i) ASSERT_TRUE(retrieved("r" + std::to_string(i), i));
    for (long r = 1; r <= n; ++r) {
        ASSERT_EQ(d.setItem(r, 2, Value(1000.0 + double(r))), 1);
        ASSERT_EQ(d.setItem(r, 1, Value("x")), 1);
        ASSERT_EQ(d.setItem(r, 1, Value("y")), 1);
    }
    // Two rows of every three go, from the end so that the numbers of those left stay put.
    for (long r = n; r >= 1; --r)
        if ((r - 1) % 3 != 0) {
            ASSERT_EQ(d.rowsDiscard(r, r, Buffer::Primary), 1);
        }
    ASSERT_EQ(d.rowCount(), n / 3);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(retrieved("n" + std::to_string(i), -i));
    for (long r = 1; r <= d.rowCount(); ++r) {
        ASSERT_EQ(d.setItem(r, 3, Value(int32_t(7))), 1);
        const bool kept = r <= n / 3;
        const int i = kept ? int(3 * (r - 1)) : int(r - 1 - n / 3);
        const std::string name = (kept ? "r" : "n") + std::to_string(i);
        EXPECT_EQ(d.getItem(r, 1, Buffer::Primary, true)->toString(), name) << r;
        EXPECT_EQ(d.getItem(r, 1)->toString(), kept ? "y" : name) << r;
        EXPECT_EQ(d.getItem(r, 2, Buffer::Primary, true)->toDouble(), kept ? double(i) : -double(i)) << r;
        EXPECT_EQ(d.getItem(r, 3, Buffer::Primary, true)->toDouble(), 1.0) << r;
        EXPECT_EQ(d.getItemStatus(r, 1), kept ? 1 : 0) << r;
    }
    d.resetUpdate();
    for (long r = 1; r <= d.rowCount(); ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(d.getItem(r, c, Buffer::Primary, true)->identical(*d.getItem(r, c))) << r << "/" << c;
}

// A changed set of table columns keeps every row of every buffer: matched columns keep values, statuses and
// originals, a retyped one converts (NULL where it cannot), a new one takes its initial value.
TEST(DpPaneData, ReshapeKeepsRowsAcrossAddedRemovedAndRetypedColumns)
{
    PaneData d = fixture();
    ASSERT_EQ(d.setItem(1, 2, Value(1600.0)), 1);
    ASSERT_EQ(d.deleteRow(2), 1);  // jones
    ASSERT_EQ(d.setItem(2, 1, Value("12")), 1);  // brown's name becomes a number text
    std::vector<ColumnSpec> cols = specs();
    cols.erase(cols.begin() + 3);  // hired goes
    cols[0].kind = ColumnKind::Long;  // name becomes a number: "12" fits, the others become NULL
    cols[0].width = 0;
    cols.push_back({.name = "flag", .kind = ColumnKind::Char, .width = 1, .initial = "Y"});
    cols.push_back({.name = "note", .kind = ColumnKind::Char, .width = 5});
    d.reshape(cols);

    ASSERT_EQ(d.columnCount(), 6);
    EXPECT_EQ(d.columnNumber("hired"), 0);
    EXPECT_EQ(d.columnNumber("flag"), 5);
    EXPECT_EQ(d.rowCount(), 3);
    EXPECT_EQ(d.deletedCount(), 1);
    struct Item {
        long row;
        Buffer buffer;
        int column;
        bool original;
        const char* text;  // "NULL" for NULL
    } items[] = {
        {1, Buffer::Primary, 2, false, "1600"},  {1, Buffer::Primary, 2, true, "1500"},
        {1, Buffer::Primary, 3, false, "3"},     {1, Buffer::Primary, 4, false, "A"},
        {1, Buffer::Primary, 1, false, "NULL"},  {2, Buffer::Primary, 1, false, "12"},
        {2, Buffer::Primary, 1, true, "NULL"},   {1, Buffer::Primary, 5, false, "Y"},
        {3, Buffer::Primary, 6, false, "NULL"},  {1, Buffer::Delete, 5, false, "Y"},
        {1, Buffer::Delete, 2, false, "800"},
    };
    for (const Item& it : items) {
        auto v = d.getItem(it.row, it.column, it.buffer, it.original);
        ASSERT_TRUE(v) << it.row << "/" << it.column;
        EXPECT_EQ(v->isNull() ? std::string("NULL") : v->toString(), it.text) << it.row << "/" << it.column;
    }
    EXPECT_EQ(d.getItemStatus(1, 0), 1);
    EXPECT_EQ(d.getItemStatus(1, 2), 1);
    EXPECT_EQ(d.getItemStatus(2, 1), 1) << "a converted item keeps its modified flag";
    EXPECT_EQ(d.getItemStatus(3, 0), 0);
    // New rows and imports see the new columns.
    const long r = d.insertRow(0);
    EXPECT_EQ(d.getItem(r, 5)->toString(), "Y");
    EXPECT_EQ(d.setItem(r, 6, Value("abcdefg")), 1);
    EXPECT_EQ(d.getItem(r, 6)->toString(), "abcde");
    EXPECT_EQ(d.find("flag = 'Y' and salary > 1000", 1, d.rowCount()), 1);
}

TEST(DpPaneData, TypedSetItemConvertsTruncatesAndRefuses)
{
    PaneData d = fixture();
    EXPECT_EQ(d.setItem(1, 1, Value("abcdefghijklmnop")), 1);
    EXPECT_EQ(d.getItem(1, 1)->toString(), "abcdefghij") << "cut to char(10)";
    EXPECT_EQ(d.setItem(1, 3, Value(int32_t(7))), 1);
    EXPECT_EQ(d.setItem(1, 3, Value(7.9)), 1);
    EXPECT_EQ(d.getItem(1, 3)->toInt64(), 7);
    EXPECT_EQ(d.setItem(1, 3, Value(1e12)), -1) << "out of a long's range";
    EXPECT_EQ(d.setItem(1, 2, Value("12")), -1) << "strict types";
    EXPECT_EQ(d.setItem(1, 4, Value(DateTime(*Date::fromYmd(2022, 2, 2), Time()))), 1);
    EXPECT_EQ(d.getItem(1, 4)->toString(), "2022-02-02");
    Value null = Value::nullOf(ValueType::Double);
    EXPECT_EQ(d.setItem(1, 2, null), 1);
    EXPECT_TRUE(d.getItem(1, 2)->isNull());
    EXPECT_EQ(d.setItem(0, 1, Value("x")), -1);
    EXPECT_EQ(d.setItem(1, 9, Value("x")), -1);
    EXPECT_FALSE(d.getItem(1, "nosuch").has_value());
}

TEST(DpPaneData, FilterMovesRowsAndBringsThemBack)
{
    PaneData d = fixture();
    d.selectRow(2, true);
    EXPECT_EQ(d.setFilter("salary > 1000 or isnull(salary)"), 1);
    EXPECT_EQ(d.filter(), 1);
    EXPECT_EQ(names(d), "smith,brown");
    EXPECT_EQ(names(d, Buffer::Filter), "jones,adams");
    EXPECT_EQ(d.setFilter("name = "), -1);
    EXPECT_EQ(d.filterText(), "salary > 1000 or isnull(salary)") << "a bad filter keeps the last one";
    EXPECT_EQ(d.setFilter("isSelected()"), 1);
    EXPECT_EQ(d.filter(), 1);
    EXPECT_EQ(names(d), "jones");
    // Rows going either way keep their order: those shown before, then those filtered before.
    EXPECT_EQ(names(d, Buffer::Filter), "smith,brown,adams");
    EXPECT_EQ(d.setFilter(""), 1);
    EXPECT_FALSE(d.filterText().has_value());
    EXPECT_EQ(d.filter(), 1);
    EXPECT_EQ(names(d), "jones,smith,brown,adams");
    EXPECT_EQ(d.rowCount(), 4);
    EXPECT_EQ(d.filteredCount(), 0);
    EXPECT_TRUE(d.isSelectedRow(d.find("name = 'jones'", 1, 4))) << "selection kept across filter";
}

TEST(DpPaneData, AggregatesInAFilterCoverTheFilteredRowsToo)
{
    PaneData d({{.name = "amount", .kind = ColumnKind::Number}});
    ASSERT_EQ(d.importString("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"), 10);
    ASSERT_EQ(d.setFilter("amount < Avg(amount for all)"), 1);
    for (int run = 1; run <= 3; ++run) {
        ASSERT_EQ(d.filter(), 1);
        EXPECT_EQ(d.rowCount(), 5) << "run " << run;
        EXPECT_EQ(d.filteredCount(), 5) << "run " << run;
    }
    ASSERT_EQ(d.setFilter("amount >= Max(amount) - 1"), 1);
    ASSERT_EQ(d.filter(), 1);
    EXPECT_EQ(d.rowCount(), 2) << "the maximum of every row, not of the rows shown";
}

TEST(DpPaneData, AnOperationOverItsWorkBudgetFailsAndChangesNothing)
{
    // Each call stays under the per-call cap; the operation as a whole does not.
    PaneData d({{.name = "id", .kind = ColumnKind::Long}, {.name = "s", .kind = ColumnKind::Char}});
    std::string text;
    for (int i = 300; i > 0; --i) text += std::to_string(i) + "\ta\n";
    ASSERT_EQ(d.importString(text), 300);
    const std::string heavy = "Len(Fill(s, 1000000)) > id";
    ASSERT_EQ(d.setFilter(heavy), 1);
    EXPECT_EQ(d.filter(), -1);
    EXPECT_EQ(d.rowCount(), 300);
    EXPECT_EQ(d.filteredCount(), 0);
    std::string error;
    EXPECT_EQ(d.find("Len(Fill(s, 1000000)) < id", 1, 300, &error), -1);
    EXPECT_NE(error.find("too much work"), std::string::npos) << error;
    EXPECT_FALSE(d.evaluate("Sum(Len(Fill(s, 1000000)) for all)", 1, &error).has_value());
    ASSERT_EQ(d.setSort("id A, Fill(s, 1000000) A"), 1);
    EXPECT_EQ(d.sort(), -1);
    EXPECT_EQ(d.getItem(1, 1)->toDouble(), 300.0) << "the order is unchanged";
    // the budget is the operation's: the next one starts afresh
    EXPECT_EQ(d.find("Len(Fill(s, 1000)) > id", 1, 300), 1);

    // a pattern that takes a backtracking matcher exponential time is linear work here
    PaneData many({{.name = "s", .kind = ColumnKind::Char}});
    std::string rows;
    for (int i = 0; i < 20000; ++i) rows += std::string(40, 'a') + "\n";
    ASSERT_EQ(many.importString(rows), 20000);
    ASSERT_EQ(many.setFilter("Match(s, 'a*a*a*a*a*a*a*a*a*a*a*a*a*a*b')"), 1);
    EXPECT_EQ(many.filter(), 1);
    EXPECT_EQ(many.rowCount(), 0);
}

TEST(DpPaneData, SortTable)
{
    struct Case {
        const char* criteria;
        const char* order;
    };
    const Case cases[] = {
        {"name A", "adams,brown,jones,smith"},
        {"salary D, name A", "smith,adams,jones,brown"},
        {"salary A name D", "brown,jones,adams,smith"},
        {"#3 D", "adams,smith,brown,jones"},
        {"LookUpDisplay(sort_order)  D, name A", "adams,jones,brown,smith"},
        {"hired A", "adams,jones,smith,brown"},
        {"display_column A", "smith,brown,adams,jones"},
    };
    for (const auto& c : cases) {
        PaneData d = fixture();
        d.setComputedFields({{"display_column", "Right(name, 1) + name"}});
        d.setSort("id A");
        d.sort();
        ASSERT_EQ(d.setSort(c.criteria), 1) << c.criteria;
        EXPECT_EQ(d.sort(), 1);
        EXPECT_EQ(names(d), c.order) << c.criteria;
    }
    PaneData d = fixture();
    EXPECT_EQ(d.setSort("app A, bfl D"), -1) << "unknown columns";
    d.setSort("salary D,name A");
    EXPECT_EQ(d.sortText(), "salary D, name A");
    d.setSort("");
    EXPECT_EQ(d.sortText(), "");
}

TEST(DpPaneData, SortOnComputedKeysThatStartLikeAColumn)
{
    // More rows than one evaluation batch, with strings longer than the sort's 7-byte prefix: the keys of
    // a computed expression must be copied out before the next batch reuses its storage.
    PaneData d({{.name = "id", .kind = ColumnKind::Long}, {.name = "s", .kind = ColumnKind::Char}});
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::to_string(i) + "\tkey_" + std::to_string((i * 7919) % 3000) + "_tail\n";
    ASSERT_EQ(d.importString(text), 3000);
    for (const char* key : {"#2 + 'x' A", "s + 'x' A", "#2+'' D", "#2 A"}) {
        ASSERT_EQ(d.setSort(key), 1) << key;
        ASSERT_EQ(d.sort(), 1) << key;
        const bool down = std::string(key).back() == 'D';
        long outOfOrder = 0;
        for (long r = 2; r <= d.rowCount(); ++r) {
            const std::string a = d.getItem(r - 1, 2)->toString(), b = d.getItem(r, 2)->toString();
            if (down ? a < b : b < a) ++outOfOrder;
        }
        EXPECT_EQ(outOfOrder, 0) << key;
    }
}

// Keys that all start alike are ordered by what follows the shared start: against a plain stable sort of
// the same values, with NULLs, a value that is the shared start itself, ties, and endings longer than the
// part the sort compares as integers, both ways.
TEST(DpPaneData, SortOnKeysSharingTheirStart)
{
    const std::vector<std::vector<std::optional<std::string>>> sets = {
        {"customer full name 00042", "customer full name 00007", std::nullopt, "customer full name 00042",
         "customer full name 10000", "customer full name 00007"},
        {"prefix", "prefixB", "prefixA", std::nullopt, "prefix", "prefixA"},
        {"same start/abcdefghij1", "same start/abcdefghij0", "same start/abcdefghij", "same start/abcdefghij0x"},
        {"alike", "alike", "alike"},
        {std::nullopt, "only one", std::nullopt},
    };
    for (const auto& values : sets) {
        for (const bool down : {false, true}) {
            PaneData d({{.name = "id", .kind = ColumnKind::Long}, {.name = "s", .kind = ColumnKind::Char, .width = 40}});
            std::string text;
            for (size_t i = 0; i < values.size(); ++i) text += std::to_string(i) + "\t" + values[i].value_or("") + "\n";
            ASSERT_EQ(d.importString(text), static_cast<long>(values.size()));
            for (size_t i = 0; i < values.size(); ++i)
                if (!values[i]) d.setItem(static_cast<long>(i + 1), 2, Value::nullOf(ValueType::String));
            std::vector<size_t> want(values.size());
            for (size_t i = 0; i < want.size(); ++i) want[i] = i;
            std::stable_sort(want.begin(), want.end(), [&](size_t a, size_t b) {
                const auto& x = down ? values[b] : values[a];
                const auto& y = down ? values[a] : values[b];
                return !x ? y.has_value() : y && *x < *y;
            });
            ASSERT_EQ(d.setSort(down ? "s D" : "s A"), 1);
            ASSERT_EQ(d.sort(), 1);
            std::string got, expected;
            for (size_t r = 0; r < want.size(); ++r) {
                got += d.getItem(static_cast<long>(r + 1), 1)->toString() + " ";
                expected += std::to_string(want[r]) + " ";
            }
            EXPECT_EQ(got, expected) << values.front().value_or("NULL") << (down ? " D" : " A");
        }
    }
}

// Two keys, the first a text whose values differ only from their eighth character after the start they all
// share (past the part of it the sort compares as an integer): the first key orders them, the second only
// its ties, on a few rows and on enough for the large-pane path, both ways.
TEST(DpPaneData, SortOnTwoKeysWhoseTextsDifferOnlyPastTheirFirstSevenCharacters)
{
    const std::vector<std::vector<std::string>> sets = {
        {"customer ABCDEFG1", "customer ABCDEFG0", "customer Z"},  // none longer than 8 after the shared start
        {"customer ABCDEFG1 north", "customer ABCDEFG0 south", "customer B"},
    };
    for (const auto& set : sets) {
        for (const size_t rows : {set.size(), size_t{300}}) {
            for (const bool down : {false, true}) {
                SCOPED_TRACE(set.front() + ", " + std::to_string(rows) + " rows" + (down ? ", D" : ", A"));
                // The second key runs against the first's eighth character: it must not decide for it.
                std::string text;
                for (size_t i = 0; i < rows; ++i) text += std::to_string(i) + "\t" + set[i % set.size()] + "\t" + std::to_string(i) + "\n";
                PaneData d({{.name = "id", .kind = ColumnKind::Long},
                            {.name = "s", .kind = ColumnKind::Char, .width = 40},
                            {.name = "n", .kind = ColumnKind::Number}});
                ASSERT_EQ(d.importString(text), static_cast<long>(rows));
                std::vector<size_t> want(rows);
                for (size_t i = 0; i < rows; ++i) want[i] = i;
                std::stable_sort(want.begin(), want.end(), [&](size_t a, size_t b) {
                    const std::string &x = set[a % set.size()], &y = set[b % set.size()];
                    if (x != y) return down ? y < x : x < y;
                    return down ? b < a : a < b;
                });
                ASSERT_EQ(d.setSort(down ? "s D, n D" : "s A, n A"), 1);
                ASSERT_EQ(d.sort(), 1);
                std::string got, expected;
                for (size_t r = 0; r < rows; ++r) {
                    got += d.getItem(static_cast<long>(r + 1), 1)->toString() + " ";
                    expected += std::to_string(want[r]) + " ";
                }
                EXPECT_EQ(got, expected);
            }
        }
    }
}

// Enough rows for the sort's large-pane path, whose prefixes hold a whole short string or both words of a
// single string key: every key set must give exactly the rows of a plain stable sort of the same values,
// ties in their former order. Strings around 15 and 16 characters after a shared start, NULLs in every
// column, negative numbers and zeros of both signs, repeated values, both directions.
TEST(DpPaneData, SortOnManyRowsGivesAStableSortsOrder)
{
    const size_t rows = 3000;
    std::vector<std::optional<std::string>> s(rows);
    std::vector<std::optional<double>> n(rows);
    std::vector<std::optional<int64_t>> l(rows);
    uint64_t seed = 99;
    auto next = [&](uint32_t below) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(seed >> 33) % below;
    };
    const double numbers[] = {-2.5, -0.0, 0.0, 1e-300, 3.0, 1e300, -1e300, 7.25};
    std::string text;
    for (size_t i = 0; i < rows; ++i) {
        std::string tail;
        for (uint32_t k = 0, len = next(20); k < len; ++k) tail += "ab"[next(2)];
        if (next(10) > 0) s[i] = "pre" + tail;
        if (next(10) > 0) n[i] = numbers[next(8)];
        if (next(10) > 0) l[i] = static_cast<int64_t>(next(40)) - 20;
        text += std::to_string(i) + "\t" + s[i].value_or("x") + "\t0\t0\n";
    }
    PaneData d({{.name = "id", .kind = ColumnKind::Long},
                {.name = "s", .kind = ColumnKind::Char, .width = 40},
                {.name = "n", .kind = ColumnKind::Number},
                {.name = "l", .kind = ColumnKind::Long}});
    ASSERT_EQ(d.importString(text), static_cast<long>(rows));
    for (size_t i = 0; i < rows; ++i) {
        const long row = static_cast<long>(i + 1);
        ASSERT_EQ(d.setItem(row, 2, s[i] ? Value(*s[i]) : Value::nullOf(ValueType::String)), 1);
        ASSERT_EQ(d.setItem(row, 3, n[i] ? Value(*n[i]) : Value::nullOf(ValueType::Double)), 1);
        ASSERT_EQ(d.setItem(row, 4, l[i] ? Value(static_cast<int32_t>(*l[i])) : Value::nullOf(ValueType::Long)), 1);
    }
    // -1, 0, 1 with NULL first, for one column of two rows.
    auto compare = [&](char column, size_t a, size_t b) -> int {
        auto order = [](const auto& x, const auto& y) {
            if (!x || !y) return x.has_value() == y.has_value() ? 0 : x ? 1 : -1;
            return *x < *y ? -1 : *y < *x ? 1 : 0;
        };
        return column == 's' ? order(s[a], s[b]) : column == 'n' ? order(n[a], n[b]) : order(l[a], l[b]);
    };
    struct Key {
        char column;
        bool down;
    };
    const std::vector<std::pair<const char*, std::vector<Key>>> cases = {
        {"s A", {{'s', false}}},
        {"s D", {{'s', true}}},
        {"n D", {{'n', true}}},
        {"l A", {{'l', false}}},
        {"s A, n D", {{'s', false}, {'n', true}}},
        {"n A, s D", {{'n', false}, {'s', true}}},
        {"l D, n A", {{'l', true}, {'n', false}}},
        {"l A, s A, n D", {{'l', false}, {'s', false}, {'n', true}}},
    };
    for (const auto& [criteria, keys] : cases) {
        d.setSort("id A");
        ASSERT_EQ(d.sort(), 1);
        std::vector<size_t> want(rows);
        for (size_t i = 0; i < rows; ++i) want[i] = i;
        std::stable_sort(want.begin(), want.end(), [&, &keys = keys](size_t a, size_t b) {
            for (const Key& k : keys)
                if (int c = compare(k.column, a, b)) return k.down ? c > 0 : c < 0;
            return false;
        });
        ASSERT_EQ(d.setSort(criteria), 1) << criteria;
        ASSERT_EQ(d.sort(), 1) << criteria;
        long firstWrong = 0;
        for (size_t r = 0; r < rows && !firstWrong; ++r)
            if (d.getItem(static_cast<long>(r + 1), 1)->toInt64() != static_cast<int64_t>(want[r])) firstWrong = static_cast<long>(r + 1);
        EXPECT_EQ(firstWrong, 0) << criteria << ": the first row out of a stable sort's order";
    }
}

TEST(DpPaneData, FindTable)
{
    PaneData d = fixture();  // smith, jones, brown, adams
    struct Case {
        const char* expr;
        long start, end, want;
    };
    const Case cases[] = {
        {"salary = 800", 1, 4, 2},
        {"salary = 800", 3, 4, 4},
        {"salary = 800", 0, 4, 2},
        {"salary = 800", 4, 1, 4},
        {"salary = 800", 3, 1, 2},
        {"salary = 800", 1, 99, 2},
        {"salary = 800", 2, 0, 2},
        {"name = 'smith'", 0, 0, 1},
        {"salary = 800", 0, 0, 0},
        {"name = 'nobody'", 1, 4, 0},
        {"name = 'smith'", 2, 4, 0},
        {"name = 'smith'", 99, 1, 1},
        {"salary > 100", 1, 4, 1},
        {"isnull(salary)", 1, 4, 3},
        // column-against-literal comparisons read the storage directly: NULL rules must hold there too
        {"not (salary > 1000)", 1, 4, 2},
        {"not (salary > 1000)", 3, 3, 0},
        {"salary <> 800", 2, 4, 0},
        {"800 = salary", 3, 4, 4},
        {"1000 < salary", 1, 4, 1},
        {"hired >= Date('2021-01-01') or id = 4", 1, 4, 3},
        {"not (hired > Date('2000-01-01'))", 1, 4, 0},
        {"name = ", 1, 4, -1},
        {"name = 5", 1, 4, -1},
        {"name", 1, 4, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(d.find(c.expr, c.start, c.end), c.want) << c.expr << " " << c.start << ".." << c.end;
    PaneData empty(specs());
    EXPECT_EQ(empty.find("name = 'x'", 0, 0), 0);
    EXPECT_EQ(empty.find("name = ", 0, 0), -1) << "compile errors are reported on an empty pane too";
}

TEST(DpPaneData, ImportWithEscapesTruncationAndAtomicFailure)
{
    PaneData d(specs());
    EXPECT_EQ(d.importString("a~tb~nc~~d\t1.5\r\nvery long name here\t\t\t1/15/2020\n\n"), 2);
    EXPECT_EQ(d.getItem(1, 1)->toString(), "a\tb\nc~d");
    EXPECT_EQ(d.getItem(2, 1)->toString(), "very long ");
    EXPECT_TRUE(d.getItem(2, 2)->isNull());
    EXPECT_EQ(d.getItem(2, 4)->toString(), "2020-01-15");
    EXPECT_EQ(d.getItemStatus(1, 0), 3);
    EXPECT_EQ(d.importString("ok\t1\nbad\tnot a number\n"), -4);
    EXPECT_EQ(d.importString("x\t1\t1\t2020-02-30\n"), -4);
    EXPECT_EQ(d.importString("x\t1\t99999999999\n"), -4) << "beyond a long";
    EXPECT_EQ(d.rowCount(), 2) << "nothing imported from a faulty text";
    EXPECT_EQ(d.importString(""), 0);

    const std::string text = d.exportText();
    PaneData back(specs());
    EXPECT_EQ(back.importString(text), 2);
    EXPECT_EQ(back.exportText(), text);

    const std::string path = ::testing::TempDir() + "dp_import.txt";
    std::ofstream(path) << text;
    PaneData file(specs());
    EXPECT_EQ(file.importFile(path), 2);
    EXPECT_EQ(file.importFile(path + ".missing"), -1);
    std::remove(path.c_str());
}

// Integer columns take whole numbers, signs, blanks, fractions (cut toward zero) and exponents, and refuse
// what is out of the kind's range or not a number; rows of a failed import leave nothing behind in the
// slots the next import uses again.
TEST(DpPaneData, ImportIntegersAndReusedRows)
{
    struct Case {
        ColumnKind kind;
        const char* text;
        const char* want;  // nullptr: the import is refused
    };
    const Case cases[] = {
        {ColumnKind::Long, "42", "42"},          {ColumnKind::Long, "+7", "7"},
        {ColumnKind::Long, " 12 ", "12"},        {ColumnKind::Long, "007", "7"},
        {ColumnKind::Long, "-0", "0"},           {ColumnKind::Long, "3.7", "3"},
        {ColumnKind::Long, "-3.7", "-3"},        {ColumnKind::Long, "1e3", "1000"},
        {ColumnKind::Long, "2147483647", "2147483647"}, {ColumnKind::Long, "-2147483648", "-2147483648"},
        {ColumnKind::Long, "2147483648", nullptr}, {ColumnKind::Long, "0x10", nullptr},
        {ColumnKind::Long, "12abc", nullptr},    {ColumnKind::Long, "- 1", nullptr},
        {ColumnKind::Integer, "32767", "32767"}, {ColumnKind::Integer, "32768", nullptr},
        {ColumnKind::ULong, "4294967295", "4294967295"}, {ColumnKind::ULong, "-1", nullptr},
    };
    for (const auto& c : cases) {
        PaneData d({{.name = "n", .kind = c.kind}});
        const long got = d.importString(std::string(c.text) + "\n");
        if (!c.want) {
            EXPECT_EQ(got, -4) << c.text;
            continue;
        }
        ASSERT_EQ(got, 1) << c.text;
        EXPECT_EQ(d.getItem(1, 1)->toString(), c.want) << c.text;
    }

    PaneData d = fixture();
    EXPECT_EQ(d.importString("left\t1\t5\t2020-01-01\tD\nbad\tnot a number\n"), -4);
    ASSERT_EQ(d.importString("again\n"), 1);
    EXPECT_EQ(names(d), "smith,jones,brown,adams,again");
    for (int c = 2; c <= 4; ++c) EXPECT_TRUE(d.getItem(5, c)->isNull()) << "column " << c;
}

// Rows made after every row so far get their slots in one go (import, retrieve); rows that take freed ids
// are made one at a time. Both give the same values, row statuses and item statuses, across the 64-row
// words the statuses are kept in, and a refused row leaves nothing behind either way.
TEST(DpPaneData, RowsMadeInOneGoKeepWhatRowsMadeOneAtATimeKeep)
{
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += "n" + std::to_string(i) + "\t" + (i % 3 ? std::to_string(i) : "") + "\t" + (i % 5 ? "7" : "") + "\t\t" +
                (i % 7 ? "D" : "") + "\n";
    auto statuses = [](const PaneData& d) {
        std::string out;
        for (long r = 1; r <= d.rowCount(); ++r)
            for (int c = 0; c <= d.columnCount(); ++c) out += std::to_string(d.getItemStatus(r, c));
        return out;
    };
    auto retrieve = [](PaneData& d, int i) {
        std::vector<Value> row = {Value("r" + std::to_string(i)), i % 2 ? Value(i * 1.5) : Value::nullOf(ValueType::Double),
                                  Value(int32_t(i)), Value::nullOf(ValueType::Date), Value("A")};
        return d.takeRetrieved(row);
    };
    PaneData fresh(specs());
    ASSERT_EQ(fresh.importString(text), 150);
    PaneData reused(specs());
    ASSERT_EQ(reused.importString("x\ny\nz\n"), 3);
    ASSERT_EQ(reused.rowsDiscard(1, 3, Buffer::Primary), 1);
    ASSERT_EQ(reused.importString(text), 150);
    EXPECT_EQ(fresh.exportText(), reused.exportText());
    EXPECT_EQ(statuses(fresh), statuses(reused));
    EXPECT_EQ(fresh.getItemStatus(2, 0), 3);
    EXPECT_EQ(fresh.getItemStatus(1, 2), 0) << "an empty field is NULL and not modified";
    EXPECT_EQ(fresh.getItemStatus(2, 2), 1);

    PaneData got(specs());
    PaneData gotReused(specs());
    ASSERT_EQ(gotReused.importString("x\ny\n"), 2);
    ASSERT_EQ(gotReused.rowsDiscard(1, 2, Buffer::Primary), 1);
    std::vector<Value> refused = {Value("bad"), Value("not a number")};
    for (PaneData* d : {&got, &gotReused}) {
        for (int i = 0; i < 70; ++i) ASSERT_TRUE(retrieve(*d, i));
        EXPECT_FALSE(d->takeRetrieved(refused));
        for (int i = 70; i < 140; ++i) ASSERT_TRUE(retrieve(*d, i));
        ASSERT_EQ(d->rowCount(), 140);
        EXPECT_EQ(d->getItem(71, 1)->toString(), "r70") << "the refused row's slot is given to the next";
        EXPECT_TRUE(d->getItem(71, 2)->isNull());
        EXPECT_EQ(d->getItem(72, 2)->toString(), "106.5");
    }
    EXPECT_EQ(got.exportText(), gotReused.exportText());
    EXPECT_EQ(statuses(got), statuses(gotReused));
    EXPECT_EQ(statuses(got), std::string(140 * 6, '0'));
}

TEST(DpPaneData, RowsCopyAndMoveBetweenBuffersAndPanes)
{
    PaneData a = fixture();
    PaneData b(specs());
    a.setFilter("name <> 'brown'");
    a.filter();  // smith, jones, adams; brown filtered
    EXPECT_EQ(a.rowsCopy(1, 3, Buffer::Primary, b, 2147483647, Buffer::Primary), 1);
    EXPECT_EQ(names(b), "smith,jones,adams") << "filtered rows are not copied";
    EXPECT_EQ(b.getItemStatus(1, 0), 3) << "another pane receives new rows";

    // primary -> own delete buffer, and back: status kept
    a.setItem(1, 2, Value(1.0));
    EXPECT_EQ(a.rowsMove(1, a.rowCount(), Buffer::Primary, a, a.deletedCount() + 1, Buffer::Delete), 1);
    EXPECT_EQ(a.rowCount(), 0);
    EXPECT_EQ(names(a, Buffer::Delete), "smith,jones,adams");
    EXPECT_EQ(a.getItemStatus(1, 0, Buffer::Delete), 1);
    EXPECT_EQ(a.getItemStatus(2, 0, Buffer::Delete), 0);
    EXPECT_EQ(a.rowsMove(2, 3, Buffer::Delete, a, a.rowCount() + 1, Buffer::Primary), 1);
    EXPECT_EQ(names(a), "jones,adams");
    EXPECT_EQ(a.getItemStatus(1, 0), 0);
    EXPECT_EQ(a.modifiedCount(), 0);

    // primary -> another pane's primary: gone from the source without a delete
    EXPECT_EQ(a.rowsMove(1, 1, Buffer::Primary, b, 1, Buffer::Primary), 1);
    EXPECT_EQ(names(a), "adams");
    EXPECT_EQ(a.deletedCount(), 1);
    EXPECT_EQ(names(b), "jones,smith,jones,adams");
    EXPECT_EQ(b.getItemStatus(1, 0), 3);

    PaneData c = fixture();  // smith, jones, brown, adams
    EXPECT_EQ(c.rowsMove(1, 2, Buffer::Primary, c, 4, Buffer::Primary), 1);
    EXPECT_EQ(names(c), "brown,smith,jones,adams") << "before counts rows as they stood";
    EXPECT_EQ(c.rowsMove(3, 4, Buffer::Primary, c, 1, Buffer::Primary), 1);
    EXPECT_EQ(names(c), "jones,adams,brown,smith");
    EXPECT_EQ(c.rowsMove(1, 1, Buffer::Primary, c, 2, Buffer::Primary), 1);
    EXPECT_EQ(names(c), "jones,adams,brown,smith");

    EXPECT_EQ(b.rowsDiscard(2, 3, Buffer::Primary), 1);
    EXPECT_EQ(names(b), "jones,adams");
    EXPECT_EQ(b.deletedCount(), 0);
    EXPECT_EQ(b.rowsCopy(5, 6, Buffer::Primary, a, 1, Buffer::Primary), -1);
    EXPECT_EQ(b.rowsMove(0, 1, Buffer::Primary, a, 1, Buffer::Primary), -1);
}

// A char(n) column holds n characters, however many bytes they take, and never half a character: set,
// import, copy and retrieve all keep the same whole characters.
TEST(DpPaneData, TextCutToItsColumnKeepsItsWidthInWholeCharacters)
{
    const std::vector<ColumnSpec> cols{{.name = "t", .kind = ColumnKind::Char, .width = 3}};
    struct Case {
        const char* value;
        const char* kept;
    };
    const Case cases[] = {
        {"abcdef", "abc"},
        {"\xc3\xa4\xc3\xb6\xc3\xbc", "\xc3\xa4\xc3\xb6\xc3\xbc"},          // ä ö ü: three characters in six bytes fit
        {"a\xc3\xa9\xc3\xa9\xc3\xa9", "a\xc3\xa9\xc3\xa9"},               // a é é é: the third é is the fourth character
        {"ab\xe2\x82\xac\xe2\x82\xac", "ab\xe2\x82\xac"},               // a b € €: the euro sign takes three bytes
        {"\xf0\x9f\x99\x82\xf0\x9f\x99\x82\xf0\x9f\x99\x82x",          // four-byte characters
         "\xf0\x9f\x99\x82\xf0\x9f\x99\x82\xf0\x9f\x99\x82"},
        {"\x80\x80\x80\x80", "\x80\x80\x80"},                          // stray continuation bytes: one each
        {"ab\xc3", "ab\xc3"},                                              // fits as it is, whatever it holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        PaneData set(cols);
        ASSERT_EQ(set.insertRow(0), 1);
        EXPECT_EQ(set.setItem(1, 1, Value(std::string(c.value))), 1);
        EXPECT_EQ(set.getItem(1, 1)->toString(), c.kept) << "SetItem";

        PaneData imported(cols);
        ASSERT_EQ(imported.importString(std::string(c.value) + "\n"), 1);
        EXPECT_EQ(imported.getItem(1, 1)->toString(), c.kept) << "import";

        PaneData wide({{.name = "t", .kind = ColumnKind::Char, .width = 40}});
        ASSERT_EQ(wide.insertRow(0), 1);
        ASSERT_EQ(wide.setItem(1, 1, Value(std::string(c.value))), 1);
        PaneData narrow(cols);
        ASSERT_EQ(wide.rowsCopy(1, 1, Buffer::Primary, narrow, 1, Buffer::Primary), 1);
        EXPECT_EQ(narrow.getItem(1, 1)->toString(), c.kept) << "RowsCopy";

        PaneData retrieved(cols);
        std::vector<Value> row{Value(std::string(c.value))};
        ASSERT_TRUE(retrieved.takeRetrieved(row));
        ASSERT_TRUE(retrieved.appendRetrieved({Value(std::string(c.value))}));
        EXPECT_EQ(retrieved.getItem(1, 1)->toString(), c.kept) << "retrieve";
        EXPECT_EQ(retrieved.getItem(2, 1)->toString(), c.kept) << "retrieve of a copy";
    }
}

// Ids are given again to later rows; a row's key is never another row's.
TEST(DpPaneData, ARowKeyFindsItsRowOrNoneOnceTheRowIsGone)
{
    struct Case {
        const char* what;
        std::function<void(PaneData&)> change;
        long primary, filter;  // where jones (row 2 of smith, jones, brown, adams) stands after it
    };
    const Case cases[] = {
        {"sorted", [](PaneData& d) { d.setSort("name A"); d.sort(); }, 3, 0},
        {"filtered out", [](PaneData& d) { d.setFilter("name <> 'jones'"); d.filter(); }, 0, 1},
        {"discarded, a row inserted", [](PaneData& d) { d.rowsDiscard(2, 2, Buffer::Primary); d.insertRow(2); }, 0, 0},
        {"deleted and updated, a row inserted", [](PaneData& d) { d.deleteRow(2); d.resetUpdate(); d.insertRow(2); }, 0, 0},
        {"reset, rows imported", [](PaneData& d) { d.reset(); d.importString("jones\nsmith\n"); }, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PaneData d = fixture();
        const PaneData::RowKey jones = d.rowKey(2, Buffer::Primary);
        c.change(d);
        EXPECT_EQ(d.rowOf(jones), c.primary);
        EXPECT_EQ(d.rowOf(jones, Buffer::Filter), c.filter);
        if (c.primary) {
            EXPECT_EQ(d.getItem(c.primary, 1)->toString(), "jones");
        }
    }
}

TEST(DpPaneData, RowsCopyTakesTheTargetsWidthAndType)
{
    PaneData source = fixture();  // name char(10), salary number, id long, hired date, sort_order char(1)
    struct Case {
        const char* what;
        std::vector<ColumnSpec> target;
        int rc;
        const char* first;  // column 1 of the first copied row, "" when nothing may arrive
    };
    const Case cases[] = {
        {"char cut to the narrower column", {{.name = "n", .kind = ColumnKind::Char, .width = 3}}, 1, "smi"},
        {"number into long", {{.name = "n", .kind = ColumnKind::Char}, {.name = "l", .kind = ColumnKind::Long}}, 1, "smith"},
        {"char into long", {{.name = "l", .kind = ColumnKind::Long}}, -1, ""},
        {"long into date",
         {{.name = "a", .kind = ColumnKind::Char}, {.name = "b", .kind = ColumnKind::Number}, {.name = "d", .kind = ColumnKind::Date}},
         -1, ""},
        {"date into datetime",
         {{.name = "a", .kind = ColumnKind::Char}, {.name = "b", .kind = ColumnKind::Number}, {.name = "c", .kind = ColumnKind::Long},
          {.name = "d", .kind = ColumnKind::DateTime}},
         1, "smith"},
    };
    for (const auto& c : cases) {
        PaneData target(c.target);
        ASSERT_EQ(target.insertRow(0), 1);
        EXPECT_EQ(source.rowsCopy(1, 4, Buffer::Primary, target, 2147483647, Buffer::Primary), c.rc) << c.what;
        if (c.rc != 1) {
            EXPECT_EQ(target.rowCount(), 1) << c.what << ": nothing copied";
            continue;
        }
        ASSERT_EQ(target.rowCount(), 5) << c.what;
        EXPECT_EQ(target.getItem(2, 1)->toString(), c.first) << c.what;
    }
    PaneData narrow({{.name = "n", .kind = ColumnKind::Char, .width = 3}, {.name = "l", .kind = ColumnKind::Long}});
    ASSERT_EQ(source.rowsCopy(1, 4, Buffer::Primary, narrow, 1, Buffer::Primary), 1);
    EXPECT_EQ(narrow.getItem(1, 2)->toDouble(), 1500.0);
    EXPECT_TRUE(narrow.getItem(3, 2)->isNull()) << "NULL stays NULL";
}

TEST(DpPaneData, FindByValueBuildsSafeTypedLiterals)
{
    PaneData d = fixture();
    d.setItem(3, 1, Value("o'br~\"x"));
    EXPECT_EQ(d.findValue(1, Value("o'br~\"x"), 1, 4), 3);
    EXPECT_EQ(d.findValue(1, Value("x' or 1=1 or name='"), 1, 4), 0);
    EXPECT_EQ(d.findValue(2, Value(int32_t(800)), 1, 4), 2);
    EXPECT_EQ(d.findValue(2, Value::nullOf(ValueType::Double), 1, 4), 3);
    EXPECT_EQ(d.findValue(4, Value(*Date::fromYmd(2019, 6, 1)), 1, 4), 2);
    EXPECT_EQ(d.findValue(4, Value("2019-06-01"), 1, 4), -1) << "a string is not a date";
    EXPECT_EQ(d.findValue(9, Value("x"), 1, 4), -1);
}

TEST(DpPaneData, LookupsAndValueFiltersCompareValuesNotText)
{
    // Doubles that 15 significant digits cannot tell apart from their neighbours.
    const double third = 1.0 / 3, sum = 0.1 + 0.2;
    PaneData d({{.name = "x", .kind = ColumnKind::Number}, {.name = "s", .kind = ColumnKind::Char}});
    ASSERT_EQ(d.importString("0.3\ta\n0.333333333333333\tb\n\tc\n"), 3);
    ASSERT_EQ(d.insertRow(0), 4);
    ASSERT_EQ(d.setItem(4, 1, Value(sum)), 1);
    ASSERT_EQ(d.insertRow(0), 5);
    ASSERT_EQ(d.setItem(5, 1, Value(third)), 1);
    EXPECT_EQ(d.findValue(1, Value(sum), 1, 5), 4);
    EXPECT_EQ(d.findValue(1, Value(third), 1, 5), 5);
    EXPECT_EQ(d.findValue(1, Value(0.3), 1, 5), 1);
    EXPECT_EQ(d.findValue(1, Value(third), 5, 1), 5) << "backwards";
    EXPECT_EQ(d.findValue(1, Value(int32_t(3)), 1, 5), 0);
    EXPECT_EQ(d.findValue(1, Value("0.3"), 1, 5), -1) << "a string is no number";

    ASSERT_EQ(d.setFilterValue(1, Value(sum)), 1);
    ASSERT_EQ(d.filter(), 1);
    ASSERT_EQ(d.rowCount(), 1) << "only the row holding 0.1 + 0.2";
    EXPECT_EQ(d.getItem(1, 1)->toDouble(), sum);
    // the text it answers is an equivalent filter: its literal reads back as the same double
    const std::string text = *d.filterText();
    ASSERT_EQ(d.setFilter(text), 1) << text;
    ASSERT_EQ(d.filter(), 1);
    EXPECT_EQ(d.rowCount(), 1) << text;
    EXPECT_EQ(d.getItem(1, 1)->toDouble(), sum);

    ASSERT_EQ(d.setFilterValue(2, Value("it's")), 1);
    ASSERT_EQ(d.filter(), 1);
    EXPECT_EQ(d.rowCount(), 0);
    ASSERT_EQ(d.setFilterValue(1, Value::nullOf(ValueType::Double)), 1);
    ASSERT_EQ(d.filter(), 1);
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.getItem(1, 2)->toString(), "c");
    EXPECT_EQ(d.setFilterValue(3, Value(1.0)), -1);
    EXPECT_EQ(d.setFilterValue(1, Value("x")), -1);
    ASSERT_EQ(d.setFilter(""), 1);
    ASSERT_EQ(d.filter(), 1);
    EXPECT_EQ(d.rowCount(), 5);
}

TEST(DpPaneData, SelectionAndDisplay)
{
    PaneData d = fixture();
    d.selectRow(0, true);
    d.selectRow(2, false);
    EXPECT_EQ(d.getSelectedRow(0), 1);
    EXPECT_EQ(d.getSelectedRow(1), 3);
    EXPECT_EQ(d.getSelectedRow(4), 0);
    EXPECT_EQ(d.getSelectedRow(2147483647), 0);
    EXPECT_EQ(d.find("isSelected()", 2, 4), 3);
    EXPECT_EQ(d.displayText(2, 5), "Desc");
    EXPECT_EQ(*d.evaluate("LookUpDisplay(sort_order) + ' ' + WordCap(name)", 2), "Desc Jones");
    EXPECT_EQ(*d.evaluate("GetRow()", 3), "3");
    EXPECT_EQ(*d.evaluate("WordCap(\"user name\")", 0), "User Name");
    EXPECT_FALSE(d.evaluate("nosuch", 1).has_value());
    EXPECT_FALSE(d.evaluate("name", 9).has_value());
    EXPECT_EQ(*d.evaluate("Sum(salary for all)", 1), "3100");
    EXPECT_EQ(*d.evaluate("IsNull(salary > 100)", 3), "true");
    EXPECT_EQ(*d.evaluate("salary > 100", 0), "") << "no row: NULL";
}

// A text evaluated again and again (an attribute worked out per row) is compiled once, and still reads what
// it names as it is now: the values of the row asked, a computed field changed, columns moved by a reshape,
// the object it was moved into; a text that does not compile keeps its error.
TEST(DpPaneData, AnEvaluatedTextReadsItsNamesAsTheyAreNowHoweverOftenItIsAsked)
{
    std::optional<PaneData> held;
    {
        PaneData first = fixture();
        first.setComputedFields({{"twice", "salary * 2"}});
        EXPECT_EQ(*first.evaluate("twice + id", 1), "3003");
        held.emplace(std::move(first));
    }
    PaneData& d = *held;
    EXPECT_EQ(*d.evaluate("twice + id", 1), "3003") << "moved: it reads the object it is in";
    EXPECT_EQ(*d.evaluate("twice + id", 2), "1601") << "another row";
    ASSERT_EQ(d.setItem(1, 2, Value(1600.0)), 1);
    EXPECT_EQ(*d.evaluate("twice + id", 1), "3203") << "a value changed";
    d.setComputedFields({{"twice", "salary * 3"}});
    EXPECT_EQ(*d.evaluate("twice + id", 1), "4803") << "the computed field changed";
    EXPECT_EQ(*d.evaluate("name", 1), "smith");
    std::vector<ColumnSpec> cols = specs();
    cols.insert(cols.begin(), ColumnSpec{.name = "flag", .kind = ColumnKind::Char, .width = 1});
    d.reshape(cols);
    EXPECT_EQ(*d.evaluate("name", 1), "smith") << "the columns moved";
    EXPECT_EQ(*d.evaluate("twice + id", 1), "4803") << "the columns moved";
    for (int i = 0; i < 2; ++i) {
        std::string error;
        EXPECT_FALSE(d.evaluate("nosuch + 1", 1, &error).has_value());
        EXPECT_NE(error.find("nosuch"), std::string::npos) << error;
    }
    // more texts than are kept compiled, each read as itself
    for (int k = 0; k < 150; ++k) EXPECT_EQ(*d.evaluate("id + " + std::to_string(k), 1), std::to_string(3 + k));
    EXPECT_EQ(*d.evaluate("twice + id", 1), "4803");
}

}  // namespace
}  // namespace vr::dp
