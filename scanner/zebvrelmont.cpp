// The scanner's application object: its five life events.
#include "scanner/zebvrelmont.h"

#include "app/n_msg.h"
#include "data/n_tr.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/error_object.h"
#include "runtime/core/globals.h"
#include "runtime/db/dynamic_sql.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/window.h"
#include "scanner/n_zebscanner_appmanager.h"
#include "scanner/security_library.h"

// Fills the shared globals, starts the manager, opens the first window and takes it all down
// again. The events meet in vr::globals(): createEvent fills it, openEvent adds the manager as
// gnv_app, and systemerrorEvent looks there to decide who reports an error. closeEvent ends the
// manager alone, leaving the other globals to destroyEvent.
VR_DEFINE(zebvrelmont)

void zebvrelmont::createEvent()
{
    AppName = "zebvrelmont";
    // The scanner's own DataPane objects come from its built-in definitions only.
    scanner::installSecurityLibrary();
    vr::Globals& g = vr::globals();
    g.message = vr::create<n_msg>();
    g.sqlca = vr::create<n_tr>();
    g.sqlda = vr::create<vr::DynamicDescriptionArea>();
    g.sqlsa = vr::create<vr::DynamicStagingArea>();
    // An error object that already exists is kept, while the four globals above are replaced
    // unconditionally.
    if (!g.error.isValid()) g.error = vr::create<vr::ErrorObject>();
}

void zebvrelmont::openEvent(std::string commandline)
{
    vr::Ref<n_zebscanner_appmanager> app = vr::create<n_zebscanner_appmanager>();
    vr::globals().gnv_app = app;
    app->zeb_open(commandline);
    // zeb_open can end the program or ask for its end; the application list must not open then.
    if (vr::halted() || vr::haltPending()) return;
    vr::Ref<vr::Window> lw_applist;
    vr::Open(lw_applist, "w_zebsecurity_applist");
}

void zebvrelmont::systemerrorEvent()
{
    vr::Ref<n_zebscanner_appmanager> app = vr::globals().gnv_app.as<n_zebscanner_appmanager>();
    if (!app.isValid()) {
        // No manager (before open, after close): report the error plainly and end.
        std::string ls_text;
        if (vr::globals().error.isValid())
            ls_text = "Error Number " + std::to_string(vr::globals().error->Number) + ".\r\nError text = " +
                      vr::globals().error->Text + ".";
        vr::MessageBox("System Error", ls_text, vr::Icon::StopSign);
        vr::halt();
    }
    // While ib_creating is set the event ends here, so the manager is not asked to report before
    // it is ready.
    if (app->ib_creating) return;
    app->TriggerEvent("zeb_systemerror");
}

void zebvrelmont::closeEvent()
{
    vr::Ref<vr::Object> app = vr::globals().gnv_app;
    if (app.isValid()) vr::destroy(app);
}

void zebvrelmont::destroyEvent()
{
    vr::Globals& g = vr::globals();
    // The loop holds the addresses of the slots, so destroy receives the globals themselves and
    // not copies of the references.
    for (vr::Ref<vr::Object>* slot : {&g.sqlca, &g.sqlda, &g.sqlsa})
        if (slot->isValid()) vr::destroy(*slot);
    if (g.error.isValid()) vr::destroy(g.error);
    if (g.message.isValid()) vr::destroy(g.message);
}
