// Fuzzes the INI-file service on arbitrary file contents: listings and deletions never crash, a deleted
// section is no longer listed, and a deletion that finds nothing leaves the file byte for byte.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/core/globals.h"
#include "services/n_cst_inifile.h"

namespace {

// The process id keeps fuzzers running side by side from overwriting each other's file.
std::string fileName() { return "/tmp/vr-fuzz-inifile-" + std::to_string(::getpid()) + ".ini"; }

std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process, setting the application object before the service is first used. The
    // exit handler can capture nothing, so it builds the name again.
    static const std::string file = [] {
        vr::globals().gnv_app = vr::create<vr::NonVisualObject>();
        std::atexit([] { ::unlink(fileName().c_str()); });
        return fileName();
    }();
    if (size == 0) return 0;
    // The first byte gives a name of 0 to 7 bytes, capped by what is left: with size 4 and first
    // byte 13, 13 % 8 = 5 is cut to 3 and the text is empty.
    size_t nameLength = std::min<size_t>(data[0] % 8, size - 1);
    std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    std::string text(reinterpret_cast<const char*>(data + 1 + nameLength), size - 1 - nameLength);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    n_cst_inifile ini;
    vr::Array<std::string> list;
    ini.of_getsections(file, list);
    ini.of_getkeys(file, name, list);
    int answer = ini.of_delete(file, name, name);
    if (answer == 0 && contents(file) != text) __builtin_trap();
    // Read again because the key deletion above may have changed the file, so the original text is
    // no longer the right reference.
    std::string before = contents(file);
    answer = ini.of_delete(file, name);
    if (answer == 0 && contents(file) != before) __builtin_trap();
    if (answer == 1) {
        vr::Array<std::string> sections;
        int n = ini.of_getsections(file, sections);
        // The array counts from 1.
        for (int i = 1; i <= n; ++i)
            if (sections[i] == name) __builtin_trap();
    }
    return 0;
}
