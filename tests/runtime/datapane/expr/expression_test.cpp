// Expressions from text to value on a small fixture: operators, NULL rules, escapes, the function catalogue,
// aggregates and the exact expressions the framework builds; malformed text gives an error, never a crash.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "runtime/builtins/convert.h"
#include "runtime/core/clock.h"
#include "runtime/datapane/expr/expression.h"
#include "runtime/datapane/expr/expression_literal.h"
#include "runtime/datapane/expr/functions.h"
#include "runtime/datapane/expr/parser.h"

namespace vr::dp {
namespace {

// The name must be stored in lower case, because Fixture::bind lowers only the name it is asked
// for. values is indexed by row id from 0 and needs one entry for each row the test evaluates.
struct Col {
    std::string name;
    XType type;
    std::vector<Scalar> values;
};

Scalar S(std::string v) { return Scalar::ofString(std::move(v)); }
Scalar N(double v) { return Scalar::ofNumber(v); }
// A date is held as its day number. The optional from fromYmd is dereferenced unchecked, so the
// arguments must form a real calendar date.
Scalar D(int y, int m, int d) { return Scalar::ofInt(XType::Date, Date::fromYmd(y, m, d)->dayNumber()); }
Scalar Null(XType t) { return Scalar::nullOf(t); }

// Six columns by three rows, kept in memory as the RowSource that expressions are compiled and
// evaluated against. Row ids count from 0, while the row numbers and column numbers an expression
// sees count from 1.
class Fixture : public RowSource {
public:
    Fixture()
    {
        // The order is part of the tests: "#1" must be name, and the column indexes expected of
        // reads() are positions here (0 name, 1 salary, 4 window, 5 c). The NULL salary and NULL
        // control both sit in row 2, which is why the NULL cases evaluate that row.
        cols = {
            {"name", XType::String, {S("smith"), S("jones"), S("brown")}},
            {"salary", XType::Number, {N(1500), N(800), Null(XType::Number)}},
            {"hired", XType::Date, {D(2020, 1, 15), D(2019, 6, 1), D(2021, 3, 3)}},
            {"control", XType::String, {S("cb_ok"), S("dw_1"), Null(XType::String)}},
            {"window", XType::String, {S("w_main"), S("w_main"), S("w_other")}},
            {"c", XType::String, {S("F"), S("T"), S("F")}},
        };
    }
    // Looks for a real column first, then for the two computed names; an empty binding makes the
    // compile fail, as "foo = 1" shows.
    NameBinding bind(std::string_view name) const override
    {
        std::string lower;
        // The cast to unsigned char is needed because std::tolower is undefined for a negative
        // char, which a byte above 127 may be.
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].name == lower) return {NameBinding::Kind::Column, static_cast<int>(i), cols[i].type, ""};
        // A computed name carries no column index, only the text of its own expression, which
        // takes its place: display_column in row 1 gives " jones".
        if (lower == "display_column") return {NameBinding::Kind::Computed, -1, XType::Any, "' ' + name"};
        // This text names itself, so expanding it would not end; the compile must refuse it, and
        // "loop" is among the malformed texts for that reason.
        if (lower == "loop") return {NameBinding::Kind::Computed, -1, XType::Any, "loop + 'x'"};
        return {};
    }
    // Column numbers count from 1, so "#2" gives index 1, salary. The range is checked before the
    // subtraction, so "#0" and "#99" get an empty binding and do not compile.
    NameBinding bindNumber(long n) const override
    {
        if (n < 1 || n > static_cast<long>(cols.size())) return {};
        return {NameBinding::Kind::Column, static_cast<int>(n - 1), cols[n - 1].type, ""};
    }
    // Fills out by position in the batch, not by row id, so a row may occur more than once. kNoRow
    // is not an index into values and is answered with a NULL of the column's type.
    void gather(int column, const uint32_t* rows, size_t n, ColumnVector& out) const override
    {
        for (size_t k = 0; k < n; ++k) {
            if (rows[k] == kNoRow) out.set(k, Null(cols[column].type));
            else out.set(k, cols[column].values[rows[k]]);
        }
    }
    // Fixed at three rows, as rowCount is, whatever cols holds. A test that puts in columns of
    // another length must keep to expressions that do not aggregate or count rows.
    void allRows(std::vector<uint32_t>& out) const override { out = {0, 1, 2}; }
    long rowNumber(uint32_t row) const override { return row + 1; }
    long rowCount() const override { return 3; }
    // The selected row and the new row are different ones, so a mix-up of the two status functions
    // would show in their cases.
    bool isSelected(uint32_t row) const override { return row == 1; }
    bool isRowNew(uint32_t row) const override { return row == 2; }
    std::optional<std::string> lookUpDisplay(int column, uint32_t row) const override
    {
        // Only c has display texts, and they differ from the stored values:
        // Pos(LookUpDisplay(C),'F') in row 0 searches "False", not "F", and in row 1 "True" holds
        // no 'f' even when lowered.
        if (cols[column].name != "c") return std::nullopt;
        return cols[column].values[row].str == "F" ? "False" : "True";
    }

    std::vector<Col> cols;
};

// Compiles and evaluates in one go and folds the three outcomes into one text, so a table can
// expect "error", "NULL" or a value alike. An expression whose own result is the string "error" or
// "NULL" could not be told apart, so no case should produce one.
std::string run(Fixture& f, const std::string& text, uint32_t row)
{
    std::string error;
    auto e = Expression::compile(text, f, error);
    if (!e) return "error";
    Scalar s = e->evaluate(row);
    return s.null ? "NULL" : scalarText(s);
}

