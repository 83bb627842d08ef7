// The platform's INI profile functions. Sections and keys match case-insensitively, a key present with an
// empty value answers "", ";" lines are comments, CR LF and LF files are both read, and a UTF-8 byte order
// mark at a file's start is read as nothing (and kept when the file is written). A bare file name
// ("win.ini") is looked up in the working directory, then in the Windows folder, and written in the Windows
// folder when it is found in neither, so "win.ini" and "c:\windows\win.ini" are the same file.
#pragma once

#include <string>

#include "runtime/io/whole_file.h"

namespace vr {

std::string ProfileString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue);
// The value read as an integer (leading digits, optional sign); the default when the key is missing or
// its value does not start with a number.
int ProfileInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue);
// Writes one value, creating the file, the section and the key as needed; the file keeps its other lines
// and its line ends and is replaced in one step. 1 written, -1 not: the file then stays as it was, and so
// it does when it cannot be read or the value would make it larger than it may be read (whole_file.h).
int SetProfileString(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value);

// What reading the INI file a name stands for meets (whole_file.h). ProfileString and ProfileInt answer
// their default for a file that is there and cannot be read, as for a missing file or key; a caller that
// must tell these apart asks here first.
FileState profileFileState(const std::string& file);

// The host path an INI name stands for (bare-name rule above); "" when it cannot be mapped.
std::string profileHostPath(const std::string& file, bool forWriting);

}  // namespace vr
