// Drive map and Windows-path resolution onto the host file system.
#include "runtime/io/drive_map.h"
#include "runtime/core/ascii.h"
#include "runtime/io/whole_file.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vr {

namespace {

// An empty variable counts as unset, so VAR= in the environment still yields the fallback.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string homeDir() { return envOr("HOME", "/tmp"); }

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Parses "c=/x;d=/y" or one entry a line into the map.
void parseEntries(const std::string& text, char separator, std::map<char, std::string>& out)
{
    // Runs while pos <= size so that the last entry needs no separator after it: in "c=/x;d=/y" (9
    // characters) the second entry ends at 9, pos becomes 10 and the loop ends. Empty or malformed
    // entries are skipped without affecting the others.
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(separator, pos);
        if (end == std::string::npos) end = text.size();
        std::string entry = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (entry.empty() || entry[0] == '#') continue;
        // The first "=" splits the entry, so a folder name may itself contain one: "c=/x=1" maps c
        // to "/x=1".
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string letter = trimmed(entry.substr(0, eq));
        std::string folder = trimmed(entry.substr(eq + 1));
        // "D:=/mnt/d" is accepted like "d=/mnt/d"; both are stored under 'd'.
        if (letter.size() == 2 && letter[1] == ':') letter.resize(1);
        if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) || folder.empty()) continue;
        out[vr::lowerAscii(letter[0])] = folder;
    }
}

std::string joinHost(const std::string& base, const std::string& name)
{
    if (base.empty()) return name;
    if (base.back() == '/') return base + name;
    return base + "/" + name;
}

}  // namespace

bool isBareFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos;
}

// Walks `rest` one component at a time, extending `current` with the spelling found on disk. With
// "/srv/c" holding "Windows", the rest "WINDOWS/new.ini" gives "/srv/c/Windows/new.ini", whether
// or not new.ini exists.
std::string resolveCaseInsensitive(const std::string& base, const std::string& rest)
{
    std::string current = base;
    bool resolving = true;
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t end = rest.find('/', pos);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) {
            // Keep a trailing separator: "c:\dir\" names the directory.
            if (pos > rest.size() && !current.empty() && current.back() != '/') current += '/';
            continue;
        }
        // Dot components are passed on for the file system to interpret, not collapsed here. Once
        // a component was missing, the remaining ones are appended as given without reading any
        // folder.
        if (part == "." || part == ".." || !resolving) {
            current = joinHost(current, part);
            continue;
        }
        std::error_code ec;
        std::string exact = joinHost(current, part);
        // The exact spelling wins over entries differing only in case, and saves the folder scan.
        // The status is that of the link itself, so a link whose target is gone still counts as
        // existing.
        if (fs::exists(fs::symlink_status(exact, ec))) {
            current = exact;
            continue;
        }
        std::string found;
        // A folder that cannot be listed sets ec, which skips the loop and leaves the component as
        // given. Among several entries that differ only in case, the first one listed is taken.
        fs::directory_iterator it(current.empty() ? "." : current, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::string n = it->path().filename().string();
            if (vr::equalsIgnoreCase(n, part)) {
                found = n;
                break;
            }
        }
        if (found.empty()) {
            resolving = false;  // nothing below a missing component can exist
            current = exact;
        } else {
            current = joinHost(current, found);
        }
    }
    return current;
}

DriveMap::DriveMap() { reload(); }

DriveMap& DriveMap::instance()
{
    static DriveMap map;
    return map;
}

// Sources are applied from lowest to highest precedence, each overwriting single letters: a drive
// named in the settings file alone survives a VR_DRIVE_MAP that names others. The Windows folder
// override is left as it is.
void DriveMap::reload()
{
    m_drives.clear();
    m_drives['c'] = envOr("XDG_DATA_HOME", homeDir() + "/.local/share") + "/vrelmont/drives/c";
    std::string conf = envOr("XDG_CONFIG_HOME", homeDir() + "/.config") + "/vrelmont/drives.conf";
    // A configuration that cannot be read (a folder in its place, no right to read it) counts as none.
    std::string text;
    if (readWholeFile(conf, text) == FileState::Readable) parseEntries(text, '\n', m_drives);
    if (const char* env = std::getenv("VR_DRIVE_MAP")) parseEntries(env, ';', m_drives);
}

void DriveMap::setDrives(const std::map<char, std::string>& drives)
{
    m_drives.clear();
    for (const auto& [letter, folder] : drives) m_drives[vr::lowerAscii(letter)] = folder;
}

std::string DriveMap::driveFolder(char letter) const
{
    auto it = m_drives.find(vr::lowerAscii(letter));
    return it == m_drives.end() ? std::string() : it->second;
}

std::string DriveMap::toHost(const std::string& path) const
{
    if (path.empty()) return "";
    // The system calls take C strings and would end the name at the NUL, reaching a different file
    // than the one named.
    if (path.find('\0') != std::string::npos) return "";
    // Decided before the backslashes are turned, since afterwards "\dir" (root of the current
    // drive) and "/dir" (a host path) would look the same.
    bool hostAbsolute = path[0] == '/' && !(path.size() > 1 && path[1] == '/');
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p[0] == '/' && p[1] == '/') return "";  // UNC: no network shares on this host
    if (hostAbsolute) return resolveCaseInsensitive("/", p.substr(1));

    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        std::string folder = driveFolder(p[0]);
        if (folder.empty()) return "";
        std::string rest = p.substr(2);
        while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
        // Returned as mapped: resolving an empty rest would add a trailing "/" to the folder.
        if (rest.empty()) return folder;
        return resolveCaseInsensitive(folder, rest);
    }
    if (p[0] == '/') {
        // Root of the current drive: the mapped drive that holds the working directory, else c.
        std::error_code ec;
        std::string cwd = fs::current_path(ec).string();
        std::string folder = driveFolder('c');
        for (const auto& [letter, f] : m_drives) {
            // The "/" at the end keeps a working directory of "/srv/cc" from matching a drive at
            // "/srv/c". Where several drives hold the directory, the last letter in order wins.
            std::string prefix = f.back() == '/' ? f : f + "/";
            if (cwd == f || cwd.rfind(prefix, 0) == 0) folder = f;
        }
        if (folder.empty()) return "";
        return resolveCaseInsensitive(folder, p.substr(1));
    }
    // A relative name is relative to the working directory; the answer is absolute.
    std::error_code ec;
    return resolveCaseInsensitive(fs::current_path(ec).string(), p);
}

// The first letter in order whose folder holds the path is used, comparing case-sensitively. With
// c at "/srv/c", "/srv/c/dir/a.txt" becomes "c:\dir\a.txt", and "/srv/cc/a.txt" does not match.
std::string DriveMap::toWindows(const std::string& hostPath) const
{
    for (const auto& [letter, folder] : m_drives) {
        std::string f = folder;
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        if (hostPath == f) return std::string(1, letter) + ":\\";
        if (hostPath.size() > f.size() && hostPath.compare(0, f.size(), f) == 0 && hostPath[f.size()] == '/') {
            std::string rest = hostPath.substr(f.size());
            for (char& c : rest)
                if (c == '/') c = '\\';
            return std::string(1, letter) + ":" + rest;
        }
    }
    return hostPath;
}

// The folder need not exist: without an entry matching "windows" the answer is still that name
// below drive c. It is "" when c is not mapped.
std::string DriveMap::windowsDirectory() const
{
    if (!m_windowsDirectory.empty()) return m_windowsDirectory;
    std::string folder = driveFolder('c');
    if (folder.empty()) return "";
    return resolveCaseInsensitive(folder, "windows");
}

}  // namespace vr
