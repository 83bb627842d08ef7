// The dispatch boundary: the system-error route, halt, and the end of the outermost script.
#include "runtime/core/dispatch.h"

#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/error_object.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"

namespace vr {

namespace {

struct DispatchState {
    int depth = 0;
    bool haltPending = false;
    bool halted = false;
    bool finishing = false;
    bool reporting = false;
    // The depth at which each running modal loop was entered, innermost last.
    std::vector<int> modalBases;
};

DispatchState& state()
{
    static DispatchState s;
    return s;
}

// True for a source file of the runtime layer itself ("<root>/runtime/<module>/..."), however the compiler
// spelt the path (absolute, or relative to a build folder when a compiler cache rewrites paths), and not for
// a test's or program's file in a folder of the same name ("tests/runtime/...").
bool isRuntimeSource(std::string_view file)
{
    for (size_t at = file.find("runtime/"); at != std::string_view::npos; at = file.find("runtime/", at + 1)) {
        if (at == 0) return true;
        if (file[at - 1] != '/') continue;
        const std::string_view before = file.substr(0, at - 1);
        const size_t slash = before.rfind('/');
        const std::string_view parent = slash == std::string_view::npos ? before : before.substr(slash + 1);
        if (parent != "tests") return true;
    }
    return false;
}

// The line is only meaningful when the error was raised in a script's own code; for one raised inside the
// runtime (a checked reference, an array bound) the runtime's own line would mislead, so it reads 0.
int32_t scriptLine(const RuntimeError& e)
{
    const std::string_view file = e.file() ? e.file() : "";
    if (file.empty() || isRuntimeSource(file)) return 0;
    return e.line();
}

}  // namespace

void halt()
{
    throw HaltRequest{};
}

bool halted()
{
    return state().halted;
}

bool haltPending()
{
    return state().haltPending;
}

void checkHalt()
{
    if (state().haltPending && state().depth > 0) throw HaltRequest{};
}

int dispatchDepth()
{
    return state().depth;
}

void enterModalLoop()
{
    state().modalBases.push_back(state().depth);
    // Calls posted before the loop started (by the script that opened the window, or its open event) run in
    // the loop, before anything else the window does.
    if (postedCount() > 0) eventLoop().wakeUp();
}

void leaveModalLoop()
{
    if (!state().modalBases.empty()) state().modalBases.pop_back();
}

int modalLoopDepth()
{
    return static_cast<int>(state().modalBases.size());
}

namespace {

std::vector<RunningScript>& scriptStack()
{
    static std::vector<RunningScript> stack;
    return stack;
}

}  // namespace

const std::vector<RunningScript>& runningScripts() { return scriptStack(); }

ScriptRunning::ScriptRunning(Object* object) { scriptStack().push_back({object, modalLoopDepth()}); }

ScriptRunning::~ScriptRunning() { scriptStack().pop_back(); }

GestureRunning::GestureRunning(Object* target) { scriptStack().push_back({target, modalLoopDepth(), true}); }

GestureRunning::~GestureRunning() { scriptStack().pop_back(); }

bool dispatchIdle()
{
    const DispatchState& s = state();
    return s.depth == (s.modalBases.empty() ? 0 : s.modalBases.back());
}

void reportRuntimeError(const RuntimeError& e)
{
    DispatchState& s = state();
    auto err = globals().error.lock();
    if (!err) {
        err = create<ErrorObject>().lock();
        globals().error = err;
    }
    err->Number = e.number();
    err->Text = e.text();
    err->WindowMenu = e.windowMenu();
    err->ObjectName = e.object();
    err->ObjectEvent = e.script();
    err->Line = scriptLine(e);

    auto app = globals().application.lock();
    if (!app || !app->hasScript("systemerror")) {
        std::fprintf(stderr, "%s\n", err->describe().c_str());
        return;
    }
    // An error inside systemerror itself must not recurse into systemerror.
    if (s.reporting) {
        std::fprintf(stderr, "%s\n", err->describe().c_str());
        return;
    }
    s.reporting = true;
    struct Reset {
        ~Reset() { state().reporting = false; }
    } reset;
    try {
        app->TriggerEvent("systemerror");
    } catch (const RuntimeError& inner) {
        std::fprintf(stderr, "Error in systemerror: %d %s\n", inner.number(), inner.text().c_str());
    }
}

void reportCreationFailure(const std::string& className, const std::string& reason)
{
    if (globals().creating) return;
    reportRuntimeError(RuntimeError(ErrorCode::CreateFailed, "Cannot create object: " + className + " " + reason));
}

void finishApplication()
{
    DispatchState& s = state();
    if (s.finishing || s.halted) return;
    s.finishing = true;
    auto app = globals().application.lock();
    for (const char* ev : {"close", "destroy"}) {
        if (!app) break;
        s.depth++;
        try {
            app->TriggerEvent(ev);
        } catch (const RuntimeError& e) {
            try {
                reportRuntimeError(e);
            } catch (const HaltRequest&) {
            }
        } catch (const HaltRequest&) {
            // Already ending: a halt in close or destroy only cuts that script short.
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Error in %s: %s\n", ev, e.what());
        }
        s.depth--;
    }
    s.halted = true;
    s.finishing = false;
    s.haltPending = false;
    restorePointer();
    eventLoop().shutdown();
    eventLoop().quit();
}

bool dispatch(const std::function<void()>& fn)
{
    DispatchState& s = state();
    // Between a halt and the application's close event no new script starts, whatever its road (a posted
    // call, a timer's tick, a toolkit signal): the scripts on the stack only unwind.
    if (s.halted || s.haltPending) return false;
    bool ok = true;
    bool halting = false;
    s.depth++;
    try {
        fn();
    } catch (const RuntimeError& e) {
        ok = false;
        try {
            reportRuntimeError(e);
        } catch (const HaltRequest&) {
            halting = true;  // the usual end of a systemerror script
        }
    } catch (const HaltRequest&) {
        ok = false;
        halting = true;
    } catch (const std::exception& e) {
        // A fault of the program itself: report it like a run-time error rather than end the program.
        ok = false;
        try {
            reportRuntimeError(RuntimeError(0, e.what()));
        } catch (const HaltRequest&) {
            halting = true;
        }
    }
    s.depth--;
    // The systemerror script may itself have asked for a halt.
    if (halting || s.haltPending) {
        if (s.depth > 0) {
            // Scripts are still on the stack (we ran inside a modal loop or Yield): let them unwind first.
            s.haltPending = true;
            eventLoop().exitModalLoops();
            return false;
        }
        s.haltPending = false;
        finishApplication();
        return false;
    }
    if (dispatchIdle()) {
        restorePointer();
        runPosted();
    }
    return ok;
}

Value dispatchEvent(const Ref<Object>& target, std::string_view event, std::vector<Value> args)
{
    Value answer = Value::nullOf(ValueType::Unset);
    dispatch([&] {
        auto obj = target.lock();
        if (!obj || !obj->hasScript(event)) return;
        answer = obj->Dynamic(event, args);
    });
    return answer;
}

void resetDispatchState()
{
    state() = DispatchState{};
}

}  // namespace vr
