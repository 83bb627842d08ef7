// The DataPane control realised in a window, driven headless: clicks on headers and rows, typing, Tab,
// drop-downs and check boxes with their events; drawing of each presentation style (PNG files for a look);
// printing to PDF; preview paging and zoom; children by checked reference; the sort dialog; the clipboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace {

// Collects what the dw_test handlers report, one string per event in firing order, so a test can
// compare a whole sequence with one vector. Tests drive the control with synthetic Qt events or
// script calls, then check this log together with the control's state. It is shared by the whole
// process: SetUp empties it, and a test clears it again just before the step it measures, because
// opening, importing and moving the focus may log events too.
std::vector<std::string> g_log;

// Overrides the events under test with handlers that write their arguments to g_log. The handlers
// return 0 and so leave the control's own handling alone, except itemerror, which returns 1.
class dw_test : public vr::DataPaneControl {
    VR_CLASS(dw_test, vr::DataPaneControl)
public:
    virtual int32_t clicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject> dwo)
    {
        // Row 0 stands for a click that hit no row. A header click logs "clicked 0 name_t header
        // text", and a click below the last row logs "clicked 0 datapane detail datapane".
        g_log.push_back("clicked " + std::to_string(row) + " " + dwo->Name() + " " + dwo->Band() + " " + dwo->Type());
        return 0;
    }
    VR_EVENT(clicked)
    virtual int32_t rowfocuschanged(int32_t row)
    {
        g_log.push_back("rowfocuschanged " + std::to_string(row));
        return 0;
    }
    VR_EVENT(rowfocuschanged)
    virtual int32_t itemchanged(int32_t row, Ref<vr::DwObject> dwo, std::string data)
    {
        // Logs the text as the event passes it, which need not be the stored value: picking Beta
        // in the kind column logs "itemchanged 2 kind Beta" while the item becomes "b".
        g_log.push_back("itemchanged " + std::to_string(row) + " " + dwo->Name() + " " + data);
        return 0;
    }
    VR_EVENT(itemchanged)
    virtual int32_t editchanged(int32_t, Ref<vr::DwObject>, std::string data)
    {
        g_log.push_back("editchanged " + data);
        return 0;
    }
    VR_EVENT(editchanged)
    virtual int32_t itemerror(int32_t row, Ref<vr::DwObject> dwo, std::string data)
    {
        g_log.push_back("itemerror " + std::to_string(row) + " " + dwo->Name() + " " + data);
        // The Required check in the typing test runs with this answer: the empty number is refused
        // and the focus stays on n.
        return 1;
    }
    VR_EVENT(itemerror)
    virtual int32_t lbuttondown(uint32_t, int32_t, int32_t)
    {
        g_log.push_back("lbuttondown");
        return 0;
    }
    VR_EVENT(lbuttondown)
    virtual int32_t lbuttonup(uint32_t, int32_t, int32_t)
    {
        g_log.push_back("lbuttonup");
        return 0;
    }
    VR_EVENT(lbuttonup)
};

// A grid with a header text per column; "n" is Required, "flag" a check box, "kind" a drop-down list.
const char* kGrid = R"dp(release 5; datapane(units=1 processing=1 color=16777215 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=24 color=12632256) detail(height=22) footer(height=18) summary(height=0)
table(column=(type=char(20) name=name dbname="name") column=(type=long name=n dbname="n")
 column=(type=char(1) name=flag dbname="flag") column=(type=char(1) name=kind dbname="kind" values="Alpha	a/Beta	b/"))
text(name=name_t band=header text="Name" x=2 y=2 width=150 height=20 font.weight=700)
text(name=n_t band=header text="Number" x=156 y=2 width=80 height=20 font.weight=700 alignment=1)
text(name=flag_t band=header text="Flag" x=240 y=2 width=60 height=20 font.weight=700)
text(name=kind_t band=header text="Kind" x=304 y=2 width=90 height=20 font.weight=700)
column(name=name band=detail x=2 y=1 width=150 height=20 tabsequence=10 color="0~tif(n > 5, 255, 0)")
column(name=n band=detail x=156 y=1 width=80 height=20 tabsequence=20 alignment=1 edit.required=yes format="#,##0")
column(name=flag band=detail x=240 y=1 width=60 height=20 tabsequence=30 checkbox.on="Y" checkbox.off="N" checkbox.text="on")
column(name=kind band=detail x=304 y=1 width=90 height=20 tabsequence=40 ddlb.allowedit=no)
compute(name=total band=footer expression="sum(n for all)" x=156 y=0 width=80 height=18 alignment=1)
)dp";

