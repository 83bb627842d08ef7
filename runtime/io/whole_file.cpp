// Whole-file reading over POSIX calls: the stream library throws on a failed read (a folder, an I/O error)
// from inside its iterators, and blocks opening a pipe.
#include "runtime/io/whole_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vr {

FileState readWholeFile(const std::string& hostPath, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    struct stat st {};
    FileState state = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? FileState::Readable : FileState::Unreadable;
    char buffer[65536];
    while (state == FileState::Readable) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) state = FileState::Unreadable;
        else bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    if (state != FileState::Readable) bytes.clear();
    return state;
}

}  // namespace vr
