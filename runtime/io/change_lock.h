// A lock between processes held around a file's read-change-write, so that a change another program makes
// at the same time is never written over. It is an advisory lock (flock), taken one of two ways:
// - on a lock file beside the file, its name + ".lock", made when missing and never removed (the registry's
//   store, in the program's own folder): the file itself is replaced by a rename on every write, and a lock
//   on it would stay with the old file;
// - on the folder the file lies in and on the file itself (INI files, in the user's own folders, where the
//   program leaves no file of its own). Each is taken where it can be: the folder where it can be opened
//   (it needs the right to read it), the file where it is there and can be opened for writing (some file
//   systems, NFS among them, take an exclusive lock only on a descriptor open for writing, and refuse one on
//   a folder). A file taken is checked to be still the one at its name once locked: a writer's rename may
//   have put another there meanwhile. Two programs thus share at least one of the two wherever either can be
//   had; where neither can (a new file in a folder that cannot be listed, or on such a file system), the
//   change goes ahead unlocked, as it did before there were locks.
// A file that is a symbolic link is locked at its target, where the rewrite's rename goes: one file, one
// lock, whatever name it is called by.
// Only writers take it; a reader sees the old file or the new one whole. flock locks an open file, not a
// process: a second take of the same lock in one process waits on the first, so a take is never nested.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace vr {

class ChangeLock {
public:
    // Names the file whose folder (and the file itself) is locked.
    struct FolderOf {
        std::string hostPath;
    };

    // Waits up to `wait` for the lock on `hostPath` + ".lock" (of the link's target for a link). The folder
    // must be there.
    ChangeLock(const std::string& hostPath, std::chrono::milliseconds wait);
    // Waits up to `wait`, once for both, for the locks on the folder of `file.hostPath` and on the file. The
    // folder must be there.
    ChangeLock(const FolderOf& file, std::chrono::milliseconds wait);
    ~ChangeLock();
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // True when the change may go ahead: the lock is held, or it is one that can never be taken there. False
    // when the lock file cannot be opened or another holder kept the lock past the wait.
    bool granted() const { return m_granted; }

private:
    enum class Take { Held, Busy, Impossible };
    Take take(int fd, std::chrono::steady_clock::time_point until);
    void lockFolderAndFile(const std::string& target, std::chrono::steady_clock::time_point until);

    int m_fd = -1;      // the lock file, or the folder
    int m_fileFd = -1;  // the file itself
    bool m_granted = false;
};

// For tests. How many takes so far in this process found their lock held by another program and waited.
std::size_t changeLockWaits();
// For tests. Makes flock refuse an exclusive lock on a descriptor that is not open for writing, as NFS's
// emulation of flock does, so that the road taken on such a file system is tried on any.
void setChangeLockNeedsWritableDescriptor(bool on);

}  // namespace vr
