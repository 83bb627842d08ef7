// The widget side of windows: a main-window widget per window (top level, or inside its frame's MDI area
// for sheets), geometry in units, the title-bar close, activation, Enter/Esc, micro-help, and modal loops.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/qt/control_peer.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/dialog_states.h"
#include "runtime/ui/qt/held_press.h"
#include "runtime/ui/qt/menu_bar.h"
#include "runtime/ui/qt/modal_loops.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "runtime/ui/peer_access.h"

namespace vr::ui {

namespace {

std::vector<QPointer<QEventLoop>>& modalStack()
{
    static std::vector<QPointer<QEventLoop>> stack;
    return stack;
}

class WindowPeer;
WindowPeer* peerOf(const Window& w);

// The top-level window of the program that was made active last, kept when it is deactivated: what the
// person acted on last as the desktop changes a window's state.
QPointer<QWidget>& lastActive()
{
    static QPointer<QWidget> last;
    return last;
}

// A frame's MDI area. It watches Ctrl+Tab and Ctrl+Shift+Tab to bring the next or the previous sheet
// forward, but a tab control that holds the focus takes those keys first, for its own pages, as it does
// in any window.
class FrameArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool tabKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tabKey && key->modifiers().testFlag(Qt::ControlModifier) && focusInTabControl()) return false;
        }
        return QMdiArea::eventFilter(object, event);
    }

private:
    bool focusInTabControl() const
    {
        for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
            if (qobject_cast<QTabWidget*>(w)) return isAncestorOf(w);
        }
        return false;
    }
};

// Outlives its peer until its deferred deletion: once detached it forwards nothing.
class WindowWidget : public QMainWindow {
public:
    explicit WindowWidget(WindowPeer& peer) : m_peer(&peer) {}
    void detach() { m_peer = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    WindowPeer* m_peer;
};

class WindowPeer : public Peer {
public:
    explicit WindowPeer(Window& w) : m_window(w)
    {
        m_widget = new WindowWidget(*this);
        m_widget->setAttribute(Qt::WA_DeleteOnClose, false);
        if (w.isFrame()) {
            m_area = new FrameArea(m_widget);
            m_widget->setCentralWidget(m_area);
            QObject::connect(m_area.data(), &QMdiArea::subWindowActivated, m_area.data(), [this](QMdiSubWindow* sub) {
                if (!sub || m_activatingSheet) return;
                for (Window* s : collectSheets()) {
                    if (ui::PeerAccess::peer(*s) && ui::PeerAccess::peer(*s)->widget() == sub->widget()) {
                        if (m_window.GetActiveSheet().get() != s) fire(*s, [s] { s->activated(); });
                        break;
                    }
                }
            });
        } else {
            m_client = new QWidget(m_widget);
            m_client->setAutoFillBackground(true);
            m_clientFilter.peer = this;
            m_client->installEventFilter(&m_clientFilter);
            m_widget->setCentralWidget(m_client);
        }
        if (w.windowType() == WindowType::MDIHelp) {
            // A normal status-bar widget: menu items' micro-help covers it while highlighted and it comes back after.
            m_microHelp = new QLabel;
            m_widget->statusBar()->addWidget(m_microHelp, 1);
            m_widget->statusBar()->show();
        }
        applyFlags();
        sync("");
    }

    ~WindowPeer() override
    {
        m_closing = true;
        if (m_modalLoop) m_modalLoop->quit();
        if (m_sub) {
            m_sub->removeEventFilter(&m_subFilter);
            m_sub->hide();
            retire(m_sub);
        }
        if (m_widget) {
            m_widget->detach();
            m_widget->hide();
            retire(m_widget);
        }
    }

    Window& window() const { return m_window; }

    QWidget* widget() const override { return m_widget; }
    QWidget* childArea() const override { return m_area ? static_cast<QWidget*>(m_area.data()) : m_client.data(); }
    QMainWindow* mainWindow() const { return m_widget; }
    QMdiArea* mdiArea() const { return m_area; }

    // A sheet the program brings to the front becomes the area's active sub-window too (its title bar, the
    // keyboard), so that a later click into another sheet is a change of sheet the area reports. The caller
    // raises the sheet's activate event itself.
    void activateSheet(QMdiSubWindow* sub)
    {
        if (!m_area || !sub || m_area->activeSubWindow() == sub) return;
        const QPointer<QObject> alive(&m_alive);  // focus scripts may close the frame
        m_activatingSheet = true;
        m_area->setActiveSubWindow(sub);
        if (alive) m_activatingSheet = false;
    }

    void controlsChanged() override
    {
        // New controls of a shown window get widgets at once.
        for (const auto& c : m_window.controls()) {
            if (auto p = c.lock(); p && !ui::PeerAccess::peer(*p) && p->TypeOf() != ObjectKind::MdiClient) realiseControlIn(*p, m_client);
        }
    }