TEST(DpExpression, TableOfValues)
{
    Fixture f;
    struct Case {
        const char* text;
        uint32_t row;
        // A null pointer stands for the one expected value that is worked out below instead of
        // written here, the Percent case.
        const char* want;
    };
    // Rows are ids: 0 is smith, 1 is jones, 2 is brown with NULL salary and control. AND and OR
    // follow three-valued logic: NULL and false is false, NULL or true is true. Aggregates leave
    // the NULL salary out, so Avg is (1500 + 800) / 2 = 1150, not a third of the sum. Both
    // salaries lie 350 from it, giving squares of 245000 in all: Var divides by 1, VarP by 2. RGB
    // puts red in the lowest byte: 255 + 0 * 256 + 1 * 65536 = 65791.
    const Case cases[] = {
        // literals, operators, precedence
        {"1 + 2 * 3", 0, "7"},
        {"(1 + 2) * 3", 0, "9"},
        {"-salary / 2", 0, "-750"},
        {"1 = 2", 0, "false"},
        {"'ab' + \"cd\"", 0, "abcd"},
        {"'a' + (name + ('-' + window)) + 'z'", 0, "asmith-w_mainz"},
        {"'a' + (name + control) + 'z'", 2, "NULL"},
        {"'it~'s ~\"q~\" ~~'", 0, "it's \"q\" ~"},
        {"\"tab~there\"", 0, "tab\there"},
        {"1 / 0", 0, "NULL"},
        {"NOT (1 = 2) And 2 >= 2 OR 1 > 5", 0, "true"},
        // NULL rules
        {"salary + 1", 2, "NULL"},
        {"salary > 100", 2, "NULL"},
        {"name + control", 2, "NULL"},
        {"salary > 100 and 1 = 2", 2, "false"},
        {"salary > 100 or 1 = 1", 2, "true"},
        {"not (salary > 100)", 2, "NULL"},
        {"IsNull(salary)", 2, "true"},
        {"If(salary > 100, 'big', 'small')", 2, "small"},
        // exact expressions the framework builds
        {"isSelected()", 1, "true"},
        {"not isrownew()", 2, "false"},
        {"window = 'w_main' and control = 'cb_ok'", 0, "true"},
        {"window='w_main'", 2, "false"},
        {"window=\"w_main\" AND control=\"dw_1\"", 1, "true"},
        {"window=\"w_main\" AND pos(control, \"ok\") > 0", 0, "true"},
        {"Lower(name) = 'smith'", 0, "true"},
        {"name = 'smith'AND salary = 1500", 0, "true"},
        {"hired = Date ('2020-01-15')", 0, "true"},
        {"hired = Date('1/15/2020')", 0, "true"},
        {"display_column = \" jones\"", 1, "true"},
        {"Lower(display_column) = \" jones\"", 1, "true"},
        {"Pos(LookUpDisplay(C),'F') > 0", 0, "true"},
        {"Pos(Lower(LookUpDisplay(C)),'f') > 0", 1, "false"},
        {"LookupDisplay(c)", 1, "True"},
        {"C = 'F'", 2, "true"},
        {"Lower (Left (name, 2)) = 'sm'", 0, "true"},
        {"String(salary) + String(name)", 0, "1500smith"},
        {"WordCap(\"user name\")", kNoRow, "User Name"},
        {"WordCap('hELLO wORLD-x')", kNoRow, "Hello World-X"},
        {"WordCap('3rd avenue')", kNoRow, "3rd Avenue"},  // a digit does not start a word
        {"bitmap('pic.bmp')", 0, "pic.bmp"},
        {"'Ready'", 0, "Ready"},
        {"#1", 1, "jones"},
        {"Page()", 0, "1"},
        {"PageCount()", 0, "1"},
        {"PageAcross()", 0, "1"},
        {"PageCountAcross()", 0, "1"},
        {"GetRow()", 2, "3"},
        {"RowCount()", 0, "3"},
        // functions
        {"Mid('abcdef', 2, 3)", 0, "bcd"},
        {"Replace('abcdef', 2, 3, 'X')", 0, "aXef"},
        {"Len(Space(3) + Fill('ab', 5))", 0, "8"},
        {"Match('abc123', '^[a-z]+[0-9]+$')", 0, "true"},
        {"Match('abc', '^b')", 0, "false"},
        {"Year(hired) * 100 + Month(hired)", 0, "202001"},
        {"DaysAfter(Date('2020-01-01'), hired)", 0, "14"},
        {"RelativeDate(hired, 20)", 0, "2020-02-04"},
        {"DayName(hired)", 0, "Wednesday"},
        {"Round(2.345, 2)", 0, "2.35"},
        {"Truncate(2.345, 1)", 0, "2.3"},
        {"Int(-2.5)", 0, "-3"},
        {"Mod(7, 3)", 0, "1"},
        {"Sqrt(-1)", 0, "NULL"},
        {"Fact(5)", 0, "120"},
        {"Number('12.5') + Integer('3')", 0, "15.5"},
        {"Integer('2.7')", 0, "2"},  // cut, not rounded
        {"Long('2.7')", 0, "2"},
        {"Long('-2.7')", 0, "-2"},
        {"Asc('A') + Len(Char(66))", 0, "66"},
        {"RGB(255, 0, 1)", 0, "65791"},
        {"IsNumber('1e3') and not IsDate('2020-02-30')", 0, "true"},
        {"String(hired, 'yyyy/mm/dd')", 0, "2020/01/15"},
        {"Case(salary WHEN 1500 THEN 'a' WHEN 700 TO 900 THEN 'b' ELSE 'c')", 1, "b"},
        // a range holds both its ends and nothing past them
        {"Case(salary WHEN 700 TO 800 THEN 'in' ELSE 'out')", 1, "in"},
        {"Case(salary WHEN 800 TO 900 THEN 'in' ELSE 'out')", 1, "in"},
        {"Case(salary WHEN 700 TO 799 THEN 'in' ELSE 'out')", 1, "out"},
        {"Case(salary WHEN 801 TO 900 THEN 'in' ELSE 'out')", 1, "out"},
        {"Case(salary WHEN IS > 1000 THEN 'big' ELSE 'c')", 0, "big"},
        {"Case(salary WHEN 1 THEN 'x')", 1, "NULL"},
        {"Time('10:20:30') > Time('09:00:00')", 0, "true"},
        {"Hour(Time('10:20:30'))", 0, "10"},
        {"DateTime(hired) = DateTime('2020-01-15 00:00:00')", 0, "true"},
        {"DateTime(hired, Time('10:20:30'))", 0, "2020-01-15 10:20:30"},
        {"hired < DateTime('2020-01-15 00:00:01')", 0, "true"},
        // seconds from the first datetime to the second: negative backwards, across midnight and a year's end
        {"SecondsAfter(DateTime('2020-01-15 23:59:30'), DateTime('2020-01-16 00:01:00'))", 0, "90"},
        {"SecondsAfter(DateTime('2020-01-16 00:01:00'), DateTime('2020-01-15 23:59:30'))", 0, "-90"},
        {"SecondsAfter(DateTime('2019-12-31 23:59:59'), DateTime('2020-01-01 00:00:00'))", 0, "1"},
        {"SecondsAfter(DateTime(hired), DateTime(hired))", 0, "0"},
        {"SecondsAfter(DateTime(hired, Time('23:59:30')), DateTime('2020-01-16 00:01:00')) = 90", 0, "true"},
        {"SecondsAfter(DateTime('2020-01-16 00:01:00'), DateTime(hired, Time('23:59:30'))) < 0", 0, "true"},
        // aggregates over all rows, per row
        {"Sum(salary for all)", 2, "2300"},
        {"Count(salary for all)", 0, "2"},
        {"Avg(salary)", 0, "1150"},
        {"Max(name for all)", 0, "smith"},
        {"Min(hired for all)", 0, "2019-06-01"},
        {"First(name for all) + Last(name for all)", 0, "smithbrown"},
        {"Median(salary for all)", 0, "1150"},
        {"Large(salary, 1)", 0, "1500"},
        {"Small(name, salary, 1)", 0, "jones"},
        // the last rank of the two salaries
        {"Large(salary, 2)", 0, "800"},
        {"Small(salary, 2)", 0, "1500"},
        {"Count(window for all distinct)", 0, "2"},
        {"CumulativeSum(salary for all)", 1, "2300"},
        {"Percent(salary for all)", 1, nullptr},
        {"salary > Avg(salary for all)", 0, "true"},
        {"StDevP(salary for all)", 0, "350"},
        // of a sample, over n - 1: the 1500 and 800 of the two rows with a salary
        {"Round(StDev(salary for all), 2)", 0, "494.97"},
        {"Var(salary for all)", 0, "245000"},
        {"VarP(salary for all)", 0, "122500"},
    };
    // The percentage of row 1 is 800 of 2300, a fraction without a short decimal form. Passing it
    // through String gives the expected text the runtime's own number format.
    for (const auto& c : cases) EXPECT_EQ(run(f, c.text, c.row), c.want ? c.want : String(800.0 / 2300)) << c.text;
}

