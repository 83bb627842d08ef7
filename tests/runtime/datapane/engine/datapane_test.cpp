// The engine object: definition and rows in step, Describe answers kept at run time, events with their
// answer codes, the edit path (Required, NilIsNull, itemerror), retrieve and update through fake seams,
// query mode, drop-down children and shared data.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "tests/runtime/datapane/engine/one_statement.h"

namespace vr::dp {
namespace {

const char* kSyntax =
    "release 5; datapane(units=0 color=16777215 processing=0) detail(height=68) "
    "table(column=(type=char(20) name=name dbname=\"emp.name\" key=yes update=yes) "
    "column=(type=number name=salary dbname=\"emp.salary\" update=yes) "
    "column=(type=char(1) name=sort_order dbname=\"emp.sort_order\" initial=\"A\" values=\"Asc~tA/Desc~tD/\") "
    "column=(type=char(10) name=dept dbname=\"emp.dept\") "
    "update=\"emp\" updatewhere=0 sort=\"name A\") "
    "column(band=detail id=1 name=name x=\"9\" y=\"4\" width=\"100\" height=\"60\" edit.required=yes) "
    "column(band=detail id=2 name=salary x=\"120\" y=\"4\" width=\"100\" height=\"60\" edit.nilisnull=yes format=\"#,##0.00\") "
    "column(band=detail id=3 name=sort_order x=\"230\" y=\"4\" width=\"50\" height=\"60\" ddlb.allowedit=no) "
    "column(band=detail id=4 name=dept x=\"300\" y=\"4\" width=\"50\" height=\"60\" dddw.name=d_dept dddw.datacolumn=code dddw.displaycolumn=title) "
    "compute(band=detail name=label expression=\"name + ' (' + dept + ')'\" x=\"400\" y=\"4\" width=\"100\" height=\"60\")";

struct Recorder : DataPaneEvents {
    std::vector<std::string> log;
    long itemErrorAnswer = 0;
    long itemChangedAnswer = 0;
    long retrieveStartAnswer = 0;
    long rowFocusChanged(long row) override
    {
        log.push_back("rowfocuschanged " + std::to_string(row));
        return 0;
    }
    long itemChanged(long row, const std::string& column, const std::string& data) override
    {
        log.push_back("itemchanged " + std::to_string(row) + " " + column + " " + data);
        return itemChangedAnswer;
    }
    long itemError(long row, const std::string& column, const std::string& data) override
    {
        log.push_back("itemerror " + std::to_string(row) + " " + column + " " + data);
        return itemErrorAnswer;
    }
    long retrieveStart() override { return retrieveStartAnswer; }
    long dbError(long code, const std::string& text, const std::string&, Buffer, long) override
    {
        log.push_back("dberror " + std::to_string(code) + " " + text);
        return 1;
    }
    long updateEnd(long i, long u, long d) override
    {
        log.push_back("updateend " + std::to_string(i) + " " + std::to_string(u) + " " + std::to_string(d));
        return 0;
    }
};

// The item focus moves too.
struct FocusRecorder : Recorder {
    long itemFocusChanged(long row, const std::string& column) override
    {
        log.push_back("itemfocuschanged " + std::to_string(row) + " " + column);
        return 0;
    }
};

struct FakeSource : DataSource {
    std::vector<std::vector<Value>> rows;
    RetrieveRequest seen;
    bool fail = false;
    bool retrieve(const RetrieveRequest& request, const std::function<bool(std::vector<Value>&)>& row, DbError& error) override
    {
        seen.arguments = request.arguments;
        seen.criteria = request.criteria;
        if (fail) {
            error.code = 19;
            error.text = "constraint failed";
            return false;
        }
        for (auto r : rows)
            if (!row(r)) break;
        return true;
    }
};

struct FakeSink : UpdateSink {
    // A change as sent, its items copied out of the request, which ends with the update.
    struct Sent {
        RowChange::Kind kind;
        std::vector<Value> values, originals;
        std::vector<uint8_t> modified;
    };
    std::vector<Sent> changes;
    DataPane* pane = nullptr;
    std::optional<std::string> replaced;
    // What the statements wrote, where a test says it; otherwise each change by one statement of its kind.
    std::function<void(const UpdateRequest&)> writes;
    bool apply(const UpdateRequest& request, DbError&) override
    {
        changes.clear();
        for (const RowChange& c : request.changes)
            changes.push_back({c.kind, {c.values.begin(), c.values.end()}, {c.originals.begin(), c.originals.end()},
                               {c.modified.begin(), c.modified.end()}});
        // What a database side does around each statement: preview, then take a replacement if one was set.
        if (pane) pane->setSQLPreview("UPDATE t SET x = ?");
        replaced = request.takeSQLPreview();
        if (writes) {
            writes(request);
            return true;
        }
        // Each change written at once by one statement of its kind, setting the items changed.
        for (size_t i = 0; i < request.changes.size() && request.wrote; ++i) tellOneStatement(request, i);
        return true;
    }
};

// A pane reading from a fake source and updating through a fake sink.
struct WiredPane {
    DataPane dp;
    FakeSource source;
    FakeSink sink;
    WiredPane()
    {
        dp.setDataSource(&source);
        dp.setUpdateSink(&sink);
    }
};

TEST(DpEngine, DefinitionAndRowsStayInStep)
{
    DataPane dp;
    std::string error;
    ASSERT_EQ(dp.create(kSyntax, &error), 1) << error;
    EXPECT_EQ(dp.create("datapane(", &error), -1);
    EXPECT_FALSE(error.empty());
    // a text without a definition is refused and the old definition stays
    for (const char* empty : {"", "   ", "release 5;", " RELEASE 5; "}) {
        error.clear();
        EXPECT_EQ(dp.create(empty, &error), -1) << empty;
        EXPECT_NE(error.find("no DataPane definition"), std::string::npos) << error;
        EXPECT_EQ(dp.describe("DataPane.Column.Count"), "4") << empty;
    }
    EXPECT_EQ(dp.describe("DataPane.Column.Count"), "4");
    EXPECT_EQ(dp.importString("smith\t1500\tA\tD1\njones\t800\tD\tD2\n"), 2);
    EXPECT_EQ(dp.describe("DataPane.Table.Sort"), "name A");
    EXPECT_EQ(dp.describe("DataPane.Table.Filter"), "?");
    EXPECT_EQ(dp.setFilter(std::string("salary > 1000")), 1);
    EXPECT_EQ(dp.describe("datapane.table.filter"), "salary > 1000");
    EXPECT_EQ(dp.setSort(std::string("salary D,name A")), 1);
    EXPECT_EQ(dp.describe("DataPane.Table.Sort"), "salary D, name A");
    EXPECT_EQ(dp.setSort(null), -1) << "no sort dialog";
    EXPECT_EQ(dp.describe("dataPane.data"), "smith\t1500\tA\tD1\njones\t800\tD\tD2\n");
    EXPECT_EQ(dp.describe("Evaluate('label', 2)"), "jones (D2)");
    EXPECT_EQ(dp.describe("Evaluate(\"LookUpDisplay(sort_order)\", 2)"), "Desc");
    EXPECT_EQ(*dp.getItemString(1, "label"), "smith (D1)");
    EXPECT_EQ(dp.describe("DataPane.FirstRowOnPage"), "1");

    // Modify adds a computed field that expressions see at once; a bad expression is refused whole.
    EXPECT_EQ(dp.modify("create compute(band=detail x='0' y='0' visible='0' height='0' width='0' name=zeb_lvi_key "
                        "expression='String(name) + String(salary)')"),
              "");
    EXPECT_EQ(dp.find("zeb_lvi_key = 'jones800'", 1, dp.rowCount()), 2);
    EXPECT_NE(dp.modify("create compute(band=detail name=bad expression='nosuch + 1')"), "");
    EXPECT_EQ(dp.modify("create compute(band=header name=empty expression=\"\" x=\"0\" y=\"0\" width=\"10\" height=\"10\")"), "");
    EXPECT_EQ(dp.modify("empty.Expression=\"bitmap('a.bmp')\" "), "");
    EXPECT_EQ(dp.attributeFor("empty", "expression", 1), "bitmap('a.bmp')");
    EXPECT_EQ(dp.rowCount(), 2) << "a Modify that keeps the columns keeps the rows";
    EXPECT_EQ(dp.getValue("sort_order", 2), "Desc\tD");
    EXPECT_EQ(dp.getValue("sort_order", 3), "");
    EXPECT_EQ(dp.lookUpDisplay(1, "sort_order"), "Asc");

    EXPECT_EQ(dp.describe("evaluate ('Page()', 1)"), "1");
    EXPECT_EQ(dp.describe("evaluate ('PageCount()', 1)"), "1");

    // Destroying a table column keeps the rows, their other values and their statuses.
    dp.resetUpdate();
    ASSERT_EQ(dp.setItem(2, "salary", Value(900.0)), 1);
    ASSERT_EQ(dp.setColumn("dept"), 1);
    EXPECT_EQ(dp.modify("destroy column sort_order"), "");
    EXPECT_EQ(dp.describe("DataPane.Column.Count"), "3");
    ASSERT_EQ(dp.rowCount(), 2);
    EXPECT_EQ(dp.describe("dataPane.data"), "smith\t1500\tD1\njones\t900\tD2\n");
    EXPECT_EQ(dp.getItemStatus(2, "salary"), 1);
    EXPECT_EQ(*dp.getItemNumber(2, "salary", Buffer::Primary, true), 800.0);
    EXPECT_EQ(dp.getColumnName(), "dept") << "the current column stays where it was";
    EXPECT_FALSE(dp.getItem(1, "sort_order"));

    EXPECT_EQ(dp.create(kSyntax), 1);
    EXPECT_EQ(dp.rowCount(), 0) << "Create replaces the object whole";
    EXPECT_EQ(dp.describe("evaluate ('PageCount()', 1)"), "1") << "an empty report has one page";
    EXPECT_EQ(dp.describe("evaluate ('name', 2)"), "!");
    // A virtual page of 4224 units holds 62 detail bands of 68.
    std::string many;
    for (int i = 0; i < 130; ++i) many += "n" + std::to_string(i) + "\t1\tA\tD1\n";
    EXPECT_EQ(dp.importString(many), 130);
    EXPECT_EQ(dp.describe("evaluate('PageCount()', 1)"), "3");
    EXPECT_EQ(*dp.evaluate("Page()", 63), "2");
    EXPECT_EQ(*dp.evaluate("PageAcross() + PageCountAcross()", 1), "2");
    EXPECT_EQ(dp.scrollNextPage(), 63);
    EXPECT_EQ(dp.describe("DataPane.FirstRowOnPage"), "63");
    EXPECT_EQ(dp.scrollNextPage(), 125);
    EXPECT_EQ(dp.scrollNextPage(), 125);
    EXPECT_EQ(dp.scrollPriorPage(), 63);
}

// Aggregates over the row's group (groups break where a "by" column of that level or a lower one changes)
// and over the row's page of the virtual layout (2000-unit detail bands: two rows a page).
TEST(DpEngine, ModifyChecksComputedFieldsAgainstTheDefinitionSoFar)
{
    DataPane dp;
    ASSERT_EQ(dp.create(kSyntax), 1);
    ASSERT_EQ(dp.importString("smith\t1500\tA\tD1\n"), 1);
    // one text creating a field and a second one that uses it, as undo texts concatenate them
    EXPECT_EQ(dp.modify("create compute(band=detail name=c2 expression='salary * 2') "
                        "create compute(band=detail name=c3 expression='c2 + 1')"),
              "");
    EXPECT_EQ(dp.evaluate("c3", 1), "3001");
    EXPECT_EQ(dp.modify("c3.expression='c2 + 2' c2.expression='salary * 3'"), "");
    EXPECT_EQ(dp.evaluate("c3", 1), "4502");

    const std::string before = dp.describe("DataPane.Syntax");
    struct Case {
        const char* what;
        const char* text;
    };
    const Case refused[] = {
        {"a cycle of two", "c2.expression='c3 + 1'"},
        {"a field using itself", "create compute(band=detail name=c4 expression='c4 + 1')"},
        {"a cycle made in the same text", "create compute(band=detail name=c5 expression='c3 * 2') c2.expression='c5'"},
        {"a later statement fails the whole text", "create compute(band=detail name=c6 expression='1') c3.expression='nosuch'"},
    };
    for (const auto& c : refused) {
        EXPECT_NE(dp.modify(c.text), "") << c.what;
        EXPECT_EQ(dp.describe("DataPane.Syntax"), before) << c.what;
    }
    EXPECT_EQ(dp.evaluate("c3", 1), "4502");
    // a Modify of other objects keeps the fields; destroying one takes it out of expressions
    EXPECT_EQ(dp.modify("create text(band=header name=t1 text='x') t1.x=5"), "");
    EXPECT_EQ(dp.evaluate("c3", 1), "4502");
    EXPECT_EQ(dp.modify("destroy c3"), "");
    EXPECT_FALSE(dp.evaluate("c3", 1));
    EXPECT_EQ(dp.evaluate("c2", 1), "4500");
}

TEST(DpEngine, AggregatesForGroupAndPage)
{
    DataPane dp;
    std::string error;
    ASSERT_EQ(dp.create("datapane(units=0) header.1(height=10 by=\"dept\") header.2(height=10 by=\"team\") "
                        "detail(height=2000) trailer.1(height=10) "
                        "table(column=(type=char(5) name=dept) column=(type=char(5) name=team) column=(type=number name=n))",
                        &error),
              1)
        << error;
    ASSERT_EQ(dp.importString("a\tx\t1\na\ty\t2\nb\ty\t3\nb\ty\t4\nb\tz\t5\n"), 5);
    struct Case {
        const char* expression;
        const char* perRow;  // answers for rows 1..5, blank-separated
    } cases[] = {
        {"sum(n for group 1)", "3 3 12 12 12"},
        {"sum(n for group 2)", "1 2 7 7 5"},
        {"count(n for group 1) * 10 + max(n for group 1)", "22 22 35 35 35"},
        {"avg(n for all)", "3 3 3 3 3"},
        {"sum(n)", "15 15 15 15 15"},
        {"sum(n for group 9)", "15 15 15 15 15"},  // a level the definition does not group by: one group
        {"sum(n for page)", "3 3 7 7 5"},
        {"cumulativesum(n for group 1)", "1 3 3 7 12"},
        {"first(team for group 1) + last(team for group 1)", "xy xy yz yz yz"},
    };
    for (const Case& c : cases) {
        std::string got;
        for (long row = 1; row <= 5; ++row) got += (row > 1 ? " " : "") + dp.evaluate(c.expression, row).value_or("!");
        EXPECT_EQ(got, c.perRow) << c.expression;
    }
    EXPECT_EQ(dp.describe("Evaluate('sum(n for group 1)', 0)"), "3") << "no row: the first group";
    EXPECT_EQ(*dp.evaluate("sum(n for group 1)", 3), "12");
    EXPECT_FALSE(dp.evaluate("sum(n for group 0)", 1)) << "group levels start at 1";
    EXPECT_FALSE(dp.evaluate("sum(n for group 1.5)", 1));
    // A filter that leaves one row of a group changes the group's answer.
    ASSERT_EQ(dp.setFilter(std::string("n <> 4")), 1);
    ASSERT_EQ(dp.filter(), 1);
    EXPECT_EQ(*dp.evaluate("sum(n for group 1)", 3), "8");
}

// While a view draws, a page figure that the pages laid out so far do not tell reads NULL, an aggregate over
// pages too, and is wanted rather than waited for: the draw lays out one step, and the view's steps from then
// on make every figure the one read outside a draw.
TEST(DpEngine, ADrawReadsAPageFigureNotLaidOutYetAsNull)
{
    DataPane dp;
    std::string error;
    // every row a group of its own, 35 rows a page: a step lays out part of the rows
    ASSERT_EQ(dp.create("datapane(units=1) header.1(height=10 by=\"n\") detail(height=20) table(column=(type=number name=n))", &error), 1)
        << error;
    std::string rows;
    for (int i = 1; i <= 1000; ++i) rows += std::to_string(i) + "\n";
    ASSERT_EQ(dp.importString(rows), 1000);
    const auto figure = [&](const std::string& e, long row) {
        return dp.evaluate("If(IsNull(" + e + "), -1, " + e + ")", row).value_or("!");
    };
    {
        const DataPane::Drawing drawing(dp);
        EXPECT_EQ(figure("Page()", 1), "1");
        EXPECT_EQ(figure("Page()", 1000), "-1");
        EXPECT_EQ(figure("PageCount()", 1), "-1");
        EXPECT_EQ(figure("Sum(n for page)", 1), "-1");
    }
    EXPECT_TRUE(dp.pagesWanted());
    EXPECT_TRUE(dp.pageLayout().pagesLeft());
    for (int steps = 0; !dp.layWantedPages(); ++steps) ASSERT_LT(steps, 100);
    EXPECT_FALSE(dp.pagesWanted());
    const std::string count = figure("PageCount()", 1), last = figure("Page()", 1000), sum = figure("Sum(n for page)", 1);
    EXPECT_EQ(count, "29");
    EXPECT_EQ(last, count);
    EXPECT_EQ(sum, "630");
    const DataPane::Drawing drawing(dp);
    EXPECT_EQ(figure("PageCount()", 1), count);
    EXPECT_EQ(figure("Page()", 1000), last);
    EXPECT_EQ(figure("Sum(n for page)", 1), sum);
}

// NULL keys are a group of their own, wherever they stand among the others.
TEST(DpEngine, NullGroupValuesFormAGroupOfTheirOwn)
{
    struct Case {
        const char* rows;  // key and n
        const char* perRow;  // key:sum(n for group 1) for rows 1..5
    } cases[] = {
        {"\t1\n\t2\n5\t3\n5\t4\n7\t5\n", "NULL:3 NULL:3 5:7 5:7 7:5"},
        {"5\t1\n5\t2\n\t3\n\t4\n7\t5\n", "5:3 5:3 NULL:7 NULL:7 7:5"},
    };
    for (const Case& c : cases) {
        DataPane dp;
        std::string error;
        ASSERT_EQ(dp.create("datapane(units=0) header.1(height=10 by=\"k\") detail(height=20) "
                            "table(column=(type=number name=k) column=(type=number name=n))",
                            &error),
                  1)
            << error;
        ASSERT_EQ(dp.importString(c.rows), 5);
        std::string got;
        for (long row = 1; row <= 5; ++row)
            got += (row > 1 ? " " : "") + dp.evaluate("if(isnull(k), 'NULL', string(k))", row).value_or("!") + ":" +
                   dp.evaluate("sum(n for group 1)", row).value_or("!");
        EXPECT_EQ(got, c.perRow);
    }
}

// First and Last in a computed field answer the value of their range's first or last row as it stands, a
// NULL there included, never the nearest value that is not NULL: over all rows and over a group, of a number
// and of a date, each field read from every row as a script reads it.
TEST(DpEngine, FirstAndLastAnswerTheNullOfTheirRow)
{
    const char* syntax = "datapane(units=0) header.1(height=10 by=\"g\") detail(height=20) "
                         "table(column=(type=char(1) name=g) column=(type=long name=n) column=(type=date name=d)) "
                         "compute(band=detail name=first_n expression=\"first(n for all)\" x=0 y=0 width=10 height=10) "
                         "compute(band=detail name=last_n expression=\"last(n for all)\" x=0 y=0 width=10 height=10) "
                         "compute(band=detail name=first_g expression=\"first(n for group 1)\" x=0 y=0 width=10 height=10) "
                         "compute(band=detail name=first_d expression=\"first(d for all)\" x=0 y=0 width=10 height=10)";
    struct Case {
        const char* what;
        const char* rows;  // g, n, d
        const char* perRow;  // first_n:last_n:first_g:first_d for rows 1..3, blank-separated
    } cases[] = {
        {"the first row NULL", "a\t\t\na\t2\t2020-01-02\nb\t3\t2020-01-03\n",
         "NULL:3:NULL:NULL NULL:3:NULL:NULL NULL:3:3:NULL"},
        {"the last row NULL", "a\t1\t2020-01-01\na\t2\t2020-01-02\nb\t\t\n",
         "1:NULL:1:2020-01-01 1:NULL:1:2020-01-01 1:NULL:NULL:2020-01-01"},
        {"the second group's first row NULL", "a\t1\t2020-01-01\nb\t\t\nb\t3\t2020-01-03\n",
         "1:3:1:2020-01-01 1:3:NULL:2020-01-01 1:3:NULL:2020-01-01"},
        {"no NULL", "a\t1\t2020-01-01\na\t2\t2020-01-02\nb\t3\t2020-01-03\n",
         "1:3:1:2020-01-01 1:3:1:2020-01-01 1:3:3:2020-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataPane dp;
        std::string error;
        ASSERT_EQ(dp.create(syntax, &error), 1) << error;
        ASSERT_EQ(dp.importString(c.rows), 3);
        std::string got;
        for (long row = 1; row <= 3; ++row) {
            got += row > 1 ? " " : "";
            for (const char* field : {"first_n", "last_n", "first_g", "first_d"})
                got += (std::string_view(field) == "first_n" ? "" : ":") + dp.getItemString(row, field).valueOr("NULL");
        }
        EXPECT_EQ(got, c.perRow);
    }
}

// Truncate cuts a number to its digits toward zero, never rounding it, of a real and of a decimal column:
// in a computed field read from each row, and in a filter, which keeps the rows whose cut value it names
// and none by the rounded one.
TEST(DpEngine, TruncateCutsWithoutRounding)
{
    const char* syntax = "datapane(units=0) detail(height=20) "
                         "table(column=(type=long name=k) column=(type=number name=r) column=(type=decimal(3) name=m) "
                         "column=(type=long name=d)) "
                         "compute(band=detail name=cut_r expression=\"truncate(r, d)\" x=0 y=0 width=10 height=10) "
                         "compute(band=detail name=cut_m expression=\"truncate(m, d)\" x=0 y=0 width=10 height=10)";
    // k, then the value (as r and as m) and the digits kept
    const char* rows = "1\t2.379\t2.379\t2\n2\t-2.99\t-2.99\t0\n3\t2.345\t2.345\t1\n4\t-2.379\t-2.379\t2\n"
                       "5\t0.999\t0.999\t0\n6\t7\t7\t2\n";
    const char* cut[] = {"2.37", "-2", "2.3", "-2.37", "0", "7"};
    DataPane dp;
    std::string error;
    ASSERT_EQ(dp.create(syntax, &error), 1) << error;
    ASSERT_EQ(dp.importString(rows), 6);
    for (long row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(*dp.evaluate("string(cut_r)", row), cut[row - 1]);
        EXPECT_EQ(*dp.evaluate("string(cut_m)", row), cut[row - 1]);
    }
    struct Case {
        const char* filter;
        const char* kept;  // k of the rows kept, in order
    } cases[] = {
        {"cut_r = 2.37", "1"},
        {"cut_m = 2.37", "1"},
        {"truncate(r, 2) = 2.38", ""},
        {"truncate(m, 2) = 2.38", ""},
        {"cut_r = -2", "2"},
        {"truncate(r, 0) = -3", ""},
        {"truncate(m, 0) = -3", ""},
        {"truncate(r, 1) = 2.3", "1 3"},
        {"truncate(r, 2) = -2.37", "4"},
        {"truncate(r, 0) = 0", "5"},
        {"truncate(m, 0) = 1", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dp.setFilter(std::string(c.filter)), 1) << c.filter;
        ASSERT_EQ(dp.filter(), 1);
        std::string kept;
        for (long row = 1; row <= dp.rowCount(); ++row) kept += (row > 1 ? " " : "") + *dp.evaluate("string(k)", row);
        EXPECT_EQ(kept, c.kept) << "Filter " << c.filter;
    }
}

// Min and Max pass over NULLs: over a column holding one (first, between or last) they answer its smallest and
// largest value, of a number, a decimal, a date and a text, in a computed field read from every row and in a
// filter; over a column of NULLs alone they answer NULL.
TEST(DpEngine, MinAndMaxPassOverNulls)
{
    const char* syntax = "datapane(units=0) detail(height=20) "
                         "table(column=(type=long name=k) column=(type=number name=n) column=(type=decimal(2) name=m) "
                         "column=(type=date name=d) column=(type=char(5) name=s)) "
                         "compute(band=detail name=range expression=\"string(min(n for all)) + '..' + string(max(n for "
                         "all)) + ' ' + string(min(m for all)) + '..' + string(max(m for all)) + ' ' + string(min(d for "
                         "all), 'yyyy-mm-dd') + '..' + string(max(d for all), 'yyyy-mm-dd') + ' ' + min(s for all) + "
                         "'..' + max(s for all)\" x=0 y=0 width=10 height=10)";
    struct Case {
        const char* what;
        const char* rows;  // k, n, m, d, s
        const char* range;  // "NULL" where an aggregate answers NULL (the whole text then NULL)
        const char* smallest;  // k of the rows a filter on the smallest n keeps
        const char* largest;  // the same, on the largest
    } cases[] = {
        {"the first row NULL", "1\t\t\t\t\n2\t5\t5.25\t2020-05-05\tm\n3\t-3\t-3.5\t2019-03-03\tb\n4\t9\t9.75\t2021-09-09\tx\n",
         "-3..9 -3.5..9.75 2019-03-03..2021-09-09 b..x", "3", "4"},
        {"a row between NULL", "1\t5\t5.25\t2020-05-05\tm\n2\t\t\t\t\n3\t-3\t-3.5\t2019-03-03\tb\n4\t9\t9.75\t2021-09-09\tx\n",
         "-3..9 -3.5..9.75 2019-03-03..2021-09-09 b..x", "3", "4"},
        {"the last row NULL", "1\t5\t5.25\t2020-05-05\tm\n2\t-3\t-3.5\t2019-03-03\tb\n3\t9\t9.75\t2021-09-09\tx\n4\t\t\t\t\n",
         "-3..9 -3.5..9.75 2019-03-03..2021-09-09 b..x", "2", "3"},
        {"no NULL", "1\t5\t5.25\t2020-05-05\tm\n2\t-3\t-3.5\t2019-03-03\tb\n3\t9\t9.75\t2021-09-09\tx\n4\t0\t0\t2020-01-01\tc\n",
         "-3..9 -3.5..9.75 2019-03-03..2021-09-09 b..x", "2", "3"},
        {"NULLs alone", "1\t\t\t\t\n2\t\t\t\t\n3\t\t\t\t\n4\t\t\t\t\n", "NULL", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataPane dp;
        std::string error;
        ASSERT_EQ(dp.create(syntax, &error), 1) << error;
        ASSERT_EQ(dp.importString(c.rows), 4);
        // (an empty field imports as an empty text: the text of a row without a number is made NULL)
        for (long row = 1; row <= 4; ++row) {
            if (dp.getItemString(row, "n").isNull()) {
                ASSERT_EQ(dp.setItem(row, "s", Value::nullOf(ValueType::String)), 1);
            }
        }
        for (long row = 1; row <= 4; ++row) EXPECT_EQ(dp.getItemString(row, "range").valueOr("NULL"), c.range) << row;
        for (const auto& [filter, kept] : {std::pair{"n = min(n for all)", c.smallest}, std::pair{"n = max(n for all)", c.largest}}) {
            ASSERT_EQ(dp.setFilter(std::string(filter)), 1) << filter;
            ASSERT_EQ(dp.filter(), 1);
            std::string got;
            for (long row = 1; row <= dp.rowCount(); ++row) got += (row > 1 ? " " : "") + *dp.evaluate("string(k)", row);
            EXPECT_EQ(got, kept) << "Filter " << filter;
            ASSERT_EQ(dp.setFilter(std::string()), 1);
            ASSERT_EQ(dp.filter(), 1);
        }
    }
}

// A column compared with a literal keeps the rows equal to it wherever the operator holds equality, with the
// literal on either side, for each way a column is stored (integers, reals, texts, decimals); a NULL is never
// kept. Filter and Find answer the same rows.
TEST(DpEngine, AComparisonWithALiteralKeepsItsEqualRows)
{
    const char* syntax = "datapane(units=0) detail(height=20) "
                         "table(column=(type=long name=k) column=(type=long name=l) column=(type=number name=r) "
                         "column=(type=char(5) name=s) column=(type=decimal(2) name=m))";
    // k names the row; its fourth row is NULL in l, r and m, and repeats s's "b" of the second
    const char* rows = "1\t1\t1.5\ta\t1.25\n2\t2\t2.5\tb\t2.25\n3\t3\t3.5\tc\t3.25\n4\t\t\tb\t\n";
    struct Case {
        const char* expression;
        const char* kept;  // k of the rows kept, in order
    } cases[] = {
        {"l >= 2", "2 3"},
        {"l > 2", "3"},
        {"l <= 2", "1 2"},
        {"l < 2", "1"},
        {"l = 2", "2"},
        {"l <> 2", "1 3"},
        {"2 <= l", "2 3"},
        {"2 >= l", "1 2"},
        {"2 = l", "2"},
        {"r >= 2.5", "2 3"},
        {"r <= 2.5", "1 2"},
        {"2.5 > r", "1"},
        {"2.5 <> r", "1 3"},
        {"s >= 'b'", "2 3 4"},
        {"s <= 'b'", "1 2 4"},
        {"s = 'b'", "2 4"},
        {"'b' < s", "3"},
        {"m >= 2.25", "2 3"},
        {"m <= 2.25", "1 2"},
    };
    for (const Case& c : cases) {
        DataPane dp;
        std::string error;
        ASSERT_EQ(dp.create(syntax, &error), 1) << error;
        ASSERT_EQ(dp.importString(rows), 4);
        std::string found;
        for (long row = dp.find(c.expression, 1, 4); row > 0; row = row < 4 ? dp.find(c.expression, row + 1, 4) : 0)
            found += (found.empty() ? "" : " ") + *dp.evaluate("string(k)", row);
        EXPECT_EQ(found, c.kept) << "Find " << c.expression;
        std::string backwards;
        for (long row = dp.find(c.expression, 4, 1); row > 0; row = row > 1 ? dp.find(c.expression, row - 1, 1) : 0)
            backwards.insert(0, *dp.evaluate("string(k)", row) + (backwards.empty() ? "" : " "));
        EXPECT_EQ(backwards, c.kept) << "Find backwards " << c.expression;
        ASSERT_EQ(dp.setFilter(std::string(c.expression)), 1) << c.expression;
        ASSERT_EQ(dp.filter(), 1);
        std::string kept;
        for (long row = 1; row <= dp.rowCount(); ++row) kept += (row > 1 ? " " : "") + *dp.evaluate("string(k)", row);
        EXPECT_EQ(kept, c.kept) << "Filter " << c.expression;
    }
}

// A distinct aggregate takes each value once wherever its repeats stand, not only where they follow each
// other: over 1, 2, 1, 3 (the first group) the values are 1, 2 and 3. Given expressions, it takes the first
// row of each of their values.
TEST(DpEngine, DistinctAggregatesTakeEachValueOnceWhereverItRepeats)
{
    DataPane dp;
    std::string error;
    ASSERT_EQ(dp.create("datapane(units=0) header.1(height=10 by=\"g\") detail(height=20) "
                        "table(column=(type=char(1) name=g) column=(type=long name=n) column=(type=char(5) name=s))",
                        &error),
              1)
        << error;
    ASSERT_EQ(dp.importString("a\t1\tx\na\t2\ty\na\t1\tx\na\t3\tz\nb\t5\tx\nb\t6\ty\nb\t5\tx\n"), 7);
    struct Case {
        const char* expression;
        long row;
        const char* want;
    } cases[] = {
        {"count(n for all distinct)", 1, "5"},  // 1, 2, 3, 5 and 6
        {"count(n for group 1 distinct)", 1, "3"},
        {"count(n for group 1 distinct)", 5, "2"},
        {"sum(n for group 1 distinct)", 1, "6"},
        {"avg(n for group 1 distinct)", 1, "2"},
        {"median(n for group 1 distinct)", 1, "2"},
        {"count(s for all distinct)", 1, "3"},
        {"var(n for group 1 distinct)", 1, "1"},
        // The expressions after distinct decide which rows count: the first row of each of their values.
        {"count(n for all distinct g)", 1, "2"},
        {"sum(n for all distinct g)", 1, "6"},  // a/1 and b/5
        {"max(n for all distinct g)", 7, "5"},
        {"avg(n for all distinct upper(g))", 1, "3"},
        {"sum(n for all distinct s)", 1, "6"},  // x/1, y/2 and z/3
        {"count(s for all distinct g, s)", 1, "5"},
        {"sum(n for group 1 distinct s)", 5, "11"},
        {"count(n for group 1 distinct g)", 5, "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(dp.evaluate(c.expression, c.row).value_or("!"), c.want) << c.expression;
}

TEST(DpEngine, RowFocusEventsAndTypedItems)
{
    DataPane dp;
    Recorder rec;
    dp.setEvents(&rec);
    ASSERT_EQ(dp.create(kSyntax), 1);
    EXPECT_EQ(dp.getRow(), 0);
    EXPECT_EQ(dp.insertRow(0), 1);
    EXPECT_EQ(dp.getRow(), 1);
    EXPECT_EQ(*dp.getItemString(1, "sort_order"), "A") << "initial value";
    EXPECT_EQ(dp.insertRow(0), 2);
    EXPECT_EQ(dp.setRow(2), 1);
    EXPECT_EQ(dp.setRow(2), 1);
    EXPECT_EQ(dp.setRow(3), -1);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"rowfocuschanged 1", "rowfocuschanged 2"}));
    EXPECT_EQ(dp.setItem(2, "salary", Value(int32_t(42))), 1);
    EXPECT_EQ(*dp.getItemNumber(2, "2"), 42.0);
    EXPECT_EQ(*dp.getItemDecimal(2, "salary"), Decimal(42));
    EXPECT_TRUE(dp.getItemNumber(1, "salary").isNull());
    EXPECT_TRUE(dp.getItemNumber(9, "salary").isNull());
    EXPECT_EQ(dp.getItemStatus(2, ""), 3);
    EXPECT_EQ(dp.getItemStatus(1, "0"), 2);
    rec.log.clear();
    EXPECT_EQ(dp.deleteRow(0), 1);
    EXPECT_EQ(dp.getRow(), 1);
    EXPECT_EQ(dp.deletedCount(), 1);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"rowfocuschanged 1"}));
    EXPECT_EQ(dp.insertRow(0), 2);
    EXPECT_EQ(dp.deleteRow(2), 1);
    EXPECT_EQ(rec.log.size(), 1u) << "deleting another row leaves the focus alone";
    EXPECT_EQ(dp.deleteRow(1), 1);
    EXPECT_EQ(dp.getRow(), 0);
}

