// The DataPane control's right-button popup (items shown and enabled for the object under the pointer,
// the chosen command run), its printing after the print dialog (cancel, PDF, selected rows only), its
// page setup, and a picture of a window with the control and its popup open.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "dw_fixture.h"
#include "runtime/ui/platform_dialogs.h"
#include "services/platform_seams.h"
#include "services/s_pagesetupattrib.h"

using namespace dwtest;

namespace {

// Joins the flags the control recorded for the asked items, in the order asked and not in menu
// order. An item that was not recorded is left out, so the comparison with the expected text
// fails. For m_cut and m_paste the result reads "m_cut=VE m_paste=V-": V is visible, E is enabled,
// and a dash marks a flag that is off.
std::string states(const u_dw_test& dw, std::initializer_list<const char*> items)
{
    std::string out;
    for (const char* item : items)
        for (const auto& [name, flags] : dw.menuStates)
            if (name == item) out += std::string(out.empty() ? "" : " ") + item + "=" + flags;
    return out;
}

// Returns "" when the converter fails. A test that looks for the absence of a text must therefore
// also find one that is present, or a failed conversion would pass.
std::string pdfText(const std::string& path)
{
    const std::string txt = path + ".txt";
    // The single quotes keep a path with a space, such as the one ending in " printed.pdf", as one
    // word for the shell.
    if (std::system(("pdftotext -layout '" + path + "' '" + txt + "'").c_str()) != 0) return "";
    std::ifstream in(txt);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(txt.c_str());
    return s.str();
}

}  // namespace

TEST_F(DwFixture, PopupItemsFitTheObjectUnderThePointer)
{
    openWindow();
    // The cases share one control, and each starts from the rows and settings the one before it
    // left, so their order matters. A row of 0 is a click outside the rows. Of the selected text
    // only the length is used: "Bo" selects the first two characters of "Bolt".
    struct Case {
        const char* what;
        const char* readonly;
        int32_t current;  // the current row (0: none)
        int32_t row;
        const char* object;
        bool rowmanager, querymode;
        const char* selected;  // text selected in the current cell
        const char* expected;
    };
    const Case cases[] = {
        {"background, no current row", "no", 0, 0, "datapane", false, false, "",
         "m_cut=V- m_copy=V- m_paste=V- m_selectall=V- m_insert=V- m_addrow=VE m_delete=V- m_restorerow=-- m_operators=-- m_values=--"},
        {"background with a current row", "no", 2, 0, "datapane", false, false, "",
         "m_cut=V- m_copy=V- m_paste=V- m_selectall=V- m_insert=VE m_addrow=VE m_delete=VE m_restorerow=-- m_operators=-- m_values=--"},
        {"read-only with row manager", "yes", 2, 2, "name", true, false, "Bo",
         "m_cut=V- m_copy=V- m_paste=V- m_selectall=V- m_insert=V- m_addrow=V- m_delete=V- m_restorerow=V- m_operators=-- m_values=--"},
        {"the current cell with a selection", "no", 2, 2, "name", true, false, "Bo",
         "m_cut=VE m_copy=VE m_paste=VE m_selectall=VE m_insert=VE m_addrow=VE m_delete=VE m_restorerow=VE m_operators=-- m_values=--"},
        {"another row's cell", "no", 2, 3, "name", false, false, "Bo",
         "m_cut=V- m_copy=V- m_paste=VE m_selectall=V- m_insert=VE m_addrow=VE m_delete=VE m_restorerow=-- m_operators=-- m_values=--"},
        {"a header text", "no", 2, 0, "name_t", false, false, "",
         "m_cut=V- m_copy=V- m_paste=V- m_selectall=V- m_insert=VE m_addrow=VE m_delete=VE m_restorerow=-- m_operators=-- m_values=--"},
        {"query mode over an editable column", "no", 2, 2, "name", true, true, "",
         "m_cut=V- m_copy=V- m_paste=VE m_selectall=VE m_insert=VE m_addrow=VE m_delete=VE m_restorerow=-- m_operators=VE m_values=VE"},
    };
    // With text on the clipboard, a disabled Paste in a case comes from the control's state and
    // not from having nothing to paste.
    vr::Clipboard("clip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dw->Modify(std::string("datapane.readonly=") + c.readonly);
        dw->of_setrowmanager(c.rowmanager);
        dw->of_setquerymode(c.querymode);
        if (c.querymode) service(dw->inv_querymode)->enabled = true;
        // Gives the row manager a deleted row to restore. Row 5 is the last of the five, so rows 2
        // and 3 keep their numbers, and the count check stops a later case from deleting another.
        // With the deleted row present, m_restorerow is enabled in the editable case and only
        // visible in the read-only one.
        if (c.rowmanager && dw->DeletedCount() == 0) {
            dw->DeleteRow(5);
        }
        if (c.current == 0) {
            // Without rows there is no current row. The retrieve at the end of the loop body
            // brings the rows back for the next case.
            dw->RowsDiscard(1, dw->RowCount(), vr::dp::Buffer::Primary);
        } else {
            if (dw->RowCount() == 0) dw->Retrieve();
            dw->SetRow(c.current);
            dw->SetColumn("name");
            // Entering a cell by program selects its text, so a length of 0 matters too: it leaves
            // the cell with no selection, as the query mode case needs for Cut and Copy to be
            // disabled.
            dw->SelectText(1, int32_t(std::string(c.selected).size()));
        }
        // Scripts the answer before the click: the popup closes with nothing chosen, so no command
        // alters the rows between cases.
        vr::responder().dismissPopMenu();
        EXPECT_EQ(dw->rbuttonup(10, 10, c.row, dwo(c.object)), 1);
        EXPECT_EQ(states(*dw, {"m_cut", "m_copy", "m_paste", "m_selectall", "m_insert", "m_addrow", "m_delete",
                               "m_restorerow", "m_operators", "m_values"}),
                  c.expected);
        if (c.current == 0) dw->Retrieve();
    }
}

