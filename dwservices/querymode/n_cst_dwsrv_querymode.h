// Query mode: the DataPane becomes a query-by-example form whose criteria, typed into its columns, select
// the rows of its next retrieval (each criterion parsed by the engine and bound as a parameter, never
// spliced into SQL). The service switches the mode, chooses which columns take criteria, saves and loads
// the criteria as text files, and offers pick lists of the column's stored values and of the operators.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"

class zeb_n_cst_dwsrv_querymode : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_querymode, n_cst_dwsrv)
public:
    VR_SCRIPT(Integer, zeb_values, ());
    VR_SCRIPT(Integer, zeb_operators, ());
    VR_FUNC(Integer, of_save, (const String& as_title, String& as_pathname, String& as_filename));
    VR_FUNC(Integer, of_load, (const String& as_title, String& as_pathname, String& as_filename));
    VR_FUNC(Boolean, of_getenabled, ());
    VR_FUNC(Boolean, of_getresetcriteria, ()) { return ib_resetcriteria; }
    VR_FUNC(Integer, of_load, (const String& as_title, String& as_pathname, String& as_filename, const String& as_ext));
    VR_FUNC(Integer, of_load, (const String& as_title, String& as_pathname, String& as_filename, const String& as_ext,
                               const String& as_filter));
    VR_FUNC(Integer, of_save, (const String& as_title, String& as_pathname, String& as_filename, const String& as_ext));
    VR_FUNC(Integer, of_save, (const String& as_title, String& as_pathname, String& as_filename, const String& as_ext,
                               const String& as_filter));
    VR_FUNC(Boolean, of_getretrieveondisabled, ()) { return ib_retrieveondisabled; }
    VR_FUNC(Integer, of_setquerycols, (const vr::Array<String>& as_querycolumns));
    VR_FUNC(Integer, of_setresetcriteria, (const Boolean& ab_reset));
    VR_FUNC(Integer, of_setenabled, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setretrieveondisabled, (const Boolean& ab_retrieve));

protected:
    struct os_querymodeinfo {
        String s_col;
        String s_protect;
        Boolean b_state;
    };
    Boolean ib_resetcriteria = true;
    Boolean ib_retrieveondisabled = true;
    vr::Array<os_querymodeinfo> istr_querymodeinfo;
};
VR_LAYER(zev_n_cst_dwsrv_querymode, zeb_n_cst_dwsrv_querymode);
VR_LAYER(n_cst_dwsrv_querymode, zev_n_cst_dwsrv_querymode);
