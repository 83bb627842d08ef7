// The platform service factory.
#include "services/f_setplatform.h"

#include "runtime/core/service_switch.h"
#include "services/n_cst_platformwin16.h"
#include "services/n_cst_platformwin32.h"
#include "services/service_factory.h"

int f_setplatform(vr::Ref<n_cst_platform>& anv_platform, const vr::Boolean& ab_switch)
{
    // The caller owns the service: it is destroyed by the switch called with FALSE.
    return vr::switchServiceWith(anv_platform, ab_switch, nullptr, []() -> vr::Ref<n_cst_platform> {
        if (service_factory::win16Wanted()) return vr::create<n_cst_platformwin16>();
        return vr::create<n_cst_platformwin32>();
    });
}
