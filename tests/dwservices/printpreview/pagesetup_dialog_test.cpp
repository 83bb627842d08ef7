// The page-setup dialog driven as a user would, opened by the platform service's of_pagesetupdlg and by the
// DataPane control's page setup: margins in the structure's units (thousandths shown as inches or
// centimetres), the locks, orientation, the paper lists (defaults, sorted, a caller's own), the minimum and
// largest margins, OK, Cancel and the close box, the labels' accelerators, and a picture of it.
#include <QLabel>

#include "dwservices/printpreview/w_pagesetup.h"
#include "preview_fixture.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "services/f_setplatform.h"
#include "services/n_cst_platform.h"

namespace preview_test {
namespace {

// The dialog is modal, so a test hands over its checks and clicks as a function that runs while
// the window is open, then looks at the structure once the call has returned.
class PageSetupDialog : public PreviewFixture {
protected:
    // Runs of_pagesetupdlg over `ps` with `drive` on the open dialog; answers its answer.
    int32_t setup(s_pagesetupattrib& ps, std::function<void(w_pagesetup&)> drive)
    {
        vr::Ref<n_cst_platform> platform;
        f_setplatform(platform, true);
        // Queued before the call, since of_pagesetupdlg blocks until the dialog closes. The cast
        // is to a reference, so a window of another class throws instead of passing a null on.
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<w_pagesetup&>(w)); },
                                             "w_pagesetup");
        const int32_t rc = platform->of_pagesetupdlg(ps);
        f_setplatform(platform, false);
        return rc;
    }
    // The edit is emptied first, otherwise the typed characters would be mixed with the value
    // already shown.
    static void retype(u_em& em, const std::string& text)
    {
        em.setText("");
        vr::uitest::typeText(em, text);
    }
    static void choose(u_ddlb& list, const std::string& text)
    {
        const int32_t index = list.FindItem(text, 0);
        // Items count from 1, so 0 or less means the text was not found. The assertion leaves only
        // this helper; the calling test goes on with the old selection.
        ASSERT_GT(index, 0) << text;
        vr::ui::PeerAccess::userSelected(list, index);
    }
};

TEST_F(PageSetupDialog, MarginsInTheStructuresUnits)
{
    // In inches and centimetres alike the structure holds thousandths, so 250 shows as "0.25" for
    // units 2 and 3. With units 0 the number is shown as it stands, "250.00".
    struct Case {
        int16_t units;
        bool locked;
        const char* caption;
        std::vector<std::string> shown;  // left, right, top, bottom
        const char* typedLeft;           // nullptr: OK without changes
        int16_t left;
    };
    // The typed values trace the way back: "2.5" gives 2500, and "0.285" gives 285, so a third
    // decimal survives although the initial display has two.
    const Case cases[] = {
        {2, false, "Margins (inches)", {"0.25", "1.00", "1.50", "0.00"}, nullptr, 250},
        {3, false, "Margins (centimeters)", {"0.25", "1.00", "1.50", "0.00"}, "2.5", 2500},
        {3, false, "Margins (centimeters)", {"0.25", "1.00", "1.50", "0.00"}, "0.285", 285},
        {4, false, "Margins", {"0.25", "1.00", "1.50", "0.00"}, "1.5", 1500},
        {0, true, "Margins", {"250.00", "1000.00", "1500.00", "0.00"}, nullptr, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption + std::string(" ") + std::to_string(c.units));
        // A new structure for each case keeps a confirmed result from the previous one out of the
        // b_actiontaken check.
        s_pagesetupattrib ps;
        ps.i_units = c.units;
        ps.b_disablemargins = c.locked;
        ps.i_marginleft = 250;
        ps.i_marginright = 1000;
        ps.i_margintop = 1500;
        ps.i_marginbottom = 0;
        EXPECT_EQ(setup(ps, [&](w_pagesetup& w) {
                      EXPECT_EQ(*w.title(), "Page Setup");
                      EXPECT_EQ(w.gb_margins->text(), c.caption);
                      EXPECT_EQ((std::vector<std::string>{w.em_left->text(), w.em_right->text(), w.em_top->text(),
                                                          w.em_bottom->text()}),
                                c.shown);
                      // A group box, an edit and a label stand for the whole margin group, since
                      // the lock has to reach all three kinds of control.
                      for (vr::Control* m : std::initializer_list<vr::Control*>{w.gb_margins.get(), w.em_left.get(),
                                                                                w.st_bottom.get()})
                          EXPECT_EQ(m->enabled(), !c.locked) << m->ClassName();
                      if (c.typedLeft) retype(*w.em_left, c.typedLeft);
                      ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
                  }),
                  1);
        EXPECT_TRUE(isTrue(ps.b_actiontaken));
        // Only the left margin is ever typed into; the other three must come through display and
        // conversion unchanged, zero included.
        EXPECT_EQ(ps.i_marginleft, c.left);
        EXPECT_EQ(ps.i_marginright, 1000);
        EXPECT_EQ(ps.i_margintop, 1500);
        EXPECT_EQ(ps.i_marginbottom, 0);
    }
}

