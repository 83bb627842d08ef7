// The window layer's reach into the application manager: getters by name, service fields from the typed
// manager (or from the reader registered in its place).
#include "app/appmanager_link.h"

#include "app/gnv_app.h"
#include "app/n_cst_error.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"

namespace appmanager_link {

namespace {

ServiceFields& fields()
{
    static ServiceFields f;
    return f;
}

vr::Value callManager(const char* name)
{
    vr::Ref<vr::Object> app = vr::globals().gnv_app;
    if (!app.isValid()) return vr::Value();
    return app->Dynamic(name);
}

vr::Nullable<std::string> textOf(const char* name)
{
    vr::Value v = callManager(name);
    if (v.isNull()) return vr::null;
    return v.toString();
}

}  // namespace

void setServiceFields(ServiceFields f) { fields() = std::move(f); }

bool hasManager() { return vr::globals().gnv_app.isValid(); }

vr::Nullable<std::string> displayName()
{
    if (!hasManager()) return vr::null;
    if (fields().displayName) return fields().displayName();
    vr::Ref<n_cst_appmanager> manager = gnv_app_ref();
    vr::Ref<vr::Application> app = manager.isValid() ? manager->iapp_object : vr::globals().application;
    if (!app.isValid()) return vr::null;
    return app->DisplayName;
}

std::string titleName()
{
    vr::Nullable<std::string> name = displayName();
    return name.isNull() ? std::string() : *name;
}

bool debugOn()
{
    // The manager offers no debug service yet: only a registered reader can say it is on.
    if (!hasManager() || !fields().debug) return false;
    return fields().debug().isValid();
}

vr::Ref<vr::Object> errorService()
{
    if (!hasManager()) return {};
    if (fields().error) return fields().error();
    vr::Ref<n_cst_appmanager> manager = gnv_app_ref();
    return manager.isValid() ? vr::Ref<vr::Object>(manager->inv_error) : vr::Ref<vr::Object>();
}

bool registryAvailable()
{
    vr::Value v = callManager("of_isregistryavailable");
    return !v.isNull() && v.toBool();
}

vr::Nullable<std::string> userKey() { return textOf("of_getuserkey"); }
vr::Nullable<std::string> userIniFile() { return textOf("of_getuserinifile"); }
vr::Nullable<std::string> helpFile() { return textOf("of_gethelpfile"); }

}  // namespace appmanager_link
