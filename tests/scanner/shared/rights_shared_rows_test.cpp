// The right to save asked of every window that shows the rows a save writes: two sheets whose DataPanes
// share one set of rows (ShareData, either pane the primary), the second sheet's save closed by the rights,
// saved through the first by every road, or through a response window sharing the closed sheet's rows; and
// a sheet holding a linked detail of another sheet's pane asks before its close loses the detail's changes.
// Each case is taken first without rights, and what reached the database is read by a second connection.
#include <string>
#include <vector>

#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {
namespace {

// The staff sheet and the copy sheet share their rows; a change is typed in the copy, whose save the rights
// close after the change (its Save or File drop-down "D", its rights unreadable, or the frame's Save its
// menuless sheet answers to). Saving the staff sheet by Ctrl+S, its Save button, the frame's Save button, its
// close box, or the frame's close box answered Y at each question, writes nothing: a save says the person
// may not save; a close offers to close without saving, and the change stays pending wherever a pane still
// shows it. The copy's close asks for the change made in it, and closing without saving drops it. The staff
// sheet's close asks nothing for a change made in the copy, still open: that one asks for it (the frame
// closes the staff sheet first, then the copy asks). Without rights each road but the staff sheet's close
// box writes the change. Either pane may be the primary, and
// the staff pane may be saved by the linkage service of the tree it is the root of. SQLite takes every
// closure on every road; PostgreSQL, whose part is only what reaches the database, every road with one
// closure each.
TEST_P(RightsSharedRows, NoSaveWritesRowsSharedWithASheetTheRightsClose)
{
    enum class Road { CtrlS, SheetsButton, FramesButton, SheetsCloseBox, FramesCloseBox, CopyClosedFirst };
    const struct {
        Road road;
        const char* name;
        bool tree;  // the staff pane the root of a linked tree: its linkage service updates it
    } roads[] = {
        {Road::CtrlS, "Ctrl+S", false},
        {Road::CtrlS, "Ctrl+S, the staff pane a linked tree's root", true},
        {Road::SheetsButton, "the sheet's Save button", false},
        {Road::FramesButton, "the frame's Save button", false},
        {Road::SheetsCloseBox, "the sheet's close box", false},
        {Road::FramesCloseBox, "the frame's close box", false},
        {Road::CopyClosedFirst, "the copy closed by its close box, then Ctrl+S", false},
    };
    const Closure closures[] = {Closure::None, Closure::SaveD, Closure::FileD, Closure::Unreadable, Closure::FramesSave};
    int rotation = 0;
    for (const auto& r : roads) {
        for (bool sheetPrimary : {true, false}) {
            const Closure pgClosure = closures[1 + rotation++ % 4];
            for (Closure c : closures) {
                if (isPostgres() && c != Closure::None && c != pgClosure) continue;
                SCOPED_TRACE(std::string(r.name) + ", " + nameOf(c) + (sheetPrimary ? ", the sheet's pane primary" : ", the copy's pane primary"));
                fillTables();
                ASSERT_FALSE(HasFatalFailure());
                openSharingSheets(*this, c == Closure::FramesSave, sheetPrimary);
                ASSERT_FALSE(HasFatalFailure());
                if (r.tree) {
                    ASSERT_EQ(*sheet->dw_1->of_setlinkage(true), 1);
                    ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
                }
                staffsheets::typeName(*copy, kRow2Y, "Zed");
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(sheet->dw_1->GetItemString(2, "name").valueOr(""), "Zed") << "the staff sheet shows the change";
                closeOn(c);
                ASSERT_FALSE(HasFatalFailure());
                activate(*sheet);
                ASSERT_FALSE(HasFatalFailure());
                const bool closed = c != Closure::None;
                const bool shot = r.road == Road::CtrlS && !r.tree && c == Closure::SaveD && sheetPrimary && !isPostgres();
                if (shot) {
                    EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("rights_shared_rows_frame")));
                }
                std::vector<vrtest::SeenBox> boxes;
                std::vector<std::string> expected;  // the words of each box
                switch (r.road) {
                case Road::CtrlS:
                case Road::SheetsButton:
                case Road::FramesButton: {
                    vr::Menu& save = *(r.road == Road::FramesButton ? frame->MenuID() : sheet->MenuID())->findItemDeep("m_save");
                    // The frame's own rows closing its Save leave its button nothing to run.
                    const bool buttonClosed = r.road == Road::FramesButton && c == Closure::FramesSave;
                    if (shot) {
                        const vrtest::SeenBox box = vrtest::answerTheBoxByKey(
                            [&] { EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return,
                            "rights_shared_rows_box");
                        boxes.push_back(box);
                    } else {
                        boxes = vrtest::answerEveryBoxByKey(
                            [&] {
                                if (r.road == Road::CtrlS) {
                                    EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier));
                                    return;
                                }
                                const bool clicked = vr::uitest::clickToolbarButton(save);
                                if (!buttonClosed) {
                                    EXPECT_TRUE(clicked);
                                }
                            },
                            Qt::Key_Return);
                    }
                    // The words name the copy, which may not save ("Staff" for the sheet without a menu).
                    if (closed && !buttonClosed) expected = {staffsheets::saveClosedElsewhere(c == Closure::FramesSave ? "Staff" : "Staff Copy")};
                    break;
                }
                case Road::SheetsCloseBox:
                    // The copy, still open, answers for the rows it shows: the sheet closes without a question.
                    boxes = vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*sheet)); }, Qt::Key_Y);
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "the sheet closes";
                    break;
                case Road::FramesCloseBox:
                    boxes = vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*frame)); }, Qt::Key_Y);
                    // The staff sheet closes first, leaving the rows to the copy, which asks for them.
                    expected = {closed ? kSaveClosedWords : kSaveChanges};
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !frame.isValid(); })) << "Y closes the frame";
                    break;
                case Road::CopyClosedFirst:
                    boxes = vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, Qt::Key_Y);
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); })) << "the copy closes";
                    for (const vrtest::SeenBox& b :
                         vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return))
                        boxes.push_back(b);
                    // The copy's close asks for the change made in it: Y writes it, or closes without saving
                    // and drops it where the rights close the copy's save; Ctrl+S then has nothing to write.
                    expected = {closed ? kSaveClosedWords : kSaveChanges};
                    break;
                }
                std::vector<std::string> seen;
                for (const vrtest::SeenBox& b : boxes) seen.push_back(b.text);
                EXPECT_EQ(seen, expected);
                const bool written = !closed && r.road != Road::SheetsCloseBox;
                EXPECT_EQ(staff->names(), written ? "Moss,Zed,Lund" : "Moss,Tate,Lund");
                for (const vr::Ref<w_sharebare>& w : {sheet, copy}) {
                    if (w.isValid()) {
                        EXPECT_EQ(w->dw_1->ModifiedCount(), written || r.road == Road::CopyClosedFirst ? 0 : 1)
                            << w->ClassName() << ": the change stays pending";
                    }
                }
                closeAll();
                // The frame's rights stay with it: the next case starts with a frame of its own.
                if (c == Closure::FramesSave && frame.isValid()) vr::destroy(frame);
            }
        }
    }
}

