// A person's gesture makes its change in the window it is made in, whatever script runs beneath it: a job of
// another sheet that lets events through (its button's script, or its timer's), while the person types in a
// sheet sharing its rows. And a dialog or popup without a Save of its own makes its changes for the sheet
// that opened it, through a dialog that opened it too: held where that sheet may not save, asked for at that
// sheet's close. Each case is taken first without rights, on both databases, the database read by a second
// connection.
#include <string>
#include <vector>

#include "runtime/core/event_loop.h"
#include "tests/scanner/shared_sheets.h"
#include "windows/w_popup.h"

namespace scannertest::sharedrows {

// The copy sheet whose timer's script the test gives it (is_timer, run once at the first tick).
class w_sharetimed : public w_sharecopy {
    VR_CLASS(w_sharetimed, w_sharecopy)
public:
    std::function<void(w_sharetimed&)> is_timer;
    void timer()
    {
        Timer(0);
        if (is_timer) is_timer(*this);
    }
    VR_EVENT(timer)
};

// A dialog without a menu, so without a Save of its own: its pane shows the rows of the pane of the sheet
// that opened it, or of the dialog of its kind that opened it (its More... button), and its Cancel button
// (Esc) closes it without a question.
class w_shareedit : public w_response {
    VR_CLASS(w_shareedit, w_response)
public:
    vr::Ref<u_dw_shared> dw_1;
    vr::Ref<vr::CommandButton> cb_cancel;
    vr::Ref<vr::CommandButton> cb_more;
    long_t open() override
    {
        const long_t rc = Super::open();
        const vr::Ref<w_shareedit> lw_outer = ParentWindow().as<w_shareedit>();
        if (!lw_outer.isValid()) {
            showOpenersRows(*this, *dw_1);
            return rc;
        }
        const vr::Ref<w_sharebare> lw_sheet = lw_outer->ParentWindow().as<w_sharebare>();
        EXPECT_TRUE(lw_sheet.isValid());
        if (!lw_sheet.isValid()) return rc;
        EXPECT_EQ(dw_1->Create(kStaff), 1);
        EXPECT_EQ(*dw_1->of_settransobject(lw_sheet->itr_staff), 1);
        EXPECT_EQ(lw_outer->dw_1->ShareData(*dw_1), 1);
        return rc;
    }
    void zeb_cancel() override
    {
        Super::zeb_cancel();
        vr::Close(self());
    }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }
    virtual void cb_more_clicked()
    {
        vr::Ref<vr::Window> lw_more;
        vr::Open(lw_more, "w_shareedit", self());
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Edit Staff"));
        dw_1 = addControl<u_dw_shared>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
        cb_cancel = addControl<vr::CommandButton>("cb_cancel");
        cb_cancel->setText("Cancel");
        cb_cancel->setCancelButton(true);
        cb_cancel->Move(20, 700);
        cb_cancel->Resize(400, 100);
        cb_cancel->on("clicked", *this, &w_shareedit::cb_cancel_clicked);
        cb_more = addControl<vr::CommandButton>("cb_more");
        cb_more->setText("&More...");
        cb_more->Move(450, 700);
        cb_more->Resize(400, 100);
        cb_more->on("clicked", *this, &w_shareedit::cb_more_clicked);
    }
};

// A popup on the rows of the pane of the sheet that opened it, without a menu: no Save of its own.
class w_sharepopup : public w_popup {
    VR_CLASS(w_sharepopup, w_popup)
public:
    vr::Ref<u_dw_shared> dw_1;
    long_t open() override
    {
        const long_t rc = Super::open();
        showOpenersRows(*this, *dw_1);
        return rc;
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff Popup"));
        dw_1 = addControl<u_dw_shared>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
    }
};

// The same popup with the master menu, whose Save is its own.
class w_sharepopupsaves : public w_sharepopup {
    VR_CLASS(w_sharepopupsaves, w_sharepopup)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setMenuName("m_master");
    }
};

