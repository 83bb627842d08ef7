// The DataPane control's base service: the shorter forms complete their arguments and call the fullest
// form through the object's own operation, so a descendant's override of the fullest form serves them all.
#include "dwservices/base/n_cst_dwsrv.h"

#include "runtime/builtins/number.h"
#include "runtime/datapane/syntax/escape.h"

// Gives a DataPane control its reads, edits and descriptions through the shared helpers of
// PaneServiceCore, and adds two things of its own: following the current row and refreshing
// drop-downs. Item calls turn a column number into a name, fill in defaults and end in the fullest
// overload, which calls the core. A service that moves rows takes currentRowKey first and hands it
// to currentRowMoved afterwards, which notifies the control if another row has become current. The
// requestor set by of_setrequestor is the shared state behind all of this and has to be in place
// first.
VR_DEFINE(zeb_n_cst_dwsrv, zev_n_cst_dwsrv, n_cst_dwsrv)

namespace {
// Buffer number that the short getters supply when their caller gives none.
const zeb_n_cst_dwsrv::Integer kDwPrimary = int16_t(0);
}

void zeb_n_cst_dwsrv::of_setrequestor(const vr::Ref<vr::DataPaneControl>& adw_requestor)
{
    idw_requestor = adw_requestor;
    // Follows the new requestor on each call, so column details held by the core are not carried
    // over from the previous control.
    forgetColumns();
}

std::optional<vr::dp::PaneData::RowKey> zeb_n_cst_dwsrv::currentRowKey() const
{
    if (!idw_requestor) return std::nullopt;
    const int32_t row = idw_requestor->GetRow();
    // Rows count from 1, so a smaller number means there is no current row and no key is asked
    // for.
    if (row < 1) return std::nullopt;
    // The key is taken from the primary buffer, the one whose rows GetRow counts.
    return idw_requestor->pane().data().rowKey(row, vr::dp::Buffer::Primary);
}