    void sync(const std::string& p) override
    {
        if (!m_widget) return;
        m_syncing = true;
        if (p.empty() || p == "title") m_widget->setWindowTitle(qstr(m_window.title().valueOr(std::string())));
        if (p.empty() || p == "x" || p == "y" || p == "width" || p == "height") applyGeometry();
        if (p.empty() || p == "backcolor") {
            if (auto c = qcolor(m_window.backColor()); c && m_client) {
                QPalette pal = m_client->palette();
                pal.setColor(QPalette::Window, *c);
                m_client->setPalette(pal);
            }
            // A frame's client area takes the colour of its MDI client control.
            if (m_area) {
                for (const auto& ctl : m_window.controls()) {
                    auto mdi = ctl.as<MdiClient>().lock();
                    if (!mdi) continue;
                    if (auto c = qcolor(mdi->backColor())) m_area->setBackground(QBrush(*c));
                    break;
                }
            }
        }
        // Hiding, disabling or minimizing the window moves the focus and the activation: their scripts run at
        // once and may close this window (and its peer).
        const QPointer<QObject> alive(&m_alive);
        if (p == "visible" && m_shown) setShown(m_window.visible());
        if (!alive) return;
        if (p.empty() || p == "enabled") m_widget->setEnabled(m_window.enabled());
        if (!alive) return;
        if (p == "windowstate" && m_shown) applyState();
        if (!alive) return;
        if (p.empty() || p == "microhelp") {
            if (m_microHelp) m_microHelp->setText(qstr(m_window.microHelp()));
        }
        if (p == "topmost" || p == "titlebar" || p == "border" || p == "controlmenu" || p == "minbox" || p == "maxbox" ||
            p == "resizable") {
            applyFlags();
            // a window that becomes resizable, or stops being so, takes its size as the program asked it again
            if (p == "resizable" && m_shown) applyGeometry();
        }
        m_syncing = false;
    }

    // A response or popup window belongs to the window it was opened over: the desktop keeps such a window
    // (a dialog, to the window system) above its owner, and only above it.
    bool ownedByOpener() const
    {
        return !m_window.isSheet() && (m_window.windowType() == WindowType::Response || m_window.windowType() == WindowType::Popup);
    }

    // The boxes the desktop shows on the window's title bar, and what the person may do through them: a
    // window that is not resizable has one size, so no maximize box either.
    bool personMayMinimize() const { return m_window.titleBar() && m_window.minBox(); }
    bool personMayMaximize() const { return m_window.titleBar() && m_window.maxBox() && m_window.resizable(); }
    // A top-level window that is not resizable keeps the size the program gives it: the desktop is told that
    // this is its least and its most size, as for a fixed-size dialog, so that no drag of its border or corner
    // sizes it otherwise.
    bool sizeHeld() const { return !m_window.isSheet() && !m_embedded && !m_window.resizable(); }

    void applyFlags()
    {
        if (m_window.isSheet() || m_embedded) return;
        // A window that is not resizable is a dialog to the desktop, as a fixed-size dialog is.
        Qt::WindowFlags f = ownedByOpener() || !m_window.resizable() ? Qt::Dialog : Qt::Window;
        if (!m_window.titleBar() || !m_window.border()) f |= Qt::FramelessWindowHint;
        if (m_window.topMost()) f |= Qt::WindowStaysOnTopHint;
        if (m_window.titleBar()) {
            f |= Qt::WindowTitleHint;
            if (m_window.controlMenu()) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (personMayMinimize()) f |= Qt::WindowMinimizeButtonHint;
            if (personMayMaximize()) f |= Qt::WindowMaximizeButtonHint;
        }
        const bool visible = m_widget->isVisible();
        m_widget->setWindowFlags(f | Qt::CustomizeWindowHint);
        if (visible) m_widget->show();
        // the toolkit may have made the window anew
        if (visible) watchExposure();
    }

    QRect unitRect() const
    {
        return QRect(UnitsToPixels(m_window.x(), UnitAxis::Horizontal), UnitsToPixels(m_window.y(), UnitAxis::Vertical),
                     std::max(1, UnitsToPixels(m_window.width(), UnitAxis::Horizontal)),
                     std::max(1, UnitsToPixels(m_window.height(), UnitAxis::Vertical)));
    }

    void applyGeometry()
    {
        // Geometry written while minimized or maximized is the normal geometry: it applies when the window
        // is normal again, so that the state set last keeps its effect.
        if (m_shown && m_window.windowState() != vr::WindowState::Normal) {
            m_geometryPending = true;
            return;
        }
        m_geometryPending = false;
        QRect r = unitRect();
        if (!m_sub && !m_embedded) {
            QWidget* over = opener();
            if (over) r.translate(over->frameGeometry().topLeft());
            m_placedFrame = frameMargins();
            r = onScreen(r, m_placedFrame, over);
        }
        m_lastSize = r.size();
        m_lastPos = r.topLeft();
        if (m_sub) {
            m_sub->setGeometry(r);
        } else if (m_embedded) {
            m_widget->setGeometry(r.translated(-m_embedOffset));
        } else {
            // X and Y place the desktop's frame around the window, as the person's move reports them
            if (sizeHeld()) {
                m_widget->setFixedSize(r.size());
                m_holdingSize = true;
            } else {
                letSizeGo();
                m_widget->resize(r.size());
            }
            // A window shown a moment ago may not be framed yet: its place is then where the frame's top-left
            // goes once the desktop frames it, since the window's own place, with no frame known around it yet,
            // would leave the frame the desktop then draws standing off the screen.
            if (QWindow* handle = m_widget->windowHandle(); handle && !ownFrameKnown()) {
                m_widget->setAttribute(Qt::WA_Moved);
                handle->setFramePosition(r.topLeft());
            } else {
                m_widget->move(r.topLeft());
            }
        }
    }

