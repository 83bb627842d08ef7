// Opening, closing, geometry, timers, MDI sheets and toolbar state of windows.
#include "runtime/ui/window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "runtime/core/class_registry.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/timer_service.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/units.h"

VR_DEFINE(vr::Window)

namespace vr {

namespace {

struct WindowRegistry {
    std::vector<Ref<Window>> open;  // opening order
    Ref<Window> active;
    // Each open popup window and the top-level window it belongs to (the frame of the sheet it was opened
    // over), which it stays above and closes with, whatever becomes of that sheet.
    std::vector<std::pair<Ref<Window>, Ref<Window>>> popupOwners;
};

WindowRegistry& registry()
{
    static WindowRegistry r;
    return r;
}

// How far a cascaded sheet lies below and right of the one before it: a title bar's height, so that the title
// bar of each shows.
constexpr int kCascadeStepPixels = 24;

void forget(Window* w)
{
    auto& open = registry().open;
    open.erase(std::remove_if(open.begin(), open.end(),
                              [w](const Ref<Window>& r) { return !r.isValid() || r.get() == w; }),
               open.end());
    if (registry().active.get() == w) registry().active.reset();
    auto& owners = registry().popupOwners;
    owners.erase(std::remove_if(owners.begin(), owners.end(),
                                [w](const auto& p) { return !p.first.isValid() || p.first.get() == w; }),
                 owners.end());
}

}  // namespace

struct Window::Access {
    static void setOpen(Window& w, bool open)
    {
        static int64_t nextHandle = 1;
        w.m_open = open;
        if (open) w.m_handle = nextHandle++;
    }
    static void setSheet(Window& w, bool sheet) { w.m_sheet = sheet; }
    static void setParentWindow(Window& w, const Ref<Window>& p) { w.m_parentWindow = p; }
    static void setModal(Window& w, bool m) { w.m_modal = m; }
    static bool inClose(const Window& w) { return w.m_inClose; }
    static void setInClose(Window& w, bool c) { w.m_inClose = c; }
    static void setClosing(Window& w, bool c) { w.m_closing = c; }
    static std::vector<Ref<Window>>& sheets(Window& w) { return w.m_sheets; }
};

Window::Window()
{
    static uint64_t made = 0;
    m_serial = ++made;
    setClassDefault("visible", true);
    setClassDefault("enabled", true);
    setClassDefault("windowtype", int32_t{1});
    setClassDefault("windowstate", int32_t{0});
    setClassDefault("backcolor", int32_t{79741120});
    setClassDefault("width", int32_t{2678});
    setClassDefault("height", int32_t{1725});
    setClassDefault("titlebar", true);
    setClassDefault("controlmenu", true);
    setClassDefault("minbox", true);
    setClassDefault("maxbox", true);
    setClassDefault("resizable", true);
    setClassDefault("border", true);
    setClassDefault("menuname", std::string());
    setClassDefault("tag", std::string());
}

Window::~Window()
{
    // A menu that outlives the window in memory must not point back at it.
    if (auto m = m_menu.lockEvenIfDying()) m->setParentWindow(nullptr);
}

Nullable<std::string> Window::title() const
{
    Value v = getProperty("title");
    if (v.isNull()) return v.isUnset() ? Nullable<std::string>(std::string()) : Nullable<std::string>(null);
    return v.toString();
}

void Window::setTitle(Nullable<std::string> v)
{
    setProperty("title", v.isNull() ? Value::nullOf(ValueType::String) : Value(v.value()));
}

int Window::setMenuName(std::string className)
{
    if (className.empty()) {
        setMenu(nullptr);
        setProperty("menuname", std::string());
        return 1;
    }
    Ref<Object> made = createByName(className);
    Ref<Menu> menu = made.as<Menu>();
    if (!menu) {
        destroy(made);  // a class of another kind: nothing may be left behind
        return -1;
    }
    setMenu(menu);
    setProperty("menuname", std::move(className));
    return 1;
}

void Window::setMenu(const Ref<Menu>& menu)
{
    if (auto old = m_menu.lock(); old && !old->isDestroyed() && !m_menu.sameAs(menu)) {
        old->setParentWindow(nullptr);
        destroy(Ref<Object>(m_menu));
    }
    m_menu = menu;
    if (auto m = menu.lock()) m->setParentWindow(this);
    if (peer()) ui::rebuildMenuBar(*this);
}

void Window::propertyChanged(const std::string& lowerName)
{
    if (lowerName == "visible" && m_open) {
        const bool on = visible();
        post([self = refAs<Window>(), on] {
            if (auto w = self.lock()) w->TriggerEvent(on ? "show" : "hide");
        });
    }
}

int Window::Move(int32_t x, int32_t y)
{
    setX(x);
    setY(y);
    if (m_open) TriggerEvent("move", {Value(static_cast<int16_t>(x)), Value(static_cast<int16_t>(y))});
    return 1;
}

int Window::Resize(int32_t width, int32_t height)
{
    setWidth(width);
    setHeight(height);
    if (m_open) {
        TriggerEvent("resize", {Value(static_cast<uint32_t>(intProp("windowstate"))),
                                Value(static_cast<int16_t>(WorkSpaceWidth())),
                                Value(static_cast<int16_t>(WorkSpaceHeight()))});
    }
    return 1;
}

int Window::SetFocus()
{
    if (!m_open) return -1;
    bringToFront();
    return 1;
}

int Window::SetRedraw(bool on)
{
    (void)on;
    return 1;
}

void Window::bringToFront()
{
    if (!m_open) return;
    if (peer()) ui::raiseWindow(*this);
    activated();
}

void Window::activated()
{
    if (!m_open) return;
    if (auto previous = registry().active.lock(); previous && previous.get() != this && previous->isOpen() &&
                                                   !(m_sheet && m_parentWindow.get() == previous.get())) {
        previous->TriggerEvent("deactivate");
        // The deactivate script may have closed this window.
        if (!m_open || isDestroyed()) return;
    }
    registry().active = refAs<Window>();
    if (m_sheet) {
        if (auto frame = m_parentWindow.lock()) {
            auto& sheets = frame->m_sheets;
            Ref<Window> self = refAs<Window>();
            sheets.erase(std::remove_if(sheets.begin(), sheets.end(),
                                        [&](const Ref<Window>& r) { return !r.isValid() || r.sameAs(self); }),
                         sheets.end());
            sheets.insert(sheets.begin(), self);
            if (frame->isRealised()) ui::rebuildMenuBar(*frame);
        }
    }
    TriggerEvent("activate");
}

int32_t Window::WorkSpaceWidth() const
{
    int32_t w = 0, h = 0;
    if (ui::clientSizePixels(*this, w, h)) return PixelsToUnits(w, UnitAxis::Horizontal);
    return width();
}

int32_t Window::WorkSpaceHeight() const
{
    int32_t w = 0, h = 0;
    if (ui::clientSizePixels(*this, w, h)) return PixelsToUnits(h, UnitAxis::Vertical);
    return height();
}

int32_t Window::PointerX() const
{
    int32_t x = 0, y = 0;
    if (!ui::pointerPixels(*this, x, y)) return 0;
    return PixelsToUnits(x, UnitAxis::Horizontal);
}

int32_t Window::PointerY() const
{
    int32_t x = 0, y = 0;
    if (!ui::pointerPixels(*this, x, y)) return 0;
    return PixelsToUnits(y, UnitAxis::Vertical);
}

int Window::Timer(double seconds)
{
    if (m_timerId) {
        timers().stop(m_timerId);
        m_timerId = 0;
    }
    if (seconds < 0) return -1;
    if (seconds == 0) return 1;
    Ref<Window> self = refAs<Window>();
    m_timerId = timers().start(seconds, [self] {
        if (auto w = self.lock()) w->TriggerEvent("timer");
    });
    return m_timerId ? 1 : -1;
}

Ref<Window> Window::GetActiveSheet() const
{
    for (const auto& s : m_sheets) {
        if (s.isValid()) return s;
    }
    return nullptr;
}

Ref<Window> Window::GetFirstSheet() const
{
    return GetActiveSheet();
}

Ref<Window> Window::GetNextSheet(const Ref<Window>& sheet) const
{
    bool found = false;
    for (const auto& s : m_sheets) {
        if (!s.isValid()) continue;
        if (found) return s;
        if (s.sameAs(sheet)) found = true;
    }
    return nullptr;
}

int Window::ArrangeSheets(int32_t arrangement)
{
    if (!isFrame()) return -1;
    if (arrangement != 0 && arrangement != 1 && arrangement != 2 && arrangement != 4) return -1;
    std::vector<std::shared_ptr<Window>> sheets;
    for (const auto& s : m_sheets) {
        if (auto p = s.lock(); p && p->windowState() != vr::WindowState::Minimized) sheets.push_back(p);
    }
    if (sheets.empty()) return 1;
    const int32_t W = WorkSpaceWidth(), H = WorkSpaceHeight();
    const auto n = static_cast<int32_t>(sheets.size());
    // Geometry first, state last, so that a maximized sheet keeps the new normal geometry.
    auto place = [](Window& s, int32_t x, int32_t y, int32_t w, int32_t h) {
        s.setX(x);
        s.setY(y);
        s.setWidth(std::max(w, 1));
        s.setHeight(std::max(h, 1));
        s.setWindowState(vr::WindowState::Normal);
    };
    switch (arrangement) {
    case 0:  // side by side, full height
        for (int32_t i = 0; i < n; ++i) place(*sheets[static_cast<size_t>(i)], W * i / n, 0, W / n, H);
        break;
    case 4:  // stacked, full width
        for (int32_t i = 0; i < n; ++i) place(*sheets[static_cast<size_t>(i)], 0, H * i / n, W, H / n);
        break;
    case 1:  // each sheet covers the client area
        for (auto& s : sheets) place(*s, 0, 0, W, H);
        break;
    case 2: {  // cascade: each sheet one title bar lower and to the right, the active one on top
        const int32_t stepX = PixelsToUnits(kCascadeStepPixels, UnitAxis::Horizontal),
                      stepY = PixelsToUnits(kCascadeStepPixels, UnitAxis::Vertical);
        const int32_t w = std::max(W - stepX * (n - 1), W / 2), h = std::max(H - stepY * (n - 1), H / 2);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t k = n - 1 - i;  // the active sheet gets the last (front) place
            place(*sheets[static_cast<size_t>(i)], stepX * k, stepY * k, w, h);
        }
        for (int32_t i = n - 1; i >= 0; --i) {
            if (sheets[static_cast<size_t>(i)]->isRealised()) ui::raiseWindow(*sheets[static_cast<size_t>(i)]);
        }
        break;
    }
    }
    return 1;
}

