// The 16-bit file service over the 16-bit file support library.
#include "services/n_cst_filesrvwin16.h"

#include <cctype>
#include <cstdio>

#include "runtime/io/legacy_file_library.h"
#include "services/filesrv_text.h"

// Carries out directory, rename, attribute, size, time-stamp, drive and listing requests through
// the 16-bit library and turns its status codes into the service's own answers. Null arguments are
// turned back before the library sees them, and output arguments are written only once the library
// call has succeeded. Dates and times arrive from the library as text, or as packed words that it
// first turns into text, and the same two parsers read them all. Listings and attribute changes
// also lean on inherited helpers for filtering, drive entries and merging flags.
VR_DEFINE(zeb_n_cst_filesrvwin16, zev_n_cst_filesrvwin16, n_cst_filesrvwin16)

using vr::Boolean;
using String = zeb_n_cst_filesrv::String;

namespace {

// The platform's reading of "m/d/yyyy" and "hh:mm:ss"; an unreadable text gives the invalid date or midnight.
vr::Date readDate(const std::string& text)
{
    // The trailing %c is there to fail: "3/14/1995" converts three items and is accepted, while
    // "3/14/1995x" converts four and gives the invalid marker. fromYmd then turns down impossible
    // dates such as 2/30.
    int m = 0, d = 0, y = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d/%d/%d%c", &m, &d, &y, &tail) == 3)
        if (auto date = vr::Date::fromYmd(y, m, d)) return *date;
    return vr::Date::invalidMarker();
}

// Unlike readDate, this ignores whatever follows the seconds. A midnight result can mean either a
// real 0:0:0 or unreadable text, so callers cannot tell the two apart.
vr::Time readTime(const std::string& text)
{
    int h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &mi, &s) == 3)
        if (auto time = vr::Time::fromHms(h, mi, s)) return *time;
    return vr::Time();
}

// The drive letter folded to lower case, as the library counts drives from a.
int driveIndex(char letter) { return std::tolower(static_cast<unsigned char>(letter)) - 'a'; }

}  // namespace

// The base constructor runs first so that the two values set here stand, whatever it gave these
// fields.
int32_t zeb_n_cst_filesrvwin16::constructor()
{
    Super::constructor();
    is_separator = "\\";
    is_allfiles = "*.*";
    return 0;
}

int zeb_n_cst_filesrvwin16::of_createdirectory(const String& as_directoryname)
{
    if (as_directoryname.isNull()) return -1;
    return vr::legacy::DirectoryCreate(*as_directoryname) == 0 ? 1 : -1;
}

std::string zeb_n_cst_filesrvwin16::of_getcurrentdirectory() { return vr::legacy::CurrentDirectory(); }

bool zeb_n_cst_filesrvwin16::of_directoryexists(const String& as_directoryname)
{
    if (as_directoryname.isNull()) return false;
    return vr::legacy::DirectoryExists(*as_directoryname);
}

int zeb_n_cst_filesrvwin16::of_changedirectory(const String& as_newdirectory)
{
    if (as_newdirectory.isNull() || filesrv::trimBlanks(*as_newdirectory).empty()) return -1;
    const std::string& name = *as_newdirectory;
    // The library takes the drive apart from the path: "c:\work" passes 'c' and "\work" passes a
    // blank. The name itself goes on whole, drive prefix included and untrimmed, since trimming
    // above serves only the emptiness test.
    char drive = name.size() >= 2 && name[1] == ':' ? name[0] : ' ';
    return vr::legacy::ChangeDirectory(drive, name) == 0 ? 1 : -1;
}

int zeb_n_cst_filesrvwin16::of_removedirectory(const String& as_directoryname)
{
    if (as_directoryname.isNull()) return -1;
    return vr::legacy::DirectoryRemove(*as_directoryname) == 0 ? 1 : -1;
}

