// The hook for controls whose widget another module supplies.
#include "runtime/ui/custom_control.h"

VR_DEFINE(vr::CustomControl)

namespace vr {

ObjectKind CustomControl::TypeOf() const
{
    if (m_kind != ObjectKind::Inherit) return m_kind;
    return Control::TypeOf();
}

std::string CustomControl::widgetKey() const
{
    std::string name = typeOfName(TypeOf());
    if (!name.empty() && name.back() == '!') name.pop_back();
    return name;
}

}  // namespace vr
