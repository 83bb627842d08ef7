// The SQL spy window, the inspect window and the debug log window driven as a user would: statements
// appearing, the check box and the inspect window's four answers, the log's rows, Clear and Close, the
// layouts, and no password of a connection profile in any window's text. Each window is grabbed as a PNG.
#include <filesystem>

#include "data/w_debuglog.h"
#include "data/w_sqlspy.h"
#include "data/w_sqlspyinspect.h"
#include "runtime/core/event_loop.h"
#include "tests/data/data_fixture.h"

// The class is declared in the shared fixture header, which diagnostics_test.cpp includes too. Its
// definition is written here, outside the unnamed namespace, and not repeated there.
VR_DEFINE(datatest::test_appmanager)

namespace {

using datatest::DataTest;
using vr::types::Boolean;
using vr::types::String;

// Adds to the data fixture what the window tests share: opening the spy window until it is ready
// to be read, and taking a checked screenshot.
class DiagnosticWindows : public DataTest {
protected:
    // Uses EXPECT because googletest's ASSERT macros return without a value and do not compile in
    // a function that returns one. A failed opening therefore still reaches the return, and
    // callers that need the window check isValid themselves.
    vr::Ref<w_sqlspy> openSpyWindow(const vr::Ref<n_cst_sqlspy>& spy)
    {
        EXPECT_EQ(*spy->of_opensqlspy(true), 1);
        // Work posted while the window opens is run first and the interface left to settle after
        // it, so that texts and positions are final when the caller reads them.
        vr::runPosted();
        vr::uitest::settle();
        return spy->iw_sqlspy.as<w_sqlspy>();
    }
    // Returns void so that ASSERT_TRUE can be used. A failed grab ends this helper but not the
    // test that called it.
    void shoot(vr::Window& w, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        const std::string path = std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
        vr::uitest::settle();
        ASSERT_TRUE(vr::uitest::grabWindow(w, path)) << name;
        // A size floor that catches an empty or truncated image; the picture's content is not
        // compared.
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
    }
};

// Follows the link between spy and window in both directions: new entries and mode changes go from
// the spy to the window, clicks go from the window to the spy.
TEST_F(DiagnosticWindows, SpyWindowFollowsTheHistoryAndTheBatchMode)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    // Set before the window opens, as this permission decides whether the batch mode check box is
    // shown.
    spy->of_setallowinspect(true);
    // These two entries are recorded before there is a window, so the window has to fetch the
    // existing history when it opens.
    spy->of_sqlsyntax(String("Connect using sqlca"));
    spy->of_sqlsyntax(String("Dynamic SQL using sqlca"), String("SELECT id, name FROM items ORDER BY id"));
    vr::Ref<w_sqlspy> w = openSpyWindow(spy);
    ASSERT_TRUE(w.isValid());
    EXPECT_EQ(w->title().valueOr(""), "SQLSpy");
    EXPECT_EQ(w->mle_history->text(), *spy->of_gethistory());
    EXPECT_TRUE(w->cbx_batchmode->visible());
    // The check box means the opposite of batch mode: unticked while batch mode is on, ticked
    // while statements stop for inspection.
    EXPECT_FALSE(*w->cbx_batchmode->checked()) << "a new spy is in batch mode";

    // every new entry replaces the text and scrolls to its end
    for (int i = 1; i <= 40; ++i)
        spy->of_sqlsyntax(String("Retrieve - d_items"), String("SELECT * FROM items WHERE id = " + std::to_string(i)));
    EXPECT_EQ(w->mle_history->text(), *spy->of_gethistory());
    // A first visible line beyond 1 shows that the text was scrolled; the next check reads what is
    // on display, where the last of the 40 entries must appear.
    EXPECT_GT(w->mle_history->firstVisibleLine(), 1);
    EXPECT_NE(vr::uitest::shownText(*w->mle_history).find("WHERE id = 40"), std::string::npos);
    shoot(*w, "data_w_sqlspy");