int zeb_n_cst_filesrvwin16::of_filerename(const String& as_sourcefile, const String& as_targetfile)
{
    if (as_sourcefile.isNull() || as_targetfile.isNull()) return -1;
    return vr::legacy::RenameFile(*as_sourcefile, *as_targetfile) == 0 ? 1 : -1;
}

int32_t zeb_n_cst_filesrvwin16::of_dirlist(const String& as_filespec, const vr::Nullable<int32_t>& al_filetype,
                                           vr::Array<n_cst_dirattrib>& anv_dirlist)
{
    // The caller's old entries are dropped before anything can fail, so a null file spec still
    // yields a fresh list holding just the drives asked for.
    anv_dirlist = vr::Array<n_cst_dirattrib>();
    int32_t count = 0;
    if (!as_filespec.isNull()) {
        // The library gets only the low 16 bits of the mask, with null read as 0; of_includefile
        // and appendDriveEntries receive the full, possibly null value.
        uint16_t mask = static_cast<uint16_t>(al_filetype.isNull() ? 0 : (*al_filetype & 0xFFFF));
        vr::legacy::FindBuffer buffer;
        int r = vr::legacy::FindFirst(*as_filespec, mask, buffer);
        while (r == 0) {
            uint32_t attrib = buffer.attrib;
            if (of_includefile(String(buffer.name), al_filetype, attrib)) {
                n_cst_dirattrib e;
                e.is_filename = buffer.name;
                e.id_lastwritedate = of_convertdate(buffer.wrdate);
                e.it_lastwritetime = of_converttime(buffer.wrtime);
                e.idb_filesize = static_cast<double>(buffer.size);
                // Bit positions count from 1, so read-only (0x01) is 1, subdirectory (0x10) is 5
                // and archive (0x20) is 6. Position 4, the DOS volume label, has no field here.
                e.ib_readonly = filesrv::bit(attrib, 1);
                e.ib_hidden = filesrv::bit(attrib, 2);
                e.ib_system = filesrv::bit(attrib, 3);
                e.ib_subdirectory = filesrv::bit(attrib, 5);
                e.ib_archive = filesrv::bit(attrib, 6);
                // Brackets go on after the filter has seen the bare name, so a directory DOCS is
                // tested as "DOCS" and listed as "[DOCS]".
                if (e.ib_subdirectory) e.is_filename = "[" + e.is_filename + "]";
                // The list is 1-based, so count is raised before the store and always equals the
                // last filled index.
                anv_dirlist[++count] = e;
            }
            r = vr::legacy::FindNext(buffer);
        }
        vr::legacy::FindClose(buffer);
    }
    return appendDriveEntries(al_filetype, anv_dirlist, count);
}

int zeb_n_cst_filesrvwin16::of_setfileattributes(const String& as_filename, const Boolean& ab_readonly,
                                                 const Boolean& ab_hidden, const Boolean& ab_system,
                                                 const Boolean& ab_archive)
{
    uint32_t word = of_calculatefileattributes(as_filename, ab_readonly, ab_hidden, ab_system, ab_archive);
    // The failure value must be tested on the full 32 bits, before the word is narrowed to 16. A
    // failed read answers -1, whereas a refusal by the library below answers 0.
    if (word == 4294967295u || as_filename.isNull()) return -1;
    return vr::legacy::SetFileAttr(*as_filename, static_cast<uint16_t>(word & 0xFFFF)) == 0 ? 1 : 0;
}

int zeb_n_cst_filesrvwin16::of_getfileattributes(const String& as_filename, Boolean& ab_readonly, Boolean& ab_hidden,
                                                 Boolean& ab_system, Boolean& ab_subdirectory, Boolean& ab_archive)
{
    if (as_filename.isNull()) return -1;
    uint16_t attrib = 0;
    if (vr::legacy::GetFileAttr(*as_filename, attrib) != 0) return -1;
    ab_readonly = filesrv::bit(attrib, 1);
    ab_hidden = filesrv::bit(attrib, 2);
    ab_system = filesrv::bit(attrib, 3);
    ab_subdirectory = filesrv::bit(attrib, 5);
    ab_archive = filesrv::bit(attrib, 6);
    return 1;
}