TEST_F(DwFixture, NoPopupWhenSwitchedOffOverAGraphOrInPreview)
{
    openWindow();
    // The override has to be registered before the service is switched on, because the service is
    // created by class name at that point. The log is cleared afterwards so that it holds only
    // what the clicks cause.
    vr::ClassRegistry::instance().setOverride("n_cst_dwsrv_rowselection", "rowselect_spy");
    dw->of_setrowselect(true);
    g_log.clear();
    dw->setRmbMenu(false);
    EXPECT_EQ(dw->rbuttonup(10, 10, 1, dwo("name")), 1);
    // Switched on again so that the preview alone accounts for the missing popup in the second
    // click.
    dw->setRmbMenu(true);
    dw->ObjectSet("DataPane.Print.Preview", vr::Value(true));
    EXPECT_EQ(dw->rbuttonup(10, 10, 1, dwo("name")), 1);
    // The event returns 1 with or without a popup, so the responder's list and the spy's log are
    // what show that nothing opened.
    EXPECT_TRUE(vr::responder().shown().empty());
    EXPECT_TRUE(g_log.empty()) << "the row-selection service is not told";
}

TEST_F(DwFixture, ChosenPopupItemRunsItsCommand)
{
    openWindow();
    vr::ClassRegistry::instance().setOverride("n_cst_dwsrv_rowselection", "rowselect_spy");
    dw->of_setrowselect(true);
    g_log.clear();
    // The choice is queued first, since the click opens the popup and runs the chosen command
    // before it returns. The added row takes the count from 5 to 6.
    vr::responder().choosePopMenuItem("m_addrow");
    EXPECT_EQ(dw->rbuttonup(10, 10, 0, dwo("datapane")), 1);
    EXPECT_EQ(dw->RowCount(), 6);
    // The service is told of the click once, with the clicked row, even when that row is 0.
    EXPECT_EQ(g_log, (std::vector<std::string>{"n_cst_dwsrv_rowselection.zeb_rbuttonup 0"}));
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].kind, vr::ModalKind::PopMenu);
}

TEST_F(DwFixture, PopupMenuWithoutItsDataPane)
{
    auto menu = vr::create<m_dw>();
    // A null parent is refused with -1 and leaves the menu without a control, so running a command
    // then raises the runtime's error. Setting a real control afterwards makes the same menu
    // usable.
    EXPECT_EQ(*menu->of_setparent(vr::Ref<vr::DataPaneControl>()), -1);
    EXPECT_THROW(menu->item("m_cut")->TriggerEvent("clicked"), vr::RuntimeError);
    EXPECT_EQ(*menu->of_setparent(dw), 1);
    menu->item("m_addrow")->TriggerEvent("clicked");
    EXPECT_EQ(dw->RowCount(), 6);
    EXPECT_EQ(menu->item("m_properties")->TriggerEvent("clicked"), -1) << "no command";
    EXPECT_EQ(menu->m_table->text(), "&Table");
    EXPECT_EQ(menu->m_table->items().size(), 17u);
    vr::destroy(menu);
}

