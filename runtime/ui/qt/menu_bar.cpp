// Menu bars, toolbars and popups from menu trees. Each item gets a small peer holding its action, so that
// changes of the item's caption and state show at once; a choice raises the item's clicked event.
#include "runtime/ui/qt/menu_bar.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <map>

#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/globals.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/qt/control_peer.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/qt/stock_icons.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/peer_access.h"

namespace vr::ui {

namespace {

struct Retired {
    int gestures = 0;  // gesture handlers on the stack
    std::vector<QPointer<QObject>> kept;
};

Retired& retired()
{
    static Retired r;
    return r;
}

}  // namespace

MenuGesture::MenuGesture()
{
    ++retired().gestures;
}

MenuGesture::~MenuGesture()
{
    Retired& r = retired();
    if (--r.gestures > 0) return;
    // Posted from inside the gesture's event, the deletions run once the event loop has it behind it.
    auto kept = std::move(r.kept);
    r.kept.clear();
    for (auto& o : kept) {
        if (o) o->deleteLater();
    }
}

void retire(QObject* object)
{
    if (!object) return;
    Retired& r = retired();
    if (r.gestures > 0) r.kept.emplace_back(object);
    else object->deleteLater();
}

namespace {

struct HeldRebuilds {
    int holds = 0;
    std::vector<Ref<Window>> windows;  // in the order first asked
};

HeldRebuilds& held()
{
    static HeldRebuilds h;
    return h;
}

}  // namespace

void holdMenuBarRebuilds()
{
    ++held().holds;
}

void releaseMenuBarRebuilds()
{
    HeldRebuilds& h = held();
    if (h.holds == 0 || --h.holds > 0) return;
    auto windows = std::move(h.windows);
    h.windows.clear();
    for (const Ref<Window>& ref : windows) {
        if (auto w = ref.lock(); w && w->isRealised()) rebuildMenuBar(*w);
    }
}

bool deferMenuBarRebuild(Window& window)
{
    HeldRebuilds& h = held();
    if (h.holds == 0) return false;
    const Ref<Window> ref = window.refAs<Window>();
    if (std::none_of(h.windows.begin(), h.windows.end(), [&](const Ref<Window>& r) { return r.sameAs(ref); })) {
        h.windows.push_back(ref);
    }
    return true;
}

namespace {

QKeySequence shortcutOf(int32_t code)
{
    if (code <= 0) return {};
    int key = code & 0xFF;
    int qtKey = 0;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) qtKey = key;
    else if (key >= 112 && key <= 123) qtKey = Qt::Key_F1 + (key - 112);
    else if (key == 46) qtKey = Qt::Key_Delete;
    else if (key == 45) qtKey = Qt::Key_Insert;
    else return {};
    int mods = 0;
    if (code & 256) mods |= Qt::CTRL;
    if (code & 512) mods |= Qt::SHIFT;
    if (code & 1024) mods |= Qt::ALT;
    return QKeySequence(mods | qtKey);
}

// The item's action in the menu bar (and its toolbar button, when it has one).
class MenuItemPeer : public Peer {
public:
    MenuItemPeer(Menu& item) : m_item(item) {}
    ~MenuItemPeer() override
    {
        for (auto& a : m_actions) {
            retire(a);
        }
    }
    void add(QAction* a)
    {
        std::erase_if(m_actions, [](const QPointer<QAction>& p) { return p.isNull(); });
        m_actions.push_back(a);
        apply(a);
    }
    void sync(const std::string&) override
    {
        for (auto& a : m_actions) {
            if (a) apply(a);
        }
    }

private:
    void apply(QAction* a)
    {
        const bool toolbar = a->property("vrToolbar").toBool();
        if (!toolbar) {
            a->setText(menuCaption(m_item.text()));
            a->setVisible(m_item.visible());
        } else {
            a->setVisible(m_item.toolbarItemVisible());
        }
        a->setEnabled(m_item.enabled());
        a->setCheckable(m_item.checked() || a->isCheckable());
        a->setChecked(m_item.checked());
        a->setStatusTip(qstr(m_item.microHelp()));
        // Shortcuts of hidden or disabled items never fire: Qt ignores disabled actions, and hidden ones
        // lose theirs here.
        if (!toolbar) a->setShortcut(m_item.visible() ? shortcutOf(m_item.shortcut()) : QKeySequence());
    }
    Menu& m_item;
    std::vector<QPointer<QAction>> m_actions;
};

MenuItemPeer* itemPeer(Menu& item)
{
    if (!ui::PeerAccess::peer(item)) ui::PeerAccess::setPeer(item, std::make_unique<MenuItemPeer>(item));
    return static_cast<MenuItemPeer*>(ui::PeerAccess::peer(item));
}

// A choice in the menu bar (or by the item's shortcut) reaches the item through every drop-down and cascade
// above it; its toolbar button stands on the bar by itself.
void connectChoice(QAction* a, Menu& item, bool toolbar)
{
    Ref<Menu> ref = item.refAs<Menu>();
    QObject::connect(a, &QAction::triggered, a, [ref, toolbar] {
        MenuGesture gesture;
        auto m = ref.lock();
        if (!m) return;
        const Ref<Menu> root = m->rootMenu();
        fireGesture(*m, [m] { ui::PeerAccess::userChose(*m); }, toolbar ? nullptr : root.get());
    });
}

// Opening a drop-down or a cascade of the menu bar raises its selected and clicked events.
void connectOpening(QMenu* qm, Menu& item)
{
    Ref<Menu> ref = item.refAs<Menu>();
    QObject::connect(qm, &QMenu::aboutToShow, qm, [ref] {
        MenuGesture gesture;
        auto m = ref.lock();
        if (!m) return;
        const Ref<Menu> root = m->rootMenu();
        fireGesture(*m, [m] { ui::PeerAccess::userOpened(*m); }, root.get());
    });
}

void fillMenu(QMenu* qm, Menu& parent)
{
    for (const auto& it : parent.items()) {
        auto item = it.lock();
        if (!item) continue;
        if (item->isSeparator()) {
            QAction* sep = qm->addSeparator();
            sep->setVisible(item->visible());
            continue;
        }
        if (!item->items().empty()) {
            QMenu* sub = qm->addMenu(menuCaption(item->text()));
            itemPeer(*item)->add(sub->menuAction());
            connectOpening(sub, *item);
            fillMenu(sub, *item);
            continue;
        }
        QAction* a = qm->addAction(menuCaption(item->text()));
        itemPeer(*item)->add(a);
        connectChoice(a, *item, false);
    }
}

void collectButtons(Menu& m, std::vector<Menu*>& out)
{
    for (const auto& it : m.items()) {
        if (auto item = it.lock()) {
            if (item->hasToolbarButton()) out.push_back(item.get());
            collectButtons(*item, out);
        }
    }
}

// What the window's bars are called where the person picks which to show (the menu of a right click on
// the bars): a bar's title, or for a bar without one the name the toolbar dialog lists it by, "Frame
// Toolbar", "Frame Toolbar2", ... in the order of the bars' indexes ("Sheet Toolbar" for a sheet's,
// "Toolbar" for another window's).
std::map<int32_t, std::string> toolbarNames(const Window& owner)
{
    const std::string base = owner.isFrame() ? "Frame Toolbar" : owner.isSheet() ? "Sheet Toolbar" : "Toolbar";
    std::map<int32_t, std::string> names;
    int untitled = 0;
    for (int32_t bar : owner.toolbarIndexes()) {
        bool visible = true;
        ToolbarAlignment alignment = ToolbarAlignment::Top;
        std::string title;
        if (owner.GetToolbar(bar, visible, alignment, title) != 1) continue;
        if (title.empty()) {
            ++untitled;
            title = base + (untitled > 1 ? std::to_string(untitled) : std::string());
        }
        names[bar] = std::move(title);
    }
    return names;
}

// Swallows tool tips: the application shows none.
QObject& tipEater()
{
    struct Eater : QObject {
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ToolTip; }
    };
    static Eater eater;
    return eater;
}

