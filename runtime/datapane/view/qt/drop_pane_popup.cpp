// The dddw drop-down popup: lays the child out as on a screen, paints it with the pane painter and lets the
// user choose a row.
#include "runtime/datapane/view/qt/drop_pane_popup.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/qt/pane_painter.h"

namespace vr::dpview {

namespace {
constexpr long kDefaultLines = 10;
}

DropPanePopup::DropPanePopup(QWidget* parent) : QWidget(parent, Qt::Popup), m_vbar(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("datapane_dropdown"));
    setFocusPolicy(Qt::StrongFocus);
    m_vbar->setFocusPolicy(Qt::NoFocus);
    m_vbar->hide();
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) {
        m_scroll = v;
        update();
    });
}

long DropPanePopup::unitsY(double px) const { return static_cast<long>(std::floor(px / m_sy)); }

long DropPanePopup::visibleBody() const
{
    return m_layout ? std::max(0L, unitsY(height() - 2) - m_layout->headerHeight() - m_layout->footerHeight()) : 0;
}

void DropPanePopup::open(dp::DataPane& child, const QRect& cell, int widthPx, int lines, bool scrollBar, long row,
                         std::function<void(long)> chosen)
{
    m_child = &child;
    m_chosen = std::move(chosen);
    m_layout = dp::PaneLayout::build(child.model(), child.data(), std::nullopt, child.autoHeight());
    m_sx = 96.0 / dp::unitsPerInch(child.model(), true);
    m_sy = 96.0 / dp::unitsPerInch(child.model(), false);
    long rowHeight = 0;
    for (size_t i = 0; i < m_layout->runCount(); ++i)
        if (const dp::BandRun run = m_layout->run(i); run.firstRow > 0) {
            rowHeight = run.height;
            break;
        }
    const long shown = lines > 0 ? lines : std::min(kDefaultLines, std::max(1L, child.rowCount()));
    const long body = rowHeight > 0 ? rowHeight * shown : std::min(m_layout->bodyHeight(), 200L);
    const long total = m_layout->headerHeight() + body + m_layout->footerHeight();
    // one pixel of frame on each side
    const int h = static_cast<int>(std::ceil(total * m_sy)) + 2;
    m_vbar->setVisible(scrollBar);
    m_scroll = 0;
    m_row = row >= 1 && row <= child.rowCount() ? row : (child.rowCount() > 0 ? 1 : 0);
    setGeometry(placeOnScreen(cell, QSize(std::max(widthPx, 20), h)));
    resizeEvent(nullptr);
    scrollToRow();
    show();
    setFocus();
}

QRect DropPanePopup::placeOnScreen(const QRect& cell, QSize size) const
{
    // Below the cell, or above it where the screen has no room below and more above, as a drop-down list
    // opens; cut to the room there is, the rows still reached by the keys and the wheel. Across, kept inside
    // the screen's edges.
    const QScreen* screen = QGuiApplication::screenAt(cell.center());
    if (!screen) screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return QRect(QPoint(cell.left(), cell.bottom() + 1), size);
    const QRect room = screen->availableGeometry();
    const int below = room.bottom() - cell.bottom(), above = cell.top() - room.top();
    const bool up = size.height() > below && above > below;
    size.setHeight(std::max(1, std::min(size.height(), up ? above : below)));
    size.setWidth(std::min(size.width(), room.width()));
    const int x = std::clamp(cell.left(), room.left(), room.right() + 1 - size.width());
    const int y = up ? cell.top() - size.height() : cell.bottom() + 1;
    return QRect(QPoint(x, y), size);
}

void DropPanePopup::forget()
{
    m_child = nullptr;
    m_chosen = nullptr;
    hide();
    giveBackActivation();
}

void DropPanePopup::giveBackActivation()
{
    // A window system that makes a popup the active window does not always give the activation back when it
    // closes: the keys would go nowhere. The pane's window takes it again, so they reach the cell.
    QWidget* top = parentWidget() ? parentWidget()->window() : nullptr;
    if (!isVisible() && QApplication::activeWindow() == this && top && top->isVisible()) QApplication::setActiveWindow(top);
}

bool DropPanePopup::event(QEvent* event)
{
    // the activation can arrive after the popup has closed: given back once the activation has been handled
    if (event->type() == QEvent::WindowActivate && !isVisible())
        QMetaObject::invokeMethod(this, &DropPanePopup::giveBackActivation, Qt::QueuedConnection);
    return QWidget::event(event);
}

