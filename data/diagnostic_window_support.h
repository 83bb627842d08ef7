// What the debug service's and the SQL spy's windows share: the services they call back into, each found
// step by step through the application manager so that a window outliving its service does nothing rather
// than crash, and the rule that switches a window's preferences on only where they can be stored.
#pragma once

#include "data/app_data_services.h"
#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "app/appmanager_link.h"
#include "windows/w_master.h"

namespace vr::data {

// The manager's debug service; null when the manager or the service is gone.
inline Ref<n_cst_debug> windowDebugService()
{
    AppDataServices* app = appDataServices();
    if (!app || !app->inv_debug.isValid()) return {};
    return app->inv_debug;
}

// The debug service's SQL spy; null when any step is gone.
inline Ref<n_cst_sqlspy> windowSqlSpy()
{
    Ref<n_cst_sqlspy> spy = activeSqlSpy();
    return spy.isValid() ? spy : Ref<n_cst_sqlspy>();
}

// With a registry, preferences go under the user key and stay off without one; otherwise they go to the
// user INI file and stay off without one.
inline void switchPreferencesWhereStorable(zeb_w_master& window)
{
    const Nullable<std::string> store =
        appmanager_link::registryAvailable() ? appmanager_link::userKey() : appmanager_link::userIniFile();
    if (!store.isNull() && !store->empty()) window.of_setpreference(true);
}

}  // namespace vr::data
