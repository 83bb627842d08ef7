// A manual drag dropped on a DataPane: from another pane by a real press, move and release, or begun by a
// button's click and ended by a click on the pane. The drop names the row and object under the pointer,
// whatever units the target pane is laid out in, at its zoom and scrolled; the click that drops does
// nothing else to the pane, a double click neither, delivered to the pane or through its window as the
// window system delivers it, and the pane holds no press after it; a message box the drop's script shows
// takes the next click and key; a box a timer's script opens during a drag ends the drag and takes the
// first click or key; and rows the drop's script copies or moves into a shown pane show there at once.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/drag.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/single_line_edit.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/user_object.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"
#include "tests/support/on_screen.h"
#include "tests/support/seen_box.h"

using vr::Ref;

namespace droptest {

std::vector<std::string> g_drops;
// dw_to's dragdrop asks, in a message box, whether to keep the drop, and notes what DraggedObject() answers
// there and the box's answer.
bool g_askOnDrop = false;

// The row of dw_from whose click began the drag.
int32_t g_draggedRow = 0;

// A list whose click on a row starts dragging it, as the sort lists do.
class dw_from : public vr::DataPaneControl {
    VR_CLASS(dw_from, vr::DataPaneControl)
public:
    int32_t clicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject>)
    {
        g_draggedRow = row;
        if (row > 0) Drag(vr::DragMode::Begin);
        return 0;
    }
    VR_EVENT(clicked)
};

// A window whose timer's script shows a message box, once.
class w_drag_timed_box : public vr::Window {
    VR_CLASS(w_drag_timed_box, vr::Window)
public:
    void timer()
    {
        Timer(0);
        vr::MessageBox("Reminder", "Time to save your work.", vr::Icon::Information, vr::Button::OK);
    }
    VR_EVENT(timer)
};

// A button whose click starts dragging it: the next click drops it.
class cb_take : public vr::CommandButton {
    VR_CLASS(cb_take, vr::CommandButton)
public:
    void clicked() override { Drag(vr::DragMode::Begin); }
};

// Records each drop: the source, the row and the object named, with its band; and the clicks it gets.
class dw_to : public vr::DataPaneControl {
    VR_CLASS(dw_to, vr::DataPaneControl)
public:
    int32_t dragdrop(Ref<vr::Control> source, int32_t row, Ref<vr::DwObject> dwo)
    {
        g_drops.push_back((source.isValid() ? source->ClassName() : std::string("-")) + " " + std::to_string(row) + " " +
                          (dwo.isValid() ? dwo->Name() + " " + dwo->Band() : std::string("-")));
        if (g_askOnDrop) {
            const Ref<vr::Control> dragged = vr::DraggedObject();
            g_drops.push_back("dragged " + (dragged.isValid() ? dragged->ClassName() : std::string("-")));
            const int answer = vr::MessageBox("Drop", "Keep the row here?", vr::Icon::Question, vr::Button::OKCancel);
            g_drops.push_back("answer " + std::to_string(answer));
        }
        return 0;
    }
    VR_EVENT(dragdrop)
    int32_t doubleclicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject>)
    {
        g_drops.push_back("doubleclicked " + std::to_string(row));
        return 0;
    }
    VR_EVENT(doubleclicked)
    int32_t clicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject>)
    {
        g_drops.push_back("clicked " + std::to_string(row));
        return 0;
    }
    VR_EVENT(clicked)
    int32_t lbuttonup(uint32_t, int32_t, int32_t)
    {
        g_drops.push_back("lbuttonup");
        return 0;
    }
    VR_EVENT(lbuttonup)
};

// A list that takes the row dragged from dw_from at its end, copied or moved, as the sort lists take theirs.
bool g_copyOnDrop = false;
class dw_into : public vr::DataPaneControl {
    VR_CLASS(dw_into, vr::DataPaneControl)
public:
    int32_t dragdrop(Ref<vr::Control> source, int32_t, Ref<vr::DwObject>)
    {
        auto from = source.as<dw_from>();
        if (!from.isValid() || g_draggedRow < 1) return 0;
        const auto b = vr::dp::Buffer::Primary;
        if (g_copyOnDrop) from->RowsCopy(g_draggedRow, g_draggedRow, b, *this, RowCount() + 1, b);
        else from->RowsMove(g_draggedRow, g_draggedRow, b, *this, RowCount() + 1, b);
        return 0;
    }
    VR_EVENT(dragdrop)
};

