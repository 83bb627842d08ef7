// The system's transaction: profile, statements reported to the SQL spy, tracing, copying, distinct
// values and the end of its life.
#include "data/n_tr.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "data/app_data_services.h"
#include "data/n_cst_sqlspy.h"
#include "data/n_cst_trregistration.h"
#include "foundation/n_cst_conversion.h"
#include "runtime/builtins/text.h"
#include "runtime/core/globals.h"
#include "runtime/db/connection_settings.h"
#include "runtime/io/file_functions.h"
#include "runtime/io/profile.h"
#include "runtime/io/registry.h"

VR_DEFINE(zeb_n_tr, zev_n_tr, n_tr)

namespace {

using vr::types::Boolean;
using vr::types::String;

std::string lowered(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool blank(const String& s) { return s.isNull() || vr::Trim(*s).empty(); }

// The keys of the profile, in the order of the properties they fill.
const char* const kProfileKeys[9] = {"DBMS",   "Database", "LogID", "LogPassword", "ServerName",
                                     "UserID", "DatabasePassword", "Lock", "DBParm"};

// The passwords of a profile: LogPass, DBPass and DBParm's password entries.
std::vector<std::string> secretsOf(const vr::Transaction& t)
{
    std::vector<std::string> secrets{t.LogPass, t.DBPass};
    std::string error;
    if (auto entries = vr::db::parseDbParm(t.DBParm, &error))
        for (const auto& e : *entries)
            if (e.key == "password" || e.key == "pwd") secrets.push_back(e.value);
    std::erase_if(secrets, [](const std::string& s) { return s.empty(); });
    return secrets;
}

constexpr std::string_view kMask = "********";
constexpr const char* kMaskEditedText =
    "Statement not run: it was edited where the SQL spy masks a password, or the edit holds the mask (********), "
    "which would run as asterisks. Edit it elsewhere, or cancel it.";

// A statement as the SQL spy shows it: every password replaced by the mask, and where each mask stands.
struct MaskedStatement {
    std::string shown;
    struct Mask {
        size_t at;  // in `shown`
        std::string secret;
    };
    std::vector<Mask> masks;
};

MaskedStatement maskStatement(const std::string& sql, std::vector<std::string> secrets)
{
    // At one position the longest password wins, so that one holding another is masked whole.
    std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    MaskedStatement out;
    for (size_t i = 0; i < sql.size();) {
        const auto hit = std::find_if(secrets.begin(), secrets.end(),
                                      [&](const std::string& s) { return sql.compare(i, s.size(), s) == 0; });
        if (hit == secrets.end()) {
            out.shown += sql[i++];
            continue;
        }
        out.masks.push_back({out.shown.size(), *hit});
        out.shown += kMask;
        i += hit->size();
    }
    return out;
}

// The statement the user meant by editing the masked one: the edit (the part between what both texts
// begin and end with) carried over to the statement with its passwords. Nothing when the edit touched a
// mask, or when the edited text holds a mask that the edit wrote or completed (a copied line, asterisks
// typed beside a mask): what the asterisks should become cannot be known, and they would run as themselves.
std::optional<std::string> unmaskEdit(const MaskedStatement& m, const std::string& edited)
{
    const std::string& shown = m.shown;
    size_t head = 0;
    while (head < shown.size() && head < edited.size() && shown[head] == edited[head]) ++head;
    size_t tail = 0;
    while (tail < shown.size() - head && tail < edited.size() - head
           && shown[shown.size() - 1 - tail] == edited[edited.size() - 1 - tail])
        ++tail;
    const size_t from = head, to = shown.size() - tail;  // the part of `shown` the edit replaced
    for (const auto& mask : m.masks) {
        const size_t end = mask.at + kMask.size();
        const bool overlaps = from < to ? mask.at < to && from < end : mask.at < from && from < end;
        if (overlaps) return std::nullopt;
    }
    const size_t added = edited.size() - tail;  // edited[head, added) is the text the edit put in
    for (size_t at = edited.find(kMask); at != std::string::npos; at = edited.find(kMask, at + 1)) {
        const size_t end = at + kMask.size();
        const bool touches = head < added ? at < added && head < end : at < head && head < end;
        if (touches) return std::nullopt;
    }
    auto unmask = [&](size_t begin, size_t stop) {
        std::string out;
        size_t i = begin;
        for (const auto& mask : m.masks) {
            if (mask.at < begin || mask.at >= stop) continue;
            out.append(shown, i, mask.at - i);
            out += mask.secret;
            i = mask.at + kMask.size();
        }
        out.append(shown, i, stop - i);
        return out;
    };
    return unmask(0, from) + edited.substr(head, edited.size() - head - tail) + unmask(to, shown.size());
}

}  // namespace

std::string zeb_n_tr::spyName() const { return is_name.empty() ? ClassName() : is_name; }

void zeb_n_tr::reportHeading(const std::string& heading)
{
    if (vr::Ref<n_cst_sqlspy> spy = vr::data::activeSqlSpy()) spy->of_sqlsyntax(String(heading));
}

int32_t zeb_n_tr::destructor()
{
    if (isTrue(of_isconnected())) {
        if (ib_autorollback)
            of_rollback();
        else
            of_commit();
        of_disconnect();
    }
    // sqlca stays registered until the registration ends; every other transaction leaves it.
    vr::Ref<vr::Object> me = ref();
    if (!vr::globals().sqlca.sameAs(me)) {
        if (vr::data::AppDataServices* app = vr::data::appDataServices()) {
            if (vr::Ref<n_cst_trregistration> reg = app->inv_trregistration) {
                vr::Ref<zeb_n_tr> self = refAs<zeb_n_tr>();
                if (isTrue(reg->of_isregistered(self))) reg->of_unregister(self);
            }
        }
    }
    return vr::defaultAnswer();
}

zeb_n_tr::Boolean zeb_n_tr::of_isconnected() { return DBHandle() != 0; }

zeb_n_tr::Long zeb_n_tr::of_commit()
{
    if (!isTrue(of_isconnected())) return -10;
    reportHeading("Commit using " + spyName());
    commit();
    return SQLCode;
}

zeb_n_tr::Long zeb_n_tr::of_rollback()
{
    // Rolls back whenever connected: without an application manager only the report is left out.
    if (!isTrue(of_isconnected())) return -10;
    reportHeading("Rollback using " + spyName());
    rollback();
    return SQLCode;
}

zeb_n_tr::Long zeb_n_tr::of_connect()
{
    reportHeading("Connect using " + spyName());
    connect();
    return SQLCode;
}

zeb_n_tr::Long zeb_n_tr::of_disconnect()
{
    reportHeading("Disconnect using " + spyName());
    disconnect();
    return SQLCode;
}

zeb_n_tr::String zeb_n_tr::of_getsqlstate()
{
    const std::string& t = SQLErrText;
    const size_t eq = t.find('=');
    if (t.empty() || eq == std::string::npos) return std::string();
    const size_t start = eq + 2;
    // The state ends at the line end before "[", or at the first line end when the text has no "[".
    size_t end = t.find('[');
    if (end != std::string::npos)
        end = end >= 2 ? end - 2 : 0;
    else
        end = t.find("\r\n", start);
    if (end == std::string::npos || end <= start) return std::string();
    return t.substr(start, end - start);
}

zeb_n_tr::Boolean zeb_n_tr::of_gettrace() { return ib_trace; }

zeb_n_tr::Long zeb_n_tr::of_execute(const String& as_sqlstatement)
{
    if (!isTrue(of_isconnected())) return -10;
    auto refuse = [this](const char* text) {
        SQLCode = -1;
        SQLDBCode = 0;
        SQLNRows = 0;
        SQLErrText = text;
        return Long(-1);
    };
    if (as_sqlstatement.isNull() || vr::Trim(*as_sqlstatement).empty()) return refuse("No SQL statement to execute");
    std::string sql = *as_sqlstatement;
    if (vr::Ref<n_cst_sqlspy> spy = vr::data::activeSqlSpy()) {
        // The spy sees the statement with any password masked. An unedited statement runs as given; an
        // edited one runs with its passwords back in place, unless the edit touched a mask.
        const MaskedStatement statement = maskStatement(sql, secretsOf(*this));
        String syntax = statement.shown;
        Integer answer = spy->of_sqlsyntax(String("Dynamic SQL using " + spyName()), syntax, Boolean(true));
        if (!answer.isNull() && *answer > 0) return refuse(kCancelledText);
        if (!syntax.isNull() && *syntax != statement.shown) {
            const std::optional<std::string> meant = unmaskEdit(statement, *syntax);
            if (!meant) return refuse(kMaskEditedText);
            sql = *meant;
        }
    }
    executeImmediate(sql);
    return SQLCode;
}

zeb_n_tr::Boolean zeb_n_tr::of_getautorollback() { return ib_autorollback; }

zeb_n_tr::Integer zeb_n_tr::of_settrace(const Boolean& ab_trace)
{
    if (ab_trace.isNull()) return -1;
    if (*ab_trace == ib_trace) return 0;
    ib_trace = *ab_trace;
    const size_t found = lowered(DBMS).find("trace ");
    if (ib_trace) {
        if (found != std::string::npos) return -1;
        DBMS = "trace " + DBMS;
    } else {
        if (found == std::string::npos) return -1;
        DBMS = DBMS.substr(found + 6);
    }
    if (isTrue(of_isconnected())) {
        of_disconnect();
        of_connect();
    }
    return 1;
}

zeb_n_tr::Integer zeb_n_tr::of_copyto(const vr::Ref<zeb_n_tr>& atr_target)
{
    auto target = atr_target.lock();
    if (!target) return -1;
    target->DBMS = DBMS;
    target->Database = Database;
    target->LogID = LogID;
    target->LogPass = LogPass;
    target->ServerName = ServerName;
    target->UserID = UserID;
    target->DBPass = DBPass;
    target->Lock = Lock;
    target->DBParm = DBParm;
    target->AutoCommit = AutoCommit;
    target->SQLCode = SQLCode;
    target->SQLDBCode = SQLDBCode;
    target->SQLNRows = SQLNRows;
    target->SQLErrText = SQLErrText;
    target->SQLReturnData = SQLReturnData;
    target->of_setautorollback(ib_autorollback);
    target->of_settrace(ib_trace);
    target->of_setname(is_name);
    return 1;
}

zeb_n_tr::Integer zeb_n_tr::of_setname(const String& as_name)
{
    if (as_name.isNull()) return -1;
    is_name = *as_name;
    return 1;
}

zeb_n_tr::String zeb_n_tr::of_getname() { return is_name; }

void zeb_n_tr::loadProfile(const std::string values[9], const std::string& autoCommit)
{
    DBMS = values[0];
    Database = values[1];
    LogID = values[2];
    LogPass = values[3];
    ServerName = values[4];
    UserID = values[5];
    DBPass = values[6];
    Lock = values[7];
    DBParm = values[8];
    n_cst_conversion lnv_conversion;
    Boolean on = lnv_conversion.of_boolean(String(autoCommit));
    AutoCommit = isTrue(on);
}

zeb_n_tr::Integer zeb_n_tr::of_init(const String& as_inifile, const String& as_inisection)
{
    if (blank(as_inifile) || blank(as_inisection) || !vr::FileExists(*as_inifile)) return -1;
    // A file that cannot be read would answer every key empty, as settings no one wrote.
    if (vr::profileFileState(*as_inifile) != vr::FileState::Readable) return -1;
    std::string values[9];
    for (int i = 0; i < 9; ++i) values[i] = vr::ProfileString(*as_inifile, *as_inisection, kProfileKeys[i], "");
    loadProfile(values, vr::ProfileString(*as_inifile, *as_inisection, "AutoCommit", "false"));
    return 1;
}

zeb_n_tr::Integer zeb_n_tr::of_init(const String& as_registrykey)
{
    if (blank(as_registrykey)) return -1;
    std::string values[9];
    for (int i = 0; i < 9; ++i) vr::RegistryGet(*as_registrykey, kProfileKeys[i], values[i]);
    std::string autoCommit;
    vr::RegistryGet(*as_registrykey, "AutoCommit", autoCommit);
    loadProfile(values, autoCommit);
    return 1;
}

void zeb_n_tr::of_setuser(const String& as_userid, const String& as_password)
{
    // The platform's properties hold no NULL: a NULL argument is stored as the empty text.
    UserID = as_userid.isNull() ? std::string() : *as_userid;
    DBPass = as_password.isNull() ? std::string() : *as_password;
}

zeb_n_tr::Long zeb_n_tr::of_distinctvalues(const String& as_table, const String& as_column,
                                          vr::Array<String>& as_values)
{
    const std::string table = as_table.isNull() ? std::string() : quoteIdentifier(*as_table);
    const std::string column = as_column.isNull() ? std::string() : quoteIdentifier(*as_column);
    if (table.empty() || column.empty()) {
        SQLCode = -1;
        SQLDBCode = 0;
        SQLErrText = "Not a valid table or column name";
        return -1;
    }
    const std::string sql = "SELECT DISTINCT " + column + " FROM " + table;
    if (vr::Ref<n_cst_sqlspy> spy = vr::data::activeSqlSpy())
        spy->of_sqlsyntax(String("Dynamic SQL using " + spyName()), String(sql));
    std::unique_ptr<vr::db::Cursor> cursor = openCursor(sql);
    if (!cursor) return SQLCode;
    int32_t result = cursor->fetch();
    while (result == 0) {
        const vr::Value v = cursor->value(1);
        as_values[as_values.upperBound() + 1] = v.isNull() ? String(vr::null) : String(v.toString());
        result = cursor->fetch();
    }
    cursor->close();
    SQLCode = result;
    return result;
}

zeb_n_tr::Long zeb_n_tr::of_begin() { return -1; }

zeb_n_tr::Long zeb_n_tr::of_end() { return -1; }

zeb_n_tr::Integer zeb_n_tr::of_setautorollback(const Boolean& ab_autorollback)
{
    if (ab_autorollback.isNull()) return -1;
    ib_autorollback = *ab_autorollback;
    return 1;
}
