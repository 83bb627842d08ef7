// MDI client defaults.
#include "runtime/ui/mdi_client.h"

#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

// Sets the client area's defaults and answers the micro-help height, preferring a live
// measurement.
VR_DEFINE(vr::MdiClient)

namespace vr {

MdiClient::MdiClient()
{
    setClassDefault("backcolor", int32_t{276856960});
    setClassDefault("microhelpheight", int32_t{0});
}

int32_t MdiClient::microHelpHeight() const
{
    int32_t px = 0;
    // The measurement is in pixels and needs converting; the stored property is returned as it is.
    if (auto w = ParentWindow().lock(); w && ui::microHelpPixels(*w, px)) return PixelsToUnits(px, UnitAxis::Vertical);
    return intProp("microhelpheight");
}

}  // namespace vr
