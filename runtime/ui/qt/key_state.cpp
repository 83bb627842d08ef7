// Keyboard state from the application's key events.
#include "runtime/ui/qt/key_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <set>

namespace vr::ui {

namespace {

// Holds the toolkit's key codes, not virtual key codes: KeyTracker fills it and keyIsDown reads it
// after translating.
std::set<int>& downKeys()
{
    static std::set<int> keys;
    return keys;
}

// Gives -1 for a code with no mapping. Codes 16, 17 and 18 are answered in keyIsDown before it
// calls here.
int qtKeyFor(int32_t vk)
{
    switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: break;
    }
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;  // same codes in both
    // F1 to F12 run in the same order in both: 115 gives Key_F1 + 3, which is Key_F4.
    if (vk >= 112 && vk <= 123) return Qt::Key_F1 + (vk - 112);
    return -1;
}

class KeyTracker : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // A held key can repeat as release and press pairs; taking those would make it look up
            // for a moment.
            if (!ke->isAutoRepeat()) {
                // One press may pass here several times on its way up the widgets; a set makes the
                // repeats harmless.
                if (event->type() == QEvent::KeyPress) downKeys().insert(ke->key());
                else downKeys().erase(ke->key());
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // A key let go while another application is active sends no release here, and would
            // stay down.
            downKeys().clear();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void installKeyTracker()
{
    static KeyTracker* tracker = nullptr;
    // Before the application exists this does nothing, so a later call can still install the
    // tracker.
    if (tracker || !QCoreApplication::instance()) return;
    tracker = new KeyTracker;
    tracker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

bool keyIsDown(int32_t vk)
{
    // Asks the window system for the modifiers now, so one pressed before any event came here
    // still counts.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    if (vk == 16) return mods.testFlag(Qt::ShiftModifier) || downKeys().count(Qt::Key_Shift);
    if (vk == 17) return mods.testFlag(Qt::ControlModifier) || downKeys().count(Qt::Key_Control);
    if (vk == 18) return mods.testFlag(Qt::AltModifier) || downKeys().count(Qt::Key_Alt);
    const int key = qtKeyFor(vk);
    // Code 13 covers both Enter keys; the toolkit reports the keypad's as Key_Enter.
    if (key == Qt::Key_Return) return downKeys().count(Qt::Key_Return) || downKeys().count(Qt::Key_Enter);
    return key >= 0 && downKeys().count(key) > 0;
}

}  // namespace vr::ui