// The staff sheet opens a response window (without a menu) whose pane shares its rows, with a change typed
// in the sheet whose Save the rights close; the person closes the response window by its close box: the
// sheet, still open, answers for the rows, so the window closes without a question and writes nothing; the
// change stays pending in the sheet. The same without rights.
TEST_P(RightsSharedRows, AResponseWindowSharingAClosedSheetsRowsSavesNothingAsItCloses)
{
    for (Closure c : {Closure::None, Closure::SaveD}) {
        SCOPED_TRACE(nameOf(c));
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        copy = openSheet("w_sharecopy");
        ASSERT_TRUE(copy.isValid());
        ASSERT_EQ(copy->dw_1->Create(kStaff), 1);
        ASSERT_EQ(*copy->dw_1->of_settransobject(staff->tr), 1);
        copy->itr_staff = staff->tr;
        ASSERT_EQ(copy->dw_1->Retrieve(), 3);
        staffsheets::typeName(*copy, kRow2Y, "Zed");
        ASSERT_FALSE(HasFatalFailure());
        closeOn(c);
        ASSERT_FALSE(HasFatalFailure());
        const bool closed = c != Closure::None;
        const bool shot = closed && !isPostgres();
        vrtest::SeenBox box;
        vr::uitest::whenModal([&](vr::Window& dialog) {
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(dialog, shotPath("rights_shared_rows_response")));
            }
            box = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(dialog)); }, Qt::Key_Y);
        });
        EXPECT_TRUE(vr::uitest::click(*copy->cb_details));
        EXPECT_TRUE(vr::uitest::modalStepsDone()) << "the response window closed";
        EXPECT_FALSE(box.seen) << box.text;
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        ASSERT_TRUE(copy.isValid());
        EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "the change stays pending";
        closeAll();
    }
}