// Gives each test its own runtime and holds the helpers that open a pane, send it mouse events and
// save its picture.
class DpView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must exist before a window is created, and TearDown ends the previous
        // test's runtime, so this runs for each test and not once for the suite.
        vr::ensureUiApplication();
        g_log.clear();
        vr::responder().reset();
    }
    void TearDown() override
    {
        // Runs after the test body has returned, when a syntax provider that captured the body's
        // locals by reference would dangle. The reset drops the provider first and ends the
        // windows after that.
        resetViewRuntime();
    }

    // Builds a window holding one dw_test with the given syntax and shows it. Width and height are
    // pixels at 96 DPI. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value, so a test goes on after a failed Create or open.
    Ref<dw_test> open(const std::string& syntax, int width = 420, int height = 240)
    {
        // The member names the window opened last; a test that calls open several times reaches
        // just the newest one through it.
        window = vr::create<vr::Window>();
        Ref<dw_test> dw = window->addControl<dw_test>("dw_1");
        dw->Move(0, 0);
        // Converts pixels to platform units, 32 units to 7 pixels across and 4 units to 1 pixel
        // down: 420 x 240 pixels become 1920 x 960 units. The window gets 40 and 80 units more
        // than the control.
        dw->Resize(width * 32 / 7, height * 4);
        window->Resize(width * 32 / 7 + 40, height * 4 + 80);
        std::string error;
        EXPECT_EQ(dw->Create(syntax, error), 1) << error;
        EXPECT_EQ(vr::openWindow(window), 1);
        // Lets pending layout and paint work finish, so that child widgets and scroll positions
        // are real when the test starts to measure.
        vr::uitest::settle();
        return dw;
    }
    static QWidget* widget(vr::DataPaneControl& dw) { return vr::ui::customWidget(dw); }
    // Sends one left-button event at a point in the widget's own coordinates. sendEvent delivers
    // it before returning, so the log and the control's state can be checked on the next line.
    static void press(QWidget* w, QPoint at, QEvent::Type type = QEvent::MouseButtonPress)
    {
        // Qt tells the button that changed from the buttons still held. On a release the left
        // button is the one that changed and none is held, hence NoButton in the second place.
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void clickAt(QWidget* w, QPoint at)
    {
        press(w, at);
        press(w, at, QEvent::MouseButtonRelease);
    }
    // Renders the control to a PNG and returns its path. Rendering runs the paint code even with
    // no screen, so a call whose result is ignored still exercises the drawing.
    static std::string grab(vr::DataPaneControl& dw, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        const std::string path = std::string(VR_SCREENSHOT_DIR) + "/dp_view_" + name + ".png";
        widget(dw)->grab().save(QString::fromStdString(path));
        return path;
    }

    Ref<vr::Window> window;
};

// Finds an open dialog by object name, or returns null when none is visible. Hidden top-level
// widgets are skipped, since a closed dialog may still be in Qt's list.
QDialog* shownDialog(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Makes n tab-separated lines in kGrid's column order. Row 3 is "row 3", 3, "N", "a", so n equals
// the row number, the check box starts off and the drop-down starts at Alpha.
std::string rowsText(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i) s += "row " + std::to_string(i) + "\t" + std::to_string(i) + "\tN\ta\n";
    return s;
}

}  // namespace

// Checks which events a click raises, in what order and with which object, and what the pointer
// functions report afterwards.
TEST_F(DpView, ClicksOnHeadersAndRowsRaiseTheirEventsWithTheObject)
{
    auto dw = open(kGrid);
    ASSERT_EQ(dw->ImportString(rowsText(20)), 20);
    QWidget* w = widget(*dw);
    ASSERT_NE(w, nullptr);
    g_log.clear();
    clickAt(w, QPoint(60, 10));  // the "Name" header
    EXPECT_EQ(g_log, (std::vector<std::string>{"lbuttondown", "clicked 0 name_t header text", "lbuttonup"}));
    EXPECT_EQ(dw->GetRow(), 1) << "a header click moves no row";
    g_log.clear();
    // y = 73 lies in row 3, which covers 68 to 89, and x = 190 lies in column n, which covers 156
    // to 235.
    clickAt(w, QPoint(190, 24 + 22 * 2 + 5));  // row 3, column n
    // rowfocuschanged comes after clicked and before the button is released, so a clicked handler
    // runs before the row change is reported.
    EXPECT_EQ(g_log, (std::vector<std::string>{"lbuttondown", "clicked 3 n detail column", "rowfocuschanged 3", "lbuttonup"}));
    EXPECT_EQ(dw->GetRow(), 3);
    EXPECT_EQ(dw->GetColumnName(), "n");
    EXPECT_EQ(dw->GetClickedRow(), 3);
    EXPECT_EQ(dw->GetClickedColumn(), 2);
    EXPECT_EQ(dw->GetBandAtPointer(), "detail\t3");
    EXPECT_EQ(dw->GetObjectAtPointer(), "n\t3");
    // below the last row: the detail band without a row
    g_log.clear();
    EXPECT_EQ(dw->RowCount(), 20);
    // Three rows remain and end at y = 90. The click at y = 200 is then below them but still above
    // the 18-pixel footer at the bottom of the 240-pixel control.
    dw->RowsDiscard(4, 20, vr::dp::Buffer::Primary);
    clickAt(w, QPoint(60, 200));
    // Entry 0 is lbuttondown, so the clicked event is entry 1.
    EXPECT_EQ(g_log[1], "clicked 0 datapane detail datapane");
}

