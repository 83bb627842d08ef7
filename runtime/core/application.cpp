// Running the application's life events.
#include "runtime/core/application.h"

#include "runtime/core/allocator.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"

// Runs the program's life: the create and open events, the main loop or the posted calls, then the
// closing step, with each stage after create skipped once a halt is in force.
VR_DEFINE(vr::Application)

namespace vr {

int runApplication(const Ref<Application>& app, const std::string& commandline, const std::function<void()>& loop)
{
    configureAllocator();
    // Set before create is raised, so that its script already finds the application in globals().
    globals().application = app;
    dispatch([&] { app->TriggerEvent("create"); });
    if (!halted()) dispatch([&] { app->TriggerEvent("open", {Value(commandline)}); });
    if (!halted()) {
        if (loop) loop();
        else runPosted();
    }
    if (!halted()) finishApplication();
    return 0;
}

}  // namespace vr
