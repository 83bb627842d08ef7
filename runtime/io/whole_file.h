// A settings file read whole by its host path, with what was met told apart: read, not there, or there and
// not readable (a folder or another thing that is no file, no right to read it, a read that failed). It
// never throws and never waits on a pipe or device standing in a file's place.
#pragma once

#include <string>

namespace vr {

enum class FileState { Readable, Missing, Unreadable };

// The bytes go to `bytes` when Readable; it is left empty otherwise.
FileState readWholeFile(const std::string& hostPath, std::string& bytes);

}  // namespace vr
