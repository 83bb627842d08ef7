// The platform service factory.
#include "services/f_setplatform.h"

#include "services/n_cst_platformwin16.h"
#include "services/n_cst_platformwin32.h"
#include "services/service_factory.h"

int f_setplatform(vr::Ref<n_cst_platform>& anv_platform, const vr::Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    if (*ab_switch) {
        if (anv_platform.isValid()) return 0;
        vr::Ref<n_cst_platform> made;
        if (service_factory::win16Wanted()) made = vr::create<n_cst_platformwin16>();
        else made = vr::create<n_cst_platformwin32>();
        if (!made.isValid()) throw vr::RuntimeError(vr::ErrorCode::CreateFailed, "Unable to create the platform service");
        anv_platform = made;
        return 1;
    }
    if (!anv_platform.isValid()) return 0;
    vr::destroy(anv_platform);
    return 1;
}