// SetColumn refuses what cannot take the focus; a row change raises itemfocuschanged for the new row's item
// after rowfocuschanged.
TEST(DpEngine, SetColumnRefusalsAndItemFocusOnRowChange)
{
    FocusRecorder rec;
    DataPane dp;
    dp.setEvents(&rec);
    ASSERT_EQ(dp.create(kSyntax), 1);
    ASSERT_EQ(dp.importString("smith\t1500\tA\tD1\njones\t800\tD\tD2\n"), 2);
    ASSERT_EQ(dp.modify("sort_order.Protect=1 dept.TabSequence=0 salary.Protect=\"0~tsalary > 1000\" "), "");
    ASSERT_EQ(dp.setRow(1), 1);
    ASSERT_EQ(dp.setColumn("name"), 1);
    rec.log.clear();
    struct Case {
        const char* column;
        int answer;
        const char* current;  // GetColumnName() afterwards
    } cases[] = {
        {"sort_order", -1, "name"},  // protected
        {"dept", -1, "name"},        // tab order 0
        {"label", -1, "name"},       // a computed field is no column
        {"nosuch", -1, "name"},      {"0", -1, "name"}, {"5", -1, "name"},
        {"salary", -1, "name"},      // protected by its expression in row 1 (1500 > 1000)
        {"1", 1, "name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dp.setColumn(c.column), c.answer) << c.column;
        EXPECT_EQ(dp.getColumnName(), c.current) << c.column;
    }
    EXPECT_TRUE(rec.log.empty()) << "a refused or unchanged column raises nothing";
    ASSERT_EQ(dp.setRow(2), 1);
    EXPECT_EQ(dp.setColumn("salary"), 1) << "row 2 (800) is not protected";
    EXPECT_EQ(dp.getColumnName(), "salary");
    EXPECT_EQ(rec.log, (std::vector<std::string>{"rowfocuschanged 2", "itemfocuschanged 2 name", "itemfocuschanged 2 salary"}));
    rec.log.clear();
    EXPECT_EQ(dp.deleteRow(0), 1);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"rowfocuschanged 1", "itemfocuschanged 1 salary"}));
}

