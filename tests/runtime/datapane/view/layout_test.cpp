// The band-and-row layout: pages framed by header and footer, group headers and trailers in the stream,
// page size and orientation from the print attributes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/pane_layout.h"
#include "tests/runtime/datapane/view/layout_text.h"

using namespace vr::dp;

namespace {

const char* kGroups = R"dp(release 5; datapane(units=1 print.margin.top=0 print.margin.bottom=0)
header(height=20) detail(height=10) footer(height=16) summary(height=30)
header.1(height=12 by="dept") trailer.1(height=14 by="dept")
table(column=(type=char(10) name=dept dbname="dept") column=(type=long name=n dbname="n"))
column(name=dept band=detail x=0 y=0 width=80 height=10)
column(name=n band=detail x=90 y=0 width=2000 height=10))dp";

// Groups on two levels: teams within departments.
const char* kTwoLevels = R"dp(release 5; datapane(units=1)
header(height=20) detail(height=10) summary(height=30)
header.1(height=12 by="dept") header.2(height=8 by="team") trailer.2(height=6 by="team") trailer.1(height=14 by="dept")
table(column=(type=char(10) name=dept dbname="dept") column=(type=char(10) name=team dbname="team")
 column=(type=long name=n dbname="n"))
column(name=dept band=detail x=0 y=0 width=80 height=10))dp";

// The layout's runs as "band:first row x rows", in the order they are laid out.
std::vector<std::string> streamOf(const PaneLayout& layout)
{
    std::vector<std::string> stream;
    for (size_t i = 0; i < layout.runCount(); ++i) {
        const BandRun r = layout.run(i);
        stream.push_back(layout.bandNames()[static_cast<size_t>(r.band)] + ":" + std::to_string(r.firstRow) + "x" +
                         std::to_string(r.rows));
    }
    return stream;
}

}  // namespace

TEST(PaneLayout, GroupBandsFollowTheBreaksAndPagesKeepHeaderAndFooterRoom)
{
    DataPane pane;
    ASSERT_EQ(pane.create(kGroups), 1);
    ASSERT_EQ(pane.importString("a\t1\na\t2\nb\t3\n"), 3);
    const PaneLayout screen = PaneLayout::build(pane.model(), pane.data(), std::nullopt);
    EXPECT_EQ(streamOf(screen), (std::vector<std::string>{"header.1:1x1", "detail:1x2", "trailer.1:2x1", "header.1:3x1",
                                                          "detail:3x1", "trailer.1:3x1", "summary:0x1"}));
    EXPECT_EQ(screen.pageCount(), 1);
    EXPECT_EQ(screen.yOfRow(3), 12 + 20 + 14 + 12);
    EXPECT_EQ(screen.rowAt(0, 12 + 15), 2);
    EXPECT_EQ(screen.rowAt(0, 5), 0) << "a group header holds no detail row";

    // on two levels, an inner group's trailer comes before the trailer of the outer group it closes with
    DataPane nested;
    ASSERT_EQ(nested.create(kTwoLevels), 1);
    ASSERT_EQ(nested.importString("a\tx\t1\na\ty\t2\nb\ty\t3\n"), 3);
    EXPECT_EQ(streamOf(PaneLayout::build(nested.model(), nested.data(), std::nullopt)),
              (std::vector<std::string>{"header.1:1x1", "header.2:1x1", "detail:1x1", "trailer.2:1x1", "header.2:2x1",
                                        "detail:2x1", "trailer.2:2x1", "trailer.1:2x1", "header.1:3x1", "header.2:3x1",
                                        "detail:3x1", "trailer.2:3x1", "trailer.1:3x1", "summary:0x1"}));

    // letter portrait at 96 px an inch: 1056 high less header and footer leaves 1020 for the body
    std::string many;
    for (int i = 0; i < 400; ++i) many += "c\t" + std::to_string(i) + "\n";
    ASSERT_EQ(pane.importString(many), 400);
    const PaneLayout pages = PaneLayout::build(pane.model(), pane.data(), pageSetupOf(pane.model()));
    for (const LayoutPage& p : pages.pages()) EXPECT_LE(p.bodyHeight, 1020);
    EXPECT_EQ(pages.pageOfRow(1), 1);
    EXPECT_EQ(pages.pageOfRow(403), pages.pageCount());
    EXPECT_EQ(pages.pages().back().lastRow, 403);
    EXPECT_EQ(pages.pageCountAcross(), 3) << "an object 2090 px wide spans three 816 px pages";

    // landscape: wider and shorter pages, so more of them down
    ASSERT_EQ(pane.modify("datapane.print.orientation=1"), "");
    const PaneLayout landscape = PaneLayout::build(pane.model(), pane.data(), pageSetupOf(pane.model()));
    EXPECT_GT(landscape.pageCount(), pages.pageCount());
    EXPECT_EQ(landscape.pageCountAcross(), 2);
}

