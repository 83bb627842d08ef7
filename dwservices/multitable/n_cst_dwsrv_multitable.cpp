// zeb_n_cst_dwsrv_multitable: registration of the tables, the update-properties text, and the update one
// table after another with the DataPane's own settings stored before and put back after.
#include "dwservices/multitable/n_cst_dwsrv_multitable.h"

#include <cstdlib>

#include "runtime/core/ascii.h"
#include "runtime/datapane/syntax/escape.h"

// Saves one DataPane into several tables by changing its update properties before each pass. The
// of_addtoupdate overloads collect one record per table in istr_newupdate. of_update then takes a
// copy of the current settings, turns each record into Modify text through updateProperties, and
// calls the DataPane's Update once per record, in the order of registration. The same text builder
// puts the copied settings back. of_update does not empty istr_newupdate, so a later call goes
// through the same tables again.
VR_DEFINE(zeb_n_cst_dwsrv_multitable, zev_n_cst_dwsrv_multitable, n_cst_dwsrv_multitable)

namespace {

// The platform's string-to-integer conversion: text that is not a number counts as 0.
long toLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

// Only spaces count as blank: null, "" and "   " give true, while " a" gives false.
bool blank(const vr::Nullable<std::string>& s) { return s.isNull() || s->find_first_not_of(' ') == std::string::npos; }

// Null entries are skipped before the dereference, so a gap in a caller's list matches no column.
bool listed(const vr::Array<vr::Nullable<std::string>>& list, const std::string& name, bool ignoreCase)
{
    for (long i = 1; i <= list.upperBound(); ++i) {
        const vr::Nullable<std::string>& entry = list.at(i);
        if (entry.isNull()) continue;
        if (ignoreCase ? vr::equalsIgnoreCase(*entry, name) : *entry == name) return true;
    }
    return false;
}

}  // namespace

// All arguments are checked before the record is built, so a refused call leaves istr_newupdate as
// it was. Nothing looks for duplicates: naming a table twice gives it two passes in of_update.
zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_addtoupdate(
    const String& as_table, const StringArray& as_keycolumns, const StringArray& as_updateable_cols,
    const Boolean& ab_keyinplace, const Integer& ai_whereoption)
{
    if (blank(as_table)) return -1;
    if (as_keycolumns.upperBound() < 1) return -1;
    if (ab_keyinplace.isNull()) return -1;
    if (ai_whereoption.isNull() || *ai_whereoption < 0 || *ai_whereoption > 2) return -1;
    os_updcharacteristics lstr_update;
    lstr_update.s_updatetable = as_table;
    lstr_update.i_whereoption = *ai_whereoption;
    lstr_update.b_keyupdateinplace = *ab_keyinplace;
    lstr_update.s_updatecolumns = as_updateable_cols;
    lstr_update.s_keycolumns = as_keycolumns;
    // The list counts from 1, so writing one past upperBound appends: the first record lands at 1,
    // the next at 2.
    istr_newupdate[istr_newupdate.upperBound() + 1] = lstr_update;
    return 1;
}

zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_addtoupdate(const String& as_table,
                                                                                const StringArray& as_keycolumns,
                                                                                const StringArray& as_updateable_cols)
{
    return of_addtoupdate(as_table, as_keycolumns, as_updateable_cols, Boolean(false), Integer(int16_t(1)));
}

// Works out the updateable columns from the DataPane itself, so the requestor must be set before
// this form is called; the forms that take a column list do not need it.
zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_addtoupdate(const String& as_table,
                                                                                const StringArray& as_keycolumns)
{
    if (!idw_requestor.isValid()) return -1;
    StringArray ls_updateable;
    const long ll_count = toLong(idw_requestor->Describe("DataPane.Column.Count"));
    for (long n = 1; n <= ll_count; ++n) {
        const std::string ls_name = idw_requestor->Describe("#" + std::to_string(n) + ".Name");
        if (ls_name == "!") return -1;
        const std::string ls_dbname = idw_requestor->Describe(ls_name + ".dbName");
        // The table is the text before the first dot: "orders.id" gives "orders". Without a dot,
        // find returns npos and substr keeps the whole name.
        const std::string ls_table = ls_dbname.substr(0, ls_dbname.find('.'));
        // A null table matches no column here and is then refused by the full form's blank check.
        if (!as_table.isNull() && vr::equalsIgnoreCase(ls_table, *as_table))
            ls_updateable[ls_updateable.upperBound() + 1] = ls_name;
    }
    return of_addtoupdate(as_table, as_keycolumns, ls_updateable, Boolean(false), Integer(int16_t(1)));
}

