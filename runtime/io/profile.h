// The platform's INI profile functions. Sections and keys match case-insensitively, a key present with an
// empty value answers "", ";" lines are comments, CR LF and LF files are both read, and a UTF-8 byte order
// mark at a file's start is read as nothing (and kept when the file is written). A bare file name
// ("win.ini") is looked up in the working directory, then in the Windows folder, and written in the Windows
// folder when it is found in neither, so "win.ini" and "c:\windows\win.ini" are the same file.
//
// Programs writing one INI file (two runs of the program with one run folder) change it one at a time: a
// write reads, changes and writes the file holding the locks on the folder it lies in and on the file
// (change_lock.h), so a value answered 1 is never lost to another program's write. A write waits for the
// lock at most kProfileLockWait and answers -1 past it, the file as it was. Reads take no lock.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "runtime/io/change_lock.h"
#include "runtime/io/whole_file.h"

namespace vr {

std::string ProfileString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue);
// The value read as an integer (leading digits, optional sign); the default when the key is missing or
// its value does not start with a number.
int ProfileInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue);
// Writes one value, creating the file, the section and the key as needed; the file keeps its other lines
// and its line ends and is replaced in one step. 1 written, -1 not: the file then stays as it was, and so
// it does when it cannot be read, the value would make it larger than it may be read (whole_file.h) or
// another program held the file's lock past the wait.
int SetProfileString(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value);
// Writes a whole section in one step, with one wait for the lock: every section of that name (matched as
// the reads match it) goes, and the section is written anew with `values` in their order, each as
// SetProfileString would add it (none: the section only goes). 1 written, -1 not, the file then as it was:
// also for a key or value SetProfileString refuses, whichever pair holds it.
int SetProfileSection(const std::string& file, const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& values);
// Whether SetProfileString would take this section, key and value (none of them changes the file's
// structure), without reading or writing anything.
bool ProfileEntryWritable(const std::string& section, const std::string& key, const std::string& value);

// What reading the INI file a name stands for meets (whole_file.h). ProfileString and ProfileInt answer
// their default for a file that is there and cannot be read, as for a missing file or key; a caller that
// must tell these apart asks here first.
FileState profileFileState(const std::string& file);

// The host path an INI name stands for (bare-name rule above); "" when it cannot be mapped.
std::string profileHostPath(const std::string& file, bool forWriting);

// The lock a read-change-write of the INI file at host path `host` holds from its read to its write
// (SetProfileString's, and the INI-file service's deletes), taken with the wait in use; the file's folder
// is made when missing. Nothing that takes it again may run while it is held (change_lock.h).
ChangeLock profileChangeLock(const std::string& host);

// The longest a write waits for another program's write: far beyond the milliseconds one takes, short
// enough that a program stopped while it held the lock does not stall this one for long.
inline constexpr std::chrono::milliseconds kProfileLockWait{5000};
// The wait in use; tests shorten it, or lengthen it for programs racing on a busy machine.
void setProfileLockWait(std::chrono::milliseconds wait);

}  // namespace vr
