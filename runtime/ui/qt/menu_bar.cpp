// Menu bars, toolbars and popups from menu trees. Each item gets a small peer holding its action, so that
// changes of the item's caption and state show at once; a choice raises the item's clicked event.
#include "runtime/ui/qt/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <map>

#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/qt/control_peer.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/window.h"

namespace vr::ui {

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
            if (a) a->deleteLater();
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
    if (!item.peer()) item.setPeer(std::make_unique<MenuItemPeer>(item));
    return static_cast<MenuItemPeer*>(item.peer());
}

void connectChoice(QAction* a, Menu& item)
{
    Ref<Menu> ref = item.refAs<Menu>();
    QObject::connect(a, &QAction::triggered, a, [ref] {
        if (auto m = ref.lock()) fire(*m, [m] { m->userChose(); });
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
            Ref<Menu> ref = item->refAs<Menu>();
            QObject::connect(sub, &QMenu::aboutToShow, sub, [ref] {
                if (auto m = ref.lock()) fire(*m, [m] { m->userOpened(); });
            });
            fillMenu(sub, *item);
            continue;
        }
        QAction* a = qm->addAction(menuCaption(item->text()));
        itemPeer(*item)->add(a);
        connectChoice(a, *item);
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

QIcon stockIcon(const std::string& name)
{
    static const std::map<std::string, QStyle::StandardPixmap> stock = {
        {"Save!", QStyle::SP_DialogSaveButton}, {"Exit!", QStyle::SP_DialogCloseButton},
        {"Custom050!", QStyle::SP_FileIcon}, {"Custom039!", QStyle::SP_DirOpenIcon},
        {"Undo!", QStyle::SP_ArrowBack}, {"Find!", QStyle::SP_FileDialogContentsView},
        {"VCRFirst!", QStyle::SP_MediaSkipBackward}, {"VCRPrior!", QStyle::SP_MediaSeekBackward},
        {"VCRNext!", QStyle::SP_MediaSeekForward}, {"VCRLast!", QStyle::SP_MediaSkipForward},
        {"Clear!", QStyle::SP_DialogResetButton}, {"Properties!", QStyle::SP_FileDialogInfoView},
        {"ScriptNo!", QStyle::SP_DialogNoButton}, {"Print!", QStyle::SP_DriveNetIcon},
        {"Tile!", QStyle::SP_TitleBarNormalButton}, {"Cascade!", QStyle::SP_TitleBarMaxButton},
    };
    if (auto it = stock.find(name); it != stock.end() && QApplication::instance()) {
        return QApplication::style()->standardIcon(it->second);
    }
    if (!name.empty() && name.back() != '!') return QIcon(qstr(name));
    return {};
}

}  // namespace

void buildMenuBar(QMainWindow* host, Menu* menu, const std::vector<ToolbarSource>& sources)
{
    if (!host) return;
    // The menus' item peers are rebuilt with the new bar.
    if (menu) menu->dropPeer();
    for (const auto& src : sources) {
        if (src.menu) src.menu->dropPeer();
    }
    for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        host->removeToolBar(tb);
        tb->deleteLater();
    }
    auto* bar = new QMenuBar;
    host->setMenuBar(bar);  // the previous bar goes
    if (menu) {
        for (const auto& it : menu->items()) {
            auto title = it.lock();
            if (!title) continue;
            QMenu* qm = bar->addMenu(menuCaption(title->text()));
            itemPeer(*title)->add(qm->menuAction());
            Ref<Menu> ref = title->refAs<Menu>();
            QObject::connect(qm, &QMenu::aboutToShow, qm, [ref] {
                if (auto m = ref.lock()) fire(*m, [m] { m->userOpened(); });
            });
            fillMenu(qm, *title);
        }
    } else {
        bar->hide();
    }
    for (const auto& src : sources) {
        if (!src.menu || !src.owner) continue;
        // The items with a button, by bar index, in toolbar order.
        std::vector<Menu*> buttons;
        collectButtons(*src.menu, buttons);
        std::stable_sort(buttons.begin(), buttons.end(),
                         [](Menu* a, Menu* b) { return a->toolbarItemOrder() < b->toolbarItemOrder(); });
        std::map<int32_t, QToolBar*> bars;
        for (Menu* item : buttons) {
            const int32_t index = item->toolbarItemBarIndex();
            QToolBar*& tb = bars[index];
            if (!tb) {
                ToolbarState st;
                if (auto s = src.owner->toolbarStates().find(index); s != src.owner->toolbarStates().end()) st = s->second;
                tb = new QToolBar(qstr(st.title), host);
                Qt::ToolBarArea area = Qt::TopToolBarArea;
                switch (st.alignment) {
                case ToolbarAlignment::Left: area = Qt::LeftToolBarArea; break;
                case ToolbarAlignment::Right: area = Qt::RightToolBarArea; break;
                case ToolbarAlignment::Bottom: area = Qt::BottomToolBarArea; break;
                default: break;
                }
                host->addToolBar(area, tb);
                tb->setVisible(st.visible);
                // The application's setting: large buttons with their text, or pictures alone.
                auto app = globals().application.lock();
                tb->setToolButtonStyle(app && app->ToolbarText ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
                if (app && app->ToolbarText) tb->setIconSize(QSize(32, 32));
            }
            if (item->toolbarItemSpace() > 0 && !tb->actions().isEmpty()) tb->addSeparator();
            const QIcon icon = stockIcon(item->toolbarItemName());
            QAction* a = tb->addAction(icon, qstr(item->toolbarItemText().empty() ? item->text() : item->toolbarItemText()));
            a->setProperty("vrToolbar", true);
            a->setToolTip(qstr(item->toolbarItemText()));
            itemPeer(*item)->add(a);
            connectChoice(a, *item);
        }
    }
}

Menu* popupMenu(Menu& item, int32_t globalX, int32_t globalY)
{
    QMenu qm;
    std::map<QAction*, Menu*> chosen;
    std::function<void(QMenu*, Menu&)> fill = [&](QMenu* target, Menu& parent) {
        for (const auto& it : parent.items()) {
            auto child = it.lock();
            if (!child || !child->visible()) continue;
            if (child->isSeparator()) {
                target->addSeparator();
                continue;
            }
            if (!child->items().empty()) {
                fill(target->addMenu(menuCaption(child->text())), *child);
                continue;
            }
            QAction* a = target->addAction(menuCaption(child->text()));
            a->setEnabled(child->enabled());
            a->setCheckable(child->checked());
            a->setChecked(child->checked());
            chosen[a] = child.get();
        }
    };
    fill(&qm, item);
    QAction* a = qm.exec(QPoint(globalX, globalY));
    auto it = chosen.find(a);
    return it == chosen.end() ? nullptr : it->second;
}

}  // namespace vr::ui
