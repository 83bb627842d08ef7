// Which sheet is active as a person picks one: a click anywhere in an inactive sheet (into its DataPane, its
// background) activates it, with its activate and the other's deactivate, and its menu in the frame's bar.
#include "tests/frame/frame_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <Qt>
#include <functional>

#include "dwcontrol/u_dw.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/static_text.h"
#include "runtime/ui/units.h"

namespace frame_test {

// A sheet with the master menu and a DataPane with rows; it counts its activate and deactivate events.
class w_panesheet : public w_appsheet {
    VR_CLASS(w_panesheet, w_appsheet)
public:
    vr::Ref<u_dw> dw_1;
    int activations = 0;
    int deactivations = 0;
    VR_SCRIPT(long_t, activate, ())
    {
        ++activations;
        return 0;
    }
    VR_SCRIPT(long_t, deactivate, ())
    {
        ++deactivations;
        return 0;
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setMenuName("m_master");
        dw_1 = addControl<u_dw>("dw_1");
        dw_1->Move(500, 40);
        dw_1->Resize(1000, 600);
        dw_1->Create(R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72) footer(height=0) summary(height=0)
table(column=(type=char(20) name=name dbname="staff.name"))
column(name=name band=detail id=1 x=9 y=4 width=500 height=64 tabsequence=10)
)dp");
        dw_1->ImportString("Ann\nBob\n");
        dw_1->ResetUpdate();
    }
};

}  // namespace frame_test

VR_DEFINE(frame_test::w_panesheet)

namespace frame_test {
namespace {

class SheetActivation : public FrameTest {
protected:
    void openPaneSheets()
    {
        openFrame({});
        for (const char* title : {"Sheet 1", "Sheet 2", "Sheet 3"}) {
            vr::Ref<vr::Window> sheet;
            ASSERT_EQ(vr::OpenSheet(sheet, "w_panesheet", frame), 1);
            sheet->setTitle(std::string(title));
            sheets.push_back(sheet);
        }
        frame->ArrangeSheets(0);
        vr::uitest::settle();
        ASSERT_TRUE(frame->GetActiveSheet().sameAs(sheets[2]));
        for (auto& s : sheets) {
            sheet(s).activations = 0;
            sheet(s).deactivations = 0;
        }
    }
    static w_panesheet& sheet(const vr::Ref<vr::Window>& w) { return *w.as<w_panesheet>().checked(); }
};

TEST_F(SheetActivation, AClickIntoAnInactiveSheetActivatesItAndFileCloseClosesThatSheet)
{
    openPaneSheets();
    enum How { Pane, Background, Program };
    struct Case {
        const char* what;
        size_t sheet;
        How how;
    };
    // The program's own activation (SetFocus) sits between clicks: a click after it still changes sheets.
    for (const Case& c : {Case{"a click into the DataPane of Sheet 1", 0, Pane}, Case{"a click on the background of Sheet 2", 1, Background},
                          Case{"a click into the DataPane of Sheet 3", 2, Pane}, Case{"SetFocus of Sheet 2", 1, Program},
                          Case{"a click into the DataPane of Sheet 3 again", 2, Pane}, Case{"SetFocus of Sheet 1", 0, Program},
                          Case{"a click into the DataPane of Sheet 2", 1, Pane}, Case{"a third click into the DataPane of Sheet 3", 2, Pane},
                          Case{"a click into the DataPane of Sheet 1 again", 0, Pane}}) {
        SCOPED_TRACE(c.what);
        const vr::Ref<vr::Window> before = frame->GetActiveSheet();
        w_panesheet& target = sheet(sheets[c.sheet]);
        const int activations = target.activations;
        const int deactivations = sheet(before).deactivations;
        if (c.how == Pane) {
            ASSERT_TRUE(vr::uitest::click(*target.dw_1, 100, 100));
        } else if (c.how == Background) {
            // A spot of the sheet that takes no focus: a static text left of its DataPane.
            vr::Ref<vr::StaticText> spot = target.addControl<vr::StaticText>("st_spot");
            spot->Move(20, 40);
            spot->Resize(300, 80);
            vr::uitest::settle();
            ASSERT_TRUE(vr::uitest::click(*spot));
        } else {
            ASSERT_EQ(sheets[c.sheet]->SetFocus(), 1);
        }
        vr::uitest::settle();
        EXPECT_TRUE(frame->GetActiveSheet().sameAs(sheets[c.sheet])) << frame->GetActiveSheet()->title().valueOr("");
        EXPECT_EQ(target.activations, activations + 1);
        EXPECT_EQ(sheet(before).deactivations, deactivations + 1);
        // the keys go into the sheet now active
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        vr::uitest::settle();
        EXPECT_EQ(target.dw_1->GetRow(), 2) << "Down moves in the active sheet's DataPane";
        vr::uitest::pressKey(Qt::Key_Up);
        vr::uitest::settle();
    }
    screenshot(*frame, "sheets_sheet1_activated_by_click");
    // The frame's File > Close is the active sheet's: Sheet 1 closes, the other two stay.
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*sheets[0]->MenuID()->findItemDeep("m_close")));
    vr::uitest::settle();
    EXPECT_FALSE(sheets[0].isValid()) << "closed and gone";
    EXPECT_TRUE(sheets[1]->isOpen());
    EXPECT_TRUE(sheets[2]->isOpen());
    // The sheet active before it (Sheet 3, clicked last but one) takes over, not the next one opened.
    EXPECT_TRUE(frame->GetActiveSheet().sameAs(sheets[2])) << frame->GetActiveSheet()->title().valueOr("");
    EXPECT_EQ(sheet(sheets[2]).activations, 1 + 3) << "once more, as it takes over";
}

