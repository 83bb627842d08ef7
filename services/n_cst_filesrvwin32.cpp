// The 32-bit file service over the operating-system layer's find, attribute, time and drive calls.
#include "services/n_cst_filesrvwin32.h"

#include "services/filesrv_text.h"

// Turns answers of the operating-system layer into the service's return codes and output
// parameters. Questions about one file go through findOne and read the entry it finds, while
// of_dirlist walks every match and filters it. The three time setters meet in setTime, and file
// times cross between UTC and local time in the two converters at the end. Failure is told by the
// return value, so the code differs by method: -1, false or an empty string. Nullable arguments
// are tested before they are dereferenced.
VR_DEFINE(zeb_n_cst_filesrvwin32, zev_n_cst_filesrvwin32, n_cst_filesrvwin32)

using vr::Boolean;
using String = zeb_n_cst_filesrv::String;

namespace {

// Answers the first match as a copy, since the result list dies with this call. A null name and a
// name without a match look the same to the callers. of_dirlist passes its file specs to the same
// search, so a pattern given here would stand for its first match.
std::optional<vr::FindEntry> findOne(const String& name)
{
    if (name.isNull()) return std::nullopt;
    auto found = vr::osFindFiles(*name);
    if (found.empty()) return std::nullopt;
    return found.front();
}

// Selectors for setTime, compared only there. kLastWrite has no case of its own: the switch takes
// any value but the first two as the write time.
constexpr int kCreation = 0;
constexpr int kLastAccess = 1;
constexpr int kLastWrite = 2;

}  // namespace

int32_t zeb_n_cst_filesrvwin32::constructor()
{
    // The ancestor runs first, so the two values set below are the ones that stay.
    Super::constructor();
    is_separator = "\\";
    is_allfiles = "*.*";
    return 0;
}

int zeb_n_cst_filesrvwin32::of_createdirectory(const String& as_directoryname)
{
    if (as_directoryname.isNull()) return -1;
    return vr::osCreateDirectory(*as_directoryname) ? 1 : -1;
}

std::string zeb_n_cst_filesrvwin32::of_getcurrentdirectory() { return vr::osCurrentDirectory(); }

bool zeb_n_cst_filesrvwin32::of_directoryexists(const String& as_directoryname)
{
    if (as_directoryname.isNull()) return false;
    uint32_t a = vr::osFileAttributes(*as_directoryname);
    // The failure value must be ruled out before the bit test, because a failure value with the
    // directory bit set would pass for a directory.
    return a != vr::kInvalidAttributes && (a & vr::kAttrDirectory) != 0;
}

int zeb_n_cst_filesrvwin32::of_changedirectory(const String& as_newdirectory)
{
    // Trimming serves the emptiness test only: a name of blanks is refused, but any other name is
    // passed on with its blanks.
    if (as_newdirectory.isNull() || filesrv::trimBlanks(*as_newdirectory).empty()) return -1;
    return vr::osSetCurrentDirectory(*as_newdirectory) ? 1 : -1;
}

int zeb_n_cst_filesrvwin32::of_removedirectory(const String& as_directoryname)
{
    // A null name, a missing path or a plain file ends here with 1 and nothing removed. Past this
    // line the name cannot be null, which the dereference below relies on.
    if (!of_directoryexists(as_directoryname)) return 1;
    return vr::osRemoveDirectory(*as_directoryname) ? 1 : -1;
}

int zeb_n_cst_filesrvwin32::of_filerename(const String& as_sourcefile, const String& as_targetfile)
{
    if (as_sourcefile.isNull() || as_targetfile.isNull()) return -1;
    return vr::osMoveFile(*as_sourcefile, *as_targetfile) ? 1 : -1;
}