namespace {

class OwnedGestures : public RightsSharedRows {
public:
    // The staff sheet ("Staff") and the timed copy ("Staff Copy") beside it, each pane on the staff table and
    // sharing one set of rows: the staff sheet's pane the primary when `sheetPrimary`.
    void openSheetAndTimedCopy(bool sheetPrimary) { openSharingSheets(*this, "w_sharetimed", sheetPrimary); }
    // The sheet lets its rows go (its pane's ShareDataOff, by its button).
    void letGo(w_sharebare& w)
    {
        runOn(w, "Share &Off", [](w_sharebare& s) { EXPECT_EQ(s.dw_1->ShareDataOff(), 1); });
    }
    // What the person types while the worker's job runs: 7777 over Tate in the typer's pane, by real keys.
    // The job lets events through (Yield) until the keys are in, as a job with a progress bar does; the
    // keys come to it from the event loop's queue.
    void typeWhileWorking(w_sharebare& worker, w_sharebare& typer, bool timerJob)
    {
        bool typed = false, working = false, done = false;
        auto job = [&] {
            working = true;
            vr::post([&] {
                staffsheets::typeName(typer, kRow2Y, "7777");
                typed = true;
            });
            while (!typed) vr::Yield();
            working = false;
            done = true;
        };
        if (timerJob) {
            auto* timed = dynamic_cast<w_sharetimed*>(&worker);
            ASSERT_NE(timed, nullptr);
            timed->is_timer = [&](w_sharetimed&) { job(); };
            ASSERT_EQ(timed->Timer(0.01), 1);
        } else {
            worker.scriptRun("&Work", [&](w_sharebare&) { job(); });
            ASSERT_TRUE(vr::uitest::click(*worker.cb_run));
        }
        ASSERT_TRUE(vr::uitest::waitFor([&] { return done; })) << "the job ends once the keys are in";
        EXPECT_FALSE(working);
        if (auto* timed = dynamic_cast<w_sharetimed*>(&worker)) timed->is_timer = nullptr;
        worker.is_run = nullptr;
    }
};

// Sheet T (the typer) and sheet W (the worker) share the staff's rows. W's job runs, letting events through,
// while the person types 7777 over Tate in T: the change is T's. With the rights closing the save of T or of
// W (each case first without rights), by every road out:
// - Ctrl+S on T once W let the rows go: written, though W may not save;
// - Ctrl+S on W, or W's script's Update, once T let the rows go: written, unless T may not save (the change
//   is held: nothing written, the held words), or, for Ctrl+S, W may not (its Ctrl+S is closed);
// - T's close (its close box, Alt+F, C, the frame's close box): asks for the change, Y writes it, N drops it
//   (W shows Tate again, nothing pending); where T may not save it offers to close without saving, and where
//   W may not, it says which window may not save; then W's close asks nothing.
TEST_P(OwnedGestures, AChangeTypedWhileAnotherSheetsJobRunsIsTheTypingSheets)
{
    enum class Out { CtrlSOnTyper, CtrlSOnWorker, UpdateOnWorker, CloseTyper };
    const char* const outNames[] = {"Ctrl+S on T", "Ctrl+S on W", "W's script's Update", "T's close"};
    const struct {
        bool typedInSheet;  // else in the copy; the other sheet works
        bool timerJob;      // the worker's timer's script, else its button's (the copy alone has a timer)
        Out out;
        Road road;          // for T's close
        int answer;         // to T's close question
        bool typerClosed;   // the rights close T's save, else W's
    } cases[] = {
        {true, false, Out::CtrlSOnTyper, Road::CloseBox, 0, false},
        {false, false, Out::CtrlSOnTyper, Road::CloseBox, 0, false},
        {false, false, Out::CtrlSOnWorker, Road::CloseBox, 0, true},
        {true, true, Out::CtrlSOnWorker, Road::CloseBox, 0, true},
        {false, false, Out::UpdateOnWorker, Road::CloseBox, 0, true},
        {true, false, Out::UpdateOnWorker, Road::CloseBox, 0, false},
        {true, true, Out::CloseTyper, Road::CloseBox, Qt::Key_N, false},
        {false, false, Out::CloseTyper, Road::FileClose, Qt::Key_Y, true},
        {true, false, Out::CloseTyper, Road::FramesClose, Qt::Key_N, true},
        {false, false, Out::CloseTyper, Road::CloseBox, Qt::Key_Y, false},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            const bool typerClosed = closed && k.typerClosed, workerClosed = closed && !k.typerClosed;
            SCOPED_TRACE(std::string(k.typedInSheet ? "typed in the sheet, the copy's " : "typed in the copy, the sheet's ") +
                         (k.timerJob ? "timer works, " : "button works, ") + outNames[static_cast<int>(k.out)] +
                         (k.out == Out::CloseTyper ? std::string(" by ") + roadName(k.road) +
                                                         (k.answer == Qt::Key_Y ? ", Y" : ", N")
                                                   : std::string()) +
                         ", " + nameOf(c) + (closed ? (k.typerClosed ? " on T" : " on W") : ""));
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            // The sheet that keeps the rows is the primary: the other may let them go.
            const bool typerKeeps = k.out == Out::CtrlSOnTyper;
            openSheetAndTimedCopy(k.typedInSheet == typerKeeps || k.out == Out::CloseTyper);
            ASSERT_FALSE(HasFatalFailure());
            w_sharebare& typer = k.typedInSheet ? *sheet : *copy;
            w_sharebare& worker = k.typedInSheet ? *copy : *sheet;
            const vr::Ref<w_sharebare> typerRef = typer.ref().as<w_sharebare>();
            const vr::Ref<w_sharebare> workerRef = worker.ref().as<w_sharebare>();
            closeOn(c, k.typerClosed ? typerRef : workerRef);
            ASSERT_FALSE(HasFatalFailure());

            typeWhileWorking(worker, typer, k.timerJob);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(worker.dw_1->GetItemString(2, "name").valueOr(""), "7777") << "the worker shows the change";
            EXPECT_EQ(typer.dw_1->pane().data().changeMakers(), std::vector<uint64_t>{typer.serial()})
                << "the change is recorded as the typing sheet's";

            std::vector<std::string> seen;
            std::string written;
            switch (k.out) {
            case Out::CtrlSOnTyper:
                letGo(worker);
                activate(typer);
                EXPECT_EQ(saveByKeys(typer), std::vector<std::string>{});
                written = "Moss,7777,Lund";
                break;
            case Out::CtrlSOnWorker:
            case Out::UpdateOnWorker: {
                letGo(typer);
                activate(worker);
                if (k.out == Out::CtrlSOnWorker) {
                    // (W's Ctrl+S, closed by W's rights, does nothing)
                    EXPECT_EQ(saveByKeys(worker), typerClosed ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
                    written = closed ? "Moss,Tate,Lund" : "Moss,7777,Lund";
                } else {
                    // The engine's own Update refuses only a change held: W's rights are not the typer's.
                    int32_t answer = 0;
                    worker.scriptRun("&Update", [&](w_sharebare& w) { answer = w.dw_1->Update(); });
                    for (const vrtest::SeenBox& b :
                         vrtest::answerEveryBoxByKey([&] { EXPECT_TRUE(vr::uitest::click(*worker.cb_run)); }, Qt::Key_Return))
                        seen.push_back(b.text);
                    EXPECT_EQ(answer, typerClosed ? -1 : 1);
                    EXPECT_EQ(seen, typerClosed ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
                    written = typerClosed ? "Moss,Tate,Lund" : "Moss,7777,Lund";
                }
                break;
            }
            case Out::CloseTyper: {
                activate(typer);
                ASSERT_FALSE(HasFatalFailure());
                const std::string workerTitle = worker.title().valueOr("");
                // Where saving is closed the question offers to close without saving: Y closes and drops.
                const int answer = closed ? Qt::Key_Y : k.answer;
                seen = closeBy(typer, k.road, answer);
                EXPECT_EQ(seen, std::vector<std::string>{typerClosed    ? std::string(kSaveClosedWords)
                                                         : workerClosed ? staffsheets::saveClosedElsewhereWords(workerTitle)
                                                                        : std::string(kSaveChanges)});
                const bool kept = !closed && answer == Qt::Key_Y;
                written = kept ? "Moss,7777,Lund" : "Moss,Tate,Lund";
                if (k.road != Road::FramesClose) {
                    ASSERT_TRUE(workerRef.isValid());
                    EXPECT_EQ(worker.dw_1->GetItemString(2, "name").valueOr(""), kept ? "7777" : "Tate") << "N drops the change";
                    EXPECT_EQ(worker.dw_1->ModifiedCount(), 0) << "nothing is left pending";
                    EXPECT_EQ(closeBy(worker, Road::CloseBox, Qt::Key_Y), std::vector<std::string>{}) << "nothing of W's to ask for";
                }
                break;
            }
            }
            EXPECT_EQ(staff->names(), written);
            closeAll();
            if (!frame.isValid()) frame = {};
        }
    }
}

// The staff sheet opens a window on its rows (its "Edit..." button): a dialog without a Save of its own
// (nothing scripted in its loop), a second such dialog opened from the first (its More... button), or a popup
// without a menu; the person types 7777 there and leaves by Cancel (clicked, or Esc) or the close box (and
// the first dialog by Esc), which asks nothing: the change is the staff sheet's. Then the staff
// sheet's close box asks for it (Y writes, N drops; where the rights close the sheet's save it offers to
// close without saving), or the staff sheet lets the rows go and Ctrl+S on the copy, which still shows them,
// writes 7777, unless the sheet may not save: then the change is held and nothing is written. A popup whose
// menu carries a Save makes its own changes: its close box asks for them (Y writes them; where the sheet
// showing the rows may not save, it says so and Y drops them).
TEST_P(OwnedGestures, AWindowWithoutASaveMakesItsChangesForTheSheetThatOpenedIt)
{
    enum class Opened { Dialog, DialogFromDialog, Popup, PopupWithSave };
    enum class Leave { CancelClicked, Esc, CloseBox };
    enum class Out { SheetsCloseBox, CopysCtrlS };
    const char* const openedNames[] = {"a dialog", "a dialog opened from a dialog", "a popup", "a popup with a Save"};
    const char* const leaveNames[] = {"Cancel clicked", "Esc", "the close box"};
    const struct {
        Opened opened;
        Leave leave;
        Out out;
        int answer;  // to the sheet's close question
    } cases[] = {
        {Opened::Dialog, Leave::CancelClicked, Out::CopysCtrlS, 0},
        {Opened::Dialog, Leave::CloseBox, Out::CopysCtrlS, 0},
        {Opened::Dialog, Leave::Esc, Out::SheetsCloseBox, Qt::Key_Y},
        {Opened::Dialog, Leave::CloseBox, Out::SheetsCloseBox, Qt::Key_N},
        {Opened::DialogFromDialog, Leave::CloseBox, Out::SheetsCloseBox, Qt::Key_Y},
        {Opened::DialogFromDialog, Leave::Esc, Out::CopysCtrlS, 0},
        {Opened::Popup, Leave::CloseBox, Out::CopysCtrlS, 0},
        {Opened::PopupWithSave, Leave::CloseBox, Out::CopysCtrlS, 0},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(openedNames[static_cast<int>(k.opened)]) + ", " + leaveNames[static_cast<int>(k.leave)] +
                         (k.out == Out::CopysCtrlS ? ", Ctrl+S on the copy" : k.answer == Qt::Key_Y ? ", the sheet's close, Y" : ", the sheet's close, N") +
                         ", " + nameOf(c) + (closed ? " on the sheet" : ""));
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            // The copy's pane is the primary: the sheet may let the rows go and the copy keeps them.
            openSheetAndTimedCopy(false);
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c, sheet);
            ASSERT_FALSE(HasFatalFailure());
            const bool dialog = k.opened == Opened::Dialog || k.opened == Opened::DialogFromDialog;
            const char* const openedClass = dialog                         ? "w_shareedit"
                                            : k.opened == Opened::Popup ? "w_sharepopup"
                                                                        : "w_sharepopupsaves";
            vr::Ref<vr::Window> opened;
            sheet->scriptRun("Edit...", [&](w_sharebare& w) { vr::Open(opened, openedClass, w.self()); });
            std::vector<std::string> leftWith;
            uint64_t openedSerial = 0;
            // Typed there, and left by `leave`, every box answered Y: the words of each.
            auto typeAndLeave = [&](vr::Window& w, u_dw& pane, vr::CommandButton* cancel) {
                openedSerial = w.serial();
                staffsheets::typeNameIn(w, pane, kRow2Y, "7777");
                for (const vrtest::SeenBox& b : vrtest::answerEveryBoxByKey(
                         [&] {
                             switch (k.leave) {
                             case Leave::CancelClicked: EXPECT_TRUE(cancel && vr::uitest::click(*cancel)); break;
                             case Leave::Esc: EXPECT_TRUE(vr::uitest::pressKey(w, Qt::Key_Escape)); break;
                             case Leave::CloseBox: EXPECT_TRUE(vr::uitest::closeByUser(w)); break;
                             }
                         },
                         Qt::Key_Y))
                    leftWith.push_back(b.text);
            };
            if (dialog) {
                vr::uitest::whenModal([&](vr::Window& first) {
                    auto* edit = dynamic_cast<w_shareedit*>(&first);
                    ASSERT_NE(edit, nullptr);
                    if (k.opened == Opened::Dialog) {
                        typeAndLeave(first, *edit->dw_1, edit->cb_cancel.get());
                        return;
                    }
                    // Typed in the second and left, then Esc on the first, every box answered Y.
                    bool typed = false;
                    vr::uitest::whenModal([&](vr::Window& second) {
                        auto* more = dynamic_cast<w_shareedit*>(&second);
                        ASSERT_NE(more, nullptr);
                        typeAndLeave(second, *more->dw_1, more->cb_cancel.get());
                        typed = true;
                    });
                    ASSERT_TRUE(vr::uitest::click(*edit->cb_more));
                    ASSERT_TRUE(typed) << "the second dialog opened and closed";
                    EXPECT_EQ(edit->dw_1->GetItemString(2, "name").valueOr(""), "7777");
                    const auto esc = [&] { EXPECT_TRUE(vr::uitest::pressKey(first, Qt::Key_Escape)); };
                    for (const vrtest::SeenBox& b : vrtest::answerEveryBoxByKey(esc, Qt::Key_Y))
                        leftWith.push_back(b.text);
                });
                ASSERT_TRUE(vr::uitest::click(*sheet->cb_run));
                ASSERT_TRUE(vr::uitest::modalStepsDone()) << "the dialog opened and closed";
            } else {
                ASSERT_TRUE(vr::uitest::click(*sheet->cb_run));
                vr::Ref<w_sharepopup> popup = opened.as<w_sharepopup>();
                ASSERT_TRUE(popup.isValid());
                vr::uitest::settle();
                typeAndLeave(*popup, *popup->dw_1, nullptr);
                ASSERT_TRUE(vr::uitest::waitFor([&] { return !popup.isValid(); })) << "the popup closes";
            }
            const bool ownSave = k.opened == Opened::PopupWithSave;
            // A window with a Save of its own asks for its change: Y saves it, or drops it where the sheet
            // showing the rows may not save.
            if (ownSave) {
                EXPECT_EQ(leftWith, std::vector<std::string>{closed ? staffsheets::saveClosedElsewhereWords("Staff") : std::string(kSaveChanges)});
            } else {
                EXPECT_EQ(leftWith, std::vector<std::string>{}) << "it asks nothing: the change is the sheet's";
                EXPECT_EQ(sheet->dw_1->pane().data().changeMakers(), std::vector<uint64_t>{sheet->serial()});
                EXPECT_NE(openedSerial, sheet->serial());
            }
            EXPECT_EQ(copy->dw_1->GetItemString(2, "name").valueOr(""), ownSave && closed ? "Tate" : "7777");

            std::string written;
            if (k.out == Out::CopysCtrlS) {
                letGo(*sheet);
                activate(*copy);
                EXPECT_EQ(saveByKeys(*copy), closed && !ownSave ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
                written = closed ? "Moss,Tate,Lund" : "Moss,7777,Lund";
            } else {
                activate(*sheet);
                const int answer = closed ? Qt::Key_Y : k.answer;
                EXPECT_EQ(closeByBox(*sheet, answer), std::vector<std::string>{closed ? kSaveClosedWords : kSaveChanges});
                ASSERT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); }));
                const bool kept = !closed && answer == Qt::Key_Y;
                written = kept ? "Moss,7777,Lund" : "Moss,Tate,Lund";
                EXPECT_EQ(copy->dw_1->GetItemString(2, "name").valueOr(""), kept ? "7777" : "Tate");
                EXPECT_EQ(copy->dw_1->ModifiedCount(), 0);
            }
            EXPECT_EQ(staff->names(), written);
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, OwnedGestures, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_sharetimed, scannertest::sharedrows::w_shareedit, scannertest::sharedrows::w_sharepopup,
          scannertest::sharedrows::w_sharepopupsaves)