// A new pane starts in the first column of its tab order, whatever the order of the table's columns, and
// stays there as rows come.
TEST(DpEngine, ANewPaneStartsInTheFirstColumnOfItsTabOrder)
{
    struct Case {
        std::vector<std::pair<const char*, int>> tabs;  // column object, its tab order
        const char* current;
    } cases[] = {
        {{}, "name"},                                                       // no tab order: the first column
        {{{"name", 20}, {"salary", 10}, {"sort_order", 30}}, "salary"},
        {{{"name", 0}, {"salary", 0}, {"sort_order", 5}, {"dept", 5}}, "sort_order"},  // a tie: the first defined
        {{{"name", 0}, {"salary", 0}}, "name"},                             // none in the tab order
    };
    for (const Case& c : cases) {
        std::string syntax = kSyntax;
        for (const auto& [column, tab] : c.tabs) {
            const std::string object = "name=" + std::string(column) + " x=";
            syntax.replace(syntax.find(object), object.size(), "name=" + std::string(column) + " tabsequence=" + std::to_string(tab) + " x=");
        }
        DataPane dp;
        ASSERT_EQ(dp.create(syntax), 1);
        EXPECT_EQ(dp.getColumnName(), c.current) << syntax;
        ASSERT_EQ(dp.importString("smith\t1500\tA\tD1\n"), 1);
        ASSERT_EQ(dp.insertRow(0), 2);
        EXPECT_EQ(dp.getColumnName(), c.current) << "after rows came";
    }
}

