// Check box state.
#include "runtime/ui/check_box.h"

// Keeps the box's state in the "checked" property, which starts as false and holds a null for the
// third state.
VR_DEFINE(vr::CheckBox)

namespace vr {

CheckBox::CheckBox()
{
    setClassDefault("checked", false);
}

Boolean CheckBox::checked() const
{
    Value v = getProperty("checked");
    if (v.isNull()) return null;
    return v.toBool();
}

void CheckBox::setChecked(Boolean v)
{
    setProperty("checked", v.isNull() ? Value::nullOf(ValueType::Boolean) : Value(v.value()));
}

}  // namespace vr
