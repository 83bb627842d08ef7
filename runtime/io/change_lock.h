// A lock between processes held around a file's read-change-write, so that a change another program makes
// at the same time is never written over. It is an advisory lock (flock), taken one of two ways:
// - on a lock file beside the file, its name + ".lock", made when missing and never removed (the registry's
//   store, in the program's own folder): the file itself is replaced by a rename on every write, and a lock
//   on it would stay with the old file;
// - on the folder the file lies in (INI files, in the user's own folders, where the program leaves no file
//   of its own): it needs only the right to read the folder, and covers every file in it.
// Only writers take it; a reader sees the old file or the new one whole. flock locks an open file, not a
// process: a second take of the same lock in one process waits on the first, so a take is never nested.
#pragma once

#include <chrono>
#include <string>

namespace vr {

class ChangeLock {
public:
    // Names the file whose folder is locked (the folder of a symbolic link's target, where a rewrite puts the
    // file).
    struct FolderOf {
        std::string hostPath;
    };

    // Waits up to `wait` for the lock on `hostPath` + ".lock". The folder must be there.
    ChangeLock(const std::string& hostPath, std::chrono::milliseconds wait);
    // Waits up to `wait` for the lock on the folder of `file.hostPath`. The folder must be there.
    ChangeLock(const FolderOf& file, std::chrono::milliseconds wait);
    ~ChangeLock();
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // False when the lock file or folder cannot be opened or another holder kept the lock past the wait.
    bool held() const { return m_fd >= 0; }

private:
    void take(int fd, std::chrono::milliseconds wait);

    int m_fd = -1;
};

}  // namespace vr