    // The least and most sizes held for a window that is not resizable, given up while it is resizable
    // again or the program maximizes it.
    void letSizeGo()
    {
        if (!m_holdingSize) return;
        m_holdingSize = false;
        m_widget->setMinimumSize(0, 0);
        m_widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    // The window a popup was opened over, as the desktop shows it (a sheet's frame, for a sheet): the popup's X
    // and Y count from that window's top-left, and it stands on that window's screen. None for other windows,
    // or while that window is not shown.
    QWidget* opener() const
    {
        if (m_window.isSheet() || m_embedded || m_window.windowType() != WindowType::Popup) return nullptr;
        auto parent = m_window.ParentWindow().lock();
        Peer* p = parent ? ui::PeerAccess::peer(*parent) : nullptr;
        QWidget* top = p && p->widget() ? p->widget()->window() : nullptr;
        return top && top != m_widget && top->isVisible() ? top : nullptr;
    }

    // A top-level window opens on the screen it mostly stands on (the nearest one when it stands on none; a
    // popup, on the screen of the window it was opened over): moved in where it would stand off it, and cut to
    // the screen's available area, its frame (margins m) included, where it cannot fit. Its X, Y, Width and
    // Height keep what the program asked. The rectangle answered is the frame's top-left and the window's own
    // size.
    QRect onScreen(const QRect& r, const QMargins& m, QWidget* over) const
    {
        QScreen* screen = screenMostlyUnder(over ? over->frameGeometry() : QRect(r.topLeft(), r.size().grownBy(m)));
        if (!screen) return r;
        const QRect room = screen->availableGeometry();
        const QPoint origin = screen->geometry().topLeft();
        const qreal scale = screen->devicePixelRatio();
        // the toolkit's own least size (a size held is not one)
        QSize least;
        if (m_widget) least = m_holdingSize ? (m_widget->layout() ? m_widget->layout()->totalMinimumSize() : QSize()) : m_widget->minimumSize();
        const Span across = fitSpan(r.left(), r.width(), m.left(), m.right(), room.left(), room.width(), origin.x(), scale, least.width());
        const Span down = fitSpan(r.top(), r.height(), m.top(), m.bottom(), room.top(), room.height(), origin.y(), scale, least.height());
        if (!across.fits || !down.fits) return r;
        return QRect(across.start, down.start, across.length, down.length);
    }

    static QScreen* screenMostlyUnder(const QRect& frame)
    {
        QScreen* best = nullptr;
        qint64 most = 0;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect common = s->geometry().intersected(frame);
            const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
            if (area > most) {
                most = area;
                best = s;
            }
        }
        if (best) return best;
        qint64 nearest = 0;
        const QPoint c = frame.center();
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            const qint64 dx = std::max({g.left() - c.x(), 0, c.x() - g.right()});
            const qint64 dy = std::max({g.top() - c.y(), 0, c.y() - g.bottom()});
            if (!best || dx * dx + dy * dy < nearest) {
                nearest = dx * dx + dy * dy;
                best = s;
            }
        }
        return best ? best : QGuiApplication::primaryScreen();
    }

    struct Span {
        int start, length;
        bool fits;
    };

    // One axis of the placement. The toolkit turns a window's place and size into the screen's device pixels
    // (scaled from the screen's origin and rounded) and reports the frame's width in its own units, rounded
    // too: at a scale of 1.5 a frame reported 13 wide may be 20 device pixels. The frame's start (start),
    // the window's length and the frame's parts before and after it (logical) are kept such that, in device
    // pixels, the whole frame lies in the room (the screen's available area, from roomStart, roomLength
    // long), each rounding taken at its worst; the window is no shorter than least, the toolkit's own least.
    static Span fitSpan(int start, int length, int before, int after, int roomStart, int roomLength, int origin, qreal scale, int least)
    {
        if (scale < 1) scale = 1;
        // the most device pixels a frame part the toolkit reports as m logical pixels can be
        auto partDevice = [scale](int m) { return m > 0 ? static_cast<int>(std::ceil((m + 0.5) * scale)) - 1 : 0; };
        const int frameDevice = partDevice(before) + partDevice(after);
        const int offset = roomStart - origin;  // the screen keeps its top-left in device pixels
        const int roomDevice = static_cast<int>(std::ceil((roomLength - 0.5) * scale));
        if (roomDevice <= frameDevice) return {start, length, false};
        int len = std::min(length, static_cast<int>(std::floor((roomDevice - frameDevice) / scale)));
        len = std::max({len, least, 1});
        int first = 0, last = 0;
        for (;;) {
            const int lenDevice = qRound(len * scale);
            const int lo = offset, hi = offset + roomDevice - frameDevice - lenDevice;
            first = static_cast<int>(std::ceil((lo - 0.5) / scale));
            last = static_cast<int>(std::ceil((hi + 0.5) / scale)) - 1;
            if (first <= last || len <= std::max(least, 1)) break;
            --len;
        }
        return {origin + std::clamp(start - origin, first, std::max(first, last)), len, true};
    }

    // The frame the desktop draws may become known (or change) after the window was placed: a desktop that
    // frames the window once it is shown, or one that draws another frame. Placed again with it.
    void frameMayHaveChanged()
    {
        if (!m_shown || m_syncing || m_closing || !m_widget || m_sub || m_embedded || !m_widget->isVisible()) return;
        if (m_window.windowState() != vr::WindowState::Normal || inSpecialState()) return;
        if (frameMargins() == m_placedFrame) return;
        m_syncing = true;
        applyGeometry();
        m_syncing = false;
    }

