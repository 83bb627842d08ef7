// What the file and platform factories share: the run-time check of the application manager and the
// environment's 16-bit flag that chooses the variant.
//
// The flag is read from the application manager's environment object (gnv_app.ienv_object) through the
// source the manager registers with setEnvironmentSource; until one is registered, from the environment
// record that such an object reports (runtime/core/environment.h).
#pragma once

#include <functional>

#include "runtime/core/environment.h"

namespace service_factory {

using EnvironmentSource = std::function<vr::Ref<vr::Environment>()>;
// nullptr goes back to the environment record.
void setEnvironmentSource(EnvironmentSource source);

// TRUE when the 16-bit variant is to be made. Without a valid manager, or with a source that answers no
// valid environment object, the null-object-reference run-time error is raised.
bool win16Wanted();

}  // namespace service_factory
