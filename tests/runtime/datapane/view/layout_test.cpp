// The band-and-row layout: pages framed by header and footer, group headers and trailers in the stream,
// page size and orientation from the print attributes.
#include <gtest/gtest.h>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/pane_layout.h"

using namespace vr::dp;

namespace {

const char* kGroups = R"dp(release 5; datapane(units=1 print.margin.top=0 print.margin.bottom=0)
header(height=20) detail(height=10) footer(height=16) summary(height=30)
header.1(height=12 by="dept") trailer.1(height=14 by="dept")
table(column=(type=char(10) name=dept dbname="dept") column=(type=long name=n dbname="n"))
column(name=dept band=detail x=0 y=0 width=80 height=10)
column(name=n band=detail x=90 y=0 width=2000 height=10))dp";

}  // namespace

TEST(PaneLayout, GroupBandsFollowTheBreaksAndPagesKeepHeaderAndFooterRoom)
{
    DataPane pane;
    ASSERT_EQ(pane.create(kGroups), 1);
    ASSERT_EQ(pane.importString("a\t1\na\t2\nb\t3\n"), 3);
    const PaneLayout screen = PaneLayout::build(pane.model(), pane.data(), std::nullopt);
    std::vector<std::string> stream;
    for (const BandRun& r : screen.runs()) stream.push_back(screen.bandNames()[static_cast<size_t>(r.band)] + ":" + std::to_string(r.firstRow) + "x" + std::to_string(r.rows));
    EXPECT_EQ(stream, (std::vector<std::string>{"header.1:1x1", "detail:1x2", "trailer.1:2x1", "header.1:3x1", "detail:3x1",
                                                "trailer.1:3x1", "summary:0x1"}));
    EXPECT_EQ(screen.pageCount(), 1);
    EXPECT_EQ(screen.yOfRow(3), 12 + 20 + 14 + 12);
    EXPECT_EQ(screen.rowAt(0, 12 + 15), 2);
    EXPECT_EQ(screen.rowAt(0, 5), 0) << "a group header holds no detail row";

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