    // Whether the desktop has framed the shown window (a window without title bar or border has no frame).
    bool ownFrameKnown() const
    {
        if (!m_window.titleBar() || !m_window.border() || !m_widget->isVisible()) return true;
        return !m_widget->windowHandle()->frameMargins().isNull();
    }

    // The title bar and border the desktop draws around the window: its own once the desktop has framed it,
    // else those of a shown window of the program, else those it drew last around one (the desktop draws
    // them alike).
    QMargins frameMargins() const
    {
        if (!m_window.titleBar() || !m_window.border()) return {};
        static QMargins drawnLast;
        if (m_widget && m_widget->isVisible() && m_widget->windowHandle()) {
            const QMargins own = m_widget->windowHandle()->frameMargins();
            if (!own.isNull()) return drawnLast = own;
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != m_widget && top->isVisible() && top->isWindow() && top->windowHandle() &&
                !top->windowFlags().testFlag(Qt::FramelessWindowHint) && top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip) {
                const QMargins m = top->windowHandle()->frameMargins();
                if (!m.isNull()) return drawnLast = m;
            }
        }
        return drawnLast;
    }

    void applyState()
    {
        QWidget* target = m_sub ? static_cast<QWidget*>(m_sub.data()) : m_widget.data();
        m_minimizedByProgram = m_window.windowState() == vr::WindowState::Minimized;
        switch (m_window.windowState()) {
        case vr::WindowState::Minimized:
            target->showMinimized();
            passOnFromMinimizedSheet();
            break;
        case vr::WindowState::Maximized:
            // the program may maximize a window that is not resizable: its size is not held meanwhile
            if (!m_sub) letSizeGo();
            target->showMaximized();
            break;
        default:
            target->showNormal();
            if (m_geometryPending || (sizeHeld() && !m_holdingSize)) applyGeometry();
            break;
        }
    }

    void setShown(bool on)
    {
        QWidget* target = m_sub ? static_cast<QWidget*>(m_sub.data()) : m_widget.data();
        if (!on) {
            target->hide();
            return;
        }
        if (m_window.windowState() == vr::WindowState::Normal) target->show();
        else applyState();
    }

    // A sheet goes into its frame's MDI area as soon as it is realised, still hidden, so that its client
    // area is measured inside the sub-window's frame already while its open event runs.
    void embedInFrame()
    {
        auto frame = m_window.ParentWindow().lock();
        auto* framePeer = frame ? dynamic_cast<WindowPeer*>(ui::PeerAccess::peer(*frame)) : nullptr;
        if (!framePeer || !framePeer->mdiArea() || m_sub) return;
        m_syncing = true;
        m_sub = framePeer->mdiArea()->addSubWindow(m_widget);
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->hide();
        applyGeometry();
        m_subFilter.peer = this;
        m_sub->installEventFilter(&m_subFilter);
        m_syncing = false;
    }

    // The sub-window of a sheet, else the window's own widget.
    QWidget* outerWidget() const { return m_sub ? static_cast<QWidget*>(m_sub.data()) : m_widget.data(); }

    void show()
    {
        m_syncing = true;
        if (m_window.isSheet()) {
            embedInFrame();
        } else if (m_window.windowType() == WindowType::Popup && !m_window.titleBar()) {
            // A borderless popup of a frame (its status bar) lives inside the frame, placed in the frame's
            // coordinates, and shows without taking the focus.
            auto parent = m_window.ParentWindow().lock();
            if (parent && parent->isFrame() && ui::PeerAccess::peer(*parent) && ui::PeerAccess::peer(*parent)->widget()) {
                m_widget->setParent(ui::PeerAccess::peer(*parent)->widget(), Qt::Widget);
                m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
                m_embedded = true;
                m_embedOffset = QPoint(UnitsToPixels(parent->x(), UnitAxis::Horizontal),
                                       UnitsToPixels(parent->y(), UnitAxis::Vertical));
                applyGeometry();
                m_widget->raise();
            }
        }
        m_shown = true;
        if (ownedByOpener() && !m_embedded) holdAboveOwner(m_window.windowType() == WindowType::Response);
        // Showing and focusing raise activation and focus events: their scripts may close the window, and
        // this peer goes with it.
        const QPointer<QObject> alive(&m_alive);
        if (m_window.visible()) setShown(true);
        if (!alive) return;
        // Shown, the window's own frame may be known: the window is placed on the screen again with it (and
        // once more when a desktop that frames it later has done so: watchExposure).
        if (!m_sub && !m_embedded && m_widget->isVisible() && m_window.windowState() == vr::WindowState::Normal) applyGeometry();
        watchExposure();
        // A control the open script gave the focus keeps it; otherwise the first one in tab order gets it.
        if (!m_embedded) {
            Control* asked = m_widget->focusWidget() ? controlOfWidget(m_widget->focusWidget()) : nullptr;
            if (!asked || !asked->visible() || !ui::PeerAccess::peer(*asked)->focus()) focusFirstControl(m_window);
        }
        if (alive) m_syncing = false;
    }

    void userClose()
    {
        if (m_closing) return;
        Ref<Window> w = m_window.refAs<Window>();
        fire(m_window, [w] { Close(w); });
    }

    void userResized(const QSize& s)
    {
        if (m_syncing || !m_shown || s == m_lastSize) return;
        m_lastSize = s;
        // X, Y, Width and Height hold the normal geometry; a minimized or maximized size is not stored.
        if (!inSpecialState()) {
            ui::PeerAccess::storeFromPeer(m_window, "width", PixelsToUnits(s.width(), UnitAxis::Horizontal));
            ui::PeerAccess::storeFromPeer(m_window, "height", PixelsToUnits(s.height(), UnitAxis::Vertical));
        }
        Window* w = &m_window;
        fire(m_window, [w] {
            w->TriggerEvent("resize", {Value(static_cast<uint32_t>(static_cast<int32_t>(w->windowState()))),
                                       Value(static_cast<int16_t>(w->WorkSpaceWidth())),
                                       Value(static_cast<int16_t>(w->WorkSpaceHeight()))});
        });
    }

    bool inSpecialState() const
    {
        QWidget* target = m_sub ? static_cast<QWidget*>(m_sub.data()) : m_widget.data();
        return target && (target->isMinimized() || target->isMaximized());
    }

    void userChangedState()
    {
        if (m_syncing || !m_shown) return;
        QWidget* target = m_sub ? static_cast<QWidget*>(m_sub.data()) : m_widget.data();
        const auto state = target->isMinimized() ? vr::WindowState::Minimized
                           : target->isMaximized() ? vr::WindowState::Maximized
                                                   : vr::WindowState::Normal;
        if (!m_sub && refusedByWindow(state)) {
            keepNormal();
            return;
        }
        if (state != vr::WindowState::Minimized) m_minimizedByProgram = false;
        ui::PeerAccess::storeFromPeer(m_window, "windowstate", static_cast<int32_t>(state));
        if (state == vr::WindowState::Minimized) passOnFromMinimizedSheet();
    }

    // A desktop may draw a minimize or a maximize box on a window that asks for none, or act on a key of its
    // own: a window without the box takes no such state from the person. A popup still goes with the window it
    // was opened over (the desktop minimizes the two together), unless the popup itself was what the person
    // minimized; a response window, which holds the person, never goes (the program would be gone with it).
    bool refusedByWindow(vr::WindowState state) const
    {
        if (state == m_window.windowState()) return false;
        if (state == vr::WindowState::Maximized) return !personMayMaximize();
        if (state != vr::WindowState::Minimized || personMayMinimize()) return false;
        auto parent = m_window.ParentWindow().lock();
        if (parent && parent->isSheet()) parent = parent->ParentWindow().lock();
        auto* owner = parent ? peerOf(*parent) : nullptr;
        if (owner && owner->m_minimizedByProgram) return false;
        if (m_window.windowType() == WindowType::Response) return true;
        return lastActive().data() == m_widget.data();
    }

    // Back to the normal state once the desktop is done, at the size and place the program gave.
    void keepNormal()
    {
        QTimer::singleShot(0, &m_alive, [this] {
            if (!m_widget || m_closing || !(m_widget->isMinimized() || m_widget->isMaximized())) return;
            m_syncing = true;
            m_widget->showNormal();
            m_syncing = false;
            applyGeometry();
        });
    }

    // A sheet minimized while it is its frame's active sheet (by its own box, which activates it first, or
    // by the program) is an icon that takes no keys: the activation, its menu and the keyboard go to the
    // sheet active before it that is not minimized, as on the desktop. After the minimizing is done.
    void passOnFromMinimizedSheet()
    {
        if (!m_sub) return;
        post([self = m_window.refAs<Window>()] {
            auto sheet = self.lock();
            if (!sheet || !sheet->isOpen() || sheet->windowState() != vr::WindowState::Minimized) return;
            auto frame = sheet->ParentWindow().lock();
            if (!frame || !frame->isOpen() || frame->isClosing() || frame->GetActiveSheet().get() != sheet.get()) return;
            for (Ref<Window> next = frame->GetNextSheet(self); next.isValid(); next = frame->GetNextSheet(next)) {
                if (next->windowState() != vr::WindowState::Minimized && next->visible()) {
                    next->bringToFront();
                    return;
                }
            }
        });
    }

    // The user moves, resizes, minimizes or maximizes a sheet through its MDI sub-window.
    struct SubWindowFilter : QObject {
        WindowPeer* peer = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* sub = static_cast<QWidget*>(o);
            if (e->type() == QEvent::Resize) peer->userResized(sub->size());
            else if (e->type() == QEvent::Move) peer->userMoved(sub->pos());
            else if (e->type() == QEvent::WindowStateChange) peer->userChangedState();
            return false;
        }
    };

    // A desktop frames a window as it shows it, which may be after the window was placed and even after it
    // was made active: once the window is on screen (exposed), its frame is known.
    struct ExposeFilter : QObject {
        WindowPeer* peer = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Expose && peer) {
                WindowPeer* p = peer;
                QTimer::singleShot(0, &p->m_alive, [p] { p->frameMayHaveChanged(); });
            }
            return false;
        }
    };

    void watchExposure()
    {
        if (m_sub || m_embedded || !m_widget || !m_widget->windowHandle()) return;
        m_exposeFilter.peer = this;
        m_widget->windowHandle()->installEventFilter(&m_exposeFilter);
    }

    // Mouse events on the window's own background: clicked, doubleclicked, rbuttondown, rbuttonup with the
    // key flags and the position in units, for a press that begins on the background and a release that ends
    // there after it. The client area also gets what a control's widget leaves to it, a button's right press
    // and the release of its left press let go of away from it: those are the control's gestures.
    struct ClientFilter : QObject {
        WindowPeer* peer = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            const QEvent::Type t = e->type();
            if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick) {
                return false;
            }
            auto* me = static_cast<QMouseEvent*>(e);
            const bool left = me->button() == Qt::LeftButton;
            if (!left && me->button() != Qt::RightButton) return false;
            auto* client = static_cast<QWidget*>(o);
            const bool background = peer->isBackground(me->position().toPoint());
            if (t == QEvent::MouseButtonRelease) {
                const bool itsPress = holdsPress(client, me->button());
                if (itsPress) claimPress(nullptr, me->button());
                if (!itsPress || !background) return false;
            } else {
                claimPress(background ? client : nullptr, me->button());
                if (!background) return false;
            }
            // a press a modal window ended was no click
            if (endingHeldPress()) return false;
            const char* name = nullptr;
            switch (t) {
            case QEvent::MouseButtonPress: name = left ? nullptr : "rbuttondown"; break;
            case QEvent::MouseButtonRelease: name = left ? "clicked" : "rbuttonup"; break;
            case QEvent::MouseButtonDblClick: name = left ? "doubleclicked" : nullptr; break;
            default: break;
            }
            if (name) peer->userMouse(name, me->position().toPoint(), me->modifiers());
            return false;
        }
    };

    // A point of the client area where no control takes the mouse itself: nothing stands there, or a control
    // a person cannot reach (disabled or hidden, or in something that is), or one without mouse events of its
    // own (a static text, a picture, a drawing, a user object's or a tab page's empty part), whose clicks go on
    // to the window.
    bool isBackground(const QPoint& p) const
    {
        if (!m_client || !m_client->rect().contains(p)) return false;
        QWidget* under = m_client->childAt(p);
        Control* c = under ? controlOfWidget(under) : nullptr;
        if (!c || !c->reachable()) return true;
        switch (c->TypeOf()) {
        case ObjectKind::StaticText:
        case ObjectKind::Picture:
        case ObjectKind::GroupBox:
        case ObjectKind::Line:
        case ObjectKind::Rectangle:
        case ObjectKind::Oval:
        case ObjectKind::RoundRectangle:
        case ObjectKind::UserObject: return true;
        default: return false;
        }
    }

    void userMouse(const char* event, const QPoint& p, Qt::KeyboardModifiers mods)
    {
        if (!m_shown || m_closing) return;
        // The platform's key flags: 4 Shift, 8 Ctrl.
        const uint32_t flags = (mods.testFlag(Qt::ShiftModifier) ? 4u : 0u) | (mods.testFlag(Qt::ControlModifier) ? 8u : 0u);
        const int16_t x = static_cast<int16_t>(PixelsToUnits(p.x(), UnitAxis::Horizontal));
        const int16_t y = static_cast<int16_t>(PixelsToUnits(p.y(), UnitAxis::Vertical));
        Window* w = &m_window;
        const std::string name = event;
        fireGesture(m_window, [w, name, flags, x, y] { w->TriggerEvent(name, {Value(flags), Value(x), Value(y)}); });
    }

    void userMoved(const QPoint& p)
    {
        if (m_syncing || !m_shown || m_embedded || p == m_lastPos) return;
        m_lastPos = p;
        if (inSpecialState()) return;
        // a popup's place counts from the window it was opened over
        QPoint at = p;
        if (QWidget* over = opener()) at -= over->frameGeometry().topLeft();
        ui::PeerAccess::storeFromPeer(m_window, "x", PixelsToUnits(at.x(), UnitAxis::Horizontal));
        ui::PeerAccess::storeFromPeer(m_window, "y", PixelsToUnits(at.y(), UnitAxis::Vertical));
        Window* w = &m_window;
        fire(m_window, [w] {
            w->TriggerEvent("move", {Value(static_cast<int16_t>(w->x())), Value(static_cast<int16_t>(w->y()))});
        });
    }

    void userActivated()
    {
        if (!m_shown || m_closing) return;
        if (activeWindow().get() == &m_window) return;
        Window* w = &m_window;
        fire(m_window, [w] { w->activated(); });
    }

    void systemChanged()
    {
        if (!m_shown || m_closing) return;
        Window* w = &m_window;
        fire(m_window, [w] { w->TriggerEvent("wininichange", {Value(std::string())}); });
    }

    // Enter clicks the default button, Esc the cancel button: the first visible, enabled one in control order.
    bool pressButton(bool cancel)
    {
        std::function<CommandButton*(GraphicObject&)> find = [&](GraphicObject& parent) -> CommandButton* {
            for (const auto& c : parent.controls()) {
                auto p = c.lock();
                if (!p || !p->visible() || !p->enabled()) continue;
                if (auto* b = dynamic_cast<CommandButton*>(p.get())) {
                    if (cancel ? b->cancelButton() : b->defaultButton()) return b;
                }
                if (auto* found = find(*p)) return found;
            }
            return nullptr;
        };
        CommandButton* b = find(m_window);
        if (!b) return false;
        fireGesture(*b, [b] { b->TriggerEvent("clicked"); });
        return true;
    }

    // A response or popup window is kept above the window it was opened over (the window system's
    // transient owner; a sheet's frame for a sheet), and a response window also holds the person to itself
    // while it is open: it is application-modal (the toolkit then drops every click and key the window
    // system sends to the program's other windows). The toolkit takes both only before the window is first
    // shown.
    void holdAboveOwner(bool modal)
    {
        if (!m_widget || m_widget->isVisible()) return;
        if (modal) m_widget->setWindowModality(Qt::ApplicationModal);
        QWidget* owner = nullptr;
        if (auto parent = m_window.ParentWindow().lock()) {
            if (auto* p = ui::PeerAccess::peer(*parent); p && p->widget()) owner = p->widget()->window();
        }
        if (!owner) owner = QApplication::activeWindow();
        if (!owner || owner == m_widget || !owner->windowHandle()) return;
        m_widget->winId();  // the native window, to name its owner
        if (QWindow* handle = m_widget->windowHandle()) handle->setTransientParent(owner->windowHandle());
    }

    void runModal()
    {
        QEventLoop loop;
        m_modalLoop = &loop;
        pushModalLoop(&loop);
        modalLoopStarting(m_window, loop);
        loop.exec();
        popModalLoop(&loop);
    }

    void endModal()
    {
        if (m_modalLoop) m_modalLoop->quit();
    }

    std::vector<Window*> collectSheets() const
    {
        std::vector<Window*> out;
        for (Ref<Window> s = m_window.GetFirstSheet(); s.isValid(); s = m_window.GetNextSheet(s)) out.push_back(s.get());
        return out;
    }

    QWidget* clientWidget() const { return m_area ? static_cast<QWidget*>(m_area.data()) : m_client.data(); }

