// The scanner's application manager: settings, logon and the orderly end of sqlca.
#include "scanner/n_zebscanner_appmanager.h"

#include <filesystem>

#include "data/n_cst_trregistration.h"
#include "data/n_tr.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/service_switch.h"
#include "runtime/db/sqlite_file.h"
#include "runtime/io/profile.h"
#include "runtime/ui/platform_dialogs.h"

VR_DEFINE(n_zebscanner_appmanager)

using String = n_zebscanner_appmanager::String;
using Integer = n_zebscanner_appmanager::Integer;
using Boolean = n_zebscanner_appmanager::Boolean;
using Long = n_zebscanner_appmanager::Long;

namespace {

vr::Ref<n_tr> sqlca() { return vr::globals().sqlca.as<n_tr>(); }

}  // namespace

int32_t n_zebscanner_appmanager::constructor()
{
    Super::constructor();
    if (iapp_object.isValid()) iapp_object->DisplayName = "Vrelmont Utility";
    of_setappinifile(std::string("Vrelmont.ini"));
    of_setversion(std::string("Version 1.0"));
    of_setlogo(std::string("key.bmp"));
    of_setcopyright(std::string("Vrelmont Utility records the menu items, controls and columns of an application's "
                                "windows for its security administration."));
    return 0;
}

int32_t n_zebscanner_appmanager::destructor()
{
    // Registration off first: the service ends every transaction it holds, sqlca included, which commits (or
    // rolls back) and disconnects in its own destructor.
    of_settrregistration(false);
    Super::destructor();
    if (vr::Ref<n_tr> tr = sqlca(); tr.isValid()) tr->of_disconnect();
    return 0;
}

void n_zebscanner_appmanager::zeb_open(const String& as_commandline)
{
    Super::zeb_open(as_commandline);
    of_settrregistration(true);
    if (inv_trregistration.isValid()) inv_trregistration->of_register(sqlca());
    Integer li_rc = of_logondlg();
    if (li_rc.isNull() || *li_rc <= 0) TriggerEvent("zeb_exit");
}

Integer n_zebscanner_appmanager::zeb_logon(const String& as_userid, const String& as_password)
{
    Super::zeb_logon(as_userid, as_password);
    vr::SetPointer(vr::Pointer::HourGlass);
    vr::Ref<n_tr> tr = sqlca();
    // A bare INI name is found where the INI functions find it (working folder, then the Windows folder);
    // the transaction's own file test looks only in the working folder.
    String ls_inifile = of_getappinifile();
    if (!ls_inifile.isNull() && !ls_inifile->empty()) {
        const std::string ls_host = vr::profileHostPath(*ls_inifile, false);
        if (!ls_host.empty()) ls_inifile = ls_host;
    }
    Integer li_init = tr.isValid() ? tr->of_init(ls_inifile, std::string("Database")) : Integer(int16_t(-1));
    if (li_init.isNull() || *li_init == -1) {
        vr::MessageBox("Connect", "Connection Initial Error");
        return -1;
    }
    // The security tables live in an existing SQLite file: connecting would create an empty one in place of a
    // file that is not there, and the scan would fail later on tables that are missing.
    const std::string ls_file = vr::db::sqliteFile(*tr);
    std::error_code ec;
    if (!ls_file.empty() && ls_file != ":memory:" && !std::filesystem::is_regular_file(ls_file, ec)) {
        vr::MessageBox("Connect to DB Error",
                       "The database file " + tr->Database + (ls_file == tr->Database ? "" : " (" + ls_file + ")") +
                           " could not be found: check Database= in section [Database] of " + ls_inifile.valueOr("Vrelmont.ini") +
                           ", or create the security tables there first.");
        return -1;
    }
    tr->of_setuser(as_userid, as_password);
    tr->LogID = as_userid.valueOr("");
    tr->LogPass = as_password.valueOr("");
    // A connect that answers nothing has not connected.
    Long ll_rc = tr->of_connect();
    if (ll_rc.isNull() || *ll_rc != 0) {
        vr::MessageBox("Connect to DB Error", std::to_string(tr->SQLDBCode) + " " + tr->SQLErrText);
        return -1;
    }
    return 1;
}
