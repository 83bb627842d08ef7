// The file service for 32-bit Windows, built on the portable operating-system layer (runtime/io): long and
// short names, creation, access and write times, sizes beyond 4 GiB, listings with "." and ".." and drives.
#pragma once

#include "runtime/io/os_files.h"
#include "services/n_cst_filesrv.h"

// Overrides the base service's directory, listing, attribute, time and disk operations with ones
// that ask the operating system. Names, drives, dates and flags come in as nullable values, and
// results that need more than a return value go back through reference parameters. The two
// protected converters are the crossing between stored UTC file times and the local values callers
// see. Both are virtual: an override of the first reaches the listing and the time getters, an
// override of the second reaches the time setters.
class zeb_n_cst_filesrvwin32 : public n_cst_filesrv {
    VR_CLASS(zeb_n_cst_filesrvwin32, n_cst_filesrv)
public:
    int32_t constructor() override;
    VR_EVENT(constructor)

    int of_createdirectory(const String& as_directoryname) override;
    std::string of_getcurrentdirectory() override;
    bool of_directoryexists(const String& as_directoryname) override;
    int of_changedirectory(const String& as_newdirectory) override;
    int of_removedirectory(const String& as_directoryname) override;
    int of_filerename(const String& as_sourcefile, const String& as_targetfile) override;
    // Earlier content of anv_dirlist is dropped on every call, including those that answer -1.
    int32_t of_dirlist(const String& as_filespec, const vr::Nullable<int32_t>& al_filetype,
                       vr::Array<n_cst_dirattrib>& anv_dirlist) override;
    // Answers 1 when written, 0 when the system refuses the change, and -1 for a null name or when
    // no attribute word could be worked out.
    int of_setfileattributes(const String& as_filename, const Boolean& ab_readonly, const Boolean& ab_hidden,
                             const Boolean& ab_system, const Boolean& ab_archive) override;
    int of_getfileattributes(const String& as_filename, Boolean& ab_readonly, Boolean& ab_hidden, Boolean& ab_system,
                             Boolean& ab_subdirectory, Boolean& ab_archive) override;
    std::string of_getlongfilename(const String& as_altfilename) override;
    std::string of_getaltfilename(const String& as_longfilename) override;
    double of_getfilesize(const String& as_filename) override;
    int of_getdrivetype(const vr::Nullable<char>& ac_drive) override;
    int of_getlastwritedatetime(const String& as_filename, vr::Date& ad_date, vr::Time& at_time) override;
    int of_getcreationdatetime(const String& as_filename, vr::Date& ad_date, vr::Time& at_time) override;
    int of_getlastaccessdate(const String& as_filename, vr::Date& ad_date) override;
    int of_getdiskspace(const vr::Nullable<char>& ac_drive, int64_t& al_totalspace, int64_t& al_freespace) override;
    int of_setlastwritedatetime(const String& as_filename, const vr::Nullable<vr::Date>& ad_date,
                                const vr::Nullable<vr::Time>& at_time) override;
    int of_setcreationdatetime(const String& as_filename, const vr::Nullable<vr::Date>& ad_filedate,
                               const vr::Nullable<vr::Time>& at_filetime) override;
    int of_setlastaccessdate(const String& as_filename, const vr::Nullable<vr::Date>& ad_date) override;

protected:
    // Local date and time of a file time (UTC); 1, or -1 with the outputs untouched.
    virtual int of_convertfiledatetimetobf(vr::FileTime astr_filetime, vr::Date& ad_filedate, vr::Time& at_filetime);
    // File time (UTC) of a local date and time; 1 or -1.
    virtual int of_convertbfdatetimetofile(const vr::Date& ad_filedate, const vr::Time& at_filetime,
                                           vr::FileTime& astr_filetime);

private:
    // The three public time setters end here. The values for which are constants local to the .cpp
    // file, and a null name, date or time answers -1 before the file is looked at.
    int setTime(const String& as_filename, const vr::Nullable<vr::Date>& date, const vr::Nullable<vr::Time>& time,
                int which);
};

// Each layer names the one before it as its base, so the order of these two lines matters.
VR_LAYER(zev_n_cst_filesrvwin32, zeb_n_cst_filesrvwin32);
VR_LAYER(n_cst_filesrvwin32, zev_n_cst_filesrvwin32);
