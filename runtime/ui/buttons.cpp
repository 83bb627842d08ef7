// Button kinds.
#include "runtime/ui/buttons.h"

namespace vr {

// Sets the starting properties of the button kinds and keeps the radio buttons of one parent
// exclusive. Checked states live in named properties rather than in fields of these classes.
CommandButton::CommandButton()
{
    setClassDefault("default", false);
    setClassDefault("cancel", false);
    setClassDefault("backcolor", int32_t{80263581});
}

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

RadioButton::RadioButton()
{
    setClassDefault("checked", false);
}

void RadioButton::setChecked(bool v)
{
    if (v && hasParent()) {
        if (auto parent = GetParent().lock()) {
            // Siblings are cleared before this button is set, so this call never leaves two
            // checked in between.
            for (const auto& c : parent->controls()) {
                auto rb = c.as<RadioButton>().lock();
                if (rb && rb.get() != this && rb->checked()) rb->setProperty("checked", false);
            }
        }
    }
    setProperty("checked", v);
}

void RadioButton::userClick()
{
    // The state changes first so that a clicked script sees the new choice.
    setChecked(true);
    TriggerEvent("clicked");
}

}  // namespace vr