// Where a toolbar sits now, as the window keeps it: the edge, the line of that edge counted from the
// window's border, and the offset along it; a floating bar its geometry.
void storePlace(QToolBar* tb, Window& owner, int32_t bar)
{
    auto* host = qobject_cast<QMainWindow*>(tb->parentWidget());
    if (tb->isFloating() || !host) {
        const QRect g = tb->geometry();
        ui::PeerAccess::userMovedToolbar(owner, bar, ToolbarAlignment::Floating, PixelsToUnits(g.x(), UnitAxis::Horizontal),
                               PixelsToUnits(g.y(), UnitAxis::Vertical), PixelsToUnits(g.width(), UnitAxis::Horizontal),
                               PixelsToUnits(g.height(), UnitAxis::Vertical));
        return;
    }
    const Qt::ToolBarArea area = host->toolBarArea(tb);
    const bool across = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    // The far edges count their lines from the window's border inward.
    const bool fromEnd = area == Qt::BottomToolBarArea || area == Qt::RightToolBarArea;
    std::vector<int> lines;
    for (QToolBar* other : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other->isFloating() || other->isHidden() || host->toolBarArea(other) != area) continue;
        lines.push_back(across ? other->y() : other->x());
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (fromEnd) std::reverse(lines.begin(), lines.end());
    const auto at = std::find(lines.begin(), lines.end(), across ? tb->y() : tb->x());
    const auto line = static_cast<int32_t>(at == lines.end() ? 0 : at - lines.begin());
    const int32_t offset = across ? PixelsToUnits(tb->x(), UnitAxis::Horizontal) : PixelsToUnits(tb->y(), UnitAxis::Vertical);
    ToolbarAlignment alignment = ToolbarAlignment::Top;
    if (area == Qt::LeftToolBarArea) alignment = ToolbarAlignment::Left;
    else if (area == Qt::RightToolBarArea) alignment = ToolbarAlignment::Right;
    else if (area == Qt::BottomToolBarArea) alignment = ToolbarAlignment::Bottom;
    ui::PeerAccess::userMovedToolbar(owner, bar, alignment, line, offset, 0, 0);
}

