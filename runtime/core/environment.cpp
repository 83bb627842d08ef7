// The environment record and GetEnvironment.
#include "runtime/core/environment.h"

// Keeps one process-wide record and copies it into a caller's object on request.
VR_DEFINE(vr::Environment)

namespace vr {

EnvironmentRecord& environmentRecord()
{
    static EnvironmentRecord record;
    return record;
}

void resetEnvironmentRecord()
{
    environmentRecord() = EnvironmentRecord{};
}

int GetEnvironment(Environment& env)
{
    // The cast assigns only the record part, leaving the object's NonVisualObject base untouched.
    static_cast<EnvironmentRecord&>(env) = environmentRecord();
    return 1;
}

int GetEnvironment(const Ref<Environment>& env)
{
    auto p = env.lock();
    if (!p) return -1;
    return GetEnvironment(*p);
}

}  // namespace vr