int32_t zeb_n_cst_filesrvwin32::of_dirlist(const String& as_filespec, const vr::Nullable<int32_t>& al_filetype,
                                           vr::Array<n_cst_dirattrib>& anv_dirlist)
{
    // Emptied before the first check, so a call that answers -1 leaves no entries of an earlier
    // listing behind.
    anv_dirlist = vr::Array<n_cst_dirattrib>();
    if (as_filespec.isNull()) return -1;
    auto found = vr::osFindFiles(*as_filespec);
    // With no match at all the call ends before the drive step at the bottom. Matches that are all
    // filtered out do reach it, with a count of 0.
    if (found.empty()) return -1;
    int32_t count = 0;
    for (const auto& f : found) {
        if (!of_includefile(String(f.name), al_filetype, f.attributes)) continue;
        n_cst_dirattrib e;
        e.is_filename = f.name;
        // A blank short name is replaced by the long one, so the list shows a name in both fields.
        // of_getaltfilename does not do this.
        e.is_altfilename = filesrv::trimBlanks(f.shortName).empty() ? f.name : f.shortName;
        // The converter's answer is not looked at: on -1 the fields keep the values of the newly
        // built entry, never those of the previous file, because e is made inside the loop.
        of_convertfiledatetimetobf(f.creation, e.id_creationdate, e.it_creationtime);
        vr::Time accessTime;
        of_convertfiledatetimetobf(f.lastAccess, e.id_lastaccessdate, accessTime);
        of_convertfiledatetimetobf(f.lastWrite, e.id_lastwritedate, e.it_lastwritetime);
        // A double holds whole numbers exactly up to 2^53, far beyond 4 GiB.
        e.idb_filesize = static_cast<double>(f.size);
        // Positions count from 1 in the attribute word, and 4 is not used. For example 0x21 has
        // bits 1 and 6 set: read-only and archive.
        e.ib_readonly = filesrv::bit(f.attributes, 1);
        e.ib_hidden = filesrv::bit(f.attributes, 2);
        e.ib_system = filesrv::bit(f.attributes, 3);
        e.ib_subdirectory = filesrv::bit(f.attributes, 5);
        e.ib_archive = filesrv::bit(f.attributes, 6);
        e.ib_drive = false;
        if (e.ib_subdirectory) {
            // Both names were taken from f before this, so each is wrapped once: "docs" without a
            // short name gives "[docs]" in both fields.
            e.is_filename = "[" + e.is_filename + "]";
            e.is_altfilename = "[" + e.is_altfilename + "]";
        }
        // The count grows only for kept entries, so the list runs from element 1 without gaps.
        anv_dirlist[++count] = e;
    }
    return appendDriveEntries(al_filetype, anv_dirlist, count);
}

int zeb_n_cst_filesrvwin32::of_setfileattributes(const String& as_filename, const Boolean& ab_readonly,
                                                 const Boolean& ab_hidden, const Boolean& ab_system,
                                                 const Boolean& ab_archive)
{
    uint32_t word = of_calculatefileattributes(as_filename, ab_readonly, ab_hidden, ab_system, ab_archive);
    // 4294967295 is -1 as an unsigned 32-bit number, the calculation's failure answer. It must not
    // reach the system as a set of attributes.
    if (word == 4294967295u || as_filename.isNull()) return -1;
    return vr::osSetFileAttributes(*as_filename, word) ? 1 : 0;
}

int zeb_n_cst_filesrvwin32::of_getfileattributes(const String& as_filename, Boolean& ab_readonly, Boolean& ab_hidden,
                                                 Boolean& ab_system, Boolean& ab_subdirectory, Boolean& ab_archive)
{
    auto f = findOne(as_filename);
    if (!f) return -1;
    ab_readonly = filesrv::bit(f->attributes, 1);
    ab_hidden = filesrv::bit(f->attributes, 2);
    ab_system = filesrv::bit(f->attributes, 3);
    ab_subdirectory = filesrv::bit(f->attributes, 5);
    ab_archive = filesrv::bit(f->attributes, 6);
    return 1;
}

std::string zeb_n_cst_filesrvwin32::of_getlongfilename(const String& as_altfilename)
{
    auto f = findOne(as_altfilename);
    return f ? f->name : "";
}

std::string zeb_n_cst_filesrvwin32::of_getaltfilename(const String& as_longfilename)
{
    auto f = findOne(as_longfilename);
    // An empty answer can mean no such file or a file without a short name.
    return f ? f->shortName : "";
}

double zeb_n_cst_filesrvwin32::of_getfilesize(const String& as_filename)
{
    auto f = findOne(as_filename);
    // The -1 keeps a missing file apart from an empty one, which answers 0.
    return f ? static_cast<double>(f->size) : -1.0;
}

int zeb_n_cst_filesrvwin32::of_getdrivetype(const vr::Nullable<char>& ac_drive)
{
    if (ac_drive.isNull()) return -1;
    return vr::osDriveType(*ac_drive);
}

int zeb_n_cst_filesrvwin32::of_getlastwritedatetime(const String& as_filename, vr::Date& ad_date, vr::Time& at_time)
{
    auto f = findOne(as_filename);
    return f ? of_convertfiledatetimetobf(f->lastWrite, ad_date, at_time) : -1;
}

int zeb_n_cst_filesrvwin32::of_getcreationdatetime(const String& as_filename, vr::Date& ad_date, vr::Time& at_time)
{
    auto f = findOne(as_filename);
    return f ? of_convertfiledatetimetobf(f->creation, ad_date, at_time) : -1;
}

int zeb_n_cst_filesrvwin32::of_getlastaccessdate(const String& as_filename, vr::Date& ad_date)
{
    auto f = findOne(as_filename);
    vr::Time dropped;
    return f ? of_convertfiledatetimetobf(f->lastAccess, ad_date, dropped) : -1;
}

