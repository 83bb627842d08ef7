// The framework's list view bound to a datastore of its own: each row is an item, each list-view column
// shows a column of the DataPane object, and a hidden computed key field (zeb_lvi_key) ties an item to its
// row both ways. It sorts by a clicked column, writes an edited label back into its row (refusing a label
// the column rejects) and offers the view popup menu on the background.
#pragma once

#include "data/n_ds.h"
#include "menus/m_view.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/list_view.h"
#include "runtime/ui/window.h"

class zeb_u_lv : public vr::ListView {
    VR_CLASS(zeb_u_lv, vr::ListView)
public:
    zeb_u_lv();

    VR_SCRIPT(long_t, rbuttonup, (const ULong& flags, const Integer& xpos, const Integer& ypos));
    VR_HOOK(void, zeb_prermbmenu, (vr::Ref<m_view>& am_view))
    // Columns: the index of the list-view column showing the DataPane column, -1 for no such column.
    VR_FUNC(Integer, of_addcolumn, (const String& as_columnname, const String& as_columnlabel,
                                    const vr::Alignment& aal_alignment, const Integer& ai_columnwidth));
    VR_FUNC(Integer, of_addcolumn, (const String& as_columnname, const String& as_columnlabel,
                                    const vr::Alignment& aal_alignment));
    VR_FUNC(Integer, of_addcolumn, (const String& as_columnname, const String& as_columnlabel));
    VR_FUNC(Integer, of_addcolumn, (const String& as_columnname));
    VR_FUNC(Integer, of_addcolumns, ());
    // Rows and items.
    VR_FUNC(Integer, of_getdatarow, (const Long& al_item, vr::Ref<n_ds>& ads_source, Long& al_row));
    VR_FUNC(Long, of_getitemforrow, (const Long& al_row));
    VR_FUNC(Long, of_populate, (const vr::Array<vr::Value>& aa_args));
    VR_FUNC(Long, of_populate, ());
    VR_FUNC(Long, of_refresh, ());
    VR_FUNC(Long, of_additem, (const Long& al_row));
    VR_FUNC(Integer, of_deleteitem, (const Long& al_item));
    VR_FUNC(Integer, of_refreshitem, (const Long& al_item, const Long& al_row));
    VR_FUNC(Integer, of_refreshitem, (const Long& al_item));
    VR_FUNC(Integer, of_update, ());
    VR_FUNC(Integer, of_update, (const Boolean& ab_accept));
    VR_FUNC(Integer, of_update, (const Boolean& ab_accept, const Boolean& ab_resetflags));
    VR_FUNC(String, of_formatdata, (const String& as_columnname, const String& as_colformat, const String& as_coltype,
                                    const Long& al_row));
    VR_FUNC(Integer, of_getdatasource, (vr::Ref<n_ds>& ads_source));
    VR_FUNC(Integer, of_refreshitemforrow, (const Long& al_row));
    VR_FUNC(Integer, of_resetupdate, ());
    // Binding: 1; -1 no key can be built; -2 a column argument names no column; -3 no DataPane object name;
    // -4 the transaction is refused.
    VR_FUNC(Integer, of_setdatasource, (const String& as_datapane, const vr::Ref<vr::Transaction>& at_trans,
                                        const String& as_labelcolumn, const String& as_picturecolumn,
                                        const String& as_statecolumn, const String& as_overlaycolumn,
                                        const String& as_xposcolumn, const String& as_yposcolumn));
    VR_FUNC(Integer, of_setdatasource, (const String& as_datapane, const vr::Ref<vr::Transaction>& at_trans,
                                        const String& as_labelcolumn, const String& as_picturecolumn,
                                        const String& as_statecolumn, const String& as_overlaycolumn));
    VR_FUNC(Integer, of_setdatasource, (const String& as_datapane, const vr::Ref<vr::Transaction>& at_trans,
                                        const String& as_labelcolumn, const String& as_picturecolumn,
                                        const String& as_statecolumn));
    VR_FUNC(Integer, of_setdatasource, (const String& as_datapane, const vr::Ref<vr::Transaction>& at_trans,
                                        const String& as_labelcolumn, const String& as_picturecolumn));
    VR_FUNC(Integer, of_setdatasource, (const String& as_datapane, const vr::Ref<vr::Transaction>& at_trans,
                                        const String& as_labelcolumn));
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
    // The last column sort: 1 with its column and direction, 0 before any.
    VR_FUNC(Integer, of_getcurrentsort, (Integer& ai_column, vr::GrSortType& agrs_type));

    VR_SCRIPT(long_t, columnclick, (const Integer& column));
    VR_SCRIPT(int32_t, destructor, ()) override;
    VR_SCRIPT(long_t, rightclicked, (const Integer& index));
    VR_SCRIPT(long_t, endlabeledit, (const Integer& index, const String& newlabel));
    VR_SCRIPT(long_t, getfocus, ());

    Boolean ib_rmbmenu = true;

protected:
    virtual Integer of_createkey();
    virtual Integer of_setattributes(const Long& al_row, vr::ListViewItem& alvi_item);

    vr::Ref<n_ds> ids_source;
    std::string is_labelcolumn;
    std::string is_picturecolumn;
    std::string is_statecolumn;
    std::string is_overlaycolumn;
    std::string is_xposcolumn;
    std::string is_yposcolumn;
    vr::Array<std::string> is_columns;
    vr::Array<std::string> is_colformat;
    vr::Array<std::string> is_coltype;
    long_t il_lasthandle = 0;
    integer_t ii_currentsortcol = 0;
    vr::GrSortType ie_currentsort = vr::GrSortType::Unsorted;
    long_t il_rightclicked = 0;
    vr::Ref<m_view> im_view;

private:
    // The names of the DataPane object's objects in its order, as the datastore's base service lists
    // them; visible ones only when asked.
    std::vector<std::string> objectNames(bool ab_visibleonly);
    // The key text of a row ("" for a NULL or unreadable key), and the first row carrying a key text.
    std::string keyOfRow(int32_t al_row);
    int32_t rowOfKey(const std::string& as_key);
    // A picture, state or overlay index from its setting for a row.
    int32_t pictureIndex(const std::string& as_setting, int32_t al_row, int32_t (vr::ListView::*add)(const std::string&));
    int32_t numberOf(const std::string& as_column, int32_t al_row);
};
VR_LAYER(zev_u_lv, zeb_u_lv);
VR_LAYER(u_lv, zev_u_lv);