void DropPanePopup::resizeEvent(QResizeEvent*)
{
    const int bar = m_vbar->sizeHint().width();
    m_vbar->setGeometry(width() - bar - 1, 1, bar, std::max(0, height() - 2));
    if (!m_layout) return;
    const long body = visibleBody();
    m_vbar->setRange(0, static_cast<int>(std::max(0L, m_layout->bodyHeight() - body)));
    m_vbar->setPageStep(static_cast<int>(std::max(1L, body)));
}

void DropPanePopup::scrollToRow()
{
    if (!m_layout || m_row < 1) return;
    const long top = m_layout->yOfRow(m_row);
    const long run = m_layout->runOfRow(m_row);
    const long rowHeight = run >= 0 ? m_layout->run(static_cast<size_t>(run)).height : 0;
    const long body = visibleBody();
    if (top < m_scroll) m_scroll = top;
    else if (top + rowHeight > m_scroll + body) m_scroll = top + rowHeight - body;
    m_scroll = std::clamp(m_scroll, 0L, std::max(0L, m_layout->bodyHeight() - body));
    m_vbar->blockSignals(true);
    m_vbar->setValue(static_cast<int>(m_scroll));
    m_vbar->blockSignals(false);
    update();
}

void DropPanePopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (m_child && m_layout) {
        const int bar = m_vbar->isVisible() ? m_vbar->width() : 0;
        p.save();
        p.translate(1, 1);
        p.setClipRect(QRect(0, 0, width() - 2 - bar, height() - 2));
        PanePainter painter(*m_child, p, false);
        painter.paintScreen(*m_layout, 0, m_scroll, QSizeF(width() - 2 - bar, height() - 2));
        // the highlighted row, over what the child draws
        if (m_row >= 1) {
            const long run = m_layout->runOfRow(m_row);
            const long rowHeight = run >= 0 ? m_layout->run(static_cast<size_t>(run)).height : 0;
            const double y = (m_layout->headerHeight() + m_layout->yOfRow(m_row) - m_scroll) * m_sy;
            QColor highlight = palette().color(QPalette::Highlight);
            highlight.setAlpha(110);
            p.fillRect(QRectF(0, y, width() - 2 - bar, rowHeight * m_sy), highlight);
        }
        p.restore();
    }
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

long DropPanePopup::rowAt(double py) const
{
    if (!m_child || !m_layout) return 0;
    const long y = unitsY(py - 1) - m_layout->headerHeight();
    if (y < 0 || y >= visibleBody()) return 0;  // the header or the footer
    const long row = m_layout->rowAt(0, y + m_scroll);
    return row >= 1 && row <= m_child->rowCount() ? row : 0;
}

void DropPanePopup::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint())) {
        forget();  // a click outside closes without a choice
        return;
    }
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position().y()) : 0;
    if (m_pressed > 0) moveTo(m_pressed);
}

void DropPanePopup::mouseReleaseEvent(QMouseEvent* event)
{
    // the row is chosen on release, so the release does not reach the pane under the closed popup
    const long row = event->button() == Qt::LeftButton ? rowAt(event->position().y()) : 0;
    if (row > 0 && row == m_pressed) choose(row);
    m_pressed = 0;
}

void DropPanePopup::keyPressEvent(QKeyEvent* event)
{
    if (!m_child) return;
    const long rows = m_child->rowCount();
    switch (event->key()) {
    case Qt::Key_Escape: forget(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_row >= 1) choose(m_row);
        else forget();
        break;
    case Qt::Key_Down: moveTo(std::min(rows, m_row + 1)); break;
    case Qt::Key_Up: moveTo(std::max(rows > 0 ? 1L : 0L, m_row - 1)); break;
    case Qt::Key_Home: moveTo(rows > 0 ? 1 : 0); break;
    case Qt::Key_End: moveTo(rows); break;
    default: QWidget::keyPressEvent(event);
    }
}

void DropPanePopup::wheelEvent(QWheelEvent* event)
{
    if (!m_layout) return;
    m_scroll = std::clamp(m_scroll - unitsY(event->angleDelta().y() / 2.0), 0L, std::max(0L, m_layout->bodyHeight() - visibleBody()));
    m_vbar->blockSignals(true);
    m_vbar->setValue(static_cast<int>(m_scroll));
    m_vbar->blockSignals(false);
    update();
}

void DropPanePopup::moveTo(long row)
{
    m_row = row;
    scrollToRow();
}

void DropPanePopup::choose(long row)
{
    auto chosen = std::move(m_chosen);
    forget();
    if (chosen) chosen(row);
}

}  // namespace vr::dpview
