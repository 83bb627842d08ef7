// The Find and Replace dialogs as a user drives them over a framework DataPane with rows: opened from the
// DataPane's own events, typed into and clicked, with the rows found and changed checked, each grabbed as a
// PNG; and how each dialog makes itself smaller for what its record hides.
#include <filesystem>
#include <functional>

#include <QCheckBox>

#include "dwservices/find/w_find.h"
#include "dwservices/find/w_replace.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "tests/dwservices/find/find_fixture.h"

// These tests open the Find and Replace dialogs, send them keystrokes and clicks, and then read
// the result from the DataPane and from the messages the scripted responder kept. The first three
// start a dialog by firing an event on the DataPane and pick it out of the open windows; the last
// two mostly hand a record straight to the dialog with OpenWithParm. A message box answer has to
// be queued before the click that brings the box up. The probe class is defined here once for the
// test program, because the fixture names it as the override for the find service.
VR_DEFINE(findtest::find_probe)

namespace findtest {
namespace {

class FindDialogs : public FindFixture {
protected:
    // Returns the first open window of class W, or an empty reference if there is none. A dialog
    // left open from an earlier step would be returned in place of a new one, so tests close what
    // they opened.
    template <class W>
    vr::Ref<W> opened()
    {
        for (auto& w : vr::openWindows())
            if (auto typed = w.as<W>()) return typed;
        return {};
    }
    static std::string shot(const char* name)
    {
        // Creating a directory that already exists is no error, so any test may call this first.
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        return std::string(VR_SCREENSHOT_DIR) + "/" + name;
    }
};

TEST_F(FindDialogs, FindDialogSearchesTheDataPaneAsTheUserTypesAndClicks)
{
    // The fixture leaves the DataPane on row 1 in the name column, which is where the first search
    // starts.
    rows("Anna\t1\nBert\t2\nJohanna\t3\nCarl\t4\n");
    dw->TriggerEvent("zeb_finddlg");
    vr::Ref<w_find> dlg = opened<w_find>();
    ASSERT_TRUE(dlg.isValid()) << "the DataPane's find event opens the dialog";
    vr::uitest::settle();
    EXPECT_EQ(dlg->height(), 519) << "whole word is never offered";
    EXPECT_FALSE(dlg->cbx_wholeword->visible());
    EXPECT_EQ(dlg->cbx_matchcase->y(), 314);
    EXPECT_EQ(dlg->ddlb_findwhere->SelectedItem(), "Name");
    EXPECT_EQ(dlg->ddlb_searchdirection->text(), "Down");

    // Typed in lower case with match case off, so it matches row 1 (Anna) and the end of row 3
    // (Johanna). The first click includes the current row and gives 1; the second goes on from
    // there and gives 3.
    ASSERT_TRUE(vr::uitest::typeText(*dlg->sle_findwhat, "anna"));
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_findnext));
    EXPECT_EQ(dw->GetRow(), 1);
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_findnext));
    EXPECT_EQ(dw->GetRow(), 3);
    EXPECT_EQ(dw->SelectedText(), "anna");
    vr::uitest::settle();
    EXPECT_TRUE(vr::uitest::grabWindow(*dlg, shot("w_find.png")));
    EXPECT_TRUE(vr::uitest::grabWindow(*window, shot("w_find_pane.png")));
    // Both hits must be silent. It also means that the list compared after the next click holds
    // that click's message alone.
    EXPECT_TRUE(vr::responder().shown().empty());

    // Queued before the click: after row 3 just Carl is left, so this request finds nothing and
    // brings up the message box.
    vr::responder().answerMessageBox(1);
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_findnext));
    EXPECT_EQ(messages(), std::vector<std::string>{"Find: Find has finished searching."});
    EXPECT_TRUE(dlg.isValid()) << "the dialog stays open";

    // Match case on: Johanna's lower-case "anna" is found, Anna's is not.
    ASSERT_TRUE(vr::uitest::click(*dlg->cbx_matchcase));
    // Back to row 1, so that a hit in row 3 proves Anna was passed over. Started from row 3, the
    // search would give 3 whether or not case counted.
    dw->ScrollToRow(1);
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_findnext));
    EXPECT_EQ(dw->GetRow(), 3);

    ASSERT_TRUE(vr::uitest::click(*dlg->cb_cancel));
    // The reference turns invalid once the window is gone, so the close is given time to finish
    // before the check.
    vr::uitest::settle();
    EXPECT_FALSE(dlg.isValid()) << "Cancel closes without a question";
}