private:
    Window& m_window;
    QPointer<WindowWidget> m_widget;
    QPointer<QWidget> m_client;
    QPointer<QMdiArea> m_area;
    QPointer<QMdiSubWindow> m_sub;
    QPointer<QEventLoop> m_modalLoop;
    QPointer<QLabel> m_microHelp;
    SubWindowFilter m_subFilter;
    ClientFilter m_clientFilter;
    ExposeFilter m_exposeFilter;
    QPoint m_embedOffset;
    bool m_embedded = false;
    bool m_geometryPending = false;
    QSize m_lastSize;
    QPoint m_lastPos;
    bool m_syncing = false;
    bool m_shown = false;
    bool m_closing = false;
    bool m_activatingSheet = false;
    bool m_holdingSize = false;  // the least and most sizes are the window's size (sizeHeld)
    bool m_minimizedByProgram = false;  // minimized as the program set the window's state
    QMargins m_placedFrame;  // the desktop's frame as the window was last placed on the screen with it
    QObject m_alive;  // a QPointer to it tells whether the peer outlived a script run meanwhile
};

void WindowWidget::closeEvent(QCloseEvent* e)
{
    // The title-bar close runs the window's own close sequence; the widget goes when the window does.
    e->ignore();
    if (m_peer) m_peer->userClose();
}

