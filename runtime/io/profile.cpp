// INI profile reading and writing over whole-file reads and atomic rewrites.
#include "runtime/io/profile.h"
#include "runtime/core/ascii.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/io/drive_map.h"
#include "runtime/io/whole_file.h"

namespace fs = std::filesystem;

namespace vr {

namespace {

std::chrono::milliseconds& profileLockWait()
{
    static std::chrono::milliseconds wait = kProfileLockWait;
    return wait;
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A UTF-8 byte order mark, which editors may put before a file's first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's lines, read as if a byte order mark at its start were not there (`marked` tells whether it
// was, for a rewrite to keep it); one elsewhere is part of its line. Lines come only from a Readable file.
FileState readLines(const std::string& host, std::vector<std::string>& lines, bool& crlf, bool& marked)
{
    std::string all;
    if (const FileState state = readWholeFile(host, all); state != FileState::Readable) return state;
    crlf = all.find("\r\n") != std::string::npos || all.find('\n') == std::string::npos;
    marked = all.starts_with(kByteOrderMark);
    size_t pos = marked ? kByteOrderMark.size() : 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        std::string line = all.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return FileState::Readable;
}

// The section name of a header line "[name]", or false.
bool sectionOf(const std::string& line, std::string& name)
{
    std::string t = trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

bool isComment(const std::string& line)
{
    std::string t = trim(line);
    return !t.empty() && t[0] == ';';
}

// Key and value of a "key=value" line.
bool keyValueOf(const std::string& line, std::string& key, std::string& value)
{
    if (isComment(line)) return false;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return !key.empty();
}

bool findValue(const std::string& host, const std::string& section, const std::string& key, std::string& out)
{
    std::vector<std::string> lines;
    bool crlf = true, marked = false;
    if (readLines(host, lines, crlf, marked) != FileState::Readable) return false;
    std::string wantSection = vr::lowerAscii(trim(section));
    std::string wantKey = vr::lowerAscii(trim(key));
    bool inSection = false;
    for (const auto& line : lines) {
        std::string name, k, v;
        if (sectionOf(line, name)) {
            inSection = vr::lowerAscii(name) == wantSection;
            continue;
        }
        if (inSection && keyValueOf(line, k, v) && vr::lowerAscii(k) == wantKey) {
            out = v;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string profileHostPath(const std::string& file, bool forWriting)
{
    const DriveMap& map = DriveMap::instance();
    if (!isBareFileName(file)) return map.toHost(file);
    std::error_code ec;
    std::string here = resolveCaseInsensitive(fs::current_path(ec).string(), file);
    if (fs::is_regular_file(here, ec)) return here;
    std::string winDir = map.windowsDirectory();
    if (winDir.empty()) return forWriting ? "" : here;
    std::string there = resolveCaseInsensitive(winDir, file);
    return there;
}

ChangeLock profileChangeLock(const std::string& host)
{
    // The folder is made before it is locked, as the write would make it.
    std::error_code ec;
    fs::create_directories(fs::path(host).parent_path(), ec);
    return ChangeLock(ChangeLock::FolderOf{host}, profileLockWait());
}

void setProfileLockWait(std::chrono::milliseconds wait) { profileLockWait() = wait; }

FileState profileFileState(const std::string& file)
{
    const std::string host = profileHostPath(file, false);
    if (host.empty()) return FileState::Missing;
    std::string all;
    return readWholeFile(host, all);
}

std::string ProfileString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue)
{
    std::string host = profileHostPath(file, false);
    if (host.empty()) return defaultValue;
    std::string value;
    return findValue(host, section, key, value) ? value : defaultValue;
}

int ProfileInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue)
{
    std::string host = profileHostPath(file, false);
    std::string value;
    if (host.empty() || !findValue(host, section, key, value)) return defaultValue;
    const char* begin = value.c_str();
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || n < INT_MIN || n > INT_MAX) return defaultValue;
    return static_cast<int>(n);
}

namespace {

// Whether a key and value may be written into `section` without changing the file's structure.
bool writable(const std::string& section, const std::string& key, const std::string& value)
{
    if (trim(section).empty() || trim(key).empty()) return false;
    const std::string k = trim(key);
    return value.find_first_of("\r\n") == std::string::npos && key.find_first_of("=\r\n") == std::string::npos &&
           section.find_first_of("]\r\n") == std::string::npos && k[0] != ';' && k[0] != '[';
}

// Sets one key in the file's lines: its line in the first section of that name is changed, or a line is
// added after that section's last one, or the section is added at the end.
void setInLines(std::vector<std::string>& lines, const std::string& section, const std::string& key, const std::string& value)
{
    std::string wantSection = vr::lowerAscii(trim(section));
    std::string wantKey = vr::lowerAscii(trim(key));
    bool inSection = false;
    long sectionLine = -1;  // index of the header of the first matching section
    long lastInSection = -1;  // last non-blank line of that section
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, k, v;
        if (sectionOf(lines[i], name)) {
            if (inSection) break;  // only the first matching section is written
            inSection = vr::lowerAscii(name) == wantSection;
            if (inSection) sectionLine = lastInSection = static_cast<long>(i);
            continue;
        }
        if (!inSection) continue;
        if (!trim(lines[i]).empty()) lastInSection = static_cast<long>(i);
        if (keyValueOf(lines[i], k, v) && vr::lowerAscii(k) == wantKey) {
            lines[i] = k + "=" + value;
            return;
        }
    }
    if (sectionLine < 0) {
        if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + trim(section) + "]");
        lines.push_back(trim(key) + "=" + value);
    } else {
        lines.insert(lines.begin() + lastInSection + 1, trim(key) + "=" + value);
    }
}

// Reads the INI file a name stands for, lets `edit` change its lines and writes it in one step, holding
// the file's lock from the read to the write: a program writing the file in between would lose its change.
// Only a file that is not there is written anew. 1 written, -1 not (the file then as it was).
int changeFile(const std::string& file, const std::function<void(std::vector<std::string>&)>& edit)
{
    std::string host = profileHostPath(file, true);
    if (host.empty()) return -1;
    const ChangeLock lock = profileChangeLock(host);
    if (!lock.granted()) return -1;
    std::vector<std::string> lines;
    bool crlf = true, marked = false;
    if (const FileState state = readLines(host, lines, crlf, marked); state != FileState::Readable && state != FileState::Missing)
        return -1;
    edit(lines);
    std::string eol = crlf ? "\r\n" : "\n";
    std::string text(marked ? kByteOrderMark : "");
    for (const auto& l : lines) text += l + eol;
    return writeWholeFile(host, text) ? 1 : -1;
}

}  // namespace

bool ProfileEntryWritable(const std::string& section, const std::string& key, const std::string& value)
{
    return writable(section, key, value);
}

int SetProfileString(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& value)
{
    if (!writable(section, key, value)) return -1;  // would change the file's structure
    return changeFile(file, [&](std::vector<std::string>& lines) { setInLines(lines, section, key, value); });
}

int SetProfileSection(const std::string& file, const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& values)
{
    if (trim(section).empty() || section.find_first_of("]\r\n") != std::string::npos) return -1;
    for (const auto& [key, value] : values)
        if (!writable(section, key, value)) return -1;
    return changeFile(file, [&](std::vector<std::string>& lines) {
        // Every section of the name goes, from its header to the next one, as a reader would take any of
        // them for it.
        const std::string wantSection = vr::lowerAscii(trim(section));
        std::vector<std::string> kept;
        bool dropping = false;
        for (auto& line : lines) {
            std::string name;
            if (sectionOf(line, name)) dropping = vr::lowerAscii(name) == wantSection;
            if (!dropping) kept.push_back(std::move(line));
        }
        lines = std::move(kept);
        for (const auto& [key, value] : values) setInLines(lines, section, key, value);
    });
}

}  // namespace vr
