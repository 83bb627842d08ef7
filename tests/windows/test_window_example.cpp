// Runs the worked example of docs/framework-windows.md and checks that the page shows exactly the code
// compiled here: the example window and the base window's declaration, byte for byte.
#include <fstream>
#include <sstream>

#include "runtime/core/event_loop.h"
#include "runtime/io/profile.h"
#include "runtime/ui/ui_testing.h"
#include "tests/windows/window_example.h"
#include "tests/windows/window_test_support.h"

VR_DEFINE(w_example_orders)

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WindowExample : public wintest::WindowTest {};

TEST_F(WindowExample, ThePageShowsTheCompiledHeaders)
{
    const std::string doc = readFile(VR_SOURCE_ROOT + "/docs/framework-windows.md");
    for (const char* file : {"tests/windows/window_example.h", "windows/w_master.h"}) {
        SCOPED_TRACE(file);
        const std::string header = readFile(VR_SOURCE_ROOT + "/" + file);
        const std::string begin = std::string("<!-- example: ") + file + " -->\n```cpp\n";
        const size_t from = doc.find(begin);
        ASSERT_NE(from, std::string::npos);
        const size_t to = doc.find("```\n<!-- end of example -->", from);
        ASSERT_NE(to, std::string::npos);
        EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), header);
    }
}

TEST_F(WindowExample, TheExampleWindowRuns)
{
    std::ofstream(hostPath("user.ini")) << "[w_example_orders Preferences]\nwindow.x=40\nwindow.width=3000\n";
    app->is_userinifile = std::string("c:\\user.ini");
    auto w = vr::create<w_example_orders>();
    vr::Ref<vr::Window> lw = w;
    ASSERT_EQ(vr::openWindow(lw), 1);
    vr::runPosted();
    EXPECT_EQ(w->x(), 40);
    EXPECT_EQ(w->width(), 3000);
    // Wider than painted: the buttons kept their distance from the right edge.
    EXPECT_GT(w->cb_save->x(), 2200);
    vr::uitest::click(*w->cb_close);
    EXPECT_FALSE(w.isValid());
    EXPECT_NE(vr::ProfileString("c:\\user.ini", "w_example_orders Preferences", "window.windowstate", ""), "");
}

}  // namespace
