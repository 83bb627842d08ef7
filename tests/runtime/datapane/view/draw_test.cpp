// What the DataPane control draws, read back from a grab of its widget: computed fields in every band (with
// and without rows, a failing one showing nothing), the background and foreground layers in their order,
// the edit control's text after rows moved under the current cell, and a background set by number, drawn by
// the pane's objects as by a window and a control beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/static_text.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

using vr::Ref;

namespace {

class DpDraw : public ::testing::Test {
protected:
    void SetUp() override { vr::ensureUiApplication(); }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }

    // A control of width x height pixels (the syntax in pixel units) in a shown window.
    Ref<vr::DataPaneControl> open(const std::string& syntax, int width = 400, int height = 240)
    {
        window = vr::create<vr::Window>();
        Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_1");
        dw->Move(0, 0);
        dw->Resize(width * 32 / 7, height * 4);
        window->Resize(width * 32 / 7 + 40, height * 4 + 80);
        std::string error;
        EXPECT_EQ(dw->Create(syntax, error), 1) << error;
        EXPECT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        return dw;
    }
    static QImage grab(vr::DataPaneControl& dw)
    {
        vr::uitest::settle();
        return vr::ui::customWidget(dw)->grab().toImage();
    }
    // Pixels of text ink (near black) inside a rectangle: a drawn text has some, an empty box (grey border,
    // background colours) none.
    static int ink(const QImage& image, QRect r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 80) ++n;
        return n;
    }

    Ref<vr::Window> window;
};

// Header, summary and footer computes; an unnamed one in the detail; one whose expression cannot compile.
const char* kComputes = R"dp(release 5; datapane(units=1 color=16777215)
header(height=30) detail(height=24) summary(height=30) footer(height=30)
table(column=(type=long name=n dbname="n"))
compute(name=mem band=header expression="'Mem: 1.5 MB'" x=4 y=4 width=120 height=22 border=5 background.mode=2 background.color=12632256 font.face="MS Sans Serif" font.height=-8)
compute(name=today band=header expression="today()" format="mm/dd/yyyy" x=140 y=4 width=120 height=22 border=5 background.mode=2 background.color=12632256)
compute(name=broken band=header expression="nosuch + 1" x=280 y=4 width=100 height=22 border=5)
column(name=n band=detail x=4 y=1 width=120 height=22)
compute(band=detail expression="n * 2" x=140 y=1 width=120 height=22)
compute(name=total band=summary expression="sum(n for all)" x=4 y=4 width=120 height=22)
compute(band=footer expression="'page ' + string(1)" x=4 y=4 width=120 height=22)
)dp";

TEST_F(DpDraw, ComputesAreDrawnInEveryBandWithAndWithoutRows)
{
    auto dw = open(kComputes);
    const int footerTop = vr::ui::customWidget(*dw)->height() - 30;
    // the box's inside: its border is grey, not ink
    auto inside = [](int x, int y) { return QRect(x + 2, y + 2, 116, 18); };
    // no rows: the header's and footer's expressions are still evaluated
    QImage empty = grab(*dw);
    EXPECT_GT(ink(empty, inside(4, 4)), 0) << "a literal in the header";
    EXPECT_GT(ink(empty, inside(140, 4)), 0) << "Today() with a format in the header";
    EXPECT_EQ(ink(empty, QRect(282, 6, 96, 18)), 0) << "an expression that cannot compile shows nothing";
    EXPECT_GT(ink(empty, inside(4, footerTop + 4)), 0) << "a literal in the footer";

    ASSERT_EQ(dw->ImportString("1\n2\n"), 2);
    QImage rows = grab(*dw);
    EXPECT_GT(ink(rows, inside(140, 30 + 1)), 0) << "an unnamed compute in a detail row";
    EXPECT_GT(ink(rows, inside(4, 30 + 2 * 24 + 4)), 0) << "an aggregate in the summary";
    EXPECT_GT(ink(rows, inside(4, 4)), 0) << "the header with rows";
    EXPECT_EQ(ink(rows, QRect(282, 6, 96, 18)), 0);
}

