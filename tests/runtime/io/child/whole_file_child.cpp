// Reads one file whole with the address space limited, as the whole-file test's child process, and
// writes what it met: "Readable <bytes>", "Missing", "Unreadable" or "TooLarge". An exception out of the
// reader ends the program by std::terminate.
//
// Usage: whole_file_child <file> <most address space in MiB | "tight">
// "tight" leaves a few MiB beyond what the program already has mapped: too few to hold a file near the
// reader's limit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "runtime/io/whole_file.h"

namespace {

// The program's mapped address space in bytes, 0 when it cannot be told.
rlim_t mappedBytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %llu kB", &kib) == 1) break;
    std::fclose(status);
    return rlim_t(kib) * 1024;
}

void say(const std::string& text)
{
    // write() rather than stdio: it needs no memory of its own, which the limit may have left none of.
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: whole_file_child <file> <most address space in MiB | tight>\n");
        return 2;
    }
    const rlim_t most = std::strcmp(argv[2], "tight") == 0 ? mappedBytes() + (rlim_t(4) << 20)
                                                           : rlim_t(std::strtoull(argv[2], nullptr, 10)) << 20;
    const struct rlimit limit = {most, most};
    if (most <= (rlim_t(4) << 20) || ::setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("whole_file_child: setrlimit");
        return 2;
    }
    std::string bytes;
    const char* names[] = {"Readable", "Missing", "Unreadable", "TooLarge"};
    const vr::FileState state = vr::readWholeFile(argv[1], bytes);
    const std::string size = state == vr::FileState::Readable ? " " + std::to_string(bytes.size()) : "";
    say(names[int(state)] + size + "\n");
    return 0;
}
