// A change made in a sheet whose Save the rights close belongs to that sheet: the rows hold it from the
// moment it is made, so no road they take afterwards writes it. Two sheets share the staff's rows; the
// person changes them in the copy, whose Save is closed, and a button of the copy lets its pane go
// (ShareDataOff, or the pane closed while the sheet stays), or the copy is closed; then the staff sheet's
// save (Ctrl+S, or a script's own Update) writes nothing and names the held change and how to go on. A
// deleted row is held like an edited one; once the rows are retrieved again or reset, the next change
// saves; where the person may save in every sheet nothing is held. Each case is taken first without
// rights, on both databases, the database read by a second connection.
#include <string>
#include <vector>

#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {
namespace {

class HeldChanges : public RightsSharedRows {};

// The staff sheet's pane and the copy's share their rows (either the primary); with the rights, the copy's
// Save is closed before anything is typed, and in some cases the staff sheet's own rows close the name
// column too, so that the change can be typed only in the copy. "Zed" is typed over Tate in the copy, and
// the copy's button lets its pane go: its script calls ShareDataOff (which a primary refuses, leaving the
// rows shared) or closes the pane by CloseUserObject. The staff sheet is then saved by Ctrl+S, by a button
// whose script calls the pane's Update, or by its close box answered Y: with the rights nothing is written,
// the person reads that the rows hold a change made where they may not save and to retrieve the rows again
// (the close offers to close without saving instead), and the change stays pending (the script's Update
// answers -1); without them the change is written.
TEST_P(HeldChanges, AChangeMadeWhereTheSaveIsClosedIsWrittenByNoRoadItsRowsTake)
{
    enum class LetGo { ShareDataOff, PaneClosed };
    enum class Save { CtrlS, ScriptUpdate, CloseBox };
    const struct {
        LetGo letGo;
        bool sheetPrimary;
        bool columnClosed;  // the staff sheet's rights close the name column
        Save save;
    } cases[] = {
        {LetGo::ShareDataOff, true, false, Save::CtrlS},  {LetGo::ShareDataOff, false, false, Save::CtrlS},
        {LetGo::PaneClosed, true, false, Save::CtrlS},    {LetGo::PaneClosed, false, false, Save::CtrlS},
        {LetGo::ShareDataOff, true, true, Save::CtrlS},   {LetGo::PaneClosed, false, true, Save::CtrlS},
        {LetGo::PaneClosed, true, false, Save::ScriptUpdate}, {LetGo::ShareDataOff, true, false, Save::CloseBox},
    };
    const char* const saveNames[] = {", Ctrl+S", ", the script's Update", ", the close box"};
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.letGo == LetGo::ShareDataOff ? "ShareDataOff" : "the pane closed") +
                         (k.sheetPrimary ? ", the sheet's pane primary" : ", the copy's pane primary") +
                         (k.columnClosed ? ", the sheet's name column closed" : "") +
                         saveNames[static_cast<int>(k.save)] + ", " + nameOf(c));
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            openSharingSheets(*this, false, k.sheetPrimary);
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c);
            ASSERT_FALSE(HasFatalFailure());
            if (closed && k.columnClosed) {
                closeItem(sheet, "dw_1.name");
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_TRUE(sheet->dw_1->pane().readOnlyToPerson("name")) << "the staff sheet's name column is closed";
            }
            staffsheets::typeName(*copy, kRow2Y, "Zed");
            ASSERT_FALSE(HasFatalFailure());

            int32_t letGoAnswer = 0;
            copy->scriptRun(k.letGo == LetGo::ShareDataOff ? "Share &Off" : "&Close Pane", [&](w_sharebare& w) {
                letGoAnswer = k.letGo == LetGo::ShareDataOff ? w.dw_1->ShareDataOff() : w.CloseUserObject(w.dw_1);
            });
            // The sheets as the person sees them before and after the click, once.
            const bool shot = closed && k.letGo == LetGo::PaneClosed && k.sheetPrimary && !isPostgres();
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("held_changes_before_letgo")));
            }
            ASSERT_TRUE(vr::uitest::click(*copy->cb_run));
            vr::uitest::settle();
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("held_changes_after_letgo")));
            }
            // A primary keeps its rows: ShareDataOff is for the panes that show another's.
            EXPECT_EQ(letGoAnswer, k.letGo == LetGo::ShareDataOff && !k.sheetPrimary ? -1 : 1);
            EXPECT_EQ(copy->dw_1.isValid(), k.letGo == LetGo::ShareDataOff);
            EXPECT_EQ(sheet->dw_1->GetItemString(2, "name").valueOr(""), "Zed") << "the staff sheet shows the change";

            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            std::vector<std::string> seen;
            int32_t updateAnswer = 0;
            // The box the person reads, grabbed while it is on screen once for each road that shows one.
            switch (k.save) {
            case Save::CtrlS: {
                const vrtest::SeenBox box = vrtest::answerTheBoxByKey(
                    [&] { EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier)); }, Qt::Key_Return,
                    shot ? "held_changes_save_box" : "");
                if (box.seen) seen.push_back(box.text);
                EXPECT_LE(box.count, 1);
                break;
            }
            case Save::ScriptUpdate:
                sheet->scriptRun("&Update", [&](w_sharebare& w) { updateAnswer = w.dw_1->Update(); });
                for (const vrtest::SeenBox& b :
                     vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::click(*sheet->cb_run)); }, Qt::Key_Return))
                    seen.push_back(b.text);
                EXPECT_EQ(updateAnswer, closed ? -1 : 1);
                break;
            case Save::CloseBox: {
                const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*sheet)); },
                                                                      Qt::Key_Y, closed && !isPostgres() ? "held_changes_close_box" : "");
                EXPECT_EQ(box.count, 1);
                EXPECT_EQ(box.text, closed ? kHeldCloseWords : kSaveChanges);
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "Y closes the sheet";
                break;
            }
            }
            if (k.save != Save::CloseBox) {
                EXPECT_EQ(seen, closed ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), closed ? 1 : 0) << "the change stays pending";
            }
            EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Zed,Lund");
            closeAll();
        }
    }
}

