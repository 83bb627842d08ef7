// The real application manager with Exit and About logging, and test doubles for what else the menus reach
// by name (framework frames and sheets with their routers, a sheet manager) and a fixture that realises an MDI frame with sheets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/n_cst_appmanager.h"
#include "menus/m_frame.h"
#include "menus/m_master.h"
#include "runtime/core/array.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/ui/mdi_client.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace menus_test {

// What the doubles saw, in order: "sheet zeb_save hourglass", "frame zeb_new arrow", "exit", "about".
inline std::vector<std::string> g_log;

inline std::string pointerWord()
{
    return vr::currentPointer() == vr::Pointer::HourGlass ? "hourglass" : "arrow";
}

// The real application manager (its debug service is what the menus read by name); only Exit, which would
// end the program, and About, which would show its dialog, log instead.
class n_appmanager_double : public n_cst_appmanager {
    VR_CLASS(n_appmanager_double, n_cst_appmanager)
public:
    void zeb_exit() override { g_log.push_back("exit"); }
    Integer of_about() override
    {
        g_log.push_back("about " + pointerWord());
        return int16_t{1};
    }
};

// A framework window's router: logs the name with the pointer shape and answers as told.
#define MENUS_TEST_ROUTER(Who)                                                                            \
    Integer ii_answer = int16_t{1};                                                                       \
    VR_SCRIPT(Integer, zeb_messagerouter, (const String& as_message))                                    \
    {                                                                                                     \
        g_log.push_back(std::string(Who) + " " + *as_message + " " + pointerWord());                     \
        return ii_answer;                                                                                 \
    }                                                                                                     \
    VR_SCRIPT(Boolean, zeb_descendant, ()) { return true; }

// The sheet manager as the Window drop-down reads it.
class n_sheetmanager_double : public vr::NonVisualObject {
    VR_CLASS(n_sheetmanager_double, vr::NonVisualObject)
public:
    vr::Ref<vr::Window> iw_frame;
    vr::Nullable<int16_t> ie_arrange = vr::null;  // nothing recorded
    VR_FUNC(Integer, of_getsheets, (vr::Array<vr::Ref<vr::Window>>& aw_sheet))
    {
        int16_t li_count = 0;
        for (auto lw = iw_frame->GetFirstSheet(); lw.isValid(); lw = iw_frame->GetNextSheet(lw)) aw_sheet[++li_count] = lw;
        return li_count;
    }
    VR_FUNC(vr::Nullable<int16_t>, of_getcurrentstate, ()) { return ie_arrange; }
};

// A framework MDI frame with micro-help, its client area and the frame menu.
class w_frame_double : public vr::Window {
    VR_CLASS(w_frame_double, vr::Window)
public:
    MENUS_TEST_ROUTER("frame")
    VR_FIELD(vr::Ref<n_sheetmanager_double>, inv_sheetmanager);

protected:
    void onCreated() override
    {
        Super::onCreated();
        setWindowType(vr::WindowType::MDIHelp);
        setTitle(std::string("Vrelmont Utility"));
        setWidth(4000);
        setHeight(2000);
        addControl<vr::MdiClient>("mdi_1");
        setMenuName("m_frame");
    }
};

// A framework sheet with the master menu.
class w_sheet_double : public vr::Window {
    VR_CLASS(w_sheet_double, vr::Window)
public:
    MENUS_TEST_ROUTER("sheet")

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Orders"));
        setWidth(1800);
        setHeight(1000);
        setMenuName("m_master");
    }
};

// A sheet of a window class that is not a framework window: it has no router.
class w_plain_sheet : public vr::Window {
    VR_CLASS(w_plain_sheet, vr::Window)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Plain"));
        setMenuName("m_master");
    }
};

// A stand-alone framework window (no frame) with the master menu.
class w_main_double : public vr::Window {
    VR_CLASS(w_main_double, vr::Window)
public:
    MENUS_TEST_ROUTER("main")

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Main"));
        setMenuName("m_master");
    }
};

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        g_log.clear();
        app = vr::create<n_appmanager_double>();
        vr::globals().gnv_app = app;
    }
    void TearDown() override
    {
        vr::destroyOpenWindows();
        vr::uitest::settle();
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        vr::resetRuntime();
    }
    void debugOn() { ASSERT_EQ(*app->of_setdebug(true), 1); }

    // A realised frame with `sheets` framework sheets open (the last one active).
    void openFrame(int sheets)
    {
        ASSERT_EQ(vr::Open(frame, "w_frame_double"), 1);
        for (int i = 0; i < sheets; ++i) {
            vr::Ref<vr::Window> sheet;
            ASSERT_EQ(vr::OpenSheet(sheet, "w_sheet_double", frame), 1);
            this->sheets.push_back(sheet.as<w_sheet_double>());
        }
    }
    w_frame_double& theFrame() { return *frame.as<w_frame_double>().checked(); }
    // The item of the window's menu, by name at any depth.
    static vr::Ref<vr::Menu> itemOf(const vr::Ref<vr::Window>& w, const char* name)
    {
        return w->MenuID()->findItemDeep(name);
    }

    vr::Ref<n_appmanager_double> app;
    vr::Ref<vr::Window> frame;
    std::vector<vr::Ref<w_sheet_double>> sheets;
};

// The captions a drop-down shows, separators as "-".
inline std::vector<std::string> shownCaptions(const vr::Menu& m)
{
    std::vector<std::string> out;
    for (const auto& it : m.items()) {
        if (it->visible()) out.push_back(it->text());
    }
    return out;
}

// Every item of a menu tree, depth first.
inline void collect(const vr::Menu& m, std::vector<vr::Menu*>& out)
{
    for (const auto& it : m.items()) {
        out.push_back(it.lock().get());
        collect(*it.lock(), out);
    }
}

}  // namespace menus_test