// Follows one edit from keystroke to stored item: text lives in the edit control first, and Tab or
// AcceptText validates it and moves it into the row.
TEST_F(DpView, TypingTabbingAndValidationGoThroughTheEditControl)
{
    auto dw = open(kGrid);
    ASSERT_EQ(dw->ImportString(rowsText(3)), 3);
    ASSERT_EQ(dw->SetColumn("n"), 1);
    EXPECT_EQ(dw->GetText(), "1");
    EXPECT_EQ(dw->SelectedText(), "1") << "entering a cell by program selects its text";
    g_log.clear();
    ASSERT_TRUE(vr::uitest::typeText(*dw, "42"));
    // The selected "1" is replaced by the first key, giving "4" and then "42". Without the
    // selection made on entry, the digits would be added to the old text.
    EXPECT_EQ(g_log, (std::vector<std::string>{"editchanged 4", "editchanged 42"}));
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
    // Tab accepts the text, stores it and moves from tabsequence 20 to 30, the flag column.
    EXPECT_EQ(dw->GetItemNumber(1, "n").value(), 42.0);
    EXPECT_EQ(dw->GetColumnName(), "flag");
    EXPECT_EQ(g_log.back(), "itemchanged 1 n 42");
    // Required: an empty number is refused, the focus stays
    ASSERT_EQ(dw->SetColumn("n"), 1);
    ASSERT_EQ(dw->SetText(""), 1);
    // Cleared after SetText so that the log shows what Tab alone causes: one itemerror and no
    // itemchanged.
    g_log.clear();
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
    EXPECT_EQ(dw->GetColumnName(), "n");
    EXPECT_EQ(g_log, (std::vector<std::string>{"itemerror 1 n "}));
    // Replaces the refused empty text with a valid number, so that the next SetColumn can leave
    // the cell.
    ASSERT_EQ(dw->SetText("7"), 1);
    // Tab past the last column goes to the next row's first
    ASSERT_EQ(dw->SetColumn("kind"), 1);
    // kind has the highest tabsequence, 40, so Tab wraps to tabsequence 10 of row 2.
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Tab));
    EXPECT_EQ(dw->GetRow(), 2);
    EXPECT_EQ(dw->GetColumnName(), "name");
    // Cut, Copy and Paste work on the edit's selection
    ASSERT_EQ(dw->SetText("abcdef"), 1);
    // Positions count from 1: start 2 and length 3 select "bcd", and cutting it leaves "aef".
    // SelectText(4, 0) then puts the caret behind the third character, where Paste adds "bcd"
    // again.
    ASSERT_EQ(dw->SelectText(2, 3), 3);
    EXPECT_EQ(dw->Cut(), 3);
    EXPECT_EQ(dw->GetText(), "aef");
    ASSERT_EQ(dw->SelectText(4, 0), 0);
    EXPECT_EQ(dw->Paste(), 3);
    EXPECT_EQ(dw->GetText(), "aefbcd");
    ASSERT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemString(2, "name").value(), "aefbcd");
}

// Checks that both styles keep the data value in the row: the check box stores Y or N and the
// drop-down stores the code behind the text it shows.
TEST_F(DpView, CheckBoxesAndDropDownsStoreTheirDataValues)
{
    auto dw = open(kGrid);
    ASSERT_EQ(dw->ImportString(rowsText(3)), 3);
    QWidget* w = widget(*dw);
    g_log.clear();
    // y = 56 lies in row 2, which covers 46 to 67. The click has to make row 2 current first and
    // then turn its N into Y, all before the button is released.
    clickAt(w, QPoint(250, 24 + 22 + 10));  // row 2's check box
    EXPECT_EQ(dw->GetItemString(2, "flag").value(), "Y");
    EXPECT_EQ(g_log, (std::vector<std::string>{"lbuttondown", "clicked 2 flag detail column", "rowfocuschanged 2",
                                               "itemchanged 2 flag Y", "lbuttonup"}))
        << "the clicked row is current before itemchanged reports the value";
    ASSERT_EQ(dw->SetColumn("kind"), 1);
    // the drop-down shown over the current cell
    auto shownCombo = [w]() -> QComboBox* {
        for (QComboBox* c : w->findChildren<QComboBox*>())
            if (c->isVisible()) return c;
        return nullptr;
    };
    QComboBox* combo = shownCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    g_log.clear();
    combo->setCurrentIndex(1);
    // Qt emits textActivated just for a user's choice, not for setCurrentIndex, so the test emits
    // it to stand in for the user picking Beta.
    emit combo->textActivated(combo->currentText());
    EXPECT_EQ(dw->GetItemString(2, "kind").value(), "b");
    EXPECT_EQ(g_log, (std::vector<std::string>{"editchanged Beta", "itemchanged 2 kind Beta"}));
    // An editable drop-down reports each keystroke, as a plain edit does.
    ASSERT_EQ(dw->Modify("kind.ddlb.allowedit=yes"), "");
    // Leaving the cell and entering it again brings up the edit control with the changed
    // ddlb.allowedit setting.
    ASSERT_EQ(dw->SetColumn("name"), 1);
    ASSERT_EQ(dw->SetColumn("kind"), 1);
    combo = shownCombo();
    ASSERT_TRUE(combo && combo->isEditable());
    // Emptied before the log is cleared, so an event caused by the clearing is not counted among
    // the keystrokes.
    combo->lineEdit()->clear();
    g_log.clear();
    ASSERT_TRUE(vr::uitest::typeText(*dw, "Al"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"editchanged A", "editchanged Al"}));
}

