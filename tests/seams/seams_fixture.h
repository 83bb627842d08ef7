// The real application manager in gnv_app, a frame of the framework's frame class with its sheet manager
// switched on, sheets of the framework's main window with the master menu, and a window of no framework
// class with the master menu; a scripted responder for message boxes and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <filesystem>
#include <string>
#include <vector>

#include "app/n_cst_appmanager.h"
#include "app/n_msg.h"
#include "frame/w_frame.h"
#include "runtime/core/globals.h"
#include "runtime/io/registry.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "windows/w_main.h"

namespace seams_test {

class w_seamframe : public w_frame {
    VR_CLASS(w_seamframe, w_frame)
public:
    void zeb_preopen() override { of_setsheetmanager(true); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Vrelmont Utility"));
        setWidth(3600);
        setHeight(2000);
    }
};

class w_seamsheet : public w_main {
    VR_CLASS(w_seamsheet, w_main)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Orders"));
        setWidth(1800);
        setHeight(900);
        setMenuName("m_master");
    }
};

// A window of no framework class: it has no message router.
class w_seamplain : public vr::Window {
    VR_CLASS(w_seamplain, vr::Window)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Plain"));
        setMenuName("m_master");
    }
};

class SeamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        vr::ensureUiApplication();
        dir = std::filesystem::temp_directory_path() /
              ("vr_seams_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        vr::setRegistryFile((dir / "registry.json").string());
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        vr::globals().message = vr::create<n_msg>();
        app = vr::create<n_cst_appmanager>();
        vr::globals().gnv_app = app;
    }
    void TearDown() override
    {
        vr::destroyOpenWindows();
        vr::uitest::settle();
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        vr::resetRuntime();
        vr::setRegistryFile("");
        std::filesystem::remove_all(dir);
    }

    // The frame, realised, with `sheets` sheets (the last one active).
    void openFrame(int sheets)
    {
        ASSERT_EQ(vr::Open(frame, "w_seamframe"), 1);
        for (int i = 0; i < sheets; ++i) openSheet();
        vr::uitest::settle();
    }
    void openSheet()
    {
        vr::Ref<vr::Window> sheet;
        ASSERT_EQ(vr::OpenSheet(sheet, "w_seamsheet", frame), 1);
        this->sheets.push_back(sheet);
    }
    static vr::Ref<vr::Menu> itemOf(const vr::Ref<vr::Window>& w, const char* name) { return w->MenuID()->findItemDeep(name); }
    static QMainWindow* hostOf(vr::Window& w) { return qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(w)->widget()); }

    // The buttons each toolbar of the window shows, a bar ending with "/".
    static std::vector<std::string> toolbarButtons(vr::Window& w)
    {
        std::vector<std::string> shown;
        for (QToolBar* tb : hostOf(w)->findChildren<QToolBar*>()) {
            if (tb->isHidden()) continue;
            for (QAction* a : tb->actions()) {
                if (a->isVisible()) shown.push_back(a->isSeparator() ? "|" : a->text().toStdString());
            }
            shown.push_back("/");
        }
        return shown;
    }

    // Opens the drop-down of the menu-bar title as the user does (its items are brought up to date then)
    // and closes it again.
    static void openDropDown(vr::Window& w, const std::string& title)
    {
        for (QAction* a : hostOf(w)->menuBar()->actions()) {
            if (a->text().toStdString() != title || !a->menu()) continue;
            a->menu()->popup(hostOf(w)->mapToGlobal(QPoint(0, 0)));
            vr::uitest::settle();
            a->menu()->hide();
            return;
        }
        ADD_FAILURE() << "no drop-down " << title;
    }

    std::string screenshot(vr::Window& w, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        const std::string path = std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(vr::uitest::grabWindow(w, path)) << name;
        return path;
    }

    std::filesystem::path dir;
    vr::Ref<n_cst_appmanager> app;
    vr::Ref<vr::Window> frame;
    std::vector<vr::Ref<vr::Window>> sheets;
};

}  // namespace seams_test
