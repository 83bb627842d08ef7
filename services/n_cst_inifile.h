// The INI-file service: lists the sections of an INI file and the keys of one section, and deletes a
// section or one key by rewriting the file (each kept line ended by CR LF, the file replaced in one step,
// holding the file's lock between programs as the profile functions' writes do).
// It reads files itself, line by line; single values go through the platform's profile functions instead,
// and a bare file name ("user.ini") names the same file as it does for them. Auto-instantiated: declare one
// and call it.
#pragma once

#include <string>

#include "runtime/core/array.h"
#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_inifile : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_inifile, vr::NonVisualObject)
public:
    // A value: copies are independent ready instances (the service keeps no state to copy).
    zeb_n_cst_inifile() = default;
    zeb_n_cst_inifile(const zeb_n_cst_inifile&) : vr::NonVisualObject() {}
    zeb_n_cst_inifile& operator=(const zeb_n_cst_inifile&) { return *this; }

    // Section names (not trimmed) from element 1; the count, -2 for a missing file, -1 when unreadable.
    VR_FUNC(int, of_getsections, (const String& as_file, vr::Array<std::string>& as_sections));
    // Keys of the first section of that name (case-insensitive); the count (0 when the section is missing),
    // -2, -1.
    VR_FUNC(int, of_getkeys, (const String& as_file, const String& as_section, vr::Array<std::string>& as_keys));
    // Removes every occurrence of the section (exact name) with its lines: the write's answer (1 / -1; -1
    // with the file untouched when the rewritten file would be larger than the profile functions read, see
    // whole_file.h, or when another program held the file's lock past the wait, see profile.h), 0 when not
    // found (the file untouched), -2, -1.
    VR_FUNC(int, of_delete, (const String& as_file, const String& as_section));
    // Removes the first entry of the key (exact) in a section of that name: 1 / -1, 0, -2, -1.
    VR_FUNC(int, of_delete, (const String& as_file, const String& as_section, const String& as_key));
};

VR_LAYER(zev_n_cst_inifile, zeb_n_cst_inifile);
VR_LAYER(n_cst_inifile, zev_n_cst_inifile);
