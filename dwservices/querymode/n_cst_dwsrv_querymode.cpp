// The query mode service: switching the mode and the columns' protection, the criteria files and the two
// pick lists through the list-selection service.
#include "dwservices/querymode/n_cst_dwsrv_querymode.h"

#include "data/n_tr.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/querymode/s_svalue.h"
#include "dwservices/selection/n_cst_selection.h"
#include "runtime/core/ascii.h"
#include "runtime/core/event_loop.h"
#include "runtime/datapane/datapane.h"
#include "runtime/io/file_functions.h"
#include "runtime/ui/platform_dialogs.h"

// Switches one DataPane control in and out of query mode and moves its criteria between the
// control and text files. The list istr_querymodeinfo is the shared state: of_setquerycols fills
// it with each column's own protection and whether the column takes criteria, and of_setenabled
// turns it into Protect settings when the mode goes on and puts the stored ones back when it goes
// off. A new choice of columns therefore shows only at the next of_setenabled. The two zeb_
// scripts open a list and put the chosen text into the control's current edit.
VR_DEFINE(zeb_n_cst_dwsrv_querymode, zev_n_cst_dwsrv_querymode, n_cst_dwsrv_querymode)

using Integer = zeb_n_cst_dwsrv_querymode::Integer;
using Boolean = zeb_n_cst_dwsrv_querymode::Boolean;
using String = zeb_n_cst_dwsrv_querymode::String;

namespace {

const char* kSaveFilter = "Query (*.txt),*.txt";
// Loading also offers all files, because the longer of_save forms accept another extension than
// .txt.
const char* kLoadFilter = "Query (*.txt),*.txt,All files (*.*),*.*";

// The one statement the values list runs: the distinct values of a table-qualified column, every name checked
// and quoted as an identifier for the connection. "" when a name is not an identifier: nothing is run.
std::string distinctValuesSql(const vr::Transaction& tr, const std::string& dbname)
{
    // The first dot splits the name: "emp.city" gives the table "emp", while the column is quoted
    // from the whole "emp.city". A name without a dot, or one that starts with it, names no table
    // and yields "".
    const size_t dot = dbname.find('.');
    if (dot == std::string::npos || dot == 0) return "";
    const std::string table = tr.quoteIdentifier(dbname.substr(0, dot));
    const std::string column = tr.quoteIdentifier(dbname);
    if (table.empty() || column.empty()) return "";
    return "SELECT DISTINCT " + column + " FROM " + table;
}

// Turns NULL into "", so that callers can compare or insert the result without a NULL check of
// their own.
std::string text(const vr::Value& v) { return v.isNull() ? std::string() : v.toString(); }

}  // namespace

// The mode is asked of the control each time and not remembered here, so a switch made elsewhere
// is seen too. Without a control the answer is false, not NULL.
Boolean zeb_n_cst_dwsrv_querymode::of_getenabled()
{
    if (!idw_requestor.isValid()) return false;
    return vr::lowerAscii(text(idw_requestor->ObjectGet("datapane.querymode"))) == "yes";
}

// Returns 1, or -1 for a NULL switch, a missing control or a refused Modify. The protections of
// all listed columns go out as one Modify text; with no list from of_setquerycols that text is
// empty and the protections stay untouched.
Integer zeb_n_cst_dwsrv_querymode::of_setenabled(const Boolean& ab_switch)
{
    if (ab_switch.isNull() || !idw_requestor.isValid()) return -1;
    vr::DataPaneControl& dw = *idw_requestor;
    dw.SetRedraw(false);
    std::string ls_modify;
    if (*ab_switch) {
        if (isTrue(ib_resetcriteria)) dw.ObjectSet("datapane.queryclear", vr::Value("yes"));
        dw.ObjectSet("datapane.querymode", vr::Value("yes"));
        for (long i = 1; i <= istr_querymodeinfo.upperBound(); ++i) {
            const os_querymodeinfo& info = std::as_const(istr_querymodeinfo)[i];
            // A NULL state counts as accepting criteria; only an explicit false protects the
            // column.
            const bool accepts = info.b_state.isNull() || *info.b_state;
            ls_modify += info.s_col.valueOr("") + (accepts ? ".Protect = 0 " : ".Protect = 1 ");
        }
        if (!dw.Modify(ls_modify).empty()) {
            dw.SetRedraw(true);
            return -1;
        }
    } else {
        dw.ObjectSet("datapane.querymode", vr::Value("no"));
        for (long i = 1; i <= istr_querymodeinfo.upperBound(); ++i) {
            const os_querymodeinfo& info = std::as_const(istr_querymodeinfo)[i];
            // Puts back the protection that of_setquerycols read. For a stored "1" on column id
            // the piece is "id.Protect = 1 ", and the closing blank separates it from the next
            // column's piece.
            ls_modify += info.s_col.valueOr("") + ".Protect = " + info.s_protect.valueOr("") + " ";
        }
        if (!dw.Modify(ls_modify).empty()) {
            dw.SetRedraw(true);
            return -1;
        }
        // Comes after the mode is off and the protections are back, so that the event's handler
        // finds the pane in its normal state.
        if (isTrue(ib_retrieveondisabled)) dw.TriggerEvent("zeb_retrieve");
    }
    // The event's handler can run other code, so the control is checked again before it is used.
    if (idw_requestor.isValid()) idw_requestor->SetRedraw(true);
    return 1;
}