TEST(PaneLayout, EngineScrollsByTheLayoutsPagesAndAnswersPageFunctions)
{
    DataPane pane;
    ASSERT_EQ(pane.create(kGroups), 1);
    EXPECT_EQ(pane.pageLayout().pageCount(), 1) << "no rows: one page with header, summary and footer";
    std::string rows;
    for (int i = 0; i < 250; ++i) rows += std::string(i < 120 ? "a" : "b") + "\t" + std::to_string(i) + "\n";
    ASSERT_EQ(pane.importString(rows), 250);
    const PaneLayout& layout = pane.pageLayout();
    ASSERT_GE(layout.pageCount(), 3);
    const long second = layout.pages()[1].firstRow;
    EXPECT_EQ(pane.scrollNextPage(), second);
    EXPECT_EQ(*pane.evaluate("Page()", second), "2");
    EXPECT_EQ(*pane.evaluate("PageCount()", 1), std::to_string(layout.pageCount()));
    // wider than the paper: the expression counts the pages across as the layout does
    ASSERT_GT(layout.pageCountAcross(), 1);
    EXPECT_EQ(*pane.evaluate("PageCountAcross()", 1), std::to_string(layout.pageCountAcross()));
    EXPECT_EQ(pane.scrollPriorPage(), 1);
    // sorting moves the group breaks: the layout follows
    ASSERT_EQ(pane.setSort(std::string("dept D, n A")), 1);
    ASSERT_EQ(pane.sort(), 1);
    EXPECT_EQ(*pane.getItemString(pane.pageLayout().pages()[0].firstRow, "dept"), "b");
}

namespace {

// Departments in groups, a name, a number and a note whose detail band is measured by the test's measurer
// below; new rows join department "b". Its pages hold about eight rows.
const char* kKept = R"dp(release 5; datapane(units=1 print.margin.top=0 print.margin.bottom=700 print.paper.size=6)
header(height=20) detail(height=10) footer(height=16) summary(height=30)
header.1(height=12 by="dept") trailer.1(height=14 by="dept")
table(column=(type=char(10) name=dept dbname="dept" initial="b") column=(type=char(10) name=name dbname="name")
 column=(type=long name=n dbname="n") column=(type=char(200) name=note dbname="note"))
column(name=dept band=detail x=0 y=0 width=80 height=10)
column(name=name band=detail x=90 y=0 width=80 height=10)
column(name=note band=detail x=180 y=0 width=80 height=10 height.autosize=yes))dp";

// The measurer a view would give: ten units for every ten characters of the note, reading the note only.
PaneLayout::AutoHeight noteMeasurer(DataPane& pane)
{
    PaneLayout::AutoHeight measurer;
    measurer.measure = [&pane](const std::string& band, long row) -> std::optional<BandSize> {
        if (band != "detail") return std::nullopt;
        const long length = static_cast<long>(pane.getItemString(row, "note").valueOr("").size());
        return BandSize{10 + length / 10 * 10, {}};
    };
    measurer.reads = [&pane](const std::string&) { return HeightReads{true, {pane.data().columnNumber("note")}, {}}; };
    return measurer;
}