// Checks pixels of the painted grid, that a failing expression does not stop the paint, and which
// zoom values are accepted.
TEST_F(DpView, GridDrawsRowsHighlightAndSurvivesFailingAttributeExpressions)
{
    auto dw = open(kGrid);
    ASSERT_EQ(dw->ImportString(rowsText(30)), 30);
    ASSERT_EQ(dw->SelectRow(2, true), 1);
    // an attribute whose expression fails at run time shows nothing for it; the paint goes on
    EXPECT_EQ(dw->Modify("name.background.color=\"16777215~tlong('x' + name)\" name.background.mode=2"), "");
    ASSERT_EQ(dw->ScrollToRow(25), 1);
    EXPECT_GT(dw->scrollY(), 0) << "the current row is scrolled into view";
    const std::string png = grab(*dw, "grid");
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    // Brings the first rows back to the top, which the pixel positions below depend on.
    ASSERT_EQ(dw->ScrollToRow(0), 1);
    vr::uitest::settle();
    QImage top = widget(*dw)->grab().toImage();
    // the selected row 2 is filled with the highlight colour across the row
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // x = 400 is to the right of the last column, which ends at 394, so the highlight must fill
    // the row and not just its cells. y = 66 is in row 2, and y = 88 below is in row 3.
    EXPECT_EQ(top.pixelColor(400, 24 + 22 + 20), highlight);
    EXPECT_NE(top.pixelColor(400, 24 + 44 + 20), highlight);
    // zoom: 200% shows half as many rows
    EXPECT_EQ(dw->Modify("datapane.zoom=200"), "");
    EXPECT_NE(dw->Modify("datapane.zoom=0"), "") << "zero zoom is refused";
    EXPECT_EQ(dw->zoom(), 200);
}

// Prints for real and reads the result back as text with pdftotext, which must be installed.
// Covers the page count, the repeated header, a page range, an unwritable path and a malformed
// range.
TEST_F(DpView, PrintsAThousandRowsToPdfAndLeavesNoFileWhenItCannotWrite)
{
    auto dw = open(kGrid);
    ASSERT_EQ(dw->ImportString(rowsText(1000)), 1000);
    const auto dir = std::filesystem::path(VR_BUILD_DIR) / "dp_view_print";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "grid.pdf").string();
    // Removes a file left by an earlier run, so that the check for existence proves this print
    // wrote it.
    std::filesystem::remove(pdf);
    EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    const long pages = dw->PageCount();
    // The height 1056 less margins of 96, header 24 and footer 18 leaves 918, which holds 41 whole
    // rows of 22, or 902. The division gives 22917 / 902 = 25 pages, as rows are not split between
    // pages.
    EXPECT_EQ(pages, (1000 * 22 + (1056 - 96 - 24 - 18) - 1) / ((1056 - 96 - 24 - 18) / 22 * 22));
    ASSERT_EQ(dw->Print(true), 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(pdf + ".partial"));
    const std::string txt = (dir / "grid.txt").string();
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
    std::ifstream in(txt);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> pageTexts;
    std::string page;
    for (char ch : all.str()) {
        // pdftotext ends a page with a form feed, so the text is cut there and the number of
        // pieces is the number of pages.
        if (ch == '\f') {
            pageTexts.push_back(page);
            page.clear();
        } else {
            page += ch;
        }
    }
    ASSERT_EQ(static_cast<long>(pageTexts.size()), pages);
    // The space after the 1 keeps "row 10" and its like from matching; -layout keeps the gap
    // between the columns.
    EXPECT_NE(pageTexts.front().find("row 1 "), std::string::npos);
    EXPECT_NE(pageTexts.front().find("Number"), std::string::npos) << "the header prints on every page";
    EXPECT_NE(pageTexts.back().find("row 1000"), std::string::npos);
    EXPECT_NE(pageTexts.back().find("Name"), std::string::npos);
    // a page range prints just those pages
    EXPECT_EQ(dw->ObjectSet("datapane.print.page.range", vr::Value("2-3")), "");
    ASSERT_EQ(dw->Print(), 1);
    ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + txt + "'").c_str()), 0);
    std::ifstream again(txt);
    std::stringstream two;
    two << again.rdbuf();
    const std::string twoPages = two.str();
    EXPECT_EQ(std::count(twoPages.begin(), twoPages.end(), '\f'), 2);
    // an unwritable place: -1 and no file at all
    const std::string bad = "/proc/dp_view_no/grid.pdf";
    EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(bad)), "");
    EXPECT_EQ(dw->Print(), -1);
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_FALSE(std::filesystem::exists(bad + ".partial"));
    EXPECT_EQ(dw->ObjectSet("datapane.print.page.range", vr::Value("5-2")), "");
    // Goes back to the writable path, so the -1 that follows can come from the reversed range
    // alone.
    EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    EXPECT_EQ(dw->Print(), -1) << "a malformed range prints nothing";
    std::filesystem::remove_all(dir);
}

