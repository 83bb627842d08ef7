// The event-dispatch boundary: where the event loop, posted calls and the UI layer run a script. A run-time
// error that reaches it fills the global error object and raises the application's systemerror event;
// the rest of that dispatch is abandoned. Halt ends the program from inside any script.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/ref.h"
#include "runtime/core/runtime_error.h"
#include "runtime/core/value.h"

namespace vr {

class Object;

// Thrown by halt(). Deliberately not a std::exception, so that no catch-all of a script swallows it.
struct HaltRequest {};

// Ends the program: the calling script does not continue, enclosing scripts and modal loops unwind, then
// the outermost dispatch runs the application's close and destroy events.
[[noreturn]] void halt();
// The program has ended, by halt or at the end of runApplication (close and destroy have run); no
// further dispatch runs.
bool halted();
// A halt was requested inside a nested dispatch (a modal loop) and is waiting for the enclosing scripts to
// unwind. Code that runs a modal loop calls checkHalt() when the loop returns.
bool haltPending();
void checkHalt();

// Runs fn as one event script started by the loop. Answers false when a run-time error abandoned it (the
// error went to systemerror) or a halt ended it, and without running it once a halt is pending or done. When
// the dispatch returns to an idle loop (the main loop, or the modal loop of a response window opened by the
// script below it): the normal pointer is restored and the queued posts run.
bool dispatch(const std::function<void()>& fn);
// Raises an event as the loop does, inside its own dispatch: answers the event's answer, or NULL when the
// target is gone, its class chain has no script for the event, or the dispatch was abandoned.
Value dispatchEvent(const Ref<Object>& target, std::string_view event, std::vector<Value> args = {});
// Number of dispatches on the stack (0: the loop is idle).
int dispatchDepth();

// A response window's modal loop runs inside the script that opened it, which waits until the window closes.
// While the loop runs it stands for the main loop: whenever no script runs above the one that opened the
// window, the loop is idle, so posted calls run and the pointer comes back there as they do at the main loop.
// Each call to enterModalLoop is paired with one to leaveModalLoop; modal loops nest.
void enterModalLoop();
void leaveModalLoop();
// Number of modal loops running (0: only the main loop).
int modalLoopDepth();

// The objects whose scripts (events and functions called by name) run now, the innermost last, each with the
// number of modal loops that ran when it began: one that began below the innermost loop waits for it. A
// gesture's entry stands for a person's gesture on its object as the window system delivers it: the scripts
// beneath it (a job that lets events through, a timer's script) did not make it.
struct RunningScript {
    Object* object;
    int modalDepth;
    bool gesture = false;
};
const std::vector<RunningScript>& runningScripts();
// Lists an object's script as running while it lives.
class ScriptRunning {
public:
    explicit ScriptRunning(Object* object);
    ~ScriptRunning();
    ScriptRunning(const ScriptRunning&) = delete;
    ScriptRunning& operator=(const ScriptRunning&) = delete;
};
// Lists a gesture on an object (a key, a click, a choice, a drop) while the window system's event for it runs.
class GestureRunning {
public:
    explicit GestureRunning(Object* target);
    ~GestureRunning();
    GestureRunning(const GestureRunning&) = delete;
    GestureRunning& operator=(const GestureRunning&) = delete;
};
// True when no script runs above the innermost loop (the main loop, or the innermost modal loop).
bool dispatchIdle();

// Fills the error object from e and raises the application's systemerror event, without unwinding; lets
// a HaltRequest through when that script halts.
void reportRuntimeError(const RuntimeError& e);
// The run-time error of a failed creation by name, unless the application's creating guard is on.
void reportCreationFailure(const std::string& className, const std::string& reason);

// Runs the application's close then destroy events once (halt, or the end of the run), then lets the event
// loop's backend release the windows still open.
void finishApplication();

// Clears dispatch and halt state (tests).
void resetDispatchState();

}  // namespace vr
