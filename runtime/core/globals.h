// The global objects every script can reach: the application, message and error objects, and the
// framework's slots for its application manager and transaction. Tests reset or inject them.
#pragma once

#include "runtime/core/object.h"

namespace vr {

class Application;
class Message;
class ErrorObject;

struct Globals {
    Ref<Application> application;
    Ref<Message> message;
    Ref<ErrorObject> error;
    Ref<Object> gnv_app;  // the framework's application manager
    Ref<Object> sqlca;  // the framework's transaction
    Ref<Object> sqlda;  // the dynamic description area
    Ref<Object> sqlsa;  // the dynamic staging area
    // The application's "creating" guard: while on, failures of creation by name are not reported.
    bool creating = false;
};

Globals& globals();

// Resets the whole runtime to its start state (tests): drops every object without events, clears the
// globals, the post queue, dispatch and halt state, overrides, and restores the system clock, headless
// loop and timers, and the default environment record.
void resetRuntime();

}  // namespace vr