    // ticking the box switches batch mode off; the spy switching it on again clears the tick
    ASSERT_TRUE(vr::uitest::click(*w->cbx_batchmode));
    // Nobody called the spy here: the click itself carried the new mode over to it.
    EXPECT_FALSE(*spy->of_getbatchmode());
    EXPECT_TRUE(*w->cbx_batchmode->checked());
    spy->of_setbatchmode(true);
    EXPECT_FALSE(*w->cbx_batchmode->checked());

    // Save asks for a file (cancelled: nothing written); Clear empties spy and window
    vr::responder().cancelFile();
    ASSERT_TRUE(vr::uitest::click(*w->cb_save));
    // One dialog in total: after the cancelled file question, no message box follows.
    EXPECT_EQ(vr::responder().shown().size(), 1u);
    ASSERT_TRUE(vr::uitest::click(*w->cb_clear));
    EXPECT_EQ(*spy->of_gethistory(), "");
    EXPECT_EQ(w->mle_history->text(), "");

    // The first call closes the window and gives 1, the second finds nothing to close and gives 0.
    // The reference w turns invalid by itself when the window is destroyed.
    EXPECT_EQ(*spy->of_opensqlspy(false), 1);
    EXPECT_FALSE(w.isValid());
    EXPECT_EQ(*spy->of_opensqlspy(false), 0);
}

// Opens the window twice under different permissions and compares the positions, then covers three
// ways for it to go: by its spy, by the debug service and by the user.
TEST_F(DiagnosticWindows, SpyWindowLayoutWithAndWithoutTheCheckBox)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    vr::Ref<w_sqlspy> w = openSpyWindow(spy);
    ASSERT_TRUE(w.isValid());
    EXPECT_FALSE(w->cbx_batchmode->visible());
    EXPECT_EQ(w->st_history->y(), 69);
    EXPECT_EQ(w->mle_history->y(), 137);
    EXPECT_EQ(w->mle_history->height(), 1090);
    EXPECT_EQ(w->width(), 1569);
    EXPECT_EQ(w->height(), 1473);
    ASSERT_TRUE(w->inv_resize.isValid());
    // Closed before the permission changes, so that the second window is laid out under the new
    // setting.
    spy->of_opensqlspy(false);

    spy->of_setallowinspect(true);
    w = openSpyWindow(spy);
    EXPECT_TRUE(w->cbx_batchmode->visible());
    EXPECT_EQ(w->cbx_batchmode->width(), 1451);
    // The check box takes its room from the history: 62 lower (199 against 137) and 62 shorter
    // (1028 against 1090). The lower edge stays at 1227 in both layouts, so the buttons below need
    // not move.
    EXPECT_EQ(w->mle_history->y(), 199);
    EXPECT_EQ(w->mle_history->height(), 1028);
    // the history grows with the window, the buttons keep to the lower right
    const int32_t mleWidth = w->mle_history->width();
    const int32_t clearX = w->cb_clear->x();
    w->Resize(w->width() + 400, w->height() + 200);
    vr::uitest::settle();
    // Only the direction of the change is checked, which leaves the exact margins to the resize
    // service.
    EXPECT_GT(w->mle_history->width(), mleWidth);
    EXPECT_GT(w->cb_clear->x(), clearX);

    // switching the spy off closes its window; a window the user closed is no longer updated
    app->inv_debug->of_setsqlspy(false);
    EXPECT_FALSE(w.isValid());
    // spyOn creates a new debug service along with the new spy, so nothing set on the earlier spy
    // carries over.
    spy = spyOn();
    w = openSpyWindow(spy);
    ASSERT_TRUE(vr::uitest::closeByUser(*w));
    vr::uitest::settle();
    EXPECT_FALSE(w.isValid());
    // The user closed the window without the spy's help. Recording must still succeed, with 0, and
    // not reach for the destroyed window.
    EXPECT_EQ(*spy->of_sqlsyntax(String("Commit using sqlca")), 0);
}