// Preview uses the print layout: 41 rows to a page make 200 rows fill 5 pages, and row 200 is on
// the last one.
TEST_F(DpView, PreviewPagesThroughTheSameLayoutAndRefusesNoZoom)
{
    auto dw = open(kGrid);
    ASSERT_EQ(dw->ImportString(rowsText(200)), 200);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview.rulers", vr::Value(true)), "");
    EXPECT_EQ(dw->ObjectGet("datapane.print.preview").toString(), "yes");
    EXPECT_EQ(dw->Page(), 1);
    EXPECT_EQ(dw->PageCount(), 5);
    EXPECT_EQ(dw->PageCountAcross(), 1);
    EXPECT_EQ(dw->ScrollNextPage(), 2);
    EXPECT_EQ(dw->Page(), 2);
    ASSERT_EQ(dw->ScrollToRow(200), 1);
    EXPECT_EQ(dw->Page(), 5) << "ScrollToRow in preview shows the row's page";
    EXPECT_EQ(dw->ScrollPriorPage(), 4);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview.zoom", vr::Value(35)), "");
    for (int zoom : {0, -50}) {
        EXPECT_NE(dw->ObjectSet("datapane.print.preview.zoom", vr::Value(zoom)), "") << "refused: " << zoom;
        // Paints after each refused value, since a zoom of 0 or less that had slipped through
        // would show up in the drawing.
        widget(*dw)->repaint();
    }
    EXPECT_EQ(dw->previewZoom(), 35) << "a refused zoom leaves the last one";
    grab(*dw, "preview");
}

// Draws three presentation styles and checks how many band runs the screen layout makes for them.
TEST_F(DpView, GroupFreeformAndCompositeReportsDraw)
{
    const char* group = R"dp(release 5; datapane(units=1) header(height=22) detail(height=20) summary(height=24) footer(height=0)
header.1(height=24 by="dept" color=15790320) trailer.1(height=22 by="dept")
table(column=(type=char(10) name=dept dbname="dept") column=(type=char(20) name=who dbname="who") column=(type=long name=pay dbname="pay"))
text(name=who_t band=header text="Employee" x=20 y=2 width=150 height=18 font.weight=700)
text(name=pay_t band=header text="Pay" x=180 y=2 width=80 height=18 font.weight=700 alignment=1)
column(name=dept band=header.1 x=2 y=3 width=150 height=18 font.weight=700)
column(name=who band=detail x=20 y=1 width=150 height=18)
column(name=pay band=detail x=180 y=1 width=80 height=18 alignment=1)
compute(name=dept_sum band=trailer.1 expression="sum(pay for group 1)" x=180 y=2 width=80 height=18 alignment=1 border=4)
line(name=l1 band=trailer.1 x1=20 y1=1 x2=260 y2=1 pen.width=1)
compute(name=grand band=summary expression="sum(pay for all)" x=180 y=2 width=80 height=18 alignment=1 font.weight=700)
)dp";
    auto dw = open(group);
    ASSERT_EQ(dw->ImportString("A\tann\t10\nA\tbob\t20\nB\tcid\t5\n"), 3);
    // Two departments give two group headers, three detail rows and two trailers, seven runs in
    // the order header, details, trailer for each department.
    EXPECT_EQ(dw->screenLayout().runCount(), 7u);
    grab(*dw, "group");

    const char* freeform = R"dp(release 5; datapane(units=1 color=15790320) header(height=0) detail(height=200)
table(column=(type=char(20) name=who dbname="who") column=(type=char(1) name=kind dbname="kind" values="Full	F/Part	P/"))
groupbox(name=gb band=detail text="Person" x=4 y=4 width=380 height=150)
text(name=who_t band=detail text="Name:" x=16 y=26 width=60 height=20)
column(name=who band=detail x=80 y=26 width=160 height=20 border=5 background.mode=2 background.color=16777215)
text(name=kind_t band=detail text="Kind:" x=16 y=60 width=60 height=20)
column(name=kind band=detail x=80 y=60 width=200 height=22 radiobuttons.columns=2)
rectangle(name=r1 band=detail x=260 y=20 width=100 height=60 brush.color=65535 pen.color=255)
ellipse(name=e1 band=detail x=270 y=90 width=80 height=50 brush.color=16711680)
button(name=b1 band=detail text="OK" x=16 y=110 width=80 height=26)
)dp";
    auto ff = open(freeform);
    ASSERT_EQ(ff->ImportString("Dana\tP\n"), 1);
    QWidget* w = widget(*ff);
    // The column shows its values as radio buttons in two columns. The point is in the left one,
    // "Full", so the stored P becomes F.
    clickAt(w, QPoint(80 + 20, 60 + 10));  // the first radio button: "Full"
    EXPECT_EQ(ff->GetItemString(1, "kind").value(), "F");
    grab(*ff, "freeform");

    // Supplies the syntax of nested reports by name, with one data row added for d_people.
    // d_missing gets nullopt, so the composite must draw although one report has no definition.
    // The lambda borrows locals of this test and must be dropped before they are used again;
    // TearDown does that.
    vr::PaneFunctions::setSyntaxProvider([&](const std::string& name) -> std::optional<std::string> {
        if (name == "d_people") return std::string(freeform) + " data(\"Eve\" \"F\")";
        if (name == "d_pay") return group;
        return std::nullopt;
    });
    const char* composite = R"dp(release 5; datapane(units=0 color=16777215 processing=5 print.orientation = 0 ) detail(height=289 color='16777215'  height.autosize=yes) table(column=(type=char(10) name=a dbname='a' ) unbound = 'yes')  report(band=detail dataobject='d_people' x='1' y='1' height='97' width='1800' height.autosize=yes criteria='' border='2' trail_footer=yes slideup=AboveAll) report(band=detail dataobject='d_missing' x='1' y='101' height='97' width='1800' height.autosize=yes criteria='' border='2' trail_footer=yes slideup=AboveAll))dp";
    auto cp = open(composite);
    EXPECT_EQ(cp->screenLayout().runCount(), 1u) << "a composite shows its reports once without rows of its own";
    // The nested detail is 200 pixels high, and the composite counts in platform units at 4 to a
    // pixel, so the body needs at least 800. Its own detail height is just 289, so the autosize
    // has to work.
    EXPECT_GE(cp->screenLayout().bodyHeight(), 200 * 4) << "the detail grows to the nested report's height";
    grab(*cp, "composite");
}

