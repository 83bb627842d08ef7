// Typed access to the application manager held in the global gnv_app slot.
#pragma once

#include "app/n_cst_appmanager.h"
#include "runtime/core/ref.h"

// The running manager; raises the null-object-reference run-time error when gnv_app holds no live
// application manager (none created yet, destroyed, or an object of another class).
n_cst_appmanager& gnv_app();

// The manager, or an empty reference: for the callers that go on without it ("gnv_app is valid" tests).
vr::Ref<n_cst_appmanager> gnv_app_ref();