int Window::SetMicroHelp(std::string text)
{
    m_microHelp = std::move(text);
    if (peer()) peer()->sync("microhelp");
    return 1;
}

std::vector<int32_t> Window::toolbarIndexes() const
{
    std::vector<int32_t> bars;
    std::function<void(const Menu&)> walk = [&](const Menu& m) {
        for (const auto& it : m.items()) {
            auto item = it.lock();
            if (!item) continue;
            if (item->hasToolbarButton()) bars.push_back(item->toolbarItemBarIndex());
            walk(*item);
        }
    };
    if (auto m = m_menu.lock()) walk(*m);
    std::sort(bars.begin(), bars.end());
    bars.erase(std::unique(bars.begin(), bars.end()), bars.end());
    return bars;
}

int Window::GetToolbar(int32_t bar, bool& visible, ToolbarAlignment& alignment, std::string& title) const
{
    const auto bars = toolbarIndexes();
    if (std::find(bars.begin(), bars.end(), bar) == bars.end()) return -1;
    ToolbarState st;
    if (auto it = m_toolbars.find(bar); it != m_toolbars.end()) st = it->second;
    visible = st.visible;
    alignment = st.alignment;
    title = st.title;
    return 1;
}

int Window::SetToolbar(int32_t bar, bool visible, ToolbarAlignment alignment)
{
    const auto bars = toolbarIndexes();
    if (std::find(bars.begin(), bars.end(), bar) == bars.end()) return -1;
    auto& st = m_toolbars[bar];
    st.visible = visible;
    st.alignment = alignment;
    if (peer()) ui::rebuildMenuBar(*this);
    return 1;
}

