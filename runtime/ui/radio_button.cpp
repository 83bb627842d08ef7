// Radio buttons excluding each other.
#include "runtime/ui/radio_button.h"

// A click and a program's call share setChecked, which unchecks the checked siblings under the
// same parent before storing its own value; the click then raises clicked.
VR_DEFINE(vr::RadioButton)

namespace vr {

RadioButton::RadioButton()
{
    setClassDefault("checked", false);
}

void RadioButton::setChecked(bool v)
{
    // Unchecking, or having no parent, leaves the siblings alone.
    if (v && hasParent()) {
        if (auto parent = GetParent().lock()) {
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
    setChecked(true);
    TriggerEvent("clicked");
}

}  // namespace vr
