// A popup window belongs to the window it was opened over: the desktop keeps it above that window (its
// frame's, for a sheet) and only above it, a click on that window leaves it open and shown, and it closes
// with the window that owns it; one whose closequery refuses keeps its owner open.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/controls.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace owners_test {

using vr::Ref;
using Log = std::vector<std::string>;

Log g_log;
bool g_refuse = false;

QWidget* widgetOf(const vr::GraphicObject& o)
{
    return vr::ui::PeerAccess::peer(o) ? vr::ui::PeerAccess::peer(o)->widget() : nullptr;
}

class w_tool : public vr::Window {
    VR_CLASS(w_tool, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::Popup);
        setTitle(std::string("Tool"));
        Move(900, 600);
        setWidth(1200);
        setHeight(500);
        return 0;
    }
    VR_EVENT(constructor)
    int32_t closequery() { return g_refuse ? 1 : 0; }
    VR_EVENT(closequery)
    int32_t close()
    {
        g_log.push_back("tool closed");
        return 0;
    }
    VR_EVENT(close)
};

Ref<vr::Window> g_tool;

// A window (a sheet or not) with an edit and a button that opens the tool with no parent named.
class w_opener : public vr::Window {
    VR_CLASS(w_opener, vr::Window)
public:
    Ref<vr::SingleLineEdit> sle_name;
    int32_t constructor() override
    {
        setTitle(std::string("Opener"));
        setWidth(2400);
        setHeight(1200);
        sle_name = addControl<vr::SingleLineEdit>("sle_name");
        sle_name->Move(40, 40);
        sle_name->Resize(800, 88);
        auto open = addControl<vr::CommandButton>("cb_open");
        open->setText("Open");
        open->Move(40, 300);
        open->Resize(350, 100);
        open->on("clicked", *this, &w_opener::openClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void openClicked() { vr::Open(g_tool, "w_tool"); }
};

class w_owner_frame : public vr::Window {
    VR_CLASS(w_owner_frame, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::MDIHelp);
        setTitle(std::string("Frame"));
        setWidth(3600);
        setHeight(2400);
        addControl<vr::MdiClient>("mdi_1");
        return 0;
    }
    VR_EVENT(constructor)
};

class WindowOwners : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_log.clear();
        g_refuse = false;
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
    }
    void TearDown() override
    {
        g_refuse = false;
        vr::uitest::endWindowsTest();
    }
};

TEST_F(WindowOwners, APopupStaysAboveTheWindowItWasOpenedOverAndClosesWithIt)
{
    const struct {
        const char* what;
        bool onSheet;
    } cases[] = {{"opened over a window", false}, {"opened over a sheet, it belongs to the frame", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        Ref<vr::Window> frame, opener;
        if (c.onSheet) {
            ASSERT_EQ(vr::Open(frame, "w_owner_frame"), 1);
            ASSERT_EQ(vr::OpenSheet(opener, "w_opener", frame), 1);
        } else {
            ASSERT_EQ(vr::Open(opener, "w_opener"), 1);
        }
        const Ref<vr::Window> owner = c.onSheet ? frame : opener;
        vr::uitest::settle();
        ASSERT_TRUE(vr::uitest::click(*opener->findControl("cb_open").as<vr::CommandButton>().checked()));
        vr::uitest::settle();
        ASSERT_TRUE(g_tool.isValid() && g_tool->isOpen());
        EXPECT_TRUE(g_tool->ParentWindow().sameAs(opener));
        QWidget* tool = widgetOf(*g_tool);
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(tool->windowHandle(), nullptr);
        // what the desktop needs to keep it above its owner, and only above it
        EXPECT_EQ(tool->windowType(), Qt::Dialog);
        EXPECT_EQ(tool->windowHandle()->transientParent(), widgetOf(*owner)->windowHandle());
        EXPECT_FALSE(tool->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(tool->isModal());
        // a click into the owner leaves it open and shown, and the owner takes the keyboard
        ASSERT_TRUE(vr::uitest::click(*opener->findControl("sle_name").as<vr::SingleLineEdit>().checked()));
        ASSERT_TRUE(vr::uitest::typeText(*opener->findControl("sle_name").as<vr::SingleLineEdit>().checked(), "ab"));
        vr::uitest::settle();
        EXPECT_EQ(vr::uitest::shownText(*opener->findControl("sle_name").as<vr::SingleLineEdit>().checked()), "ab");
        EXPECT_TRUE(g_tool.isValid() && g_tool->isOpen());
        EXPECT_TRUE(tool->isVisible());
        if (c.onSheet) {
            // the sheet it was opened over closes; the frame it belongs to stays, and so does the tool
            ASSERT_TRUE(vr::uitest::closeByUser(*opener));
            vr::uitest::settle();
            EXPECT_FALSE(opener.isValid());
            EXPECT_TRUE(g_tool.isValid() && g_tool->isOpen());
            EXPECT_TRUE(g_log.empty());
        }
        ASSERT_TRUE(vr::uitest::closeByUser(*owner));
        vr::uitest::settle();
        EXPECT_FALSE(owner.isValid());
        EXPECT_FALSE(g_tool.isValid()) << "it closed with its owner";
        EXPECT_EQ(g_log, (Log{"tool closed"}));
    }
}

TEST_F(WindowOwners, APopupThatRefusesToCloseKeepsItsOwnerOpen)
{
    Ref<vr::Window> opener;
    ASSERT_EQ(vr::Open(opener, "w_opener"), 1);
    vr::uitest::settle();
    ASSERT_TRUE(vr::uitest::click(*opener->findControl("cb_open").as<vr::CommandButton>().checked()));
    ASSERT_TRUE(g_tool.isValid() && g_tool->isOpen());
    g_refuse = true;
    ASSERT_TRUE(vr::uitest::closeByUser(*opener));
    vr::uitest::settle();
    EXPECT_TRUE(opener.isValid() && opener->isOpen());
    EXPECT_TRUE(g_tool.isValid() && g_tool->isOpen());
    EXPECT_TRUE(g_log.empty());
    g_refuse = false;
    ASSERT_TRUE(vr::uitest::closeByUser(*opener));
    vr::uitest::settle();
    EXPECT_FALSE(opener.isValid());
    EXPECT_FALSE(g_tool.isValid());
}

}  // namespace owners_test

VR_DEFINE(owners_test::w_tool)
VR_DEFINE(owners_test::w_opener)
VR_DEFINE(owners_test::w_owner_frame)