// A child fetched twice is the same object, an unknown column gives -1, and replacing the parent's
// definition invalidates references a script still holds.
TEST_F(DpView, ChildrenAreCheckedReferencesThatDieWithTheDefinition)
{
    const char* withChild = R"dp(release 5; datapane(units=1) detail(height=20)
table(column=(type=char(10) name=code dbname="code"))
column(name=code band=detail x=0 y=0 width=100 height=20 dddw.name=d_codes dddw.datacolumn=code dddw.displaycolumn=label))dp";
    auto dw = open(withChild);
    Ref<vr::DataPaneChild> child;
    ASSERT_EQ(dw->GetChild("code", child), 1);
    ASSERT_TRUE(child.isValid());
    EXPECT_EQ(child->InsertRow(0), 1);
    // This test sets no provider for d_codes, yet the child accepts a value for label, the column
    // named by dddw.displaycolumn.
    EXPECT_EQ(child->SetItem(1, "label", vr::Value("First")), 1);
    Ref<vr::DataPaneChild> again;
    ASSERT_EQ(dw->GetChild("code", again), 1);
    EXPECT_EQ(again.get(), child.get());
    EXPECT_EQ(dw->GetChild("nosuch", again), -1);
    ASSERT_EQ(dw->Create(kGrid), 1);
    EXPECT_FALSE(child.isValid()) << "a new definition takes the old child along";
}