// The window finds its spy through the debug service's field. With that field empty, its updates
// must answer -1 and its button must do nothing harmful.
TEST_F(DiagnosticWindows, SpyWindowCallsNothingOnceItsSpyIsGone)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    vr::Ref<w_sqlspy> w = openSpyWindow(spy);
    // the debug service's field cleared behind the spy's back: the window must not reach a dead spy
    vr::Ref<n_cst_sqlspy> kept = app->inv_debug->inv_sqlspy;
    // Only the field is emptied. The object itself lives on through spy and kept, so it can be put
    // back afterwards.
    app->inv_debug->inv_sqlspy = {};
    EXPECT_EQ(*w->of_updatehistory(), -1);
    EXPECT_EQ(*w->of_updatebatchmode(), -1);
    // True means that the click was delivered; what is being checked is that the handler gets
    // through without a spy.
    EXPECT_TRUE(vr::uitest::click(*w->cb_clear));
    // Put back before closing, so that the window goes away with its service in the normal state.
    app->inv_debug->inv_sqlspy = kept;
    spy->of_opensqlspy(false);
}

// One statement stopped in the inspect window and answered with a button, after an optional edit.
struct InspectCase {
    // Compared as text inside the responder to pick the button. A name that matches none of the
    // four there would leave the dialog without an answer.
    const char* button;
    const char* editedSyntax;  // nullptr: unchanged
    // What of_sqlsyntax returns: 0 lets the statement run, 1 stands for cancel all, 2 for
    // cancelling this one.
    int answer;
    // True when the statement enters the history and goes back to the caller; false when the
    // history stays empty and the caller's text is emptied.
    bool recorded;
    // Resume is the one answer that switches batch mode on again, so that later statements no
    // longer stop.
    bool batchmodeAfter;
};