const char* kFrom = R"dp(release 5; datapane(units=0 color=16777215) detail(height=96)
table(column=(type=char(20) name=name dbname="name"))
column(name=name band=detail x=9 y=8 width=800 height=80)
)dp";

// The target as the screen shows it at 96 dots per inch and 100%, in pixels: a heading over the name, two
// rows of a name and a code, and the pane's background below them.
struct Box {
    int x, y, width, height;
};
constexpr int kHeader = 24, kDetail = 24;
constexpr Box kName{8, 2, 160, 20}, kCode{176, 2, 80, 20};

// A unit a pane may be laid out in (its units per inch across and down), and the pane's zoom.
struct Unit {
    const char* name;
    int units;
    double acrossPerInch, downPerInch;
    int zoom;
};

const Unit kWindowUnits{"the window's units", 0, 96.0 * 32 / 7, 96.0 * 4, 100};
const Unit kWindowUnitsAt150{"the window's units at 150%", 0, 96.0 * 32 / 7, 96.0 * 4, 150};
const Unit kPixels{"pixels", 1, 96, 96, 100};

// The target's definition in a unit: each place of the pixel picture above, divided by the zoom, so that the
// pane shows the same picture at its zoom.
std::string targetSyntax(const Unit& u)
{
    auto across = [&](int px) { return std::to_string(std::lround(px * u.acrossPerInch / 96 * 100 / u.zoom)); };
    auto down = [&](int px) { return std::to_string(std::lround(px * u.downPerInch / 96 * 100 / u.zoom)); };
    auto place = [&](const Box& b) {
        return " x=" + across(b.x) + " y=" + down(b.y) + " width=" + across(b.width) + " height=" + down(b.height);
    };
    return "release 5; datapane(units=" + std::to_string(u.units) + " color=16777215) header(height=" + down(kHeader) +
           ") detail(height=" + down(kDetail) +
           ")\ntable(column=(type=char(20) name=name dbname=\"name\") column=(type=char(5) name=code dbname=\"code\"))\n"
           "text(name=name_t band=header text=\"Name\"" + place(kName) + ")\n"
           "column(name=name band=detail" + place(kName) + ")\n"
           "column(name=code band=detail" + place(kCode) + ")\n";
}

int32_t units(int pixels, bool across)
{
    return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
}

class Drops : public ::testing::Test {
public:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_drops.clear();
        g_askOnDrop = false;
    }
    void TearDown() override
    {
        g_askOnDrop = false;
        resetViewRuntime();
    }
};

