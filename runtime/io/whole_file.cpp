// Whole-file reading over POSIX calls: the stream library throws on a failed read (a folder, an I/O error)
// from inside its iterators, and blocks opening a pipe.
#include "runtime/io/whole_file.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vr {

FileState readWholeFile(const std::string& hostPath, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // Only a path that leads nowhere is missing; any other refusal (no right, a loop of links, a name too
    // long) is a file there that cannot be read.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    struct stat st {};
    FileState state = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)       ? FileState::Unreadable
                      : std::size_t(st.st_size) > kMostWholeFileBytes ? FileState::TooLarge
                                                                      : FileState::Readable;
    char buffer[65536];
    try {
        // The size is checked again as the bytes come: a file may grow while it is read, and some files
        // (the kernel's own) tell no size before they are read.
        while (state == FileState::Readable) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) break;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) state = FileState::Unreadable;
            else if (bytes.size() + std::size_t(n) > kMostWholeFileBytes) state = FileState::TooLarge;
            else bytes.append(buffer, std::size_t(n));
        }
    } catch (const std::bad_alloc&) {
        state = FileState::Unreadable;
    }
    ::close(fd);
    if (state != FileState::Readable) std::string().swap(bytes);
    return state;
}

}  // namespace vr
