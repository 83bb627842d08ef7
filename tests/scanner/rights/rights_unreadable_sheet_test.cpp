// A sheet whose rights could not be read takes no command of its frame's menu either: with the sheet active,
// New chosen on the frame's menu bar by a click, by its menu keys, by its shortcut or by its toolbar button
// runs none of the sheet's scripts, and goes to the frame, which still takes its own commands. Each road is
// taken first before any rights, and again with rights that can be read.
#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/w_frame.h"
#include "menus/m_frame.h"
#include "runtime/core/application.h"
#include "runtime/ui/ui_testing.h"
#include "scanner/u_security.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "windows/w_main.h"

namespace scannertest::unreadablesheet {

// Who took each New command, in order.
std::vector<std::string> g_took;

// The frame menu with a toolbar button for New, as an application's frame menu may give it.
class m_newframe : public m_frame {
    VR_CLASS(m_newframe, m_frame)
protected:
    void onCreated() override
    {
        Super::onCreated();
        findItemDeep("m_new")->setToolbarItemName("ScriptNo!");
    }
};

// The framework's frame with that menu; New on it is the frame's own command.
class w_newframe : public w_frame {
    VR_CLASS(w_newframe, w_frame)
public:
    void zeb_new() override { g_took.push_back("frame"); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        EXPECT_EQ(setMenuName("m_newframe"), 1);
        setTitle(std::string("Vrelmont Utility"));
        setWidth(3600);
        setHeight(2000);
    }
};

// A sheet of the framework's main window without a menu of its own: the frame's menu serves it.
class w_newsheet : public w_main {
    VR_CLASS(w_newsheet, w_main)
public:
    void zeb_new() override { g_took.push_back("sheet"); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Orders"));
        setWidth(1800);
        setHeight(900);
    }
};

namespace {

class RightsUnreadableSheet : public ClerkRightsTest {
protected:
    void TearDown() override
    {
        g_took.clear();
        ClerkRightsTest::TearDown();
    }

    // New by every road of the frame, each answered by who took it ("Ctrl+N: sheet").
    static std::vector<std::string> newByEveryRoad(vr::Window& frame)
    {
        const struct {
            const char* road;
            std::function<bool(vr::Window&, vr::Menu&)> take;
        } roads[] = {
            {"File > New clicked", [](vr::Window&, vr::Menu& item) { return vr::uitest::clickMenuItem(item); }},
            {"Alt+F N",
             [](vr::Window& f, vr::Menu&) {
                 if (!vr::uitest::pressKey(f, Qt::Key_F, Qt::AltModifier) || !QApplication::activePopupWidget()) return false;
                 return vr::uitest::pressKey(Qt::Key_N);
             }},
            {"Ctrl+N", [](vr::Window& f, vr::Menu&) { return vr::uitest::pressKey(f, Qt::Key_N, Qt::ControlModifier); }},
            {"toolbar New", [](vr::Window&, vr::Menu& item) { return vr::uitest::clickToolbarButton(item); }},
        };
        std::vector<std::string> took;
        for (const auto& r : roads) {
            g_took.clear();
            vr::Ref<vr::Menu> item = frame.MenuID()->findItemDeep("m_new");
            EXPECT_TRUE(r.take(frame, *item.checked())) << r.road << " reached no New";
            EXPECT_TRUE(vr::uitest::waitFor([] { return !g_took.empty(); })) << r.road << ": nobody took New";
            vr::uitest::settle();
            for (const std::string& who : g_took) took.push_back(std::string(r.road) + ": " + who);
            // A drop-down the keys left open is closed, as the person's Escape would.
            for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
                QApplication::activePopupWidget()->close();
                vr::uitest::settle();
            }
        }
        return took;
    }
    static std::vector<std::string> everyRoadTo(const std::string& who)
    {
        std::vector<std::string> took;
        for (const char* road : {"File > New clicked", "Alt+F N", "Ctrl+N", "toolbar New"}) took.push_back(std::string(road) + ": " + who);
        return took;
    }
};

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Ann's rights set on the active sheet: when they could not be read, the frame's New goes past the sheet to
// the frame, by every road; when they could, the sheet takes it as before.
TEST_P(RightsUnreadableSheet, ItTakesNoCommandOfTheFramesMenuAndTheFrameStillTakesItsOwn)
{
    const struct {
        const char* what;
        const char* awayAtInit;  // the table away while the user is identified, "" for none
        const char* awayAtSet;   // ... while the sheet's rows are read
    } cases[] = {
        {"readable rights", "", ""},
        {"the memberships unreadable (-6)", "security_groupings", ""},
        {"the sheet's rows unreadable", "", "security_info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vr::Ref<vr::Window> frame = vr::create<w_newframe>();
        ASSERT_EQ(vr::openWindow(frame), 1);
        vr::Ref<vr::Window> sheet;
        ASSERT_EQ(vr::OpenSheet(sheet, "w_newsheet", frame), 1);
        vr::uitest::settle();
        ASSERT_TRUE(vr::IsValid(frame->GetActiveSheet()));
        EXPECT_EQ(frame->GetActiveSheet().get(), sheet.get());
        EXPECT_EQ(newByEveryRoad(*frame), everyRoadTo("sheet")) << "before any rights";

        const bool unreadable = *c.awayAtInit || *c.awayAtSet;
        setAnnsRights(sheet, c.awayAtInit, c.awayAtSet, false);  // no rows for the sheet, or none read
        ASSERT_TRUE(vr::IsValid(sheet));
        EXPECT_EQ(frame->GetActiveSheet().get(), sheet.get()) << "the closed sheet is still the active one";
        if (*c.awayAtInit && !isPostgres()) {
            EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("rights_unreadable_sheet")));
        }

        EXPECT_EQ(newByEveryRoad(*frame), everyRoadTo(unreadable ? "frame" : "sheet"));
        ASSERT_TRUE(vr::uitest::closeByUser(*frame));
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !vr::IsValid(frame) && !vr::IsValid(sheet); }))
            << "the title-bar close ended the frame and its sheet";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsUnreadableSheet, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::unreadablesheet

VR_DEFINE(scannertest::unreadablesheet::m_newframe, scannertest::unreadablesheet::w_newframe,
          scannertest::unreadablesheet::w_newsheet)