// Only the named columns will take criteria; an empty list leaves every column closed. Names match
// without regard to case, and a name that fits no column is skipped without an error.
Integer zeb_n_cst_dwsrv_querymode::of_setquerycols(const vr::Array<String>& as_querycolumns)
{
    if (!idw_requestor.isValid()) return -1;
    if (istr_querymodeinfo.upperBound() > 0) {
        // Later calls reset only the flags. Reading the protections again while query mode is on
        // would store the values the mode itself set, and switching off would then restore the
        // wrong ones.
        for (long i = 1; i <= istr_querymodeinfo.upperBound(); ++i) istr_querymodeinfo[i].ref().b_state = false;
    } else {
        StringArray ls_columns;
        of_getobjects(ls_columns, std::string("column"), std::string("*"), true);
        for (long i = 1; i <= ls_columns.upperBound(); ++i) {
            const std::string name = std::as_const(ls_columns)[i].valueOr("");
            istr_querymodeinfo[i] = os_querymodeinfo{name, idw_requestor->Describe(name + ".protect"), false};
        }
    }
    for (long n = 1; n <= as_querycolumns.upperBound(); ++n) {
        const std::string wanted = vr::lowerAscii(as_querycolumns[n].valueOr(""));
        for (long i = 1; i <= istr_querymodeinfo.upperBound(); ++i)
            if (vr::lowerAscii(std::as_const(istr_querymodeinfo)[i].s_col.valueOr("")) == wanted) istr_querymodeinfo[i].ref().b_state = true;
    }
    return 1;
}

Integer zeb_n_cst_dwsrv_querymode::of_setresetcriteria(const Boolean& ab_reset)
{
    if (ab_reset.isNull()) return -1;
    ib_resetcriteria = ab_reset;
    return 1;
}

Integer zeb_n_cst_dwsrv_querymode::of_setretrieveondisabled(const Boolean& ab_retrieve)
{
    if (ab_retrieve.isNull()) return -1;
    ib_retrieveondisabled = ab_retrieve;
    return 1;
}

Integer zeb_n_cst_dwsrv_querymode::of_save(const String& as_title, String& as_pathname, String& as_filename)
{
    return of_save(as_title, as_pathname, as_filename, std::string(".txt"), std::string(kSaveFilter));
}

Integer zeb_n_cst_dwsrv_querymode::of_save(const String& as_title, String& as_pathname, String& as_filename, const String& as_ext)
{
    return of_save(as_title, as_pathname, as_filename, as_ext, std::string(kSaveFilter));
}

// The shorter forms end here. Returns 1 when the file is written, -1 for a NULL argument, a
// missing control, query mode being off or a refused edit, -2 when the file cannot be opened,
// written or closed, and otherwise the dialog's own answer.
Integer zeb_n_cst_dwsrv_querymode::of_save(const String& as_title, String& as_pathname, String& as_filename,
                                          const String& as_ext, const String& as_filter)
{
    if (as_title.isNull() || as_pathname.isNull() || as_filename.isNull() || as_ext.isNull() || as_filter.isNull()) return -1;
    if (!idw_requestor.isValid()) return -1;
    if (vr::lowerAscii(idw_requestor->Describe("DataPane.QueryMode")) != "yes") return -1;
    // Text still being edited has to be accepted first; if it is not, the save stops before the
    // dialog opens.
    if (idw_requestor->AcceptText() != 1) return -1;
    std::string path = *as_pathname, file = *as_filename;
    const int rc = vr::GetFileSaveName(*as_title, path, file, *as_ext, *as_filter);
    // The caller's path and name are updated before the answer is looked at, so they change even
    // when the dialog ends without a choice.
    as_pathname = path;
    as_filename = file;
    if (rc != 1) return int16_t(rc);
    const int handle = vr::FileOpen(path, vr::FileMode::Stream, vr::FileAccess::Write, vr::FileLock::LockWrite, vr::WriteMode::Replace);
    if (handle < 0) return -2;
    const long written = vr::FileWrite(handle, idw_requestor->Describe("dataPane.data"));
    // The file is closed whatever the write did, so that no handle stays open.
    const int closed = vr::FileClose(handle);
    return int16_t(written < 0 || closed < 0 ? -2 : 1);
}

Integer zeb_n_cst_dwsrv_querymode::of_load(const String& as_title, String& as_pathname, String& as_filename)
{
    return of_load(as_title, as_pathname, as_filename, std::string(".txt"), std::string(kLoadFilter));
}

