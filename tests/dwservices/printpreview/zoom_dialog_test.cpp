// The zoom dialog driven as a user would through the print-preview service: the state at open (preset,
// percent text, sample rows and zoom), the presets, typed percentages, Apply, OK, Cancel, Esc and the
// close box, a typed zoom the DataPane cannot show, a record without a DataPane, and a picture of it.
#include <QtCore/Qt>

#include "dwservices/printpreview/w_zoom.h"
#include "preview_fixture.h"
#include "runtime/ui/peer_access.h"

namespace preview_test {
namespace {

using Integer = vr::types::Integer;

// Every test starts with preview switched on. zoomWith is the way in for most of them: it queues a
// script for the dialog, lets the service open it, and hands back what the service made of the
// answer.
class ZoomDialog : public PreviewFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because service() is already used on the next line.
        PreviewFixture::SetUp();
        ASSERT_EQ(*service()->of_setenabled(true), 1);
    }
    // Opens the dialog over the control at `zoom`, runs `drive` on it, answers the dialog's answer.
    int zoomWith(int16_t zoom, std::function<void(w_zoom&)> drive)
    {
        // The overload with an argument sets the zoom without a dialog; the one without an
        // argument opens it. The script is queued in between because the opening call returns only
        // once the dialog has been answered.
        EXPECT_EQ(*service()->of_setzoom(Integer(zoom)), 1);
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<w_zoom&>(w)); }, "w_zoom");
        return *service()->of_setzoom();
    }
    static std::string checkedPresets(w_zoom& w)
    {
        // The texts are joined, so an empty result means no preset is checked, and two checked at
        // once would show up as "100%75%" instead of passing unnoticed.
        std::string out;
        for (auto* rb : {&w.rb_200, &w.rb_100, &w.rb_75, &w.rb_50, &w.rb_25})
            if ((*rb)->checked()) out += (*rb)->text();
        return out;
    }
    // Reads the zoom from the sample pane itself, not from the edit. A reply that does not start
    // with a number makes stoi throw, which fails the test.
    static int sampleZoom(w_zoom& w) { return std::stoi(w.dw_preview->ObjectGet("DataPane.Print.Preview.Zoom").toString()); }
    int targetZoom() { return *service()->of_getzoom(); }
};

TEST_F(ZoomDialog, OpensOnTheTargetsZoomWithACopyOfItsRows)
{
    // Rows the target does not show are not copied.
    ASSERT_EQ(dw->SetFilter("id <= 80"), 1);
    ASSERT_EQ(dw->Filter(), 1);
    // Row 1 goes after the filter has run, so the sample must leave out both filtered and deleted
    // rows. The count below is taken after both steps.
    ASSERT_EQ(dw->DeleteRow(1), 1);
    const int rows = dw->RowCount();
    struct Case {
        int16_t zoom;
        const char* presets;
    };
    // 100 has a preset button and 80 has none, so the second case expects no button checked while
    // the edit and the sample still show 80.
    for (const Case& c : {Case{100, "100%"}, Case{80, ""}}) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(zoomWith(c.zoom, [&](w_zoom& w) {
                      EXPECT_EQ(*w.title(), "Zoom");
                      EXPECT_EQ(checkedPresets(w), c.presets);
                      EXPECT_EQ(w.em_zoom->text(), std::to_string(c.zoom));
                      EXPECT_EQ(sampleZoom(w), c.zoom);
                      EXPECT_EQ(w.dw_preview->ObjectGet("DataPane.Print.Preview").toString(), "yes");
                      EXPECT_EQ(w.dw_preview->RowCount(), rows);
                      // The first part was deleted above, so the copy has to begin with the second
                      // one.
                      EXPECT_EQ(*w.dw_preview->GetItemString(1, "part"), "Part number 2");
                      EXPECT_FALSE(w.cb_apply->enabled());
                      EXPECT_FALSE(isTrue(w.dw_preview->of_getupdateable()));
                      ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
                  }),
                  0);
        EXPECT_EQ(targetZoom(), c.zoom);
        EXPECT_EQ(dw->RowCount(), rows) << "the target keeps its rows";
    }
}