// A minimized sheet is an icon that takes no keys: minimized while it is the active sheet (by its own box,
// whose click activates it first, or by the program), it gives the activation, the menu bar and the keyboard
// to the sheet active before it that is not minimized.
TEST_F(SheetActivation, AMinimizedSheetGivesTheKeyboardToTheSheetActiveBeforeIt)
{
    openPaneSheets();
    const struct {
        const char* what;
        size_t minimized;
        bool byBox;
        size_t active;  // after
    } cases[] = {
        {"Sheet 1 by its box while Sheet 3 is active", 0, true, 2},
        {"Sheet 3, the active one, by its box", 2, true, 1},
        {"Sheet 2 by the program, Sheet 1 restored and active before it", 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.byBox) {
            sheets[0]->setWindowState(vr::WindowState::Normal);
            ASSERT_EQ(sheets[0]->SetFocus(), 1);
            ASSERT_EQ(sheets[1]->SetFocus(), 1);
            vr::uitest::settle();
            ASSERT_TRUE(frame->GetActiveSheet().sameAs(sheets[1]));
            sheets[1]->setWindowState(vr::WindowState::Minimized);
        } else {
            ASSERT_TRUE(vr::uitest::minimizeByUser(*sheets[c.minimized]));
        }
        w_panesheet& next = sheet(sheets[c.active]);
        EXPECT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().sameAs(sheets[c.active]); }))
            << frame->GetActiveSheet()->title().valueOr("");
        EXPECT_EQ(sheets[c.minimized]->windowState(), vr::WindowState::Minimized);
        // the keys go into the sheet now active
        const int32_t row = next.dw_1->GetRow();
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        vr::uitest::settle();
        EXPECT_EQ(next.dw_1->GetRow(), row + 1) << "Down moves in the active sheet's DataPane";
    }
    screenshot(*frame, "sheets_minimized_by_their_box");
}

