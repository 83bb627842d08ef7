// A drop-down DataPane cell opened on screen: the popup draws the child pane's header and columns, its width
// and lines follow the column's settings, and a row chosen by click or by keys stores its data value with
// editchanged and itemchanged reporting the display value; Esc leaves the cell alone.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/drop_pane_popup.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace {

// Log shared by the pane's event handlers and the tests. Entries keep the order in which the
// events ran, so comparing the whole vector checks the order and the number of events as well as
// their text. SetUp empties it, and a test empties it again before a step it wants to see alone.
std::vector<std::string> g_events;

// The pane under test: both handlers only write what they were given to g_events and return 0,
// after which the tests find the chosen value stored in the row.
class dw_dropdown_test : public vr::DataPaneControl {
    VR_CLASS(dw_dropdown_test, vr::DataPaneControl)
public:
    // The entry names row and column as well as the text, as in "itemchanged 1 code Gamma"; the
    // text is what the cell displays, while the row stores "c3".
    virtual int32_t itemchanged(int32_t row, Ref<vr::DwObject> dwo, std::string data)
    {
        g_events.push_back("itemchanged " + std::to_string(row) + " " + dwo->Name() + " " + data);
        return 0;
    }
    VR_EVENT(itemchanged)
    virtual int32_t editchanged(int32_t, Ref<vr::DwObject>, std::string data)
    {
        g_events.push_back("editchanged " + data);
        return 0;
    }
    VR_EVENT(editchanged)
};

// The child: code (the data value), label (shown in the cell) and a note, twelve rows under a header.
std::string childSyntax()
{
    // The tests compute with these sizes: header and rows are 20 pixels high, and the columns
    // start at x 2, 46 and 150. Changing one of them moves the click point, the ink rectangles and
    // the expected list height.
    std::string s = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=20 color=12632256) detail(height=20)
table(column=(type=char(3) name=code dbname="code") column=(type=char(20) name=label dbname="label") column=(type=char(20) name=note dbname="note"))
text(name=code_t band=header text="Code" x=2 y=2 width=40 height=16 font.weight=700)
text(name=label_t band=header text="Label" x=46 y=2 width=100 height=16 font.weight=700)
text(name=note_t band=header text="Note" x=150 y=2 width=120 height=16 font.weight=700)
column(name=code band=detail x=2 y=2 width=40 height=16)
column(name=label band=detail x=46 y=2 width=100 height=16)
column(name=note band=detail x=150 y=2 width=120 height=16)
)dp";
    const char* labels[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda", "Mu"};
    s += " data(";
    // Values follow the order of the table's columns: code, label, note. For i = 2 the row is
    // "c3", "Gamma", "note 3", so a row's number is also the number in its code.
    for (int i = 0; i < 12; ++i)
        s += "\"c" + std::to_string(i + 1) + "\" \"" + labels[i] + "\" \"note " + std::to_string(i + 1) + "\" ";
    return s + ")";
}

// The code column stores the child's code and shows its label. At 140 pixels it is narrower than
// the child's three columns, whose note starts at x 150, so the note can be seen only because
// percentwidth=200 makes the list wider than the cell.
const char* kParent = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24) detail(height=22)
table(column=(type=char(20) name=name dbname="name") column=(type=char(3) name=code dbname="code"))
text(name=name_t band=header text="Name" x=2 y=2 width=120 height=20)
text(name=code_t band=header text="Code" x=126 y=2 width=140 height=20)
column(name=name band=detail x=2 y=1 width=120 height=20 tabsequence=10)
column(name=code band=detail x=126 y=1 width=140 height=20 tabsequence=20 dddw.name=d_codes dddw.datacolumn=code
 dddw.displaycolumn=label dddw.percentwidth=200 dddw.lines=5 dddw.vscrollbar=yes dddw.allowedit=no)
)dp";

class DropPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_events.clear();
        // Answers the name given in dddw.name with the child's syntax, and any other name with
        // nothing. It is installed before Create, so the name can be resolved from the moment the
        // parent pane exists.
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_codes") return childSyntax();
            return std::nullopt;
        });
        window = vr::create<vr::Window>();
        dw = window->addControl<dw_dropdown_test>("dw_1");
        dw->Move(0, 0);
        // Move and Resize take the runtime's units while the pane's syntax is in pixels: 600
        // pixels across become 600 * 32 / 7 = 2742 units, 200 down become 800. The window gets a
        // margin on top of that so the whole control fits.
        dw->Resize(600 * 32 / 7, 200 * 4);
        window->Resize(600 * 32 / 7 + 40, 200 * 4 + 80);
        std::string error;
        ASSERT_EQ(dw->Create(kParent, error), 1) << error;
        ASSERT_EQ(vr::openWindow(window), 1);
        ASSERT_EQ(dw->ImportString("Ann\tc1\nBob\tc2\n"), 2);
        vr::uitest::settle();
        w = vr::ui::customWidget(*dw);
        // Making code the current column brings its combo box over row 1, so the search for it
        // must come after this. A failed ASSERT here also keeps the test body from running with a
        // null combo.
        ASSERT_EQ(dw->SetColumn("code"), 1);
        combo = shownCombo();
        ASSERT_TRUE(combo);
    }
    // The drop-down shown over the current cell.
    QComboBox* shownCombo() const
    {
        // Hidden combo boxes are found as well, so visibility tells which one stands over the
        // current cell. The result is null when the current column shows none.
        for (QComboBox* c : w->findChildren<QComboBox*>())
            if (c->isVisible()) return c;
        return nullptr;
    }
    void TearDown() override
    {
        resetViewRuntime();
    }
    // Opens the list straight through the combo box and finds the popup by its object name below
    // the pane's widget. A missing popup is only recorded as a failure and null is returned, so
    // callers check the pointer before using it.
    QWidget* openDropDown()
    {
        combo->showPopup();
        QWidget* popup = w->findChild<QWidget*>("datapane_dropdown");
        EXPECT_TRUE(popup && popup->isVisible());
        return popup;
    }
    // Delivers the key press directly to the given widget before returning, whatever has the
    // focus; no release follows.
    static void key(QWidget* to, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    // Pixels darker than mid grey inside a rectangle: where text is drawn.
    static int inked(const QImage& image, QRect r)
    {
        int n = 0;
        // QRect's bottom() and right() still belong to the rectangle, hence <=: a rectangle 16
        // high from y 3 is read from 3 to 18.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100) ++n;
        return n;
    }

    Ref<vr::Window> window;
    Ref<dw_dropdown_test> dw;
    QWidget* w = nullptr;
    // Belongs to the code cell as SetUp left it. A test that changes the current column or the
    // column's edit style asks shownCombo() again.
    QComboBox* combo = nullptr;
};

}  // namespace

TEST_F(DropPane, ShowsTheChildsHeaderAndColumnsSizedByWidthAndLines)
{
    QWidget* popup = openDropDown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->width(), combo->width() * 2) << "twice the column's width";
    // 1 + 20 + 100 + 1 = 122 pixels, the outer ones being the frame's top and bottom lines.
    EXPECT_EQ(popup->height(), 1 + 20 + 5 * 20 + 1) << "the header and five lines inside a frame";
    auto* bar = popup->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Twelve rows need 240 pixels and the five lines give 100, so there must be something to
    // scroll.
    EXPECT_GT(bar->maximum(), 0) << "twelve rows do not fit in five lines";
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    const QImage image = popup->grab().toImage();
    image.save(QString::fromStdString(VR_SCREENSHOT_DIR) + "/dp_dropdown_open.png");
    // the header texts and the first row's three columns are drawn, the note column past the cell's width
    for (int x : {2, 46, 150}) {
        // The leading 1 in both coordinates skips the frame; the header text is then looked for
        // from y 3 and row 1 from y 23.
        EXPECT_GT(inked(image, QRect(1 + x, 1 + 2, 36, 16)), 0) << "header at " << x;
        EXPECT_GT(inked(image, QRect(1 + x, 1 + 20 + 2, 36, 16)), 0) << "row 1 at " << x;
    }
    key(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(g_events.empty()) << "Esc changes nothing";
    EXPECT_EQ(dw->GetItemString(1, "code").value(), "c1");
}

