// Nested reports of a composite report on a shown DataPane control: each report as high as its rows, the
// reports below sliding after the ones above as drawn (or keeping their place), side by side ones sliding
// left after the real width of their neighbour, the footer after the last row or at the foot of the frame,
// the criteria keeping rows, and a composite longer than a page going on to the next pages whole rows at a
// time. Pictures go to the build's screenshots folder for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QImage>
#include <QWidget>

#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/band_placement.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/printed_text.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace {

// A nested report in the platform's units: a title in a header, one row of 56 units per name and an
// "End" footer, `width` units wide. Names are "<prefix> 01", "<prefix> 02" ...
std::string part(const std::string& prefix, int rows, long width = 610, long header = 56, long footer = 56)
{
    char name[64];
    std::string data;
    for (int i = 1; i <= rows; ++i) {
        std::snprintf(name, sizeof name, " \"%s %02d\"", prefix.c_str(), i);
        data += name;
    }
    const std::string w = std::to_string(width - 10);
    return "release 5; datapane(units=0 color=16777215) header(height=" + std::to_string(header) +
           ") detail(height=56) summary(height=0) footer(height=" + std::to_string(footer) +
           ") table(column=(type=char(20) name=who dbname=\"who\")) "
           "text(name=who_t band=header text=\"" + prefix + " list\" x=10 y=2 width=" + w + " height=52 font.weight=700) "
           "column(name=who band=detail x=10 y=2 width=" + w + " height=52) "
           "text(name=end_t band=footer text=\"End of " + prefix + "\" x=10 y=2 width=" + w + " height=52) " +
           (rows > 0 ? "data(" + data + ")" : std::string());
}

struct Nested {
    std::string dataObject;
    long x;
    long y;
    long width;
    std::string slide;  // the slideup (vertical) or slideleft (side by side) value
    std::string trailFooter = "yes";
    std::string criteria = "";
    long height = 97;
};

// The composite the report service writes, with the given reports.
std::string composite(const std::vector<Nested>& reports, bool vertical)
{
    std::string s = "Release 5; datapane(units=0 color=16777215 processing=5 print.orientation = 0 print.margin.top=0 "
                    "print.margin.bottom=0 ) detail(height=289 color='16777215'  height.autosize=yes) "
                    "table(column=(type=char(10) name=a dbname='a' ) unbound = 'yes') ";
    for (const Nested& n : reports)
        s += " report(band=detail dataobject='" + n.dataObject + "' x='" + std::to_string(n.x) + "' y='" +
             std::to_string(n.y) + "' height='" + std::to_string(n.height) + "' width='" + std::to_string(n.width) +
             "' height.autosize=yes criteria='" + n.criteria + "' border='2' trail_footer=" + n.trailFooter +
             (vertical ? " slideup=" : " slideleft=") + n.slide + ")";
    return s;
}



// A frame's left edge: a dark line down the whole span, within a pixel of `x`.
bool edgeAt(const QImage& image, int x, int top, int bottom)
{
    for (int dx = -1; dx <= 1; ++dx) {
        bool whole = true;
        for (int y = top; y <= bottom && whole; ++y) whole = qGray(image.pixel(x + dx, y)) < 160;
        if (whole) return true;
    }
    return false;
}

