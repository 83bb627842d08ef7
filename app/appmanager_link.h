// How the windows reach the application manager (gnv_app): its getters are called by name on the global
// slot, and its fields (the application object, the error service) are read from the typed manager, or
// through a reader registered in its place (a test double; the debug service, which the manager does not
// hold yet). Without a manager every answer is the "nothing set" one: empty texts, no registry, no services.
#pragma once

#include <functional>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

namespace appmanager_link {

// The manager's public fields, as a stand-in for the manager hands them over; an unset reader reads the
// typed manager.
struct ServiceFields {
    std::function<vr::Ref<vr::Object>()> debug;  // inv_debug
    std::function<vr::Ref<vr::Object>()> error;  // inv_error
    std::function<vr::Nullable<std::string>()> displayName;  // iapp_object.DisplayName; NULL: no application object
};
void setServiceFields(ServiceFields fields);

bool hasManager();
// The running application's display name; NULL when the manager holds no application object.
vr::Nullable<std::string> displayName();
// The display name, or "" when there is none (message-box titles).
std::string titleName();
bool debugOn();
vr::Ref<vr::Object> errorService();
bool registryAvailable();
vr::Nullable<std::string> userKey();
vr::Nullable<std::string> userIniFile();
vr::Nullable<std::string> helpFile();

}  // namespace appmanager_link
