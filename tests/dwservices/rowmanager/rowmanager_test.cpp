// The row manager on a shown framework DataPane over a SQLite table: inserts, the confirmation questions
// and their answers, deleting the current, the selected and all rows, the current row after a delete, and
// restoring through the undelete dialog driven by clicks, with the table holding exactly the right rows
// after the update.
#include <gtest/gtest.h>

#include "dwservices/rowmanager/n_cst_dwsrv_rowmanager.h"
#include "dwservices/rowmanager/w_undelete.h"
#include "tests/dwservices/row_services_fixture.h"
#include "tests/support/seen_box.h"

namespace {

using Boolean = vr::types::Boolean;
using Long = vr::types::Long;

// Runs the row manager both through the pane's own events and by direct calls, on the five people
// the shared fixture retrieves. Deleted rows move to the pane's delete buffer, which the undelete
// dialog lists and from which a restore takes rows back; the table changes when Update is called.
// Answers to boxes and dialogs are queued on the responder before the call that opens them, except
// in one test that presses a key at the real box. Many tests delete step by step, so the expected
// counts build on the steps before.
class RowManager : public RowServicesFixture {
protected:
    vr::Ref<n_cst_dwsrv_rowmanager> rm;
    // The base SetUp must run first: it makes the pane and retrieves the rows that the service is
    // switched on for.
    void SetUp() override
    {
        RowServicesFixture::SetUp();
        ASSERT_EQ(*dw->of_setrowmanager(true), 1);
        rm = dw->inv_rowmanager.as<n_cst_dwsrv_rowmanager>();
        ASSERT_TRUE(rm.isValid());
    }
    // Runs `drive` on the undelete dialog when the restore opens it; answers the restore's answer.
    int32_t restoreWith(std::function<void(w_undelete&)> drive)
    {
        // The answer is queued first because the restore call does not return until the dialog has
        // closed. So `drive` has to close the window itself, by a button or the close box. The
        // cast to a reference throws if some other window opens.
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<w_undelete&>(w)); }, "w_undelete");
        return dw->zeb_restorerow();
    }
    std::string selected(u_dw& pane)
    {
        std::string s;
        // GetSelectedRow answers the next selected row after the one given and 0 when there is
        // none, so rows 2 and 4 come out as "2 4 ".
        for (int32_t r = pane.GetSelectedRow(0); r > 0; r = pane.GetSelectedRow(r)) s += std::to_string(r) + " ";
        return s;
    }
};

TEST_F(RowManager, InsertAndAppendPutTheCursorOnTheNewRow)
{
    dw->SetRow(3);
    EXPECT_EQ(dw->zeb_insertrow(), 3) << "before the current row";
    EXPECT_EQ(dw->GetRow(), 3);
    // Five retrieved rows and the one just inserted make six, so the appended row is number 7.
    EXPECT_EQ(dw->zeb_addrow(), 7);
    EXPECT_EQ(dw->GetRow(), 7);
    // A NULL row is refused with -1, and row 99 lies beyond the seven rows there are.
    EXPECT_EQ(*rm->of_insertrow(Long(vr::null)), -1);
    EXPECT_EQ(*rm->of_insertrow(int32_t(99)), -1) << "the DataPane's failure comes back";
    EXPECT_EQ(dw->GetRow(), 7) << "a failed insert does not move the cursor";

    dw->Reset();
    EXPECT_EQ(dw->zeb_addrow(), 1) << "an empty DataPane gets row 1";
    EXPECT_EQ(dw->GetRow(), 1);
}