void WindowWidget::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (m_peer && !m_peer->window().isSheet()) m_peer->userResized(size());
    // the resize event's script may have closed the window
    if (m_peer) m_peer->frameMayHaveChanged();
}

void WindowWidget::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    if (m_peer && !m_peer->window().isSheet()) m_peer->userMoved(pos());
    if (m_peer) m_peer->frameMayHaveChanged();
}

void WindowWidget::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (!m_peer) return;
    if (e->type() == QEvent::WindowStateChange && !m_peer->window().isSheet()) m_peer->userChangedState();
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_peer->window().isSheet()) {
        lastActive() = this;
        m_peer->frameMayHaveChanged();
        if (m_peer) m_peer->userActivated();
    }
    // A palette or theme change of the desktop.
    if (e->type() == QEvent::ThemeChange || e->type() == QEvent::ApplicationPaletteChange) m_peer->systemChanged();
}

void WindowWidget::keyPressEvent(QKeyEvent* e)
{
    if (m_peer && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_peer->pressButton(false)) return;
    if (m_peer && e->key() == Qt::Key_Escape && m_peer->pressButton(true)) return;
    QMainWindow::keyPressEvent(e);
}

WindowPeer* peerOf(const Window& w)
{
    return dynamic_cast<WindowPeer*>(ui::PeerAccess::peer(w));
}

}  // namespace

