// Driving shown windows from tests through their widgets.
#include "runtime/ui/ui_testing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "runtime/ui/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "runtime/ui/peer_access.h"

namespace vr::uitest {

namespace {

QWidget* widgetOf(const GraphicObject& o)
{
    return ui::PeerAccess::peer(o) ? ui::PeerAccess::peer(o)->widget() : nullptr;
}

bool showsText(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w);
}

// The widget that shows the control's text: a control of our own that hands its focus to an edit inside
// it shows the text there.
QWidget* editorOf(const GraphicObject& o)
{
    QWidget* w = widgetOf(o);
    while (w && !showsText(w) && w->focusProxy()) w = w->focusProxy();
    return w;
}

void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

bool click(Control& control)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isEnabled()) return false;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
        return true;
    }
    const QPoint c = w->rect().center();
    sendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, c);
    sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, c);
    return true;
}

bool clickAt(Control& control, int32_t xUnits, int32_t yUnits)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isEnabled()) return false;
    const QPoint p(UnitsToPixels(xUnits, UnitAxis::Horizontal), UnitsToPixels(yUnits, UnitAxis::Vertical));
    sendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, p);
    sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, p);
    return true;
}

bool doubleClick(Control& control)
{
    QWidget* w = widgetOf(control);
    if (!w) return false;
    sendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, w->rect().center());
    return true;
}

bool rightClick(Control& control, int32_t xUnits, int32_t yUnits)
{
    QWidget* w = widgetOf(control);
    if (!w) return false;
    const QPoint p(UnitsToPixels(xUnits, UnitAxis::Horizontal), UnitsToPixels(yUnits, UnitAxis::Vertical));
    sendMouse(w, QEvent::MouseButtonPress, Qt::RightButton, p);
    sendMouse(w, QEvent::MouseButtonRelease, Qt::RightButton, p);
    return true;
}

bool releaseOver(Control& target)
{
    QWidget* w = widgetOf(target);
    if (!w) return false;
    sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, w->rect().center());
    return true;
}

bool focus(Control& control)
{
    return control.SetFocus() == 1;
}

bool pressKey(Control& control, int qtKey)
{
    QWidget* w = widgetOf(control);
    if (!w) return false;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    return true;
}

bool typeText(Control& control, const std::string& text)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isEnabled()) return false;
    focus(control);
    const QString s = ui::qstr(text);
    for (QChar ch : s) {
        const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
    return true;
}

bool chooseMenuItem(Menu& item)
{
    auto window = item.ParentWindow().lock();
    // A sheet's menu shows in its frame's menu bar.
    if (window && window->isSheet()) window = window->ParentWindow().lock();
    if (!window || !ui::PeerAccess::peer(*window) || !ui::PeerAccess::peer(item)) return false;
    auto* host = qobject_cast<QMainWindow*>(ui::PeerAccess::peer(*window)->widget());
    if (!host) return false;
    const QString caption = ui::menuCaption(item.text());
    for (QAction* a : host->menuBar()->findChildren<QAction*>()) {
        if (a->text() == caption && !a->menu()) {
            a->trigger();
            return true;
        }
    }
    return false;
}

bool closeByUser(Window& window)
{
    QWidget* w = widgetOf(window);
    if (!w) return false;
    w->close();
    return true;
}

bool grabWindow(Window& window, const std::string& pngPath)
{
    QWidget* w = widgetOf(window);
    if (!w) return false;
    settle();
    return w->grab().save(ui::qstr(pngPath), "PNG");
}

std::string shownText(Control& control)
{
    QWidget* w = editorOf(control);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return ui::bytes(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return ui::bytes(e->toPlainText());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return ui::bytes(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return ui::bytes(l->text());
    if (auto* c = qobject_cast<QComboBox*>(w)) return ui::bytes(c->currentText());
    return std::string();
}

std::string shownSelectedText(Control& control)
{
    QWidget* w = editorOf(control);
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) edit = c->lineEdit();
    return edit ? ui::bytes(edit->selectedText()) : std::string();
}

void settle()
{
    processUiEvents();
}

}  // namespace vr::uitest