TEST_F(PageSetupDialog, OrientationFromTheRadioButtons)
{
    // The orientation has three states: true is portrait, false is landscape and NULL means not
    // set. NULL must show neither button checked and, if the user picks none, come back as NULL
    // and not as false.
    struct Case {
        const char* what;
        vr::types::Boolean given;
        const char* checked;  // "P", "L" or ""
        u_rb* (*click)(w_pagesetup&);
        vr::types::Boolean returned;
    };
    // The return type is spelled out because a lambda returning nullptr would otherwise have
    // another type and not convert to the function pointer in Case.
    auto none = [](w_pagesetup&) -> u_rb* { return nullptr; };
    auto portrait = [](w_pagesetup& w) -> u_rb* { return w.rb_portrait.get(); };
    auto landscape = [](w_pagesetup& w) -> u_rb* { return w.rb_landscape.get(); };
    const Case cases[] = {
        {"NULL untouched", vr::null, "", none, vr::null},
        {"NULL then Portrait", vr::null, "", portrait, true},
        {"NULL then Landscape", vr::null, "", landscape, false},
        {"portrait kept", true, "P", none, true},
        {"landscape kept", false, "L", none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_pagesetupattrib ps;
        ps.b_portraitorientation = c.given;
        setup(ps, [&](w_pagesetup& w) {
            // Both buttons checked would read "PL", which matches no case, so this also verifies
            // that they exclude each other.
            EXPECT_EQ(std::string(w.rb_portrait->checked() ? "P" : "") + (w.rb_landscape->checked() ? "L" : ""), c.checked);
            if (u_rb* rb = c.click(w)) {
                ASSERT_TRUE(vr::uitest::click(*rb));
            }
            ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
        });
        // Compared with identical() because the expected value may itself be NULL.
        EXPECT_TRUE(identical(ps.b_portraitorientation, c.returned));
    }
}

TEST_F(PageSetupDialog, DefaultPaperTablesSortedSelectedAndReturned)
{
    s_pagesetupattrib ps;
    ps.i_papersize = 9;
    ps.i_papersource = 14;  // no such source: nothing selected, kept
    ps.b_disablepaper = true;
    EXPECT_EQ(setup(ps, [](w_pagesetup& w) {
                  // The structure came without lists, so the dialog supplies its defaults: 42
                  // sizes and 13 sources.
                  EXPECT_EQ(w.ddlb_size->TotalItems(), 42);
                  EXPECT_EQ(w.ddlb_source->TotalItems(), 13);
                  EXPECT_EQ(w.ddlb_size->Text(1), "10 x 14 in") << "alphabetical, not table order";
                  EXPECT_EQ(w.ddlb_source->Text(1), "Auto");
                  EXPECT_EQ(w.ddlb_size->text(), "A4 210 x 297 mm");
                  // Index 0 means no selection. The unknown source 14 must still be in the
                  // structure after OK, and not be overwritten because nothing is selected.
                  EXPECT_EQ(w.ddlb_source->selectedIndex(), 0);
                  for (vr::Control* c : std::initializer_list<vr::Control*>{w.gb_paper.get(), w.ddlb_size.get(),
                                                                            w.ddlb_source.get(), w.st_size.get()})
                      EXPECT_FALSE(c->enabled()) << c->ClassName();
                  ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
              }),
              1);
    EXPECT_EQ(ps.i_papersize, 9);
    EXPECT_EQ(ps.i_papersource, 14);
    // The returned tables keep their own order, not the sorted one on screen. In the entries
    // checked here the value is one less than the position, such as entry 23 with value 22, so a
    // position must not be taken for a value.
    ASSERT_EQ(ps.str_papersize.upperBound(), 42);
    EXPECT_EQ(ps.str_papersize[42], (s_paperattrib{41, "German Legal Fanfold 8 1/2 x 13 in"}));
    EXPECT_EQ(ps.str_papersize[23], (s_paperattrib{22, "Envelope #12 4 x 11 1/276"}));
    EXPECT_EQ(ps.str_papersource[13], (s_paperattrib{12, "Cassette"}));

    // The lists travel back and are used as the caller's own; the user's choice comes back.
    ps.b_disablepaper = false;
    // This second run starts with the lists filled by the first. "Cassette" must give 12, its
    // value, although it is entry 13 of the table and stands elsewhere in the sorted list.
    setup(ps, [this](w_pagesetup& w) {
        choose(*w.ddlb_source, "Cassette");
        choose(*w.ddlb_size, "Legal 8 1/2 x 14 in");
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    EXPECT_EQ(ps.i_papersource, 12);
    EXPECT_EQ(ps.i_papersize, 5);
}

TEST_F(PageSetupDialog, ACallersListWithATextTwiceGivesTheFirstValue)
{
    s_pagesetupattrib ps;
    ps.str_papersize[1] = s_paperattrib{1, "Roll"};
    ps.str_papersize[2] = s_paperattrib{3, "Card"};
    ps.str_papersize[3] = s_paperattrib{7, "Roll"};
    // Value 7 selects the text "Roll", and on OK that text is looked up again. The first entry
    // with it has value 1, so 7 becomes 1 even though the user changed nothing.
    ps.i_papersize = 7;
    setup(ps, [](w_pagesetup& w) {
        EXPECT_EQ(w.ddlb_size->TotalItems(), 3);
        EXPECT_EQ(w.ddlb_size->text(), "Roll");
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    EXPECT_EQ(ps.i_papersize, 1);
    EXPECT_EQ(ps.str_papersize.upperBound(), 3) << "not merged with the defaults";
}

TEST_F(PageSetupDialog, MinimumAndLargestMargins)
{
    s_pagesetupattrib ps;
    ps.i_units = 2;
    // The minimum is in whole display units, unlike the margin itself: 1 means one inch, which
    // equals 1000 in i_marginleft.
    ps.i_minmarginleft = 1;
    ps.i_marginleft = 1000;
    EXPECT_EQ(setup(ps, [](w_pagesetup& w) {
                  retype(*w.em_left, "0.5");
                  // Moving the focus opens the message box at once, so its answer has to be
                  // waiting before the next line.
                  vr::responder().answerMessageBox(1);
                  vr::uitest::focus(*w.em_right);  // leaving the edit checks it
                  EXPECT_EQ(w.em_left->text(), "1.00");
                  // 1.25 is above the minimum, so leaving the edit must raise no box; none is
                  // queued, and the list of texts at the end would show an extra one.
                  retype(*w.em_left, "1.25");
                  vr::uitest::focus(*w.em_right);
                  // An emptied edit is left as well. The focus goes in and out again to trigger
                  // the check, which must not complain about a missing value.
                  w.em_left->setText("");
                  vr::uitest::focus(*w.em_left);
                  vr::uitest::focus(*w.em_right);

                  // Too large for the structure: refused, the dialog stays.
                  retype(*w.em_top, "40");
                  vr::responder().answerMessageBox(1);
                  ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
                  EXPECT_TRUE(w.isOpen());
                  retype(*w.em_top, "32.767");
                  retype(*w.em_left, "0.5");
                  // OK checks the minimums too (Enter may confirm without leaving the edit).
                  vr::responder().answerMessageBox(1);
                  ASSERT_TRUE(vr::uitest::pressKey(*w.em_left, Qt::Key_Return));
                  // After the refused Enter the dialog may be open or already closed; both are
                  // accepted, and OK is clicked only if it is still there.
                  if (w.isOpen()) {
                      ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
                  }
              }),
              1);
    EXPECT_EQ(ps.i_margintop, 32767);
    // The last value typed was 0.5, so 1000 shows that the refused margin was raised to the
    // minimum of 1 and not stored as 500.
    EXPECT_EQ(ps.i_marginleft, 1000);
    const auto& shown = vr::responder().shown();
    std::vector<std::string> boxes;
    // The responder's record holds more than message boxes with text, so entries with an empty
    // text are left out before the order of the messages is compared.
    for (const auto& s : shown)
        if (s.title == "Page Setup" && !s.text.empty()) boxes.push_back(s.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Minimum left margin is 1", "Maximum top margin is 32.767",
                                               "Minimum left margin is 1"}));
    EXPECT_EQ(shown[1].icon, vr::Icon::Exclamation);
}

TEST_F(PageSetupDialog, CancelAndTheCloseBoxHandBackWithoutConfirming)
{
    // Cancel and the close box must behave the same: answer 0, b_actiontaken not set, and the
    // typed 3 (which would be 3000) dropped in favour of the original 500.
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        s_pagesetupattrib ps;
        ps.i_units = 2;
        ps.i_marginleft = 500;
        EXPECT_EQ(setup(ps, [closeBox](w_pagesetup& w) {
                      retype(*w.em_left, "3");
                      ASSERT_TRUE(vr::uitest::click(*w.rb_landscape));
                      if (closeBox) {
                          ASSERT_TRUE(vr::uitest::closeByUser(w));
                      } else {
                          ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
                      }
                  }),
                  0);
        EXPECT_FALSE(isTrue(ps.b_actiontaken));
        EXPECT_EQ(ps.i_marginleft, 500);
        // The caller's structure is still written to after a cancel: the default tables arrive in
        // it. Callers must go by the answer or b_actiontaken, not by whether the structure
        // changed.
        EXPECT_EQ(ps.str_papersize.upperBound(), 42) << "the copy with its tables came back";
    }
}

TEST_F(PageSetupDialog, TheDataPanesPageSetupWritesBackOnlyWhenConfirmed)
{
    ASSERT_EQ(dw->Modify("datapane.units=2 datapane.print.margin.left=500 datapane.print.paper.size=1"), "");
    // Like setup(), but the dialog is opened by the control, which fills the structure from the
    // DataPane's print attributes and writes them back.
    auto open = [this](std::function<void(w_pagesetup&)> drive) {
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<w_pagesetup&>(w)); },
                                             "w_pagesetup");
        return dw->zeb_pagesetup();
    };
    EXPECT_EQ(open([](w_pagesetup& w) {
                  EXPECT_EQ(w.em_left->text(), "0.50");
                  EXPECT_EQ(w.ddlb_size->text(), "Letter 8 1/2 x 11 in");
                  retype(*w.em_left, "9");
                  ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
              }),
              0);
    // The DataPane is read itself, so a cancelled 9 inches would show up here as 9000.
    EXPECT_EQ(attribute("DataPane.Print.Margin.Left"), "500");
    EXPECT_EQ(open([this](w_pagesetup& w) {
                  retype(*w.em_left, "0.75");
                  ASSERT_TRUE(vr::uitest::click(*w.rb_landscape));
                  choose(*w.ddlb_size, "A4 210 x 297 mm");
                  choose(*w.ddlb_source, "Manual");
                  ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
              }),
              1);
    // Each choice returns as the attribute's own code: 0.75 inches as 750, landscape as 1, A4 as 9
    // and "Manual" as 4.
    EXPECT_EQ(attribute("DataPane.Print.Margin.Left"), "750");
    EXPECT_EQ(attribute("DataPane.Print.Orientation"), "1");
    EXPECT_EQ(attribute("DataPane.Print.Paper.Size"), "9");
    EXPECT_EQ(attribute("DataPane.Print.Paper.Source"), "4");
}