// Each target is dropped on in turn, with the drag started on the list's first row; the list is in the
// window's units, the target in each unit a pane has.
TEST_F(Drops, ADropNamesTheObjectUnderThePointerInEveryUnitOfThePane)
{
    const Unit cases[] = {
        {"the window's units", 0, 96.0 * 32 / 7, 96.0 * 4, 100},
        {"pixels", 1, 96, 96, 100},
        {"thousandths of an inch", 2, 1000, 1000, 100},
        {"thousandths of a centimetre", 3, 2540, 2540, 100},
        {"pixels at 200%", 1, 96, 96, 200},
    };
    const struct {
        const char* what;
        int x, y;  // pixels of the target
        const char* named;
    } targets[] = {
        {"the name of row 2", kName.x + kName.width / 2, kHeader + kDetail + kDetail / 2, "dw_from 2 name detail"},
        {"the heading", kName.x + kName.width / 2, kHeader / 2, "dw_from 0 name_t header"},
        {"the background below the rows", kName.x + kName.width / 2, kHeader + 2 * kDetail + 40, "dw_from 0 datapane detail"},
    };
    for (const Unit& u : cases) {
        SCOPED_TRACE(std::string("the target in ") + u.name);
        Ref<vr::Window> window = vr::create<vr::Window>();
        Ref<dw_from> from = window->addControl<dw_from>("dw_from");
        from->Move(0, 0);
        from->Resize(units(200, true), units(200, false));
        Ref<dw_to> to = window->addControl<dw_to>("dw_to");
        to->Move(units(220, true), 0);
        to->Resize(units(320, true), units(300, false));
        window->Resize(units(560, true), units(320, false));
        std::string error;
        ASSERT_EQ(from->Create(kFrom, error), 1) << error;
        ASSERT_EQ(from->ImportString("Moss\nTate\n"), 2);
        ASSERT_EQ(to->Create(targetSyntax(u), error), 1) << error << "\n" << targetSyntax(u);
        ASSERT_EQ(to->ImportString("Moss\tA\nTate\tB\n"), 2);
        if (u.zoom != 100) {
            ASSERT_EQ(to->Modify("DataPane.Zoom=" + std::to_string(u.zoom)), "");
        }
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        if (u.units == 1 && u.zoom == 100) {
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_drop_pixels.png"));
        }
        for (const auto& t : targets) {
            SCOPED_TRACE(t.what);
            g_drops.clear();
            ASSERT_TRUE(vr::uitest::drag(*from, units(100, true), units(12, false), *to, units(t.x, true), units(t.y, false)));
            vr::uitest::settle();
            EXPECT_EQ(g_drops, std::vector<std::string>{t.named});
            EXPECT_FALSE(vr::DraggedObject().isValid());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
        vr::destroy(window);
        vr::uitest::settle();
    }
}

// Rows of a name and a code for the target.
std::string targetRows(int n)
{
    std::string rows;
    for (int i = 1; i <= n; ++i) rows += "row " + std::to_string(i) + "\tc" + std::to_string(i) + "\n";
    return rows;
}

// Down a pane in the window's units, whose units across and down differ: the drop names each row it is
// dropped on, from the first down to the tenth.
TEST_F(Drops, ADropInTheWindowsUnitsNamesEachRowDownToTheTenth)
{
    Ref<vr::Window> window = vr::create<vr::Window>();
    Ref<dw_from> from = window->addControl<dw_from>("dw_from");
    from->Move(0, 0);
    from->Resize(units(200, true), units(200, false));
    Ref<dw_to> to = window->addControl<dw_to>("dw_to");
    to->Move(units(220, true), 0);
    to->Resize(units(320, true), units(kHeader + 12 * kDetail + 8, false));
    window->Resize(units(560, true), units(kHeader + 12 * kDetail + 24, false));
    std::string error;
    ASSERT_EQ(from->Create(kFrom, error), 1) << error;
    ASSERT_EQ(from->ImportString("Moss\n"), 1);
    ASSERT_EQ(to->Create(targetSyntax(kWindowUnits), error), 1) << error;
    ASSERT_EQ(to->ImportString(targetRows(12)), 12);
    ASSERT_EQ(vr::openWindow(window), 1);
    vr::uitest::settle();
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        g_drops.clear();
        const int y = kHeader + (row - 1) * kDetail + kDetail / 2;
        const int x = kCode.x + kCode.width / 2;
        ASSERT_TRUE(vr::uitest::drag(*from, units(100, true), units(12, false), *to, units(x, true), units(y, false)));
        vr::uitest::settle();
        EXPECT_EQ(g_drops, std::vector<std::string>{"dw_from " + std::to_string(row) + " code detail"});
    }
}