// Objects Modify creates without a band stand in the detail: drawn in every row, not in the header above.
TEST_F(DpDraw, ObjectsCreatedWithoutABandAreDrawnInEveryDetailRow)
{
    auto dw = open(R"dp(release 5; datapane(units=1 color=16777215)
header(height=30) detail(height=24)
table(column=(type=long name=n dbname="n"))
column(name=n band=detail x=4 y=1 width=120 height=22)
)dp");
    ASSERT_EQ(dw->ImportString("1\n2\n"), 2);
    ASSERT_EQ(dw->Modify("create text(name=t_new text='Text' x=140 y=1 width=120 height=22) "
                         "create compute(name=c_new expression=\"'Sum ' + string(n)\" x=270 y=1 width=120 height=22)"),
              "");
    EXPECT_EQ(dw->Describe("t_new.band c_new.band"), "detail\ndetail");
    QImage image = grab(*dw);
    for (int x : {140, 270}) {
        for (int row = 0; row < 2; ++row)
            EXPECT_GT(ink(image, QRect(x + 2, 30 + row * 24 + 3, 116, 16)), 0) << "x " << x << ", row " << row + 1;
        EXPECT_EQ(ink(image, QRect(x, 0, 120, 28)), 0) << "x " << x << ": nothing in the header";
        EXPECT_EQ(ink(image, QRect(x, 30 + 2 * 24 + 2, 120, 24)), 0) << "x " << x << ": no third row";
    }
}

// A background set by number is that colour, the highest number (16777215, white) as much as any: none of
// them is read as one of the desktop's colours, whose codes lie above it. Set on a window, a static text and
// a DataPane text object (by Modify), each read back from a grab of its widget, the pane's own colour yellow
// around the object.
TEST_F(DpDraw, ABackgroundSetByNumberIsThatColourUpToWhite)
{
    auto units = [](int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Horizontal); };
    auto unitsDown = [](int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Vertical); };
    window = vr::create<vr::Window>();
    window->Resize(units(460), unitsDown(320));
    Ref<vr::StaticText> label = window->addControl<vr::StaticText>("st_1");
    label->setText("");
    label->Move(units(10), unitsDown(10));
    label->Resize(units(100), unitsDown(40));
    Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_1");
    dw->Move(units(10), unitsDown(60));
    dw->Resize(units(200), unitsDown(100));
    std::string error;
    ASSERT_EQ(dw->Create("release 5; datapane(units=1 color=65535) header(height=60) detail(height=24)\n"
                         "table(column=(type=long name=n dbname=\"n\"))\n"
                         "text(name=t band=header text=\"\" x=10 y=10 width=100 height=40 border=0 background.mode=2 "
                         "background.color=0)\n",
                         error),
              1)
        << error;
    ASSERT_EQ(vr::openWindow(window), 1);
    vr::uitest::settle();
    QWidget* client = vr::ui::PeerAccess::peer(*window)->childArea();
    QWidget* text = vr::ui::PeerAccess::peer(*label)->widget();
    ASSERT_TRUE(client && text);
    const QColor face = QApplication::palette().color(QPalette::Window);
    ASSERT_NE(face.name().toStdString(), "#ffffff") << "the desktop's face must differ from white for white to be told from it";
    const struct {
        const char* what;
        int64_t number;
        QColor drawn;
    } cases[] = {
        {"white", 16777215, QColor(255, 255, 255)},
        {"white less one in red", 16777214, QColor(254, 255, 255)},
        {"white less one in blue", 16711679, QColor(255, 255, 254)},
        {"grey", 8421504, QColor(128, 128, 128)},
        {"the desktop's window background, by its code", 79741120, face},
    };
    // (as "#rrggbb", so that a failure shows the colours)
    auto at = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).name().toStdString(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->setBackColor(c.number);
        label->setBackColor(c.number);
        ASSERT_EQ(dw->Modify("t.background.color=" + std::to_string(c.number)), "");
        vr::uitest::settle();
        const std::string drawn = c.drawn.name().toStdString();
        EXPECT_EQ(at(client->grab().toImage(), 330, 30), drawn) << "the window";
        EXPECT_EQ(at(text->grab().toImage(), 50, 20), drawn) << "the static text";
        const QImage pane = grab(*dw);
        EXPECT_EQ(at(pane, 60, 30), drawn) << "the pane's text object";
        EXPECT_EQ(at(pane, 150, 30), "#ffff00") << "the pane around it";
    }
}

