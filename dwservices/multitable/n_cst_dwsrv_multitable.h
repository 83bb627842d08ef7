// The multi-table update service: saves a DataPane whose columns come from several tables, one table after
// another. The owner registers each table with its key columns, its updateable columns, whether keys are
// changed in place and the where option; an update writes each table's update properties into the
// DataPane in turn, lets the DataPane update, and puts the DataPane's own settings back at the end, also
// when a table fails. It issues no SQL of its own and neither commits nor rolls back.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_dwsrv_multitable : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_multitable, n_cst_dwsrv)
public:
    using StringArray = vr::Array<String>;

    // The update settings of one table.
    struct os_updcharacteristics {
        String s_updatetable = std::string();
        integer_t i_whereoption = 0;
        bool b_keyupdateinplace = false;
        StringArray s_updatecolumns;
        StringArray s_keycolumns;
    };

    // 1 every table updated and the settings put back; -1 NULL argument, no DataPane or settings not put
    // back; -2 no table registered or a table's properties refused; otherwise the failed Update's answer.
    VR_FUNC(Integer, of_update, (const Boolean& ab_accepttext, const Boolean& ab_resetflags));
    VR_FUNC(Integer, of_update, ());
    VR_FUNC(Integer, of_update, (const Boolean& ab_accepttext));
    // The table's updateable columns are those whose database name names the table.
    VR_FUNC(Integer, of_addtoupdate, (const String& as_table, const StringArray& as_keycolumns));
    VR_FUNC(Integer, of_addtoupdate, (const String& as_table, const StringArray& as_keycolumns,
                                      const StringArray& as_updateable_cols, const Boolean& ab_keyinplace,
                                      const Integer& ai_whereoption));
    VR_FUNC(Integer, of_addtoupdate, (const String& as_table, const StringArray& as_keycolumns,
                                      const StringArray& as_updateable_cols));

protected:
    virtual Integer of_restoreupdatesettings(const os_updcharacteristics& astr_originalupdate);
    virtual Integer of_storeupdatesettings(os_updcharacteristics& astr_originalupdate);

    // The Modify text that gives the DataPane a table's update properties; every column gets its Update
    // and Key setting. Names in the lists match ignoring case when ab_ignorecase is true.
    std::string updateProperties(const os_updcharacteristics& astr_update, bool ab_ignorecase);

    vr::Array<os_updcharacteristics> istr_newupdate;
};
VR_LAYER(zev_n_cst_dwsrv_multitable, zeb_n_cst_dwsrv_multitable);
VR_LAYER(n_cst_dwsrv_multitable, zev_n_cst_dwsrv_multitable);