TEST_F(ZoomDialog, PresetsAndTypedPercentagesSteerTheSampleOnly)
{
    // 80 matches no preset, so the first click is a real change and a target that moved too early
    // would be noticed.
    EXPECT_EQ(zoomWith(80, [&](w_zoom& w) {
                  ASSERT_TRUE(vr::uitest::click(*w.rb_50));
                  EXPECT_EQ(sampleZoom(w), 50);
                  EXPECT_EQ(w.em_zoom->text(), "50");
                  EXPECT_TRUE(w.cb_apply->enabled());
                  EXPECT_EQ(targetZoom(), 80) << "the target waits for Apply or OK";

                  // The edit is emptied before typing so that the typed digits are its whole text
                  // and do not join the "50" already there.
                  w.em_zoom->setText("");
                  vr::uitest::typeText(*w.em_zoom, "80");
                  EXPECT_EQ(checkedPresets(w), "");
                  EXPECT_EQ(sampleZoom(w), 80);

                  w.em_zoom->setText("");
                  vr::uitest::typeText(*w.em_zoom, "50");
                  EXPECT_EQ(checkedPresets(w), "50%");
                  // A preset typed selects its button and leaves the sample where the "5" before it put it.
                  EXPECT_EQ(sampleZoom(w), 5);

                  // The step counts from the 50 in the edit, not from the 5 the sample still
                  // shows. 51 is no preset, so the button is released and the sample catches up.
                  vr::uitest::pressKey(*w.em_zoom, Qt::Key_Up);  // the spin: 51
                  EXPECT_EQ(checkedPresets(w), "");
                  EXPECT_EQ(sampleZoom(w), 51);
                  EXPECT_EQ(targetZoom(), 80);
                  ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
              }),
              0);
    EXPECT_EQ(targetZoom(), 80);
}

TEST_F(ZoomDialog, ApplyOkCancelEscAndTheCloseBoxAnswer)
{
    // `answer` is what the service returns and `target` is the control's zoom afterwards. They are
    // kept apart because Apply changes the target even when the dialog then answers 0.
    struct Case {
        const char* what;
        std::function<void(w_zoom&)> drive;
        int answer;
        int target;
    };
    const Case cases[] = {
        {"OK after a preset", [](w_zoom& w) {
             ASSERT_TRUE(vr::uitest::click(*w.rb_200));
             ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
         }, 200, 200},
        {"Apply then Cancel keeps the applied zoom and answers 0", [](w_zoom& w) {
             w.em_zoom->setText("");
             vr::uitest::typeText(*w.em_zoom, "150");
             ASSERT_TRUE(vr::uitest::click(*w.cb_apply));
             EXPECT_FALSE(w.cb_apply->enabled());
             ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
         }, 0, 150},
        {"OK without a number and nothing applied", [](w_zoom& w) {
             w.em_zoom->setText("");
             ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
         }, 0, 80},
        {"OK without a number after an Apply", [](w_zoom& w) {
             // With the edit empty, OK falls back on the zoom last applied, here 25. In the case
             // before this one nothing was applied, so the same click answers 0.
             ASSERT_TRUE(vr::uitest::click(*w.rb_25));
             ASSERT_TRUE(vr::uitest::click(*w.cb_apply));
             w.em_zoom->setText("");
             ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
         }, 25, 25},
        {"Esc", [](w_zoom& w) {
             ASSERT_TRUE(vr::uitest::click(*w.rb_200));
             ASSERT_TRUE(vr::uitest::pressKey(*w.em_zoom, Qt::Key_Escape));
         }, 0, 80},
        {"close box after an Apply answers as Cancel", [](w_zoom& w) {
             ASSERT_TRUE(vr::uitest::click(*w.rb_50));
             ASSERT_TRUE(vr::uitest::click(*w.cb_apply));
             ASSERT_TRUE(vr::uitest::closeByUser(w));
         }, 0, 50},
        {"a zoom of 0 is not applied", [](w_zoom& w) {
             w.em_zoom->setText("");
             vr::uitest::typeText(*w.em_zoom, "0");
             vr::uitest::settle();  // the sample paints with the zoom it had
             ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
         }, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 99 is none of the expected answers, so a dialog that closed without writing its own
        // result would be caught.
        vr::globals().message->DoubleParm = 99;  // a stale answer must not come through
        // zoomWith sets 80 again for each case, so a zoom applied in one case does not carry over
        // into the next.
        EXPECT_EQ(zoomWith(80, c.drive), c.answer);
        EXPECT_EQ(targetZoom(), c.target);
    }
}

TEST_F(ZoomDialog, ARecordWithoutADataPaneClosesAtOnce)
{
    // The record carries a zoom but no DataPane, and it is passed straight to the window, not
    // through the service. No script is queued, since the dialog is expected to be closed by the
    // time the open call returns.
    auto record = vr::create<n_cst_zoomattrib>();
    record->ii_zoom = int16_t(100);
    vr::globals().message->DoubleParm = 99;
    vr::Ref<vr::Window> w;
    vr::OpenWithParm(w, vr::Value(vr::Ref<vr::Object>(record)), "w_zoom");
    // Accepts either outcome: no window handed back, or one that is no longer open.
    EXPECT_FALSE(w.isValid() && w->isOpen());
    EXPECT_EQ(vr::globals().message->DoubleParm, 0);
    vr::destroy(record);
}

TEST_F(ZoomDialog, Picture)
{
    // The answer is ignored here; the script cancels only so that the opening call can return.
    zoomWith(100, [this](w_zoom& w) {
        ASSERT_TRUE(vr::uitest::click(*w.rb_50));
        vr::uitest::settle();
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_zoom.png")));
        ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
    });
}

}  // namespace
}  // namespace preview_test
