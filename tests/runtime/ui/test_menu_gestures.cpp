// A menu item, a toolbar button or a popup menu's item whose script opens a response window that changes
// the opener's menu bar and toolbars: the menu, action and button the person's gesture is still inside
// outlive the window's modal loop, and are deleted once the gesture's handler has returned. A popup's
// cascade whose script destroys items of the popup, disables an outer cascade or ends the program, while the
// person is inside it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/globals.h"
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

// What the gesture's widgets looked like from inside the item's handler, after the response window closed.
struct Seen {
    std::vector<QPointer<QObject>> inside;  // the objects the gesture is inside, taken before it
    bool aliveAfterModal = false;
    int handled = 0;
};
Seen g_seen;

class cb_change_menus : public vr::CommandButton {
    VR_CLASS(cb_change_menus, vr::CommandButton)
public:
    void clicked();
    VR_EVENT(clicked)
};

class cb_close_changer : public vr::CommandButton {
    VR_CLASS(cb_close_changer, vr::CommandButton)
public:
    void clicked() { vr::Close(ParentWindow()); }
    VR_EVENT(clicked)
};

// Changes its opener's toolbars and menu items in every way that rebuilds them.
class w_menu_changer : public vr::Window {
    VR_CLASS(w_menu_changer, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::Response);
        setTitle(std::string("Change Menus"));
        setWidth(1200);
        setHeight(500);
        auto change = addControl<cb_change_menus>("cb_change");
        change->setText("&Change");
        change->Move(40, 40);
        change->Resize(353, 93);
        auto cancel = addControl<cb_close_changer>("cb_cancel");
        cancel->setText("Cancel");
        cancel->setCancelButton(true);
        cancel->Move(440, 40);
        cancel->Resize(353, 93);
        return 0;
    }
    VR_EVENT(constructor)
};

// The window whose menus the next changer changes.
Ref<vr::Window> g_opener;

class m_gesture_change : public vr::Menu {
    VR_CLASS(m_gesture_change, vr::Menu)
public:
    void clicked()
    {
        ++g_seen.handled;
        g_opener = ParentWindow();
        Ref<vr::Window> changer;
        vr::Open(changer, "w_menu_changer");
        bool alive = true;
        for (const auto& o : g_seen.inside) alive = alive && !o.isNull();
        g_seen.aliveAfterModal = alive;
    }
    VR_EVENT(clicked)
};

class m_gesture : public vr::Menu {
    VR_CLASS(m_gesture, vr::Menu)
public:
    int32_t constructor() override
    {
        auto file = addItem<vr::Menu>("m_file");
        file->setText("&File");
        auto change = file->addItem<m_gesture_change>("m_change");
        change->setText("&Rebuild Menus");
        change->setToolbarItemName("Custom039!");
        change->setToolbarItemText("Rebuild");
        // A text-only button: hiding the item takes its button away.
        auto plain = file->addItem<vr::Menu>("m_plain");
        plain->setText("&Plain");
        plain->setToolbarItemText("Plain");
        return 0;
    }
    VR_EVENT(constructor)
};

void cb_change_menus::clicked()
{
    auto opener = g_opener.lock();
    if (!opener) return;
    auto plain = opener->MenuID()->findItemDeep("m_plain");
    plain->setVisible(false);
    opener->SetToolbar(1, false, vr::ToolbarAlignment::Top);
    plain->setVisible(true);
    opener->SetToolbar(1, true, vr::ToolbarAlignment::Left);
    auto change = opener->MenuID()->findItemDeep("m_change");
    change->setText("&Rebuild Menus Again");
}

// A right-click shows its window's File menu as a popup.
class sle_popup : public vr::SingleLineEdit {
    VR_CLASS(sle_popup, vr::SingleLineEdit)
public:
    int32_t rbuttonup(uint32_t, int16_t, int16_t)
    {
        ParentWindow()->MenuID()->findItem("m_file")->PopMenu(100, 100);
        return 1;
    }
    VR_EVENT(rbuttonup)
};

// A popup whose cascade's script destroys an item of the popup (or ends the program).
std::vector<std::string> g_popupLog;
std::string g_destroyedByCascade;
bool g_haltInCascade = false;

class m_logged_item : public vr::Menu {
    VR_CLASS(m_logged_item, vr::Menu)
public:
    void clicked() { g_popupLog.push_back(ClassName() + " clicked"); }
    VR_EVENT(clicked)
};

