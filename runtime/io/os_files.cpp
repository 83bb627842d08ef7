// POSIX implementation of the file and directory calls of the operating-system layer.
#include "runtime/io/os_files.h"
#include "runtime/core/ascii.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>

#include "runtime/io/drive_map.h"

namespace fs = std::filesystem;

namespace vr {

namespace {

constexpr const char* kAttrXattr = "user.vrelmont.attrib";
// Read-only and directory are not stored, because they come from the file mode and type.
constexpr uint32_t kStoredBits = kAttrHidden | kAttrSystem | kAttrArchive;
constexpr int64_t kEpochDiffSeconds = 11644473600LL;  // 1601-01-01 to 1970-01-01

std::string host(const std::string& name) { return DriveMap::instance().toHost(name); }

// A FileTime counts 100-nanosecond steps from 1601, so 1970-01-01 is 116444736000000000. Earlier
// moments than 1601 become 0, as the type is unsigned.
FileTime fromTimespec(const struct timespec& ts)
{
    int64_t secs = static_cast<int64_t>(ts.tv_sec) + kEpochDiffSeconds;
    if (secs < 0) return 0;
    return static_cast<FileTime>(secs) * 10000000ULL + static_cast<FileTime>(ts.tv_nsec / 100);
}

struct timespec toTimespec(FileTime t)
{
    struct timespec ts{};
    ts.tv_sec = static_cast<time_t>(static_cast<int64_t>(t / 10000000ULL) - kEpochDiffSeconds);
    ts.tv_nsec = static_cast<long>((t % 10000000ULL) * 100);
    return ts;
}

// No value and the value 0 differ: 0 means that all three bits were cleared, while no value lets
// attributesOf assume archive for a file.
std::optional<uint32_t> storedBits(const std::string& path)
{
    char buf[16] = {};
    // One byte of the zeroed buffer is held back so that the text always ends in a null for
    // strtoul.
    ssize_t n = ::getxattr(path.c_str(), kAttrXattr, buf, sizeof(buf) - 1);
    if (n <= 0) return std::nullopt;
    return static_cast<uint32_t>(std::strtoul(buf, nullptr, 10)) & kStoredBits;
}

// "." and ".." are the directory's own entries and do not count as hidden.
bool dotName(const std::string& name) { return name.size() > 1 && name[0] == '.' && name != ".."; }

// Attributes of a path whose stat is known; `name` is its last component.
uint32_t attributesOf(const std::string& path, const std::string& name, const struct stat& st, bool isLink)
{
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode) && !isLink) a |= kAttrDirectory;
    if ((st.st_mode & S_IWUSR) == 0 && !isLink) a |= kAttrReadOnly;
    // getxattr follows links, so asking for a link would report the bits of its target.
    auto stored = isLink ? std::nullopt : storedBits(path);
    if (stored) {
        a |= *stored;
    } else if (!(a & kAttrDirectory)) {
        a |= kAttrArchive;
    }
    if (dotName(name)) a |= kAttrHidden;
    return a;
}

FileTime creationTime(const std::string& path, const struct stat& st, bool follow)
{
#ifdef STATX_BTIME
    struct statx sx{};
    // A successful statx may still lack the birth time; the returned mask tells whether the file
    // system supplied it. Without it the last-write time stands in.
    if (::statx(AT_FDCWD, path.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) == 0 &&
        (sx.stx_mask & STATX_BTIME)) {
        struct timespec ts{};
        ts.tv_sec = sx.stx_btime.tv_sec;
        ts.tv_nsec = sx.stx_btime.tv_nsec;
        return fromTimespec(ts);
    }
#else
    (void)path;
    (void)follow;
#endif
    return fromTimespec(st.st_mtim);
}

// lstat describes a link itself, so a link whose target is gone still gets an entry. An entry that
// vanishes after being listed gives no value, and the callers leave it out.
std::optional<FindEntry> entryFor(const std::string& path, const std::string& name)
{
    struct stat lst;
    if (::lstat(path.c_str(), &lst) != 0) return std::nullopt;
    bool isLink = S_ISLNK(lst.st_mode);
    FindEntry e;
    e.name = name;
    e.attributes = attributesOf(path, name, lst, isLink);
    e.creation = creationTime(path, lst, false);
    e.lastAccess = fromTimespec(lst.st_atim);
    e.lastWrite = fromTimespec(lst.st_mtim);
    // Directories and links have a size of their own in POSIX, which is reported as 0.
    e.size = S_ISREG(lst.st_mode) ? static_cast<uint64_t>(lst.st_size) : 0;
    return e;
}