// Patterns go through the expression parser before they reach the matcher, so this covers the
// literal as well as the match.
TEST(DpExpression, MatchPatterns)
{
    Fixture f;
    struct Case {
        const char* text;
        const char* pattern;
        const char* want;
    };
    // An unanchored pattern may match anywhere, even nothing at all: "a*" fits the empty text, and
    // "5*$" fits at the end of "5*". A "]" placed first in a class is a member of it. The two long
    // texts guard the running time: with that many stars in a row, a matcher that tried every way
    // of splitting the text among them would hardly come to an end.
    const Case cases[] = {
        {"abc123", "^[a-z]+[0-9]+$", "true"},
        {"abc", "^b", "false"},
        {"abc", "b", "true"},
        {"abc", "c$", "true"},
        {"abc", "b$", "false"},
        {"", "^$", "true"},
        {"x", "^$", "false"},
        {"", "a*", "true"},
        {"aab", "^a?ab$", "true"},
        {"ab", "^a+b", "true"},
        {"b", "^a+b", "false"},
        {"a.c", "a\\.c", "true"},
        {"abc", "a\\.c", "false"},
        {"a]", "[]]", "true"},
        {"x-", "^x[^a-c]$", "true"},
        {"xb", "^x[^a-c]$", "false"},
        {"a$b", "a$b", "true"},  // "$" inside the pattern is a character
        {"5*", "5*$", "true"},
        {"abc", "[a-", "NULL"},  // unterminated class
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "a*a*a*a*a*a*a*a*a*a*a*a*b", "false"},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "^.*.*.*.*.*.*.*.*.*.*.*.*.*.*$", "true"},
    };
    for (const auto& c : cases) {
        // Text and pattern are pasted between single quotes unescaped, so a case holding a quote
        // or a tilde would have to escape it itself. A backslash is no escape in an expression
        // literal and reaches the matcher as it is.
        std::string text = std::string("Match('") + c.text + "', '" + c.pattern + "')";
        EXPECT_EQ(run(f, text, 0), c.want) << text;
    }
}