int Window::SetToolbar(int32_t bar, bool visible, ToolbarAlignment alignment, std::string title)
{
    if (SetToolbar(bar, visible, alignment) != 1) return -1;
    m_toolbars[bar].title = std::move(title);
    if (peer()) ui::rebuildMenuBar(*this);
    return 1;
}

int Window::GetToolbarPos(int32_t bar, int32_t& x, int32_t& y) const
{
    const auto bars = toolbarIndexes();
    if (std::find(bars.begin(), bars.end(), bar) == bars.end()) return -1;
    ToolbarState st;
    if (auto it = m_toolbars.find(bar); it != m_toolbars.end()) st = it->second;
    x = st.x;
    y = st.y;
    return 1;
}

int Window::GetToolbarPos(int32_t bar, int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    if (GetToolbarPos(bar, x, y) != 1) return -1;
    ToolbarState st;
    if (auto it = m_toolbars.find(bar); it != m_toolbars.end()) st = it->second;
    width = st.width;
    height = st.height;
    return 1;
}

int Window::SetToolbarPos(int32_t bar, int32_t x, int32_t y, bool floating)
{
    const auto bars = toolbarIndexes();
    if (std::find(bars.begin(), bars.end(), bar) == bars.end()) return -1;
    auto& st = m_toolbars[bar];
    st.x = x;
    st.y = y;
    st.floating = floating;
    if (peer()) ui::rebuildMenuBar(*this);
    return 1;
}