// A Modify (or an Object path) that closes the current column to the person, as the rights do, moves the cell
// on to the next column in the tab order after it that can take the focus, going round, or to none; the edit
// pending there is dropped and no event is raised. A change to another column, or one that leaves the current
// column as it was, moves nothing.
TEST(DpEngine, AChangeThatClosesTheCurrentColumnMovesTheCellOn)
{
    struct Case {
        const char* current;
        const char* change;  // a Modify, or "path=value" for the Object path when it starts with '@'
        const char* after;
    } cases[] = {
        {"salary", "salary.tabsequence=0", "sort_order"},
        {"dept", "dept.tabsequence=0", "name"},
        {"salary", "salary.visible=0", "sort_order"},
        {"salary", "@salary.visible=0", "sort_order"},
        {"salary", "salary.protect=1", "sort_order"},
        {"salary", "salary.protect=\"0~tsalary > 1000\"", "sort_order"},
        {"salary", "salary.tabsequence=0 sort_order.visible=0", "dept"},
        {"salary", "name.tabsequence=0 salary.tabsequence=0 sort_order.tabsequence=0 dept.tabsequence=0", ""},
        {"salary", "salary.width=120 salary.border=0", "salary"},
        {"salary", "name.visible=0 dept.tabsequence=0", "salary"},
        {"salary", "salary.tabsequence=25", "salary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + ": " + c.change);
        FocusRecorder rec;
        DataPane dp;
        dp.setEvents(&rec);
        ASSERT_EQ(dp.create(kSyntax), 1);
        ASSERT_EQ(dp.modify("name.tabsequence=10 salary.tabsequence=20 sort_order.tabsequence=30 dept.tabsequence=40"), "");
        ASSERT_EQ(dp.importString("smith\t1500\tA\tD1\n"), 1);
        ASSERT_EQ(dp.setRow(1), 1);
        ASSERT_EQ(dp.setColumn(c.current), 1);
        ASSERT_EQ(dp.setText("77"), 1);  // typed, not yet accepted
        rec.log.clear();
        const std::string change = c.change;
        if (change.starts_with("@")) {
            const size_t eq = change.find('=');
            EXPECT_EQ(dp.setAttribute(change.substr(1, eq - 1), change.substr(eq + 1)), "");
        } else {
            EXPECT_EQ(dp.modify(change), "");
        }
        EXPECT_EQ(dp.getColumnName(), c.after);
        EXPECT_TRUE(rec.log.empty());
        const bool moved = std::string(c.after) != c.current;
        EXPECT_EQ(dp.editPending(), !moved);
        if (moved) {
            EXPECT_NE(dp.getText(), "77") << "the edit shows the new cell";
            EXPECT_EQ(dp.getItemString(1, c.current).valueOr(""), std::string(c.current) == "dept" ? "D1" : "1500");
        }
    }
    // A column already closed in the current row (protected there) stays current through a change that does
    // not close it; a column hidden at run time takes the focus no more.
    DataPane dp;
    ASSERT_EQ(dp.create(kSyntax), 1);
    ASSERT_EQ(dp.importString("smith\t800\tA\tD1\njones\t1500\tD\tD2\n"), 2);
    ASSERT_EQ(dp.modify("salary.protect=\"0~tsalary > 1000\""), "");
    ASSERT_EQ(dp.setColumn("salary"), 1);
    ASSERT_EQ(dp.setRow(2), 1);
    ASSERT_EQ(dp.modify("salary.width=150"), "");
    EXPECT_EQ(dp.getColumnName(), "salary");
    ASSERT_EQ(dp.setColumn("name"), 1);
    ASSERT_EQ(dp.modify("dept.visible=0"), "");
    EXPECT_EQ(dp.setColumn("dept"), -1);
    EXPECT_EQ(dp.getColumnName(), "name");
}

TEST(DpEngine, AcceptTextRequiredNilIsNullAndItemError)
{
    DataPane dp;
    Recorder rec;
    dp.setEvents(&rec);
    ASSERT_EQ(dp.create(kSyntax), 1);
    dp.insertRow(0);
    rec.log.clear();

    EXPECT_EQ(dp.setColumn("name"), 1);
    dp.setText("");
    EXPECT_EQ(dp.acceptText(), -1) << "Required refuses an empty entry";
    EXPECT_EQ(rec.log.back(), "itemerror 1 name ");
    EXPECT_EQ(dp.lastError(), "Item '' does not pass validation test.");
    dp.setText("brown");
    EXPECT_EQ(dp.acceptText(), 1);
    EXPECT_EQ(rec.log.back(), "itemchanged 1 name brown");
    EXPECT_EQ(*dp.getItemString(1, "name"), "brown");

    EXPECT_EQ(dp.setColumn("salary"), 1);
    dp.setText("abc");
    rec.itemErrorAnswer = 1;
    EXPECT_EQ(dp.acceptText(), -1);
    EXPECT_EQ(dp.setRow(1), 1) << "same row: nothing to refuse";
    rec.itemErrorAnswer = 3;
    EXPECT_EQ(dp.acceptText(), -1);
    EXPECT_TRUE(dp.getItemNumber(1, "salary").isNull()) << "answer 3 leaves NULL";
    dp.setText("12.5");
    rec.itemChangedAnswer = 1;
    EXPECT_EQ(dp.acceptText(), -1);
    EXPECT_TRUE(dp.getItemNumber(1, "salary").isNull());
    rec.itemChangedAnswer = 0;
    EXPECT_EQ(dp.acceptText(), 1);
    EXPECT_EQ(*dp.getItemNumber(1, "salary"), 12.5);
    dp.setText("");
    EXPECT_EQ(dp.acceptText(), 1);
    EXPECT_TRUE(dp.getItemNumber(1, "salary").isNull()) << "NilIsNull";

    EXPECT_EQ(dp.setColumn("sort_order"), 1);
    dp.setText("Desc");
    EXPECT_EQ(dp.acceptText(), 1);
    EXPECT_EQ(*dp.getItemString(1, "sort_order"), "D") << "display value mapped through the code table";
}

TEST(DpEngine, EditControlSelectionReplaceAndUndo)
{
    DataPane dp;
    ASSERT_EQ(dp.create(kSyntax), 1);
    dp.importString("smith\t1500\nbrown\t7\n");
    EXPECT_EQ(dp.setRow(2), 1);
    EXPECT_EQ(dp.getText(), "brown");
    EXPECT_EQ(dp.selectedText(), "brown") << "entering a cell by program selects its text";
    EXPECT_EQ(dp.selectText(2, 99), 4);
    EXPECT_EQ(dp.selectedText(), "rown");
    EXPECT_EQ(dp.replaceText("lack"), 4);
    EXPECT_EQ(dp.getText(), "black");
    EXPECT_EQ(dp.selectText(1, 0), 0);
    dp.replaceText(">");
    EXPECT_EQ(dp.getText(), ">black");
    EXPECT_EQ(dp.undo(), 1);
    EXPECT_EQ(dp.getText(), "black");
    dp.selectText(1, 1);
    EXPECT_EQ(dp.clearSelection(), 1);
    EXPECT_EQ(dp.acceptText(), 1);
    EXPECT_EQ(*dp.getItemString(2, "name"), "lack");
    EXPECT_EQ(dp.selectText(0, 1), -1);

    // Display formats are for showing; the edit holds the value.
    EXPECT_EQ(dp.data().displayText(1, 2), "1,500.00");
    EXPECT_EQ(dp.setRow(1), 1);
    EXPECT_EQ(dp.setColumn("salary"), 1);
    EXPECT_EQ(dp.getText(), "1500");
    dp.setText("2,500.5");
    EXPECT_EQ(dp.acceptText(), 1);
    EXPECT_EQ(*dp.getItemNumber(1, "salary"), 2500.5);
}

TEST(DpEngine, FindRequiredStopsAtTheFirstMissingValue)
{
    DataPane dp;
    ASSERT_EQ(dp.create(kSyntax), 1);
    dp.importString("a\t1\nb\t2\n");
    dp.insertRow(0);
    dp.insertRow(0);
    dp.setItem(4, "salary", Value(5.0));
    long row = 1;
    int col = 1;
    std::string name;
    EXPECT_EQ(dp.findRequired(Buffer::Primary, row, col, name, false), 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(name, "name");
    row = 1, col = 1;
    EXPECT_EQ(dp.findRequired(Buffer::Primary, row, col, name, true), 1);
    EXPECT_EQ(row, 4) << "row 3 is new and untouched";
    row = 5, col = 1;
    EXPECT_EQ(dp.findRequired(Buffer::Primary, row, col, name, false), 1);
    EXPECT_EQ(row, 0);
}

// A changed text's original is the text retrieved, however often it changes before the update; an item
// never changed sends its value as its original, NULL included.
TEST(DpEngine, UpdateSendsTheRetrievedTextsAsOriginals)
{
    WiredPane wired;
    auto& [dp, source, sink] = wired;
    ASSERT_EQ(dp.create(kSyntax), 1);
    source.rows = {{Value("retrieved name 1234"), Value(1500.0), Value("A"), Value::nullOf(ValueType::String)}};
    ASSERT_EQ(dp.retrieve(), 1);
    ASSERT_EQ(dp.setItem(1, "name", Value("first change")), 1);
    ASSERT_EQ(dp.setItem(1, "name", Value("second change 12345")), 1);
    EXPECT_EQ(dp.getItemString(1, "name").valueOr(""), "second change 12345");
    ASSERT_EQ(dp.update(true, false), 1);
    ASSERT_EQ(sink.changes.size(), 1u);
    const FakeSink::Sent& sent = sink.changes[0];
    EXPECT_EQ(sent.originals[0].toString(), "retrieved name 1234");
    EXPECT_EQ(sent.values[0].toString(), "second change 12345");
    EXPECT_EQ(sent.modified, (std::vector<uint8_t>{1, 0, 0, 0}));
    for (size_t c = 1; c < 4; ++c) {
        const Value &original = sent.originals[c], &value = sent.values[c];
        EXPECT_TRUE(original.type() == value.type() && original.isNull() == value.isNull() &&
                    (value.isNull() || original.toString() == value.toString()))
            << "column " << c + 1;
    }
    EXPECT_TRUE(sent.originals[3].isNull());
    // The flags were kept, but the sink wrote the row at once: the next update compares with the text written.
    ASSERT_EQ(dp.setItem(1, "name", Value("third")), 1);
    ASSERT_EQ(dp.update(), 1);
    EXPECT_EQ(sink.changes.back().originals[0].toString(), "second change 12345");
    EXPECT_EQ(sink.changes.back().values[0].toString(), "third");
}

// A row's record takes what each statement wrote as the sink says it, and the next update, the flags kept,
// sends the row against it: a column the statement did not set stays changed against its original, one it
// set or read back is compared with the value it wrote; a DELETE that stood without the INSERT of the same
// changed row makes the row one to insert anew; a change none of whose statements stood is sent as it was.
TEST(DpEngine, ARowsRecordTakesWhatEachStatementWrote)
{
    using Kind = StatementWrite::Kind;
    using K = RowChange::Kind;
    const std::vector<uint8_t> setsSalaryByName{StatementWrite::FindsBy, StatementWrite::Sets, 0, 0};
    const std::vector<uint8_t> findsByName{StatementWrite::FindsBy, 0, 0, 0};
    const struct {
        const char* name;
        std::vector<std::pair<Kind, std::vector<uint8_t>>> wrote;  // the statements of the first update
        bool skipped;  // the change handed to `skipped`
        K next;  // the change the next update sends
        std::vector<uint8_t> modified;  // its flags
    } cases[] = {
        {"an UPDATE setting the salary alone", {{Kind::Update, setsSalaryByName}}, false, K::Update, {1, 0, 0, 0}},
        {"a DELETE that stood without its INSERT", {{Kind::Delete, findsByName}}, true, K::Insert, {1, 1, 0, 0}},
        {"no statement that stood", {}, true, K::Update, {1, 1, 0, 0}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WiredPane wired;
        auto& [dp, source, sink] = wired;
        ASSERT_EQ(dp.create(kSyntax), 1);
        source.rows = {{Value("ann"), Value(1500.0), Value("A"), Value("d1")}};
        ASSERT_EQ(dp.retrieve(), 1);
        ASSERT_EQ(dp.setItem(1, "name", Value("bea")), 1);
        ASSERT_EQ(dp.setItem(1, "salary", Value(1600.0)), 1);
        sink.writes = [&](const UpdateRequest& request) {
            ASSERT_EQ(request.changes.size(), 1u);
            for (const auto& [kind, uses] : k.wrote) request.wrote({kind, 0, uses});
            if (k.skipped) request.skipped(0);
        };
        ASSERT_EQ(dp.update(true, false), 1);
        sink.writes = nullptr;
        ASSERT_EQ(dp.update(true, false), 1);
        ASSERT_EQ(sink.changes.size(), 1u);
        const FakeSink::Sent& next = sink.changes[0];
        EXPECT_EQ(next.kind, k.next);
        EXPECT_EQ(next.modified, k.modified);
        EXPECT_EQ(next.values[0].toString(), "bea");
        if (k.next == K::Update) {
            EXPECT_EQ(next.originals[0].toString(), "ann") << "found by the name it had";
        }
    }
}

// Every change sent carries its own row's items, however many rows change: deletes first with their
// originals, then changed rows with values and originals, then new rows with values only.
TEST(DpEngine, EveryChangeSentCarriesItsOwnRowsItems)
{
    WiredPane wired;
    auto& [dp, source, sink] = wired;
    ASSERT_EQ(dp.create(kSyntax), 1);
    const int n = 200;
    auto nameOf = [](int i) {
        char name[8];
        std::snprintf(name, sizeof name, "r%03d", i);
        return std::string(name);
    };
    for (int i = 0; i < n; ++i) source.rows.push_back({Value(nameOf(i)), Value(double(i)), Value("A"), Value("D1")});
    ASSERT_EQ(dp.retrieve(), n);
    for (long r = 1; r <= n; ++r) ASSERT_EQ(dp.setItem(r, "salary", Value(1000.0 + double(r))), 1);
    for (int k = 0; k < 20; ++k) ASSERT_EQ(dp.setItem(dp.insertRow(0), "name", Value("new" + std::to_string(k))), 1);
    ASSERT_EQ(dp.deleteRow(1), 1);  // r000, changed before it was deleted
    ASSERT_EQ(dp.update(true, false), 1);

    ASSERT_EQ(sink.changes.size(), size_t(n + 20));
    const FakeSink::Sent& deleted = sink.changes[0];
    EXPECT_EQ(deleted.kind, RowChange::Kind::Delete);
    EXPECT_EQ(deleted.originals[0].toString(), "r000");
    EXPECT_EQ(deleted.originals[1].toDouble(), 0.0);
    EXPECT_EQ(deleted.values[1].toDouble(), 1001.0);
    for (int i = 1; i < n; ++i) {
        const FakeSink::Sent& c = sink.changes[size_t(i)];
        ASSERT_EQ(c.kind, RowChange::Kind::Update) << i;
        EXPECT_EQ(c.values[0].toString(), nameOf(i)) << i;
        EXPECT_EQ(c.originals[0].toString(), nameOf(i)) << i;
        EXPECT_EQ(c.values[1].toDouble(), 1001.0 + i) << i;
        EXPECT_EQ(c.originals[1].toDouble(), double(i)) << i;
        EXPECT_EQ(c.modified, (std::vector<uint8_t>{0, 1, 0, 0})) << i;
    }
    for (int k = 0; k < 20; ++k) {
        const FakeSink::Sent& c = sink.changes[size_t(n + k)];
        ASSERT_EQ(c.kind, RowChange::Kind::Insert) << k;
        EXPECT_TRUE(c.originals.empty()) << k;
        ASSERT_EQ(c.values.size(), 4u) << k;
        EXPECT_EQ(c.values[0].toString(), "new" + std::to_string(k)) << k;
        EXPECT_EQ(c.values[2].toString(), "A") << k;
        EXPECT_EQ(c.modified, (std::vector<uint8_t>{1, 0, 0, 0})) << k;
    }
}

TEST(DpEngine, RetrieveAndUpdateThroughTheSeams)
{
    DataPane dp;
    Recorder rec;
    FakeSource source;
    FakeSink sink;
    dp.setEvents(&rec);
    dp.setDataSource(&source);
    dp.setUpdateSink(&sink);
    ASSERT_EQ(dp.create(kSyntax), 1);
    EXPECT_EQ(dp.retrieve(), 0);
    source.rows = {{Value("smith"), Value(1500.0), Value("A"), Value("D1")},
                   {Value("jones"), Value(int32_t(800)), Value("D"), Value::nullOf(ValueType::String)}};
    EXPECT_EQ(dp.retrieve({Value("app")}), 2);
    EXPECT_EQ(source.seen.arguments.size(), 1u);
    EXPECT_EQ(dp.getItemStatus(1, ""), 0);
    rec.retrieveStartAnswer = 2;
    EXPECT_EQ(dp.retrieve(), 4) << "2 keeps the rows and appends";
    rec.retrieveStartAnswer = 0;
    EXPECT_EQ(dp.retrieve(), 2);

    dp.setItem(1, "salary", Value(1600.0));
    long r = dp.insertRow(0);
    dp.setItem(r, "name", Value("new"));
    dp.insertRow(0);  // new, never modified: not sent
    dp.deleteRow(2);
    EXPECT_EQ(dp.update(), 1);
    ASSERT_EQ(sink.changes.size(), 3u);
    EXPECT_EQ(sink.changes[0].kind, RowChange::Kind::Delete);
    EXPECT_EQ(sink.changes[0].originals[0].toString(), "jones");
    EXPECT_EQ(sink.changes[1].kind, RowChange::Kind::Update);
    EXPECT_EQ(sink.changes[1].originals[1].toDouble(), 1500.0);
    EXPECT_EQ(sink.changes[1].values[1].toDouble(), 1600.0);
    EXPECT_EQ(sink.changes[1].modified, (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(sink.changes[2].kind, RowChange::Kind::Insert);
    EXPECT_EQ(rec.log.back(), "updateend 1 1 1");
    EXPECT_FALSE(sink.replaced.has_value());
    sink.pane = &dp;
    EXPECT_EQ(dp.modifiedCount() + dp.deletedCount(), 0);

    dp.setItem(1, "salary", Value(1.0));
    EXPECT_EQ(dp.update(true, false), 1);
    EXPECT_EQ(dp.modifiedCount(), 1) << "flags left for a later update";
    EXPECT_EQ(sink.replaced, "UPDATE t SET x = ?");

    source.fail = true;
    EXPECT_EQ(dp.retrieve(), -1);
    EXPECT_EQ(rec.log.back(), "dberror 19 constraint failed");
    DataPane none;
    EXPECT_EQ(none.retrieve(), -1);
    EXPECT_EQ(none.update(), 1) << "nothing to send";
    none.create(kSyntax);
    none.importString("x\t1\n");
    EXPECT_EQ(none.update(), -1) << "rows to send and nowhere to send them";
}

TEST(DpEngine, QueryModeCriteria)
{
    DataPane dp;
    FakeSource source;
    dp.setDataSource(&source);
    ASSERT_EQ(dp.create(kSyntax), 1);
    EXPECT_EQ(dp.modify("datapane.querymode=yes"), "");
    EXPECT_TRUE(dp.queryMode());
    EXPECT_EQ(dp.describe("DataPane.QueryMode"), "yes");
    dp.setColumn("salary");
    dp.setText("> 100 and < 2000");
    EXPECT_EQ(dp.acceptText(), 1);
    dp.setText("lots");
    EXPECT_EQ(dp.acceptText(), -1) << "a criterion must convert to the column's type";
    dp.setText("> 100 and < 2000");
    EXPECT_EQ(dp.acceptText(), 1);
    EXPECT_EQ(dp.describe("dataPane.data"), "\t> 100 and < 2000\t\t\n");
    EXPECT_EQ(dp.setColumn("name"), 1);
    EXPECT_EQ(dp.setColumn("salary"), 1);
    EXPECT_EQ(dp.getText(), "> 100 and < 2000") << "the cell shows its criterion";
    EXPECT_EQ(dp.setRow(2), -1);
    const std::string path = ::testing::TempDir() + "dp_criteria.txt";
    std::ofstream(path) << "smith\t< 5\t\t\n";
    EXPECT_EQ(dp.importFile(path), 1) << "criteria rows read back in query mode";
    std::ofstream(path) << "x\tmany\n";
    EXPECT_EQ(dp.importFile(path), -4) << "a criterion that is not a number";
    std::remove(path.c_str());
    EXPECT_EQ(dp.importFile("q:\\unmapped\\x.txt"), -1);
    EXPECT_EQ(dp.criteria().rowCount(), 2);
    EXPECT_EQ(dp.modify("datapane.querymode=no"), "");
    EXPECT_EQ(dp.retrieve(), 0);
    ASSERT_EQ(source.seen.criteria.size(), 2u);
    ASSERT_EQ(source.seen.criteria[0][0].terms.size(), 2u);
    EXPECT_EQ(source.seen.criteria[0][0].terms[1].op, "<");

    // Destroying a column in query mode starts an empty grid of the remaining columns.
    EXPECT_EQ(dp.modify("datapane.querymode=yes"), "");
    EXPECT_EQ(dp.modify("destroy column dept"), "");
    EXPECT_EQ(dp.criteria().rowCount(), 1);
    EXPECT_EQ(dp.describe("dataPane.data"), "\t\t\n");
    EXPECT_EQ(dp.getColumnName(), "salary");
}

TEST(DpEngine, DropDownChildAndSharedData)
{
    DataPane dp;
    ASSERT_EQ(dp.create(kSyntax), 1);
    EXPECT_EQ(dp.getChild("name"), nullptr);
    DataPane* child = dp.getChild("dept");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, dp.getChild("dept"));
    long r = child->insertRow(0);
    child->setItem(r, "code", Value("D1"));
    child->setItem(r, "title", Value("Sales"));
    dp.importString("smith\t1500\tA\tD1\n");
    EXPECT_EQ(dp.lookUpDisplay(1, "dept"), "Sales");
    EXPECT_EQ(*dp.evaluate("LookUpDisplay(dept)", 1), "Sales");
    // An entered display value stores the child's data value; a text no row shows is kept as entered.
    r = child->insertRow(0);
    child->setItem(r, "code", Value("D2"));
    child->setItem(r, "title", Value("Stores"));
    ASSERT_EQ(dp.setColumn("dept"), 1);
    for (auto [entered, stored] : {std::pair{"Stores", "D2"}, {"D1", "D1"}, {"Other", "Other"}}) {
        dp.setText(entered);
        ASSERT_EQ(dp.acceptText(), 1);
        EXPECT_EQ(*dp.getItemString(1, "dept"), stored) << entered;
    }
    EXPECT_EQ(dp.clearValues("dept"), 1);
    EXPECT_EQ(child->rowCount(), 0);

    DataPane view;
    ASSERT_EQ(view.create(kSyntax), 1);
    EXPECT_EQ(dp.shareData(view), 1);
    EXPECT_EQ(view.rowCount(), 1);
    dp.importString("jones\t800\tD\tD2\n");
    EXPECT_EQ(view.rowCount(), 2) << "later rows are visible in the sharing pane";
    DataPane other;
    ASSERT_EQ(other.create("release 5; datapane(units=0) table(column=(type=long name=x))"), 1);
    EXPECT_EQ(dp.shareData(other), -1);

    // The rows outlive the pane that shared them.
    auto owner = std::make_unique<DataPane>();
    ASSERT_EQ(owner->create(kSyntax), 1);
    DataPane viewer;
    ASSERT_EQ(viewer.create(kSyntax), 1);
    owner->importString("a\t1\tA\tD1\n");
    ASSERT_EQ(owner->shareData(viewer), 1);
    owner.reset();
    EXPECT_EQ(*viewer.evaluate("LookUpDisplay(sort_order) + String(CurrentRow())", 1), "Asc0");
    EXPECT_EQ(viewer.shareDataOff(), 1);
    EXPECT_EQ(viewer.rowCount(), 0);
}

// Sharing goes by column position, so a pane is given the rows only when every column holds the same type;
// a refused pane keeps its own rows. The names of the columns play no part.
TEST(DpEngine, ShareDataNeedsTheSameColumnTypesInTheSameOrder)
{
    DataPane owner;
    ASSERT_EQ(owner.create("release 5; datapane(units=0) table(column=(type=char(20) name=name) "
                           "column=(type=number name=salary))"),
              1);
    owner.importString("smith\t1500\n");
    struct Case {
        const char* columns;  // the other pane's table
        const char* ownRow;   // the row it holds before
        int answer;
    };
    const Case cases[] = {
        {"column=(type=char(20) name=who) column=(type=number name=pay)", "jones\t800", 1},
        {"column=(type=number name=salary) column=(type=char(20) name=name)", "800\tjones", -1},
        {"column=(type=char(20) name=name) column=(type=date name=salary)", "jones\t2024-01-31", -1},
        {"column=(type=char(20) name=name) column=(type=long name=salary)", "jones\t800", -1},
        {"column=(type=char(20) name=name) column=(type=char(20) name=salary)", "jones\t800", -1},
        {"column=(type=char(20) name=name) column=(type=number name=salary) column=(type=number name=bonus)",
         "jones\t800\t5", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.columns);
        DataPane other;
        ASSERT_EQ(other.create(std::string("release 5; datapane(units=0) table(") + k.columns + ")"), 1);
        ASSERT_EQ(other.importString(std::string(k.ownRow) + "\n"), 1);
        const std::string before = other.describe("dataPane.data");
        EXPECT_EQ(owner.shareData(other), k.answer);
        if (k.answer == 1) {
            EXPECT_EQ(other.describe("dataPane.data"), owner.describe("dataPane.data"));
            EXPECT_EQ(other.shareDataOff(), 1);
        } else {
            EXPECT_EQ(other.describe("dataPane.data"), before) << "the refused pane shows other rows";
            EXPECT_EQ(other.shareDataOff(), -1) << "a refused pane shares nothing to turn off";
        }
    }
    EXPECT_EQ(owner.rowCount(), 1);
}

}  // namespace
}  // namespace vr::dp

namespace vr::dp {
namespace {

// What a person types may not name a column hidden while the pane runs (where the rights put the columns they
// hide), by name or number, nor reach it through Describe; the design's own hidden columns, computed fields
// and the program's own calls keep every column.
TEST(DpEngine, APersonsExpressionCannotNameAColumnHiddenAtRunTime)
{
    DataPane dp;
    ASSERT_EQ(dp.create("release 5; datapane(units=0) detail(height=68) "
                        "table(column=(type=char(20) name=name) column=(type=number name=salary) column=(type=char(10) name=dept)) "
                        "column(band=detail id=1 name=name x=\"9\" y=\"4\" width=\"100\" height=\"60\") "
                        "column(band=detail id=2 name=salary x=\"120\" y=\"4\" width=\"100\" height=\"60\") "
                        "column(band=detail id=3 name=dept x=\"230\" y=\"4\" width=\"100\" height=\"60\" visible=\"0\") "
                        "compute(band=detail name=pay expression=\"salary * 2\" x=\"400\" y=\"4\" width=\"100\" height=\"60\")"),
              1);
    ASSERT_EQ(dp.importString("ann\t1500\tD1\nbob\t900\tD2\n"), 2);
    using U = DataPane::TypedUse;
    struct Case {
        const char* text;
        U use;
        int beforeHiding, afterHiding;
    };
    const Case cases[] = {
        {"salary > 1000", U::Filter, 1, -1},
        {"SALARY > 1000", U::Filter, 1, -1},
        {"#2 > 1000", U::Filter, 1, -1},
        {"name = 'ann' or LookUpDisplay(salary) = '900'", U::Filter, 1, -1},
        {"Describe(\"Evaluate('salary', 1)\") = '1500'", U::Filter, 1, -1},
        {"salary D", U::Sort, 1, -1},
        {"name A, #2 D", U::Sort, 1, -1},
        {"salary = 900", U::Find, 1, -1},
        {"dept = 'D1'", U::Filter, 1, 1},  // hidden by the design only
        {"pay > 2000", U::Filter, 1, 1},  // a computed field keeps the columns it uses
        {"name D", U::Sort, 1, 1},
        {"", U::Filter, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(dp.checkTyped(c.text, c.use), c.beforeHiding) << c.text;

    ASSERT_EQ(dp.modify("salary.visible=\"0\" salary.tabsequence=0"), "");
    EXPECT_TRUE(dp.hiddenFromPerson("Salary"));
    EXPECT_FALSE(dp.hiddenFromPerson("dept"));
    for (const Case& c : cases) EXPECT_EQ(dp.checkTyped(c.text, c.use), c.afterHiding) << c.text;
    // The answer is the one a column that does not exist gets.
    std::string hidden, unknown;
    EXPECT_EQ(dp.checkTyped("salary > 1000", U::Filter, &hidden), -1);
    EXPECT_EQ(dp.checkTyped("nosuch > 1000", U::Filter, &unknown), -1);
    EXPECT_EQ(hidden.replace(hidden.find("salary"), 6, "nosuch"), unknown);

    // The program's own calls read it still.
    EXPECT_EQ(dp.setFilter(std::string("salary > 1000")), 1);
    EXPECT_EQ(dp.filter(), 1);
    EXPECT_EQ(dp.rowCount(), 1);
    EXPECT_EQ(dp.getItemString(1, "salary").valueOr(""), "1500");

    // Hidden at run time on top of the design, it is hidden from the person too; shown again, it is open.
    ASSERT_EQ(dp.modify("dept.visible=0"), "");
    EXPECT_EQ(dp.checkTyped("dept = 'D1'", U::Filter), -1);
    ASSERT_EQ(dp.modify("salary.visible=1"), "");
    EXPECT_EQ(dp.checkTyped("salary > 1000", U::Filter), 1);
}

}  // namespace
}  // namespace vr::dp
