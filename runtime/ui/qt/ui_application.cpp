// The Qt application object and the event-loop backend the core runs on.
#include "runtime/ui/ui_application.h"

#include <clocale>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "runtime/core/dispatch.h"
#include "runtime/core/clock.h"
#include "runtime/core/environment.h"
#include "runtime/core/timer_service.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/object.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/qt/held_press.h"
#include "runtime/ui/qt/key_state.h"
#include "runtime/ui/qt/modal_loops.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/qt/stock_icons.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

namespace vr {

namespace {

// Set while runUiEventLoop runs the application's loop. Ending Qt's main loop when it does not run would
// make every later event loop return at once.
bool g_inMainLoop = false;

class QtEventLoopBackend : public EventLoopBackend {
public:
    void processPendingEvents() override { processUiEvents(); }
    void waitForEvents(int64_t maxMicros) override
    {
        // Wait for window-system input, but no longer than asked: a single-shot timer wakes the wait.
        const int ms = static_cast<int>(std::max<int64_t>(1, maxMicros / 1000));
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        processUiEvents();
    }
    void wakeUp() override
    {
        // The posted calls run when the loop (the main loop or a response window's) is idle again, unless a
        // dispatch runs them first.
        if (m_wakePending || !QCoreApplication::instance()) return;
        m_wakePending = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            m_wakePending = false;
            if (dispatchIdle()) runPosted();
        });
    }
    void setPointer(Pointer p) override
    {
        if (m_overridden) {
            QApplication::restoreOverrideCursor();
            m_overridden = false;
        }
        if (p == Pointer::Arrow) return;
        Qt::CursorShape shape = Qt::ArrowCursor;
        switch (p) {
        case Pointer::HourGlass: shape = Qt::WaitCursor; break;
        case Pointer::Beam: shape = Qt::IBeamCursor; break;
        case Pointer::Cross: shape = Qt::CrossCursor; break;
        case Pointer::SizeNS: shape = Qt::SizeVerCursor; break;
        case Pointer::SizeWE: shape = Qt::SizeHorCursor; break;
        case Pointer::SizeNESW: shape = Qt::SizeBDiagCursor; break;
        case Pointer::SizeNWSE: shape = Qt::SizeFDiagCursor; break;
        case Pointer::UpArrow: shape = Qt::UpArrowCursor; break;
        default: break;
        }
        QApplication::setOverrideCursor(QCursor(shape));
        m_overridden = true;
    }
    void beep() override { QApplication::beep(); }
    void exitModalLoops() override { ui::quitModalLoops(); }
    void shutdown() override
    {
        ui::quitModalLoops();
        destroyOpenWindows();
    }
    void quit() override
    {
        ui::quitModalLoops();
        if (g_inMainLoop) QCoreApplication::exit(0);
    }

private:
    bool m_wakePending = false;
    bool m_overridden = false;
};

// Window timers keep their due times on the runtime clock (so tests can move it); a Qt timer wakes the
// loop when the next one is due, so they also fire while the program waits in its event loop.
class QtTimerService : public TimerService {
public:
    QtTimerService()
    {
        m_wake.setSingleShot(true);
        QObject::connect(&m_wake, &QTimer::timeout, [this] { fireDue(); });
    }
    int start(double seconds, std::function<void()> tick) override
    {
        const int id = m_inner.start(seconds, std::move(tick));
        rearm();
        return id;
    }
    void stop(int id) override
    {
        m_inner.stop(id);
        rearm();
    }
    std::optional<DateTime> nextDue() const override { return m_inner.nextDue(); }
    void fireDue() override
    {
        m_inner.fireDue();
        rearm();
    }

private:
    void rearm()
    {
        const auto due = m_inner.nextDue();
        if (!due) {
            m_wake.stop();
            return;
        }
        const int64_t micros = std::max<int64_t>(0, microsBetween(clock().now(), *due));
        m_wake.start(static_cast<int>(std::min<int64_t>(micros / 1000 + 1, 24 * 3600 * 1000)));
    }
    HeadlessTimerService m_inner;
    QTimer m_wake;
};

}  // namespace

void ensureUiApplication()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "vrelmont";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // The toolkit takes the environment's locale for the C library too: numbers are read and written the
        // C locale's way in every locale.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(true);
        // Every window and sheet shows the program's own icon rather than the toolkit's.
        QApplication::setWindowIcon(ui::applicationIcon());
        // A program that returns from main with windows shown: the object store ends what it still holds
        // after Qt's own statics are gone, so by then the widgets must be left alone. The store is made
        // first, so that this runs before it ends them.
        liveObjectCount();
        std::atexit([] { ui::abandonPeers(); });
    }
    // Installed again after a runtime reset put the headless loop back.
    static std::shared_ptr<QtEventLoopBackend> backend = std::make_shared<QtEventLoopBackend>();
    if (&eventLoop() == backend.get()) return;
    setEventLoopBackend(backend);
    setTimerService(std::make_shared<QtTimerService>());
    ui::installKeyTracker();
    ui::installHeldPressEnder();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        setUnitsDpi(screen->logicalDotsPerInch());
        environmentRecord().ScreenWidth = screen->geometry().width();
        environmentRecord().ScreenHeight = screen->geometry().height();
    }
}

int runUiEventLoop()
{
    ensureUiApplication();
    if (halted()) return 0;
    g_inMainLoop = true;
    QApplication::exec();
    g_inMainLoop = false;
    return 0;
}

void processUiEvents()
{
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace ui {
void ensureApplication()
{
    ensureUiApplication();
}

void lastWindowClosed()
{
    if (g_inMainLoop) QCoreApplication::exit(0);
}
}  // namespace ui

}  // namespace vr
