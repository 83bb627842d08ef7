// The Qt side of custom controls: a runtime module that supplies a control's widget (the DataPane module)
// registers a factory under the control's widget key ("datapane"). The factory builds the widget as a child
// of parent; the UI layer places it, shows and hides it, enables it and raises its focus events; the module
// fills it and raises the control's mouse and key events.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace vr {
class CustomControl;
}

namespace vr::ui {

using CustomWidgetFactory = std::function<QWidget*(CustomControl& control, QWidget* parent)>;

void registerCustomWidgetFactory(const std::string& key, CustomWidgetFactory factory);
void unregisterCustomWidgetFactory(const std::string& key);
// The widget a shown custom control has, or null.
QWidget* customWidget(const CustomControl& control);

}  // namespace vr::ui