void rebuildMenuBarNow(Window& window);

void pushModalLoop(QEventLoop* loop)
{
    modalStack().push_back(loop);
}

void popModalLoop(QEventLoop* loop)
{
    auto& s = modalStack();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->data() == loop) {
            s.erase(it);
            break;
        }
    }
}

void quitModalLoops()
{
    for (auto& l : modalStack()) {
        if (l) l->quit();
    }
}

void realiseWindow(Window& window)
{
    if (ui::PeerAccess::peer(window)) return;
    auto peer = std::make_unique<WindowPeer>(window);
    WindowPeer* p = peer.get();
    ui::PeerAccess::setPeer(window, std::move(peer));
    if (window.isSheet()) p->embedInFrame();
    for (const auto& c : window.controls()) {
        auto ctl = c.lock();
        if (!ctl) continue;
        // The MDI client is the frame's MDI area itself.
        if (ctl->TypeOf() == ObjectKind::MdiClient) continue;
        realiseControlIn(*ctl, p->childArea());
    }
    linkAccelerators(window);
    applyTabOrder(window);
    // The bar and toolbars are part of the window from the start (its client area leaves them out).
    rebuildMenuBarNow(window);
}

void realiseControl(Control& control)
{
    if (ui::PeerAccess::peer(control) || !control.hasParent()) return;
    auto parent = control.GetParent().lock();
    if (parent && ui::PeerAccess::peer(*parent)) realiseControlIn(control, ui::PeerAccess::peer(*parent)->childArea());
}