// A drag begun by a button's click ends with the next click, here on the pane's bottom row, which the pane
// shows cut: the drop names that row, and the click does nothing else to the pane (it raises no clicked,
// makes no row current and scrolls nothing, as a click on a cut row otherwise would), nor does a double
// click's second press and release, sent to the pane or delivered through its window as the window system
// delivers them (where the window sees a second press the pane never gets), and the pane is left holding no
// press: the pointer moved on to an edit takes the edit's shape. The pane stands alone or on a tab page,
// scrolled or not, at its zoom.
TEST_F(Drops, AClickThatEndsADragOnAPartlyShownRowDropsOnItAndLeavesThePaneAsItWas)
{
    // How the click that drops comes.
    enum class Drop { Click, DoubleClickAtThePane, DoubleClickThroughTheWindow };
    const struct {
        const char* what;
        Unit unit;
        bool onTabPage, scrolled;
        Drop drop;
    } cases[] = {
        {"pixels, on the window", kPixels, false, false, Drop::Click},
        {"pixels, on a tab page, scrolled", kPixels, true, true, Drop::Click},
        {"the window's units at 150%, on a tab page, scrolled", kWindowUnitsAt150, true, true, Drop::Click},
        {"the window's units at 150%, on the window, scrolled", kWindowUnitsAt150, false, true, Drop::Click},
        {"pixels, on the window, a double click", kPixels, false, false, Drop::DoubleClickAtThePane},
        {"the window's units at 150%, on a tab page, scrolled, a double click", kWindowUnitsAt150, true, true,
         Drop::DoubleClickAtThePane},
        {"pixels, on the window, a double click through the window", kPixels, false, false, Drop::DoubleClickThroughTheWindow},
        {"the window's units at 150%, on a tab page, scrolled, a double click through the window", kWindowUnitsAt150, true,
         true, Drop::DoubleClickThroughTheWindow},
    };
    constexpr int kShownRows = 5;  // whole rows above the cut one
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_drops.clear();
        Ref<vr::Window> window = vr::create<vr::Window>();
        Ref<cb_take> take = window->addControl<cb_take>("cb_take");
        take->Move(0, 0);
        take->Resize(units(100, true), units(30, false));
        Ref<vr::SingleLineEdit> note = window->addControl<vr::SingleLineEdit>("sle_note");
        note->Move(0, units(40, false));
        note->Resize(units(100, true), units(24, false));
        Ref<dw_to> to;
        const int bar = QScrollBar(Qt::Vertical).sizeHint().width();
        // narrower than the code column's right edge, so that it scrolls across too; half of a row cut
        const int paneWidth = 220, paneHeight = kHeader + kShownRows * kDetail + kDetail / 2 + bar;
        if (c.onTabPage) {
            Ref<vr::Tab> tab = window->addControl<vr::Tab>("tab_1");
            tab->Move(units(120, true), 0);
            tab->Resize(units(paneWidth + 40, true), units(paneHeight + 80, false));
            Ref<vr::UserObject> page = tab->addControl<vr::UserObject>("tabpage_1");
            page->setText("Page");
            to = page->addControl<dw_to>("dw_to");
            to->Move(units(8, true), units(8, false));
        } else {
            to = window->addControl<dw_to>("dw_to");
            to->Move(units(120, true), 0);
        }
        to->Resize(units(paneWidth, true), units(paneHeight, false));
        window->Resize(units(paneWidth + 200, true), units(paneHeight + 120, false));
        std::string error;
        ASSERT_EQ(to->Create(targetSyntax(c.unit), error), 1) << error;
        ASSERT_EQ(to->ImportString(targetRows(30)), 30);
        if (c.unit.zoom != 100) {
            ASSERT_EQ(to->Modify("DataPane.Zoom=" + std::to_string(c.unit.zoom)), "");
        }
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        QWidget* pane = vr::ui::PeerAccess::peer(*to)->widget();
        QScrollBar* across = nullptr;
        for (QScrollBar* b : pane->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            if (b->orientation() == Qt::Horizontal) across = b;
        ASSERT_TRUE(across && across->isVisible()) << "the pane scrolls across";
        const int bottom = across->y();  // the body's bottom edge, in the pane's pixels
        if (c.scrolled) {
            // down by the wheel, across by a click on the scroll bar's track beside its far arrow
            ASSERT_TRUE(vr::uitest::turnWheel(*to, 2));
            const QPoint track = across->geometry().topRight() + QPoint(-across->height() - 3, across->height() / 2);
            ASSERT_TRUE(vr::uitest::click(*to, units(track.x(), true), units(track.y(), false)));
            vr::uitest::settle();
            ASSERT_GT(to->scrollY(), 0);
            ASSERT_GT(to->scrollX(), 0);
        }
        const long scrollX = to->scrollX(), scrollY = to->scrollY();
        const int32_t current = to->GetRow();
        const int firstShown = std::stoi(to->Describe("DataPane.FirstRowOnPage"));
        const int cutRow = firstShown + kShownRows;
        // the code column's right end, in the cut row's shown part
        const QPoint at(across->width() - 12, bottom - kDetail / 4);
        ASSERT_EQ(firstShown + (at.y() - kHeader) / kDetail, cutRow) << "the pointer is on the cut row";
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        if (c.onTabPage && c.unit.zoom != 100) {
            EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_drop_cut_row.png"));
        }

        g_drops.clear();
        ASSERT_TRUE(vr::uitest::click(*take));
        ASSERT_TRUE(vr::DraggedObject().sameAs(take)) << "the click on the button starts the drag";
        const int32_t atX = units(at.x(), true), atY = units(at.y(), false);
        const bool dropped = c.drop == Drop::Click                  ? vr::uitest::click(*to, atX, atY)
                             : c.drop == Drop::DoubleClickAtThePane ? vr::uitest::doubleClick(*to, atX, atY)
                                                                    : vr::uitest::doubleClickThroughWindow(*to, atX, atY);
        ASSERT_TRUE(dropped);
        vr::uitest::settle();
        EXPECT_EQ(g_drops, std::vector<std::string>{"cb_take " + std::to_string(cutRow) + " code detail"});
        EXPECT_EQ(to->scrollY(), scrollY);
        EXPECT_EQ(to->scrollX(), scrollX);
        EXPECT_EQ(to->GetRow(), current);
        EXPECT_FALSE(vr::DraggedObject().isValid());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // the pointer moved on, over the button and then the edit (each window of the table stands where the
        // last one stood, the pointer at the last edit), takes the edit's shape
        ASSERT_TRUE(vr::uitest::movePointer(*take));
        ASSERT_TRUE(vr::uitest::movePointer(*note));
        EXPECT_EQ(pane->window()->windowHandle()->cursor().shape(), Qt::IBeamCursor) << "the pointer over the edit";

        // the pane takes the next click as ever: the cut row becomes current and scrolls into view
        g_drops.clear();
        ASSERT_TRUE(vr::uitest::click(*to, units(at.x(), true), units(at.y(), false)));
        EXPECT_EQ(g_drops, (std::vector<std::string>{"clicked " + std::to_string(cutRow), "lbuttonup"}));
        EXPECT_EQ(to->GetRow(), cutRow);
        EXPECT_GT(to->scrollY(), scrollY);
        vr::destroy(window);
        vr::uitest::settle();
    }
}

