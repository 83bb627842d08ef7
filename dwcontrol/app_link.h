// What the DataPane control reads of the application manager (gnv_app): its micro-help switch, its error
// service, the debug service's SQL spy and the application's display name. The manager is reached by
// name, so the control works with any application manager and with none.
#pragma once

#include <string>

#include "runtime/core/object.h"

namespace dwcontrol {

// The micro-help switch: TRUE only when the manager answers TRUE.
bool microHelpOn();
// The error service when the application switched it on; null otherwise.
vr::Ref<vr::Object> errorService();
// The debug service's SQL spy when both are on; null otherwise.
vr::Ref<vr::Object> sqlSpy();
// The title of the control's messages: the application object's display name.
std::string displayName();

}  // namespace dwcontrol
