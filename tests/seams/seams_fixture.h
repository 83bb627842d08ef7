// The real application manager in gnv_app (the application services' fixture), a frame of the framework's frame class with its sheet manager
// switched on, sheets of the framework's main window with the master menu, that window over a pane of staff,
// and a window of no framework class with the master menu; a scripted responder for message boxes and dialogs.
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
#include "dwcontrol/u_dw.h"
#include "frame/w_frame.h"
#include "runtime/core/globals.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "tests/app/app_fixture.h"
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

// The framework's main window with the master menu and a u_dw of staff rows filling it.
class w_staff : public w_main {
    VR_CLASS(w_staff, w_main)
public:
    vr::Ref<u_dw> dw_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2000);
        setHeight(1000);
        setMenuName("m_master");
        dw_1 = addControl<u_dw>("dw_1");
        dw_1->Resize(1900, 700);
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

class SeamsTest : public AppFixture {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        AppFixture::SetUp();
    }
    void TearDown() override
    {
        vr::destroyOpenWindows();
        vr::uitest::settle();
        AppFixture::TearDown();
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

    vr::Ref<vr::Window> frame;
    std::vector<vr::Ref<vr::Window>> sheets;
};

}  // namespace seams_test