// The target's dragdrop script shows a message box. The drag is over once its drop is taken: the box
// shows the normal pointer and takes the first click on its OK, or the first Esc, whether the drag ended by
// the next click (let go of while the box is up, or held through it) or by the release of a held press;
// and the pane then takes a click as ever.
TEST_F(Drops, AMessageBoxOfTheDropsScriptTakesTheNextClickOrKey)
{
    const struct {
        const char* what;
        bool byClick;   // the drag begun by a button's click and ended by a click on the pane
        bool clickOk;   // the box answered by a click on OK (else by Esc)
    } cases[] = {
        {"ended by a click let go of in the box, OK clicked", true, true},
        {"ended by a click held through the box, Esc", true, false},
        {"ended by the release of a held press, OK clicked", false, true},
        {"ended by the release of a held press, Esc", false, false},
    };
    // The name of the pane's second row, in its pixels.
    const int x = kName.x + kName.width / 2, y = kHeader + kDetail + kDetail / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::Window> window = vr::create<vr::Window>();
        Ref<cb_take> take = window->addControl<cb_take>("cb_take");
        take->Move(0, 0);
        take->Resize(units(100, true), units(30, false));
        Ref<dw_from> from = window->addControl<dw_from>("dw_from");
        from->Move(0, units(40, false));
        from->Resize(units(200, true), units(160, false));
        Ref<dw_to> to = window->addControl<dw_to>("dw_to");
        to->Move(units(220, true), 0);
        to->Resize(units(320, true), units(200, false));
        window->Resize(units(560, true), units(240, false));
        std::string error;
        ASSERT_EQ(from->Create(kFrom, error), 1) << error;
        ASSERT_EQ(from->ImportString("Moss\n"), 1);
        ASSERT_EQ(to->Create(targetSyntax(kPixels), error), 1) << error;
        ASSERT_EQ(to->ImportString("Moss\tA\nTate\tB\n"), 2);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();

        g_drops.clear();
        g_askOnDrop = true;
        bool normalPointer = false;
        std::string source = "dw_from";
        if (c.byClick) {
            source = "cb_take";
            ASSERT_TRUE(vr::uitest::click(*take));
            ASSERT_TRUE(vr::DraggedObject().sameAs(take)) << "the click on the button starts the drag";
        }
        const vrtest::SeenBox box = vrtest::answerTheBox(
            [&] {
                if (!c.byClick) {
                    ASSERT_TRUE(vr::uitest::drag(*from, units(100, true), units(12, false), *to, units(x, true), units(y, false)));
                    return;
                }
                ASSERT_TRUE(vr::uitest::pressAndHold(*to, units(x, true), units(y, false)));
                // held through the box, let go of after it
                if (!c.clickOk) {
                    EXPECT_TRUE(vr::uitest::letGo());
                }
            },
            [&](QMessageBox& shown) {
                normalPointer = QApplication::overrideCursor() == nullptr;
                if (!c.clickOk) {
                    vr::uitest::pressKey(Qt::Key_Escape);
                    return;
                }
                // let go of the button that dropped: the toolkit drops that release while the box is up
                if (c.byClick) {
                    EXPECT_TRUE(vr::uitest::letGo());
                }
                vrtest::clickTheBoxButton(shown, QMessageBox::Ok);
            },
            c.byClick && c.clickOk ? "datapane_drop_box" : "");
        g_askOnDrop = false;
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.count, 1);
        EXPECT_TRUE(normalPointer) << "the box shows the drag's pointer";
        EXPECT_EQ(g_drops, (std::vector<std::string>{source + " 2 name detail", "dragged " + source,
                                                     c.clickOk ? "answer 1" : "answer 2"}));
        EXPECT_FALSE(vr::DraggedObject().isValid());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // the next click reaches the pane
        g_drops.clear();
        ASSERT_TRUE(vr::uitest::click(*to, units(x, true), units(y, false)));
        vr::uitest::settle();
        EXPECT_EQ(g_drops, (std::vector<std::string>{"clicked 2", "lbuttonup"}));
        vr::destroy(window);
        vr::uitest::settle();
    }
}