// Passing null to SetSort or SetFilter opens a modal dialog, and the call returns when it closes.
// The test answers each dialog from a timer.
TEST_F(DpView, SortWithNullOpensTheEnginesDialog)
{
    auto dw = open(kGrid);
    ASSERT_EQ(dw->ImportString("b\t1\tN\ta\na\t2\tN\ta\nc\t3\tN\ta\n"), 3);
    // Queued before SetSort, because that call blocks. The timer fires inside the dialog's own
    // event loop; without it nothing would close the dialog and the test would hang.
    QTimer::singleShot(0, [] {
        auto* dialog = shownDialog("datapane_sort");
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>("columns");
        list->item(0)->setCheckState(Qt::Checked);
        // Entry 1 is descending, as the resulting "name D" shows, so "c" moves to row 1 after
        // Sort.
        dialog->findChild<QComboBox*>("order")->setCurrentIndex(1);
        dialog->accept();
    });
    ASSERT_EQ(dw->SetSort(vr::Nullable<std::string>(vr::null)), 1);
    ASSERT_EQ(dw->Sort(), 1);
    EXPECT_EQ(dw->Describe("datapane.table.sort"), "name D");
    EXPECT_EQ(dw->GetItemString(1, "name").value(), "c");
    QTimer::singleShot(0, [] {
        auto* dialog = shownDialog("datapane_filter");
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_EQ(dw->SetFilter(vr::Nullable<std::string>(vr::null)), -1) << "a cancelled dialog changes nothing";
    EXPECT_EQ(dw->Describe("datapane.table.filter"), "?");
    // The pane destroyed while the dialog is open (a timer's script closing its window): nothing is set.
    QTimer::singleShot(0, [&dw] {
        auto* dialog = shownDialog("datapane_filter");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("expression")->setText("name = 'a'");
        vr::destroy(dw);
        dialog->accept();
    });
    EXPECT_EQ(dw->SetFilter(vr::Nullable<std::string>(vr::null)), -1);
}

TEST_F(DpView, ScrollBarsSwitchedOffStayHiddenWhateverTheContent)
{
    auto dw = open(kGrid, 120, 60);  // narrower and lower than the grid's rows and columns
    ASSERT_EQ(dw->ImportString(rowsText(20)), 20);
    vr::uitest::settle();
    auto bars = [&] {
        std::vector<bool> shown;
        // Direct children only, so that scroll bars inside an embedded edit control or drop-down
        // list are not counted.
        for (QScrollBar* b : widget(*dw)->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) shown.push_back(b->isVisible());
        return shown;
    };
    // 20 rows of 22 and columns reaching x = 394 do not fit in 120 x 60 pixels, so both bars are
    // needed before they are switched off.
    EXPECT_EQ(bars(), (std::vector<bool>{true, true}));
    dw->setProperty("vscrollbar", false);
    dw->setProperty("hscrollbar", false);
    dw->Modify("DataPane.Color='16777215'");  // any change lays the pane out again
    vr::uitest::settle();
    EXPECT_EQ(bars(), (std::vector<bool>{false, false}));
}

// Platform units (units=0) on a 120-DPI screen, the pane wider than the control: rows are drawn at the
// platform's size, and the current row moved down by the keyboard, or a row scrolled to, is drawn whole
// above the horizontal scroll bar (the selected row's highlight is counted in the picture).
TEST_F(DpView, RowsScrolledIntoViewAreShownInPlatformUnits)
{
    const char* list = R"dp(release 5; datapane(units=0 color=16777215)
header(height=80) detail(height=76)
table(column=(type=char(40) name=name dbname="name" update=yes) column=(type=long name=n dbname="n" update=yes))
text(name=name_t band=header text="Name" x=9 y=8 width=600 height=64)
column(name=name band=detail x=9 y=4 width=600 height=68 tabsequence=10)
column(name=n band=detail x=620 y=4 width=3000 height=68 tabsequence=20))dp";
    // Set before the window is built so that its sizes are mapped at this DPI.
    vr::setUnitsDpi(120);
    // Puts 96 DPI back even when a failed ASSERT leaves the test early; the pixel sums in the
    // other tests count on it.
    struct Restore {
        ~Restore() { vr::setUnitsDpi(96); }
    } restore;
    auto dw = open(list, 420, 300);
    std::string rows;
    for (int i = 1; i <= 100; ++i) rows += "row " + std::to_string(i) + "\t" + std::to_string(i) + "\n";
    ASSERT_EQ(dw->ImportString(rows), 100);
    QWidget* w = widget(*dw);
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    // the highlighted lines of the picture: all of the row's height when it is shown whole
    auto shownLines = [&](long row) {
        // Row 0 means all rows: the old selection must go first, or its lines would be counted as
        // well.
        dw->SelectRow(0, false);
        dw->SelectRow(static_cast<int32_t>(row), true);
        vr::uitest::settle();
        const QImage image = w->grab().toImage();
        int lines = 0;
        // x = 300 is in the wide n column, which starts near pixel 170, well to the right of its
        // digits, so no text covers the highlight.
        for (int y = 0; y < image.height(); ++y) lines += image.pixelColor(300, y) == highlight;
        return lines;
    };
    // Row 1 is in full view at the top and gives the measure for the others.
    const int whole = shownLines(1);
    // 76 units are 23.75 pixels at 120 DPI: a row's edge may fall on either side of a pixel
    ASSERT_NEAR(whole, 76 * 120 / 96 / 4, 1) << "a row is as high as the platform maps its units";
    // The control is 1200 units high, so fewer than 15 rows of 76 fit below the header. Going down
    // to row 30 makes the pane scroll many times.
    for (int i = 1; i < 30; ++i) {
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
        ASSERT_EQ(dw->GetRow(), i + 1);
        ASSERT_GE(shownLines(i + 1), whole - 1) << "row " << i + 1;
    }
    ASSERT_EQ(dw->ScrollToRow(90), 1);
    EXPECT_GE(shownLines(90), whole - 1);
    // a page down brings the row cut by the bottom edge to the top, whole
    ASSERT_EQ(dw->ScrollToRow(1), 1);
    EXPECT_GT(dw->ScrollNextPage(), 1);
    EXPECT_GT(dw->scrollY(), 0);
    // scrollY counts in the pane's units here, so a multiple of the row height 76 means that a row
    // starts exactly at the top.
    EXPECT_EQ(dw->scrollY() % 76, 0) << dw->scrollY();
}

// Lists that cannot be edited show no edit control over the current cell: its drawn value stays in view
// and the row stays current. A column that takes input still gets one.
TEST_F(DpView, NoEditControlOverCellsThatTakeNoInput)
{
    const std::string head = "release 5; datapane(units=0 color=16777215{pane}) header(height=80) detail(height=68)\n";
    const std::string log = R"dp(table(column=(type=datetime name=when dbname="When") column=(type=char(2000) name=msg dbname="MSG"))
text(band=header text="Date/Time" x=18 y=8 height=64 width=399 name=when_t font.weight=700)
text(band=header text="Message" x=434 y=8 height=64 width=1500 name=msg_t font.weight=700)
column(band=detail id=1 x=18 y=4 height=58 width=399 format="m/d/yy h:mm:ss" name=when)
column(band=detail id=2 x=434 y=4 height=58 width=1500 format="[general]" name=msg))dp";
    // Adds attributes to the msg column in the table and to its column object. The first goes
    // right behind dbname="MSG", which is 12 characters long. The second goes before the last "
    // name=msg", because the header text's " name=msg_t" stands earlier.
    auto withColumns = [](std::string text, const std::string& table, const std::string& object) {
        const size_t t = text.find("dbname=\"MSG\"");
        text.insert(t + 12, " " + table);
        text.insert(text.rfind(" name=msg"), " " + object);
        return text;
    };
    struct Case {
        const char* what;
        std::string pane;
        std::string table;  // added to the msg column of the table
        std::string object;  // added to the msg column object
        bool edits;
    };
    // An edit control is expected when the column is updateable or has a real tab order, unless
    // the pane, the column or the row forbids input.
    const Case cases[] = {
        {"a log: no updateable column, no tab order", "", "", "", false},
        {"a window list: tab orders 32766", "", "", "tabsequence=32766", false},
        {"tab orders all 0", "", "update=yes", "tabsequence=0", false},
        {"display-only", "", "update=yes", "edit.displayonly=yes", false},
        {"protected in the row", "", "update=yes", "protect=\"0~tif(msg = 'second', 1, 0)\"", false},
        {"read-only pane", " readonly=yes", "update=yes", "", false},
        {"updateable", "", "update=yes", "", true},
        {"in the tab order without a table", "", "", "tabsequence=10", true},
    };
    for (const Case& c : cases) {
        std::string syntax = head;
        syntax.replace(syntax.find("{pane}"), 6, c.pane);
        auto dw = open(syntax + withColumns(log, c.table, c.object), 500, 200);
        ASSERT_EQ(dw->ImportString("1/2/2024 10:00:00\tfirst\n1/2/2024 10:00:05\tsecond\n"), 2) << c.what;
        dw->SetColumn("msg");
        // Row 2 is the one whose msg is "second", so the protect expression gives 1 there and 0 in
        // row 1.
        ASSERT_EQ(dw->SetRow(2), 1) << c.what;
        vr::uitest::settle();
        auto* edit = widget(*dw)->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The line edit exists in each case and is merely hidden when the cell takes no input, so
        // visibility is what counts.
        EXPECT_EQ(edit->isVisible(), c.edits) << c.what;
        EXPECT_EQ(dw->GetRow(), 2) << c.what;
        // True for the plain log alone, whose three attribute strings leave the column unchanged.
        if (!c.edits && c.object.empty() && c.table.empty()) {
            // the current row moves by keyboard without an edit control
            ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Up));
            EXPECT_EQ(dw->GetRow(), 1);
            grab(*dw, "readonly_list");
        }
        // Closes this case's window, so the next case starts with a pane of its own. The edit
        // pointer must not be used after this.
        vr::destroy(window);
    }
}