int zeb_n_cst_filesrvwin32::of_getdiskspace(const vr::Nullable<char>& ac_drive, int64_t& al_totalspace,
                                            int64_t& al_freespace)
{
    if (ac_drive.isNull()) return -1;
    // Local variables take the figures, so the caller's outputs change only on success.
    uint64_t total = 0, free = 0;
    if (!vr::osDiskSpace(*ac_drive, total, free)) return -1;
    al_totalspace = static_cast<int64_t>(total);
    al_freespace = static_cast<int64_t>(free);
    return 1;
}

int zeb_n_cst_filesrvwin32::setTime(const String& as_filename, const vr::Nullable<vr::Date>& date,
                                    const vr::Nullable<vr::Time>& time, int which)
{
    if (as_filename.isNull() || date.isNull() || time.isNull()) return -1;
    vr::FileTime accessTime = 0;
    // Setting the creation or write time sends the present access time along with it, so it is
    // read first. This lookup also makes a missing file fail early. When the access time itself is
    // being set, nothing needs to be kept and the lookup is skipped.
    if (which != kLastAccess) {
        auto f = findOne(as_filename);
        if (!f) return -1;
        accessTime = f->lastAccess;
    }
    vr::FileTime newTime = 0;
    // The local date and time become UTC before the file is touched, so an unusable value changes
    // nothing.
    if (of_convertbfdatetimetofile(*date, *time, newTime) < 0) return -1;
    bool ok = false;
    switch (which) {
    // The three times are passed in the order creation, access, write, with 0 in the places of
    // those not being set.
    case kCreation: ok = vr::osSetFileTimes(*as_filename, newTime, accessTime, 0); break;
    case kLastAccess: ok = vr::osSetFileTimes(*as_filename, 0, newTime, 0); break;
    default: ok = vr::osSetFileTimes(*as_filename, 0, accessTime, newTime); break;
    }
    return ok ? 1 : -1;
}

int zeb_n_cst_filesrvwin32::of_setlastwritedatetime(const String& as_filename, const vr::Nullable<vr::Date>& ad_date,
                                                    const vr::Nullable<vr::Time>& at_time)
{
    return setTime(as_filename, ad_date, at_time, kLastWrite);
}

int zeb_n_cst_filesrvwin32::of_setcreationdatetime(const String& as_filename, const vr::Nullable<vr::Date>& ad_filedate,
                                                   const vr::Nullable<vr::Time>& at_filetime)
{
    return setTime(as_filename, ad_filedate, at_filetime, kCreation);
}

int zeb_n_cst_filesrvwin32::of_setlastaccessdate(const String& as_filename, const vr::Nullable<vr::Date>& ad_date)
{
    // The time is wrapped as a non-null value because setTime refuses a null one. The time of day
    // stored with the old access date is replaced too.
    return setTime(as_filename, ad_date, vr::Nullable<vr::Time>(vr::Time()), kLastAccess);
}

int zeb_n_cst_filesrvwin32::of_convertfiledatetimetobf(vr::FileTime astr_filetime, vr::Date& ad_filedate,
                                                       vr::Time& at_filetime)
{
    vr::FileTime local = 0;
    vr::SystemTime st;
    // The shift to local time comes before the split into fields, so that the day is also the
    // local one: near midnight it can differ from the UTC day.
    if (!vr::fileTimeToLocalFileTime(astr_filetime, local) || !vr::fileTimeToSystemTime(local, st)) return -1;
    auto date = vr::Date::fromYmd(st.year, st.month, st.day);
    // The runtime's time counts microseconds, so 250 milliseconds become 250000.
    auto time = vr::Time::fromHms(st.hour, st.minute, st.second, st.milliseconds * 1000);
    // Both halves are checked before either output is assigned, so a caller never gets a new date
    // with an old time.
    if (!date || !time) return -1;
    ad_filedate = *date;
    at_filetime = *time;
    return 1;
}

int zeb_n_cst_filesrvwin32::of_convertbfdatetimetofile(const vr::Date& ad_filedate, const vr::Time& at_filetime,
                                                       vr::FileTime& astr_filetime)
{
    vr::SystemTime st;
    st.year = ad_filedate.year();
    st.month = ad_filedate.month();
    st.day = ad_filedate.day();
    st.hour = at_filetime.hour();
    st.minute = at_filetime.minute();
    st.second = at_filetime.second();
    // Whole milliseconds only: 250999 microseconds become 250, and the rest is lost.
    st.milliseconds = at_filetime.microsecond() / 1000;
    vr::FileTime local = 0;
    if (!vr::systemTimeToFileTime(st, local)) return -1;
    return vr::localFileTimeToFileTime(local, astr_filetime) ? 1 : -1;
}