double zeb_n_cst_filesrvwin16::of_getfilesize(const String& as_filename)
{
    if (as_filename.isNull()) return -1.0;
    vr::legacy::FindBuffer buffer;
    // The size comes from a directory search rather than from opening the file, so a name with
    // wildcards would report the first match.
    if (vr::legacy::FindFirst(*as_filename, 0, buffer) != 0) return -1.0;
    double size = static_cast<double>(buffer.size);
    vr::legacy::FindClose(buffer);
    return size;
}

int zeb_n_cst_filesrvwin16::of_getdrivetype(const vr::Nullable<char>& ac_drive)
{
    if (ac_drive.isNull()) return -1;
    return static_cast<int>(vr::legacy::GetDriveType(driveIndex(*ac_drive)));
}

int zeb_n_cst_filesrvwin16::of_getlastwritedatetime(const String& as_filename, vr::Date& ad_date, vr::Time& at_time)
{
    if (as_filename.isNull()) return -1;
    std::string date, time;
    if (vr::legacy::GetFileDateTime(*as_filename, date, time) != 0) return -1;
    // An unreadable date or time does not fail the call: the answer is still 1, with the invalid
    // marker or midnight stored.
    ad_date = readDate(date);
    at_time = readTime(time);
    return 1;
}

int zeb_n_cst_filesrvwin16::of_getdiskspace(const vr::Nullable<char>& ac_drive, int64_t& al_totalspace,
                                            int64_t& al_freespace)
{
    if (ac_drive.isNull()) return -1;
    vr::legacy::DiskFree df;
    // This call numbers drives from 1, while GetDriveType numbers them from 0: drive C is passed
    // as 3 here and as 2 there. Failure is a negative result, not merely a nonzero one.
    if (vr::legacy::GetDiskSpace(driveIndex(*ac_drive) + 1, df) < 0) return -1;
    int64_t cluster = static_cast<int64_t>(df.bytesPerSector * df.sectorsPerCluster);
    // The products need 64 bits: 65,535 clusters of 65,536 bytes make 4,294,901,760, beyond a
    // signed 32-bit number.
    al_totalspace = static_cast<int64_t>(df.totalClusters) * cluster;
    al_freespace = static_cast<int64_t>(df.availClusters) * cluster;
    return 1;
}

int zeb_n_cst_filesrvwin16::of_setlastwritedatetime(const String& as_filename, const vr::Nullable<vr::Date>& ad_date,
                                                    const vr::Nullable<vr::Time>& at_time)
{
    if (as_filename.isNull() || ad_date.isNull() || at_time.isNull()) return -1;
    uint16_t dateWord = vr::legacy::dosDateWord(ad_date->year(), ad_date->month(), ad_date->day());
    // DOS time words hold seconds in steps of two, so 10:20:31 reads back as 10:20:30. Zero is a
    // valid word here, meaning midnight, which is why only the date word is tested; a real date
    // has month and day of at least 1 and never packs to 0.
    uint16_t timeWord = vr::legacy::dosTimeWord(at_time->hour(), at_time->minute(), at_time->second());
    if (dateWord == 0) return -1;  // no DOS date before 1980 or after 2107
    return vr::legacy::SetFileDateTime(*as_filename, dateWord, timeWord) == 0 ? 1 : -1;
}

// Goes through the library's text form instead of unpacking the bits, so listed dates obey the
// same parsing rules as those from of_getlastwritedatetime.
vr::Date zeb_n_cst_filesrvwin16::of_convertdate(uint16_t aui_date)
{
    std::string text(12, ' ');
    vr::legacy::ConvDate(aui_date, text);
    return readDate(text);
}

vr::Time zeb_n_cst_filesrvwin16::of_converttime(uint16_t aui_time)
{
    std::string text(10, ' ');
    vr::legacy::ConvTime(aui_time, text);
    return readTime(text);
}
