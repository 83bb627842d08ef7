// The required-column service: when the user leaves a column empty that is required and nil-is-null, the
// cell is set to NULL while editing (the DataPane's item error then accepts the entry), so that the
// missing value is reported when the window saves. Columns on the skip list are left to the DataPane.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_dwsrv_reqcolumn : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_reqcolumn, n_cst_dwsrv)
public:
    using StringArray = vr::Array<String>;

    // 0 nothing done; 3 the cell holds NULL already; otherwise the answer of writing NULL (1 written).
    VR_FUNC(Integer, of_settonullifempty, (const Long& al_row, const String& as_colname, const String& as_text));
    VR_FUNC(Integer, of_registerskipcolumn, (const String& as_column));
    VR_FUNC(Integer, of_unregisterskipcolumn, (const String& as_column));

    // The skip list as one text (tab, each entry, tab), for the owner's diagnostics and tests.
    const String& skipText() const { return is_skip; }

protected:
    virtual Integer of_updateskipstring(StringArray as_skipcolumn);

    StringArray is_skipcolumn;
    String is_skip = std::string();
};
VR_LAYER(zev_n_cst_dwsrv_reqcolumn, zeb_n_cst_dwsrv_reqcolumn);
VR_LAYER(n_cst_dwsrv_reqcolumn, zev_n_cst_dwsrv_reqcolumn);
