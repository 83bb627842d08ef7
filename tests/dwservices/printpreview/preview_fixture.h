// What the print-preview, zoom and page-setup tests share: a framework DataPane control on an open window
// over a report of 90 rows that runs to several pages down and two across, known to the syntax provider
// as "d_parts" so that the zoom dialog's sample can load it, and the modal responder scripted.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dwcontrol/u_dw.h"
#include "dwservices/printpreview/n_cst_dwsrv_printpreview.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/number_text.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace preview_test {

// Pixels; a price column far to the right makes the report two pages wide on letter paper.
inline const char* kParts = R"dp(release 5; datapane(units=1 processing=0 color=16777215
 print.margin.left=24 print.margin.right=24 print.margin.top=24 print.margin.bottom=24)
header(height=28) detail(height=24) footer(height=0) summary(height=0)
table(column=(type=long name=id dbname="id") column=(type=char(30) name=part dbname="part")
 column=(type=number name=price dbname="price"))
text(name=id_t band=header text="No." x=4 y=4 width=50 height=20)
text(name=part_t band=header text="Part" x=60 y=4 width=300 height=20)
text(name=price_t band=header text="Price" x=900 y=4 width=120 height=20)
column(name=id band=detail x=4 y=2 width=50 height=20)
column(name=part band=detail x=60 y=2 width=300 height=20)
column(name=price band=detail x=900 y=2 width=120 height=20 format="#,##0.00")
)dp";

class PreviewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::resetRuntime();
        vr::ensureUiApplication();
        vr::globals().message = vr::create<vr::Message>();
        vr::globals().gnv_app = vr::create<vr::NonVisualObject>();  // the platform factory reads its environment
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_parts") return std::string(kParts);
            return std::nullopt;
        });
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        window = vr::create<vr::Window>();
        window->setTitle(std::string("Parts"));
        dw = window->addControl<u_dw>("dw_parts");
        dw->Move(20, 20);
        dw->Resize(2600, 1500);
        window->Resize(2700, 1650);
        ASSERT_EQ(dw->setDataObject("d_parts"), 1);
        std::string rows;
        for (int i = 1; i <= 90; ++i)
            rows += std::to_string(i) + "\tPart number " + std::to_string(i) + "\t" + vr::numtext::shortest(i * 2.5) + "\n";
        ASSERT_EQ(dw->ImportString(rows), 90);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        EXPECT_EQ(vr::responder().pendingAnswers(), 0u);
        vr::responder().setFailureHandler(nullptr);
        vr::responder().setScripted(false);
        vr::responder().reset();
        vr::PaneFunctions::setSyntaxProvider({});
        vr::uitest::endWindowsTest();
    }
    // The service switched on through the control, as an application does.
    vr::Ref<n_cst_dwsrv_printpreview> service()
    {
        if (!dw->inv_printpreview.isValid()) dw->of_setprintpreview(true);
        return dw->inv_printpreview.as<n_cst_dwsrv_printpreview>();
    }
    std::string attribute(const std::string& path) { return dw->ObjectGet(path).toString(); }
    static std::string shot(const char* name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        return std::string(VR_SCREENSHOT_DIR) + "/" + name;
    }

    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> dw;
};

}  // namespace preview_test
