// The system's transaction (the class of `sqlca`): a connection profile read from an INI section or a
// registry key, connect, disconnect, commit, rollback and dynamic SQL, each reported to the SQL spy when
// the application's debug service holds one, tracing through the DBMS value, copying a profile, the
// distinct values of a column, and the end of its life: destroyed while connected it commits (or rolls
// back) and disconnects, then leaves the transaction registration.
#pragma once

#include <string>

#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/db/transaction.h"

class zeb_n_tr : public vr::Transaction {
    VR_CLASS(zeb_n_tr, vr::Transaction)
public:
    // What of_execute's SQLErrText says when the user cancelled the statement in the SQL spy.
    static constexpr const char* kCancelledText = "Statement cancelled in SQL spy";

    VR_SCRIPT(int32_t, destructor, ()) override;

    VR_FUNC(Boolean, of_isconnected, ());
    // -10 when not connected, else the statement's SQLCode.
    VR_FUNC(Long, of_commit, ());
    VR_FUNC(Long, of_rollback, ());
    VR_FUNC(Long, of_connect, ());
    VR_FUNC(Long, of_disconnect, ());
    // The state between "= " and the line end before "[" of SQLErrText; "" when the text has neither.
    VR_FUNC(String, of_getsqlstate, ());
    VR_FUNC(Boolean, of_gettrace, ());
    // -10 not connected; -1 (nothing sent) for a NULL or empty statement, one cancelled in the spy, or one
    // edited there where the spy masks a password.
    VR_FUNC(Long, of_execute, (const String& as_sqlstatement));
    VR_FUNC(Boolean, of_getautorollback, ());
    VR_FUNC(Integer, of_settrace, (const Boolean& ab_trace));
    VR_FUNC(Integer, of_copyto, (const vr::Ref<zeb_n_tr>& atr_target));
    VR_FUNC(Integer, of_setname, (const String& as_name));
    VR_FUNC(String, of_getname, ());
    VR_FUNC(Integer, of_init, (const String& as_inifile, const String& as_inisection));
    VR_FUNC(Integer, of_init, (const String& as_registrykey));
    VR_FUNC(void, of_setuser, (const String& as_userid, const String& as_password));
    // Appends the column's distinct values; the SQLCode of the last fetch (100 at the end). The names are
    // checked and quoted as identifiers: -1 and nothing sent for one that is not.
    VR_FUNC(Long, of_distinctvalues, (const String& as_table, const String& as_column, vr::Array<String>& as_values));
    VR_FUNC(Long, of_begin, ());
    VR_FUNC(Long, of_end, ());
    VR_FUNC(Integer, of_setautorollback, (const Boolean& ab_autorollback));

private:
    // The name in the spy's headings: is_name, or the class name when it is empty.
    std::string spyName() const;
    // Hands a heading-only entry to the spy, when there is one.
    void reportHeading(const std::string& heading);
    void loadProfile(const std::string values[9], const std::string& autoCommit);

    bool ib_autorollback = false;
    bool ib_trace = false;
    std::string is_name;
};
VR_LAYER(zev_n_tr, zeb_n_tr);
VR_LAYER(n_tr, zev_n_tr);