// A timer's script shows a message box while a drag is on, begun by a button's click or by a press held on
// a row of the list. The box ends the drag as it opens (the normal pointer over it), takes the first click
// on its OK or the first Esc, and drops nothing; after it the pane takes a click as ever.
TEST_F(Drops, ABoxATimerOpensDuringADragEndsTheDragAndTakesTheFirstClickOrKey)
{
    const struct {
        const char* what;
        bool byClick;  // begun by the button's click, else by a press held on the list's row
        bool clickOk;  // the box answered by a click on OK, else by Esc
    } cases[] = {
        {"begun by a click, OK clicked", true, true},
        {"begun by a click, Esc", true, false},
        {"begun by a press held, let go in the box, OK clicked", false, true},
        {"begun by a press held through the box, Esc", false, false},
    };
    const int x = kName.x + kName.width / 2, y = kHeader + kDetail + kDetail / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<w_drag_timed_box> window = vr::create<w_drag_timed_box>();
        window->setTitle(std::string("Drag"));
        Ref<cb_take> take = window->addControl<cb_take>("cb_take");
        take->setText("Take");
        take->Move(0, 0);
        take->Resize(units(100, true), units(30, false));
        Ref<dw_from> from = window->addControl<dw_from>("dw_from");
        from->Move(0, units(40, false));
        from->Resize(units(200, true), units(160, false));
        Ref<dw_to> to = window->addControl<dw_to>("dw_to");
        to->Move(units(220, true), 0);
        to->Resize(units(320, true), units(200, false));
        window->Resize(units(560, true), units(240, false));
        std::string error;
        ASSERT_EQ(from->Create(kFrom, error), 1) << error;
        ASSERT_EQ(from->ImportString("Moss\n"), 1);
        ASSERT_EQ(to->Create(targetSyntax(kPixels), error), 1) << error;
        ASSERT_EQ(to->ImportString("Moss\tA\nTate\tB\n"), 2);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();

        g_drops.clear();
        bool answered = false, dragOverInTheBox = false, closedByTheFirst = false;
        const vrtest::SeenBox box = vrtest::answerTheBox(
            [&] {
                if (c.byClick) {
                    ASSERT_TRUE(vr::uitest::click(*take));
                    ASSERT_TRUE(vr::DraggedObject().sameAs(take)) << "the click on the button starts the drag";
                } else {
                    ASSERT_TRUE(vr::uitest::pressAndHold(*from, units(100, true), units(12, false)));
                    ASSERT_TRUE(vr::DraggedObject().sameAs(from)) << "the press on the row starts the drag";
                }
                window->Timer(0.001);
                ASSERT_TRUE(vr::uitest::waitFor([&] { return answered && !QApplication::activeModalWidget(); }));
                if (!c.byClick && !c.clickOk) {
                    EXPECT_TRUE(vr::uitest::letGo());
                }
            },
            [&](QMessageBox& shown) {
                dragOverInTheBox = !vr::DraggedObject().isValid() && QApplication::overrideCursor() == nullptr;
                answered = true;
                if (c.clickOk) {
                    if (!c.byClick) {
                        EXPECT_TRUE(vr::uitest::letGo());
                    }
                    vrtest::clickTheBoxButton(shown, QMessageBox::Ok);
                } else {
                    vr::uitest::pressKey(Qt::Key_Escape);
                }
                closedByTheFirst = !shown.isVisible();
            },
            c.byClick && c.clickOk ? "datapane_drag_timer_box" : "");
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.count, 1);
        EXPECT_TRUE(dragOverInTheBox) << "the drag goes on behind the box";
        EXPECT_TRUE(closedByTheFirst) << "the box stays after the first " << (c.clickOk ? "click on OK" : "Esc");
        EXPECT_EQ(g_drops, std::vector<std::string>{});
        EXPECT_FALSE(vr::DraggedObject().isValid());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // the next click reaches the pane, as a click
        g_drops.clear();
        ASSERT_TRUE(vr::uitest::click(*to, units(x, true), units(y, false)));
        vr::uitest::settle();
        EXPECT_EQ(g_drops, (std::vector<std::string>{"clicked 2", "lbuttonup"}));
        vr::destroy(window);
        vr::uitest::settle();
    }
}

