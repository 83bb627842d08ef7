// A DataPane control that hands its mouse events to the row-selection and sort services as the framework's
// DataPane control does, shown in a window, with clicks sent to its widget (Ctrl and Shift held as keys).
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "dwservices/rowselection/n_cst_dwsrv_rowselection.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
#include "runtime/core/service_switch.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

class dw_host : public vr::DataPaneControl {
    VR_CLASS(dw_host, vr::DataPaneControl)
public:
    vr::Ref<n_cst_dwsrv_rowselection> inv_rowselect;
    vr::Ref<n_cst_dwsrv_sort> inv_sort;
    int sortAnswer = 99;

    int of_setrowselect(bool on) { return vr::switchService(inv_rowselect, on, this, [this](auto& s) { s.of_setrequestor(self()); }); }
    int of_setsort(bool on) { return vr::switchService(inv_sort, on, this, [this](auto& s) { s.of_setrequestor(self()); }); }

    virtual int32_t clicked(int32_t x, int32_t y, int32_t row, vr::Ref<vr::DwObject> dwo)
    {
        if (inv_rowselect) inv_rowselect->zeb_clicked(int16_t(x), int16_t(y), row, dwo);
        if (inv_sort) sortAnswer = *inv_sort->zeb_clicked(int16_t(x), int16_t(y), row, dwo);
        return 0;
    }
    VR_EVENT(clicked)
    virtual int32_t lbuttondown(uint32_t flags, int32_t x, int32_t y)
    {
        if (inv_rowselect) inv_rowselect->zeb_lbuttondown(flags, int16_t(x), int16_t(y));
        return 0;
    }
    VR_EVENT(lbuttondown)
    virtual int32_t lbuttonup(uint32_t flags, int32_t x, int32_t y)
    {
        if (inv_rowselect) inv_rowselect->zeb_lbuttonup(flags, int16_t(x), int16_t(y));
        return 0;
    }
    VR_EVENT(lbuttonup)
    virtual int32_t rbuttondown(int32_t x, int32_t y, int32_t row, vr::Ref<vr::DwObject> dwo)
    {
        if (inv_rowselect && dwo && row > 0) inv_rowselect->zeb_rbuttondown(int16_t(x), int16_t(y), row, dwo);
        return 0;
    }
    VR_EVENT(rbuttondown)
    virtual int32_t rbuttonup(int32_t x, int32_t y, int32_t row, vr::Ref<vr::DwObject> dwo)
    {
        if (inv_rowselect) inv_rowselect->zeb_rbuttonup(int16_t(x), int16_t(y), row, dwo);
        return 0;
    }
    VR_EVENT(rbuttonup)
};

// Clicks at a pixel of the pane's widget, holding Ctrl and/or Shift down as keys around the click.
inline void clickPane(vr::DataPaneControl& dw, QPoint at, bool ctrl = false, bool shift = false,
                      Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* w = vr::ui::customWidget(dw);
    // The keys go to the application object, where the runtime's key tracker sees them, not to a widget.
    auto key = [](int k, bool down) {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(QApplication::instance(), &e);
    };
    if (ctrl) key(Qt::Key_Control, true);
    if (shift) key(Qt::Key_Shift, true);
    Qt::KeyboardModifiers mods;
    if (ctrl) mods |= Qt::ControlModifier;
    if (shift) mods |= Qt::ShiftModifier;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), button, button, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), button, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
    if (shift) key(Qt::Key_Shift, false);
    if (ctrl) key(Qt::Key_Control, false);
}
