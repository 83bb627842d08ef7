// The print-preview service on a shown multi-page report: preview, rulers and zoom switched and read back,
// zooms the DataPane cannot show refused, page numbers and counts down and across, first, last, next and
// prior page, the answers without a DataPane, and the zoom dialog's answer (or none) through of_setzoom.
#include "dwservices/printpreview/w_zoom.h"
#include "preview_fixture.h"
#include "runtime/core/class_registry.h"

using vr::Ref;

namespace preview_test {
namespace {

using Integer = vr::types::Integer;
using Boolean = vr::types::Boolean;

class PrintPreviewService : public PreviewFixture {};

// A zoom dialog answering with a fraction, and one that cannot be made.
class w_zoom_fraction : public w_zoom {
    VR_CLASS(w_zoom_fraction, w_zoom)
public:
    long_t close() override
    {
        vr::CloseWithReturn(self(), vr::Value(75.9));
        return 0;
    }
};
class w_zoom_broken : public w_zoom {
    VR_CLASS(w_zoom_broken, w_zoom)
public:
    int32_t constructor() override { throw vr::RuntimeError(vr::ErrorCode::NullObjectReference, "broken"); }
    VR_EVENT(constructor)
};

TEST_F(PrintPreviewService, SwitchesAndZoomRoundTripOnTheDataPane)
{
    auto pp = service();
    EXPECT_TRUE(identical(pp->of_getenabled(), Boolean(false)));
    EXPECT_EQ(*pp->of_setenabled(true), 1);
    EXPECT_EQ(attribute("DataPane.Print.Preview"), "yes");
    EXPECT_TRUE(identical(pp->of_getenabled(), Boolean(true)));
    EXPECT_EQ(*pp->of_setruler(true), 1);
    EXPECT_TRUE(identical(pp->of_getruler(), Boolean(true)));
    EXPECT_EQ(*pp->of_setzoom(Integer(int16_t(150))), 1);
    EXPECT_EQ(*pp->of_getzoom(), 150);

    // NULL is refused before anything is written.
    EXPECT_EQ(*pp->of_setenabled(vr::null), -1);
    EXPECT_EQ(*pp->of_setruler(vr::null), -1);
    EXPECT_EQ(*pp->of_setzoom(Integer(vr::null)), -1);
    EXPECT_TRUE(identical(pp->of_getenabled(), Boolean(true)));
    EXPECT_EQ(*pp->of_getzoom(), 150);

    // A zoom the DataPane cannot show is refused by it, and the service says so; the preview still paints.
    for (int16_t zoom : {int16_t(0), int16_t(-20), int16_t(1001)}) {
        SCOPED_TRACE(zoom);
        EXPECT_EQ(*pp->of_setzoom(Integer(zoom)), -1);
        EXPECT_EQ(*pp->of_getzoom(), 150);
    }
    vr::uitest::settle();
    EXPECT_EQ(*pp->of_setzoom(Integer(int16_t(1000))), 1);

    EXPECT_EQ(*pp->of_setenabled(false), 1);
    EXPECT_TRUE(identical(pp->of_getenabled(), Boolean(false)));

    // The control's toggles go through the service.
    EXPECT_TRUE(dw->zeb_printpreview());
    EXPECT_FALSE(dw->zeb_ruler()) << "the rulers were on";
    EXPECT_TRUE(identical(pp->of_getruler(), Boolean(false)));
}

TEST_F(PrintPreviewService, PagesDownAndAcrossFirstLastNextAndPrior)
{
    auto pp = service();
    ASSERT_EQ(*pp->of_setenabled(true), 1);
    const int32_t pages = dw->PageCount();
    ASSERT_GE(pages, 3) << "the report must run to several pages";
    EXPECT_EQ(*pp->of_pagecount(), pages);
    EXPECT_EQ(*pp->of_page(), 1);
    EXPECT_EQ(*pp->of_pagecountacross(), 2);
    EXPECT_EQ(*pp->of_pageacross(), 1);

    const int32_t last = dw->ScrollToRow(2147483647);
    EXPECT_EQ(*pp->of_firstpage(), dw->ScrollToRow(0));
    EXPECT_EQ(dw->Page(), 1);
    EXPECT_EQ(*pp->of_lastpage(), last);
    EXPECT_EQ(dw->Page(), pages);
    // The service answers the page shown, not the page of the first row.
    EXPECT_EQ(*pp->of_page(), pages);
    EXPECT_EQ(dw->zeb_previouspage(), pages - 1);
    EXPECT_EQ(*pp->of_page(), pages - 1);
    EXPECT_EQ(dw->zeb_nextpage(), pages);
    EXPECT_EQ(*pp->of_page(), pages);
    EXPECT_EQ(*pp->of_firstpage(), dw->ScrollToRow(0));
    EXPECT_EQ(dw->Page(), 1);
    EXPECT_EQ(*pp->of_page(), 1);
}

TEST_F(PrintPreviewService, WithoutADataPaneNothingIsTouched)
{
    auto lone = vr::create<n_cst_dwsrv_printpreview>();
    for (Integer answer : {lone->of_page(), lone->of_pagecount(), lone->of_pageacross(), lone->of_pagecountacross(),
                           lone->of_getzoom(), lone->of_firstpage(), lone->of_lastpage(), lone->of_setenabled(true),
                           lone->of_setruler(true), lone->of_setzoom(Integer(int16_t(50)))})
        EXPECT_EQ(*answer, -1);
    EXPECT_TRUE(lone->of_getenabled().isNull());
    EXPECT_TRUE(lone->of_getruler().isNull());
    EXPECT_EQ(*lone->of_setzoom(), -1) << "no dialog either (the responder would fail)";

    // A DataPane that goes away leaves the service without one.
    lone->of_setrequestor(dw);
    EXPECT_EQ(*lone->of_getzoom(), 100);
    vr::destroy(window);
    EXPECT_EQ(*lone->of_getzoom(), -1);
    EXPECT_TRUE(lone->of_getenabled().isNull());
    vr::destroy(lone);
}

TEST_F(PrintPreviewService, TheZoomDialogsAnswerAndNoStaleOne)
{
    auto pp = service();
    ASSERT_EQ(*pp->of_setenabled(true), 1);
    vr::responder().answerResponseWindow([](vr::Window& w) {
        auto& zoom = dynamic_cast<w_zoom&>(w);
        ASSERT_TRUE(vr::uitest::click(*zoom.rb_75));
        ASSERT_TRUE(vr::uitest::click(*zoom.cb_ok));
    }, "w_zoom");
    EXPECT_EQ(dw->zeb_zoom(), 75);
    EXPECT_EQ(*pp->of_getzoom(), 75);

    // A fraction in the answer is cut toward zero.
    ASSERT_TRUE(vr::ClassRegistry::instance().setOverride("w_zoom", "w_zoom_fraction"));
    vr::responder().answerResponseWindow([](vr::Window& w) { vr::Close(w.refAs<vr::Window>()); }, "w_zoom_fraction");
    EXPECT_EQ(*pp->of_setzoom(), 75);

    // A dialog that cannot be opened answers -1, not the number an earlier one left in the message.
    vr::globals().message->DoubleParm = 42;
    ASSERT_TRUE(vr::ClassRegistry::instance().setOverride("w_zoom", "w_zoom_broken"));
    EXPECT_EQ(*pp->of_setzoom(), -1);
    vr::ClassRegistry::instance().clearOverride("w_zoom");
}

TEST_F(PrintPreviewService, PicturesWithRulersAtTwoZooms)
{
    auto pp = service();
    ASSERT_EQ(*pp->of_setenabled(true), 1);
    ASSERT_EQ(*pp->of_setruler(true), 1);
    ASSERT_EQ(dw->zeb_nextpage(), 2);
    for (int16_t zoom : {int16_t(100), int16_t(50)}) {
        ASSERT_EQ(*pp->of_setzoom(Integer(zoom)), 1);
        vr::uitest::settle();
        const std::string name = "preview_rulers_" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(vr::uitest::grabWindow(*window, shot(name.c_str())));
    }
}

}  // namespace
}  // namespace preview_test

VR_DEFINE(preview_test::w_zoom_fraction, preview_test::w_zoom_broken)
