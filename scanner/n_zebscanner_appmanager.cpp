// The scanner's application manager: settings, logon and the orderly end of sqlca.
#include "scanner/n_zebscanner_appmanager.h"

#include <filesystem>

#include "data/n_cst_trregistration.h"
#include "data/n_tr.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/service_switch.h"
#include "runtime/db/connection_settings.h"
#include "runtime/db/option_check.h"
#include "runtime/db/sqlite_file.h"
#include "runtime/io/profile.h"
#include "runtime/ui/platform_dialogs.h"
#include "scanner/bf_ini_lookup.h"

VR_DEFINE(n_zebscanner_appmanager)

using String = n_zebscanner_appmanager::String;
using Integer = n_zebscanner_appmanager::Integer;
using Boolean = n_zebscanner_appmanager::Boolean;
using Long = n_zebscanner_appmanager::Long;

namespace {

vr::Ref<n_tr> sqlca() { return vr::globals().sqlca.as<n_tr>(); }

bool hasControlCharacters(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// A user name is cut by a server at 63 bytes: a longer one would log on as another user, or not at all. Both
// databases take the same, so that a user ID that serves one serves the other.
constexpr size_t kMostUserIdBytes = 63;

bool takenUserId(const std::string& id)
{
    return id.size() <= kMostUserIdBytes;
}

// The first setting of [Database] that no connection could take, as one sentence naming it and its INI
// file; "" when each can be taken. The value itself is never repeated: it may be of any size.
std::string unusableSetting(const vr::Transaction& tr, const std::string& inifile)
{
    auto said = [&](const char* key, const std::string& problem, const std::string& todo) {
        return std::string("The setting ") + key + "= in section [Database] of " + inifile + " " + problem + ": " + todo + ".";
    };
    const std::optional<vr::db::Backend> backend = vr::db::parseDbms(tr.DBMS);
    if (!backend) return said("DBMS", "names no database this program knows", "write SQLite or PostgreSQL");

    // A path longer than the system's limit opens no file; a database name is cut by the server at 63.
    const bool sqlite = *backend == vr::db::Backend::SQLite;
    const std::string todo = sqlite ? "write the path of the security database's file" : "write the name of the security database";
    if (sqlite && tr.Database.empty()) return said("Database", "names no database file", todo);
    if (sqlite && tr.Database.size() > 4095) return said("Database", "is longer than a file path can be", todo);
    if (!sqlite && tr.Database.size() > 63) return said("Database", "is longer than a database name can be (63 characters)", todo);
    if (hasControlCharacters(tr.Database)) return said("Database", "holds control characters", todo);

    // A host name has at most 255 characters and no blank; a longer one would be looked up as it is.
    if (tr.ServerName.size() > 255 || tr.ServerName.find(' ') != std::string::npos || hasControlCharacters(tr.ServerName))
        return said("ServerName", "is no server name", "write the server's host name or address, without blanks");

    if (const auto fault = vr::db::dbParmTextFault(*backend, tr.DBParm)) return said("DBParm", fault->problem, fault->todo);

    if (!vr::db::parseLock(tr.Lock))
        return said("Lock", "names no isolation level", "write RU, RC, RR or SS, or leave it empty");

    if (!takenUserId(tr.LogID) || hasControlCharacters(tr.LogID))
        return said("LogID", "is no user ID a database takes", "write at most " + std::to_string(kMostUserIdBytes) + " characters");
    return {};
}

// SQLite's primary result codes for a file it cannot read as a database: damaged, or no database at all.
constexpr int32_t kSqliteCorrupt = 11;
constexpr int32_t kSqliteNotADatabase = 26;

bool isDamagedFile(const vr::Transaction& tr)
{
    const int32_t code = tr.SQLDBCode & 0xff;
    return tr.SQLCode < 0 && (code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

// A logon refused: the box that says why, under the normal pointer, for the wait is over and the person is
// asked.
Integer refused(const std::string& title, const std::string& text)
{
    vr::SetPointer(vr::Pointer::Arrow);
    vr::MessageBox(title, text);
    return -1;
}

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
    if (li_init.isNull() || *li_init == -1)
        return refused("Connect", "Connection Initial Error\r\n\r\n" +
                                      scanner::iniFileProblem(ls_inifile.valueOr("Vrelmont.ini"),
                                                              vr::profileFileState(ls_inifile.valueOr("Vrelmont.ini"))));
    if (const std::string ls_unusable = unusableSetting(*tr, ls_inifile.valueOr("Vrelmont.ini")); !ls_unusable.empty())
        return refused("Connect to DB Error", ls_unusable);
    // The security tables live in an existing SQLite file: connecting would create an empty one in place of a
    // file that is not there, and the scan would fail later on tables that are missing.
    const std::string ls_file = vr::db::sqliteFile(*tr);
    std::error_code ec;
    if (!ls_file.empty() && ls_file != ":memory:" && !std::filesystem::is_regular_file(ls_file, ec))
        return refused("Connect to DB Error",
                       "The database file " + tr->Database + (ls_file == tr->Database ? "" : " (" + ls_file + ")") +
                           " could not be found: check Database= in section [Database] of " + ls_inifile.valueOr("Vrelmont.ini") +
                           ", or create the security tables there first.");
    if (!takenUserId(as_userid.valueOr("")))
        return refused("Connect to DB Error", "The User ID is longer than a database takes: log on with a User ID of at most " +
                                                  std::to_string(kMostUserIdBytes) + " characters (bytes in UTF-8).");
    tr->of_setuser(as_userid, as_password);
    tr->LogID = as_userid.valueOr("");
    tr->LogPass = as_password.valueOr("");
    // A connect that answers nothing has not connected. A damaged file may be refused at its opening; else
    // it opens whatever it holds, and its catalog, read once, says whether it is a database at all. Damage
    // further in is met by the scan, which says so the same way.
    Long ll_rc = tr->of_connect();
    bool lb_damaged = !ls_file.empty() && isDamagedFile(*tr);
    std::string ls_words = tr->SQLErrText;
    if (!ll_rc.isNull() && *ll_rc == 0 && !ls_file.empty()) {
        std::unique_ptr<vr::db::Cursor> catalog = tr->openCursor("SELECT count(*) FROM sqlite_master");
        if (catalog) catalog->fetch();
        catalog.reset();
        lb_damaged = isDamagedFile(*tr);
        ls_words = tr->SQLErrText;
        // The read's transaction would keep other writers of the file waiting.
        tr->rollback();
    }
    if (lb_damaged) {
        if (tr->isConnected()) tr->of_disconnect();
        return refused("Connect to DB Error",
                       "The database file " + tr->Database + (ls_file == tr->Database ? "" : " (" + ls_file + ")") +
                           " is damaged and could not be read. The database answered:\r\n\r\n" + ls_words +
                           "\r\n\r\nRestore it from a copy, or move it away: the run command then makes a new one with the "
                           "security tables.");
    }
    if (ll_rc.isNull() || *ll_rc != 0) {
        // The driver refuses an option of DBParm, or its value, on its own, before any server is asked: the
        // setting is named, and the driver's words say what it could not take. Its own check of the options
        // tells so; a server that does not answer keeps its words, whatever they name.
        const std::string ls_client = "SQLSTATE = 08001\r\n";
        const vr::db::Backend le_backend = vr::db::parseDbms(tr->DBMS).value_or(vr::db::Backend::SQLite);
        if (ls_words.rfind(ls_client, 0) == 0 &&
            vr::db::refusedForAnOption(le_backend, tr->DBParm, std::string_view(ls_words).substr(ls_client.size())))
            return refused("Connect to DB Error",
                           "The setting DBParm= in section [Database] of " + ls_inifile.valueOr("Vrelmont.ini") +
                               " holds an option the database driver refused. The driver answered:\r\n\r\n" +
                               ls_words.substr(ls_client.size()) + "\r\n\r\nCorrect that option, or remove it.");
        return refused("Connect to DB Error", std::to_string(tr->SQLDBCode) + " " + tr->SQLErrText);
    }
    return 1;
}