int Window::SetToolbarPos(int32_t bar, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (SetToolbarPos(bar, x, y, true) != 1) return -1;
    auto& st = m_toolbars[bar];
    st.width = width;
    st.height = height;
    return 1;
}

void Window::userMovedToolbar(int32_t bar, ToolbarAlignment alignment, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto& st = m_toolbars[bar];
    st.alignment = alignment;
    st.floating = alignment == ToolbarAlignment::Floating;
    st.x = x;
    st.y = y;
    if (st.floating) {
        st.width = width;
        st.height = height;
    }
}

void Window::userShowedToolbar(int32_t bar, bool visible)
{
    m_toolbars[bar].visible = visible;
}

int Window::OpenUserObject(const Ref<Control>& control, std::string name, int32_t x, int32_t y)
{
    auto c = control.lock();
    if (!c) return -1;
    c->Move(x, y);
    attachControl(control, std::move(name));
    return 1;
}

int Window::CloseUserObject(const Ref<Control>& control)
{
    auto c = control.lock();
    if (!c || !c->hasParent() || c->GetParent().get() != this) return -1;
    detachControl(*c);
    destroy(Ref<Object>(control));
    return 1;
}

void Window::onDestroyed()
{
    if (m_timerId) {
        timers().stop(m_timerId);
        m_timerId = 0;
    }
    if (m_modal && peer()) ui::endModal(*this);
    m_open = false;
    forget(this);
    if (m_sheet) {
        if (auto frame = m_parentWindow.lock()) {
            auto& sheets = Access::sheets(*frame);
            sheets.erase(std::remove_if(sheets.begin(), sheets.end(),
                                        [this](const Ref<Window>& r) { return !r.isValid() || r.get() == this; }),
                         sheets.end());
            // The closed sheet's menu leaves the frame's bar: the next sheet's, or the frame's own, shows.
            if (frame->isRealised()) ui::rebuildMenuBar(*frame);
        }
    }
    // Sheets go with their frame.
    auto sheets = std::move(m_sheets);
    for (auto& s : sheets) {
        if (s.isValid()) destroy(Ref<Object>(s));
    }
    if (auto m = m_menu.lockEvenIfDying()) {
        m->setParentWindow(nullptr);
        destroy(Ref<Object>(m_menu));
    }
    GraphicObject::onDestroyed();
}

