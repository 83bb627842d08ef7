// The ancestor of every DataPane service and the DataPane control's own base service: it serves one
// control, its requestor, and reaches it only through the control's DataPane functions. The operations
// themselves live in PaneServiceCore, shared with the datastore twin n_cst_dssrv; this class adds its
// settings and the refresh of drop-down DataPanes, which only a control has.
#pragma once

#include <optional>

#include "dwservices/base/n_cst_dwobjectattrib.h"
#include "dwservices/base/pane_service_core.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_child.h"
#include "runtime/datapane/view/datapane_control.h"

class zeb_n_cst_dwsrv : public vr::NonVisualObject, protected PaneServiceCore {
    VR_CLASS(zeb_n_cst_dwsrv, vr::NonVisualObject)
public:
    using StringArray = vr::Array<String>;
    using AttribArray = vr::Array<vr::Ref<n_cst_dwobjectattrib>>;

    VR_FUNC(void, of_setrequestor, (const vr::Ref<vr::DataPaneControl>& adw_requestor));
    VR_FUNC(Integer, of_getobjects, (StringArray& as_objlist, const String& as_objtype, const String& as_band,
                                     const Boolean& ab_visibleonly));
    VR_FUNC(Integer, of_getcolumnnamesource, ());
    VR_FUNC(String, of_getheadername, (const String& as_column));
    VR_FUNC(String, of_getitem, (const Long& al_row, const String& as_column));
    VR_FUNC(String, of_getitem, (const Long& al_row, const Integer& ai_column));
    VR_FUNC(String, of_getitem, (const Long& al_row, const Integer& ai_column, const Integer& adw_buffer,
                                 const Boolean& ab_orig_value));
    VR_FUNC(String, of_getitem, (const Long& al_row, const String& as_column, const Integer& adw_buffer,
                                 const Boolean& ab_orig_value));
    VR_FUNC(Integer, of_setitem, (const Long& al_row, const Integer& ai_column, const String& as_value));
    VR_FUNC(Integer, of_getobjects, (StringArray& as_objlist));
    VR_FUNC(String, of_modify, (const String& as_attribute, const String& as_value, const String& as_col));
    VR_FUNC(String, of_modify, (const String& as_attribute, const String& as_value, const String& as_objtype,
                                const String& as_band, const Boolean& ab_visible_only));
    VR_FUNC(String, of_modify, (const String& as_attribute, const String& as_value));
    VR_FUNC(String, of_getheadername, (const String& as_column, const String& as_suffix));
    VR_FUNC(Integer, of_setitem, (const Long& al_row, const String& as_column, const String& as_value));
    VR_FUNC(Integer, of_refreshdddws, ());
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const String& as_column, const Integer& adw_buffer,
                                       const Boolean& ab_orig_value));
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const Integer& ai_column));
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const Integer& ai_column, const Integer& adw_buffer,
                                       const Boolean& ab_orig_value));
    VR_FUNC(vr::Value, of_getitemany, (const Long& al_row, const String& as_column));
    VR_FUNC(Long, of_getheight, ());
    VR_FUNC(Long, of_getwidth, ());
    VR_FUNC(Integer, of_describe, (AttribArray& a_dwobject_attrib, const String& as_attribute,
                                   const String& as_objtype, const String& as_band, const Boolean& ab_visible_only));
    VR_FUNC(Integer, of_describe, (AttribArray& a_dwobject_attrib, const String& as_attribute));
    VR_FUNC(Integer, of_describe, (AttribArray& a_dwobject_attrib, const String& as_attribute, const String& as_col));
    VR_FUNC(String, of_getdefaultheadersuffix, ());
    VR_FUNC(Integer, of_setdefaultheadersuffix, (const String& as_suffix));
    VR_FUNC(Integer, of_setdisplayunits, (const String& as_displayunits));
    VR_FUNC(Integer, of_setdisplayitem, (const String& as_displayitem));
    VR_FUNC(String, of_getdisplayitem, ());
    VR_FUNC(String, of_getdisplayunits, ());
    VR_FUNC(Integer, of_setcolumnnamesource, (const Integer& ai_colsource));
    VR_FUNC(Integer, of_dwarguments, (StringArray& as_argnames, StringArray& as_argdatatypes));
    VR_FUNC(Integer, of_dwarguments, (const vr::Ref<vr::DataPaneChild>& adwc_obj, StringArray& as_argnames,
                                      StringArray& as_argdatatypes));

protected:
    // The requestor's current row, as a key that names that row wherever it moves; none without one.
    std::optional<vr::dp::PaneData::RowKey> currentRowKey() const;
    // After this service changed the requestor's current row, or its rows under it: when another row than
    // `before` is current now, the control tells its services that a service moved it (zeb_rowmoved), so
    // that the row highlighted and the row acted on stay one row.
    void currentRowMoved(const std::optional<vr::dp::PaneData::RowKey>& before);

    vr::PaneFunctions& corePane() override { return *idw_requestor; }
    Integer coreObjects(StringArray& list, const String& type, const String& band, const Boolean& visible) override
    {
        return of_getobjects(list, type, band, visible);
    }

    vr::Ref<vr::DataPaneControl> idw_requestor;
};
VR_LAYER(zev_n_cst_dwsrv, zeb_n_cst_dwsrv);
VR_LAYER(n_cst_dwsrv, zev_n_cst_dwsrv);
