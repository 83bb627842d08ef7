// Writing a settings file whole, never past what the whole-file reader takes. Kept apart from the reader,
// which is also built on its own, without the file functions.
#include <filesystem>

#include "runtime/io/file_functions.h"
#include "runtime/io/whole_file.h"

namespace vr {

bool writeWholeFile(const std::string& hostPath, const std::string& bytes)
{
    if (bytes.size() > kMostWholeFileBytes) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ec);
    const int fn = FileOpen(hostPath, FileMode::Stream, FileAccess::Write, FileLock::LockReadWrite, WriteMode::Replace);
    if (fn < 0) return false;
    bool ok = FileWrite(fn, bytes) >= 0;
    if (FileClose(fn) != 1) ok = false;
    return ok;
}

}  // namespace vr