class m_destroying_cascade : public vr::Menu {
    VR_CLASS(m_destroying_cascade, vr::Menu)
public:
    // Opening raises selected before clicked: destroying the cascade itself there leaves clicked out.
    void selected()
    {
        if (g_destroyedByCascade != name()) return;
        g_popupLog.push_back("cascade selected");
        vr::destroy(refAs<vr::Menu>());
    }
    VR_EVENT(selected)
    void clicked()
    {
        g_popupLog.push_back("cascade opened");
        if (g_haltInCascade) vr::halt();
        vr::destroy(rootMenu()->findItemDeep(g_destroyedByCascade));
    }
    VR_EVENT(clicked)
};

class m_cascade_popup : public vr::Menu {
    VR_CLASS(m_cascade_popup, vr::Menu)
public:
    int32_t constructor() override
    {
        auto more = addItem<m_destroying_cascade>("m_more");
        more->setText("&More");
        more->addItem<m_logged_item>("m_kept")->setText("&Kept");
        more->addItem<m_logged_item>("m_gone")->setText("&Gone");
        addItem<m_logged_item>("m_victim")->setText("&Victim");
        return 0;
    }
    VR_EVENT(constructor)
};

class sle_cascade_popup : public vr::SingleLineEdit {
    VR_CLASS(sle_cascade_popup, vr::SingleLineEdit)
public:
    int32_t rbuttonup(uint32_t, int16_t, int16_t)
    {
        Ref<vr::Menu> popup = vr::create<m_cascade_popup>();
        popup->PopMenu(100, 300);
        g_popupLog.push_back("popup returned");
        vr::destroy(popup);
        return 1;
    }
    VR_EVENT(rbuttonup)
};

// A popup with a cascade in a cascade: Outer, Inner, and Deep in Inner. Opening Inner may disable Outer.
bool g_innerDisablesOuter = false;

class m_disabling_cascade : public vr::Menu {
    VR_CLASS(m_disabling_cascade, vr::Menu)
public:
    void clicked()
    {
        g_popupLog.push_back("inner opened");
        if (g_innerDisablesOuter) GetParent()->setEnabled(false);
    }
    VR_EVENT(clicked)
};

class m_nested_popup : public vr::Menu {
    VR_CLASS(m_nested_popup, vr::Menu)
public:
    int32_t constructor() override
    {
        auto outer = addItem<vr::Menu>("m_outer");
        outer->setText("&Outer");
        auto inner = outer->addItem<m_disabling_cascade>("m_inner");
        inner->setText("&Inner");
        inner->addItem<m_logged_item>("m_deep")->setText("&Deep");
        return 0;
    }
    VR_EVENT(constructor)
};

class sle_nested_popup : public vr::SingleLineEdit {
    VR_CLASS(sle_nested_popup, vr::SingleLineEdit)
public:
    int32_t rbuttonup(uint32_t, int16_t, int16_t)
    {
        Ref<vr::Menu> popup = vr::create<m_nested_popup>();
        popup->PopMenu(100, 300);
        g_popupLog.push_back("popup returned");
        vr::destroy(popup);
        return 1;
    }
    VR_EVENT(rbuttonup)
};

class app_gestures : public vr::Application {
    VR_CLASS(app_gestures, vr::Application)
public:
    void closeEvent() override { g_popupLog.push_back("app close"); }
    VR_EVENT_AS(closeEvent, "close")
    void destroyEvent() override { g_popupLog.push_back("app destroy"); }
    VR_EVENT_AS(destroyEvent, "destroy")
};

class w_gesture_host : public vr::Window {
    VR_CLASS(w_gesture_host, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Menu Gestures"));
        setWidth(2400);
        setHeight(1200);
        auto edit = addControl<sle_popup>("sle_text");
        edit->Move(40, 40);
        edit->Resize(800, 88);
        auto cascading = addControl<sle_cascade_popup>("sle_cascade");
        cascading->Move(40, 200);
        cascading->Resize(800, 88);
        auto nested = addControl<sle_nested_popup>("sle_nested");
        nested->Move(40, 360);
        nested->Resize(800, 88);
        setMenuName("m_gesture");
        return 0;
    }
    VR_EVENT(constructor)
};

QMainWindow* hostOf(vr::Window& w)
{
    return qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(w)->widget());
}