TEST_F(RowManager, ConfirmationQuestionsAndTheirAnswers)
{
    EXPECT_FALSE(isTrue(rm->of_getconfirmondelete()));
    EXPECT_EQ(*rm->of_setconfirmondelete(Boolean(vr::null)), -1);
    EXPECT_FALSE(isTrue(rm->of_getconfirmondelete())) << "NULL leaves the switch";
    // This delete leaves four rows, the number the case table below starts from.
    EXPECT_EQ(*rm->of_deleterow(int32_t(1)), 1) << "switched off: no question";
    EXPECT_TRUE(vr::responder().shown().empty());
    ASSERT_EQ(*rm->of_setconfirmondelete(true), 1);

    // A count of zero or less is refused with -1 before a box is opened.
    EXPECT_EQ(*rm->of_confirmdelete(int32_t(0)), -1);
    EXPECT_EQ(*rm->of_confirmdelete(int32_t(-3)), -1);
    EXPECT_TRUE(vr::responder().shown().empty()) << "no box for nothing to delete";

    // `button` is the queued answer, 1 for Yes and 2 for No; `answer` is the number of rows
    // deleted, 0 after No; `rows` is what the pane holds afterwards.
    struct Case {
        const char* what;
        std::function<int64_t()> act;
        int button;
        const char* title;
        const char* text;
        int64_t answer;
        int rows;
    };
    // The cases run on one pane and build on each other: four rows stay four after No, become
    // three after Yes, and one after two selected rows go. That is why deleting all asks the
    // question for a single row in the last case.
    const Case cases[] = {
        {"one row, No", [&] { return int64_t(*rm->of_deleterow(int32_t(0))); }, 2, "Confirm Delete",
         "Are you sure you want to delete this row?", 0, 4},
        {"one row, Yes", [&] { return int64_t(*rm->of_deleterow(int32_t(0))); }, 1, "Confirm Delete",
         "Are you sure you want to delete this row?", 1, 3},
        {"two selected, Yes",
         [&] {
             // The rows are selected inside the action, so the earlier cases run without a
             // selection.
             dw->SelectRow(1, true);
             dw->SelectRow(3, true);
             return int64_t(dw->zeb_deleterow());
         },
         1, "Confirm Multiple Delete", "Are you sure you want to delete these 2 rows?", 2, 1},
        {"all, No", [&] { return int64_t(*rm->of_deleteall()); }, 2, "Confirm Delete",
         "Are you sure you want to delete this row?", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset drops the boxes recorded so far, so entry 0 below is the box of this case.
        vr::responder().reset();
        vr::responder().answerMessageBox(c.button);
        EXPECT_EQ(c.act(), c.answer);
        ASSERT_EQ(vr::responder().shown().size(), 1u);
        EXPECT_EQ(vr::responder().shown()[0].title, c.title);
        EXPECT_EQ(vr::responder().shown()[0].text, c.text);
        EXPECT_EQ(dw->RowCount(), c.rows);
    }

    // The application's own words for the rows.
    rm->of_setdisplayitem(std::string("this person"));
    // The item wording serves a count of one and the units wording larger counts, as the questions
    // for 1 and 12 rows show.
    rm->of_setdisplayunits(std::string("people"));
    vr::responder().reset();
    vr::responder().answerMessageBox(2);
    // Each question uses up one queued answer, so two questions need two.
    vr::responder().answerMessageBox(2);
    rm->of_confirmdelete(int32_t(1));
    rm->of_confirmdelete(int32_t(12));
    ASSERT_EQ(vr::responder().shown().size(), 2u);
    EXPECT_EQ(vr::responder().shown()[0].text, "Are you sure you want to delete this person?");
    EXPECT_EQ(vr::responder().shown()[1].text, "Are you sure you want to delete these 12 people?");

    // The question comes before the row is looked up: asked, then nothing to delete.
    dw->Reset();
    vr::responder().reset();
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(*rm->of_deleterow(int32_t(0)), -1);
    EXPECT_EQ(vr::responder().shown().size(), 1u);
    // Unlike the single delete above, this looks at the row count before it asks, and answers 0
    // rather than -1.
    EXPECT_EQ(*rm->of_deleteall(), 0) << "nothing to delete: no question";
    EXPECT_EQ(vr::responder().shown().size(), 1u);
}

TEST_F(RowManager, CurrentRowAfterADelete)
{
    struct Case {
        int row;
        int current;
    };
    // 1 of 5 -> 1; 4 of 4 -> 3; 2 of 3 -> 1
    for (const Case c : {Case{1, 1}, Case{4, 3}, Case{2, 1}}) {
        // Each case deletes from the rows the previous one left. The cursor goes to the row before
        // the deleted one, even when a row follows it as in the third case; deleting row 1 leaves
        // it on row 1.
        dw->SetRow(c.row);
        EXPECT_EQ(dw->zeb_deleterow(), 1);
        EXPECT_EQ(dw->GetRow(), c.current) << "deleting row " << c.row;
    }
    // Three of the five rows are gone, so rows 2 and 1 are the last two. Taking the higher one
    // first keeps the other's number.
    EXPECT_EQ(*rm->of_deleterow(int32_t(2)), 1);
    EXPECT_EQ(*rm->of_deleterow(int32_t(1)), 1) << "the last remaining row";
    EXPECT_EQ(dw->RowCount(), 0);
    // Row 0 stands for the current row, and an empty pane has none.
    EXPECT_EQ(*rm->of_deleterow(int32_t(0)), -1) << "no current row";
    EXPECT_EQ(dw->DeletedCount(), 5);
}

TEST_F(RowManager, DeletingSelectedRowsTakesThemAllAndNothingSelectedDeletesNothing)
{
    // An empty selection is no error: the answer is 0, not -1.
    EXPECT_EQ(*rm->of_deleteselected(), 0);
    dw->SelectRow(2, true);
    dw->SelectRow(4, true);
    dw->SelectRow(5, true);
    dw->SetRow(1);
    EXPECT_EQ(dw->zeb_deleterow(), 3) << "the selected rows, not the current one";
    // Row numbers shift as rows leave: once row 2 is gone, the old row 4 is row 3. The ids show
    // that the rows meant at the time of selection went, and in their original order.
    EXPECT_EQ(ids(*dw), "1 3 ");
    EXPECT_EQ(ids(*dw, vr::dp::Buffer::Delete), "2 4 5 ");
}

// The question for two selected rows, shown for real and answered by a key at the box: only Yes deletes them;
// No, or the box left by Escape, leaves every row where it was, selected, and the table whole after a save.
TEST_F(RowManager, TheAnswerToDeletingSelectedRowsDecidesWhetherTheyGo)
{
    // `rows` and `deleted` are the ids in the primary and the delete buffer, `selected` the row
    // numbers still selected, and `stored` the table's contents after the save.
    struct Case {
        const char* what;
        int key;
        int32_t answer;
        const char* rows;
        const char* deleted;
        const char* selected;
        const char* stored;
    };
    const Case cases[] = {
        {"No", Qt::Key_N, 0, "1 2 3 4 5 ", "", "2 4 ", "1 Ann;2 Bob;3 Cy;4 Dee;5 Eve;"},
        {"Escape", Qt::Key_Escape, 0, "1 2 3 4 5 ", "", "2 4 ", "1 Ann;2 Bob;3 Cy;4 Dee;5 Eve;"},
        {"Yes", Qt::Key_Y, 2, "1 3 5 ", "2 4 ", "", "1 Ann;3 Cy;5 Eve;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding the fixture gives each case five fresh rows and a new database. The first
        // TearDown undoes the SetUp that ran before the test body, and the last SetUp is undone
        // after it, so the calls stay paired.
        TearDown();
        SetUp();
        ASSERT_EQ(*rm->of_setconfirmondelete(true), 1);
        dw->SelectRow(2, true);
        dw->SelectRow(4, true);
        dw->SetRow(1);
        // No case expects -9, so a delete that never came back with an answer would show.
        int32_t answer = -9;
        const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { answer = dw->zeb_deleterow(); }, c.key,
                                                              c.key == Qt::Key_Y ? "rowmanager_delete_selected" : "");
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(box.count, 1);
        EXPECT_EQ(box.title, "Confirm Multiple Delete");
        EXPECT_EQ(box.text, "Are you sure you want to delete these 2 rows?");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"}));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(ids(*dw), c.rows);
        EXPECT_EQ(ids(*dw, vr::dp::Buffer::Delete), c.deleted);
        EXPECT_EQ(selected(*dw), c.selected);
        // The save runs in all three cases: after No or Escape it has to leave the table as it
        // was, after Yes it removes ids 2 and 4.
        EXPECT_EQ(dw->Update(), 1);
        EXPECT_EQ(tableRows(), c.stored);
    }
}

TEST_F(RowManager, NothingToRestoreSaysSoWithTheApplicationsName)
{
    // Even a box with nothing to decide needs a queued answer, as it is shown through the same
    // responder.
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(dw->zeb_restorerow(), -2);
    rm->of_setdisplayunits(std::string("people"));
    vr::responder().answerMessageBox(1);
    // The same request is made on the service itself this time; it too answers -2 and shows the
    // box, now with the wording set above.
    EXPECT_EQ(*rm->zeb_restorerow(), -2);
    ASSERT_EQ(vr::responder().shown().size(), 2u);
    EXPECT_EQ(vr::responder().shown()[0].title, "Vrelmont Utility");
    EXPECT_EQ(vr::responder().shown()[0].text, "There are no rows to restore.");
    EXPECT_EQ(vr::responder().shown()[1].text, "There are no people to restore.");
    EXPECT_EQ(*rm->of_undelete(), -2) << "no box from of_undelete itself";
    EXPECT_EQ(vr::responder().shown().size(), 2u);
}

// Delete all, bring back the second and fourth deleted rows by clicks, save: the table holds exactly them.
TEST_F(RowManager, DeleteAllRestoreByClicksAndUpdateLeavesExactlyTheRestoredRows)
{
    // Deleting id 5 on its own first puts it at the head of the delete buffer, so positions in the
    // dialog's list differ from ids.
    dw->SetRow(5);
    EXPECT_EQ(*rm->of_deleterow(int32_t(0)), 1);
    EXPECT_EQ(*rm->of_deleteall(), 4);
    EXPECT_EQ(dw->RowCount(), 0);
    EXPECT_EQ(ids(*dw, vr::dp::Buffer::Delete), "5 1 2 3 4 ") << "after the rows already deleted, in their order";

    const int32_t restored = restoreWith([this](w_undelete& w) {
        EXPECT_EQ(*w.title(), "Restore");
        EXPECT_EQ(ids(*w.dw_delete), "5 1 2 3 4 ");
        EXPECT_FALSE(w.cb_ok->enabled()) << "nothing selected yet";
        EXPECT_TRUE(w.cb_selectall->enabled());
        // List row 2 holds id 1 and list row 4 holds id 3. The list has the pane's pixel layout,
        // so row 2 is clicked at y = 24 + 22 + 10 = 56.
        clickPaneAt(*w.dw_delete, rowPoint(2));
        EXPECT_TRUE(w.cb_ok->enabled()) << "the first click that selects a row";
        // Holding Ctrl adds this row to the selection instead of replacing it.
        clickPaneAt(*w.dw_delete, rowPoint(4), true);
        EXPECT_EQ(selected(*w.dw_delete), "2 4 ");
        // The copies cannot be edited.
        EXPECT_EQ(w.dw_delete->Describe("name.protect"), "1");
        EXPECT_FALSE(isTrue(w.dw_delete->of_getupdateable()));
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(ids(*dw), "1 3 ") << "the chosen rows, in order, at the end";
    EXPECT_EQ(dw->GetRow(), 1) << "the first restored row is current";
    EXPECT_EQ(ids(*dw, vr::dp::Buffer::Delete), "5 2 4 ");
    EXPECT_EQ(dw->Update(), 1);
    // The save deletes the three rows still in the delete buffer, ids 5, 2 and 4.
    EXPECT_EQ(tableRows(), "1 Ann;3 Cy;") << "restored rows keep their status: nothing inserted twice";
}

// A pane built from syntax has no DataPane object to load: the list takes its definition and lists its
// deleted rows all the same.
TEST_F(RowManager, APaneBuiltFromSyntaxListsItsDeletedRows)
{
    ASSERT_EQ(dw->Create(kPeople), 1);
    // Fields are split by tabs and rows by line ends; the second row, id 8, is the one deleted
    // next.
    ASSERT_EQ(dw->ImportString("7\tGus\tLyon\n8\tHal\tRiga\n"), 2);
    EXPECT_EQ(*rm->of_deleterow(int32_t(2)), 1);
    const int32_t restored = restoreWith([this](w_undelete& w) {
        EXPECT_EQ(ids(*w.dw_delete), "8 ");
        clickPaneAt(*w.dw_delete, rowPoint(1));
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(ids(*dw), "7 8 ");
}

TEST_F(RowManager, UndeleteDialogSelectionButtonsCancelAndCloseBox)
{
    // Row 0 stands for all rows here, which is why five are deleted.
    dw->SelectRow(0, true);
    ASSERT_EQ(*rm->of_deleteselected(), 5);
    struct Case {
        const char* what;
        std::function<void(w_undelete&)> drive;
    };
    // Neither way out restores anything, so the second case finds the same five deleted rows as
    // the first.
    const Case cases[] = {
        {"cancel after select all",
         [this](w_undelete& w) {
             ASSERT_TRUE(vr::uitest::click(*w.cb_selectall));
             EXPECT_EQ(selected(*w.dw_delete), "1 2 3 4 5 ");
             EXPECT_TRUE(w.cb_ok->enabled());
             // Inverting a full selection leaves nothing selected, and the OK button must go off
             // again.
             ASSERT_TRUE(vr::uitest::click(*w.cb_invertselection));
             EXPECT_EQ(selected(*w.dw_delete), "");
             EXPECT_FALSE(w.cb_ok->enabled());
             // Everything is selected again so that Cancel is tried with rows it could have
             // restored.
             ASSERT_TRUE(vr::uitest::click(*w.cb_selectall));
             ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
         }},
        {"close box with a row selected",
         [this](w_undelete& w) {
             clickPaneAt(*w.dw_delete, rowPoint(3));
             EXPECT_TRUE(w.cb_ok->enabled());
             // An earlier picture is removed first, so the file found afterwards comes from this
             // run.
             std::filesystem::remove(screenshot("w_undelete"));
             EXPECT_TRUE(vr::uitest::grabWindow(w, screenshot("w_undelete")));
             ASSERT_TRUE(vr::uitest::closeByUser(w));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(restoreWith(c.drive), 0);
        EXPECT_EQ(dw->RowCount(), 0);
        EXPECT_EQ(dw->DeletedCount(), 5);
    }
}

// The list takes the deleted rows' size within 729..1451 across (a scroll bar from 1451 on) and 564..1168 down.
TEST_F(RowManager, UndeleteDialogSizesItsListWithinItsLimits)
{
    struct Case {
        int contentWidth;
        int rows;
        int width;
        int height;
        bool hscroll;
    };
    // Width is held to its limits: 3000 comes down to 1451, 400 goes up to 729 and 1000 stays. For
    // the height, two rows need 60 + 2 * 76 = 212 and get 564, while forty need 60 + 40 * 76 =
    // 3100 and get 1168.
    const Case cases[] = {
        {3000, 2, 1451, 564, true},
        {1451, 2, 1451, 564, true},
        {400, 2, 729, 564, false},
        {1000, 40, 1000, 1168, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentWidth);
        const std::string syntax = "release 5; datapane(units=0) header(height=60) detail(height=76) "
                                   "table(column=(type=char(20) name=a dbname=\"a\"))"
                                   "column(name=a band=detail x=0 y=4 width=" +
                                   std::to_string(c.contentWidth) + " height=64)";
        // The provider answers this definition for whatever name is asked. It keeps its own copy
        // of the text, because it stays installed after this pass of the loop has ended.
        vr::PaneFunctions::setSyntaxProvider([syntax](const std::string&) -> std::optional<std::string> { return syntax; });
        vr::Ref<u_dw> sized = window->addControl<u_dw>("dw_sized");
        ASSERT_EQ(sized->setDataObject("d_sized"), 1);
        std::string rows;
        for (int i = 0; i < c.rows; ++i) rows += "r" + std::to_string(i) + "\n";
        ASSERT_EQ(sized->ImportString(rows), c.rows);
        // The rows are moved straight into the delete buffer, so no delete call or question is
        // involved.
        sized->RowsMove(1, c.rows, vr::dp::Buffer::Primary, *sized, 1, vr::dp::Buffer::Delete);
        sized->of_setrowmanager(true);
        vr::responder().answerResponseWindow([&c](vr::Window& win) {
            auto& w = dynamic_cast<w_undelete&>(win);
            // Within the pixel the window's size is rounded to.
            EXPECT_NEAR(w.dw_delete->width(), c.width, 5);
            EXPECT_NEAR(w.dw_delete->height(), c.height, 4);
            EXPECT_EQ(w.dw_delete->getProperty("HScrollBar").isNull() ? false : w.dw_delete->getProperty("HScrollBar").toBool(), c.hscroll);
            // The gap between the list's right edge and the OK button works out to 39 units
            // whatever the list's width, so the button must move along as the list grows.
            EXPECT_NEAR(w.cb_ok->x() - w.dw_delete->x() - w.dw_delete->width(), 800 - 32 - 729, 5) << "the buttons keep to the right";
            vr::uitest::closeByUser(w);
        }, "w_undelete");
        EXPECT_EQ(sized->zeb_restorerow(), 0);
        // The pane is taken off the window, as the next case adds another one under the same name.
        window->CloseUserObject(sized);
    }
}

}  // namespace