// A change made in the copy, whose Save the rights close, in rows it shares with the staff sheet: "Zed"
// typed over Tate, or Tate's row deleted by the copy's button. The copy's button lets its pane go
// (ShareDataOff), and Ctrl+S on the staff sheet writes nothing and says why. A button of the staff sheet then retrieves the rows again, resets their update flags, or
// resets the pane (and the next one adds a row); the person types a change there, and Ctrl+S writes exactly
// that change. Without rights nothing is held: Ctrl+S writes the copy's change at once.
TEST_P(HeldChanges, TheNextChangeSavesOnceTheRowsAreRetrievedOrReset)
{
    enum class Change { Edit, Delete };
    enum class End { Retrieve, ResetUpdate, Reset };
    const struct {
        Change change;
        End end;
        const char* writtenByCopy;  // without rights
        const char* writtenAfter;  // with them, once the hold is ended
    } cases[] = {
        {Change::Delete, End::Retrieve, "Moss,Lund", "Mona,Tate,Lund"},
        {Change::Edit, End::ResetUpdate, "Moss,Zed,Lund", "Mona,Tate,Lund"},
        {Change::Delete, End::Reset, "Moss,Lund", "Moss,Tate,Lund,Nova"},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.change == Change::Edit ? "an edit" : "a deletion") + ", ended by " +
                         (k.end == End::Retrieve ? "Retrieve" : k.end == End::ResetUpdate ? "ResetUpdate" : "Reset") + ", " + nameOf(c));
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            openSharingSheets(*this, false, true);
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c);
            ASSERT_FALSE(HasFatalFailure());
            if (k.change == Change::Edit) {
                staffsheets::typeName(*copy, kRow2Y, "Zed");
            } else {
                ASSERT_TRUE(vr::uitest::click(*copy->dw_1, kNameX, kRow2Y));
                copy->scriptRun("&Delete", [](w_sharebare& w) { w.dw_1->zeb_deleterow(); });
                ASSERT_TRUE(vr::uitest::click(*copy->cb_run));
                vr::uitest::settle();
                EXPECT_EQ(sheet->dw_1->DeletedCount(), 1);
            }
            ASSERT_FALSE(HasFatalFailure());
            copy->scriptRun("Share &Off", [](w_sharebare& w) { EXPECT_EQ(w.dw_1->ShareDataOff(), 1); });
            ASSERT_TRUE(vr::uitest::click(*copy->cb_run));
            vr::uitest::settle();

            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
            EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : k.writtenByCopy);
            if (!closed) {
                closeAll();
                continue;
            }
            switch (k.end) {
            case End::Retrieve: sheet->scriptRun("&Retrieve", [](w_sharebare& w) { w.dw_1->Retrieve(); }); break;
            case End::ResetUpdate: sheet->scriptRun("Reset &Flags", [](w_sharebare& w) { w.dw_1->ResetUpdate(); }); break;
            case End::Reset: sheet->scriptRun("Rese&t", [](w_sharebare& w) { w.dw_1->Reset(); }); break;
            }
            ASSERT_TRUE(vr::uitest::click(*sheet->cb_run));
            vr::uitest::settle();
            if (k.end == End::Reset) {
                ASSERT_EQ(sheet->dw_1->RowCount(), 0);
                sheet->scriptRun("&New", [](w_sharebare& w) {
                    const int32_t row = w.dw_1->zeb_addrow();
                    w.dw_1->SetItem(row, "id", vr::Value(int32_t(4)));
                    w.dw_1->SetRow(row);
                });
                ASSERT_TRUE(vr::uitest::click(*sheet->cb_run));
                staffsheets::typeName(*sheet, kRow1Y, "Nova");
            } else {
                staffsheets::typeName(*sheet, kRow1Y, "Mona");
            }
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{}) << "the next change saves";
            EXPECT_EQ(staff->names(), k.writtenAfter);
            EXPECT_EQ(sheet->dw_1->ModifiedCount() + sheet->dw_1->DeletedCount(), 0);
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, HeldChanges, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows
