// The datastore's base service: the operations of n_cst_dwsrv, in the same order and with the same
// behaviour (both are PaneServiceCore), for a datastore requestor; a datastore shows no drop-downs, so
// there is no refresh of drop-down DataPanes here.
#pragma once

#include "dwservices/base/n_cst_dwobjectattrib.h"
#include "dwservices/base/pane_service_core.h"
#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_child.h"
#include "runtime/datapane/datastore.h"

// Binds the shared pane operations to one datastore. The public operations are thin entries over
// the protected base PaneServiceCore, whose helpers stay hidden from outside callers but open to
// descendants. The core comes back to this class through two hooks: corePane gives it the
// datastore, and coreObjects gives it the object list. Both depend on the state of this object, so
// of_setrequestor comes before any operation that touches the datastore.
class zeb_n_cst_dssrv : public vr::NonVisualObject, protected PaneServiceCore {
    VR_CLASS(zeb_n_cst_dssrv, vr::NonVisualObject)
public:
    using StringArray = vr::Array<String>;
    using AttribArray = vr::Array<vr::Ref<n_cst_dwobjectattrib>>;

    // Call this first; corePane dereferences what is stored here.
    VR_FUNC(void, of_setrequestor, (const vr::Ref<vr::DataStore>& adw_requestor));
    // The fullest listing form and the one to override, since the short form and the core's
    // coreObjects both end here.
    VR_FUNC(Integer, of_getobjects, (StringArray& as_objlist, const String& as_objtype, const String& as_band,
                                     const Boolean& ab_visibleonly));
    VR_FUNC(Integer, of_getcolumnnamesource, ());
    VR_FUNC(String, of_getheadername, (const String& as_column));
    VR_FUNC(String, of_getitem, (const Long& al_row, const String& as_column));
    VR_FUNC(String, of_getitem, (const Long& al_row, const Integer& ai_column));
    VR_FUNC(String, of_getitem, (const Long& al_row, const Integer& ai_column, const Integer& adw_buffer,
                                 const Boolean& ab_orig_value));
    // The getters that return text all end in this form; the overloads by number only translate
    // the column before calling it.
    VR_FUNC(String, of_getitem, (const Long& al_row, const String& as_column, const Integer& adw_buffer,
                                 const Boolean& ab_orig_value));
    VR_FUNC(Integer, of_setitem, (const Long& al_row, const Integer& ai_column, const String& as_value));
    VR_FUNC(Integer, of_getobjects, (StringArray& as_objlist));
    VR_FUNC(String, of_modify, (const String& as_attribute, const String& as_value, const String& as_col));
    // The third argument may hold a column name instead of an object type, because the
    // three-argument form passes its as_col here.
    VR_FUNC(String, of_modify, (const String& as_attribute, const String& as_value, const String& as_objtype,
                                const String& as_band, const Boolean& ab_visible_only));
    VR_FUNC(String, of_modify, (const String& as_attribute, const String& as_value));
    VR_FUNC(String, of_getheadername, (const String& as_column, const String& as_suffix));
    // The form by number ends here, so an override sees both kinds of call.
    VR_FUNC(Integer, of_setitem, (const Long& al_row, const String& as_column, const String& as_value));
    // Fullest of the four getters that return a vr::Value; the other three add defaults or
    // translate the column number.
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const String& as_column, const Integer& adw_buffer,
                                       const Boolean& ab_orig_value));
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const Integer& ai_column));
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const Integer& ai_column, const Integer& adw_buffer,
                                       const Boolean& ab_orig_value));
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const String& as_column));
    VR_FUNC(Long, of_getheight, ());
    VR_FUNC(Long, of_getwidth, ());
    // Fills the array with one kind of record, n_cst_dwobjectattrib, and receives the calls of
    // both shorter forms.
    VR_FUNC(Integer, of_describe, (AttribArray& a_dwobject_attrib, const String& as_attribute,
                                   const String& as_objtype, const String& as_band, const Boolean& ab_visible_only));
    VR_FUNC(Integer, of_describe, (AttribArray& a_dwobject_attrib, const String& as_attribute));
    VR_FUNC(Integer, of_describe, (AttribArray& a_dwobject_attrib, const String& as_attribute, const String& as_col));
    VR_FUNC(String, of_getdefaultheadersuffix, ());
    // Changes only the stored setting; of_getheadername with one argument keeps using "_t".
    VR_FUNC(Integer, of_setdefaultheadersuffix, (const String& as_suffix));
    VR_FUNC(Integer, of_setdisplayunits, (const String& as_displayunits));
    VR_FUNC(Integer, of_setdisplayitem, (const String& as_displayitem));
    VR_FUNC(String, of_getdisplayitem, ());
    VR_FUNC(String, of_getdisplayunits, ());
    VR_FUNC(Integer, of_setcolumnnamesource, (const Integer& ai_colsource));
    // Gives -1 and two empty lists when no requestor is set.
    VR_FUNC(Integer, of_dwarguments, (StringArray& as_argnames, StringArray& as_argdatatypes));
    VR_FUNC(Integer, of_dwarguments, (const vr::Ref<vr::DataPaneChild>& adwc_obj, StringArray& as_argnames,
                                      StringArray& as_argdatatypes));

protected:
    // Has no null test of its own, so a requestor must be set before the core asks for its pane.
    vr::PaneFunctions& corePane() override { return *ids_requestor; }
    // Goes through the public operation rather than the core's getObjects, so the core sees a
    // descendant's override of the listing.
    Integer coreObjects(StringArray& list, const String& type, const String& band, const Boolean& visible) override
    {
        return of_getobjects(list, type, band, visible);
    }

    // Empty until of_setrequestor stores a datastore; of_dwarguments tests it before use.
    vr::Ref<vr::DataStore> ids_requestor;
};
// The layers stack in this order: zev_n_cst_dssrv rests on zeb_n_cst_dssrv, and n_cst_dssrv rests
// on zev_n_cst_dssrv, so the two lines cannot be swapped.
VR_LAYER(zev_n_cst_dssrv, zeb_n_cst_dssrv);
VR_LAYER(n_cst_dssrv, zev_n_cst_dssrv);