bool globMatch(const char* p, const char* s)
{
    for (; *p; ++p) {
        // The star is tried against each later start in the name: "*.txt" on "a.b.txt" fails at
        // ".b.txt" and matches at ".txt". Runs of stars are folded first, since each star with
        // text after it adds a level of recursion.
        if (*p == '*') {
            while (p[1] == '*') ++p;
            if (!p[1]) return true;
            for (const char* t = s; *t; ++t)
                if (globMatch(p + 1, t)) return true;
            return globMatch(p + 1, s + std::char_traits<char>::length(s));
        }
        if (!*s) return false;
        if (*p != '?' && vr::lowerAscii(*p) != vr::lowerAscii(*s)) return false;
        ++s;
    }
    // The pattern is used up, so the name must be too: "ab" does not match "abc".
    return *s == '\0';
}

// Windows matching: "name.*" also matches "name" without a dot, so "*.*" matches everything.
bool wildcardMatch(const std::string& pattern, const std::string& name)
{
    if (globMatch(pattern.c_str(), name.c_str())) return true;
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return globMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

std::string driveRoot(char letter) { return DriveMap::instance().driveFolder(letter); }

}  // namespace

bool osCreateDirectory(const std::string& name)
{
    std::string h = host(name);
    if (h.empty()) return false;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    // mkdir makes one level only and fails when the name exists. The process's umask reduces the
    // 0777.
    return ::mkdir(h.c_str(), 0777) == 0;
}

