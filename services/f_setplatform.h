// The factory of the platform service: makes the variant for the running system (16-bit flag of the
// environment: TRUE the 16-bit variant, FALSE or NULL the 32-bit one) or destroys the service held.
#pragma once

#include "runtime/core/nullable.h"
#include "runtime/core/ref.h"
#include "services/n_cst_platform.h"

// 1 made or destroyed; 0 nothing to do; -1 for a NULL switch, the reference untouched. Making one without a
// valid application manager raises the null-object-reference run-time error.
int f_setplatform(vr::Ref<n_cst_platform>& anv_platform, const vr::Boolean& ab_switch);