// ---- opening and closing ----

void setMessageParm(const Value& parm)
{
    auto msg = globals().message.lock();
    if (!msg) {
        msg = create<Message>().lock();
        globals().message = msg;
    }
    if (parm.isUnset()) return;
    if (parm.type() == ValueType::String) msg->StringParm = parm.toString();
    else if (parm.type() == ValueType::Object) msg->PowerObjectParm = parm.toObject();
    else if (parm.isNumeric()) msg->DoubleParm = parm.toDouble();
}

namespace {

// A new sheet opens as MDI frames cascade them: a step below and right of the sheet of the frame opened last
// and still open, back at the client area's corner when it is the first or when the step would take it out
// of the client area, so that no sheet covers another whole and each title bar can be clicked. A sheet larger
// than three quarters of the client area counts as that much, so that it steps too. Its open event may place
// it elsewhere.
void placeNewSheet(Window& sheet, const Window& frame)
{
    std::shared_ptr<Window> last;
    for (const Ref<Window>& r : registry().open) {
        auto w = r.lock();
        if (w && w.get() != &sheet && w->isOpen() && w->isSheet() && w->ParentWindow().get() == &frame) last = w;
    }
    int32_t x = 0, y = 0;
    if (last) {
        x = last->x() + PixelsToUnits(kCascadeStepPixels, UnitAxis::Horizontal);
        y = last->y() + PixelsToUnits(kCascadeStepPixels, UnitAxis::Vertical);
    }
    const int32_t W = frame.WorkSpaceWidth(), H = frame.WorkSpaceHeight();
    const int32_t w = std::min(sheet.width(), W * 3 / 4), h = std::min(sheet.height(), H * 3 / 4);
    if (x < 0 || y < 0 || x + w > W || y + h > H) x = y = 0;
    sheet.setX(x);
    sheet.setY(y);
}

int openImpl(const Ref<Window>& ref, Ref<Window> parent, bool asSheet)
{
    auto w = ref.lock();
    if (!w) return -1;
    if (w->isOpen()) {
        w->bringToFront();
        return 1;
    }
    if (asSheet) {
        auto frame = parent.lock();
        if (!frame || !frame->isOpen() || !frame->isFrame()) return -1;
    } else if (!parent.isValid() && (w->windowType() == WindowType::Response || w->windowType() == WindowType::Popup)) {
        // opened over the window that is active: it belongs to that one
        parent = activeWindow();
    }
    ui::ensureApplication();
    if (asSheet) placeNewSheet(*w, *parent.lock());
    Window::Access::setParentWindow(*w, parent);
    Window::Access::setSheet(*w, asSheet);
    Window::Access::setOpen(*w, true);
    registry().open.push_back(ref);
    if (!asSheet && w->windowType() == WindowType::Popup) {
        Ref<Window> owner = parent;
        if (owner.isValid() && owner->isSheet()) owner = owner->ParentWindow();
        if (owner.isValid()) registry().popupOwners.emplace_back(ref, owner);
    }
    ui::realiseWindow(*w);

    w->TriggerEvent("open");
    // The open script may have closed the window: nothing more to do then.
    if (!ref.isValid() || !w->isOpen()) return 1;

    ui::showWindow(*w);
    // The focus given while showing raises getfocus, whose script may close the window.
    if (!ref.isValid() || !w->isOpen()) return 1;
    if (w->visible()) w->TriggerEvent("show");
    if (!ref.isValid() || !w->isOpen()) return 1;
    w->TriggerEvent("resize", {Value(static_cast<uint32_t>(static_cast<int32_t>(w->windowState()))),
                               Value(static_cast<int16_t>(w->WorkSpaceWidth())),
                               Value(static_cast<int16_t>(w->WorkSpaceHeight()))});
    if (!ref.isValid() || !w->isOpen()) return 1;
    w->activated();
    if (!ref.isValid() || !w->isOpen()) return 1;

    if (w->windowType() == WindowType::Response && !asSheet) {
        Window::Access::setModal(*w, true);
        if (responder().scripted() && !ui::modalStepWaiting()) {
            ModalRecord shown;
            shown.kind = ModalKind::ResponseWindow;
            shown.title = w->title().valueOr(std::string());
            shown.path = w->ClassName();
            ModalResponder::Answer answer;
            if (responder().take(shown, answer)) {
                if (!answer.expectedClass.empty() && lowerName(answer.expectedClass) != lowerName(w->ClassName())) {
                    responder().fail("Response window " + w->ClassName() + " opened where " + answer.expectedClass +
                                     " was expected");
                } else if (answer.drive) {
                    answer.drive(*w);
                }
            }
            if (ref.isValid() && w->isOpen()) {
                responder().fail("Response window " + w->ClassName() + " was still open after its scripted answer");
                if (Close(ref) != 1) destroy(Ref<Object>(ref));
            }
        } else {
            // The opener's script waits here; the window's loop runs the posted calls meanwhile.
            enterModalLoop();
            ui::runModal(*w);
            leaveModalLoop();
            checkHalt();
            // As on the platform, the window it was opened over is active again once it has closed.
            if (auto owner = parent.lock(); owner && owner->isOpen()) ui::activateWindow(*owner);
        }
    }
    return 1;
}

// The open popup windows that belong to w, newest first.
std::vector<Ref<Window>> ownedPopups(const Window& w)
{
    std::vector<Ref<Window>> out;
    const auto& owners = registry().popupOwners;
    for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
        if (it->second.get() == &w && it->first.isValid() && it->first->isOpen()) out.push_back(it->first);
    }
    return out;
}

