// A manual drag from one DataPane dropped on another by a real press, move and release: the drop names the
// row and object under the pointer, whatever units the target pane is laid out in and at its zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>

#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/drag.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace droptest {

std::vector<std::string> g_drops;

// A list whose click on a row starts dragging it, as the sort lists do.
class dw_from : public vr::DataPaneControl {
    VR_CLASS(dw_from, vr::DataPaneControl)
public:
    int32_t clicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject>)
    {
        if (row > 0) Drag(vr::DragMode::Begin);
        return 0;
    }
    VR_EVENT(clicked)
};

// Records each drop: the source, the row and the object named, with its band.
class dw_to : public vr::DataPaneControl {
    VR_CLASS(dw_to, vr::DataPaneControl)
public:
    int32_t dragdrop(Ref<vr::Control> source, int32_t row, Ref<vr::DwObject> dwo)
    {
        g_drops.push_back((source.isValid() ? source->ClassName() : std::string("-")) + " " + std::to_string(row) + " " +
                          (dwo.isValid() ? dwo->Name() + " " + dwo->Band() : std::string("-")));
        return 0;
    }
    VR_EVENT(dragdrop)
};

const char* kFrom = R"dp(release 5; datapane(units=0 color=16777215) detail(height=96)
table(column=(type=char(20) name=name dbname="name"))
column(name=name band=detail x=9 y=8 width=800 height=80)
)dp";

// The target as the screen shows it at 96 dots per inch and 100%, in pixels: a heading over the name, two
// rows of a name and a code, and the pane's background below them.
struct Box {
    int x, y, width, height;
};
constexpr int kHeader = 24, kDetail = 24;
constexpr Box kName{8, 2, 160, 20}, kCode{176, 2, 80, 20};

// A unit a pane may be laid out in (its units per inch across and down), and the pane's zoom.
struct Unit {
    const char* name;
    int units;
    double acrossPerInch, downPerInch;
    int zoom;
};

// The target's definition in a unit: each place of the pixel picture above, divided by the zoom, so that the
// pane shows the same picture at its zoom.
std::string targetSyntax(const Unit& u)
{
    auto across = [&](int px) { return std::to_string(std::lround(px * u.acrossPerInch / 96 * 100 / u.zoom)); };
    auto down = [&](int px) { return std::to_string(std::lround(px * u.downPerInch / 96 * 100 / u.zoom)); };
    auto place = [&](const Box& b) {
        return " x=" + across(b.x) + " y=" + down(b.y) + " width=" + across(b.width) + " height=" + down(b.height);
    };
    return "release 5; datapane(units=" + std::to_string(u.units) + " color=16777215) header(height=" + down(kHeader) +
           ") detail(height=" + down(kDetail) +
           ")\ntable(column=(type=char(20) name=name dbname=\"name\") column=(type=char(5) name=code dbname=\"code\"))\n"
           "text(name=name_t band=header text=\"Name\"" + place(kName) + ")\n"
           "column(name=name band=detail" + place(kName) + ")\n"
           "column(name=code band=detail" + place(kCode) + ")\n";
}

int32_t units(int pixels, bool across)
{
    return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
}

class Drops : public ::testing::Test {
public:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_drops.clear();
    }
    void TearDown() override { resetViewRuntime(); }
};

// Each target is dropped on in turn, with the drag started on the list's first row; the list is in the
// window's units, the target in each unit a pane has.
TEST_F(Drops, ADropNamesTheObjectUnderThePointerInEveryUnitOfThePane)
{
    const Unit cases[] = {
        {"the window's units", 0, 96.0 * 32 / 7, 96.0 * 4, 100},
        {"pixels", 1, 96, 96, 100},
        {"thousandths of an inch", 2, 1000, 1000, 100},
        {"thousandths of a centimetre", 3, 2540, 2540, 100},
        {"pixels at 200%", 1, 96, 96, 200},
    };
    const struct {
        const char* what;
        int x, y;  // pixels of the target
        const char* named;
    } targets[] = {
        {"the name of row 2", kName.x + kName.width / 2, kHeader + kDetail + kDetail / 2, "dw_from 2 name detail"},
        {"the heading", kName.x + kName.width / 2, kHeader / 2, "dw_from 0 name_t header"},
        {"the background below the rows", kName.x + kName.width / 2, kHeader + 2 * kDetail + 40, "dw_from 0 datapane detail"},
    };
    for (const Unit& u : cases) {
        SCOPED_TRACE(std::string("the target in ") + u.name);
        Ref<vr::Window> window = vr::create<vr::Window>();
        Ref<dw_from> from = window->addControl<dw_from>("dw_from");
        from->Move(0, 0);
        from->Resize(units(200, true), units(200, false));
        Ref<dw_to> to = window->addControl<dw_to>("dw_to");
        to->Move(units(220, true), 0);
        to->Resize(units(320, true), units(300, false));
        window->Resize(units(560, true), units(320, false));
        std::string error;
        ASSERT_EQ(from->Create(kFrom, error), 1) << error;
        ASSERT_EQ(from->ImportString("Moss\nTate\n"), 2);
        ASSERT_EQ(to->Create(targetSyntax(u), error), 1) << error << "\n" << targetSyntax(u);
        ASSERT_EQ(to->ImportString("Moss\tA\nTate\tB\n"), 2);
        if (u.zoom != 100) {
            ASSERT_EQ(to->Modify("DataPane.Zoom=" + std::to_string(u.zoom)), "");
        }
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        if (u.units == 1 && u.zoom == 100) {
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_drop_pixels.png"));
        }
        for (const auto& t : targets) {
            SCOPED_TRACE(t.what);
            g_drops.clear();
            ASSERT_TRUE(vr::uitest::drag(*from, units(100, true), units(12, false), *to, units(t.x, true), units(t.y, false)));
            vr::uitest::settle();
            EXPECT_EQ(g_drops, std::vector<std::string>{t.named});
            EXPECT_FALSE(vr::DraggedObject().isValid());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        vr::destroy(window);
        vr::uitest::settle();
    }
}

}  // namespace droptest

VR_DEFINE(droptest::dw_from, droptest::dw_to)