class DpNested : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::PaneFunctions::setSyntaxProvider([this](const std::string& name) -> std::optional<std::string> {
            auto it = parts.find(name);
            if (it == parts.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override
    {
        resetViewRuntime();
        std::filesystem::remove_all(printDir());
    }
    Ref<vr::DataPaneControl> open(const std::string& syntax)
    {
        if (window.isValid()) vr::destroy(window);
        window = vr::create<vr::Window>();
        Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_1");
        dw->Move(0, 0);
        dw->Resize(4000, 3600);
        window->Resize(4100, 3700);
        std::string error;
        EXPECT_EQ(dw->Create(syntax, error), 1) << error;
        EXPECT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        return dw;
    }
    // The names the composite's unnamed report objects were given, in order.
    static std::vector<std::string> reportNames(vr::DataPaneControl& dw)
    {
        std::vector<std::string> names;
        for (const auto& o : dw.pane().model().objects())
            if (o.kind == "report") names.push_back(o.name);
        return names;
    }
    static vr::dp::BandPlacement placed(vr::DataPaneControl& dw)
    {
        return vr::dp::BandPlacement::of(dw.pane(), "detail", 1, [&dw](const std::string& n) { return dw.nestedReport(n); });
    }
    static QImage image(vr::DataPaneControl& dw) { return vr::ui::customWidget(dw)->grab().toImage(); }
    static void shot(vr::DataPaneControl& dw, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        vr::ui::customWidget(dw)->grab().save(QString::fromStdString(std::string(VR_SCREENSHOT_DIR) + "/dp_nested_" + name + ".png"));
    }
    static std::filesystem::path printDir()
    {
        return std::filesystem::temp_directory_path() / ("dp_nested_" + std::to_string(::getpid()));
    }
    std::string printed(vr::DataPaneControl& dw, const std::string& name)
    {
        const auto dir = printDir();
        std::filesystem::create_directories(dir);
        const std::string pdf = (dir / (name + ".pdf")).string();
        EXPECT_EQ(dw.ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
        EXPECT_EQ(dw.Print(), 1);
        return pdf;
    }

    std::map<std::string, std::string> parts;
    Ref<vr::Window> window;
};

}  // namespace

TEST_F(DpNested, ReportsSlideUpAfterTheReportsAboveAsDrawn)
{
    struct Case {
        const char* slide;
        int rows[3];
        long x3;  // the third report's x: far right, nothing is directly above it
        bool noFooterFirst;  // the first report without a footer: empty, it is lower than its frame
        long y[3];
    };
    // rows of 56 with a header and a footer of 56: 5, 0 and 2 rows are 392, 112 and 224 high
    const Case cases[] = {
        {"AllAbove", {5, 0, 2}, 1, false, {1, 396, 511}},
        {"allabove", {5, 0, 2}, 1, false, {1, 396, 511}},
        {"ALLABOVE", {5, 0, 2}, 2000, false, {1, 396, 511}},
        {"directlyabove", {5, 0, 2}, 2000, false, {1, 396, 201}},
        {"DirectlyAbove", {5, 0, 2}, 1, false, {1, 396, 511}},
        {"no", {5, 0, 2}, 1, false, {1, 101, 201}},
        // an empty report of 56 lets the next one slide up above its declared y
        {"AllAbove", {0, 1, 0}, 1, true, {1, 60, 231}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slide) + " " + std::to_string(c.rows[0]));
        parts["d_staff"] = c.noFooterFirst ? part("Staff", c.rows[0], 610, 56, 0) : part("Staff", c.rows[0]);
        parts["d_rooms"] = part("Room", c.rows[1]);
        parts["d_tools"] = part("Tool", c.rows[2]);
        auto dw = open(composite({{"d_staff", 1, 1, 610, c.slide}, {"d_rooms", 1, 101, 610, c.slide},
                                  {"d_tools", c.x3, 201, 610, c.slide}}, true));
        const auto band = placed(*dw);
        ASSERT_EQ(band.objects().size(), 3u);
        long lowest = 0;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(band.objects()[i].y, c.y[i]) << "report " << i + 1;
            lowest = std::max(lowest, band.objects()[i].bottom());
        }
        EXPECT_EQ(dw->screenLayout().bodyHeight(), std::max(289L, lowest)) << "the detail band holds them all";
    }

    // as printed: every report's rows come before the next report's title, none drawn over another
    parts["d_staff"] = part("Staff", 8);
    parts["d_rooms"] = part("Room", 0);
    parts["d_tools"] = part("Tool", 3);
    auto dw = open(composite({{"d_staff", 1, 1, 610, "AllAbove"}, {"d_rooms", 1, 101, 610, "AllAbove"},
                              {"d_tools", 1, 201, 610, "AllAbove"}}, true));
    shot(*dw, "vertical");
    const auto pages = pdfPages(printed(*dw, "vertical"));
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    const std::vector<std::string> order = {"Staff list", "Staff 08", "End of Staff", "Room list",
                                            "End of Room", "Tool list", "Tool 03", "End of Tool"};
    size_t at = 0;
    for (const std::string& word : order) {
        const size_t found = text.find(word, at);
        ASSERT_NE(found, std::string::npos) << word << " after the words before it in\n" << text;
        at = found;
    }
}

