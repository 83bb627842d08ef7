// The platform service over the runtime's real windows and dialogs (offscreen, modals scripted): the
// page-setup dialog opened by class name, the print dialog owned by an open window, this program's own
// top-level windows found by title, and text measured with the font's own metrics.
#include "dwservices/printpreview/w_pagesetup.h"
#include "runtime/core/message.h"
#include "runtime/io/system_info.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "services/f_setplatform.h"
#include "services/platform_seams.h"
#include "tests/services/services_fixture.h"

// The font library keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

class w_platform_main : public vr::Window {
    VR_CLASS(w_platform_main, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Vrelmont Main"));
        return 0;
    }
    VR_EVENT(constructor)
};

}  // namespace

namespace vr::test {
namespace {

using String = n_cst_platform::String;

class PlatformUiTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ensureUiApplication();
        responder().reset();
        responder().setScripted(true);
        responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        f_setplatform(platform, true);
    }
    void TearDown() override
    {
        for (auto& w : openWindows()) destroy(w);
        processUiEvents();
        EXPECT_EQ(responder().pendingAnswers(), 0u);
        responder().setFailureHandler(nullptr);
        responder().reset();
        platform_seams::reset();
        ServicesTest::TearDown();
    }
    Ref<n_cst_platform> platform;
};

TEST_F(PlatformUiTest, PageSetupOpensTheWindowByItsClassName)
{
    for (bool confirm : {true, false}) {
        responder().answerResponseWindow(
            [confirm](Window& w) {
                auto& dialog = dynamic_cast<w_pagesetup&>(w);
                dialog.em_left->setText("");
                uitest::typeText(*dialog.em_left, "0.03");
                ASSERT_TRUE(uitest::click(confirm ? *dialog.cb_ok : *dialog.cb_cancel));
            },
            "w_pagesetup");
        s_pagesetupattrib ps;
        ps.i_units = 2;
        EXPECT_EQ(platform->of_pagesetupdlg(ps), confirm ? 1 : 0);
        EXPECT_EQ(ps.i_units, 2);
        EXPECT_EQ(ps.str_papersize[1]->s_type, "Default");  // the dialog's tables came back
        EXPECT_EQ(ps.i_marginleft, confirm ? 30 : 0);
        EXPECT_EQ(isTrue(ps.b_actiontaken), confirm);
    }
}

TEST_F(PlatformUiTest, PrintDialogOwnedByAnOpenWindow)
{
    Ref<w_platform_main> main;
    ASSERT_EQ(Open(main), 1);
    Ref<Object> window = main;

    PrintDialogSettings chosen;
    chosen.range = PrintDialogSettings::Range::Pages;
    chosen.fromPage = 2;
    chosen.toPage = 3;
    chosen.copies = 4;
    chosen.collate = false;
    responder().answerPrintDialog(chosen);
    s_printdlgattrib pd;
    pd.b_allpages = true;
    pd.l_copies = 1;
    pd.l_minpage = 1;
    pd.l_maxpage = 5;
    EXPECT_EQ(platform->of_printdlg(pd, window), 1);
    EXPECT_TRUE(pd.b_pagenums);
    EXPECT_FALSE(pd.b_allpages);
    EXPECT_EQ(pd.l_frompage, 2);
    EXPECT_EQ(pd.l_topage, 3);
    EXPECT_EQ(pd.l_copies, 4);
    EXPECT_FALSE(pd.b_collate);
    EXPECT_EQ(pd.l_maxpage, 5);

    responder().cancelPrintDialog();
    const s_printdlgattrib before = pd;
    EXPECT_LE(platform->of_printdlg(pd, window), 0);
    EXPECT_EQ(pd, before);

    // A window that is not open has no handle: no dialog is shown.
    auto closed = create<w_platform_main>();
    const size_t shown = responder().shown().size();
    EXPECT_EQ(platform->of_printdlg(pd, Ref<Object>(closed)), -1);
    EXPECT_EQ(responder().shown().size(), shown);
    destroy(closed);
}

TEST_F(PlatformUiTest, FindsThisProgramsOwnTopLevelWindows)
{
    Ref<w_platform_main> main;
    ASSERT_EQ(Open(main), 1);
    const uint64_t handle = platform->of_findwindow(String("Vrelmont Main"));
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(handle, static_cast<uint64_t>(main->Handle()));
    EXPECT_EQ(platform->of_getwindowtext(handle), "Vrelmont Main");
    EXPECT_EQ(platform->of_findwindow(String("vrelmont main")), 0u);  // the title must match exactly
    EXPECT_EQ(platform->of_getwindowtext(handle + 1000), "");
}

TEST_F(PlatformUiTest, TextSizeFromTheFontsMetrics)
{
    Ref<w_platform_main> main;
    ASSERT_EQ(Open(main), 1);
    Ref<Object> window = main;
    auto size = [&](const std::string& text, int points, bool bold) {
        int h = -1, w = -1;
        EXPECT_EQ(platform->of_gettextsize(window, String(text), String("Sans Serif"), int16_t(points), bold, false,
                                           false, h, w),
                  1);
        return std::pair<int, int>(w, h);
    };
    const auto [iW, iH] = size("iiii", 10, false);
    const auto [mW, mH] = size("MMMM", 10, false);
    EXPECT_GT(iW, 0);
    EXPECT_GT(iH, 0);
    EXPECT_LT(iW, mW);  // a proportional font, not the fixed-width estimate
    EXPECT_EQ(iH, mH);
    EXPECT_GT(size("MMMM", 20, false).second, mH);
    EXPECT_GT(size("", 10, false).first, 0);  // an empty text measures one blank
    EXPECT_GE(size("MMMM", 10, true).first, mW);
}

}  // namespace
}  // namespace vr::test

VR_DEFINE(w_platform_main)
