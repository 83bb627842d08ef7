// The window layer's reach into the application manager: getters by name, service fields through the
// reader the manager registers (decided by the manager's own class, which builds above this layer).
#include "windows/appmanager_link.h"

#include "runtime/core/application.h"
#include "runtime/core/globals.h"

namespace appmanager_link {

namespace {

// One set of readers for the whole process, built at first use, so registering does not depend on
// the order in which static objects are constructed.
ServiceFields& fields()
{
    static ServiceFields f;
    return f;
}

// Gives a null Value without a manager, so callers handle a missing manager and a null answer in
// the same way.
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

// Replaces all the readers at once; passing an empty set removes them, and the functions below
// then use their fallbacks.
void setServiceFields(ServiceFields f) { fields() = std::move(f); }

bool hasManager() { return vr::globals().gnv_app.isValid(); }

vr::Nullable<std::string> displayName()
{
    if (!hasManager()) return vr::null;
    // The registered reader wins, even when it answers null; the application object's own name is
    // used only while no reader is set.
    if (fields().displayName) return fields().displayName();
    vr::Ref<vr::Application> app = vr::globals().application;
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
    if (!hasManager() || !fields().debug) return false;
    // Debugging counts as on while the manager holds a valid debug service; there is no separate
    // flag.
    return fields().debug().isValid();
}

vr::Ref<vr::Object> errorService()
{
    if (!hasManager() || !fields().error) return {};
    return fields().error();
}

bool registryAvailable()
{
    vr::Value v = callManager("of_isregistryavailable");
    // Null, which includes having no manager, reads as false.
    return !v.isNull() && v.toBool();
}

vr::Nullable<std::string> userKey() { return textOf("of_getuserkey"); }
vr::Nullable<std::string> userIniFile() { return textOf("of_getuserinifile"); }
vr::Nullable<std::string> helpFile() { return textOf("of_gethelpfile"); }

bool microHelpOn()
{
    vr::Value v = callManager("of_getmicrohelp");
    return !v.isNull() && v.toBool();
}

}  // namespace appmanager_link