// The opening functions answer -1 for a name that is not a window class, and their callers test that
// answer (the page-setup dialog of the platform service, for one): no run-time error is raised for it, and
// nothing of another kind is created only to be thrown away.
Ref<Window> createWindowByName(std::string_view className)
{
    const ClassInfo* info = ClassRegistry::instance().resolve(className);
    if (!info || !info->factory() || !info->isA(Window::staticClassInfo())) return nullptr;
    Ref<Object> made = createByName(className);
    Ref<Window> w = made.as<Window>();
    if (!w) destroy(made);
    return w;
}

}  // namespace

int openWindow(const Ref<Window>& window, const Ref<Window>& parent)
{
    return openImpl(window, parent, false);
}

int openSheet(const Ref<Window>& sheet, const Ref<Window>& frame)
{
    return openImpl(sheet, frame, true);
}

int Open(Ref<Window>& var, std::string_view className, const Ref<Window>& parent)
{
    if (auto w = var.lock(); w && w->isOpen() && lowerName(w->ClassName()) == lowerName(className)) {
        w->bringToFront();
        return 1;
    }
    Ref<Window> w = createWindowByName(className);
    if (!w) return -1;
    var = w;
    return openWindow(w, parent);
}

int OpenWithParm(Ref<Window>& var, const Value& parm, std::string_view className, const Ref<Window>& parent)
{
    setMessageParm(parm);
    return Open(var, className, parent);
}

int OpenSheet(Ref<Window>& var, std::string_view className, const Ref<Window>& frame)
{
    auto f = frame.lock();
    if (!f || !f->isOpen() || !f->isFrame()) return -1;
    Ref<Window> w = createWindowByName(className);
    if (!w) return -1;
    var = w;
    const int rc = openSheet(w, frame);
    if (rc != 1 && w.isValid()) destroy(Ref<Object>(w));
    return rc;
}

int OpenSheetWithParm(Ref<Window>& var, const Value& parm, std::string_view className, const Ref<Window>& frame)
{
    setMessageParm(parm);
    return OpenSheet(var, className, frame);
}