// The note's measurer with the note's font worked out per row, as the view measures it: the row grows by the
// font.height its expression gives there, and the height reads what that expression reads.
PaneLayout::AutoHeight fontMeasurer(DataPane& pane)
{
    PaneLayout::AutoHeight measurer = noteMeasurer(pane);
    measurer.measure = [&pane, note = measurer.measure](const std::string& band, long row) -> std::optional<BandSize> {
        std::optional<BandSize> size = note(band, row);
        if (size) size->height += roundedNumberOr(pane.attributeFor("note", "font.height", row), 0);
        return size;
    };
    measurer.reads = [&pane](const std::string&) {
        const ExpressionReads font = pane.attributeReads("note", "font.height").value_or(ExpressionReads{});
        HeightReads reads{!font.rowContext, font.inRow, font.overRows};
        reads.columns.push_back(pane.data().columnNumber("note"));
        return reads;
    };
    return measurer;
}

// kKept with the note's font given by an expression.
std::string withNoteFont(std::string syntax, const std::string& expression)
{
    const std::string note = "height.autosize=yes";
    return syntax.insert(syntax.find(note) + note.size(), " font.height=\"0~t" + expression + "\"");
}

// kKept without its groups.
std::string withoutGroups()
{
    std::string plain = kKept;
    for (const char* band : {"header.1(height=12 by=\"dept\") ", "trailer.1(height=14 by=\"dept\")"})
        plain.erase(plain.find(band), std::string(band).size());
    return plain;
}

// kKept's rows: groups a (1-3), b (4-7), c (8) and b again (9-10), two long notes.
const std::string kKeptRows = "a\t1\t1\t\na\t2\t2\t\na\t3\t3\t" + std::string(25, 'n') + "\nb\t4\t4\t\nb\t5\t5\t\n"
                              "b\t6\t6\t\nb\t7\t7\t\nc\t8\t8\t\nb\t9\t9\t" + std::string(25, 'n') + "\nb\t10\t10\t\n";

}  // namespace