// Every menu of the frame opens by its Alt key, where the keyboard goes, after each way a person or the
// program maximizes, minimizes and restores a sheet: its boxes (the restore box of a maximized sheet stands
// in the frame's menu bar) and its state set by the program.
TEST_F(SheetActivation, EveryMenuOpensByItsAltKeyAfterEachWayASheetIsMaximizedMinimizedOrRestored)
{
    openPaneSheets();
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*frame)->widget());
    ASSERT_NE(host, nullptr);
    vr::Window& s = *sheets[2];
    const auto byProgram = [&s](vr::WindowState state) {
        return [&s, state] {
            s.setWindowState(state);
            return true;
        };
    };
    const struct {
        const char* what;
        std::function<bool()> gesture;
        vr::WindowState after;
    } steps[] = {
        {"maximized by its box", [&s] { return vr::uitest::maximizeByUser(s); }, vr::WindowState::Maximized},
        {"restored by its box in the menu bar", [&s] { return vr::uitest::restoreByUser(s); }, vr::WindowState::Normal},
        {"maximized by the program", byProgram(vr::WindowState::Maximized), vr::WindowState::Maximized},
        {"restored by the program", byProgram(vr::WindowState::Normal), vr::WindowState::Normal},
        {"minimized by its box", [&s] { return vr::uitest::minimizeByUser(s); }, vr::WindowState::Minimized},
        {"maximized from its icon by its box", [&s] { return vr::uitest::maximizeByUser(s); }, vr::WindowState::Maximized},
        {"restored by its box again", [&s] { return vr::uitest::restoreByUser(s); }, vr::WindowState::Normal},
        {"minimized by its box again", [&s] { return vr::uitest::minimizeByUser(s); }, vr::WindowState::Minimized},
        {"restored from its icon by its box", [&s] { return vr::uitest::restoreByUser(s); }, vr::WindowState::Normal},
        {"minimized by the program", byProgram(vr::WindowState::Minimized), vr::WindowState::Minimized},
        {"restored by the program", byProgram(vr::WindowState::Normal), vr::WindowState::Normal},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // the person's next gesture comes after what the last one left to the window system
        vr::uitest::settle();
        ASSERT_TRUE(step.gesture());
        ASSERT_TRUE(vr::uitest::waitFor([&] { return s.windowState() == step.after; }));
        // the titles the bar shows now, each by its Alt key right after
        std::vector<QAction*> titles;
        for (QAction* a : host->menuBar()->actions())
            if (a->menu() && a->isVisible()) titles.push_back(a);
        ASSERT_FALSE(titles.empty());
        for (QAction* title : titles) {
            const QString text = title->text();
            const int amp = text.indexOf('&');
            ASSERT_GE(amp, 0) << text.toStdString();
            const int key = text.at(amp + 1).toUpper().unicode();
            SCOPED_TRACE(text.toStdString());
            ASSERT_TRUE(vr::uitest::pressKey(key, Qt::AltModifier)) << "nothing holds the keyboard";
            auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_TRUE(opened && opened == title->menu()) << "Alt+" << char(key) << " opened "
                                                           << (opened ? opened->title().toStdString() : std::string("no menu"));
            if (QApplication::activePopupWidget()) vr::uitest::pressKey(Qt::Key_Escape);
            // out of the bar again, to where the keyboard was
            if (host->menuBar()->hasFocus()) vr::uitest::pressKey(Qt::Key_Escape);
        }
    }
}

// Sheets opened without an arrangement cascade, each one step below and right of the one before, so that a
// part of each shows: a click there activates that sheet (its left strip, past which the later ones lie; the
// right strip of the last, once the others are in front).
TEST_F(SheetActivation, SheetsOpenCascadedAndAClickIntoEachOnesVisiblePartActivatesIt)
{
    openFrame({});
    for (const char* title : {"Sheet 1", "Sheet 2", "Sheet 3"}) {
        vr::Ref<vr::Window> s;
        ASSERT_EQ(vr::OpenSheet(s, "w_panesheet", frame), 1);
        s->setTitle(std::string(title));
        sheets.push_back(s);
    }
    vr::uitest::settle();
    const int32_t stepX = vr::PixelsToUnits(24, vr::UnitAxis::Horizontal), stepY = vr::PixelsToUnits(24, vr::UnitAxis::Vertical);
    for (size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_EQ(sheets[i]->x(), static_cast<int32_t>(i) * stepX) << i;
        EXPECT_EQ(sheets[i]->y(), static_cast<int32_t>(i) * stepY) << i;
    }
    screenshot(*frame, "sheets_cascaded_on_open");
    // Spots that take no focus, at the left and right edges of each sheet's client area.
    auto spot = [](vr::Window& s, const char* name, int32_t x) {
        vr::Ref<vr::StaticText> st = s.addControl<vr::StaticText>(name);
        st->Move(x, 300);
        st->Resize(40, 80);
        return st;
    };
    for (auto& s : sheets) {
        spot(*s, "st_left", 0);
        spot(*s, "st_right", s->WorkSpaceWidth() - 40);
    }
    vr::uitest::settle();
    struct Click {
        size_t sheet;
        const char* where;
    };
    for (const Click& c : {Click{1, "st_left"}, Click{0, "st_left"}, Click{2, "st_right"}}) {
        SCOPED_TRACE(sheets[c.sheet]->title().valueOr(""));
        const int activations = sheet(sheets[c.sheet]).activations;
        ASSERT_TRUE(vr::uitest::click(*sheets[c.sheet]->findControl(c.where).as<vr::StaticText>().checked()));
        vr::uitest::settle();
        EXPECT_TRUE(frame->GetActiveSheet().sameAs(sheets[c.sheet])) << frame->GetActiveSheet()->title().valueOr("");
        EXPECT_EQ(sheet(sheets[c.sheet]).activations, activations + 1);
    }
}

