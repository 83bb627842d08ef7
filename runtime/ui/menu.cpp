// Menu trees, item state and the user's choices.
#include "runtime/ui/menu.h"

#include "runtime/core/class_info.h"
#include "runtime/core/dispatch.h"
#include "runtime/ui/gesture_gate.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

VR_DEFINE(vr::Menu)

namespace vr {

Menu::Menu()
{
    setClassDefault("visible", true);
    setClassDefault("enabled", true);
    setClassDefault("checked", false);
    setClassDefault("text", std::string());
    setClassDefault("microhelp", std::string());
    setClassDefault("toolbaritemvisible", true);
    setClassDefault("toolbaritembarindex", int32_t{1});
}

Menu::~Menu()
{
    for (auto& it : m_items) {
        if (auto p = it.lockEvenIfDying()) p->m_parent = nullptr;
    }
}

std::string Menu::ClassName() const
{
    return m_name.empty() ? GraphicObject::ClassName() : m_name;
}

std::string Menu::errorWindowName() const
{
    auto root = rootMenu();
    return root ? root->ClassName() : ClassName();
}

void Menu::attachItem(const Ref<Menu>& item, std::string name)
{
    auto p = item.lock();
    if (!p) return;
    if (p->m_parent) p->m_parent->detachItem(*p);
    p->m_parent = this;
    p->m_name = std::move(name);
    m_items.push_back(item);
    structureChanged();
}

void Menu::detachItem(Menu& item)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->lockEvenIfDying().get() == &item) {
            m_items.erase(it);
            item.m_parent = nullptr;
            structureChanged();
            return;
        }
    }
}

Ref<Menu> Menu::findItem(std::string_view name) const
{
    const std::string key = lowerName(name);
    for (const auto& it : m_items) {
        if (auto p = it.lock(); p && lowerName(p->m_name) == key) return it;
    }
    return nullptr;
}

Ref<Menu> Menu::findItemDeep(std::string_view name) const
{
    if (auto direct = findItem(name)) return direct;
    for (const auto& it : m_items) {
        if (auto p = it.lock()) {
            if (auto found = p->findItemDeep(name)) return found;
        }
    }
    return nullptr;
}

Ref<Menu> Menu::GetParent() const
{
    if (!m_parent || m_parent->isDestroyed()) {
        throw RuntimeError(ErrorCode::MissingParent, "Menu " + ClassName() + " has no parent");
    }
    return m_parent->refAs<Menu>();
}

Ref<Menu> Menu::rootMenu() const
{
    const Menu* m = this;
    while (m->m_parent) m = m->m_parent;
    return const_cast<Menu*>(m)->refAs<Menu>();
}

Ref<Window> Menu::ParentWindow() const
{
    const Menu* m = this;
    while (m->m_parent) m = m->m_parent;
    if (!m->m_window || m->m_window->isDestroyed()) return nullptr;
    return m->m_window->refAs<Window>();
}

void Menu::setParentWindow(Window* window)
{
    m_window = window;
}

namespace {

// An item that was never given a picture but has a toolbar text: its button is made of the text alone.
bool textOnlyButton(const Menu& item)
{
    return !item.isSeparator() && item.getProperty("toolbaritemname").isUnset() && !item.toolbarItemText().empty();
}

}  // namespace

bool Menu::hasToolbarButton() const
{
    if (isSeparator()) return false;
    Value name = getProperty("toolbaritemname");
    // A picture makes a button whether the item shows in its drop-down or not (toolbaritemvisible hides it).
    if (!name.isNull()) return !name.toString().empty();
    // A text-only button stands for a command of the drop-down: a hidden item offers none, so that a menu
    // hiding a drop-down's commands leaves no bar of disabled texts behind.
    return textOnlyButton(*this) && visible();
}

MenuChangeBatch::MenuChangeBatch()
{
    ui::holdMenuBarRebuilds();
}

MenuChangeBatch::~MenuChangeBatch()
{
    ui::releaseMenuBarRebuilds();
}

void Menu::structureChanged()
{
    if (auto w = ParentWindow().lock(); w && w->isRealised()) ui::rebuildMenuBar(*w);
}