// Drives the next response window from inside its modal loop: clicks Change, lets the window system's
// events (deferred deletions included) run, then closes the window by Esc.
void changeMenusInNextModal()
{
    vr::uitest::whenModal([](vr::Window& dialog) {
        ASSERT_EQ(dialog.ClassName(), "w_menu_changer");
        EXPECT_TRUE(vr::uitest::click(*dialog.findControl("cb_change")));
        vr::uitest::settle();
        EXPECT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
    });
}

class MenuGestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(false);
        g_seen = Seen{};
        g_opener = {};
        g_popupLog.clear();
        g_destroyedByCascade.clear();
        g_haltInCascade = false;
        g_innerDisablesOuter = false;
        ASSERT_EQ(vr::Open(host), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    // After the gesture: its objects lived through the modal loop and are gone once it has returned; the
    // rebuilt bar and toolbar show the changes.
    void expectSurvivedAndRebuilt()
    {
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        EXPECT_EQ(g_seen.handled, 1);
        EXPECT_TRUE(g_seen.aliveAfterModal) << "a menu object the gesture was inside was deleted in the modal loop";
        vr::uitest::settle();
        for (const auto& o : g_seen.inside) EXPECT_TRUE(o.isNull()) << "a replaced menu object was never deleted";
        QMainWindow* h = hostOf(*host);
        QStringList items;
        for (QAction* title : h->menuBar()->actions()) {
            for (QAction* a : title->menu<QMenu*>()->actions()) items << a->text();
        }
        EXPECT_EQ(items, (QStringList{"&Rebuild Menus Again", "&Plain"}));
        const auto bars = h->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(bars.size(), 1);
        EXPECT_EQ(h->toolBarArea(bars.front()), Qt::LeftToolBarArea);
        EXPECT_EQ(bars.front()->actions().size(), 2);
    }
    Ref<w_gesture_host> host;
};

TEST_F(MenuGestures, ChosenByKeys)
{
    vr::uitest::focus(*host->findControl("sle_text"));
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_F, Qt::AltModifier));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Alt+F did not open the File menu";
    g_seen.inside = {menu, hostOf(*host)->menuBar()->actions().front(), menu->actions().front()};
    changeMenusInNextModal();
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_R));
    expectSurvivedAndRebuilt();
}

TEST_F(MenuGestures, ChosenByMouse)
{
    QMenu* menu = hostOf(*host)->menuBar()->actions().front()->menu<QMenu*>();
    g_seen.inside = {menu, menu->actions().front()};
    changeMenusInNextModal();
    ASSERT_TRUE(vr::uitest::clickMenuItem(*host->MenuID()->findItemDeep("m_change")));
    expectSurvivedAndRebuilt();
}

TEST_F(MenuGestures, ToolbarButtonClicked)
{
    QToolBar* bar = hostOf(*host)->findChild<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    g_seen.inside = {bar, bar->widgetForAction(bar->actions().front())};
    changeMenusInNextModal();
    ASSERT_TRUE(vr::uitest::clickToolbarButton(*host->MenuID()->findItemDeep("m_change")));
    expectSurvivedAndRebuilt();
}

TEST_F(MenuGestures, PopupMenuItemChosenByKeys)
{
    // The popup shows the same items; the person picks the first by Enter. Its menu is gone before the
    // item's script runs, and the bar's menus are no part of this gesture: nothing has to outlive the loop.
    vr::uitest::whenPopup([] {
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        vr::uitest::pressKey(Qt::Key_Down);
        vr::uitest::pressKey(Qt::Key_Return);
    });
    changeMenusInNextModal();
    ASSERT_TRUE(vr::uitest::rightClick(*host->findControl("sle_text")));
    expectSurvivedAndRebuilt();
}

// The texts and states of the popup's actions that show, of the popup the keyboard is in.
QStringList shownActions()
{
    QStringList out;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return out;
    for (QAction* a : menu->actions()) {
        if (a->isVisible()) out << a->text() + (a->isEnabled() ? "" : " (disabled)");
    }
    return out;
}

