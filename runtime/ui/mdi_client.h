// The MDI client area of a frame: its colour and the height of the micro-help line.
#pragma once

#include <cstdint>

#include "runtime/ui/control.h"

namespace vr {

class MdiClient : public Control {
    VR_CLASS_EX(MdiClient, Control, "mdiclient", ::vr::ObjectKind::MdiClient)
public:
    MdiClient();
    int32_t microHelpHeight() const { return intProp("microhelpheight"); }
    void setMicroHelpHeight(int32_t v) { setProperty("microhelpheight", v); }
};

}  // namespace vr
