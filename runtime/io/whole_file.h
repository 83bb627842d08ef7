// A settings file read whole by its host path, with what was met told apart: read, not there, there and
// not readable (a folder or another thing that is no file, no right to read it, a read that failed, too
// little memory to hold it), or a file far too large to be a settings file. It never throws and never waits
// on a pipe or device standing in a file's place. The program writes no settings file larger than the
// reader takes (writeWholeFile refuses one).
#pragma once

#include <cstddef>
#include <string>

namespace vr {

enum class FileState { Readable, Missing, Unreadable, TooLarge };

// The most bytes a file read whole may hold. The files read so (INI files, the drive map's configuration,
// the registry store) are written by hand or by this program and hold some kilobytes; a file many times
// that size is something else in their place (an image, a log), and reading it whole could take all the
// memory there is. Its readers copy it again into lines or a tree, so the limit stays small for memory and
// far above any settings file a person writes, a comment line hundreds of kilobytes long included.
inline constexpr std::size_t kMostWholeFileBytes = std::size_t(16) << 20;

// The bytes go to `bytes` when Readable; it is left empty otherwise.
FileState readWholeFile(const std::string& hostPath, std::string& bytes);

// Replaces the file's contents with `bytes` in one step, making its folder when missing (see FileOpen's
// replace mode: a failed write leaves the old contents whole). False, with nothing written, for more bytes
// than readWholeFile takes: a settings file written so would never be read again, nor written over.
bool writeWholeFile(const std::string& hostPath, const std::string& bytes);

}  // namespace vr
