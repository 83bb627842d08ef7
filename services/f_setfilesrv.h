// The factory of the file service: makes the variant for the running system (16-bit flag of the
// environment: TRUE the 16-bit variant, FALSE or NULL the 32-bit one) or destroys the service held.
#pragma once

#include "runtime/core/nullable.h"
#include "runtime/core/ref.h"
#include "services/n_cst_filesrv.h"

// 1 made or destroyed; 0 nothing to do (TRUE on a reference that holds a service, FALSE on one that holds
// none); -1 for a NULL switch, the reference untouched. Making one without a valid application manager
// raises the null-object-reference run-time error.
int f_setfilesrv(vr::Ref<n_cst_filesrv>& anv_filesrv, const vr::Boolean& ab_switch);