TEST_F(DpNested, ReportsSideBySideSlideLeftAfterTheRealWidthOfTheirNeighbour)
{
    // the definitions are narrower than the widths written for them: 420, 340 and 360 drawn
    parts["d_staff"] = part("Staff", 3, 420);
    parts["d_rooms"] = part("Room", 5, 340);
    parts["d_tools"] = part("Tool", 2, 360);
    struct Case {
        const char* slide[3];
        long x[3];
    };
    const Case cases[] = {
        {{"yes", "yes", "yes"}, {1, 441, 801}},
        {{"YES", "no", "yes"}, {1, 521, 881}},
        {{"no", "no", "no"}, {1, 521, 961}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slide[1]) + " " + c.slide[2]);
        auto dw = open(composite({{"d_staff", 1, 1, 500, c.slide[0]}, {"d_rooms", 521, 1, 420, c.slide[1]},
                                  {"d_tools", 961, 1, 400, c.slide[2]}}, false));
        const auto band = placed(*dw);
        ASSERT_EQ(band.objects().size(), 3u);
        const long widths[3] = {420, 340, 360};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(band.objects()[i].x, c.x[i]) << "report " << i + 1;
            EXPECT_EQ(band.objects()[i].width, widths[i]);
        }
        // the third report's frame is drawn where it slid to
        const QImage shown = image(*dw);
        const double sx = dw->pixelsPerUnit(true), sy = dw->pixelsPerUnit(false);
        const int top = static_cast<int>(10 * sy), bottom = static_cast<int>(200 * sy);
        EXPECT_TRUE(edgeAt(shown, static_cast<int>(c.x[2] * sx), top, bottom));
        if (c.x[2] != 961) {
            EXPECT_FALSE(edgeAt(shown, static_cast<int>(961 * sx), top, bottom));
            if (std::string(c.slide[1]) == "yes") shot(*dw, "side_by_side");
        }
    }
}

TEST_F(DpNested, FooterTrailsTheLastRowOrStandsAtTheFootOfTheFrame)
{
    parts["d_staff"] = part("Staff", 2);  // 56 + 2 x 56 + 56 = 224 high
    const struct {
        const char* trail;
        long footerTop;  // below the report's top
        long frame;
    } cases[] = {{"yes", 168, 224}, {"no", 600 - 56, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trail);
        Nested n{"d_staff", 1, 1, 610, "AllAbove", c.trail};
        n.height = 600;
        auto dw = open(composite({n}, true));
        EXPECT_EQ(placed(*dw).objects().at(0).height, c.frame);
        const QImage shown = image(*dw);
        const double sx = dw->pixelsPerUnit(true), sy = dw->pixelsPerUnit(false);
        auto rows = [&](long from, long to) {
            return QRect(static_cast<int>(20 * sx), static_cast<int>((1 + from) * sy) + 1, static_cast<int>(300 * sx),
                         static_cast<int>((to - from) * sy) - 2);
        };
        EXPECT_TRUE(inkIn(shown, rows(c.footerTop, c.footerTop + 56))) << "the footer's text";
        const long other = c.footerTop == 168 ? 600 - 56 : 168;
        EXPECT_FALSE(inkIn(shown, rows(other, other + 56)));
        if (std::string(c.trail) == "no") shot(*dw, "footer_at_foot");
    }
}

