// A control whose widget another runtime module supplies (the DataPane control): the module derives its
// class from CustomControl with its own kind (VR_CLASS_EX(..., "datapane", ObjectKind::DataPane)) and
// registers a widget factory for that kind on the Qt side (runtime/ui/qt/custom_widget.h). Without a
// factory the control shows an empty frame.
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class CustomControl : public Control {
    VR_CLASS_EX(CustomControl, Control, "customcontrol", ::vr::ObjectKind::Inherit)
public:
    // The kind a library asked for when no module has registered a class for it.
    ObjectKind TypeOf() const override;
    void setFallbackKind(ObjectKind kind) { m_kind = kind; }
    // The key the widget factory is registered under: the kind's name without "!" ("datapane").
    std::string widgetKey() const;

private:
    ObjectKind m_kind = ObjectKind::Inherit;
};

}  // namespace vr