TEST_F(DwFixture, CancelledPrintDialogNeverPrints)
{
    openWindow();
    const std::string pdf = dbFile + ".pdf";
    // The output name is set in advance, so a print that went ahead in spite of the cancel would
    // leave a file to find.
    dw->ObjectSet("datapane.print.filename", vr::Value(pdf));
    vr::responder().cancelPrintDialog();
    EXPECT_LT(dw->zeb_print(), 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(DwFixture, PrintsToPdfWithTheChosenSettings)
{
    openWindow();
    const std::string pdf = dbFile + " printed.pdf";
    vr::PrintDialogSettings s;
    s.printToFile = true;
    s.copies = 1;
    // Both answers are needed before the call: printing to a file first shows the print dialog and
    // then asks for the file name. The title of the second dialog shown confirms that order.
    vr::responder().answerPrintDialog(s);
    vr::responder().answerFile(pdf);
    EXPECT_EQ(dw->zeb_print(), 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Anchor"), std::string::npos);
    EXPECT_NE(text.find("Eyelet"), std::string::npos);
    // The file name and page range belong to this one print, so both must read empty again
    // afterwards and not leak into the next.
    EXPECT_EQ(dw->Describe("datapane.print.filename"), "");
    EXPECT_EQ(dw->Describe("datapane.print.page.range"), "");
    ASSERT_GE(vr::responder().shown().size(), 2u);
    EXPECT_EQ(vr::responder().shown()[1].title, "Print to File");
    std::filesystem::remove(pdf);
}

TEST_F(DwFixture, PrintsTheSelectedRowsOnly)
{
    openWindow();
    // Rows 2 and 4 hold Bolt and Davit. Finding both proves that the text was extracted, which
    // gives the two absence checks below their meaning.
    dw->SelectRow(2, true);
    dw->SelectRow(4, true);
    const std::string pdf = dbFile + "-selection.pdf";
    vr::PrintDialogSettings s;
    s.range = vr::PrintDialogSettings::Range::Selection;
    s.printToFile = true;
    vr::responder().answerPrintDialog(s);
    vr::responder().answerFile(pdf);
    EXPECT_EQ(dw->zeb_print(), 1);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Bolt"), std::string::npos);
    EXPECT_NE(text.find("Davit"), std::string::npos);
    EXPECT_EQ(text.find("Anchor"), std::string::npos);
    EXPECT_EQ(text.find("Chain"), std::string::npos);
    EXPECT_EQ(dw->RowCount(), 5) << "the control's rows are untouched";
    std::filesystem::remove(pdf);
}

TEST_F(DwFixture, CancelledOutputFileRestoresTheRange)
{
    openWindow();
    dw->SelectRow(2, true);
    vr::PrintDialogSettings s;
    s.range = vr::PrintDialogSettings::Range::Selection;
    s.printToFile = true;
    vr::responder().answerPrintDialog(s);
    // The cancel comes in the second dialog, after the selection was already chosen as the range,
    // so the range has to be put back. The selection choice stays enabled in the attributes
    // because row 2 is selected.
    vr::responder().cancelFile();
    s_printdlgattrib attrib;
    EXPECT_EQ(dw->zeb_printdlg(attrib), -1);
    EXPECT_EQ(dw->Describe("datapane.print.page.range"), "");
    EXPECT_FALSE(attrib.b_disableselection);
    EXPECT_EQ(attrib.l_minpage, 1);
}

TEST_F(DwFixture, PageSetupReadsAndWritesThePrintAttributes)
{
    openWindow();
    dw->Modify("datapane.units=2 datapane.print.margin.bottom=250 datapane.print.margin.left=500 "
               "datapane.print.margin.right=750 datapane.print.margin.top=1000 datapane.print.orientation=0");
    s_pagesetupattrib seen;
    bool confirm = true;
    // Plays the page setup window. It takes the attributes from the parameter object, keeps them
    // in seen before changing anything, and hands a changed copy back through the message object,
    // where the caller looks for the result. Any other window name gets -1.
    platform_seams::setWindowOpener([&](const std::string& name, const vr::Ref<vr::Object>& parm) {
        if (name != "w_pagesetup") return -1;
        s_pagesetupattrib copy = parm.as<s_pagesetupattrib_parm>()->value;
        seen = copy;
        // Only the left margin and the paper size change, so the right margin of 750 must come
        // back as it was sent.
        copy.i_marginleft = 600;
        copy.i_papersize = 9;
        copy.b_actiontaken = confirm;
        auto back = vr::create<s_pagesetupattrib_parm>();
        back->value = copy;
        vr::globals().message->PowerObjectParm = back;
        return 1;
    });
    EXPECT_EQ(dw->zeb_pagesetup(), 1);
    EXPECT_EQ(seen.i_marginbottom, 250);
    EXPECT_EQ(seen.i_margintop, 1000);
    EXPECT_EQ(seen.i_units, 2);
    EXPECT_FALSE(seen.b_disablemargins);
    // Orientation 0 is neither portrait nor landscape, so it travels as null and is still 0 after
    // the confirmed setup.
    EXPECT_TRUE(seen.b_portraitorientation.isNull());
    EXPECT_EQ(dw->Describe("datapane.print.margin.left"), "600");
    EXPECT_EQ(dw->Describe("datapane.print.margin.right"), "750");
    EXPECT_EQ(dw->Describe("datapane.print.paper.size"), "9");
    EXPECT_EQ(dw->Describe("datapane.print.orientation"), "0");

    // The opener captured confirm by reference, so the same opener now answers as a cancelled
    // window. The margin is set to 100 first, because the 600 it still returns would show if it
    // were written. Units 0 also disable the margins, where units 2 left them enabled.
    confirm = false;
    dw->Modify("datapane.print.margin.left=100 datapane.units=0");
    EXPECT_EQ(dw->zeb_pagesetup(), 0);
    EXPECT_TRUE(seen.b_disablemargins);
    EXPECT_EQ(dw->Describe("datapane.print.margin.left"), "100") << "a cancel sets nothing";
    // The opener refers to local variables of this test, so it must be removed before they go out
    // of scope.
    platform_seams::setWindowOpener({});
}

// The darkest grey level of the text drawn for an action of a shown menu (255: nothing drawn).
int darkestInk(QMenu& menu, QAction* action)
{
    const QImage image = menu.grab().toImage();
    const QRect r = menu.actionGeometry(action);
    int darkest = 255;
    // The bounds are inclusive because QRect's bottom and right are the last pixels inside: a top
    // of 0 and a height of 20 give a bottom of 19.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The popup as shown carries each visible item's state, and a disabled item is drawn greyed. Entering the
// cell by program selects its text, so Cut and Copy are enabled here and Paste (nothing to paste) is not.
TEST_F(DwFixture, PictureOfTheControlWithItsPopupOpen)
{
    openWindow();
    dw->SetRow(2);
    dw->SetColumn("name");
    vr::Clipboard(std::string());
    // Unscripted, the click opens a real menu that can be drawn, and the call waits until that
    // menu closes. The callback below must therefore be set before the click.
    vr::responder().setScripted(false);
    const std::string dir = std::string(VR_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/dwcontrol_popup.png";
    bool grabbed = false;
    std::vector<std::pair<std::string, bool>> shownItems;  // caption, enabled
    // A value of -1 remains if the item is missing or hidden, which the checks at the end tell
    // apart from any grey level.
    int cutInk = -1, pasteInk = -1;
    vr::uitest::whenPopup([&] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w) && w->windowTitle() == "Items") top = w;
        if (menu) {
            for (QAction* a : menu->actions()) {
                if (!a->isVisible()) continue;
                shownItems.emplace_back(a->text().toStdString(), a->isEnabled());
                if (a->text() == "C&ut") cutInk = darkestInk(*menu, a);
                if (a->text() == "&Paste") pasteInk = darkestInk(*menu, a);
            }
        }
        if (top) {
            QPixmap shot = top->grab();
            if (menu) {
                // The popup is a window of its own and is not part of the grabbed main window, so
                // it is painted in at its screen position mapped to that window.
                QPainter p(&shot);
                p.drawPixmap(top->mapFromGlobal(menu->pos()), menu->grab());
            }
            grabbed = shot.save(QString::fromStdString(path));
        }
        // Closing the menu ends the wait inside the click. Without this the test would hang.
        if (menu) menu->close();
    });
    dw->rbuttonup(10, 10, 2, dwo("name"));
    vr::responder().setScripted(true);
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(dw->SelectedText(), "Bolt");
    EXPECT_EQ(states(*dw, {"m_cut", "m_copy", "m_paste", "m_selectall"}), "m_cut=VE m_copy=VE m_paste=V- m_selectall=VE");
    const std::vector<std::pair<std::string, bool>> expected{
        {"C&ut", true},    {"&Copy", true}, {"&Paste", false}, {"Select A&ll", true},
        {"", true},        {"&Insert", true}, {"&Add", true},  {"&Delete", true}};
    EXPECT_EQ(shownItems, expected) << "the popup shows the items' states as the control set them";
    ASSERT_GE(cutInk, 0);
    ASSERT_GE(pasteInk, 0);
    // The two limits leave a gap between 80 and 120, so small differences in fonts or smoothing do
    // not blur enabled and disabled.
    EXPECT_LT(cutInk, 80) << "an enabled item is drawn dark";
    EXPECT_GT(pasteInk, 120) << "a disabled item is drawn greyed";
    EXPECT_LT(pasteInk, 255) << "a disabled item's caption is still drawn";
}