// An edit mask with a spin: its buttons and Up/Down step the number by the increment within the range,
// or cycle the code table's values; the row stays, and the value is the user's edit until accepted.
TEST_F(DpView, EditMaskSpinStepsWithinItsRangeAndCyclesCodeTables)
{
    const char* spin = R"dp(release 5; datapane(units=1) header(height=20) detail(height=24)
table(column=(type=long name=qty dbname="qty" update=yes) column=(type=char(1) name=size dbname="size" update=yes values="Small	S/Medium	M/Large	L/"))
column(name=qty band=detail x=2 y=2 width=120 height=20 tabsequence=10 editmask.mask="###" editmask.spin=yes editmask.spinincr=2 editmask.spinrange="1~~6")
column(name=size band=detail x=130 y=2 width=120 height=20 tabsequence=20 editmask.mask="!" editmask.spin=yes editmask.codetable=yes)
)dp";
    auto dw = open(spin);
    ASSERT_EQ(dw->ImportString("3\tM\n4\tS\n"), 2);
    ASSERT_EQ(dw->SetColumn("size"), 1);
    ASSERT_EQ(dw->SetColumn("qty"), 1);
    ASSERT_EQ(dw->GetText(), "3");
    vr::uitest::settle();
    auto* w = static_cast<QWidget*>(widget(*dw));
    auto* up = w->findChild<QToolButton*>("spin_up");
    auto* down = w->findChild<QToolButton*>("spin_down");
    ASSERT_TRUE(up && down);
    EXPECT_TRUE(up->isVisible() && down->isVisible());
    g_log.clear();
    up->click();
    EXPECT_EQ(dw->GetText(), "5");
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Up));
    // The step of 2 would lead from 5 to 7, so the value stops at the limit 6.
    EXPECT_EQ(dw->GetText(), "6") << "the top of the range holds";
    // From 6 the four steps give 4, 2, 1 and 1: the limit replaces 0 and then holds.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
    EXPECT_EQ(dw->GetText(), "1") << "the bottom of the range holds";
    EXPECT_EQ(dw->GetRow(), 1) << "Up and Down spin instead of moving the row";
    EXPECT_EQ(g_log.front(), "editchanged 5");
    ASSERT_EQ(dw->SetText(""), 1);
    down->click();
    EXPECT_EQ(dw->GetText(), "1") << "an empty entry starts at the bottom of the range";
    // Up to here the number is just text in the edit; AcceptText stores it in the row.
    ASSERT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemNumber(1, "qty").value(), 1.0);

    ASSERT_EQ(dw->SetColumn("size"), 1);
    ASSERT_EQ(dw->GetText(), "Medium");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Up));
        seen.push_back(dw->GetText());
    }
    // Up moves forward through the table and wraps from Large to Small. One Down from Medium then
    // goes back to Small, whose data value S is stored.
    EXPECT_EQ(seen, (std::vector<std::string>{"Large", "Small", "Medium"}));
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
    ASSERT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemString(1, "size").value(), "S");
    grab(*dw, "spin");
    // without a spin, Up and Down move the row again
    EXPECT_EQ(dw->Modify("size.editmask.spin=no"), "");
    // Enters the column again so that the edit control follows the changed setting; the spin
    // buttons are then hidden and Down moves to row 2.
    ASSERT_EQ(dw->SetColumn("size"), 1);
    vr::uitest::settle();
    EXPECT_FALSE(up->isVisible());
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
    EXPECT_EQ(dw->GetRow(), 2);
}

VR_DEFINE(dw_test)
