// Runs the worked example of docs/framework-classes.md and checks that the document shows exactly the code
// compiled here (the block between its "example" markers is the header, byte for byte).
#include <gtest/gtest.h>
#include "runtime/ui/peer_access.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "tests/docs/framework_example.h"

VR_DEFINE(zeb_n_cst_example, zev_n_cst_example, n_cst_example)
VR_DEFINE(zeb_m_example, zev_m_example, m_example)
VR_DEFINE(zeb_w_example, zev_w_example, w_example, w_example_app)

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FrameworkExample : public ::testing::Test {
protected:
    void SetUp() override { vr::resetRuntime(); }
    void TearDown() override { vr::resetRuntime(); }
};

TEST_F(FrameworkExample, TheDocumentShowsTheCompiledHeader)
{
    const char* root = std::getenv("VR_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "run through ctest, which sets VR_SOURCE_DIR";
    const std::string doc = readFile(std::string(root) + "/docs/framework-classes.md");
    const std::string header = readFile(std::string(root) + "/tests/docs/framework_example.h");
    const std::string begin = "<!-- example: tests/docs/framework_example.h -->\n```cpp\n";
    const std::string end = "```\n<!-- end of example -->";
    const size_t from = doc.find(begin);
    ASSERT_NE(from, std::string::npos);
    const size_t to = doc.find(end, from);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), header)
        << "copy tests/docs/framework_example.h into the document's example block";
}

TEST_F(FrameworkExample, WindowControlsMenuServiceAndHook)
{
    const size_t before = vr::liveObjectCount();
    vr::Ref<w_example_app> w = vr::createByName<w_example_app>("w_example_app");
    ASSERT_TRUE(w.isValid());

    // The open script: the hook is posted, the application's override switches the service on.
    EXPECT_EQ(w->TriggerEvent("open"), 1);
    EXPECT_FALSE(w->inv_example.isValid());
    vr::runPosted();
    ASSERT_TRUE(w->inv_example.isValid());
    EXPECT_TRUE(w->inv_example->iw_requestor.sameAs(w));
    EXPECT_EQ(w->of_setexample(true).value(), 0);
    EXPECT_EQ(w->TriggerEvent("zeb_preopen"), -1);  // declared, never overridden

    // The controls' scripts, one overridden by the application's window.
    EXPECT_EQ(w->cb_ok->TriggerEvent("clicked"), 1);
    EXPECT_EQ(w->il_saves, 1);
    EXPECT_EQ(w->is_log, (std::vector<std::string>{"postopen", "ok"}));

    // The menu's command reaches the window's script through the router.
    auto save = w->MenuID()->findItemDeep("m_save");
    ASSERT_TRUE(save.isValid());
    vr::ui::PeerAccess::userChose(*save);
    EXPECT_EQ(w->il_saves, 2);
    EXPECT_EQ(w->MenuID()->Dynamic("of_sendmessage", {vr::Value("zeb_unknown")}).toInt64(), 0);

    // Never opened on screen: destroying the window takes its controls, menu and service along.
    vr::destroy(w);
    EXPECT_EQ(vr::liveObjectCount(), before);
}

TEST_F(FrameworkExample, ServiceSwitchedOffByTheWindowsClose)
{
    auto w = vr::create<w_example>();
    EXPECT_EQ(w->of_setexample(vr::null).value(), -1);
    EXPECT_EQ(w->of_setexample(true).value(), 1);
    auto service = w->inv_example;
    w->TriggerEvent("close");
    EXPECT_FALSE(service.isValid());
    EXPECT_EQ(w->of_setexample(false).value(), 0);
}

}  // namespace
