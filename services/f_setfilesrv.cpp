// The file service factory.
#include "services/f_setfilesrv.h"

#include "services/n_cst_filesrvwin16.h"
#include "services/n_cst_filesrvwin32.h"
#include "services/service_factory.h"

int f_setfilesrv(vr::Ref<n_cst_filesrv>& anv_filesrv, const vr::Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    if (*ab_switch) {
        if (anv_filesrv.isValid()) return 0;
        vr::Ref<n_cst_filesrv> made;
        if (service_factory::win16Wanted()) made = vr::create<n_cst_filesrvwin16>();
        else made = vr::create<n_cst_filesrvwin32>();
        if (!made.isValid()) throw vr::RuntimeError(vr::ErrorCode::CreateFailed, "Unable to create the file service");
        anv_filesrv = made;
        return 1;
    }
    if (!anv_filesrv.isValid()) return 0;
    vr::destroy(anv_filesrv);
    return 1;
}