// The user moves a toolbar by its handle (the drop ends with the mouse release on the bar), floats and
// docks it, or hides and shows it; the window keeps where it went and whether it shows. Bars placed by the
// program write nothing back.
void watchToolbar(QToolBar* tb, Window& owner, int32_t bar)
{
    struct Watcher : QObject {
        Ref<Window> owner;
        int32_t bar = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonRelease) {
                auto* tb = static_cast<QToolBar*>(o);
                // The layout settles the bar's place after the drop.
                QMetaObject::invokeMethod(tb, [tb, w = owner, b = bar] {
                    if (auto p = w.lock()) storePlace(tb, *p, b);
                }, Qt::QueuedConnection);
            }
            return false;
        }
    };
    auto* watcher = new Watcher;
    watcher->setParent(tb);
    watcher->owner = owner.refAs<Window>();
    watcher->bar = bar;
    tb->installEventFilter(watcher);
    QObject::connect(tb, &QToolBar::topLevelChanged, watcher, [tb, watcher] {
        if (auto p = watcher->owner.lock()) storePlace(tb, *p, watcher->bar);
    });
    // The person's choice in the menu of a right click on the bars (the bar's own toggle; the program's
    // show and hide do not trigger it) is kept, or the next build (another sheet made active) undoes it.
    QObject::connect(tb->toggleViewAction(), &QAction::triggered, watcher, [watcher](bool shown) {
        if (auto p = watcher->owner.lock()) ui::PeerAccess::userShowedToolbar(*p, watcher->bar, shown);
    });
}

}  // namespace

