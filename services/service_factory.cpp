// The variant choice of the service factories.
#include "services/service_factory.h"

#include "runtime/core/environment.h"
#include "runtime/core/globals.h"

namespace services_detail {

bool win16Wanted()
{
    if (!vr::globals().gnv_app.isValid()) vr::throwNullReference("Null object reference: gnv_app");
    return vr::isTrue(vr::environmentRecord().Win16);
}

}  // namespace services_detail
