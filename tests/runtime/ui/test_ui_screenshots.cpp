// Pictures of the sample windows as the user sees them: every window of the sample order-entry libraries
// (created through the library classes) is opened, sheets inside the sample frame, and saved as a PNG under
// the build tree's screenshots folder for a person to look at. The checks here are what a picture shows
// that a test can read: each window opens and is drawn at its size.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "runtime/core/globals.h"
#include "runtime/io/drive_map.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "runtime/library/library_search_path.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace {

using vr::Ref;

const char* kOrdersList = "c:\\apps\\orders\\orders.bfl,c:\\apps\\orders\\ordcommon.bfl,c:\\apps\\framework\\bfbase.bfl";

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Grabs the shown window and checks that the picture is there.
void shoot(vr::Window& w, const std::string& name)
{
    const std::string path = shotPath(name);
    ASSERT_TRUE(vr::uitest::grabWindow(w, path)) << name;
    QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull()) << name;
    EXPECT_GT(img.width(), 50) << name;
    EXPECT_GT(img.height(), 50) << name;
}

class SampleScreenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        m_saved = vr::DriveMap::instance().drives();
        vr::DriveMap::instance().setDrives({{'c', std::string(VR_SAMPLES_DIR) + "/env/c"}});
        vr::library::LibrarySearchPath::instance().reset();
        vr::library::LibraryClasses::instance().install();
        ASSERT_EQ(vr::SetLibraryList(kOrdersList), 0);
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
    }
    void TearDown() override
    {
        for (auto& w : vr::openWindows()) vr::destroy(w);
        vr::processUiEvents();
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        vr::library::LibrarySearchPath::instance().reset();
        vr::DriveMap::instance().setDrives(m_saved);
    }
    std::map<char, std::string> m_saved;
};

TEST_F(SampleScreenshots, EverySampleWindowIsDrawn)
{
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_orders_frame"), 1);
    shoot(*frame, "sample_w_orders_frame");

    // Each sheet alone in the frame, then the frame with the sheet active.
    for (const char* name : {"w_order_entry", "w_order_dashboard", "w_customer_list", "w_customer_detail"}) {
        Ref<vr::Window> sheet;
        ASSERT_EQ(vr::OpenSheet(sheet, name, frame), 1) << name;
        shoot(*sheet, std::string("sample_") + name);
        shoot(*frame, std::string("sample_w_orders_frame_with_") + name);
        // The other pages of its tabs.
        for (const auto& c : sheet->controls()) {
            auto tab = c.as<vr::Tab>().lock();
            if (!tab) continue;
            for (int32_t page = 2; page <= static_cast<int32_t>(tab->controls().size()); ++page) {
                ASSERT_EQ(tab->SelectTab(page), 1);
                shoot(*sheet, std::string("sample_") + name + "_" + tab->controls()[static_cast<size_t>(page - 1)]->ClassName());
            }
        }
        EXPECT_EQ(vr::Close(sheet), 1);
    }

    // The response windows, while they run.
    for (const char* name : {"w_order_options", "w_response"}) {
        vr::responder().answerResponseWindow([name](vr::Window& w) {
            shoot(w, std::string("sample_") + name);
            vr::Close(w.refAs<vr::Window>());
        });
        Ref<vr::Window> dialog;
        EXPECT_EQ(vr::Open(dialog, name, frame), 1) << name;
    }

    // The framework's main window ancestor on its own.
    Ref<vr::Window> main;
    ASSERT_EQ(vr::Open(main, "w_main"), 1);
    shoot(*main, "sample_w_main");
}

}  // namespace