void buildMenuBar(QMainWindow* host, Menu* menu, const std::vector<ToolbarSource>& sources)
{
    if (!host) return;
    // The menus' item peers are rebuilt with the new bar.
    if (menu) ui::PeerAccess::dropPeer(*menu);
    for (const auto& src : sources) {
        if (src.menu) ui::PeerAccess::dropPeer(*src.menu);
    }
    for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        host->removeToolBar(tb);
        tb->hide();
        tb->setParent(nullptr);  // gone from the window now; deleted once no gesture is inside it
        retire(tb);
    }
    // The bar stays (a gesture may be inside it); its menus go.
    auto* bar = qobject_cast<QMenuBar*>(host->menuWidget());
    if (!bar) {
        bar = new QMenuBar;
        host->setMenuBar(bar);
    }
    for (QAction* a : bar->actions()) {
        bar->removeAction(a);
        if (auto* old = a->menu<QMenu*>()) retire(old);
        else retire(a);
    }
    bar->setHidden(menu == nullptr);
    if (menu) {
        for (const auto& it : menu->items()) {
            auto title = it.lock();
            if (!title) continue;
            QMenu* qm = bar->addMenu(menuCaption(title->text()));
            itemPeer(*title)->add(qm->menuAction());
            connectOpening(qm, *title);
            fillMenu(qm, *title);
        }
    }
    // The application's settings: large buttons with their text (or pictures alone), and tool tips.
    auto app = globals().application.lock();
    const bool large = app && app->ToolbarText;
    const bool tips = !app || app->ToolbarTips;
    struct Placed {
        QToolBar* bar;
        Qt::ToolBarArea area;
        int32_t line, offset;
        bool visible;
    };
    std::vector<Placed> placed;
    for (const auto& src : sources) {
        if (!src.menu || !src.owner) continue;
        // The items with a button, by bar index, in toolbar order.
        std::vector<Menu*> buttons;
        collectButtons(*src.menu, buttons);
        std::stable_sort(buttons.begin(), buttons.end(),
                         [](Menu* a, Menu* b) { return a->toolbarItemOrder() < b->toolbarItemOrder(); });
        std::map<int32_t, QToolBar*> bars;
        const std::map<int32_t, std::string> names = toolbarNames(*src.owner);
        for (Menu* item : buttons) {
            const int32_t index = item->toolbarItemBarIndex();
            QToolBar*& tb = bars[index];
            if (!tb) {
                ToolbarState st;
                if (auto s = src.owner->toolbarStates().find(index); s != src.owner->toolbarStates().end()) st = s->second;
                const auto name = names.find(index);
                tb = new QToolBar(qstr(name == names.end() ? st.title : name->second), host);
                Qt::ToolBarArea area = Qt::TopToolBarArea;
                switch (st.alignment) {
                case ToolbarAlignment::Left: area = Qt::LeftToolBarArea; break;
                case ToolbarAlignment::Right: area = Qt::RightToolBarArea; break;
                case ToolbarAlignment::Bottom: area = Qt::BottomToolBarArea; break;
                default: break;
                }
                placed.push_back({tb, area, st.floating ? 0 : st.x, st.floating ? 0 : st.y, st.visible});
                tb->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
                if (large) tb->setIconSize(QSize(32, 32));
                watchToolbar(tb, *src.owner, index);
            }
            // The space before a button goes with it: a hidden button leaves no gap, nor does the first shown.
            const QList<QAction*> before = tb->actions();
            const bool shownBefore = std::any_of(before.begin(), before.end(), [](QAction* b) { return b->isVisible() && !b->isSeparator(); });
            if (item->toolbarItemSpace() > 0 && item->toolbarItemVisible() && shownBefore) tb->addSeparator();
            const QIcon icon = stockIcon(item->toolbarItemName());
            QAction* a = tb->addAction(icon, qstr(item->toolbarItemText().empty() ? item->text() : item->toolbarItemText()));
            a->setProperty("vrToolbar", true);
            // The frame's bar and the active sheet's may show buttons of one text: each knows its item.
            a->setProperty("vrItem", QVariant::fromValue(reinterpret_cast<quintptr>(item)));
            a->setToolTip(qstr(item->toolbarItemText()));
            if (!tips) {
                if (QWidget* button = tb->widgetForAction(a)) button->installEventFilter(&tipEater());
            }
            itemPeer(*item)->add(a);
            connectChoice(a, *item, true);
        }
    }
    // Each edge shows its bars line by line (a break between lines), in the order of their offsets.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.area != b.area) return a.area < b.area;
        return a.line != b.line ? a.line < b.line : a.offset < b.offset;
    });
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        if (i > 0 && placed[i - 1].area == p.area && placed[i - 1].line != p.line) host->addToolBarBreak(p.area);
        host->addToolBar(p.area, p.bar);
        p.bar->setVisible(p.visible);
    }
}