// Uses idw_requestor unchecked, so callers must have tested it first. Each column is given both
// settings, Yes or No, so nothing set for the previous table carries over. With columns id and
// name, key id and updateable name, the column part reads "id.Update=No id.Key=Yes name.Update=Yes
// name.Key=No ".
std::string zeb_n_cst_dwsrv_multitable::updateProperties(const os_updcharacteristics& astr_update, bool ab_ignorecase)
{
    // The table name is quoted with the syntax's escapes, so that no name can add to the Modify text.
    std::string ls_text = "DataPane.Table.UpdateTable=" + vr::dp::quoteSyntaxValue(astr_update.s_updatetable.valueOr("")) + " ";
    ls_text += "DataPane.Table.UpdateWhere=" + std::to_string(astr_update.i_whereoption) + " ";
    ls_text += astr_update.b_keyupdateinplace ? "DataPane.Table.UpdateKeyInPlace=yes " : "DataPane.Table.UpdateKeyInPlace=no ";
    const long ll_count = toLong(idw_requestor->Describe("DataPane.Column.Count"));
    for (long n = 1; n <= ll_count; ++n) {
        const std::string ls_name = idw_requestor->Describe("#" + std::to_string(n) + ".Name");
        ls_text += ls_name + (listed(astr_update.s_updatecolumns, ls_name, ab_ignorecase) ? ".Update=Yes " : ".Update=No ");
        ls_text += ls_name + (listed(astr_update.s_keycolumns, ls_name, ab_ignorecase) ? ".Key=Yes " : ".Key=No ");
    }
    return ls_text;
}

// Column names are appended to the record's lists, not written over them, so the caller must pass
// a fresh record.
zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_storeupdatesettings(os_updcharacteristics& astr_originalupdate)
{
    if (!idw_requestor.isValid()) return -1;
    astr_originalupdate.s_updatetable = idw_requestor->Describe("DataPane.Table.UpdateTable");
    astr_originalupdate.i_whereoption = static_cast<integer_t>(toLong(idw_requestor->Describe("DataPane.Table.UpdateWhere")));
    astr_originalupdate.b_keyupdateinplace = idw_requestor->Describe("DataPane.Table.UpdateKeyInPlace") == "yes";
    const long ll_count = toLong(idw_requestor->Describe("DataPane.Column.Count"));
    for (long n = 1; n <= ll_count; ++n) {
        const std::string ls_name = idw_requestor->Describe("#" + std::to_string(n) + ".Name");
        if (idw_requestor->Describe(ls_name + ".Update") == "yes")
            astr_originalupdate.s_updatecolumns[astr_originalupdate.s_updatecolumns.upperBound() + 1] = ls_name;
        if (idw_requestor->Describe(ls_name + ".Key") == "yes")
            astr_originalupdate.s_keycolumns[astr_originalupdate.s_keycolumns.upperBound() + 1] = ls_name;
    }
    return 1;
}

zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_restoreupdatesettings(
    const os_updcharacteristics& astr_originalupdate)
{
    if (!idw_requestor.isValid()) return -1;
    // Names are matched exactly here because they were read from this same DataPane. Modify
    // answers with an empty string when it accepted the whole text.
    return idw_requestor->Modify(updateProperties(astr_originalupdate, false)).empty() ? int16_t(1) : int16_t(-1);
}

zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_update(const Boolean& ab_accepttext,
                                                                          const Boolean& ab_resetflags)
{
    if (ab_accepttext.isNull() || ab_resetflags.isNull()) return -1;
    // Tested before the DataPane is, so an empty list answers -2 even when no requestor is set.
    if (istr_newupdate.upperBound() == 0) return -2;
    os_updcharacteristics lstr_original;
    // This call is also the check that a DataPane exists; the loop below relies on it when it uses
    // idw_requestor.
    const Integer li_stored = of_storeupdatesettings(lstr_original);
    if (isTrue(li_stored < int16_t(0))) return li_stored;
    Integer li_rc = int16_t(1);
    for (long i = 1; i <= istr_newupdate.upperBound(); ++i) {
        // Case is ignored because the column names come from whoever registered the table. A
        // refusal leaves the loop with break, not return, so that the restore below still runs.
        if (!idw_requestor->Modify(updateProperties(istr_newupdate.at(i), true)).empty()) {
            li_rc = -2;
            break;
        }
        // The second argument keeps the update flags. With two tables, resetting them after the
        // first would leave the second pass with no changed rows to write.
        const int32_t ll_update = idw_requestor->Update(*ab_accepttext, false);
        if (ll_update != 1) {
            li_rc = static_cast<int16_t>(ll_update);
            break;
        }
    }
    // The DataPane's own settings come back whatever happened, so that a failed table never becomes the
    // DataPane's update table for the next save; the first failure is still what the caller hears.
    const Integer li_restored = of_restoreupdatesettings(lstr_original);
    if (!isTrue(li_rc == int16_t(1))) return li_rc;
    if (isTrue(li_restored < int16_t(0))) return li_restored;
    // Reached only when all passes answered 1 and the settings are back. A caller that passes
    // false keeps the flags and has to reset them itself.
    if (*ab_resetflags) idw_requestor->ResetUpdate();
    return 1;
}

zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_update() { return of_update(Boolean(true), Boolean(true)); }

zeb_n_cst_dwsrv_multitable::Integer zeb_n_cst_dwsrv_multitable::of_update(const Boolean& ab_accepttext)
{
    // A null argument is passed on and answered with -1 by the two-argument form.
    return of_update(ab_accepttext, Boolean(true));
}