// Each pass stops the same UPDATE, answers with one button and then compares four places: the
// return code, the caller's text, the spy's history and mode, and the spy window.
TEST_F(DiagnosticWindows, InspectWindowStepsResumesAndCancels)
{
    // The cancel row carries an edit although its statement is dropped, which shows that edits
    // reach the spy even then.
    const InspectCase cases[] = {
        {"cb_step", "UPDATE items SET name = 'Oil' WHERE id = 2", 0, true, false},
        {"cb_resume", nullptr, 0, true, true},
        {"cb_cancel", "DELETE FROM items", 2, false, false},
        {"cb_cancelall", nullptr, 1, false, false},
    };
    for (const InspectCase& c : cases) {
        SCOPED_TRACE(c.button);
        // A new spy for each pass, since the cancelled cases expect an empty history and the batch
        // mode of the previous pass must not leak in.
        vr::Ref<n_cst_sqlspy> spy = spyOn();
        spy->of_setallowinspect(true);
        vr::Ref<w_sqlspy> spyWindow = openSpyWindow(spy);
        spy->of_setbatchmode(false);
        ASSERT_TRUE(*spyWindow->cbx_batchmode->checked());
        std::string shownHeading, shownSyntax, focused;
        bool refusedUserClose = false;
        // The answer is set up before the statement is sent, because of_sqlsyntax does not return
        // until the response window is closed. The lambda may capture locals by reference, as it
        // runs within that call.
        vr::responder().answerResponseWindow(
            [&](vr::Window& win) {
                auto& dlg = static_cast<w_sqlspyinspect&>(win);
                shownHeading = dlg.mle_currentheading->text();
                shownSyntax = dlg.mle_currentsyntax->text();
                // Read before anything is clicked, since a click may move the focus. Without a
                // focused control the name stays empty and the comparison below fails plainly.
                vr::Ref<vr::Control> focus = vr::GetFocus();
                focused = focus ? focus->ClassName() : "";
                // no close box: the desktop's close leaves the dialog waiting for a button
                vr::uitest::closeByUser(dlg);
                // Noted in a local because the dialog is gone by the time the result is checked.
                refusedUserClose = dlg.isOpen();
                // Comes after shownSyntax was taken, so that the original text and the edit can be
                // checked separately.
                if (c.editedSyntax) dlg.mle_currentsyntax->setText(c.editedSyntax);
                if (std::string(c.button) == "cb_step") vr::uitest::click(*dlg.cb_step);
                if (std::string(c.button) == "cb_resume") vr::uitest::click(*dlg.cb_resume);
                if (std::string(c.button) == "cb_cancel") vr::uitest::click(*dlg.cb_cancel);
                if (std::string(c.button) == "cb_cancelall") vr::uitest::click(*dlg.cb_cancelall);
            },
            "w_sqlspyinspect");
        String syntax = std::string("UPDATE items SET name = 'Grease' WHERE id = 2");
        // The third argument asks for the stop. The syntax is passed as a variable because the spy
        // writes the edited or emptied text back into it.
        EXPECT_EQ(*spy->of_sqlsyntax(String("Update - d_items(2)"), syntax, Boolean(true)), c.answer);
        EXPECT_EQ(shownHeading, "Update - d_items(2)");
        EXPECT_EQ(shownSyntax, "UPDATE items SET name = 'Grease' WHERE id = 2");
        EXPECT_EQ(focused, "mle_currentsyntax");
        EXPECT_TRUE(refusedUserClose);
        const std::string expected = c.editedSyntax ? c.editedSyntax : "UPDATE items SET name = 'Grease' WHERE id = 2";
        EXPECT_EQ(*spy->of_getcurrentsyntax(), expected) << "the texts reach the spy whatever the button";
        if (c.recorded) {
            EXPECT_EQ(*syntax, expected);
            EXPECT_NE(spy->of_gethistory()->find(expected), std::string::npos);
            EXPECT_EQ(spyWindow->mle_history->text(), *spy->of_gethistory());
        } else {
            // An empty text leaves the caller nothing to run, in addition to the return code that
            // says so.
            EXPECT_EQ(*syntax, "");
            EXPECT_EQ(*spy->of_gethistory(), "");
        }
        EXPECT_EQ(*spy->of_getbatchmode(), c.batchmodeAfter);
        EXPECT_EQ(*spyWindow->cbx_batchmode->checked(), !c.batchmodeAfter);
        // Switching the spy off also closes the spy window, so the next pass starts with none
        // open.
        app->inv_debug->of_setsqlspy(false);
    }
}

// Here the statements come from a real SQLite transaction, so the effect of an edit can be seen in
// the database and not just in the spy's texts.
TEST_F(DiagnosticWindows, InspectWindowStopsATransactionsStatementWithEmptyTexts)
{
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    spy->of_setbatchmode(false);
    vr::Ref<n_tr> t = sqlite("inspect.db");
    ASSERT_EQ(*t->of_connect(), 0);
    // the edited statement is the one that runs; an empty heading and text close without complaint
    vr::responder().answerResponseWindow([&](vr::Window& win) {
        auto& dlg = static_cast<w_sqlspyinspect&>(win);
        // The table is renamed from typed to edited. Which of the two exists afterwards tells
        // which text was executed.
        dlg.mle_currentsyntax->setText("CREATE TABLE edited (id INTEGER)");
        shoot(dlg, "data_w_sqlspyinspect");
        vr::uitest::click(*dlg.cb_step);
    });
    EXPECT_EQ(*t->of_execute(String("CREATE TABLE typed (id INTEGER)")), 0);
    // Batch mode is on for the query so that it runs without stopping. SQLite refuses a query on a
    // table that does not exist, so the 0 proves that edited was created.
    spy->of_setbatchmode(true);
    EXPECT_EQ(*t->of_execute(String("SELECT COUNT(*) FROM edited")), 0) << "the edited statement ran";
    spy->of_setbatchmode(false);
    vr::responder().answerResponseWindow([&](vr::Window& win) {
        auto& dlg = static_cast<w_sqlspyinspect&>(win);
        // Both fields are emptied, and Step must still close the dialog and hand the empty texts
        // back.
        dlg.mle_currentheading->setText("");
        dlg.mle_currentsyntax->setText("");
        vr::uitest::click(*dlg.cb_step);
    });
    String empty = std::string("SELECT 1");
    // The result is 0 with an empty syntax, whereas Cancel gave 2 with an empty syntax. The return
    // code and not the text tells a cancelled statement from an emptied one.
    EXPECT_EQ(*spy->of_sqlsyntax(String("Dynamic SQL using n_tr"), empty, Boolean(true)), 0);
    EXPECT_EQ(*empty, "");
    t->of_disconnect();
}