TEST_F(DpNested, CriteriaKeepTheRowsTheyHoldAndAFailingOneKeepsNone)
{
    parts["d_staff"] = part("Staff", 5);
    const struct {
        const char* criteria;
        long rows;
    } cases[] = {{"", 5}, {"who > ~'Staff 02~'", 3}, {"who = ~'Staff 04~' or who = ~'Staff 01~'", 2},
                 {"nosuch > 1", 0}, {"who >", 0}, {"len(who) / 0 > 1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criteria);
        Nested n{"d_staff", 1, 1, 610, "AllAbove"};
        n.criteria = c.criteria;
        auto dw = open(composite({n}, true));
        const std::string name = reportNames(*dw).at(0);
        vr::dp::DataPane* nested = dw->nestedReport(name);
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(nested->rowCount(), c.rows);
        EXPECT_EQ(placed(*dw).objects().at(0).height, 112 + 56 * c.rows);
        EXPECT_FALSE(image(*dw).isNull()) << "the paint goes on";
    }
    // criteria set later apply to the rows drawn from then on
    auto dw = open(composite({{"d_staff", 1, 1, 610, "AllAbove"}}, true));
    const std::string name = reportNames(*dw).at(0);
    ASSERT_EQ(dw->nestedReport(name)->rowCount(), 5);
    EXPECT_EQ(dw->Modify(name + ".criteria=\"who < ~'Staff 03~'\""), "");
    EXPECT_EQ(dw->nestedReport(name)->rowCount(), 2);
    EXPECT_EQ(dw->screenLayout().bodyHeight(), 289);
}

TEST_F(DpNested, ACompositeLongerThanAPageGoesOnToTheNextPagesWholeRowsAtATime)
{
    // three reports of 40 rows of 56: about 7000 units down pages of 4224
    parts["d_staff"] = part("Staff", 40);
    parts["d_rooms"] = part("Room", 40);
    parts["d_tools"] = part("Tool", 40);
    auto dw = open(composite({{"d_staff", 1, 1, 610, "AllAbove"}, {"d_rooms", 1, 101, 610, "AllAbove"},
                              {"d_tools", 1, 201, 610, "AllAbove"}}, true));
    const vr::dp::PaneLayout& layout = dw->pageLayout();
    ASSERT_GE(layout.pageCount(), 2);
    long shown = 0;
    for (size_t i = 0; i < layout.runCount(); ++i) {
        const vr::dp::BandRun r = layout.run(i);
        EXPECT_EQ(r.offset, shown) << "each page goes on where the one before stopped";
        shown += r.height;
    }
    EXPECT_EQ(shown, placed(*dw).height());
    EXPECT_EQ(layout.pageOfRow(1), 1);

    const auto pages = pdfPages(printed(*dw, "long"));
    ASSERT_EQ(static_cast<long>(pages.size()), layout.pageCount());
    // every row printed once, none cut in two over a page break, in order
    for (const char* prefix : {"Staff", "Room", "Tool"}) {
        size_t page = 0, at = 0;
        for (int i = 1; i <= 40; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s %02d", prefix, i);
            int count = 0;
            for (const std::string& p : pages)
                for (size_t f = p.find(name); f != std::string::npos; f = p.find(name, f + 1)) ++count;
            EXPECT_EQ(count, 1) << name;
            while (page < pages.size() && pages[page].find(name, at) == std::string::npos) {
                ++page;
                at = 0;
            }
            ASSERT_LT(page, pages.size()) << name << " comes after the row before it";
            at = pages[page].find(name, at);
        }
    }
    // the preview shows the second page from the same layout
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value("yes")), "");
    EXPECT_EQ(dw->ScrollNextPage(), 2) << "a composite without rows of its own pages through its reports";
    vr::uitest::settle();
    shot(*dw, "preview_page2");
}
