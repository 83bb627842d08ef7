// The menu a right click on a window's bars opens names each toolbar: by its title, or for a bar without one
// by the name the toolbar dialog lists it by, so that a person can tell which bar an item hides or shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <string>
#include <vector>

#include "runtime/ui/controls.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace {

using vr::Ref;

// One item with a button on each bar index given.
void addBarButtons(vr::Menu& root, const std::vector<int32_t>& bars)
{
    auto file = root.addItem<vr::Menu>("m_file");
    file->setText("&File");
    for (int32_t bar : bars) {
        auto item = file->addItem<vr::Menu>("m_bar" + std::to_string(bar));
        item->setText("Bar &" + std::to_string(bar));
        item->setToolbarItemName("Save!");
        item->setToolbarItemBarIndex(bar);
    }
}

class m_frame_bars : public vr::Menu {
    VR_CLASS(m_frame_bars, vr::Menu)
public:
    int32_t constructor() override
    {
        addBarButtons(*this, {1, 2, 3});
        return 0;
    }
    VR_EVENT(constructor)
};

class m_sheet_bars : public vr::Menu {
    VR_CLASS(m_sheet_bars, vr::Menu)
public:
    int32_t constructor() override
    {
        addBarButtons(*this, {1});
        return 0;
    }
    VR_EVENT(constructor)
};

class w_bars_frame : public vr::Window {
    VR_CLASS(w_bars_frame, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::MDIHelp);
        setTitle(std::string("Frame"));
        setWidth(3200);
        setHeight(2000);
        addControl<vr::MdiClient>("mdi_1");
        setMenuName("m_frame_bars");
        return 0;
    }
    VR_EVENT(constructor)
};

class w_bars_sheet : public vr::Window {
    VR_CLASS(w_bars_sheet, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Sheet"));
        setWidth(1200);
        setHeight(800);
        setMenuName("m_sheet_bars");
        return 0;
    }
    VR_EVENT(constructor)
};

class w_bars_main : public vr::Window {
    VR_CLASS(w_bars_main, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Main"));
        setWidth(2400);
        setHeight(1200);
        setMenuName("m_sheet_bars");
        return 0;
    }
    VR_EVENT(constructor)
};

QMainWindow* barsHost(vr::Window& w)
{
    return qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(w)->widget());
}

