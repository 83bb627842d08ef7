// The MDI client area of a frame: its colour and the height of the micro-help line.
#pragma once

#include <cstdint>

#include "runtime/ui/control.h"

namespace vr {

class MdiClient : public Control {
    VR_CLASS_EX(MdiClient, Control, "mdiclient", ::vr::ObjectKind::MdiClient)
public:
    MdiClient();
    // The height of the frame's micro-help line in units: measured while the frame is shown, else the
    // stored value.
    int32_t microHelpHeight() const;
    void setMicroHelpHeight(int32_t v) { setProperty("microhelpheight", v); }
};

}  // namespace vr
