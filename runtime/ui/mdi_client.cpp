// MDI client defaults.
#include "runtime/ui/mdi_client.h"

#include "runtime/ui/qt/peer.h"

namespace vr {

MdiClient::MdiClient()
{
    setClassDefault("backcolor", int32_t{276856960});
    setClassDefault("microhelpheight", int32_t{0});
}

}  // namespace vr
