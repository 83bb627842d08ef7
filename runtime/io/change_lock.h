// A lock between processes held around a file's read-change-write, so that a change another program makes
// at the same time is never written over. It is an advisory lock (flock) on a lock file beside the file, its
// name + ".lock", made when missing and never removed: the file itself is replaced by a rename on every
// write, and a lock on it would stay with the old file. Only writers take it; a reader sees the old file or
// the new one whole.
#pragma once

#include <chrono>
#include <string>

namespace vr {

class ChangeLock {
public:
    // Waits up to `wait` for the lock on `hostPath` + ".lock". The folder must be there.
    ChangeLock(const std::string& hostPath, std::chrono::milliseconds wait);
    ~ChangeLock();
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

    // False when the lock file cannot be opened or another holder kept the lock past the wait.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace vr
