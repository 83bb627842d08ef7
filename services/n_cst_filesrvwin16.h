// The file service for 16-bit Windows, over the 16-bit file support library (runtime/io/legacy_file_library.h):
// DOS attribute bytes, DOS date and time words, no long or short names, no creation or access times.
#pragma once

#include "services/n_cst_filesrv.h"

class zeb_n_cst_filesrvwin16 : public n_cst_filesrv {
    VR_CLASS(zeb_n_cst_filesrvwin16, n_cst_filesrv)
public:
    int32_t constructor() override;
    VR_EVENT(constructor)

    int of_createdirectory(const String& as_directoryname) override;
    std::string of_getcurrentdirectory() override;
    bool of_directoryexists(const String& as_directoryname) override;
    int of_changedirectory(const String& as_newdirectory) override;
    int of_removedirectory(const String& as_directoryname) override;
    int of_filerename(const String& as_sourcefile, const String& as_targetfile) override;
    // The number of entries (0 or more): no match lists nothing but the drives asked for.
    int32_t of_dirlist(const String& as_filespec, const vr::Nullable<int32_t>& al_filetype,
                       vr::Array<n_cst_dirattrib>& anv_dirlist) override;
    int of_setfileattributes(const String& as_filename, const Boolean& ab_readonly, const Boolean& ab_hidden,
                             const Boolean& ab_system, const Boolean& ab_archive) override;
    int of_getfileattributes(const String& as_filename, Boolean& ab_readonly, Boolean& ab_hidden, Boolean& ab_system,
                             Boolean& ab_subdirectory, Boolean& ab_archive) override;
    double of_getfilesize(const String& as_filename) override;
    int of_getdrivetype(const vr::Nullable<char>& ac_drive) override;
    int of_getlastwritedatetime(const String& as_filename, vr::Date& ad_date, vr::Time& at_time) override;
    int of_getdiskspace(const vr::Nullable<char>& ac_drive, int64_t& al_totalspace, int64_t& al_freespace) override;
    // 1 set, -1 not.
    int of_setlastwritedatetime(const String& as_filename, const vr::Nullable<vr::Date>& ad_date,
                                const vr::Nullable<vr::Time>& at_time) override;

protected:
    virtual vr::Date of_convertdate(uint16_t aui_date);
    virtual vr::Time of_converttime(uint16_t aui_time);
};

VR_LAYER(zev_n_cst_filesrvwin16, zeb_n_cst_filesrvwin16);
VR_LAYER(n_cst_filesrvwin16, zev_n_cst_filesrvwin16);