// The rows belong to the debug service and the window displays them. The test therefore checks
// both sides: messages logged before and during display, clearing, and what remains once either
// the window or the service has gone.
TEST_F(DiagnosticWindows, DebugLogWindowRowsClearAndClose)
{
    app->inv_debug = vr::create<n_cst_debug>();
    vr::Ref<n_cst_debug> debug = app->inv_debug;
    // Logged before the window exists, so these three rows must already be there when it opens.
    for (const char* m : {"Scanner started", "Library d:\\apps\\orders.pbl opened", "Window w_orders scanned"})
        debug->of_message(String(m));
    ASSERT_EQ(*debug->of_openlog(true), 1);
    vr::runPosted();
    vr::uitest::settle();
    vr::Ref<w_debuglog> w = debug->iw_debuglog.as<w_debuglog>();
    ASSERT_TRUE(w.isValid());
    EXPECT_EQ(w->title().valueOr(""), "Debugging Log");
    EXPECT_EQ(w->height(), 709);
    EXPECT_TRUE(w->topMost());
    ASSERT_EQ(w->dw_debuglog->RowCount(), 3);
    EXPECT_EQ(w->dw_debuglog->GetItemString(1, "msg").valueOr(""), "Scanner started");
    EXPECT_EQ(w->dw_debuglog->GetItemString(3, "msg").valueOr(""), "Window w_orders scanned");
    EXPECT_FALSE(*w->dw_debuglog->of_getupdateable());

    // a message logged while the window is open is its last row, scrolled into view
    for (int i = 1; i <= 12; ++i) debug->of_message(String("Rights checked for user " + std::to_string(i)));
    // The three earlier messages and the twelve new ones make 15, and the last row is also the
    // current one.
    EXPECT_EQ(w->dw_debuglog->RowCount(), 15);
    EXPECT_EQ(w->dw_debuglog->GetRow(), 15);
    EXPECT_GT(w->dw_debuglog->scrollY(), 0);
    shoot(*w, "data_w_debuglog");

    // the message column follows the DataPane's width, narrower as well as wider
    for (int grow : {600, -300}) {
        w->Resize(2888 + grow, 709);
        vr::uitest::settle();
        // Measures how far the pane really moved from its opening width of 2390, without assuming
        // that it follows the window exactly. A pane of 2990, for example, gives a delta of 600
        // and a column of 3651; one of 2090 gives -300 and 2751.
        const int32_t delta = w->dw_debuglog->width() - 2390;
        EXPECT_EQ(w->dw_debuglog->Describe("msg.Width"), std::to_string(3051 + delta));
        // The heading has to keep the width of its column, or the two would drift apart when the
        // window is resized.
        EXPECT_EQ(w->dw_debuglog->Describe("msg_t.Width"), std::to_string(3051 + delta));
    }

    ASSERT_TRUE(vr::uitest::click(*w->cb_clear));
    // Clear empties the service's own store, not just the display; the window's row count follows.
    EXPECT_EQ(debug->ids_debuglog->RowCount(), 0);
    EXPECT_EQ(w->dw_debuglog->RowCount(), 0);
    // Shows that clearing did not cut the pane off from the store: new messages still arrive.
    debug->of_message(String("after clear"));
    EXPECT_EQ(w->dw_debuglog->RowCount(), 1);

    ASSERT_TRUE(vr::uitest::click(*w->cb_close));
    EXPECT_FALSE(w.isValid());
    // The user's click already closed the window, so the service finds nothing left to close.
    EXPECT_EQ(*debug->of_openlog(false), 0);
    EXPECT_EQ(debug->ids_debuglog->RowCount(), 1) << "the log survives its window";

    // the service's end closes an open window
    ASSERT_EQ(*debug->of_openlog(true), 1);
    w = debug->iw_debuglog.as<w_debuglog>();
    // Destroys the service while its window is open; the window must not outlive the store it
    // displays.
    vr::destroy(app->inv_debug);
    EXPECT_FALSE(w.isValid());
}