void rebuildMenuBar(Window& window)
{
    if (window.isSheet()) {
        if (auto frame = window.ParentWindow().lock()) rebuildMenuBar(*frame);
        return;
    }
    if (deferMenuBarRebuild(window)) return;
    rebuildMenuBarNow(window);
}

void rebuildMenuBarNow(Window& window)
{
    // A sheet's menu shows in its frame: the active sheet's menu replaces the frame's menu bar, and its
    // toolbars show beside the frame's.
    if (window.isSheet()) {
        if (auto frame = window.ParentWindow().lock()) rebuildMenuBarNow(*frame);
        return;
    }
    auto* p = peerOf(window);
    if (!p) return;
    auto own = window.MenuID().lock();
    std::vector<ToolbarSource> sources{{&window, own.get()}};
    Menu* bar = own.get();
    std::shared_ptr<Menu> sheetMenu;
    if (window.isFrame()) {
        if (auto sheet = window.GetActiveSheet().lock(); sheet && (sheetMenu = sheet->MenuID().lock())) {
            bar = sheetMenu.get();
            sources.push_back({sheet.get(), sheetMenu.get()});
        }
    }
    buildMenuBar(p->mainWindow(), bar, sources);
}

void showWindow(Window& window)
{
    if (auto* p = peerOf(window)) p->show();
}

void raiseWindow(Window& window)
{
    auto* p = peerOf(window);
    if (!p || !p->widget()) return;
    p->widget()->raise();
    if (window.isSheet()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p->widget()->parentWidget())) {
            sub->raise();
            auto frame = window.ParentWindow().lock();
            if (auto* framePeer = frame ? peerOf(*frame) : nullptr) framePeer->activateSheet(sub);
        }
    } else {
        p->widget()->activateWindow();
        // The activation may have run scripts that closed the window: its peer is looked up again.
        p = peerOf(window);
        if (!p || !p->widget()) return;
        // Active now, not when the window system gets round to it: the next key goes to this window.
        if (p->widget()->isVisible() && QApplication::activeWindow() != p->widget()) QApplication::setActiveWindow(p->widget());
    }
}

void activateWindow(Window& window)
{
    auto* p = peerOf(window);
    if (!p || !p->widget()) return;
    if (QWidget* top = p->widget()->window(); top->isVisible()) top->activateWindow();
}

void runModal(Window& window)
{
    if (auto* p = peerOf(window)) p->runModal();
}

void endModal(Window& window)
{
    if (auto* p = peerOf(window)) p->endModal();
}

bool clientSizePixels(const Window& window, int32_t& width, int32_t& height)
{
    auto* p = peerOf(window);
    if (!p || !p->clientWidget()) return false;
    QWidget* c = p->clientWidget();
    if (!window.isOpen()) return false;
    // Before the first show the layout has not run yet: run it now, so that the client area already leaves
    // out the menu bar, toolbars and status line (the open event measures what later resizes measure).
    if (!c->isVisible()) {
        for (QWidget* w : {p->outerWidget(), p->widget()}) {
            if (w->layout()) w->layout()->activate();
        }
    }
    const QSize s = c->size();
    width = s.width();
    height = s.height();
    return true;
}

bool pointerPixels(const Window& window, int32_t& x, int32_t& y)
{
    auto* p = peerOf(window);
    if (!p || !p->clientWidget()) return false;
    const QPoint local = p->clientWidget()->mapFromGlobal(QCursor::pos());
    x = local.x();
    y = local.y();
    return true;
}

bool microHelpPixels(const Window& window, int32_t& height)
{
    auto* p = peerOf(window);
    if (!p || !window.isOpen() || window.windowType() != WindowType::MDIHelp) return false;
    auto* host = qobject_cast<QMainWindow*>(p->widget());
    if (!host || !host->statusBar()) return false;
    height = host->statusBar()->isVisible() ? host->statusBar()->height() : host->statusBar()->sizeHint().height();
    return true;
}

void keepDialogNormal(QWidget& dialog)
{
    struct Keeper : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::WindowStateChange) {
                auto* w = static_cast<QWidget*>(o);
                if (w->isMinimized() || w->isMaximized()) {
                    QTimer::singleShot(0, w, [w] {
                        if (w->isMinimized() || w->isMaximized()) w->showNormal();
                    });
                }
            }
            return false;
        }
    };
    dialog.installEventFilter(new Keeper(&dialog));
}

Ref<Menu> execPopup(Menu& item, Window* window, int32_t x, int32_t y)
{
    QPoint global = QCursor::pos();
    if (window) {
        if (auto* p = peerOf(*window); p && p->clientWidget()) global = p->clientWidget()->mapToGlobal(QPoint(x, y));
    }
    return popupMenu(item, global.x(), global.y());
}

}  // namespace vr::ui