Ref<Menu> popupMenu(Menu& item, int32_t globalX, int32_t globalY)
{
    // The items are held by reference: a cascade's script runs while the popup is open and may destroy any
    // of them, or end the program.
    std::map<QAction*, Ref<Menu>> chosen, cascades;
    const Ref<Menu> shownFrom = item.refAs<Menu>();
    QMenu qm;
    std::function<void(QMenu*, Menu&)> fill = [&](QMenu* target, Menu& parent) {
        for (const auto& it : parent.items()) {
            auto child = it.lock();
            if (!child || !child->visible()) continue;
            if (child->isSeparator()) {
                target->addSeparator();
                continue;
            }
            if (!child->items().empty()) {
                QMenu* sub = target->addMenu(menuCaption(child->text()));
                // a disabled cascade shows greyed and does not open
                sub->menuAction()->setEnabled(child->enabled());
                cascades[sub->menuAction()] = child->refAs<Menu>();
                fill(sub, *child);
                // Opening a cascade raises its clicked event first (it may set its items' states), and the
                // cascade then shows its items as they stand; an item its script destroyed cannot be chosen.
                const Ref<Menu> cascade = child->refAs<Menu>();
                QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, cascade, shownFrom, &chosen, &cascades, &qm] {
                    MenuGesture gesture;
                    auto c = cascade.lock();
                    auto from = shownFrom.lock();
                    if (!c || !from || !fireGesture(*c, [c] { ui::PeerAccess::userOpened(*c); }, from.get())) {
                        // closed meanwhile (or gone): it shows nothing
                        QMetaObject::invokeMethod(sub, &QMenu::close, Qt::QueuedConnection);
                        return;
                    }
                    if (halted() || haltPending()) {
                        // The program ends: the popup closes without waiting for the person.
                        QMetaObject::invokeMethod(&qm, &QMenu::close, Qt::QueuedConnection);
                        return;
                    }
                    for (QAction* a : sub->actions()) {
                        if (auto it = cascades.find(a); it != cascades.end()) {
                            auto m = it->second.lock();
                            a->setEnabled(m && m->enabled());
                            continue;
                        }
                        auto it = chosen.find(a);
                        if (it == chosen.end()) continue;
                        auto m = it->second.lock();
                        a->setEnabled(m && m->enabled());
                        a->setCheckable(m && m->checked());
                        a->setChecked(m && m->checked());
                    }
                });
                continue;
            }
            QAction* a = target->addAction(menuCaption(child->text()));
            a->setEnabled(child->enabled());
            a->setCheckable(child->checked());
            a->setChecked(child->checked());
            chosen[a] = child->refAs<Menu>();
        }
    };
    fill(&qm, item);
    QAction* a = qm.exec(QPoint(globalX, globalY));
    auto it = chosen.find(a);
    return it == chosen.end() ? nullptr : it->second;
}

}  // namespace vr::ui
