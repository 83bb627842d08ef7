// How the data classes reach the application-wide services they report to. The application manager
// (`gnv_app`) lives above this library, so it takes its public fields `inv_trregistration`, `inv_dwcache`
// and `inv_debug` from AppDataServices by deriving from it; the data classes find them through
// appDataServices(), which answers null while `gnv_app` holds no such manager. A switched-off service is
// a null reference, so every caller tests each step and goes on without it.
#pragma once

#include "runtime/core/ref.h"

class n_cst_trregistration;
class n_cst_dwcache;
class n_cst_debug;
class n_cst_sqlspy;

namespace vr::data {

class AppDataServices {
public:
    virtual ~AppDataServices() = default;

    Ref<n_cst_trregistration> inv_trregistration;
    Ref<n_cst_dwcache> inv_dwcache;
    Ref<n_cst_debug> inv_debug;
};

// The fields of the manager in `gnv_app`; null when it holds no valid object or one without them.
AppDataServices* appDataServices();
// The SQL spy of the manager's debug service, tested step by step; null when any step is missing.
Ref<n_cst_sqlspy> activeSqlSpy();

}  // namespace vr::data
