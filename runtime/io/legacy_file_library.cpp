// The 16-bit file support library over the portable operating-system layer.
#include "runtime/io/legacy_file_library.h"

#include <cstdio>

namespace vr::legacy {

namespace {

// Read-only and archive are left out on purpose: entries with those bits are found whatever the
// mask holds.
constexpr uint32_t kDosSpecialBits = kAttrHidden | kAttrSystem | kAttrDirectory;

// Size and name are delivered even when the write time cannot be converted; the date and time
// words then stay 0.
void fill(FindBuffer& b, const FindEntry& e)
{
    b.attrib = static_cast<uint8_t>(e.attributes & 0xFF);
    b.size = e.size;
    b.name = e.name;
    b.wrdate = 0;
    b.wrtime = 0;
    FileTime local = 0;
    SystemTime st;
    if (fileTimeToLocalFileTime(e.lastWrite, local) && fileTimeToSystemTime(local, st)) {
        b.wrdate = dosDateWord(st.year, st.month, st.day);
        // A zero date word means the year did not fit, so the time is dropped with it. A real date
        // is never 0: 1 January 1980 is already 33.
        b.wrtime = b.wrdate ? dosTimeWord(st.hour, st.minute, st.second) : 0;
    }
}

// `next` is the first entry not yet delivered. At the end the buffer keeps its last entry, and
// further calls answer 18 again.
int advance(FindBuffer& b)
{
    if (b.next >= b.pending.size()) return 18;  // DOS: no more files
    fill(b, b.pending[b.next++]);
    return 0;
}

}  // namespace

uint16_t dosDateWord(int year, int month, int day)
{
    // The word has seven bits for the year, so 1980 + 127 = 2107 is the last one that fits.
    if (year < 1980 || year > 2107) return 0;
    // 15 March 2024 gives 44 * 512 + 3 * 32 + 15 = 22639.
    return static_cast<uint16_t>((year - 1980) * 512 + month * 32 + day);
}

uint16_t dosTimeWord(int hour, int minute, int second)
{
    // Seconds are held in steps of two, so 13:45:31 gives 28079 and reads back as 13:45:30.
    return static_cast<uint16_t>(hour * 2048 + minute * 32 + second / 2);
}

int DirectoryCreate(const std::string& name) { return osCreateDirectory(name) ? 0 : -1; }

bool DirectoryExists(const std::string& name)
{
    uint32_t a = osFileAttributes(name);
    return a != kInvalidAttributes && (a & kAttrDirectory);
}

int DirectoryRemove(const std::string& name) { return osRemoveDirectory(name) ? 0 : -1; }

int ChangeDirectory(char, const std::string& name) { return osSetCurrentDirectory(name) ? 0 : -1; }

std::string CurrentDirectory() { return osCurrentDirectory(); }

int RenameFile(const std::string& oldName, const std::string& newName) { return osMoveFile(oldName, newName) ? 0 : -1; }

int GetFileAttr(const std::string& name, uint16_t& attrib)
{
    uint32_t a = osFileAttributes(name);
    if (a == kInvalidAttributes) return -1;
    attrib = static_cast<uint16_t>(a & 0xFF);
    return 0;
}

int SetFileAttr(const std::string& name, uint16_t attrib) { return osSetFileAttributes(name, attrib) ? 0 : -1; }

int GetFileDateTime(const std::string& name, std::string& date, std::string& time)
{
    // A name with wildcards is answered from its first match.
    auto found = osFindFiles(name);
    if (found.empty()) return -1;
    FileTime local = 0;
    SystemTime st;
    if (!fileTimeToLocalFileTime(found[0].lastWrite, local) || !fileTimeToSystemTime(local, st)) return -1;
    char d[32], t[32];
    std::snprintf(d, sizeof d, "%d/%d/%d", st.month, st.day, st.year);
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", st.hour, st.minute, st.second);
    date = d;
    time = t;
    return 0;
}

int SetFileDateTime(const std::string& name, uint16_t dosDate, uint16_t dosTime)
{
    SystemTime st;
    st.year = 1980 + (dosDate >> 9);
    st.month = (dosDate >> 5) & 15;
    st.day = dosDate & 31;
    st.hour = dosTime >> 11;
    st.minute = (dosTime >> 5) & 63;
    st.second = (dosTime & 31) * 2;
    FileTime local = 0, utc = 0;
    // The words can hold impossible values such as month 15 or day 0; the conversion refuses them
    // before the file is touched.
    if (!systemTimeToFileTime(st, local) || !localFileTimeToFileTime(local, utc)) return -1;
    if (osFindFiles(name).empty()) return -1;
    return osSetFileTimes(name, 0, 0, utc) ? 0 : -1;
}

// The whole listing is taken here and filtered once, so FindNext walks a snapshot and does not see
// later changes on disk. When the mask filters out everything, the answer is already 18.
int FindFirst(const std::string& spec, uint16_t mask, FindBuffer& buffer)
{
    buffer.pending.clear();
    buffer.next = 0;
    for (auto& e : osFindFiles(spec))
        if ((e.attributes & kDosSpecialBits & ~static_cast<uint32_t>(mask)) == 0) buffer.pending.push_back(std::move(e));
    return advance(buffer);
}

int FindNext(FindBuffer& buffer) { return advance(buffer); }

int FindClose(FindBuffer& buffer)
{
    buffer.pending.clear();
    buffer.next = 0;
    return 0;
}

bool ConvDate(uint16_t dosDate, std::string& text)
{
    // Nothing is checked: word 0 gives "0/0/1980".
    text = std::to_string((dosDate >> 5) & 15) + "/" + std::to_string(dosDate & 31) + "/" + std::to_string(1980 + (dosDate >> 9));
    return true;
}

bool ConvTime(uint16_t dosTime, std::string& text)
{
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", dosTime >> 11, (dosTime >> 5) & 63, (dosTime & 31) * 2);
    text = t;
    return true;
}

int GetDiskSpace(int drive, DiskFree& diskFree)
{
    if (drive < 1 || drive > 26) return -1;
    uint64_t total = 0, free = 0;
    if (!osDiskSpace(static_cast<char>('a' + drive - 1), total, free)) return -1;
    diskFree.bytesPerSector = 512;
    // 8 sectors of 512 bytes make the 4096 used as divisor below; the three figures must change
    // together. A rest smaller than a cluster is dropped.
    diskFree.sectorsPerCluster = 8;
    diskFree.totalClusters = total / 4096;
    diskFree.availClusters = free / 4096;
    return 0;
}

unsigned GetDriveType(int drive)
{
    if (drive < 0 || drive > 25) return 0;
    return static_cast<unsigned>(osDriveType(static_cast<char>('a' + drive)));
}

}  // namespace vr::legacy
