// A fixture that realises an application's frame (a w_frame descendant) with sheets, with the real
// application manager, which holds the micro-help option and the frame it was told about.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/n_cst_appmanager.h"
#include "frame/w_frame.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/io/system_info.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "windows/w_main.h"

namespace frame_test {

// The application's frame: switches its services on as it opens, as an application does.
class w_appframe : public w_frame {
    VR_CLASS(w_appframe, w_frame)
public:
    bool withSheetManager = true;
    bool withStatusBar = false;
    void zeb_preopen() override
    {
        if (withSheetManager) of_setsheetmanager(true);
        if (withStatusBar) of_setstatusbar(true);
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Vrelmont Utility"));
        setWidth(3600);
        setHeight(2200);
    }
};

class w_appsheet : public w_main {
    VR_CLASS(w_appsheet, w_main)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setWidth(1600);
        setHeight(900);
    }
};

// Memory and resource figures as the operating-system layer reports them.
class FixedSystemInfo : public vr::SystemInfo {
public:
    int64_t availablePageFile = 1572864;
    int resources = 40;
    vr::MemoryStatus memoryStatus() override
    {
        vr::MemoryStatus m;
        m.availablePageFile = availablePageFile;
        m.availablePhysical = availablePageFile;
        return m;
    }
    int freeResources(int) override { return resources; }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        app = vr::create<n_cst_appmanager>();
        vr::globals().gnv_app = app;
        info = std::make_shared<FixedSystemInfo>();
        vr::setSystemInfo(info);
    }
    void TearDown() override
    {
        vr::destroyOpenWindows();
        vr::uitest::settle();
        vr::setSystemInfo(nullptr);
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        vr::resetRuntime();
    }

    // Opens the frame with the given titles as sheets, the last one active.
    void openFrame(const std::vector<std::string>& titles, bool sheetManager = true, bool statusBar = false)
    {
        vr::Ref<w_appframe> f = vr::create<w_appframe>();
        f->withSheetManager = sheetManager;
        f->withStatusBar = statusBar;
        frame = f;
        ASSERT_EQ(vr::openWindow(frame), 1);
        for (const std::string& title : titles) {
            vr::Ref<vr::Window> sheet;
            ASSERT_EQ(vr::OpenSheet(sheet, "w_appsheet", frame), 1);
            sheet->setTitle(title);
            sheets.push_back(sheet);
        }
        vr::uitest::settle();
    }
    w_appframe& theFrame() { return *frame.as<w_appframe>().checked(); }

    static std::string screenshot(vr::Window& w, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        const std::string path = std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(vr::uitest::grabWindow(w, path)) << name;
        return path;
    }

    vr::Ref<n_cst_appmanager> app;
    std::shared_ptr<FixedSystemInfo> info;
    vr::Ref<vr::Window> frame;
    std::vector<vr::Ref<vr::Window>> sheets;
};

struct Geometry {
    vr::WindowState state;
    int32_t x, y, width, height;
    bool operator==(const Geometry&) const = default;
};

inline Geometry geometryOf(const vr::Window& w) { return {w.windowState(), w.x(), w.y(), w.width(), w.height()}; }

// A nullable integer as a number, -9999 for NULL, for comparing in one expectation.
inline int64_t num(const vr::Nullable<int16_t>& v) { return v.isNull() ? -9999 : *v; }

}  // namespace frame_test