// Before a sheet would leave the client area, the next one starts again at its corner; every sheet lies
// inside it.
TEST_F(SheetActivation, CascadedSheetsWrapToTheCornerBeforeLeavingTheClientArea)
{
    openFrame({});
    const int32_t stepX = vr::PixelsToUnits(24, vr::UnitAxis::Horizontal), stepY = vr::PixelsToUnits(24, vr::UnitAxis::Vertical);
    int wraps = 0;
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        vr::Ref<vr::Window> s;
        ASSERT_EQ(vr::OpenSheet(s, "w_appsheet", frame), 1);
        vr::uitest::settle();
        EXPECT_LE(s->x() + s->width(), frame->WorkSpaceWidth());
        EXPECT_LE(s->y() + s->height(), frame->WorkSpaceHeight());
        if (!sheets.empty() && s->x() == 0 && s->y() == 0) {
            ++wraps;
            EXPECT_TRUE(sheets.back()->x() + stepX + s->width() > frame->WorkSpaceWidth() ||
                        sheets.back()->y() + stepY + s->height() > frame->WorkSpaceHeight())
                << "wrapped while the next step fitted";
        } else if (!sheets.empty()) {
            EXPECT_EQ(s->x(), sheets.back()->x() + stepX);
            EXPECT_EQ(s->y(), sheets.back()->y() + stepY);
        }
        sheets.push_back(s);
    }
    EXPECT_GE(wraps, 1);
    screenshot(*frame, "sheets_cascaded_wrapped");
}

// A sheet's toolbar the person hides from the menu of a right click on the bars stays hidden while other
// sheets are brought forward by clicks on their titles and when its sheet comes back: its item unchecked and
// GetToolbar answering it hidden. The other sheets show their own bars.
TEST_F(SheetActivation, ASheetsToolbarThePersonHidesStaysHiddenAsSheetsAreClicked)
{
    openPaneSheets();
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*frame)->widget());
    ASSERT_NE(host, nullptr);
    const auto bars = sheets[2]->toolbarIndexes();
    ASSERT_EQ(bars.size(), 1u);
    // The bars' menu, read inside its loop: each item's name, "-" before an unchecked one; Esc closes it,
    // or, with `choose`, Down to that item and Enter.
    const auto barsMenu = [&](const QString& choose) {
        QStringList items;
        bool done = false;
        vr::uitest::whenPopup([&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) items << (a->isChecked() ? "" : "-") + a->text();
            const auto onItem = [&] { return menu->activeAction() && menu->activeAction()->text() == choose; };
            for (int i = 0; !choose.isEmpty() && i < menu->actions().size() && !onItem(); ++i) vr::uitest::pressKey(Qt::Key_Down);
            done = true;
            vr::uitest::pressKey(!choose.isEmpty() && onItem() ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_TRUE(vr::uitest::rightClickBars(*frame));
        EXPECT_TRUE(vr::uitest::waitFor([&] { return done; })) << "no menu opened on the bars";
        EXPECT_EQ(vr::uitest::endOfTestSteps(), "");
        vr::uitest::settle();
        return items.join('|').toStdString();
    };
    const auto sheetBarShown = [&] {
        for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (tb->windowTitle() == "Sheet Toolbar") return tb->isVisibleTo(host);
        return false;
    };
    const auto shownByGetToolbar = [&](size_t i) {
        bool visible = false;
        vr::ToolbarAlignment alignment = vr::ToolbarAlignment::Top;
        std::string title;
        EXPECT_EQ(sheets[i]->GetToolbar(bars[0], visible, alignment, title), 1);
        return visible;
    };

    EXPECT_EQ(barsMenu("Sheet Toolbar"), "Sheet Toolbar");
    EXPECT_FALSE(sheetBarShown());
    EXPECT_FALSE(shownByGetToolbar(2));
    for (size_t i : {size_t(0), size_t(2), size_t(1), size_t(2)}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(vr::uitest::clickSheetTitle(*sheets[i]));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().sameAs(sheets[i]); }));
        vr::uitest::settle();
        const bool hidden = i == 2;
        EXPECT_EQ(sheetBarShown(), !hidden);
        EXPECT_EQ(shownByGetToolbar(i), !hidden);
        EXPECT_EQ(barsMenu(""), hidden ? "-Sheet Toolbar" : "Sheet Toolbar");
        if (i == 0) screenshot(*frame, "sheets_toolbar_of_another_sheet");
    }
    screenshot(*frame, "sheets_toolbar_hidden_by_person");
}

}  // namespace
}  // namespace frame_test
