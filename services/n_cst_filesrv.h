// The file service: one interface for directories, whole files, attributes, file times, disk space,
// directory listings and path names, whatever the operating system. The interface class implements the
// operations that need no operating-system call and answers a fixed failure value for the others, which
// n_cst_filesrvwin32 and n_cst_filesrvwin16 override. Holders get one from f_setfilesrv.
//
// Sound forms kept by every variant: NULL names never reach the operating system (they answer the
// operation's failure value); sizes, disk space and listing counts do not wrap; whole-file writes write the
// whole text; replace-mode writes are all-or-nothing; of_deltree never follows a link out of the tree.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/array.h"
#include "runtime/core/datetime.h"
#include "runtime/core/nullable.h"
#include "runtime/core/object.h"
#include "runtime/core/value.h"
#include "services/n_cst_dirattrib.h"

class zeb_n_cst_filesrv : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_filesrv, vr::NonVisualObject)
public:
    VR_FUNC(std::string, of_getseparator, ());
    VR_FUNC(String, of_assemblepath, (const String& as_drive, const String& as_dirpath, const String& as_filename,
                                      const String& as_ext));
    VR_FUNC(int, of_createdirectory, (const String& as_directoryname));
    VR_FUNC(std::string, of_getcurrentdirectory, ());
    VR_FUNC(bool, of_directoryexists, (const String& as_directoryname));
    VR_FUNC(int, of_changedirectory, (const String& as_newdirectory));
    VR_FUNC(int, of_removedirectory, (const String& as_directoryname));
    VR_FUNC(String, of_assemblepath, (const String& as_drive, const String& as_dirpath, const String& as_filename));
    VR_FUNC(int, of_filecopy, (const String& as_sourcefile, const String& as_targetfile, const Boolean& ab_append));
    // The file's length (64-bit), or -1.
    VR_FUNC(int64_t, of_fileread, (const String& as_filename, vr::Blob& ablb_data));
    // The number of 32,765-byte pieces read into as_text, or -1.
    VR_FUNC(int64_t, of_fileread, (const String& as_filename, vr::Array<std::string>& as_text));
    VR_FUNC(int, of_filewrite, (const String& as_filename, const String& as_text, const Boolean& ab_append));
    VR_FUNC(int, of_filewrite, (const String& as_filename, const vr::Nullable<vr::Blob>& ablb_data,
                                const Boolean& ab_append));
    VR_FUNC(int, of_filewrite, (const String& as_filename, const String& as_text));
    VR_FUNC(int, of_filewrite, (const String& as_filename, const vr::Nullable<vr::Blob>& ablb_data));
    VR_FUNC(int, of_filecopy, (const String& as_sourcefile, const String& as_targetfile));
    VR_FUNC(int, of_filerename, (const String& as_sourcefile, const String& as_targetfile));
    // The number of entries (never wraps), or -1.
    VR_FUNC(int32_t, of_dirlist, (const String& as_filespec, const vr::Nullable<int32_t>& al_filetype,
                                  vr::Array<n_cst_dirattrib>& anv_dirlist));
    VR_FUNC(int, of_setfileattributes, (const String& as_filename, const Boolean& ab_readonly,
                                        const Boolean& ab_hidden, const Boolean& ab_system,
                                        const Boolean& ab_archive));
    VR_FUNC(int, of_getfileattributes, (const String& as_filename, Boolean& ab_readonly, Boolean& ab_hidden,
                                        Boolean& ab_system, Boolean& ab_subdirectory, Boolean& ab_archive));
    VR_FUNC(int, of_setfilereadonly, (const String& as_filename, const Boolean& ab_readonly));
    VR_FUNC(int, of_setfilehidden, (const String& as_filename, const Boolean& ab_hidden));
    VR_FUNC(int, of_setfilesystem, (const String& as_filename, const Boolean& ab_system));
    VR_FUNC(int, of_setfilearchive, (const String& as_filename, const Boolean& ab_archive));
    VR_FUNC(std::string, of_getlongfilename, (const String& as_altfilename));
    VR_FUNC(std::string, of_getaltfilename, (const String& as_longfilename));
    VR_FUNC(double, of_getfilesize, (const String& as_filename));
    VR_FUNC(int, of_getdrivetype, (const vr::Nullable<char>& ac_drive));
    VR_FUNC(int, of_getlastwritedatetime, (const String& as_filename, vr::Date& ad_date, vr::Time& at_time));
    VR_FUNC(int, of_getcreationdatetime, (const String& as_filename, vr::Date& ad_date, vr::Time& at_time));
    VR_FUNC(int, of_getlastwritedate, (const String& as_filename, vr::Date& ad_date));
    VR_FUNC(int, of_getlastwritetime, (const String& as_filename, vr::Time& at_time));
    VR_FUNC(int, of_getcreationtime, (const String& as_filename, vr::Time& at_time));
    VR_FUNC(int, of_getcreationdate, (const String& as_filename, vr::Date& ad_date));
    VR_FUNC(int, of_getlastaccessdate, (const String& as_filename, vr::Date& ad_date));
    // Total and free bytes, 64-bit.
    VR_FUNC(int, of_getdiskspace, (const vr::Nullable<char>& ac_drive, int64_t& al_totalspace,
                                   int64_t& al_freespace));
    VR_FUNC(int, of_setlastwritedatetime, (const String& as_filename, const vr::Nullable<vr::Date>& ad_date,
                                           const vr::Nullable<vr::Time>& at_time));
    VR_FUNC(int, of_setcreationdatetime, (const String& as_filename, const vr::Nullable<vr::Date>& ad_filedate,
                                          const vr::Nullable<vr::Time>& at_filetime));
    VR_FUNC(int, of_setlastaccessdate, (const String& as_filename, const vr::Nullable<vr::Date>& ad_date));
    VR_FUNC(int, of_deltree, (const String& as_directoryname));
    VR_FUNC(int, of_parsepath, (const String& as_path, String& as_drive, String& as_dirpath, String& as_filename,
                                String& as_ext));
    VR_FUNC(int, of_parsepath, (const String& as_path, String& as_drive, String& as_dirpath, String& as_filename));
    VR_FUNC(int, of_sortdirlist, (vr::Array<n_cst_dirattrib>& anv_dirlist, const vr::Nullable<int16_t>& ai_sorttype,
                                  const Boolean& ab_ascending));
    VR_FUNC(int, of_sortdirlist, (vr::Array<n_cst_dirattrib>& anv_dirlist, const vr::Nullable<int16_t>& ai_sorttype));

protected:
    // The attribute word to set: the file's current bits with the given flags in their place (NULL keeps
    // the current one); 4294967295 when the current bits cannot be read.
    virtual uint32_t of_calculatefileattributes(const String& as_filename, const Boolean& ab_readonly,
                                                const Boolean& ab_hidden, const Boolean& ab_system,
                                                const Boolean& ab_archive);
    // Whether a found entry belongs in a listing of the file-type mask.
    virtual bool of_includefile(const String& as_filename, const vr::Nullable<int32_t>& al_attribmask,
                                uint32_t aul_fileattrib);
    // Appends one "[-x-]" entry per available drive when the file-type mask asks for drives (16384, with
    // or without the exclusive bit 32768); answers the new count. Shared by the variants' of_dirlist.
    int32_t appendDriveEntries(const vr::Nullable<int32_t>& al_filetype, vr::Array<n_cst_dirattrib>& anv_dirlist,
                               int32_t al_count);

    std::string is_separator;
    std::string is_allfiles;
};

VR_LAYER(zev_n_cst_filesrv, zeb_n_cst_filesrv);
VR_LAYER(n_cst_filesrv, zev_n_cst_filesrv);