// Each check box of both dialogs is wide enough for its whole text, as the style draws it.
TEST_F(FindDialogs, EveryCheckBoxShowsItsWholeText)
{
    rows("Anna\t1\n");
    // Pairs an event with a function that fetches the check boxes. It has to be a function because
    // the dialog does not exist until the loop fires the event.
    const struct {
        const char* event;
        std::function<std::vector<vr::Ref<u_cbx>>()> boxes;
    } dialogs[] = {
        {"zeb_finddlg", [this] { auto d = opened<w_find>(); return std::vector<vr::Ref<u_cbx>>{d->cbx_wholeword, d->cbx_matchcase}; }},
        {"zeb_replacedlg",
         [this] { auto d = opened<w_replace>(); return std::vector<vr::Ref<u_cbx>>{d->cbx_wholeword, d->cbx_matchcase}; }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.event);
        dw->TriggerEvent(d.event);
        vr::uitest::settle();
        for (const vr::Ref<u_cbx>& box : d.boxes()) {
            SCOPED_TRACE(box->text());
            // The cast gives null if the widget behind the control is not a Qt check box; the
            // assertion stops the test before the pointer is used.
            auto* shown = qobject_cast<QCheckBox*>(vr::ui::PeerAccess::peer(*box)->widget());
            ASSERT_NE(shown, nullptr);
            // The size hint is the width Qt wants for the indicator and the text in the current
            // style. The box is measured even when the dialog hides it, as the find dialog does
            // with whole word.
            EXPECT_LE(shown->sizeHint().width(), shown->width()) << "its text is cut at its right edge";
        }
        // Closes everything but the fixture's own window, so the next round starts with no dialog
        // open.
        for (auto& w : vr::openWindows())
            if (w.get() != window.get()) vr::Close(w);
        vr::uitest::settle();
    }
}

TEST_F(FindDialogs, ReplaceDialogReplacesOneAndAllAndCountsThem)
{
    rows("red car\t1\nblue car\t2\nred bus\t3\nred\t4\n");
    dw->TriggerEvent("zeb_replacedlg");
    vr::Ref<w_replace> dlg = opened<w_replace>();
    ASSERT_TRUE(dlg.isValid());
    vr::uitest::settle();
    EXPECT_EQ(dlg->width(), 1852);
    EXPECT_EQ(dlg->height(), 663);
    std::vector<std::string> offered(dlg->ddlb_findwhere->items());
    // The whole list is compared. State, Note, Memo and the check box column are missing because
    // the replace list leaves them out, although a search may offer the first three.
    EXPECT_EQ(offered, (std::vector<std::string>{"Name", "Qty", "Price", "Hired", "Code", "Ratio"}));

    ASSERT_TRUE(vr::uitest::typeText(*dlg->sle_findwhat, "red"));
    ASSERT_TRUE(vr::uitest::typeText(*dlg->sle_replace, "green"));
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_findnext));
    EXPECT_EQ(dw->GetRow(), 1);
    // Find Next has selected "red" in row 1, and that selection is what gets replaced. Row 2 does
    // not hold the word, so the search moves on to row 3.
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_replace));
    EXPECT_EQ(dw->GetItemString(1, "name").value(), "green car");
    EXPECT_EQ(dw->GetRow(), 3) << "Replace moves on to the next occurrence";
    vr::uitest::settle();
    EXPECT_TRUE(vr::uitest::grabWindow(*dlg, shot("w_replace.png")));

    vr::responder().answerMessageBox(1);
    // Starts from row 3 with "red" selected there. Rows 3 and 4 are changed, which gives the 2 in
    // the message; row 1, changed earlier by the single Replace, is not counted again.
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_replaceall));
    EXPECT_EQ(dw->GetItemString(3, "name").value(), "green bus");
    EXPECT_EQ(dw->GetItemString(4, "name").value(), "green");
    EXPECT_EQ(dw->GetItemString(2, "name").value(), "blue car");
    EXPECT_EQ(messages(), std::vector<std::string>{"Replace: Replace has finished replacing 2 items."});

    // A number column refuses text: the service's message, and the dialog adds none.
    dlg->ddlb_findwhere->SelectItem(2);
    dlg->sle_findwhat->setText("4");
    dlg->sle_replace->setText("four");
    // Row 4 has 4 as its quantity, so the cell matches the find text and the replacement is really
    // tried. On a cell without a match the bad value would not come into play.
    dw->ScrollToRow(4);
    dw->SetColumn("qty");
    vr::responder().answerMessageBox(1);
    ASSERT_TRUE(vr::uitest::click(*dlg->cb_replace));
    // The Replace All message is still in the list, so the newest entry is the one compared.
    EXPECT_EQ(messages().back(), "Replace: The Replace With value is not a valid number.");
    EXPECT_EQ(dw->GetItemNumber(4, "qty").value(), 4);
    EXPECT_TRUE(vr::uitest::closeByUser(*dlg));
}

