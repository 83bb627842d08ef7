// Finding the application manager's data services through `gnv_app`.
#include "data/app_data_services.h"

#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "runtime/core/globals.h"

namespace vr::data {

// Each lookup starts afresh from gnv_app and stops with null at the first step that is missing.
AppDataServices* appDataServices()
{
    Ref<Object> app = globals().gnv_app;
    if (!app.isValid()) return nullptr;
    // The pointer carries no ownership, so it must not outlive the manager.
    return dynamic_cast<AppDataServices*>(app.get());
}

Ref<n_cst_sqlspy> activeSqlSpy()
{
    AppDataServices* app = appDataServices();
    if (!app || !app->inv_debug.isValid()) return {};
    return app->inv_debug->inv_sqlspy;
}

}  // namespace vr::data
