// One entry of a directory listing of the file service: a file, a subdirectory ("[name]", the parent
// "[..]") or a drive ("[-c-]"). A value record: assignment copies every field.
#pragma once

#include <string>

#include "runtime/core/datetime.h"

class zeb_n_cst_dirattrib {
public:
    std::string is_filename;
    vr::Date id_lastwritedate;
    vr::Time it_lastwritetime;
    double idb_filesize = 0;
    bool ib_readonly = false;
    bool ib_hidden = false;
    bool ib_system = false;
    bool ib_subdirectory = false;
    bool ib_archive = false;
    bool ib_drive = false;
    std::string is_altfilename;
    vr::Date id_creationdate;
    vr::Time it_creationtime;
    vr::Date id_lastaccessdate;

    bool operator==(const zeb_n_cst_dirattrib&) const = default;
};

class zev_n_cst_dirattrib : public zeb_n_cst_dirattrib {};

class n_cst_dirattrib : public zev_n_cst_dirattrib {};