// The items of the menu a right click on the window's bars opens, read inside its loop, which Esc ends;
// with `checks`, an unchecked item (its bar hidden) reads "-" before its name.
QStringList barsMenuItems(vr::Window& window, bool checks = false)
{
    QStringList items;
    bool opened = false;
    vr::uitest::whenPopup([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        opened = menu != nullptr;
        if (menu)
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) items << (checks && !a->isChecked() ? "-" : "") + a->text();
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    EXPECT_TRUE(vr::uitest::rightClickBars(window));
    EXPECT_TRUE(vr::uitest::waitFor([&] { return opened; })) << "no menu opened on the bars";
    // the step reads into this frame: none may be left to run after it
    EXPECT_EQ(vr::uitest::endOfTestSteps(), "");
    return items;
}

// The same items joined by "|", an unchecked one (its bar hidden) with "-" before its name.
std::string barsMenuChecks(vr::Window& window) { return barsMenuItems(window, true).join('|').toStdString(); }

// Chooses the item of the named bar in the menu a right click on the window's bars opens, by Down and Enter.
void chooseBarsItem(vr::Window& window, const QString& name)
{
    bool chosen = false;
    vr::uitest::whenPopup([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const auto onItem = [&] { return menu && menu->activeAction() && menu->activeAction()->text() == name; };
        for (int i = 0; menu && i < menu->actions().size() && !onItem(); ++i) vr::uitest::pressKey(Qt::Key_Down);
        chosen = onItem();
        vr::uitest::pressKey(chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
    EXPECT_TRUE(vr::uitest::rightClickBars(window));
    EXPECT_TRUE(vr::uitest::waitFor([&] { return chosen; })) << "no item " << name.toStdString();
    EXPECT_EQ(vr::uitest::endOfTestSteps(), "");
}

// Whether the frame shows the bar of this name.
bool barShown(vr::Window& frame, const QString& name)
{
    QMainWindow* host = barsHost(frame);
    for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (tb->windowTitle() == name) return tb->isVisibleTo(host);
    return false;
}

bool toolbarVisible(vr::Window& window, int32_t bar)
{
    bool visible = false;
    vr::ToolbarAlignment alignment = vr::ToolbarAlignment::Top;
    std::string title;
    EXPECT_EQ(window.GetToolbar(bar, visible, alignment, title), 1);
    return visible;
}

class ToolbarNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(false);
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }
};

TEST_F(ToolbarNames, EachItemNamesItsBar)
{
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_bars_frame"), 1);
    // A title given to the second bar is its name; the untitled ones are numbered around it.
    ASSERT_EQ(frame->SetToolbar(2, true, vr::ToolbarAlignment::Top, "Tools"), 1);
    vr::uitest::settle();
    EXPECT_EQ(barsMenuItems(*frame), (QStringList{"Frame Toolbar", "Tools", "Frame Toolbar2"}));

    // The active sheet's bars show beside the frame's, numbered on their own.
    Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_bars_sheet", frame), 1);
    vr::uitest::settle();
    EXPECT_EQ(barsMenuItems(*frame), (QStringList{"Frame Toolbar", "Tools", "Frame Toolbar2", "Sheet Toolbar"}));

    // A window of its own names its bar plainly.
    Ref<vr::Window> main;
    ASSERT_EQ(vr::Open(main, "w_bars_main"), 1);
    vr::uitest::settle();
    EXPECT_EQ(barsMenuItems(*main), (QStringList{"Toolbar"}));
}

// The item still hides and shows its bar, chosen by keys in the menu.
TEST_F(ToolbarNames, AnItemHidesItsBar)
{
    Ref<vr::Window> main;
    ASSERT_EQ(vr::Open(main, "w_bars_main"), 1);
    vr::uitest::settle();
    vr::uitest::whenPopup([] {
        vr::uitest::pressKey(Qt::Key_Down);
        vr::uitest::pressKey(Qt::Key_Return);
    });
    ASSERT_TRUE(vr::uitest::rightClickBars(*main));
    auto* bar = barsHost(*main)->findChild<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(vr::uitest::waitFor([&] { return bar->isHidden(); })) << "the chosen item did not hide its bar";
}

// A bar the person hides from the menu of a right click on the bars stays hidden when another sheet becomes
// active by a click on its title and when its own sheet comes back, its item unchecked and GetToolbar
// answering it hidden, until the application or the person shows it again. Each sheet's bar is its own.
TEST_F(ToolbarNames, ABarThePersonHidesStaysHiddenAcrossSheets)
{
    Ref<vr::Window> frame, first, second;
    ASSERT_EQ(vr::Open(frame, "w_bars_frame"), 1);
    ASSERT_EQ(vr::OpenSheet(first, "w_bars_sheet", frame), 1);
    first->setTitle(std::string("First"));
    ASSERT_EQ(vr::OpenSheet(second, "w_bars_sheet", frame), 1);
    second->setTitle(std::string("Second"));
    frame->ArrangeSheets(static_cast<int32_t>(vr::ArrangeTypes::Tile));
    vr::uitest::settle();
    ASSERT_TRUE(frame->GetActiveSheet().sameAs(second));
    // The application hides a bar of its own: the person's choices leave it so.
    ASSERT_EQ(frame->SetToolbar(3, false, vr::ToolbarAlignment::Top), 1);
    vr::uitest::settle();

    chooseBarsItem(*frame, "Frame Toolbar2");
    chooseBarsItem(*frame, "Sheet Toolbar");
    const std::string hidden = "Frame Toolbar|-Frame Toolbar2|-Frame Toolbar3|-Sheet Toolbar";
    EXPECT_EQ(barsMenuChecks(*frame), hidden);
    EXPECT_FALSE(barShown(*frame, "Frame Toolbar2"));
    EXPECT_FALSE(barShown(*frame, "Sheet Toolbar"));
    EXPECT_FALSE(toolbarVisible(*frame, 2));
    EXPECT_FALSE(toolbarVisible(*second, 1));

    // The first sheet shows its own bar; the frame's stays hidden.
    ASSERT_TRUE(vr::uitest::clickSheetTitle(*first));
    ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().sameAs(first); }));
    vr::uitest::settle();
    EXPECT_EQ(barsMenuChecks(*frame), "Frame Toolbar|-Frame Toolbar2|-Frame Toolbar3|Sheet Toolbar");
    EXPECT_TRUE(barShown(*frame, "Frame Toolbar"));
    EXPECT_FALSE(barShown(*frame, "Frame Toolbar2"));
    EXPECT_TRUE(barShown(*frame, "Sheet Toolbar"));
    EXPECT_FALSE(toolbarVisible(*frame, 2));
    EXPECT_TRUE(toolbarVisible(*first, 1));

    // Back on the second sheet, its bar is still hidden.
    ASSERT_TRUE(vr::uitest::clickSheetTitle(*second));
    ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().sameAs(second); }));
    vr::uitest::settle();
    EXPECT_EQ(barsMenuChecks(*frame), hidden);
    EXPECT_FALSE(barShown(*frame, "Sheet Toolbar"));
    EXPECT_FALSE(toolbarVisible(*second, 1));

    // The application shows the frame's bar, the person the sheet's: both show, and stay so.
    ASSERT_EQ(frame->SetToolbar(2, true, vr::ToolbarAlignment::Top), 1);
    chooseBarsItem(*frame, "Sheet Toolbar");
    ASSERT_TRUE(vr::uitest::clickSheetTitle(*first));
    ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().sameAs(first); }));
    ASSERT_TRUE(vr::uitest::clickSheetTitle(*second));
    ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().sameAs(second); }));
    vr::uitest::settle();
    EXPECT_EQ(barsMenuChecks(*frame), "Frame Toolbar|Frame Toolbar2|-Frame Toolbar3|Sheet Toolbar");
    EXPECT_TRUE(barShown(*frame, "Frame Toolbar2"));
    EXPECT_TRUE(barShown(*frame, "Sheet Toolbar"));
    EXPECT_TRUE(toolbarVisible(*frame, 2));
    EXPECT_FALSE(toolbarVisible(*frame, 3));
    EXPECT_TRUE(toolbarVisible(*second, 1));
}

}  // namespace

VR_DEFINE(m_frame_bars, m_sheet_bars, w_bars_frame, w_bars_sheet, w_bars_main)
