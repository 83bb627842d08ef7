// Replace All from the Replace dialog while the pane cannot leave its current row: the value typed there does
// not pass validation, so every search finds a row the pane cannot move to. The run must end after the
// refusal has been shown, not bring the validation message back for ever.
#include <memory>

#include "dwservices/find/w_replace.h"
#include "runtime/builtins/number.h"
#include "tests/dwservices/find/find_fixture.h"

namespace findtest {
namespace {

using ReplaceAllBlocked = FindFixture;

// A pane's cell at a pixel of the pane (its units are pixels), as the click helper takes it: in window units.
constexpr int32_t xUnits(int px) { return px * 32 / 7; }
constexpr int32_t yUnits(int px) { return px * 4; }

TEST_F(ReplaceAllBlocked, ReplaceAllEndsWhenThePaneCannotMoveToTheRowFound)
{
    rows("a\t1\nb\t2\nc\t3\nc\t4\n");
    dw->TriggerEvent("zeb_replacedlg");
    vr::Ref<w_replace> dlg;
    for (auto& w : vr::openWindows())
        if (auto typed = w.as<w_replace>()) dlg = typed;
    ASSERT_TRUE(dlg.isValid());
    vr::uitest::settle();
    ASSERT_EQ(dlg->ddlb_findwhere->SelectedItem(), "Name");
    ASSERT_TRUE(vr::uitest::typeText(*dlg->sle_findwhat, "c"));
    ASSERT_TRUE(vr::uitest::typeText(*dlg->sle_replace, "z"));

    // The person types a value that is no number into row 1's Qty and goes back to the dialog.
    ASSERT_TRUE(vr::uitest::click(*dw, xUnits(150), yUnits(24 + 11)));
    ASSERT_EQ(dw->GetColumnName(), "qty");
    ASSERT_TRUE(vr::uitest::typeText(*dw, "x"));
    const std::string typed = vr::uitest::shownText(*dw);
    ASSERT_FALSE(vr::IsNumber(typed)) << typed;

    // Every message box is answered OK, up to a bound: past it the search is made to find nothing, so that
    // a run that would not end fails instead of hanging.
    static constexpr int kAnswers = 8;
    for (int i = 0; i < kAnswers; ++i) vr::responder().answerMessageBox(1);
    // The handler outlives this body until the fixture ends the test: it holds what it uses itself.
    auto unanswered = std::make_shared<int>(0);
    vr::responder().setFailureHandler([unanswered, pane = dw](const std::string& text) {
        if (++*unanswered > 1) return;
        ADD_FAILURE() << "a message box came back after " << kAnswers << " answers: " << text;
        if (!pane.isValid()) return;
        for (int32_t r = 1; r <= pane->RowCount(); ++r)
            if (r != pane->GetRow()) pane->SetItem(r, "name", vr::Value(std::string("stopped")));
    });
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_replaceall));
    vr::uitest::settle();

    // Each search that finds the row shows the refusal as the pane tries to go to the row and to the column;
    // the second search finds the same row and ends the run.
    const std::string refused = "DataPane Error: Item '" + typed + "' does not pass validation test.";
    std::vector<std::string> shown = messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Replace: Replace has finished replacing 0 items.");
    shown.pop_back();
    EXPECT_GE(shown.size(), 1u);
    EXPECT_LE(shown.size(), 4u);
    for (const std::string& m : shown) EXPECT_EQ(m, refused);
    EXPECT_EQ(*unanswered, 0);
    EXPECT_EQ(dw->GetRow(), 1) << "the pane stays on the row with the refused value";
    EXPECT_EQ(vr::uitest::shownText(*dw), typed) << "the typed value is still there to correct";
    EXPECT_EQ(dw->GetItemString(3, "name").valueOr("NULL"), "c");
    EXPECT_EQ(dw->GetItemString(4, "name").valueOr("NULL"), "c");
    EXPECT_TRUE(dlg.isValid()) << "the dialog stays open";
}

}  // namespace
}  // namespace findtest