bool osRemoveDirectory(const std::string& name)
{
    std::string h = host(name);
    if (h.empty()) return false;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    struct stat st;
    // The trailing slashes had to go first, because lstat on "link/" looks through the link. A
    // link to a directory is thus refused here.
    if (::lstat(h.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return ::rmdir(h.c_str()) == 0;
}

std::string osCurrentDirectory()
{
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    if (ec) return "";
    return DriveMap::instance().toWindows(p.string());
}

bool osSetCurrentDirectory(const std::string& name)
{
    std::string h = host(name);
    if (h.empty()) return false;
    // The working directory belongs to the whole process, so this changes how relative names
    // resolve in every thread.
    return ::chdir(h.c_str()) == 0;
}

uint32_t osFileAttributes(const std::string& name)
{
    std::string h = host(name);
    if (h.empty()) return kInvalidAttributes;
    struct stat st;
    // Unlike entryFor, this follows links, so a link to a directory answers as a directory.
    if (::stat(h.c_str(), &st) != 0) return kInvalidAttributes;
    std::string leaf = fs::path(h).filename().string();
    // A path ending in a slash has an empty filename; "/a/.b/" needs ".b" here for the leading-dot
    // rule.
    if (leaf.empty()) leaf = fs::path(h).parent_path().filename().string();
    return attributesOf(h, leaf, st, false);
}

bool osSetFileAttributes(const std::string& name, uint32_t attributes)
{
    std::string h = host(name);
    if (h.empty()) return false;
    struct stat st;
    if (::stat(h.c_str(), &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    // Read-only takes the write bit from everyone, but clearing it gives write back to the owner
    // only: 0664 becomes 0444 and then 0644.
    mode_t newMode = (attributes & kAttrReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (newMode != mode && ::chmod(h.c_str(), newMode) != 0) return false;

    // A 0 is stored as well, since a file without the stored value would read back as archive.
    uint32_t wanted = attributes & kStoredBits;
    std::string text = std::to_string(wanted);
    if (::setxattr(h.c_str(), kAttrXattr, text.data(), text.size(), 0) == 0) {
        std::string leaf = fs::path(h).filename().string();
        // A leading dot always hides: clearing hidden on such a name cannot be honoured.
        return !(dotName(leaf) && !(attributes & kAttrHidden));
    }
    // No extended attributes here: succeed only where the derived bits already say what was asked.
    std::string leaf = fs::path(h).filename().string();
    // These are the bits attributesOf derives when nothing is stored: for a plain file without a
    // leading dot, asking for archive alone succeeds and asking for hidden fails.
    uint32_t derived = (dotName(leaf) ? kAttrHidden : 0) | (S_ISDIR(st.st_mode) ? 0 : kAttrArchive);
    return derived == wanted;
}

bool osMoveFile(const std::string& oldName, const std::string& newName)
{
    std::string from = host(oldName);
    std::string to = host(newName);
    if (from.empty() || to.empty()) return false;
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return false;
    // rename would silently replace an existing target, so a taken name is refused first.
    if (::lstat(to.c_str(), &st) == 0) return false;
#ifdef RENAME_NOREPLACE
    // The kernel checks and renames in one step here, which covers a target that appears after the
    // lstat above.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two codes mean that the kernel or file system does not support the flag; only then
    // does the plain rename take over. Other errors are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Takes host paths and does not map them. Nothing is reported: without a stored value in the
// source the target is left as it was, and a failed copy is ignored.
void osCopyStoredAttributes(const std::string& fromHost, const std::string& toHost)
{
    char buf[16] = {};
    ssize_t n = ::getxattr(fromHost.c_str(), kAttrXattr, buf, sizeof(buf) - 1);
    if (n > 0) ::setxattr(toHost.c_str(), kAttrXattr, buf, static_cast<size_t>(n), 0);
}

bool osIsLink(const std::string& name)
{
    std::string h = host(name);
    if (h.empty()) return false;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    struct stat st;
    // As the slashes are stripped, "link/" is judged as the link and not as the directory behind
    // it.
    return ::lstat(h.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::vector<FindEntry> osFindFiles(const std::string& spec)
{
    std::vector<FindEntry> out;
    if (spec.empty() || spec.find('\0') != std::string::npos) return out;
    size_t cut = spec.find_last_of("\\/");
    std::string dirPart;
    std::string pattern;
    if (cut == std::string::npos) {
        // A drive without a separator is read from its root: "c:*.txt" becomes "c:\" and "*.txt".
        if (spec.size() >= 2 && spec[1] == ':') {
            dirPart = spec.substr(0, 2) + "\\";
            pattern = spec.substr(2);
        } else {
            pattern = spec;
        }
    } else {
        dirPart = spec.substr(0, cut + 1);
        pattern = spec.substr(cut + 1);
    }
    if (pattern.empty()) return out;  // "c:\dir\" names no entry
    std::string dirHost;
    if (dirPart.empty()) {
        std::error_code ec;
        // On an error the path comes back empty, which the test below turns into an empty result.
        dirHost = fs::current_path(ec).string();
    } else {
        dirHost = host(dirPart);
    }
    if (dirHost.empty()) return out;
    while (dirHost.size() > 1 && dirHost.back() == '/') dirHost.pop_back();

    if (pattern.find_first_of("*?") == std::string::npos) {
        if (pattern == "." || pattern == "..") return out;
        std::string full = resolveCaseInsensitive(dirHost, pattern);
        // The entry is named after the resolved path, not after the spelling that was asked for.
        if (auto e = entryFor(full, fs::path(full).filename().string())) out.push_back(*e);
        return out;
    }

    std::error_code ec;
    fs::directory_iterator it(dirHost, ec);
    if (ec) return out;
    std::vector<FindEntry> found;
    // An error in the middle of the walk ends it, and the entries found so far are still answered.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (!wildcardMatch(pattern, n)) continue;
        if (auto e = entryFor(it->path().string(), n)) found.push_back(*e);
    }
    // The directory iterator has no defined order. Names that differ only in case compare as
    // equal, so their order among themselves is not fixed.
    std::sort(found.begin(), found.end(), [](const FindEntry& a, const FindEntry& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [](char x, char y) { return vr::lowerAscii(x) < vr::lowerAscii(y); });
    });
    // directory_iterator leaves out the two dot entries, so they are added here, ahead of the
    // sorted names and only when the pattern matches them.
    for (const char* dot : {".", ".."}) {
        if (!wildcardMatch(pattern, dot)) continue;
        std::string p = std::string(dot) == "." ? dirHost : (fs::path(dirHost).parent_path().string());
        if (auto e = entryFor(p, dot)) {
            e->name = dot;
            // Both are plain directories to the caller, even when the folder has stored bits of
            // its own or was reached through a link, which lstat would not call a directory.
            e->attributes = (e->attributes & ~(kAttrHidden | kAttrArchive)) | kAttrDirectory;
            out.push_back(*e);
        }
    }
    out.insert(out.end(), found.begin(), found.end());
    return out;
}

int osDriveType(char letter)
{
    // The cast matters: isalpha is undefined for a negative char.
    if (!std::isalpha(static_cast<unsigned char>(letter))) return 1;
    std::string root = driveRoot(letter);
    if (root.empty()) return 1;
    std::error_code ec;
    return fs::is_directory(root, ec) ? 3 : 1;
}

bool osDiskSpace(char letter, uint64_t& total, uint64_t& free)
{
    if (osDriveType(letter) <= 1) return false;
    std::error_code ec;
    auto info = fs::space(driveRoot(letter), ec);
    if (ec) return false;
    total = info.capacity;
    // This is the space open to ordinary processes, which can be less than all free blocks.
    free = info.available;
    return true;
}

bool osSetFileTimes(const std::string& name, FileTime creation, FileTime lastAccess, FileTime lastWrite)
{
    // POSIX has no call to set a creation time, so the request is refused before any other time
    // changes.
    if (creation != 0) return false;
    std::string h = host(name);
    if (h.empty()) return false;
    struct timespec times[2];
    // 0 means "leave this time alone", not the year 1601.
    times[0] = lastAccess ? toTimespec(lastAccess) : timespec{0, UTIME_OMIT};
    times[1] = lastWrite ? toTimespec(lastWrite) : timespec{0, UTIME_OMIT};
    return ::utimensat(AT_FDCWD, h.c_str(), times, 0) == 0;
}

bool fileTimeToLocalFileTime(FileTime utc, FileTime& local)
{
    time_t secs = static_cast<time_t>(static_cast<int64_t>(utc / 10000000ULL) - kEpochDiffSeconds);
    struct tm tmLocal{};
    if (!::localtime_r(&secs, &tmLocal)) return false;
    // The offset is the one in force at that moment, summer time included, not today's. At two
    // hours east of UTC it adds 7200 seconds. The fraction of a second is carried over unchanged
    // below.
    int64_t localSecs = static_cast<int64_t>(secs) + tmLocal.tm_gmtoff + kEpochDiffSeconds;
    if (localSecs < 0) return false;
    local = static_cast<FileTime>(localSecs) * 10000000ULL + utc % 10000000ULL;
    return true;
}

bool localFileTimeToFileTime(FileTime local, FileTime& utc)
{
    time_t asUtc = static_cast<time_t>(static_cast<int64_t>(local / 10000000ULL) - kEpochDiffSeconds);
    // gmtime_r only splits the local count into fields without shifting it; mktime then reads
    // those fields as local time.
    struct tm broken{};
    if (!::gmtime_r(&asUtc, &broken)) return false;
    // A negative value lets mktime find out whether summer time applied on that date.
    broken.tm_isdst = -1;
    time_t secs = ::mktime(&broken);
    if (secs == static_cast<time_t>(-1) && asUtc != static_cast<time_t>(-1)) return false;
    int64_t s = static_cast<int64_t>(secs) + kEpochDiffSeconds;
    if (s < 0) return false;
    utc = static_cast<FileTime>(s) * 10000000ULL + local % 10000000ULL;
    return true;
}

namespace {
// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Taking off 399 makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March = 0, and (153 * month + 2) / 5 gives the days before each: 0, 31, 61
    // and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 from 1 March of year 0. That date has era 4 and doe
    // 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

bool fileTimeToSystemTime(FileTime time, SystemTime& out)
{
    // Windows refuses such values too.
    if (time >= 0x8000000000000000ULL) return false;
    int64_t secs = static_cast<int64_t>(time / 10000000ULL) - kEpochDiffSeconds;
    // Rounding down keeps `rem` within 0 to 86399 before 1970: -1 second is day -1 with rem 86399,
    // thus 23:59:59.
    int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    int64_t rem = secs - days * 86400;
    // Civil from days.
    int64_t z = days + 719468;
    // From here the steps of daysFromCivil run backwards, so the two must stay in agreement.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days, so that dividing by 365 gives a year from 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    SystemTime st;
    // January and February were counted with the year before, so they move on by one.
    st.year = static_cast<int>(y + (m <= 2));
    st.month = static_cast<int>(m);
    st.day = static_cast<int>(d);
    // The remainder can be as low as -6; adding 11 makes it positive and sets Sunday to 0. Day 0
    // gives 4, Thursday, and day -1 gives 3.
    st.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    st.hour = static_cast<int>(rem / 3600);
    st.minute = static_cast<int>(rem / 60 % 60);
    st.second = static_cast<int>(rem % 60);
    st.milliseconds = static_cast<int>(time % 10000000ULL / 10000);
    out = st;
    return true;
}

bool systemTimeToFileTime(const SystemTime& in, FileTime& out)
{
    // Fields are refused, never carried over: second 60 does not become the next minute. The month
    // must be checked before it indexes kDays, and the year 1601 keeps the result from going
    // negative. dayOfWeek is ignored.
    if (in.year < 1601 || in.year > 30827 || in.month < 1 || in.month > 12 || in.day < 1 || in.hour < 0 ||
        in.hour > 23 || in.minute < 0 || in.minute > 59 || in.second < 0 || in.second > 59 || in.milliseconds < 0 ||
        in.milliseconds > 999)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, 1900 is not.
    bool leap = (in.year % 4 == 0 && in.year % 100 != 0) || in.year % 400 == 0;
    int dim = kDays[in.month - 1] + (in.month == 2 && leap ? 1 : 0);
    if (in.day > dim) return false;
    int64_t days = daysFromCivil(in.year, static_cast<unsigned>(in.month), static_cast<unsigned>(in.day));
    // `days` is 64-bit, so the product does not overflow for late years.
    int64_t secs = days * 86400 + in.hour * 3600 + in.minute * 60 + in.second + kEpochDiffSeconds;
    out = static_cast<FileTime>(secs) * 10000000ULL + static_cast<FileTime>(in.milliseconds) * 10000ULL;
    return true;
}

}  // namespace vr