// Puts one password into the connection profile and into a statement, collects the text of all
// three windows, and searches it once at the end.
TEST_F(DiagnosticWindows, NoPasswordReachesAnyWindowText)
{
    // An unusual string, so that a hit in the collected text cannot be a coincidence.
    const std::string secret = "Zq9windowPw";
    vr::Ref<n_cst_sqlspy> spy = spyOn();
    spy->of_setallowinspect(true);
    vr::Ref<w_sqlspy> spyWindow = openSpyWindow(spy);
    vr::Ref<n_tr> t = sqlite("secret_windows.db");
    // Set before connecting, so that the connect entry is made with the password present in three
    // fields.
    t->LogPass = secret;
    t->DBPass = secret;
    t->DBParm = "password=" + secret;
    ASSERT_EQ(*t->of_connect(), 0);
    t->of_execute(String("CREATE TABLE IF NOT EXISTS u (p varchar(30))"));
    // Switched off only now, so that the connect and the CREATE TABLE pass without stopping.
    spy->of_setbatchmode(false);
    std::string inspected;
    vr::responder().answerResponseWindow([&](vr::Window& win) {
        auto& dlg = static_cast<w_sqlspyinspect&>(win);
        // Takes the stored text as well as the displayed one, because a password could be hidden
        // in one and still readable in the other.
        inspected = dlg.mle_currentheading->text() + vr::uitest::shownText(*dlg.mle_currentheading) +
                    dlg.mle_currentsyntax->text() + vr::uitest::shownText(*dlg.mle_currentsyntax);
        // Resume switches batch mode on again, so the commit and the disconnect below go through
        // without a dialog.
        vr::uitest::click(*dlg.cb_resume);
    });
    t->of_execute(String("INSERT INTO u VALUES ('" + secret + "')"));
    t->of_commit();
    t->of_disconnect();
    app->inv_debug->of_message(String("connected to " + t->Database));
    ASSERT_EQ(*app->inv_debug->of_openlog(true), 1);
    vr::Ref<w_debuglog> logWindow = app->inv_debug->iw_debuglog.as<w_debuglog>();

    std::string everything = inspected + spyWindow->mle_history->text() + vr::uitest::shownText(*spyWindow->mle_history);
    for (int32_t r = 1; r <= logWindow->dw_debuglog->RowCount(); ++r)
        everything += logWindow->dw_debuglog->GetItemString(r, "msg").valueOr("");
    // This check and the next give the last one its meaning: without proof that the statement and
    // the connect were recorded, the missing password would prove nothing.
    EXPECT_NE(inspected.find("INSERT INTO u VALUES ('***"), std::string::npos) << inspected;
    EXPECT_NE(everything.find("Connect using"), std::string::npos);
    EXPECT_EQ(everything.find(secret), std::string::npos) << everything;
}

}  // namespace
