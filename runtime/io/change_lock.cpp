// The lock file beside a settings file, or the folder it lies in and the file itself, taken with a bounded
// wait.
#include "runtime/io/change_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace vr {

namespace {

std::atomic<std::size_t> g_waits{0};
std::atomic<bool> g_needsWritable{false};

// The file a rewrite replaces: the target of a symbolic link (the rename goes there and the link stays).
std::string targetOf(const std::string& hostPath)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(hostPath, ec))) {
        fs::path resolved = fs::canonical(hostPath, ec);
        if (!ec) return resolved.string();
    }
    return hostPath;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The regular file at `path` opened for writing, for its lock alone (nothing is read or written through
// it); -1 when it is not there, is no regular file or cannot be opened so; -2 when it was replaced between
// each look and open until the wait was over. Nothing else (a pipe, a device) is ever opened. A file
// replaced between the look and the open is looked at again: one that is there is never taken for none.
int openFileForLock(const std::string& path, std::chrono::steady_clock::time_point until)
{
    for (;;) {
        struct stat before;
        if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) return -1;
        struct stat opened;
        if (::fstat(fd, &opened) == 0 && sameFile(before, opened)) return fd;
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until) return -2;
    }
}

}  // namespace

std::size_t changeLockWaits() { return g_waits.load(); }

void setChangeLockNeedsWritableDescriptor(bool on) { g_needsWritable = on; }

ChangeLock::ChangeLock(const std::string& hostPath, std::chrono::milliseconds wait)
{
    // Beside the link's target: two programs naming the store by a link and by its target share one lock.
    const std::string lockFile = targetOf(hostPath) + ".lock";
    // Open for writing where it can be, as some file systems need for an exclusive lock; read-only is enough
    // elsewhere, so a lock file another user made (a run folder two users share) still serves. Not inherited
    // by a program a script starts; no wait for a writer to a pipe in its place.
    const int flags = O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(lockFile.c_str(), O_RDWR | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(lockFile.c_str(), O_RDONLY | flags, 0644);
    if (fd < 0) return;
    const auto until = std::chrono::steady_clock::now() + wait;
    switch (take(fd, until)) {
    case Take::Held:
        m_fd = fd;
        m_granted = true;
        return;
    case Take::Impossible:
        ::close(fd);
        m_granted = true;
        return;
    case Take::Busy:
        ::close(fd);
        return;
    }
}

ChangeLock::ChangeLock(const FolderOf& file, std::chrono::milliseconds wait)
{
    lockFolderAndFile(targetOf(file.hostPath), std::chrono::steady_clock::now() + wait);
}

void ChangeLock::lockFolderAndFile(const std::string& target, std::chrono::steady_clock::time_point until)
{
    // Always the folder first, then the file: two programs never wait on each other crosswise.
    const fs::path path(target);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        const Take got = take(fd, until);
        if (got == Take::Held) {
            m_fd = fd;
        } else {
            ::close(fd);
            if (got == Take::Busy) return;
        }
    }
    for (;;) {
        const int fd = openFileForLock(target, until);
        if (fd == -1) break;
        const Take got = fd >= 0 ? take(fd, until) : Take::Busy;
        if (got != Take::Held) {
            if (fd >= 0) ::close(fd);
            if (got == Take::Impossible) break;
            if (m_fd >= 0) ::close(m_fd);
            m_fd = -1;
            return;
        }
        // Still the file at that name: a writer's rename may have put another there while this one waited.
        struct stat locked, now;
        if (::fstat(fd, &locked) == 0 && ::stat(target.c_str(), &now) == 0 && sameFile(locked, now)) {
            m_fileFd = fd;
            break;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= until) {
            if (m_fd >= 0) ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
    m_granted = true;
}

ChangeLock::Take ChangeLock::take(int fd, std::chrono::steady_clock::time_point until)
{
    using namespace std::chrono;
    // NFS refuses an exclusive lock on a descriptor open for reading only, whoever holds what.
    if (g_needsWritable && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) return Take::Impossible;
    // flock has no timed wait: it is tried without blocking, at short pauses growing to 10 ms, until the
    // wait is over. A lock is held for one read-change-write of a small file, a few milliseconds; a program
    // making many changes in a row may keep another waiting until its last one, as a try seldom falls in
    // the moment between two of them.
    auto pause = microseconds(500);
    bool waited = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Take::Held;
        if (errno == EINTR) continue;
        // Any other refusal (EBADF, ENOLCK, EINVAL, EOPNOTSUPP) is a lock this file system never gives.
        if (errno != EWOULDBLOCK) return Take::Impossible;
        if (!waited) ++g_waits;
        waited = true;
        const auto now = steady_clock::now();
        if (now >= until) return Take::Busy;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, until - now));
        pause = std::min<microseconds>(pause * 2, milliseconds(10));
    }
}

ChangeLock::~ChangeLock()
{
    // Closing the only descriptor of the open file releases its lock.
    if (m_fileFd >= 0) ::close(m_fileFd);
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace vr
