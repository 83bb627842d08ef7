// Writes an INI file as another program would, for the profile test: two of these setting keys at once, or
// one holding the lock on the file's folder, or the program's own lock of a file, while the test writes it.
//
// Usage: profile_child <drive c folder> set <file> <section> <prefix> <count> <lock wait in ms> [options]
//        profile_child <folder> hold
//        profile_child <drive c folder> hold-file <file> [options]
// Options: "nfs" makes the program's locks as on a file system that takes an exclusive lock only on a
// descriptor open for writing (change_lock.h); "nobody" runs it as the user nobody when started as root,
// whom permission bits bind.
// Each writes "ready" (set) or "held" (hold, hold-file, once it holds the lock) and waits for the end of its
// input. Then "set" sets <prefix>0 ... <prefix><count - 1> in <section> of <file> (on drive c) to their
// numbers and writes "set <how many were answered 1>"; "hold" and "hold-file" let the lock go. "hold" locks
// the folder itself, as any program writing the folder's INI files does; "hold-file" takes the lock the
// program's writes of <file> take.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/io/change_lock.h"
#include "runtime/io/drive_map.h"
#include "runtime/io/profile.h"
#include "tests/runtime/io/child/child_lines.h"

using vr::test::say;
using vr::test::waitForTheEnd;

namespace {

// Applies the options from argv[first] on; false (with a word on the error output) when one fails.
bool applyOptions(int argc, char** argv, int first)
{
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "nfs") == 0) {
            vr::setChangeLockNeedsWritableDescriptor(true);
        } else if (std::strcmp(argv[i], "nobody") == 0) {
            if (::geteuid() != 0) continue;
            const gid_t nogroup = 65534;
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nogroup, nogroup, nogroup) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0) {
                std::perror("profile_child: nobody");
                return false;
            }
            // The leak checker looks at the program's own threads, which a program that changed its user may
            // not do otherwise.
            ::prctl(PR_SET_DUMPABLE, 1);
        } else {
            std::fprintf(stderr, "profile_child: unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 8 && std::strcmp(argv[2], "set") == 0) {
        if (!applyOptions(argc, argv, 8)) return 2;
        vr::DriveMap::instance().setDrives({{'c', argv[1]}});
        vr::setProfileLockWait(std::chrono::milliseconds(std::atol(argv[7])));
        const int count = std::atoi(argv[6]);
        say("ready");
        waitForTheEnd();
        int set = 0;
        for (int i = 0; i < count; ++i)
            if (vr::SetProfileString(argv[3], argv[4], argv[5] + std::to_string(i), std::to_string(i)) == 1) ++set;
        say("set " + std::to_string(set));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[2], "hold") == 0) {
        const int fd = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        say(fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "held" : "not held");
        waitForTheEnd();
        if (fd >= 0) ::close(fd);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[2], "hold-file") == 0) {
        if (!applyOptions(argc, argv, 4)) return 2;
        vr::DriveMap::instance().setDrives({{'c', argv[1]}});
        const vr::ChangeLock lock = vr::profileChangeLock(vr::profileHostPath(argv[3], true));
        say(lock.granted() ? "held" : "not held");
        waitForTheEnd();
        return 0;
    }
    std::fprintf(stderr, "usage: profile_child <drive c folder> set <file> <section> <prefix> <count> <lock wait in ms> [nfs] [nobody]\n"
                         "       profile_child <folder> hold\n"
                         "       profile_child <drive c folder> hold-file <file> [nfs] [nobody]\n");
    return 2;
}