void zeb_n_cst_dwsrv::currentRowMoved(const std::optional<vr::dp::PaneData::RowKey>& before)
{
    // Keys are compared, not row numbers. If a sort moves the current row from 5 to 2, the key is
    // the same and no event is sent; if row 5 is still current but now holds another row, the
    // event goes out. Two empty keys are equal, while gaining or losing a current row counts as a
    // move.
    if (idw_requestor && currentRowKey() != before) idw_requestor->TriggerEvent("zeb_rowmoved");
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_getobjects(StringArray& as_objlist, const String& as_objtype,
                                                        const String& as_band, const Boolean& ab_visibleonly)
{
    // The core's coreObjects hook also arrives here, so an override of this form changes what the
    // core lists.
    return getObjects(as_objlist, as_objtype, as_band, ab_visibleonly);
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_getobjects(StringArray& as_objlist)
{
    return of_getobjects(as_objlist, String("*"), String("*"), Boolean(false));
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_getcolumnnamesource() { return ii_source; }

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getheadername(const String& as_column)
{
    // Always the standard suffix: the service's own suffix setting is for the header click.
    return of_getheadername(as_column, String("_t"));
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getheadername(const String& as_column, const String& as_suffix)
{
    return headerName(as_column, as_suffix);
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getitem(const Long& al_row, const String& as_column)
{
    // Reads the current value, not the original one, from the primary buffer.
    return of_getitem(al_row, as_column, kDwPrimary, Boolean(false));
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getitem(const Long& al_row, const Integer& ai_column)
{
    // Translating the number first lets one override of the form by name serve both kinds of
    // caller.
    return of_getitem(al_row, columnName(ai_column, "name"), kDwPrimary, Boolean(false));
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getitem(const Long& al_row, const Integer& ai_column,
                                                    const Integer& adw_buffer, const Boolean& ab_orig_value)
{
    return of_getitem(al_row, columnName(ai_column, "name"), adw_buffer, ab_orig_value);
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getitem(const Long& al_row, const String& as_column,
                                                    const Integer& adw_buffer, const Boolean& ab_orig_value)
{
    return getItem(al_row, as_column, adw_buffer, ab_orig_value);
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_setitem(const Long& al_row, const Integer& ai_column,
                                                     const String& as_value)
{
    // Only the column is translated; row and text go on unchanged to the form by name.
    return of_setitem(al_row, columnName(ai_column, "Name"), as_value);
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_setitem(const Long& al_row, const String& as_column,
                                                     const String& as_value)
{
    return setItem(al_row, as_column, as_value);
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_modify(const String& as_attribute, const String& as_value,
                                                   const String& as_col)
{
    // The column name is sent in the object-type position: ("Visible", "0", "salary") becomes
    // ("Visible", "0", "salary", "*", false).
    return of_modify(as_attribute, as_value, as_col, String("*"), Boolean(false));
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_modify(const String& as_attribute, const String& as_value,
                                                   const String& as_objtype, const String& as_band,
                                                   const Boolean& ab_visible_only)
{
    return modify(as_attribute, as_value, as_objtype, as_band, ab_visible_only);
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_modify(const String& as_attribute, const String& as_value)
{
    // Neither type, band nor visibility narrows the change, so invisible objects are included.
    return of_modify(as_attribute, as_value, String("*"), String("*"), Boolean(false));
}

// Walks the columns by number, picks out those with a drop-down DataPane and reloads each child,
// either through the control's event or directly. Returns the number of drop-downs found, which is
// not the number reloaded. The requestor must be set, because GetChild and the event are called on
// it without a test.
zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_refreshdddws()
{
    const long columns = vr::Long(describe("DataPane.Column.Count"));
    int16_t dropDowns = 0;
    for (long i = 1; i <= columns; ++i) {
        // Addresses the column by position, so column 3 is asked for as "#3.DDDW.DataColumn" and
        // its name is not needed yet.
        const std::string number = "#" + std::to_string(i);
        const std::string dataColumn = describe(number + ".DDDW.DataColumn");
        // An empty text, "?" or "!" is taken to mean that the column has no drop-down DataPane,
        // and it is not counted.
        if (dataColumn.empty() || dataColumn == "?" || dataColumn == "!") continue;
        // Counted before the child is fetched: with two drop-downs, one of which yields no child,
        // the result is still 2.
        ++dropDowns;
        // The child is asked for by the column that carries the drop-down, not by the drop-down's data
        // column, which may bear another column's name; a column whose child cannot be had is skipped.
        const std::string column = describe(number + ".Name");
        vr::Ref<vr::DataPaneChild> child;
        // The tests run in order: the name must be an identifier before GetChild receives it, and
        // the child is used only after GetChild answers 1 and the reference is filled.
        if (!vr::dp::isIdentifier(column) || idw_requestor->GetChild(column, child) != 1 || !child) continue;
        StringArray names, types;
        // A child whose query takes arguments needs values that this service does not have, so the
        // control is told the column name and left to retrieve it. With a result of 0 or below,
        // the child is retrieved here without arguments.
        if (isTrue(of_dwarguments(child, names, types) > int16_t(0))) {
            idw_requestor->Dynamic("zeb_retrievedddw", {vr::Value(column)});
        } else {
            child->Retrieve();
        }
    }
    return dropDowns;
}

vr::Value zeb_n_cst_dwsrv::of_getitemany(const Long& al_row, const String& as_column, const Integer& adw_buffer,
                                         const Boolean& ab_orig_value)
{
    // Returns a vr::Value where of_getitem returns a String for the same arguments.
    return getItemAny(al_row, as_column, adw_buffer, ab_orig_value);
}

vr::Value zeb_n_cst_dwsrv::of_getitemany(const Long& al_row, const Integer& ai_column)
{
    // Goes straight to the fullest form with the primary buffer and the current value.
    return of_getitemany(al_row, columnName(ai_column, "name"), kDwPrimary, Boolean(false));
}

vr::Value zeb_n_cst_dwsrv::of_getitemany(const Long& al_row, const Integer& ai_column, const Integer& adw_buffer,
                                         const Boolean& ab_orig_value)
{
    return of_getitemany(al_row, columnName(ai_column, "name"), adw_buffer, ab_orig_value);
}

vr::Value zeb_n_cst_dwsrv::of_getitemany(const Long& al_row, const String& as_column)
{
    return of_getitemany(al_row, as_column, kDwPrimary, Boolean(false));
}

zeb_n_cst_dwsrv::Long zeb_n_cst_dwsrv::of_getheight() { return height(); }

zeb_n_cst_dwsrv::Long zeb_n_cst_dwsrv::of_getwidth() { return width(); }

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_describe(AttribArray& a_dwobject_attrib, const String& as_attribute,
                                                      const String& as_objtype, const String& as_band,
                                                      const Boolean& ab_visible_only)
{
    // An override here also receives the calls of the two shorter describe forms.
    return describeMany(a_dwobject_attrib, as_attribute, as_objtype, as_band, ab_visible_only);
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_describe(AttribArray& a_dwobject_attrib, const String& as_attribute)
{
    return of_describe(a_dwobject_attrib, as_attribute, String("*"), String("*"), Boolean(false));
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_describe(AttribArray& a_dwobject_attrib, const String& as_attribute,
                                                      const String& as_col)
{
    // The column name stands in for the object type, just as in the three-argument of_modify.
    return of_describe(a_dwobject_attrib, as_attribute, as_col, String("*"), Boolean(false));
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getdefaultheadersuffix() { return is_defaultheadersuffix; }

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_setdefaultheadersuffix(const String& as_suffix)
{
    // Accepts whatever it is given and answers 1; of_getheadername with one argument ignores this
    // setting.
    is_defaultheadersuffix = as_suffix;
    return 1;
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_setdisplayunits(const String& as_displayunits)
{
    // The return code is that of setText, not a fixed 1.
    return setText(is_displayunits, as_displayunits);
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_setdisplayitem(const String& as_displayitem)
{
    return setText(is_displayitem, as_displayitem);
}

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getdisplayitem() { return is_displayitem; }

zeb_n_cst_dwsrv::String zeb_n_cst_dwsrv::of_getdisplayunits() { return is_displayunits; }

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_setcolumnnamesource(const Integer& ai_colsource)
{
    // Acceptance of the value is left to the core, and of_getcolumnnamesource shows what is in
    // force afterwards.
    return setColumnNameSource(ai_colsource);
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_dwarguments(StringArray& as_argnames, StringArray& as_argdatatypes)
{
    if (!idw_requestor) {
        // Clearing both lists keeps names and types from an earlier call from surviving a -1.
        as_argnames = StringArray();
        as_argdatatypes = StringArray();
        return -1;
    }
    return parseArguments(idw_requestor->Describe("DataPane.Syntax"), as_argnames, as_argdatatypes);
}

zeb_n_cst_dwsrv::Integer zeb_n_cst_dwsrv::of_dwarguments(const vr::Ref<vr::DataPaneChild>& adwc_obj,
                                                         StringArray& as_argnames, StringArray& as_argdatatypes)
{
    if (!adwc_obj) {
        as_argnames = StringArray();
        as_argdatatypes = StringArray();
        return -1;
    }
    // Reads the child's own syntax, not the control's; of_refreshdddws relies on this to decide
    // how to retrieve each drop-down.
    return parseArguments(adwc_obj->Describe("DataPane.Syntax"), as_argnames, as_argdatatypes);
}
