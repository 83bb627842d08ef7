// The DataPane control's reads of the application manager, by name.
#include "dwcontrol/app_link.h"

#include "runtime/core/application.h"
#include "runtime/core/globals.h"

namespace dwcontrol {

namespace {

vr::Ref<vr::Object> manager()
{
    return vr::globals().gnv_app;
}

vr::Ref<vr::Object> objectAnswer(const vr::Ref<vr::Object>& on, const char* function)
{
    auto p = on.lock();
    if (!p || !p->hasHandler(function)) return {};
    vr::Value v = p->Dynamic(function);
    if (v.isNull() || v.type() != vr::ValueType::Object) return {};
    vr::Ref<vr::Object> answer = v.toObject();
    return answer.isValid() ? answer : vr::Ref<vr::Object>();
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
    return objectAnswer(manager(), "of_geterror");
}

vr::Ref<vr::Object> sqlSpy()
{
    return objectAnswer(objectAnswer(manager(), "of_getdebug"), "of_getsqlspy");
}

std::string displayName()
{
    auto app = vr::globals().application.lock();
    return app ? app->DisplayName : std::string();
}

}  // namespace dwcontrol
