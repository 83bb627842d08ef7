// The typed accessor of gnv_app over the runtime's global slot.
#include "app/gnv_app.h"

#include "runtime/core/globals.h"
#include "runtime/core/runtime_error.h"

vr::Ref<n_cst_appmanager> gnv_app_ref() { return vr::globals().gnv_app.as<n_cst_appmanager>(); }

n_cst_appmanager& gnv_app()
{
    vr::Ref<n_cst_appmanager> app = gnv_app_ref();
    if (!app.isValid()) vr::throwNullReference("Null object reference: gnv_app");
    return *app.checked();
}