TEST_F(DropPane, ARowChosenByClickOrKeysStoresItsDataValue)
{
    QWidget* popup = openDropDown();
    ASSERT_NE(popup, nullptr);
    // a click on the third row (below the header): "Gamma", data "c3"
    const QPointF at(60, 1 + 20 + 2 * 20 + 10);
    // The point's y is 71, inside the third row, which covers 61 to 80. The event takes the
    // position both within the popup and on the screen, hence mapToGlobal.
    QMouseEvent press(QEvent::MouseButtonPress, at, popup->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    EXPECT_TRUE(g_events.empty()) << "the row is chosen on release";
    QMouseEvent release(QEvent::MouseButtonRelease, at, popup->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &release);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(dw->GetItemString(1, "code").value(), "c3");
    // Exactly one event of each kind, editchanged first, and both carry the label rather than the
    // stored "c3".
    EXPECT_EQ(g_events, (std::vector<std::string>{"editchanged Gamma", "itemchanged 1 code Gamma"}));
    EXPECT_EQ(combo->currentText(), "Gamma");

    // reopened, the stored row is highlighted; arrows move past the five lines and scroll, Enter chooses
    popup = openDropDown();
    g_events.clear();
    // The highlight starts on row 3, the stored one: six steps down reach row 9 and one up returns
    // to row 8, "c8", "Theta". A list that started at its first row would end elsewhere.
    for (int i = 0; i < 6; ++i) key(popup, Qt::Key_Down);
    key(popup, Qt::Key_Up);
    EXPECT_GT(popup->findChild<QScrollBar*>()->value(), 0) << "row 8 is scrolled into view";
    key(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(dw->GetItemString(1, "code").value(), "c8");
    EXPECT_EQ(g_events, (std::vector<std::string>{"editchanged Theta", "itemchanged 1 code Theta"}));
}

TEST_F(DropPane, TypingInAnEditableDropDownReportsEachKeystroke)
{
    ASSERT_EQ(dw->Modify("code.dddw.allowedit=yes"), "");
    // Leaving the column and coming back makes the cell show its control anew, now with
    // allowedit=yes; the combo box is then looked up again.
    ASSERT_EQ(dw->SetColumn("name"), 1);
    ASSERT_EQ(dw->SetColumn("code"), 1);
    combo = shownCombo();
    ASSERT_TRUE(combo && combo->isEditable());
    combo->lineEdit()->clear();
    // The log is emptied after the edit line, so that anything reported by clearing the text is
    // not counted among the keystrokes.
    g_events.clear();
    ASSERT_TRUE(vr::uitest::typeText(*dw, "Mu"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"editchanged M", "editchanged Mu"}));
    // Typing alone has only been reported through editchanged; AcceptText takes the text to the
    // row, where "Mu", the twelfth label, becomes "c12".
    ASSERT_EQ(dw->AcceptText(), 1);
    EXPECT_EQ(dw->GetItemString(1, "code").value(), "c12") << "the typed display value stores its data value";
}

// Opened by F4 wherever its cell stands on the screen, the list lies wholly on it: below the cell where it
// fits, above it near the screen's bottom (as a drop-down list from the same row does), and kept in from the
// screen's right edge; the stored row highlighted, what a person sees drawn, Esc changes nothing.
TEST_F(DropPane, TheListOpensWhollyOnTheScreenWhereverItsCellIs)
{
    const QRect screen = w->screen()->availableGeometry();
    const int listHeight = 1 + 20 + 5 * 20 + 1, listWidth = combo->width() * 2;
    // The cell's offset inside the window stays the same while the window moves, so it is measured
    // once and subtracted from each wanted cell position.
    const QPoint cellInWindow = combo->mapTo(w->window(), QPoint(0, 0));
    // The bottom case puts the cell's top half a list height (61 pixels) above the screen's end,
    // too little for 122. The right case leaves a third of the list's width beside the cell's left
    // edge, so a list aligned with the cell would run off the screen.
    const struct {
        const char* what;
        QPoint cellAt;  // where the cell's top-left is brought on the screen
        bool below;
        const char* png;
    } cases[] = {
        {"in the middle of the screen", screen.center() - QPoint(listWidth / 2, listHeight), true, "dp_dropdown_middle.png"},
        {"near the screen's bottom", QPoint(screen.left() + 40, screen.bottom() - listHeight / 2), false, "dp_dropdown_bottom.png"},
        {"near the screen's right edge", QPoint(screen.right() - listWidth / 3, screen.top() + 60), true, "dp_dropdown_right.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The distance from the client area to the outer frame, zero or negative: with a title bar
        // 30 high, y is -30. Adding it turns the wanted client position into the frame position
        // that the move is given.
        const QPoint frame = w->window()->frameGeometry().topLeft() - w->window()->geometry().topLeft();
        ASSERT_TRUE(vr::uitest::moveByUser(*window, c.cellAt.x() - cellInWindow.x() + frame.x(), c.cellAt.y() - cellInWindow.y() + frame.y()));
        const QRect cell(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        // A few pixels of difference in the window's placement are tolerated; the checks below use
        // the measured cell rectangle, not the requested point.
        ASSERT_LE((cell.topLeft() - c.cellAt).manhattanLength(), 4) << "the cell where it was brought";
        // Checks the case itself before the list is opened: on a screen too small to give the
        // intended room, the test stops here instead of blaming the list's placement.
        ASSERT_EQ(screen.bottom() - cell.bottom() >= listHeight, c.below) << "the room below the cell";
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_F4));
        QWidget* popup = w->findChild<QWidget*>("datapane_dropdown");
        ASSERT_TRUE(popup && vr::uitest::waitFor([popup] { return popup->isVisible(); }));
        const QRect list = popup->geometry();
        EXPECT_TRUE(screen.contains(list)) << "on the screen";
        EXPECT_EQ(list.height(), listHeight) << "every line";
        // bottom() is the cell's last own pixel line, so a list touching the cell starts one
        // further: a cell ending at 119 has its list at 120. The same holds upwards with top() -
        // 1.
        if (c.below) EXPECT_EQ(list.top(), cell.bottom() + 1) << "below the cell";
        else EXPECT_EQ(list.bottom(), cell.top() - 1) << "above the cell";
        const QImage image = popup->grab().toImage();
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        image.save(QString::fromStdString(std::string(VR_SCREENSHOT_DIR) + "/" + c.png));
        EXPECT_GT(inked(image, QRect(1 + 2, 1 + 2, 36, 16)), 0) << "its header";
        // The cast is unchecked and relies on the object name being that of a DropPanePopup. Row 1
        // is expected in each case because the row holds "c1" throughout.
        EXPECT_EQ(static_cast<vr::dpview::DropPanePopup*>(popup)->highlightedRow(), 1) << "the stored row";
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
        EXPECT_FALSE(popup->isVisible());
        // Also what the next case relies on, since it opens the list on the same cell and expects
        // row 1 highlighted again.
        EXPECT_EQ(dw->GetItemString(1, "code").value(), "c1");
    }
}

VR_DEFINE(dw_dropdown_test)