TEST_F(MenuGestures, PopupItemsDestroyedByACascadesScriptAreNeitherReadNorChosen)
{
    // Down, Right opens the cascade; its script destroys an item of the popup (Left, Down, Return then land on
    // it), one of its own (shown disabled; Return chooses the first item) or, in its selected event, the
    // cascade itself (its items shown disabled; Esc, Esc leave).
    struct Case {
        const char* destroyed;
        std::vector<int> keysInCascade;
        QStringList cascadeShows;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"m_victim", {Qt::Key_Left, Qt::Key_Down, Qt::Key_Return}, {"&Kept", "&Gone"}, {"cascade opened", "popup returned"}},
        {"m_gone", {Qt::Key_Return}, {"&Kept", "&Gone (disabled)"}, {"cascade opened", "m_kept clicked", "popup returned"}},
        {"m_more", {Qt::Key_Escape, Qt::Key_Escape}, {"&Kept (disabled)", "&Gone (disabled)"}, {"cascade selected", "popup returned"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyed);
        g_destroyedByCascade = c.destroyed;
        g_popupLog.clear();
        QStringList inCascade;
        vr::uitest::whenPopup([&] {
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            vr::uitest::pressKey(Qt::Key_Down);
            vr::uitest::pressKey(Qt::Key_Right);
            inCascade = shownActions();
            if (std::string(c.destroyed) == "m_gone") {
                std::filesystem::create_directories(VR_SCREENSHOT_DIR);
                EXPECT_TRUE(QApplication::activePopupWidget()->grab().save(
                    QString::fromStdString(std::string(VR_SCREENSHOT_DIR) + "/popup_cascade_item_destroyed.png")));
            }
            for (int key : c.keysInCascade) vr::uitest::pressKey(key);
        });
        ASSERT_TRUE(vr::uitest::rightClick(*host->findControl("sle_cascade")));
        EXPECT_EQ(inCascade, c.cascadeShows);
        EXPECT_EQ(g_popupLog, c.log);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// Down, Right opens Outer, Right opens Inner, Return chooses Deep: Deep runs, unless Inner's script disabled
// Outer on the way, which closes everything in it to the person though the popup still shows Deep.
TEST_F(MenuGestures, AnItemBelowACascadeDisabledWhileThePersonIsInsideItIsNotChosen)
{
    for (bool disables : {false, true}) {
        SCOPED_TRACE(disables ? "Inner disables Outer" : "nothing disabled");
        g_innerDisablesOuter = disables;
        g_popupLog.clear();
        QStringList inInner;
        vr::uitest::whenPopup([&] {
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            vr::uitest::pressKey(Qt::Key_Down);
            vr::uitest::pressKey(Qt::Key_Right);
            vr::uitest::pressKey(Qt::Key_Right);
            inInner = shownActions();
            vr::uitest::pressKey(Qt::Key_Return);
        });
        ASSERT_TRUE(vr::uitest::rightClick(*host->findControl("sle_nested")));
        EXPECT_EQ(inInner, QStringList{"&Deep"});
        EXPECT_EQ(g_popupLog, disables ? (std::vector<std::string>{"inner opened", "popup returned"})
                                       : (std::vector<std::string>{"inner opened", "m_deep clicked", "popup returned"}));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(MenuGestures, HaltInACascadesScriptClosesThePopupAndEndsTheProgram)
{
    vr::globals().application = vr::create<app_gestures>();
    g_haltInCascade = true;
    bool closedByItself = false;
    vr::uitest::whenPopup([&] {
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        vr::uitest::pressKey(Qt::Key_Down);
        vr::uitest::pressKey(Qt::Key_Right);
        vr::uitest::settle();
        closedByItself = QApplication::activePopupWidget() == nullptr;
        // Not closed: the person would leave it, and the item chosen would run after the halt.
        for (int i = 0; i < 2 && QApplication::activePopupWidget(); ++i) vr::uitest::pressKey(Qt::Key_Escape);
    });
    vr::uitest::rightClick(*host->findControl("sle_cascade"));
    EXPECT_TRUE(closedByItself);
    EXPECT_TRUE(vr::halted());
    EXPECT_EQ(g_popupLog, (std::vector<std::string>{"cascade opened", "app close", "app destroy"}));
}

}  // namespace

VR_DEFINE(cb_change_menus, cb_close_changer, w_menu_changer, m_gesture_change, m_gesture, sle_popup, w_gesture_host)
VR_DEFINE(m_logged_item, m_destroying_cascade, m_cascade_popup, sle_cascade_popup, app_gestures)
VR_DEFINE(m_disabling_cascade, m_nested_popup, sle_nested_popup)
