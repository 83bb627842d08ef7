// The security object's life: its five datastores, made by the constructor and released by the destructor,
// and the class's registration.
#include "scanner/u_security.h"

VR_DEFINE(u_security)

int32_t u_security::constructor()
{
    ids_items = vr::create<vr::DataStore>();
    ids_updates = vr::create<vr::DataStore>();
    ids_apps = vr::create<vr::DataStore>();
    ids_groups = vr::create<vr::DataStore>();
    ids_info = vr::create<vr::DataStore>();
    return vr::defaultAnswer();
}

int32_t u_security::destructor()
{
    for (vr::Ref<vr::DataStore>* ds : {&ids_updates, &ids_info, &ids_apps, &ids_groups, &ids_items})
        if (vr::IsValid(*ds)) vr::destroy(*ds);
    return vr::defaultAnswer();
}
