// The DataPane control's reads of the application manager: its micro-help switch by name, its error
// service through the reader the manager registers for the windows, the SQL spy through the data services'
// fields the manager carries.
#include "dwcontrol/app_link.h"

#include "data/app_data_services.h"
#include "data/n_cst_sqlspy.h"
#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "app/appmanager_link.h"

namespace dwcontrol {

namespace {

vr::Ref<vr::Object> manager()
{
    return vr::globals().gnv_app;
}

}  // namespace

bool microHelpOn()
{
    auto p = manager().lock();
    if (!p || !p->hasHandler("of_getmicrohelp")) return false;
    vr::Value v = p->Dynamic("of_getmicrohelp");
    return !v.isNull() && v.toBool();
}

vr::Ref<vr::Object> errorService()
{
    vr::Ref<vr::Object> error = appmanager_link::errorService();
    return error.isValid() ? error : vr::Ref<vr::Object>();
}

vr::Ref<vr::Object> sqlSpy()
{
    return vr::data::activeSqlSpy();
}

std::string displayName()
{
    auto app = vr::globals().application.lock();
    return app ? app->DisplayName : std::string();
}

}  // namespace dwcontrol
