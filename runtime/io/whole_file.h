// A settings file read whole by its host path, with what was met told apart: read, not there, or there and
// not readable (a folder or another thing that is no file, no right to read it, a read that failed, a file
// far too large to be a settings file, too little memory to hold it). It never throws and never waits on a
// pipe or device standing in a file's place.
#pragma once

#include <cstddef>
#include <string>

namespace vr {

enum class FileState { Readable, Missing, Unreadable };

// The most bytes a file read whole may hold. The files read so (INI files, the drive map's configuration,
// the registry store) are written by hand or by this program and hold some kilobytes; a file many times
// that size is something else in their place (an image, a log), and reading it whole could take all the
// memory there is. Its readers copy it again into lines or a tree, so the limit stays small for memory and
// far above any settings file a person writes, a comment line hundreds of kilobytes long included.
inline constexpr std::size_t kMostWholeFileBytes = std::size_t(16) << 20;

// The bytes go to `bytes` when Readable; it is left empty otherwise.
FileState readWholeFile(const std::string& hostPath, std::string& bytes);

}  // namespace vr
