// The variant choice of the service factories.
#include "services/service_factory.h"

#include "runtime/core/globals.h"

namespace service_factory {

namespace {
// Decides whether the 16-bit variant is wanted, reading the flag from the registered source or,
// without one, from the runtime's environment record.
EnvironmentSource& source()
{
    static EnvironmentSource s;
    return s;
}
}  // namespace

void setEnvironmentSource(EnvironmentSource s) { source() = std::move(s); }

bool win16Wanted()
{
    // Comes first, so a missing manager raises the error even when the flag could be read without
    // it.
    if (!vr::globals().gnv_app.isValid()) vr::throwNullReference("Null object reference: gnv_app");
    if (!source()) return vr::isTrue(vr::environmentRecord().Win16);
    vr::Ref<vr::Environment> env = source()();
    return vr::isTrue(env.checked()->Win16);
}

}  // namespace service_factory