Integer zeb_n_cst_dwsrv_querymode::of_load(const String& as_title, String& as_pathname, String& as_filename, const String& as_ext)
{
    return of_load(as_title, as_pathname, as_filename, as_ext, std::string(kLoadFilter));
}

Integer zeb_n_cst_dwsrv_querymode::of_load(const String& as_title, String& as_pathname, String& as_filename,
                                          const String& as_ext, const String& as_filter)
{
    if (as_title.isNull() || as_ext.isNull() || as_filter.isNull() || !idw_requestor.isValid()) return -1;
    // A NULL path or name only means that the dialog has no suggestion; of_save refuses the same
    // NULLs.
    std::string path = as_pathname.valueOr(""), file = as_filename.valueOr("");
    const int rc = vr::GetFileOpenName(*as_title, path, file, *as_ext, *as_filter);
    as_pathname = path;
    as_filename = file;
    // The file dialog's loop may have closed the pane's window.
    if (rc != 1 || !idw_requestor.isValid()) return int16_t(rc != 1 ? rc : -1);
    // The file is read once, before anything changes: one that sets a criterion on a column hidden from the
    // person is refused whole, and query mode and the criteria stay as they were.
    std::string criteria;
    const long read = idw_requestor->pane().readTypedCriteria(path, criteria);
    if (read == -5) {
        vr::MessageBox(*as_title, "The criteria in " + path + " were not loaded because they set a criterion on a column that is not shown.",
                       vr::Icon::Exclamation);
        return -1;
    }
    idw_requestor->SetRedraw(false);
    // Switching on already clears old criteria when ib_resetcriteria is set; the clear further
    // down also covers a pane that was in query mode before. Both must come before the import, or
    // they would wipe the criteria just loaded.
    if (!isTrue(of_getenabled())) of_setenabled(true);
    if (!idw_requestor.isValid()) return -1;
    if (isTrue(ib_resetcriteria)) idw_requestor->ObjectSet("datapane.queryclear", vr::Value("yes"));
    // The engine parses every criterion of the file as typed criteria are parsed; a file that does not parse
    // imports nothing.
    const long imported = read == 1 ? idw_requestor->pane().importCriteria(criteria) : read;
    idw_requestor->SetRedraw(true);
    return int16_t(imported < 1 ? -1 : 1);
}

// Goes from the control to its transaction, then to the current column and its database name, and
// returns -1 at the first step that gives nothing usable. Otherwise the answer is the list's own.
Integer zeb_n_cst_dwsrv_querymode::zeb_values()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    vr::Ref<u_dw> ldw = idw_requestor.as<u_dw>();
    if (!ldw.isValid()) return -1;
    vr::Ref<n_tr> ltr = ldw->itr_object.as<n_tr>();
    if (!ltr.isValid() || !isTrue(ltr->of_isconnected())) return -1;
    const std::string column = ldw->GetColumnName();
    if (column.empty()) return -1;
    const std::string dbname = ldw->Describe(column + ".dbname");
    // An answer of "!" or "?" is no column name, so it must not reach the SQL text.
    if (dbname.empty() || dbname == "!" || dbname == "?") return -1;
    const std::string sql = distinctValuesSql(*ltr, dbname);
    if (sql.empty()) return -1;
    n_cst_selection lnv_selection;
    vr::Array<vr::Value> la_values;
    Integer answer = lnv_selection.of_open(sql, la_values, ltr, StringArray(), vr::Array<vr::Value>::bounded(20), std::string("Values"));
    // The list may have outlived the control, so the reference is checked again. Only the first
    // returned value is inserted.
    if (!answer.isNull() && *answer > 0 && ldw.isValid()) ldw->ReplaceText(text(std::as_const(la_values)[1]));
    return answer;
}

Integer zeb_n_cst_dwsrv_querymode::zeb_operators()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    if (!idw_requestor.isValid()) return -1;
    vr::Array<vr::Ref<vr::Object>> lpo_rows;
    // Each operator ends in a blank, so the value typed after it stands apart: "<= " followed by 5
    // reads "<= 5".
    const char* operators[] = {"and ", "or ", "< ", "> ", "<= ", ">= ", "= "};
    long i = 0;
    for (const char* op : operators) {
        vr::Ref<s_svalue> row = vr::create<s_svalue>();
        row->s_value = std::string(op);
        lpo_rows[++i] = row;
    }
    StringArray ls_return;
    ls_return[1] = std::string("value");
    n_cst_selection lnv_selection;
    vr::Array<vr::Value> la_values;
    Integer answer = lnv_selection.of_open(std::string("d_svalue"), la_values, lpo_rows, ls_return, std::string("Operators"));
    // The rows were created here and are destroyed here whatever the answer was. This has to wait
    // until of_open has returned, as the list works on them.
    for (long r = 1; r <= lpo_rows.upperBound(); ++r) vr::destroy(std::as_const(lpo_rows)[r]);
    if (!answer.isNull() && *answer > 0 && idw_requestor.isValid()) idw_requestor->ReplaceText(text(std::as_const(la_values)[1]));
    return answer;
}