TEST_F(DpDraw, BackgroundLayerLiesUnderTheBandsAndForegroundOverThem)
{
    const std::string path = (std::filesystem::path(VR_BUILD_DIR) / "dp_draw_layer.png").string();
    QImage picture(100, 60, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    // the picture is defined after the band's text and still lies under it; the foreground rectangle is
    // defined first and still lies over the band's text
    const std::string syntax = R"dp(release 5; datapane(units=1 color=16777215) header(height=40) detail(height=30)
table(column=(type=char(10) name=a dbname="a"))
rectangle(name=over band=foreground x=200 y=5 width=40 height=30 brush.color=255 pen.color=255)
text(name=t band=header text="" x=10 y=5 width=250 height=30 background.mode=2 background.color=65280)
bitmap(name=paper band=background filename=")dp" + path + R"dp(" x=0 y=0 width=100 height=60)
)dp";
    auto dw = open(syntax);
    QImage image = grab(*dw);
    EXPECT_EQ(image.pixelColor(5, 2), QColor(0, 255, 255)) << "the background picture shows where nothing covers it";
    EXPECT_EQ(image.pixelColor(50, 20), QColor(0, 255, 0)) << "the band's text lies over the background";
    EXPECT_EQ(image.pixelColor(220, 20), QColor(255, 0, 0)) << "the foreground lies over the band";
    EXPECT_EQ(image.pixelColor(150, 20), QColor(0, 255, 0));
}

// The edit control over the current cell shows that cell's item after rows moved under it: the rows are
// added one by one (the first becomes current), then moved by a sort, a filter or a delete.
TEST_F(DpDraw, EditOverTheCurrentCellFollowsRowsMovedUnderIt)
{
    const char* values = R"dp(release 5; datapane(units=1 color=16777215) header(height=0) detail(height=24)
table(column=(type=char(250) name=value dbname="value"))
column(name=value band=detail x=4 y=1 width=200 height=22 tabsequence=10)
)dp";
    struct Case {
        const char* what;
        std::function<void(vr::DataPaneControl&)> move;
        const char* first;
    };
    const Case cases[] = {
        {"sorted", [](vr::DataPaneControl& dw) { dw.SetSort(std::string("value A")), dw.Sort(); }, "007"},
        {"filtered", [](vr::DataPaneControl& dw) { dw.SetFilter(std::string("left(value, 1) <> 'O'")), dw.Filter(); }, "Abel"},
        {"first row deleted", [](vr::DataPaneControl& dw) { dw.DeleteRow(1); }, "Abel"},
    };
    for (const Case& c : cases) {
        auto dw = open(values);
        for (const char* v : {"O'Brien", "Abel", "007"}) dw->SetItem(dw->InsertRow(0), "value", vr::Value(std::string(v)));
        ASSERT_EQ(dw->GetRow(), 1) << c.what;
        c.move(*dw);
        vr::uitest::settle();
        EXPECT_EQ(dw->GetItemString(1, "value").valueOr(""), c.first) << c.what;
        EXPECT_EQ(dw->GetText(), c.first) << c.what;
        auto* edit = vr::ui::customWidget(*dw)->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible()) << c.what;
        EXPECT_EQ(edit->text().toStdString(), c.first) << c.what;
        vr::destroy(window);
    }
}

}  // namespace