// A row dragged from one list onto another whose drop copies or moves it there shows in that list at once, and
// the list it leaves shows what it has left: what the screen shows of each is what each draws anew.
TEST_F(Drops, RowsCopiedOrMovedIntoAShownPaneShowThereAtOnce)
{
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "copied" : "moved");
        g_copyOnDrop = copy;
        Ref<vr::Window> window = vr::create<vr::Window>();
        Ref<dw_from> from = window->addControl<dw_from>("dw_from");
        from->Resize(units(200, true), units(200, false));
        Ref<dw_into> into = window->addControl<dw_into>("dw_into");
        into->Move(units(220, true), 0);
        into->Resize(units(200, true), units(200, false));
        window->Resize(units(440, true), units(220, false));
        std::string error;
        ASSERT_EQ(from->Create(kFrom, error), 1) << error;
        ASSERT_EQ(into->Create(kFrom, error), 1) << error;
        ASSERT_EQ(from->ImportString("Moss\nTate\n"), 2);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        QWidget* fromWidget = vr::ui::customWidget(*from);
        QWidget* intoWidget = vr::ui::customWidget(*into);
        ASSERT_TRUE(fromWidget && intoWidget);
        const QImage empty = vrtest::onScreen(*intoWidget);
        // Tate, the second row, onto the other list
        ASSERT_TRUE(
            vr::uitest::drag(*from, units(100, true), units(24 + 12, false), *into, units(100, true), units(12, false)));
        vr::uitest::settle();
        ASSERT_EQ(into->RowCount(), 1);
        EXPECT_EQ(into->GetItemString(1, "name").valueOr(""), "Tate");
        EXPECT_EQ(from->RowCount(), copy ? 2 : 1);
        EXPECT_TRUE(vrtest::onScreen(*intoWidget) == vrtest::drawnAnew(*intoWidget)) << "the list the row came to";
        EXPECT_FALSE(vrtest::onScreen(*intoWidget) == empty) << "the row shows";
        EXPECT_TRUE(vrtest::onScreen(*fromWidget) == vrtest::drawnAnew(*fromWidget)) << "the list the row came from";
        vr::destroy(window);
        vr::uitest::settle();
    }
    g_copyOnDrop = false;
}

}  // namespace droptest

VR_DEFINE(droptest::w_drag_timed_box, droptest::dw_from, droptest::cb_take, droptest::dw_to, droptest::dw_into)
