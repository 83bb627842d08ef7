// The portable operating-system layer for files and directories that the file services stand on: it answers
// what the Windows kernel's directory, attribute, find, time and drive calls answer, over POSIX and
// std::filesystem. Names are Windows-shaped or host paths (drive_map.h).
//
// POSIX mapping of the attribute bits: read-only = no write permission; hidden = a leading dot or the stored
// bit; system and archive = stored bits (extended attribute "user.vrelmont.attrib"); a regular file without
// stored bits counts as archive, as a freshly written Windows file does. A symbolic link is reported as a
// plain file (never as a directory), so no tree walk built on these answers follows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vr {

inline constexpr uint32_t kAttrReadOnly = 1;
inline constexpr uint32_t kAttrHidden = 2;
inline constexpr uint32_t kAttrSystem = 4;
inline constexpr uint32_t kAttrDirectory = 16;
inline constexpr uint32_t kAttrArchive = 32;
inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// A file time: 100-nanosecond intervals since 1601-01-01 00:00 UTC (or local time for a local file time).
// 0 handed to osSetFileTimes leaves that time unchanged.
using FileTime = uint64_t;

struct SystemTime {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;  // 0 Sunday
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// One entry of a directory search.
struct FindEntry {
    uint32_t attributes = 0;
    FileTime creation = 0;
    FileTime lastAccess = 0;
    FileTime lastWrite = 0;
    uint64_t size = 0;
    std::string name;  // last path component
    std::string shortName;  // 8.3 name; "" on hosts without separate short names
};

// Fails when the directory exists or its parent is missing.
bool osCreateDirectory(const std::string& name);
// Fails when the directory is not empty or is not a directory.
bool osRemoveDirectory(const std::string& name);
// The full working directory, in Windows form when it lies inside a mapped drive.
std::string osCurrentDirectory();
bool osSetCurrentDirectory(const std::string& name);
// The attribute bits, kInvalidAttributes when the path cannot be read. Follows links.
uint32_t osFileAttributes(const std::string& name);
// Sets read-only, hidden, system and archive (the directory bit is ignored). FALSE when a bit cannot be
// represented on this host.
bool osSetFileAttributes(const std::string& name, uint32_t attributes);
// Renames or moves; never replaces an existing target.
bool osMoveFile(const std::string& oldName, const std::string& newName);
// Carries the stored hidden, system and archive bits of one host file over to another (a rewrite that
// replaces a file by a new one keeps them).
void osCopyStoredAttributes(const std::string& fromHost, const std::string& toHost);
// TRUE when the path itself is a symbolic link.
bool osIsLink(const std::string& name);

// The entries matching `spec`: a path whose last part may hold "*" and "?" (matched case-insensitively;
// "*.*" also matches names without a dot), "." and ".." included where they match, sorted by name.
// Without wildcards, the named entry itself. Empty when nothing matches.
std::vector<FindEntry> osFindFiles(const std::string& spec);

// 0 unknown, 1 no such root, 3 fixed (a mapped drive whose folder exists).
int osDriveType(char letter);
// Total and free bytes of a drive's volume.
bool osDiskSpace(char letter, uint64_t& total, uint64_t& free);
// Sets the times that are not 0. Creation times cannot be set on POSIX hosts: a nonzero one fails.
bool osSetFileTimes(const std::string& name, FileTime creation, FileTime lastAccess, FileTime lastWrite);

bool fileTimeToLocalFileTime(FileTime utc, FileTime& local);
bool localFileTimeToFileTime(FileTime local, FileTime& utc);
bool fileTimeToSystemTime(FileTime time, SystemTime& out);
bool systemTimeToFileTime(const SystemTime& in, FileTime& out);

}  // namespace vr