// A layout kept for a pane, asked again after its rows changed, lays them out as a layout built anew does:
// on the screen's page and on printed pages, grouped or not, measured or not (by a font that its row's values
// or those of every row decide), one change at a time and several between two looks (more than the rows keep a
// record of among them).
TEST(PaneLayout, KeptLayoutFollowsTheRowsAsOneBuiltAnew)
{
    struct Change {
        const char* what;
        std::function<void(DataPane&)> make;
        bool notBuiltAnew = false;  // nor, where nothing measured reads it, laid out again
    };
    auto set = [](long row, const char* column, const char* value) {
        return [=](DataPane& p) { ASSERT_EQ(p.setItem(row, column, vr::Value(std::string(value))), 1); };
    };
    const std::string longNote(45, 'x');
    const Change changes[] = {
        {"a name", set(5, "name", "renamed"), true},
        {"a number", [](DataPane& p) { ASSERT_EQ(p.setItem(2, "n", vr::Value(int32_t(99))), 1); }, true},
        {"a key splitting its group", set(5, "dept", "x")},
        {"a group's first key joining the group before", set(4, "dept", "a")},
        {"a group's last key joining the group after", set(7, "dept", "c")},
        {"a lone row's key merging the groups around it", set(8, "dept", "b")},
        {"the first row's key", set(1, "dept", "z")},
        {"the last row's key", set(10, "dept", "z")},
        {"a measured note growing", [&](DataPane& p) { ASSERT_EQ(p.setItem(6, "note", vr::Value(longNote)), 1); }},
        {"a measured note shrinking", set(9, "note", "")},
        {"the last row's note growing", [&](DataPane& p) { ASSERT_EQ(p.setItem(10, "note", vr::Value(longNote)), 1); }},
        {"a row inserted inside a group", [](DataPane& p) { ASSERT_EQ(p.insertRow(6), 6); }},
        {"a row inserted where a group starts", [](DataPane& p) { ASSERT_EQ(p.insertRow(4), 4); }},
        {"a row inserted splitting another group", [](DataPane& p) { ASSERT_EQ(p.insertRow(2), 2); }},
        {"a row inserted first", [](DataPane& p) { ASSERT_EQ(p.insertRow(1), 1); }},
        {"a row appended", [](DataPane& p) { ASSERT_EQ(p.insertRow(0), 11); }},
        {"a row deleted inside a group", [](DataPane& p) { ASSERT_EQ(p.deleteRow(5), 1); }},
        {"a lone row deleted, the groups around it merging", [](DataPane& p) { ASSERT_EQ(p.deleteRow(8), 1); }},
        {"the first row deleted", [](DataPane& p) { ASSERT_EQ(p.deleteRow(1), 1); }},
        {"the last row deleted", [](DataPane& p) { ASSERT_EQ(p.deleteRow(10), 1); }},
        {"several changes between two looks",
         [&](DataPane& p) {
             ASSERT_EQ(p.insertRow(3), 3);
             ASSERT_EQ(p.setItem(3, "note", vr::Value(longNote)), 1);
             ASSERT_EQ(p.deleteRow(1), 1);
             ASSERT_EQ(p.setItem(6, "dept", vr::Value(std::string("a"))), 1);
             ASSERT_EQ(p.insertRow(9), 9);
             ASSERT_EQ(p.deleteRow(10), 1);
             ASSERT_EQ(p.setItem(9, "dept", vr::Value(std::string("c"))), 1);
         }},
        {"more changes than are kept",
         [](DataPane& p) {
             for (int i = 0; i < 100; ++i)
                 ASSERT_EQ(p.setItem(1 + i % 10, "dept", vr::Value(std::string(i % 3 ? "a" : "b"))), 1);
         }},
        {"more rows inserted and deleted than are kept",
         [](DataPane& p) {
             ASSERT_EQ(p.insertRow(1), 1);
             for (int i = 0; i < 40; ++i) {
                 ASSERT_EQ(p.insertRow(0), 12);
                 ASSERT_EQ(p.deleteRow(12), 1);
             }
         }},
        {"every row deleted", [](DataPane& p) {
             for (int i = 0; i < 10; ++i) ASSERT_EQ(p.deleteRow(1), 1);
         }},
    };
    struct Definition {
        const char* what;
        std::string syntax;
        PaneLayout::AutoHeight (*measurer)(DataPane&);
    };
    const std::string plain = withoutGroups();
    // A number above 50 writes its row's note larger; over every row, so are the longest notes and the notes of
    // numbers above the count of rows less three, which a row inserted or deleted moves.
    const std::string ownRow = "if(n > 50, 10, 0)";
    const std::string overRows = "if(len(note) >= max(len(note) for all) or n > count(dept for all) - 3, 10, 0)";
    const Definition definitions[] = {
        {"grouped and measured", kKept, noteMeasurer},
        {"grouped", kKept, nullptr},
        {"measured without groups", plain, noteMeasurer},
        {"neither grouped nor measured", plain, nullptr},
        {"grouped, a font of the row", withNoteFont(kKept, ownRow), fontMeasurer},
        {"a font of the row without groups", withNoteFont(plain, ownRow), fontMeasurer},
        {"grouped, a font read over every row", withNoteFont(kKept, overRows), fontMeasurer},
    };
    for (const Definition& d : definitions) {
        for (const Change& c : changes) {
            const std::string what = std::string(d.what) + ": " + c.what;
            DataPane pane;
            ASSERT_EQ(pane.create(d.syntax), 1);
            if (d.measurer) pane.setAutoHeight(d.measurer(pane));
            ASSERT_EQ(pane.importString(kKeptRows), 10);
            KeptLayout screen;
            auto screenNow = [&]() -> const PaneLayout& {
                return screen.get(pane.model(), pane.data(), pane.layoutGeneration(), false, pane.autoHeight());
            };
            screenNow();
            pane.pageLayout();
            const unsigned long built = PaneLayout::buildCount();
            c.make(pane);
            const PaneLayout& kept = screenNow();
            const unsigned long builtForScreen = PaneLayout::buildCount();
            const PaneLayout& keptPages = pane.pageLayout();
            if (c.notBuiltAnew) {
                EXPECT_EQ(builtForScreen, built) << what << ": the screen's layout is not built anew";
                // printed pages follow a value that no measured height reads
                if (d.measurer != fontMeasurer) {
                    EXPECT_EQ(PaneLayout::buildCount(), built) << what << ": nor are the pages";
                }
            }
            const long rows = pane.rowCount();
            EXPECT_EQ(layoutText(kept, rows + 1),
                      layoutText(PaneLayout::build(pane.model(), pane.data(), std::nullopt, pane.autoHeight()), rows + 1))
                << what;
            EXPECT_EQ(layoutText(keptPages, rows + 1),
                      layoutText(PaneLayout::build(pane.model(), pane.data(), pageSetupOf(pane.model()), pane.autoHeight()), rows + 1))
                << what << ", on paper";
        }
    }
}