int Close(const Ref<Window>& ref)
{
    auto w = ref.lock();
    if (!w) return -1;
    if (Window::Access::inClose(*w)) return 1;
    if (!w->isOpen()) return -1;
    // a closequery that stops the close, or a sheet that refuses, leaves the window as it was
    struct Closing {
        Window& w;
        ~Closing() { Window::Access::setClosing(w, false); }
    } closing{*w};
    Window::Access::setClosing(*w, true);
    Value answer = w->Dynamic("closequery");
    if (!answer.isNull() && answer.toInt64() == 1) return -1;
    if (!ref.isValid()) return 1;
    // A frame's sheets close first; one that refuses keeps the frame open.
    for (auto& s : std::vector<Ref<Window>>(Window::Access::sheets(*w))) {
        if (s.isValid() && Close(s) != 1 && s.isValid()) return -1;
    }
    // So do the popup windows it owns (those opened over it or over one of its sheets).
    for (auto& p : ownedPopups(*w)) {
        if (p.isValid() && p->isOpen() && Close(p) != 1 && p.isValid() && p->isOpen()) return -1;
    }
    // A sheet's or a popup's close script may have closed the window already.
    if (!ref.isValid() || !w->isOpen()) return 1;
    Window::Access::setInClose(*w, true);
    struct Reset {
        Window& w;
        ~Reset() { Window::Access::setInClose(w, false); }
    } reset{*w};
    w->TriggerEvent("close");
    if (!ref.isValid()) return 1;
    Window::Access::setOpen(*w, false);
    const bool wasActive = registry().active.get() == w.get();
    Ref<Window> opener = w->isSheet() ? Ref<Window>() : w->ParentWindow();
    const Ref<Window> frame = w->isSheet() ? w->ParentWindow() : Ref<Window>();
    const bool wasActiveSheet = frame.isValid() && frame->GetActiveSheet().get() == w.get();
    destroy(Ref<Object>(ref));
    // The window a response or popup window was opened from becomes active again.
    if (wasActive) {
        if (auto o = opener.lock(); o && o->isOpen()) o->activated();
    }
    // The sheet active before a closing active sheet takes over (the frame's list is in activation order),
    // unless the frame itself is closing.
    if (wasActiveSheet) {
        if (auto f = frame.lock(); f && f->isOpen() && !f->isClosing()) {
            if (auto next = f->GetActiveSheet().lock()) next->bringToFront();
        }
    }
    if (openWindows().empty()) ui::lastWindowClosed();
    return 1;
}

int CloseWithReturn(const Ref<Window>& window, const Value& value)
{
    if (!window.isValid()) return -1;
    setMessageParm(value);
    return Close(window);
}

Ref<Window> activeWindow()
{
    if (registry().active.isValid()) return registry().active;
    auto& open = registry().open;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->isValid()) return *it;
    }
    return nullptr;
}

void applyToolbarSettings()
{
    for (const auto& w : openWindows()) {
        if (auto p = w.lock(); p && p->isRealised() && !p->isSheet()) ui::rebuildMenuBar(*p);
    }
}

std::vector<Ref<Window>> openWindows()
{
    std::vector<Ref<Window>> out;
    for (const auto& w : registry().open) {
        if (w.isValid()) out.push_back(w);
    }
    return out;
}

void destroyOpenWindows()
{
    const auto open = openWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        auto w = it->lock();
        if (!w) continue;
        const std::string name = w->ClassName();
        Window::Access::setOpen(*w, false);
        // A destructor script that fails cannot stop the end: the other windows still go.
        try {
            destroy(Ref<Object>(*it));
        } catch (const RuntimeError& e) {
            std::fprintf(stderr, "Error while closing %s: %d %s\n", name.c_str(), e.number(),
                         e.text().c_str());
        } catch (const HaltRequest&) {
        }
    }
}

Ref<Window> findWindowByTitle(const std::string& title)
{
    for (const auto& w : openWindows()) {
        if (!w->isSheet() && w->title().valueOr(std::string()) == title && !w->title().isNull()) return w;
    }
    return nullptr;
}

}  // namespace vr
