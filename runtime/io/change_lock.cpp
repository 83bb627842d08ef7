// The lock file beside a settings file, or the folder it lies in, taken with a bounded wait.
#include "runtime/io/change_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace vr {

ChangeLock::ChangeLock(const std::string& hostPath, std::chrono::milliseconds wait)
{
    // Read-only is enough for flock, so a lock file another user made (a run folder two users share) still
    // serves. Not inherited by a program a script starts; no wait for a writer to a pipe in its place.
    take(::open((hostPath + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644), wait);
}

ChangeLock::ChangeLock(const FolderOf& file, std::chrono::milliseconds wait)
{
    // Two programs naming the file by its link and by its target lock one folder: the one the rewrite's
    // rename goes to.
    std::error_code ec;
    fs::path target(file.hostPath);
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    take(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), wait);
}

void ChangeLock::take(int fd, std::chrono::milliseconds wait)
{
    using namespace std::chrono;
    if (fd < 0) return;
    // flock has no timed wait: it is tried without blocking, at short pauses growing to 10 ms, until the
    // wait is over. A lock is held for one read-change-write of a small file, a few milliseconds; a program
    // making many changes in a row may keep another waiting until its last one, as a try seldom falls in
    // the moment between two of them.
    const auto until = steady_clock::now() + wait;
    auto pause = microseconds(500);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        if (errno == EINTR) continue;
        const auto now = steady_clock::now();
        if (errno != EWOULDBLOCK || now >= until) break;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, until - now));
        pause = std::min<microseconds>(pause * 2, milliseconds(10));
    }
    ::close(fd);
}

ChangeLock::~ChangeLock()
{
    // Closing the only descriptor of the open file releases the lock.
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace vr