TEST_F(PageSetupDialog, EachLabelsAcceleratorReachesItsOwnControl)
{
    s_pagesetupattrib ps;
    ps.i_units = 2;
    setup(ps, [](w_pagesetup& w) {
        // In Qt a label's mnemonic moves the focus to its buddy, so comparing buddies checks the
        // accelerators without pressing keys. A label whose widget is no QLabel yields null and
        // fails the comparison.
        auto buddy = [](vr::Control& label) {
            auto* ql = qobject_cast<QLabel*>(vr::ui::PeerAccess::peer(label)->widget());
            return ql ? ql->buddy() : nullptr;
        };
        auto widget = [](vr::Control& c) { return vr::ui::PeerAccess::peer(c)->widget(); };
        EXPECT_EQ(buddy(*w.st_size), widget(*w.ddlb_size));
        EXPECT_EQ(buddy(*w.st_source), widget(*w.ddlb_source));
        EXPECT_EQ(buddy(*w.st_left), widget(*w.em_left));
        EXPECT_EQ(buddy(*w.st_top), widget(*w.em_top));
        EXPECT_EQ(buddy(*w.st_right), widget(*w.em_right));
        EXPECT_EQ(buddy(*w.st_bottom), widget(*w.em_bottom));
        ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
    });
}

TEST_F(PageSetupDialog, ConvertSizeAndIndexChecksItsArgumentsOnly)
{
    // The window is created but never opened, so no answer is queued and the test destroys it
    // itself.
    auto w = vr::create<w_pagesetup>();
    using S = vr::types::String;
    using I = vr::types::Integer;
    struct Case {
        I value;
        S option;
        int answer;
    };
    // The option is matched without regard to case, but blanks count: a leading one makes it
    // unknown. Valid calls answer 1 in both directions for the value 5, so the answer is a status
    // and not a converted number.
    const Case cases[] = {{int16_t(5), std::string("SizeToIndex"), 1}, {int16_t(5), std::string("sIZEtOiNDEX"), 1},
                          {int16_t(5), std::string("IndexToSize"), 1}, {vr::null, std::string("SizeToIndex"), -1},
                          {int16_t(5), vr::null, -1},                   {int16_t(5), std::string("   "), -1},
                          {int16_t(5), std::string(" SizeToIndex"), -1}, {int16_t(5), std::string("Other"), -1}};
    for (const Case& c : cases) EXPECT_EQ(*w->of_convertsizeandindex(c.value, c.option), c.answer) << c.option.valueOr("NULL");
    vr::destroy(w);
}

TEST_F(PageSetupDialog, Picture)
{
    s_pagesetupattrib ps;
    ps.i_units = 2;
    ps.i_marginleft = 250;
    ps.i_marginright = 250;
    ps.i_margintop = 500;
    ps.i_marginbottom = 500;
    ps.i_papersize = 9;
    ps.i_papersource = 7;
    ps.b_portraitorientation = true;
    setup(ps, [this](w_pagesetup& w) {
        // Lets pending layout and painting finish, so that the picture is not taken of a
        // half-drawn window.
        vr::uitest::settle();
        // A failed grab is reported without leaving the function, so Cancel is still clicked and
        // the modal call can return.
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_pagesetup.png")));
        ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
    });
}

}  // namespace
}  // namespace preview_test
