// Type-ahead in the drop-down columns of a DataPane control: while the user types into a registered column,
// the first drop-down value that begins with the typed text (letter case ignored) fills the edit and the
// part not yet typed is selected. The owner forwards the pane's edit-changed and item-focus-changed events.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"
#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_child.h"

class zeb_n_cst_dwsrv_dropdownsearch : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_dropdownsearch, n_cst_dwsrv)
public:
    VR_SCRIPT(void, zeb_editchanged, (Long& al_row, vr::Ref<vr::DwObject>& adwo_obj, String& as_data));
    VR_SCRIPT(void, zeb_itemfocuschanged, (Long& al_row, vr::Ref<vr::DwObject>& adwo_object));
    // 1 the first registration of the name removed; 0 none of that name.
    VR_FUNC(Integer, of_removecolumn, (const String& as_column));
    // Registers every qualifying column: the number of registrations held, or -1.
    VR_FUNC(Integer, of_addcolumn, ());
    // 1 registered, 0 not a qualifying column, -1 a bad name or a drop-down whose child cannot be had.
    VR_FUNC(Integer, of_addcolumn, (const String& as_column));
    VR_FUNC(Integer, of_getcolumn, (StringArray& as_columns));

protected:
    struct os_columns {
        String s_columnname;
        String s_editstyle;
        vr::Ref<vr::DataPaneChild> dwc_object;
    };

    virtual Integer of_searchitem(const String& as_column);
    virtual Integer of_deleteitem(const Integer& ai_index);

    std::vector<os_columns> istr_columns;
    Integer ii_currentindex = int16_t(0);
    Boolean ib_performsearch = false;
    String is_textprev = std::string();

private:
    // The qualifying rule for one named column: 1 registered, 0 not qualifying, -1 failed.
    int16_t addNamed(const std::string& column);
    void disarm();
};
VR_LAYER(zev_n_cst_dwsrv_dropdownsearch, zeb_n_cst_dwsrv_dropdownsearch);
VR_LAYER(n_cst_dwsrv_dropdownsearch, zev_n_cst_dwsrv_dropdownsearch);
