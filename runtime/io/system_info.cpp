// Host answers of the operating-system facts.
#include "runtime/io/system_info.h"
#include "runtime/core/ascii.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "runtime/io/alsa_sound.h"
#include "runtime/io/drive_map.h"
#include "runtime/io/wave_file.h"

namespace vr {

namespace {

// The slot is built on first use and shared by systemInfo() and setSystemInfo(), so a replacement
// reaches every later systemInfo() call.
std::shared_ptr<SystemInfo>& infoSlot()
{
    static std::shared_ptr<SystemInfo> slot = std::make_shared<SystemInfo>();
    return slot;
}

}  // namespace

std::string SystemInfo::userName()
{
    // The account of the effective user id comes first; USER, which the environment can set
    // freely, counts only when that account has no entry.
    if (struct passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
    const char* u = std::getenv("USER");
    return u ? u : "";
}

std::string SystemInfo::computerName()
{
    char buf[256] = {};
    // Passing one byte less than the buffer keeps its last zero, so even a cut-off name ends
    // properly.
    if (::gethostname(buf, sizeof(buf) - 1) != 0) return "";
    return buf;
}

MemoryStatus SystemInfo::memoryStatus()
{
    MemoryStatus m;
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kb = 0;
    std::string unit;
    // -1 marks a memory line not seen, which leaves the matching fields of `m` at their defaults;
    // swap starts at 0, so a host reporting none still gets totals.
    int64_t memTotal = -1, memAvail = -1, swapTotal = 0, swapFree = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        // Lines without a number after the first word are skipped. "MemTotal: 16384 kB" gives
        // 16384 * 1024 = 16777216 bytes.
        if (!(ls >> key >> kb)) continue;
        if (key == "MemTotal:") memTotal = kb * 1024;
        else if (key == "MemAvailable:") memAvail = kb * 1024;
        else if (key == "SwapTotal:") swapTotal = kb * 1024;
        else if (key == "SwapFree:") swapFree = kb * 1024;
    }
    if (memTotal >= 0) {
        m.totalPhysical = memTotal;
        // The page file figure is physical memory plus swap: 8 GiB and 2 GiB answer 10 GiB.
        m.totalPageFile = memTotal + swapTotal;
    }
    if (memAvail >= 0) {
        m.availablePhysical = memAvail;
        m.availablePageFile = memAvail + swapFree;
    }
    return m;
}

int SystemInfo::soundDeviceCount() { return AlsaSound::instance().deviceAvailable() ? 1 : 0; }

bool SystemInfo::playSound(const std::string& file, bool wait)
{
    std::string host = DriveMap::instance().toHost(file);
    if (host.empty()) return false;
    std::string error;
    std::optional<WaveFile> wave = WaveFile::read(host, error);
    if (!wave) return false;
    return AlsaSound::instance().play(std::move(*wave), wait);
}

int SystemInfo::freeResources(int) { return -1; }

bool SystemInfo::isModuleInUse(const std::string& name)
{
    std::string self;
    std::ifstream comm("/proc/self/comm");
    std::getline(comm, self);
    std::string n = name;
    // The folder goes before the extension: in "c:\my.dir\tool" the last dot belongs to the
    // folder, and cutting there first would leave "my".
    if (auto slash = n.find_last_of("\\/"); slash != std::string::npos) n = n.substr(slash + 1);
    if (auto dot = n.rfind('.'); dot != std::string::npos) n = n.substr(0, dot);
    return !n.empty() && vr::equalsIgnoreCase(n, self);
}

std::string SystemInfo::windowsDirectory()
{
    std::string dir = DriveMap::instance().windowsDirectory();
    return dir.empty() ? "" : DriveMap::instance().toWindows(dir);
}

std::string SystemInfo::systemDirectory() { return ""; }
uint64_t SystemInfo::findTopLevelWindow(const std::string&) { return 0; }
std::string SystemInfo::windowText(uint64_t) { return ""; }

// The reference stays good only while the slot, or another owner, holds the object;
// setSystemInfo() may end that.
SystemInfo& systemInfo() { return *infoSlot(); }

void setSystemInfo(std::shared_ptr<SystemInfo> info)
{
    // Null puts a fresh default object back, so the slot is never empty and systemInfo() can
    // dereference it unchecked.
    infoSlot() = info ? std::move(info) : std::make_shared<SystemInfo>();
}

}  // namespace vr
