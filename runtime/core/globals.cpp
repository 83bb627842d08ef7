// The global objects and the runtime reset.
#include "runtime/core/globals.h"

#include "runtime/core/clock.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/environment.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/timer_service.h"

namespace vr {

// Makes the one shared Globals on first use, and resets the runtime by clearing each service in
// turn.
Globals& globals()
{
    static Globals g;
    return g;
}

void resetRuntime()
{
    // These references own nothing: the objects live until releaseAllObjects below.
    globals() = Globals{};
    resetEventLoop();
    resetDispatchState();
    setTimerService(nullptr);
    setClock(nullptr);
    resetEnvironmentRecord();
    ClassRegistry::instance().clearOverrides();
    releaseAllObjects();
}

}  // namespace vr
