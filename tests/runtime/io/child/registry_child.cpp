// Changes a registry store as another program would, for the registry test: two of these setting values at
// once, or one holding the store's lock while the test changes the store.
//
// Usage: registry_child <store> set <key> <prefix> <count> <lock wait in ms>
//        registry_child <store> hold
// Each writes "ready" (set) or "held" (hold, once it holds the store's lock) and waits for the end of its
// input. Then "set" sets <prefix>0 ... <prefix><count - 1> under <key> to their numbers and writes
// "set <how many were answered 1>"; "hold" lets the lock go.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/io/change_lock.h"
#include "runtime/io/registry.h"
#include "tests/runtime/io/child/child_lines.h"

using vr::test::say;
using vr::test::waitForTheEnd;

int main(int argc, char** argv)
{
    if (argc == 7 && std::strcmp(argv[2], "set") == 0) {
        vr::setRegistryFile(argv[1]);
        vr::setRegistryLockWait(std::chrono::milliseconds(std::atol(argv[6])));
        const int count = std::atoi(argv[5]);
        say("ready");
        waitForTheEnd();
        int set = 0;
        for (int i = 0; i < count; ++i)
            if (vr::RegistrySet(argv[3], argv[4] + std::to_string(i), std::to_string(i)) == 1) ++set;
        say("set " + std::to_string(set));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[2], "hold") == 0) {
        const vr::ChangeLock lock(argv[1], vr::kRegistryLockWait);
        say(lock.granted() ? "held" : "not held");
        waitForTheEnd();
        return 0;
    }
    std::fprintf(stderr, "usage: registry_child <store> set <key> <prefix> <count> <lock wait in ms>\n"
                         "       registry_child <store> hold\n");
    return 2;
}
