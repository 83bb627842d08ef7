// A small program that ends while it still holds many datastores, each with the objects its events handed
// out, and objects that end others when they go: run as a child process by the program-end test. It returns
// from main, calls exit from inside a script, or halts from its application's open event. It must exit with
// status 0, without a sanitizer report, and with every object it held ended by the time the process is gone.
//
// Usage: datastore_exit_child return|exit|halt
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/object.h"
#include "runtime/datapane/datastore.h"

namespace {

const char* kSyntax = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="items.id")
 column=(type=char(10) name=b dbname="items.b"))
)SYN";

constexpr int kStores = 200;

// The program's own objects still in memory; each says so in its constructor and destructor.
int g_inMemory = 0;

class n_ds_counted : public vr::DataStore {
    VR_CLASS(n_ds_counted, vr::DataStore)
public:
    n_ds_counted() { ++g_inMemory; }
    ~n_ds_counted() override { --g_inMemory; }
};

// Ends the objects it was given when it goes: its store when it is released, its part and the next one in
// its chain in its destructor event, as a service ends what it made.
class n_ender : public vr::NonVisualObject {
    VR_CLASS(n_ender, vr::NonVisualObject)
public:
    n_ender() { ++g_inMemory; }
    ~n_ender() override
    {
        vr::destroy(store);
        --g_inMemory;
    }
    int32_t destructor() override
    {
        vr::destroy(next);
        return 0;
    }
    VR_EVENT(destructor)

    vr::Ref<vr::Object> store;
    vr::Ref<vr::Object> next;
};

// Ends the program from inside its script, with itself still on the call stack.
class n_quitter : public vr::NonVisualObject {
    VR_CLASS(n_quitter, vr::NonVisualObject)
public:
    void ue_quit() { std::exit(0); }
    VR_EVENT(ue_quit)
};

void makeObjects()
{
    std::vector<vr::Ref<n_ender>> enders;
    for (int i = 0; i < kStores; ++i) {
        vr::Ref<n_ds_counted> ds = vr::create<n_ds_counted>();
        std::string err;
        if (ds->Create(kSyntax, err) != 1) {
            std::fprintf(stderr, "datastore_exit_child: %s\n", err.c_str());
            std::_Exit(1);
        }
        // Focus moving through the columns hands out the dwo of each, kept by the store's event bridge.
        ds->InsertRow(0);
        ds->pane().setColumn("id");
        ds->pane().setColumn("b");
        vr::Ref<n_ender> ender = vr::create<n_ender>();
        ender->store = ds;
        ender->own(vr::create<n_ender>());
        if (!enders.empty()) enders.back()->next = ender;
        enders.push_back(ender);
    }
    enders.back()->next = enders.front();
}

class n_exit_app : public vr::Application {
    VR_CLASS(n_exit_app, vr::Application)
public:
    void openEvent(std::string commandline) override
    {
        (void)commandline;
        makeObjects();
        vr::halt();
    }
    VR_EVENT_AS(openEvent, "open")
};

// Runs after the runtime has ended what it held: nothing of the program may be left.
void checkEverythingEnded()
{
    if (g_inMemory != 0 || vr::liveObjectCount() != 0) {
        std::fprintf(stderr, "datastore_exit_child: %d objects still in memory, %zu in the store\n", g_inMemory,
                     vr::liveObjectCount());
        std::_Exit(3);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "return" && mode != "exit" && mode != "halt") {
        std::fprintf(stderr, "usage: datastore_exit_child return|exit|halt\n");
        return 2;
    }
    // Registered before the first object is made, so that it runs after the runtime's own end.
    std::atexit(&checkEverythingEnded);
    if (mode == "halt") {
        vr::Ref<n_exit_app> app = vr::create<n_exit_app>();
        vr::runApplication(app, "");
        return vr::halted() ? 0 : 4;
    }
    makeObjects();
    if (mode == "exit") vr::create<n_quitter>()->TriggerEvent("ue_quit");
    return 0;
}

VR_DEFINE(n_ds_counted, n_ender, n_quitter, n_exit_app)
