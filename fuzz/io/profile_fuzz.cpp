// Fuzzes the INI profile functions and line-mode reading on arbitrary file contents: nothing may crash, and
// a value that SetProfileString accepted must read back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/io/file_functions.h"
#include "runtime/io/profile.h"

namespace {

// Cuts one field off the front and moves the caller's data and size past it. A first byte of 18
// asks for 18 % 16 = 2 bytes, so 3 are consumed; empty input gives an empty field.
std::string takeField(const uint8_t*& data, size_t& size)
{
    if (size == 0) return "";
    size_t n = std::min<size_t>(data[0] % 16, size - 1);
    std::string out(reinterpret_cast<const char*>(data + 1), n);
    data += n + 1;
    size -= n + 1;
    return out;
}

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = [] {
        std::string name = "/tmp/vr-fuzz-profile-" + std::to_string(::getpid()) + ".ini";
        std::atexit([] { ::unlink(("/tmp/vr-fuzz-profile-" + std::to_string(::getpid()) + ".ini").c_str()); });
        return name;
    }();
    std::string section = takeField(data, size);
    std::string key = takeField(data, size);
    // Trimmed beforehand, so blanks or tabs around the value cannot make the read-back comparison
    // below fail.
    std::string value = trimmed(takeField(data, size));
    // The bytes left after the three fields become the file; the temporary stream closes here,
    // before the first read.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    vr::ProfileString(file, section, key, "dflt");
    vr::ProfileInt(file, section, key, 7);
    int fn = vr::FileOpen(file);
    if (fn >= 0) {
        std::string line;
        long r;
        int guard = 0;
        while ((r = vr::FileRead(fn, line)) >= 0 && ++guard < 100000) {
            if (static_cast<size_t>(r) != line.size()) __builtin_trap();
        }
        // Reading must stop at end of file, not on another negative result, unless the cap on
        // reads ended the loop.
        if (r != vr::kFileEof && guard < 100000) __builtin_trap();
        vr::FileClose(fn);
    }
    if (vr::SetProfileString(file, section, key, value) == 1) {
        // With this unusual default, a lost entry shows as a mismatch even when the value written
        // was empty.
        if (vr::ProfileString(file, section, key, "\x01missing") != value) __builtin_trap();
    }
    return 0;
}
