// The datastore's base service: the shorter forms complete their arguments and call the fullest
// form through the object's own operation, so a descendant's override of the fullest form serves them all.
#include "dwservices/base/n_cst_dssrv.h"

// Offers a datastore's reads, edits and descriptions as operations that end in the shared helpers
// of PaneServiceCore. A typical call turns a column number into a name, fills in the buffer and
// value defaults, and passes through the fullest overload before it reaches a helper such as
// getItem. The requestor stored by of_setrequestor is what the helpers work on, so it has to be
// set before them. The display and header settings are plain state of the service and can be read
// or set without a requestor.
VR_DEFINE(zeb_n_cst_dssrv, zev_n_cst_dssrv, n_cst_dssrv)

namespace {
// Buffer number that the short getters pass on when their caller names none.
const zeb_n_cst_dssrv::Integer kDsPrimary = int16_t(0);
}

void zeb_n_cst_dssrv::of_setrequestor(const vr::Ref<vr::DataStore>& adw_requestor)
{
    ids_requestor = adw_requestor;
    // Runs on each call, also when the same datastore is set again, so column details held by the
    // core do not outlive a change of requestor.
    forgetColumns();
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_getobjects(StringArray& as_objlist, const String& as_objtype,
                                                        const String& as_band, const Boolean& ab_visibleonly)
{
    // The core's coreObjects hook calls this form too, so an override here also changes the object
    // list that the core works with.
    return getObjects(as_objlist, as_objtype, as_band, ab_visibleonly);
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_getobjects(StringArray& as_objlist)
{
    // Passing false for visible-only keeps invisible objects in the list.
    return of_getobjects(as_objlist, String("*"), String("*"), Boolean(false));
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_getcolumnnamesource() { return ii_source; }

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getheadername(const String& as_column)
{
    // Always the standard suffix: the service's own suffix setting is for the header click.
    return of_getheadername(as_column, String("_t"));
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getheadername(const String& as_column, const String& as_suffix)
{
    return headerName(as_column, as_suffix);
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getitem(const Long& al_row, const String& as_column)
{
    // The defaults read the current value in the primary buffer, not the original one.
    return of_getitem(al_row, as_column, kDsPrimary, Boolean(false));
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getitem(const Long& al_row, const Integer& ai_column)
{
    // The number becomes a name first, so callers by number and by name share one path and one
    // override point.
    return of_getitem(al_row, columnName(ai_column, "name"), kDsPrimary, Boolean(false));
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getitem(const Long& al_row, const Integer& ai_column,
                                                    const Integer& adw_buffer, const Boolean& ab_orig_value)
{
    // Buffer and original-value flag pass through unchanged; only the column is translated.
    return of_getitem(al_row, columnName(ai_column, "name"), adw_buffer, ab_orig_value);
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getitem(const Long& al_row, const String& as_column,
                                                    const Integer& adw_buffer, const Boolean& ab_orig_value)
{
    return getItem(al_row, as_column, adw_buffer, ab_orig_value);
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_setitem(const Long& al_row, const Integer& ai_column,
                                                     const String& as_value)
{
    // The value stays text here; the form that takes a name hands it to the core's setItem.
    return of_setitem(al_row, columnName(ai_column, "Name"), as_value);
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_setitem(const Long& al_row, const String& as_column,
                                                     const String& as_value)
{
    return setItem(al_row, as_column, as_value);
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_modify(const String& as_attribute, const String& as_value,
                                                   const String& as_col)
{
    // The column name travels in the object-type argument: ("Color", "255", "emp_id") becomes
    // ("Color", "255", "emp_id", "*", false). An override of the fullest form must therefore
    // expect a name there as well as a type.
    return of_modify(as_attribute, as_value, as_col, String("*"), Boolean(false));
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_modify(const String& as_attribute, const String& as_value,
                                                   const String& as_objtype, const String& as_band,
                                                   const Boolean& ab_visible_only)
{
    return modify(as_attribute, as_value, as_objtype, as_band, ab_visible_only);
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_modify(const String& as_attribute, const String& as_value)
{
    // With "*" for type and band and false for visible-only, the change is not narrowed to one
    // column or to visible objects.
    return of_modify(as_attribute, as_value, String("*"), String("*"), Boolean(false));
}

vr::Value zeb_n_cst_dssrv::of_getitemany(const Long& al_row, const String& as_column, const Integer& adw_buffer,
                                         const Boolean& ab_orig_value)
{
    // Returns a vr::Value rather than the String of of_getitem, with the same row, column, buffer
    // and original-value arguments.
    return getItemAny(al_row, as_column, adw_buffer, ab_orig_value);
}

vr::Value zeb_n_cst_dssrv::of_getitemany(const Long& al_row, const Integer& ai_column)
{
    // Skips the short form by name and goes directly to the fullest one, with the same defaults
    // that form would add.
    return of_getitemany(al_row, columnName(ai_column, "name"), kDsPrimary, Boolean(false));
}

vr::Value zeb_n_cst_dssrv::of_getitemany(const Long& al_row, const Integer& ai_column, const Integer& adw_buffer,
                                         const Boolean& ab_orig_value)
{
    return of_getitemany(al_row, columnName(ai_column, "name"), adw_buffer, ab_orig_value);
}

vr::Value zeb_n_cst_dssrv::of_getitemany(const Long& al_row, const String& as_column)
{
    return of_getitemany(al_row, as_column, kDsPrimary, Boolean(false));
}

zeb_n_cst_dssrv::Long zeb_n_cst_dssrv::of_getheight() { return height(); }

zeb_n_cst_dssrv::Long zeb_n_cst_dssrv::of_getwidth() { return width(); }

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_describe(AttribArray& a_dwobject_attrib, const String& as_attribute,
                                                      const String& as_objtype, const String& as_band,
                                                      const Boolean& ab_visible_only)
{
    // The records come back through a_dwobject_attrib; the return value is the core's own result.
    return describeMany(a_dwobject_attrib, as_attribute, as_objtype, as_band, ab_visible_only);
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_describe(AttribArray& a_dwobject_attrib, const String& as_attribute)
{
    return of_describe(a_dwobject_attrib, as_attribute, String("*"), String("*"), Boolean(false));
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_describe(AttribArray& a_dwobject_attrib, const String& as_attribute,
                                                      const String& as_col)
{
    // As in of_modify, the column name takes the object-type position, with "*" as the band.
    return of_describe(a_dwobject_attrib, as_attribute, as_col, String("*"), Boolean(false));
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getdefaultheadersuffix() { return is_defaultheadersuffix; }

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_setdefaultheadersuffix(const String& as_suffix)
{
    // Stored without a check and answered with 1 in every case. The one-argument of_getheadername
    // does not read this setting.
    is_defaultheadersuffix = as_suffix;
    return 1;
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_setdisplayunits(const String& as_displayunits)
{
    // Unlike the suffix setter, the result comes from setText, so callers should look at it.
    return setText(is_displayunits, as_displayunits);
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_setdisplayitem(const String& as_displayitem)
{
    return setText(is_displayitem, as_displayitem);
}

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getdisplayitem() { return is_displayitem; }

zeb_n_cst_dssrv::String zeb_n_cst_dssrv::of_getdisplayunits() { return is_displayunits; }

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_setcolumnnamesource(const Integer& ai_colsource)
{
    // The core decides whether the source is accepted; of_getcolumnnamesource reads the resulting
    // ii_source.
    return setColumnNameSource(ai_colsource);
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_dwarguments(StringArray& as_argnames, StringArray& as_argdatatypes)
{
    if (!ids_requestor) {
        // Both lists are emptied before -1 is returned, so a caller that reuses its arrays cannot
        // mistake an earlier DataPane's arguments for this one's.
        as_argnames = StringArray();
        as_argdatatypes = StringArray();
        return -1;
    }
    // The arguments are read out of the DataPane's syntax text, so no retrieval is needed to learn
    // them.
    return parseArguments(ids_requestor->Describe("DataPane.Syntax"), as_argnames, as_argdatatypes);
}

zeb_n_cst_dssrv::Integer zeb_n_cst_dssrv::of_dwarguments(const vr::Ref<vr::DataPaneChild>& adwc_obj,
                                                         StringArray& as_argnames, StringArray& as_argdatatypes)
{
    // This form depends only on the child passed in and works without a requestor.
    if (!adwc_obj) {
        as_argnames = StringArray();
        as_argdatatypes = StringArray();
        return -1;
    }
    return parseArguments(adwc_obj->Describe("DataPane.Syntax"), as_argnames, as_argdatatypes);
}