TEST_F(FindDialogs, DialogsMakeThemselvesSmallerForWhatTheRecordHides)
{
    // The flags go into the record; the numbers are the window height and the top of the match
    // case box expected for the find and the replace dialog.
    struct Case {
        bool look, wholeword, matchcase, direction;
        int32_t findHeight, findMatchY, replaceHeight, replaceMatchY;
    };
    // The reductions add up. In the find dialog, hiding whole word takes 34 off the height and
    // hiding the look-in list takes 128, so hiding both gives 553 - 34 - 128 = 391. The replace
    // dialog loses 34 and 119: 697 - 34 - 119 = 544. In the last case the match case box is itself
    // hidden and keeps its full-size position, 404 or 535, while the window still shrinks by 136.
    const Case cases[] = {
        {true, true, true, true, 553, 404, 697, 535},
        {true, false, true, true, 519, 314, 663, 439},
        {false, false, true, true, 391, 186, 544, 320},
        {false, true, true, true, 425, 276, 578, 416},
        {true, false, false, false, 417, 404, 561, 535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.look) + std::to_string(c.wholeword) + std::to_string(c.matchcase));
        vr::Ref<n_cst_findattrib> r = vr::create<n_cst_findattrib>();
        r->ib_lookvisible = c.look;
        r->ib_wholewordvisible = c.wholeword;
        r->ib_matchcasevisible = c.matchcase;
        r->ib_directionvisible = c.direction;
        // The arrays count from 1, and an entry in one belongs to the entry with the same index in
        // the other. One pair is enough to show whether a list was filled.
        r->is_lookdata[1] = std::string("name");
        r->is_lookdisplay[1] = std::string("Name");
        r->is_find = std::string("x");
        vr::Ref<w_find> f;
        ASSERT_EQ(vr::OpenWithParm(f, vr::Value(r)), 1);
        EXPECT_EQ(f->height(), c.findHeight);
        EXPECT_EQ(f->cbx_matchcase->y(), c.findMatchY);
        if (!c.look) {
            // With the look-in list gone, the search text moves up level with the first button.
            EXPECT_EQ(f->sle_findwhat->y(), 49);
            EXPECT_EQ(f->cb_findnext->y(), 49) << "the buttons stay";
            EXPECT_EQ(f->ddlb_findwhere->TotalItems(), 0) << "a hidden list is not filled";
        }
        vr::Close(f);
        vr::Ref<w_replace> rp;
        ASSERT_EQ(vr::OpenWithParm(rp, vr::Value(r)), 1);
        EXPECT_EQ(rp->height(), c.replaceHeight);
        EXPECT_EQ(rp->cbx_matchcase->y(), c.replaceMatchY);
        if (!c.look) {
            EXPECT_EQ(rp->sle_replace->y(), 170);
        }
        vr::Close(rp);
        // Both dialogs were given this record, so it is destroyed after the second one has closed.
        vr::destroy(r);
    }
}

TEST_F(FindDialogs, HiddenChoicesAreSentAsUncheckedAndEmpty)
{
    // A record with a requestor that only records what it is sent.
    rows("a\n");
    vr::Ref<n_cst_findattrib> r = vr::create<n_cst_findattrib>();
    *r = find->inv_findattrib;
    // The requestor is the real service, so the dialog's request runs a search and its effect on
    // the service can be checked below.
    r->ipo_requestor = find;
    // Set but hidden: the dialog must send false, since the user cannot see or clear the option.
    // The same goes for "Up" below, which must be sent as an empty text.
    r->ib_wholeword = true;
    r->ib_wholewordvisible = false;
    r->ib_directionvisible = false;
    r->is_direction = std::string("Up");
    // Builds the list for searching in the service's own record; it has to run before the two
    // arrays are copied from there.
    find->of_buildcolumnnames(false);
    r->is_lookdata = find->inv_findattrib.is_lookdata;
    r->is_lookdisplay = find->inv_findattrib.is_lookdisplay;
    r->ii_lookindex = int16_t(1);
    r->is_find = std::string("a");
    vr::Ref<w_find> f;
    ASSERT_EQ(vr::OpenWithParm(f, vr::Value(r)), 1);
    EXPECT_EQ(f->ddlb_findwhere->SelectedItem(), "Name");
    // Fires the dialog's default event directly, so no click is needed.
    f->TriggerEvent("zeb_default");
    EXPECT_FALSE(*f->inv_findattrib.ib_wholeword);
    EXPECT_EQ(*f->inv_findattrib.is_direction, "");
    EXPECT_EQ(*f->inv_findattrib.ii_lookindex, 1);
    // The dialog sent an empty direction, and the service took that as downwards.
    EXPECT_EQ(*find->inv_findattrib.is_direction, "Down") << "the service searched downwards";
    vr::Close(f);

    // Opened without a record: requests go nowhere and nothing breaks.
    if (vr::globals().message) vr::globals().message->PowerObjectParm.reset();
    vr::Ref<w_find> bare;
    ASSERT_EQ(vr::Open(bare), 1);
    bare->TriggerEvent("zeb_default");
    vr::Close(bare);
}

}  // namespace
}  // namespace findtest
