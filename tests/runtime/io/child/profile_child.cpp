// Writes an INI file as another program would, for the profile test: two of these setting keys at once, or
// one holding the lock on the file's folder while the test writes the file.
//
// Usage: profile_child <drive c folder> set <file> <section> <prefix> <count> <lock wait in ms>
//        profile_child <folder> hold
// Each writes "ready" (set) or "held" (hold, once it holds the folder's lock) and waits for the end of its
// input. Then "set" sets <prefix>0 ... <prefix><count - 1> in <section> of <file> (on drive c) to their
// numbers and writes "set <how many were answered 1>"; "hold" lets the lock go. The holder locks the
// folder itself, as any program writing the folder's INI files does.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/io/drive_map.h"
#include "runtime/io/profile.h"
#include "tests/runtime/io/child/child_lines.h"

using vr::test::say;
using vr::test::waitForTheEnd;

int main(int argc, char** argv)
{
    if (argc == 8 && std::strcmp(argv[2], "set") == 0) {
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
    std::fprintf(stderr, "usage: profile_child <drive c folder> set <file> <section> <prefix> <count> <lock wait in ms>\n"
                         "       profile_child <folder> hold\n");
    return 2;
}