// Rows measured again move what follows them at a cost that does not grow with the rows; runs laid out again
// after that (a row inserted or deleted, a group's key changed) start from where those moves left them.
TEST(PaneLayout, AKeptLayoutLookedAtAfterEveryChangeFollowsThemAll)
{
    const std::string longNote(45, 'x');
    for (const std::string& syntax : {std::string(kKept), withoutGroups()}) {
        DataPane pane;
        ASSERT_EQ(pane.create(syntax), 1);
        pane.setAutoHeight(noteMeasurer(pane));
        ASSERT_EQ(pane.importString(kKeptRows), 10);
        KeptLayout screen;
        auto screenNow = [&]() -> const PaneLayout& {
            return screen.get(pane.model(), pane.data(), pane.layoutGeneration(), false, pane.autoHeight());
        };
        screenNow();
        const std::function<void()> changes[] = {
            [&] { ASSERT_EQ(pane.setItem(3, "note", vr::Value(longNote)), 1); },
            [&] { ASSERT_EQ(pane.setItem(8, "note", vr::Value(longNote)), 1); },
            [&] { ASSERT_EQ(pane.insertRow(5), 5); },
            [&] { ASSERT_EQ(pane.setItem(10, "note", vr::Value(std::string())), 1); },
            [&] { ASSERT_EQ(pane.deleteRow(2), 1); },
            [&] { ASSERT_EQ(pane.setItem(1, "note", vr::Value(longNote)), 1); },
            [&] { ASSERT_EQ(pane.setItem(6, "dept", vr::Value(std::string("q"))), 1); },
            [&] { ASSERT_EQ(pane.setItem(9, "note", vr::Value(longNote)), 1); },
        };
        for (size_t i = 0; i < std::size(changes); ++i) {
            const std::string what =
                std::string(syntax == kKept ? "grouped" : "without groups") + ", change " + std::to_string(i + 1);
            changes[i]();
            const unsigned long built = PaneLayout::buildCount();
            const PaneLayout& kept = screenNow();
            EXPECT_EQ(PaneLayout::buildCount(), built) << what << ": followed, not built anew";
            const long rows = pane.rowCount() + 1;
            EXPECT_EQ(layoutText(kept, rows),
                      layoutText(PaneLayout::build(pane.model(), pane.data(), std::nullopt, pane.autoHeight()), rows))
                << what;
        }
    }
}

// Rows two panes share change through either: the other's layout follows them too.
TEST(PaneLayout, ALayoutOfSharedRowsFollowsChangesMadeThroughTheOtherPane)
{
    DataPane owner, other;
    ASSERT_EQ(owner.create(kKept), 1);
    ASSERT_EQ(other.create(kKept), 1);
    ASSERT_EQ(owner.importString("a\t1\t1\t\na\t2\t2\t\nb\t3\t3\t\n"), 3);
    ASSERT_EQ(owner.shareData(other), 1);
    ASSERT_EQ(other.pageLayout().runCount(), 7u) << "two groups and the summary";
    ASSERT_EQ(owner.setItem(2, "dept", vr::Value(std::string("b"))), 1);
    EXPECT_EQ(layoutText(other.pageLayout(), 4),
              layoutText(PaneLayout::build(other.model(), other.data(), pageSetupOf(other.model())), 4));
}