void Menu::propertyChanged(const std::string& lowerName)
{
    // Toolbar attributes change the toolbars, which are rebuilt whole.
    if (lowerName.rfind("toolbaritem", 0) == 0) structureChanged();
    // Showing or hiding an item with a text-only button adds or takes away the button.
    else if (lowerName == "visible" && textOnlyButton(*this)) structureChanged();
}

void Menu::userChose()
{
    // Whether the item's place in its drop-down was on screen is the gesture gate's question: a toolbar
    // button answers for an item hidden in its drop-down.
    if (!enabled()) return;
    TriggerEvent("clicked");
}

void Menu::userOpened()
{
    // Every road a person opens a drop-down or cascade by asks the gesture gate first (gestureReaches).
    TriggerEvent("selected");
    if (!isDestroyed()) TriggerEvent("clicked");
}

namespace {
void collectNames(const Menu& m, std::vector<std::string>& out)
{
    for (const auto& it : m.items()) {
        if (auto p = it.lock(); p && p->visible()) {
            out.push_back(p->ClassName());
            collectNames(*p, out);
        }
    }
}
}  // namespace

int Menu::PopMenu(int32_t x, int32_t y)
{
    Ref<Menu> self = refAs<Menu>();
    if (responder().scripted()) {
        ModalRecord shown;
        shown.kind = ModalKind::PopMenu;
        shown.title = ClassName();
        collectNames(*this, shown.items);
        ModalResponder::Answer answer;
        if (!responder().take(shown, answer) || answer.cancel) return 1;
        Ref<Menu> chosen = findItemDeep(answer.text);
        auto item = chosen.lock();
        if (!item) {
            responder().fail("Popup menu " + ClassName() + " has no visible, enabled item " + answer.text);
            return 1;
        }
        // The user opens each cascade on the way to the item, as on the screen; a closed one does not open.
        std::vector<Ref<Menu>> cascades;
        for (Ref<Menu> up = item->GetParent(); up && !up.sameAs(self); up = up->GetParent()) cascades.insert(cascades.begin(), up);
        for (const Ref<Menu>& c : cascades) {
            auto p = c.lock();
            if (!p || !self.isValid() || !ui::gestureReaches(*p, this)) break;
            p->userOpened();
        }
        if (!self.isValid()) return 1;
        if (item->isDestroyed() || !ui::gestureReaches(*item, this)) {
            responder().fail("Popup menu " + ClassName() + " has no visible, enabled item " + answer.text);
            return 1;
        }
        item->userChose();
        return 1;
    }
    ui::ensureApplication();
    Ref<Window> w = activeWindow();
    // A sheet's popup is placed in its frame's units, where scripts read the pointer for it.
    if (auto sheet = w.lock(); sheet && sheet->isSheet() && sheet->ParentWindow()) w = sheet->ParentWindow();
    const int32_t px = UnitsToPixels(x, UnitAxis::Horizontal), py = UnitsToPixels(y, UnitAxis::Vertical);
    const Ref<Menu> chosen = ui::execPopup(*this, w.get(), px, py);
    // A cascade's script may have ended the program, or destroyed the popup or the chosen item.
    checkHalt();
    if (!self.isValid()) return 1;
    // The item and every cascade it lies in are asked again: a cascade's script may have closed them.
    if (auto p = chosen.lock(); p && ui::gestureReaches(*p, this)) p->userChose();
    return 1;
}

void Menu::dropPeer()
{
    for (auto& it : m_items) {
        if (auto p = it.lockEvenIfDying()) p->dropPeer();
    }
    GraphicObject::dropPeer();
}

void Menu::onDestroyed()
{
    auto items = std::move(m_items);
    m_items.clear();
    for (auto& it : items) {
        if (auto p = it.lockEvenIfDying()) {
            p->m_parent = nullptr;
            destroy(Ref<Object>(it));
        }
    }
    if (m_parent) {
        Menu* parent = m_parent;
        m_parent = nullptr;
        auto& siblings = parent->m_items;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->lockEvenIfDying().get() == this) {
                siblings.erase(it);
                break;
            }
        }
    }
    GraphicObject::onDestroyed();
}

}  // namespace vr
