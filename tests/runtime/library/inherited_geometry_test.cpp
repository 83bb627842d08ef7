// An inherited control where a descendant window places or sizes it anew: the window opened from its library
// files shows the control where and as large as the descendant says, each field the descendant does not give
// as the ancestor gives it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "library_test_util.h"
#include "runtime/core/object.h"
#include "runtime/core/globals.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "runtime/library/library_search_path.h"
#include "runtime/ui/control.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

using namespace vr;
using namespace vr::library;

namespace inheritedgeometry {
namespace {

// The base library's window: a button at 40, 40, 400 units across and 100 down, and a label beside it.
const char* kPlacedBase = R"(
  {"kind":"window","name":"w_placed","ancestor":"window","modified":"2020-01-01 00:00:00","title":"Placed",
   "width":2000,"height":1600,
   "controls":[{"name":"cb_go","kind":"commandbutton","text":"Go","x":40,"y":40,"width":400,"height":100},
               {"name":"st_note","kind":"statictext","text":"Note","x":40,"y":800,"width":400,"height":80}]})";

struct Geometry {
    int32_t x, y, width, height;
};

class InheritedGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureUiApplication();
        m_dir = std::filesystem::temp_directory_path() / ("vr_inherited_geometry_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        LibrarySearchPath::instance().reset();
        LibraryClasses::instance().install();
    }
    void TearDown() override
    {
        for (auto& w : openWindows()) destroy(w);
        processUiEvents();
        LibrarySearchPath::instance().reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string writeLibrary(const std::string& name, const std::string& entries)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << test::doc(entries);
        return path;
    }
    std::filesystem::path m_dir;
};

// Each descendant gives the button one field anew (or several, or none); the window opened shows the button
// there and that large: a point just inside its right and bottom edges is on the button, one just past them is
// not. The label, which no descendant declares, stays as the base library places it.
TEST_F(InheritedGeometry, ADescendantsPlaceAndSizeOfAnInheritedControlAreShown)
{
    const struct {
        const char* name;
        const char* fields;  // what the descendant gives cb_go
        Geometry shown;
    } cases[] = {
        {"w_taller", R"("height":300)", {40, 40, 400, 300}},
        {"w_lower", R"("height":60)", {40, 40, 400, 60}},
        {"w_wider", R"("width":800)", {40, 40, 800, 100}},
        {"w_moved", R"("x":200,"y":120)", {200, 120, 400, 100}},
        {"w_all", R"("x":120,"y":200,"width":640,"height":240)", {120, 200, 640, 240}},
        {"w_text", R"("text":"Start")", {40, 40, 400, 100}},
    };
    std::string entries;
    for (const auto& k : cases) {
        entries += std::string(entries.empty() ? "" : ",") + R"({"kind":"window","name":")" + k.name +
                   R"(","ancestor":"w_placed","modified":"2021-01-01 00:00:00","controls":[{"name":"cb_go",)" + k.fields +
                   "}]}";
    }
    const std::string app = writeLibrary("app.bfl", entries);
    const std::string base = writeLibrary("base.bfl", kPlacedBase);
    ASSERT_EQ(SetLibraryList(app + "," + base), 0);

    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Ref<Window> w;
        ASSERT_EQ(Open(w, k.name), 1);
        Ref<Control> go = w->findControl("cb_go");
        ASSERT_TRUE(go);
        const Geometry& g = k.shown;
        EXPECT_EQ(go->x(), g.x);
        EXPECT_EQ(go->y(), g.y);
        EXPECT_EQ(go->width(), g.width);
        EXPECT_EQ(go->height(), g.height);
        EXPECT_EQ(uitest::widgetOnTop(*go, g.width - 24, g.height - 24), "control") << "inside its far corner";
        EXPECT_EQ(uitest::widgetOnTop(*go, 24, g.height + 24), "") << "below it";
        EXPECT_EQ(uitest::widgetOnTop(*go, g.width + 24, 24), "") << "right of it";
        Ref<Control> note = w->findControl("st_note");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->y(), 800);
        EXPECT_EQ(note->height(), 80);
        EXPECT_EQ(Close(w), 1);
    }
}

}  // namespace
}  // namespace inheritedgeometry