TEST(DpExpression, MalformedAndMistypedTextIsAnError)
{
    Fixture f;
    // Some of these break the grammar and others only the typing rules: "name = 123" compares text
    // with a number, "1 < 2 < 3" chains comparisons, LookUpDisplay('x') is given no column, and
    // "Upper(name for all)" puts a range on a function that is not an aggregate.
    const char* bad[] = {
        "", "   ", "1 +", "(1", "1)", "'open", "name = ", "foo = 1", "nofunc(1)", "#0", "#99", "name = 123",
        "salary + 'a'", "hired = '2020-01-01'", "not salary", "1 and 2", "Left(name)", "Left(1, 2)", "1 < 2 < 3",
        "CrossTabSum(1)", "loop", "LookUpDisplay('x')", "If(1, 2, 3)", "If(1 = 1, 2, 'a')", "Sum(salary for nothing)",
        "Case(salary WHEN 'a' THEN 1)", "1 @ 2", "12abc", "Upper(name for all)", "true = 1 < 2",
    };
    for (const char* text : bad) {
        // Declared inside the loop so that each text must set its own message; one left from the
        // text before would satisfy the check that it is not empty.
        std::string error;
        EXPECT_EQ(Expression::compile(text, f, error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // The text is a valid expression, but its type is String, so it is refused only because a
    // condition is asked for. In the same way the Sum below is refused only because aggregates are
    // switched off.
    EXPECT_EQ(Expression::compile("name", f, error, {.requireBoolean = true}), nullptr);
    EXPECT_EQ(error, "Expression is not a condition");
    EXPECT_EQ(Expression::compile("Sum(salary)", f, error, {.allowAggregates = false}), nullptr);
}

// Input nested or chained very deeply must come back as an error, since code that recursed once
// per level could run out of stack, and that would end the whole test program rather than fail one
// check.
TEST(DpExpression, DeepNestingIsRefusedNotACrash)
{
    Fixture f;
    std::string deep(5000, '(');
    std::string error;
    EXPECT_EQ(Expression::compile(deep + "1" + std::string(5000, ')'), f, error), nullptr);
    EXPECT_NE(error.find("nested"), std::string::npos);
    // Signs nest without any parenthesis, so a limit that counted parentheses alone would miss
    // this one.
    EXPECT_EQ(Expression::compile(std::string(5000, '-') + "1", f, error), nullptr);
    std::string chain = "1";
    // A chain has no nesting in its text, but 200000 additions can still build a tree as deep as
    // the chain is long, so it needs a limit of its own.
    for (int i = 0; i < 200000; ++i) chain += "+1";
    EXPECT_EQ(Expression::compile(chain, f, error), nullptr);
    // Compares just the 22 characters of the fixed wording, which leaves the rest of the message
    // free to change.
    EXPECT_EQ(error.substr(0, 22), "Expression is too long");
    // The first 1001 characters are "1" and 500 times "+1", a whole expression. It must still
    // compile, so the limit cannot be lowered to where a chain of this size is refused.
    EXPECT_NE(Expression::compile(chain.substr(0, 1001), f, error), nullptr) << error;
}

TEST(DpExpression, EveryCatalogueFunctionParsesAndBinds)
{
    Fixture f;
    // Pins the size of the catalogue: adding or removing a function means changing this number,
    // and a new function also needs an argument list among the tries below that it accepts.
    ASSERT_EQ(functionCatalogue().size(), 103u);
    for (const auto& fn : functionCatalogue()) {
        std::string name = fn.name;
        std::string error;
        // Parsing alone looks at the syntax, not at types or argument counts, so one call with a
        // range suits every name. Case is left out because its arguments are written with WHEN.
        if (name != "Case") {
            EXPECT_NE(Parser::parse(name + "(1, 'a' for all)", error), nullptr) << name << error;
        }
        // These functions are only parsed here, since compiling one as an ordinary expression is
        // an error, as CrossTabSum(1) among the malformed texts shows.
        if (fn.kind == FnKind::CrossTab) continue;
        // Find one argument list that binds: the typing rules must accept some call of every function.
        const char* tries[] = {"()", "(salary)", "(name)", "(hired)", "(Now())", "(Today())", "(name, 2)",
                               "(name, 'x')", "(hired, hired)", "(Now(), Now())", "(hired, 2)", "(Now(), 2)",
                               "(salary, 2)", "(1, 2, 3)", "(name, 1, 2)", "(name, 1, 2, 'x')", "('f', 's', 'k', 1)",
                               "('f', 's', 'k', 'd')", "(1 = 1, 1, 2)", "(c)", "(salary WHEN 1 THEN 2)", "(hired, Now())"};
        bool bound = false;
        // Goes through the lists in order and stops at the first that compiles. That call is then
        // evaluated for a real row and for no row; the results are dropped, as the point is that
        // both calls return.
        for (const char* args : tries) {
            auto e = Expression::compile(name + args, f, error);
            if (e) {
                bound = true;
                (void)e->evaluate(0);
                (void)e->evaluate(kNoRow);
                break;
            }
        }
        EXPECT_TRUE(bound) << name;
    }
}

// What an expression reads decides what a change of a value must lay out again: a column read in the row
// moves that row, one read over the rows (an aggregate, a running sum) moves every row, and what no column
// tells (the row's number, status or page) moves anything.
TEST(DpExpression, WhatAnExpressionReadsOfTheRows)
{
    Fixture f;
    struct Case {
        const char* text;
        // Column indexes from 0, each once and in ascending order, not in the order of reading:
        // the If case reads salary, window, name and expects 0, 1, 4, and "#2 + #2" expects a
        // single 1.
        std::vector<int> inRow;
        std::vector<int> overRows;
        bool rowContext = false;
    };
    // A column can be in both lists: salary > Avg(salary for all) reads it in the row and over the
    // rows. Inside an aggregate it counts only as read over the rows, so Sum(salary for group 1) +
    // Len(name) has just name in the row. A computed name is followed to the columns of its text,
    // and a range by page adds the row context.
    const Case cases[] = {
        {"salary < 0", {1}, {}},
        {"If(salary > 1000, window, name)", {0, 1, 4}, {}},
        {"#2 + #2", {1}, {}},
        {"display_column", {0}, {}},
        {"LookUpDisplay(c)", {5}, {}},
        {"Case(name WHEN 'a' THEN salary ELSE 0)", {0, 1}, {}},
        {"Today()", {}, {}},
        {"salary > Avg(salary for all)", {1}, {1}},
        {"Sum(salary for group 1) + Len(name)", {0}, {1}},
        {"CumulativeSum(salary)", {}, {1}},
        {"Count(display_column for all)", {}, {0}},
        {"GetRow() > 1", {}, {}, true},
        {"IsRowNew()", {}, {}, true},
        {"Page()", {}, {}, true},
        {"Count(name for page)", {}, {0}, true},
        {"Describe('datapane.units') + name", {0}, {}, true},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto e = Expression::compile(c.text, f, error);
        // An ASSERT, because the lines after it dereference e.
        ASSERT_NE(e, nullptr) << c.text << ": " << error;
        EXPECT_EQ(e->reads().inRow, c.inRow) << c.text;
        EXPECT_EQ(e->reads().overRows, c.overRows) << c.text;
        EXPECT_EQ(e->reads().rowContext, c.rowContext) << c.text;
    }
}

TEST(DpExpression, TodayCarriesTheTimeOfDay)
{
    Fixture f;
    // The clock is shared by the whole process, not owned by the fixture, so it has to be set
    // before the expression is evaluated and taken out again at the end.
    setClock(std::make_shared<ManualClock>(DateTime(*Date::fromYmd(2024, 5, 6), *Time::fromHms(13, 14, 15))));
    EXPECT_EQ(run(f, "Today()", 0), "2024-05-06 13:14:15");
    // The same letter stands for two things: m is the month, without a leading zero, while mm
    // after the hour is the minutes.
    EXPECT_EQ(run(f, "String(Today(), 'm-d-yy h:mm:ss')", 0), "5-6-24 13:14:15");
    // The checks above are EXPECTs, so this line is reached even when one fails and the fixed time
    // does not leak into later tests.
    setClock(nullptr);
}

TEST(DpExpression, LiteralsFromValuesRoundTrip)
{
    Fixture f;
    struct Case {
        Value value;
        const char* text;
    };
    // The first text holds each character that a literal has to take care of: the single quote,
    // the tilde, the double quote and a tab.
    const Case cases[] = {
        {Value("it's ~ \"x\"\tend"), "it's ~ \"x\"\tend"},
        {Value(-2.5), "-2.5"},
        {Value(int32_t(42)), "42"},
        {Value(Decimal::parse("-1.25").value()), "-1.25"},
        {Value(*Date::fromYmd(2020, 2, 29)), "2020-02-29"},
        {Value(*Time::fromHms(10, 20, 30, 5)), "10:20:30"},  // shown without its microseconds
        {Value(DateTime(*Date::fromYmd(2020, 2, 29), *Time::fromHms(23, 59, 58))), "2020-02-29 23:59:58"},
        {Value(true), "true"},
    };
    for (const auto& c : cases) {
        auto literal = expressionLiteral(c.value);
        ASSERT_TRUE(literal.has_value());
        EXPECT_EQ(run(f, *literal, 0), c.text) << *literal;
        // Checks the type of the literal and not only its text: subtraction compiles for the three
        // numeric values and must be an error for the others. A negative value also has to stand
        // after a minus sign, as in 1 - -2.5.
        EXPECT_EQ(run(f, "1 - " + *literal + " = 0", 0) == "error", c.value.type() != ValueType::Double &&
                                                                       c.value.type() != ValueType::Long &&
                                                                       c.value.type() != ValueType::Decimal);
    }
    // NULL has no literal form, so a caller has to test the result before using it.
    EXPECT_FALSE(expressionLiteral(Value::nullOf(ValueType::String)).has_value());
    // The text of a time hides its microseconds, so the round trip above could not notice their
    // loss. Here the 5 microseconds make the literal later than the full second.
    EXPECT_EQ(run(f, *expressionLiteral(Value(*Time::fromHms(10, 20, 30, 5))) + " > Time('10:20:30')", 0), "true");

    // a number literal reads back as the very same double
    for (double d : {0.1 + 0.2, 1.0 / 3, -2.0 / 3, 1e-300, -1.7976931348623157e308, 5e-324, 123456789.12345679, 1e22}) {
        auto literal = expressionLiteral(Value(d));
        ASSERT_TRUE(literal.has_value());
        std::string err;
        auto e = Expression::compile(*literal, f, err);
        ASSERT_TRUE(e) << *literal << ": " << err;
        // Exact equality is meant, not nearness. 0.1 + 0.2 is not the double nearest to 0.3 and
        // needs 17 digits to come back, and the list reaches from the smallest positive double to
        // the largest negative one. A constant reads no row, so kNoRow will do.
        EXPECT_EQ(e->evaluate(kNoRow).num, d) << *literal;
    }
}

TEST(DpExpression, SortKeysAcceptBlanksAndCommas)
{
    struct Case {
        const char* text;
        // The text of the key as written, without its direction, and true for A, false for D.
        std::vector<std::pair<std::string, bool>> keys;
    };
    // A blank or a comma parts the keys, with or without blanks around it, and a blank at the end
    // is ignored. The text keeps its letter case, and an empty string is a valid sort with no
    // keys.
    const Case cases[] = {
        {"app A, bfl A", {{"app", true}, {"bfl", true}}},
        {"a A b D ", {{"a", true}, {"b", false}}},
        {"#1 A,name D", {{"#1", true}, {"name", false}}},
        {"LookUpDisplay(col)  A", {{"LookUpDisplay(col)", true}}},
        {"display_column A", {{"display_column", true}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<Parser::SortKey> keys;
        std::string error;
        ASSERT_TRUE(Parser::parseSortKeys(c.text, keys, error)) << c.text << error;
        // Has to stop the test on a difference, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].text, c.keys[i].first);
            EXPECT_EQ(keys[i].ascending, c.keys[i].second);
        }
    }
    std::vector<Parser::SortKey> keys;
    std::string error;
    // A comma promises another key, unlike a trailing blank, so a list that ends in one is
    // refused.
    EXPECT_FALSE(Parser::parseSortKeys("a A,", keys, error));
    EXPECT_FALSE(Parser::parseSortKeys("a +", keys, error));
}


// A fixture that also lends its text columns' storage, as the row store does: string functions over a
// plain column then read the stored strings and NULL bits directly instead of a batch of views.
class StoredFixture : public Fixture {
public:
    // Copies cols into the layout columnData lends out. It must run after cols is filled and again
    // after any change to it, and before the first evaluation, as columnData indexes texts and
    // nullBits without checking.
    void store()
    {
        texts.assign(cols.size(), {});
        nullBits.assign(cols.size(), {});
        for (size_t c = 0; c < cols.size(); ++c) {
            // One bit for each row: 3 rows take one word and 88 rows two. The extra word also
            // covers the remainder, at the cost of one unused word when the count is a multiple of
            // 64.
            nullBits[c].assign(cols[c].values.size() / 64 + 1, 0);
            for (size_t r = 0; r < cols[c].values.size(); ++r) {
                const Scalar& v = cols[c].values[r];
                // A NULL slot holds some leftover text, which must never show through.
                texts[c].push_back(v.null ? "stale" : v.str);
                // Row 70, for instance, is bit 6 of word 1, and the NULL control in row 2 is bit 2
                // of word 0.
                if (v.null) nullBits[c][r / 64] |= uint64_t(1) << (r % 64);
            }
        }
    }
    // Answering false for a column that is not text leaves gather as the way to read it. The
    // pointers lead into this object's own vectors, so store must not run while an evaluation is
    // using them.
    bool columnData(int column, ColumnData& out) const override
    {
        if (cols[column].type != XType::String) return false;
        // Clears whatever the caller's struct held before, so that only the fields set below carry
        // data.
        out = ColumnData{};
        out.texts = texts[column].data();
        out.nullBits = nullBits[column].data();
        out.size = texts[column].size();
        return true;
    }

    std::vector<std::vector<std::string>> texts;
    // In each column, bit r % 64 of word r / 64 is set when row r is NULL.
    std::vector<std::vector<uint64_t>> nullBits;
};

// The string functions read their text arguments as views: into the argument's batch, or into the column
// storage for a plain column. Over every pairing of a text (NULL, empty, blanks, longer than a short-string
// buffer) with a count or position (negative, zero, past the end, fractional, NULL), and for "no row", a
// whole batch must answer what the scalar functions answer row by row, on both paths.
TEST(DpExpression, StringFunctionsOnViewsAgreeWithTheScalarFunctions)
{
    // Texts of 16 bytes and more are searched 16 at a time, the last block overlapping the one before: an 'a'
    // only at the end of a block, only in the overlap, and nowhere.
    const std::vector<Scalar> texts = {S(""), S("abcdef"), S("  pad ded  "), S("   "), Null(XType::String),
                                       S("Mixed Case a-123 and a longer tail"), S(std::string(15, 'b') + "a"),
                                       S(std::string(16, 'b') + "a"), S(std::string(31, 'b') + "abb"),
                                       S(std::string(39, 'b') + "a"), S(std::string(40, 'b'))};
    // 2.9 shows how a fraction is cut, 6 and 7 lie at and just past the end of "abcdef", and 1e12
    // is too large for a 32-bit integer.
    const std::vector<Scalar> counts = {N(-1), N(0), N(1), N(2.9), N(6), N(7), N(1e12), Null(XType::Number)};
    StoredFixture f;
    f.cols = {{"t", XType::String, {}}, {"n", XType::Number, {}}, {"u", XType::String, {}}};
    // Each of the 11 texts meets each of the 8 counts, 88 rows in all. Row 19 is i = 2 and j = 3:
    // the padded text, the count 2.9 and, as u, text number 5. The shift by j gives every text
    // eight different partners in u.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = 0; j < counts.size(); ++j) {
            f.cols[0].values.push_back(texts[i]);
            f.cols[1].values.push_back(counts[j]);
            f.cols[2].values.push_back(texts[(i + j) % texts.size()]);
        }
    f.store();
    // Has the same values but no columnData of its own for text columns, so the same expressions
    // take the path through gather.
    Fixture batchOnly;
    batchOnly.cols = f.cols;
    std::vector<uint32_t> ids;
    for (uint32_t r = 0; r < f.cols[0].values.size(); ++r) ids.push_back(r);
    ids.push_back(kNoRow);

    // The reference answer: one function called on single values. The pointer from findFunction is
    // dereferenced unchecked, so the name must be in the catalogue.
    auto call = [](const char* fn, std::vector<Scalar> args) { return callScalar(*findFunction(fn), args.data(), args.size()); };
    struct Case {
        const char* text;
        std::function<Scalar(const Scalar& t, const Scalar& n, const Scalar& u)> want;
    };
    // Each entry pairs the expression with the same calls nested by hand. The two must be kept
    // alike, constants included, or the test compares different things.
    const Case cases[] = {
        {"Len(t)", [&](auto& t, auto&, auto&) { return call("Len", {t}); }},
        {"Upper(t)", [&](auto& t, auto&, auto&) { return call("Upper", {t}); }},
        {"Lower(t)", [&](auto& t, auto&, auto&) { return call("Lower", {t}); }},
        {"Trim(t)", [&](auto& t, auto&, auto&) { return call("Trim", {t}); }},
        {"LeftTrim(t)", [&](auto& t, auto&, auto&) { return call("LeftTrim", {t}); }},
        {"RightTrim(t)", [&](auto& t, auto&, auto&) { return call("RightTrim", {t}); }},
        {"Left(t, n)", [&](auto& t, auto& n, auto&) { return call("Left", {t, n}); }},
        {"Right(t, n)", [&](auto& t, auto& n, auto&) { return call("Right", {t, n}); }},
        {"Mid(t, n)", [&](auto& t, auto& n, auto&) { return call("Mid", {t, n}); }},
        {"Mid(t, n, 2)", [&](auto& t, auto& n, auto&) { return call("Mid", {t, n, N(2)}); }},
        {"Mid(t, 2, n)", [&](auto& t, auto& n, auto&) { return call("Mid", {t, N(2), n}); }},
        {"Pos(t, 'a')", [&](auto& t, auto&, auto&) { return call("Pos", {t, S("a")}); }},
        {"Pos(t, '')", [&](auto& t, auto&, auto&) { return call("Pos", {t, S("")}); }},
        {"Pos(t, 'd  ')", [&](auto& t, auto&, auto&) { return call("Pos", {t, S("d  ")}); }},
        {"Pos(t, u)", [&](auto& t, auto&, auto& u) { return call("Pos", {t, u}); }},
        {"Pos(t, 'a', n)", [&](auto& t, auto& n, auto&) { return call("Pos", {t, S("a"), n}); }},
        {"Match(t, '^[a-z]+$')", [&](auto& t, auto&, auto&) { return call("Match", {t, S("^[a-z]+$")}); }},
        {"Match(t, '[a')", [&](auto& t, auto&, auto&) { return call("Match", {t, S("[a")}); }},
        {"Match(t, u)", [&](auto& t, auto&, auto& u) { return call("Match", {t, u}); }},
        // a view of a view, and a view of text the inner call built
        {"Left(Trim(t), n)", [&](auto& t, auto& n, auto&) { return call("Left", {call("Trim", {t}), n}); }},
        {"Trim(Upper(t))", [&](auto& t, auto&, auto&) { return call("Trim", {call("Upper", {t})}); }},
        {"Pos(Lower(t), Mid(u, 2, 1))",
         [&](auto& t, auto&, auto& u) { return call("Pos", {call("Lower", {t}), call("Mid", {u, N(2), N(1)})}); }},
    };
    for (Fixture* source : {static_cast<Fixture*>(&f), &batchOnly}) {
        for (const auto& c : cases) {
            std::string error;
            auto e = Expression::compile(c.text, *source, error);
            ASSERT_TRUE(e) << c.text << ": " << error;
            std::vector<Scalar> got(ids.size());
            // Results arrive in pieces; at is the position in ids of the piece's first value, so
            // each one is stored by position and the number of pieces does not matter.
            e->evaluateRows(ids.data(), ids.size(), [&](size_t at, const ColumnVector& v) {
                for (size_t k = 0; k < v.size; ++k) got[at + k] = v.get(k);
            });
            for (size_t r = 0; r < ids.size(); ++r) {
                // No row is turned into a NULL of the column's type, the same input gather gives
                // the batch for it.
                auto value = [&](int col) { return ids[r] == kNoRow ? Null(f.cols[col].type) : f.cols[col].values[ids[r]]; };
                const Scalar want = c.want(value(0), value(1), value(2));
                SCOPED_TRACE(std::string(c.text) + " in row " + std::to_string(r) + (source == &f ? " (stored)" : " (batch)"));
                // Compared before the text, because the text of a NULL result is not part of the
                // answer.
                ASSERT_EQ(got[r].null, want.null);
                if (!want.null) {
                    EXPECT_EQ(scalarText(got[r]), scalarText(want));
                }
            }
        }
        // A one-character search compared with a constant: on stored text, a loop of its own.
        for (const auto& [text, at] : {std::pair{"Pos(t, 'a') > 0", 0.0}, std::pair{"Pos(t, 'a') = 17", 17.0}}) {
            std::string error;
            auto e = Expression::compile(text, *source, error, {.requireBoolean = true});
            ASSERT_TRUE(e) << text << ": " << error;
            std::vector<uint8_t> truth;
            e->evaluateTruth(ids.data(), ids.size(), truth);
            for (size_t r = 0; r < ids.size(); ++r) {
                const Scalar p = ids[r] == kNoRow ? Null(XType::Number) : call("Pos", {f.cols[0].values[ids[r]], S("a")});
                // A NULL position, from a NULL text or no row, counts as not true, so the expected
                // byte is 0.
                const bool want = !p.null && (at == 0.0 ? p.num > 0 : p.num == at);
                EXPECT_EQ(truth[r], want) << text << " in row " << r << (source == &f ? " (stored)" : " (batch)");
            }
        }
    }
}

// A node's slots follow the batch it is given: one row, then a larger batch, then one row again. A long
// concatenation of literals and columns (its literal slots filled once, its text rebuilt per row) must give
// every row its own text whatever ran before it.
TEST(DpExpression, LongConcatenationAnswersAlikeForOneRowAndForBatches)
{
    Fixture f;
    std::string text = "name";
    // Adds 999 terms to name, '-' for odd t and the column c for even t. Row 1 thus reads
    // "jones-T-T" and so on, ending in '-', 1004 characters long.
    for (int t = 1; t < 1000; ++t) text += t % 2 ? " + '-'" : " + c";
    std::string error;
    auto e = Expression::compile(text, f, error);
    ASSERT_TRUE(e) << error;
    // Builds the expected text by the same rule as the loop above, with cols[5] being c; a change
    // to one has to be made to the other.
    auto want = [&](uint32_t row) {
        std::string out = f.cols[0].values[row].str;
        for (int t = 1; t < 1000; ++t) out += t % 2 ? "-" : f.cols[5].values[row].str;
        return out;
    };
    EXPECT_EQ(e->evaluate(1).str, want(1));
    std::vector<uint32_t> ids;
    // The rows repeat as 0, 1, 2, so neighbours in the batch differ and a text left over from the
    // row before would be noticed.
    for (uint32_t k = 0; k < 100; ++k) ids.push_back(k % 3);
    size_t seen = 0;
    e->evaluateRows(ids.data(), ids.size(), [&](size_t at, const ColumnVector& v) {
        // This ASSERT leaves only the lambda, not the test. The count then stays short, which the
        // check after the call reports too.
        for (size_t k = 0; k < v.size; ++k, ++seen) ASSERT_EQ(v.get(k).str, want(ids[at + k])) << "row " << at + k;
    });
    // Without this count the test would pass if the callback were not called at all.
    EXPECT_EQ(seen, ids.size());
    EXPECT_EQ(e->evaluate(2).str, want(2));
    // With no row, name and c are NULL, and a single NULL operand makes the whole concatenation
    // NULL, whatever the literals hold.
    EXPECT_EQ(e->evaluate(kNoRow).null, true);
}

// Filters and finds ask a condition for truth only (TRUE against FALSE or NULL), through paths of their
// own: short-circuit AND/OR over the rows left open, comparisons straight into truth, string functions on
// the stored text, a string function's number compared with a constant in one loop. Over batches mixing
// every row and "no row", they must agree with the value row by row.
TEST(DpExpression, TruthOfConditionsAgreesWithTheirValue)
{
    StoredFixture stored;
    stored.store();
    Fixture batchOnly;
    std::vector<uint32_t> ids;
    // Every seventh entry is no row, 300 of the 2100. The others mix the three rows without a
    // short regular pattern, starting 0, 2, 1, 1, 0, 2, none, 1.
    for (uint32_t k = 0; k < 2100; ++k) ids.push_back(k % 7 == 6 ? kNoRow : (k * 5 + k / 3) % 3);
    // Several conditions aim at the short cuts: name = 'nobody' is true for no row, so an AND has
    // nothing left to look at while an OR leaves everything open. salary / 0 is NULL throughout,
    // so there the right side alone decides. '_' is third in both controls that are not NULL, so
    // Pos(control, '_') <> 3 holds nowhere and the find must answer -1.
    const char* conditions[] = {
        "salary > 1000 and name = 'smith'",
        "salary > 1000 or isnull(salary)",
        "not (salary > 100) or name = 'jones'",
        "salary > 100 and control = 'dw_1'",
        "(salary > 0 and name <> 'smith') or control = 'cb_ok'",
        "name = 'nobody' and salary > 0",
        "name = 'nobody' or salary = 800",
        "Pos(name, 'o') > 0",
        "Pos(control, 'ok') = 0",
        "Len(control) >= 4 and hired > Date('2019-12-31')",
        "Upper(window) = 'W_MAIN' or Pos(name, 'b', 2) > 0",
        "salary / 0 = 1 or name = 'brown'",
        // a number from a string function compared with a constant, fused on stored text: every operator,
        // the constant on either side, a NULL text, an empty target
        "0 < Pos(name, 'o')",
        "Pos(control, 'b') <= 0",
        "Pos(control, '_') <> 3",
        "Pos(name, '') = 0",
        "Len(name) <> 5",
        "5 >= Len(control)",
        "Len(window) < 7 or 6 = Len(window)",
    };
    for (Fixture* source : {static_cast<Fixture*>(&stored), &batchOnly}) {
        for (const char* text : conditions) {
            std::string error;
            auto e = Expression::compile(text, *source, error, {.requireBoolean = true});
            ASSERT_TRUE(e) << text << ": " << error;
            std::vector<uint8_t> truth;
            e->evaluateTruth(ids.data(), ids.size(), truth);
            // Checked first because the loop reads truth at every position of ids.
            ASSERT_EQ(truth.size(), ids.size());
            long first = -1;
            for (size_t k = 0; k < ids.size(); ++k) {
                // The value of one row at a time is the reference; NULL and FALSE both become 0
                // there, as a filter keeps neither.
                const Scalar v = e->evaluate(ids[k]);
                const uint8_t want = !v.null && v.b;
                ASSERT_EQ(truth[k], want) << text << " at " << k << (source == &stored ? " (stored)" : " (batch)");
                if (want && first < 0) first = static_cast<long>(k);
            }
            // The answer is a position in ids, not a row id, and -1 when nothing is true. For name
            // = 'nobody' or salary = 800 only row 1 qualifies, and it first stands at position 2.
            EXPECT_EQ(e->findFirst(ids.data(), ids.size()), first) << text;
        }
    }
}

}  // namespace
}  // namespace vr::dp
