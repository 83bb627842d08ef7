// The file service factory.
#include "services/f_setfilesrv.h"

#include "runtime/core/service_switch.h"
#include "services/n_cst_filesrvwin16.h"
#include "services/n_cst_filesrvwin32.h"
#include "services/service_factory.h"

int f_setfilesrv(vr::Ref<n_cst_filesrv>& anv_filesrv, const vr::Boolean& ab_switch)
{
    // The caller owns the service: it is destroyed by the switch called with FALSE.
    return vr::switchServiceWith(anv_filesrv, ab_switch, nullptr, []() -> vr::Ref<n_cst_filesrv> {
        if (service_factory::win16Wanted()) return vr::create<n_cst_filesrvwin16>();
        return vr::create<n_cst_filesrvwin32>();
    });
}