// The notes sheet's pane is a linked detail of the staff sheet's; a change is typed in a note, and one in the
// staff. Closing the notes sheet by its close box asks for the note's change: Y saves it (the staff's own
// change is left to its sheet), N drops it; while the rights close the notes sheet's Save the question offers
// to close without saving, N keeping it open. The staff sheet saved afterwards by Ctrl+S writes its own
// change, and while the notes sheet is still open with its change it writes nothing.
TEST_P(RightsSharedRows, ALinkedDetailsChangeIsAskedForAsItsSheetCloses)
{
    const struct {
        Closure closure;
        int answer;
        const char *notesAfterClose, *staffAfterSave;
    } cases[] = {
        {Closure::None, Qt::Key_Y, "Zed,Late,Kind", "Mona,Tate,Lund"},
        {Closure::None, Qt::Key_N, "Early,Late,Kind", "Mona,Tate,Lund"},
        {Closure::SaveD, Qt::Key_Y, "Early,Late,Kind", "Mona,Tate,Lund"},
        {Closure::SaveD, Qt::Key_N, "Early,Late,Kind", "Moss,Tate,Lund"},
    };
    for (const auto& k : cases) {
        const bool closed = k.closure != Closure::None;
        const bool stays = closed && k.answer == Qt::Key_N;
        SCOPED_TRACE(std::string(nameOf(k.closure)) + (k.answer == Qt::Key_Y ? ", Y" : ", N"));
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_sharesheet", "w_sharecopy");
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::linkNotesToStaff(sheet->dw_1, copy->dw_1, "shared_staff", "shared_notes", staff->tr);
        ASSERT_FALSE(HasFatalFailure());
        u_dw_shared& detail = *copy->dw_1;
        staffsheets::typeName(*copy, kRow1Y, "Zed");
        ASSERT_FALSE(HasFatalFailure());
        closeOn(k.closure);
        staffsheets::typeName(*sheet, kRow1Y, "Mona");
        ASSERT_FALSE(HasFatalFailure());

        const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, k.answer);
        EXPECT_TRUE(box.seen) << "closing the notes asks for their change";
        EXPECT_EQ(box.text, closed ? kSaveClosedWords : kSaveChanges);
        EXPECT_TRUE(vr::uitest::waitFor([&] { return copy.isValid() == stays; }));
        EXPECT_EQ(notes->names(), k.notesAfterClose);
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund") << "the staff's change is its own sheet's";

        const std::vector<vrtest::SeenBox> saved =
            vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return);
        ASSERT_EQ(saved.size(), stays ? 1u : 0u);
        if (stays) {
            EXPECT_EQ(saved[0].text, staffsheets::saveClosedElsewhere("Staff Copy"));
        }
        EXPECT_EQ(staff->names(), k.staffAfterSave);
        EXPECT_EQ(notes->names(), k.notesAfterClose);
        if (stays) {
            EXPECT_EQ(detail.ModifiedCount(), 1) << "the note's change stays pending";
        }
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsSharedRows, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows
