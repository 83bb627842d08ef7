// The file service's interface class: stubs for the operating-system operations, and the operations that
// work the same on every system (paths, whole files, attribute words, listing filter, tree deletion, sort).
#include "services/n_cst_filesrv.h"

#include "foundation/n_cst_numerical.h"
#include "runtime/io/file_functions.h"
#include "runtime/io/os_files.h"
#include "services/filesrv_text.h"

// Implements the file operations that need no particular system and gives failing answers for
// those that do. The shared operations call the system-dependent ones through the same object, so
// of_deltree, of_calculatefileattributes and the date getters work only as well as the variant's
// own versions. Whole-file reads and writes go through FileGuard, which closes the file on early
// returns. Listings are arrays of n_cst_dirattrib counted from 1, in which brackets mark
// directories and drives; the filter, the deletion, the sort and the drive entries all depend on
// that form.
VR_DEFINE(zeb_n_cst_filesrv, zev_n_cst_filesrv, n_cst_filesrv)

using vr::Boolean;
using vr::null;
using String = zeb_n_cst_filesrv::String;

namespace {

constexpr int64_t kPiece = vr::kFilePieceSize;
// All 32 bits set. It cannot be mistaken for a computed word, whose highest value is 1+2+4+16+32 =
// 55.
constexpr uint32_t kAttribFailure = 4294967295u;

// Rounds up and never returns less than 1, so an empty file still gets one read or write. With a
// piece size P, a length of P gives 1 and P+1 gives 2P / P = 2.
int64_t pieceCount(int64_t length) { return length <= kPiece ? 1 : (length + kPiece - 1) / kPiece; }

// Closes the file on every path out of a whole-file operation.
struct FileGuard {
    // Negative when no file is held: either the open failed or close() has already run.
    int number;
    ~FileGuard()
    {
        if (number >= 0) vr::FileClose(number);
    }
    // Closes early so that the caller can see the result, which the destructor drops. Setting
    // number to -1 keeps the destructor from closing the same number again.
    int close()
    {
        int r = vr::FileClose(number);
        number = -1;
        return r;
    }
};

}  // namespace

std::string zeb_n_cst_filesrv::of_getseparator() { return is_separator; }

// Null in drive, directory or name makes the result null, while a null or blank extension is just
// left out. The separator is added only when missing: with "\" as separator, "C:", "\tmp", "a" and
// "txt" give "C:\tmp\a.txt". If drive and directory are both blank, the path starts with the
// separator.
String zeb_n_cst_filesrv::of_assemblepath(const String& as_drive, const String& as_dirpath, const String& as_filename,
                                          const String& as_ext)
{
    if (as_drive.isNull() || as_dirpath.isNull() || as_filename.isNull()) return null;
    std::string path = filesrv::trimBlanks(*as_drive) + filesrv::trimBlanks(*as_dirpath);
    std::string last = path.empty() ? std::string() : path.substr(path.size() - 1);
    if (last != is_separator) path += is_separator;
    path += filesrv::trimBlanks(*as_filename);
    if (!as_ext.isNull()) {
        std::string ext = filesrv::trimBlanks(*as_ext);
        if (!ext.empty()) path += "." + ext;
    }
    return path;
}

String zeb_n_cst_filesrv::of_assemblepath(const String& as_drive, const String& as_dirpath, const String& as_filename)
{
    return of_assemblepath(as_drive, as_dirpath, as_filename, String(std::string()));
}

// From here to of_setlastaccessdate the answers mean failure: -1 for codes and sizes, false or
// empty text otherwise. The shared operations react to them: of_deltree returns 1 without touching
// anything, and of_calculatefileattributes returns kAttribFailure.
int zeb_n_cst_filesrv::of_createdirectory(const String&) { return -1; }
std::string zeb_n_cst_filesrv::of_getcurrentdirectory() { return ""; }
bool zeb_n_cst_filesrv::of_directoryexists(const String&) { return false; }
int zeb_n_cst_filesrv::of_changedirectory(const String&) { return -1; }
int zeb_n_cst_filesrv::of_removedirectory(const String&) { return -1; }
int zeb_n_cst_filesrv::of_filerename(const String&, const String&) { return -1; }
int32_t zeb_n_cst_filesrv::of_dirlist(const String&, const vr::Nullable<int32_t>&, vr::Array<n_cst_dirattrib>&) { return -1; }
int zeb_n_cst_filesrv::of_setfileattributes(const String&, const Boolean&, const Boolean&, const Boolean&, const Boolean&)
{
    return -1;
}
int zeb_n_cst_filesrv::of_getfileattributes(const String&, Boolean&, Boolean&, Boolean&, Boolean&, Boolean&) { return -1; }
std::string zeb_n_cst_filesrv::of_getlongfilename(const String&) { return ""; }
std::string zeb_n_cst_filesrv::of_getaltfilename(const String&) { return ""; }
double zeb_n_cst_filesrv::of_getfilesize(const String&) { return -1.0; }
int zeb_n_cst_filesrv::of_getdrivetype(const vr::Nullable<char>&) { return -1; }
int zeb_n_cst_filesrv::of_getlastwritedatetime(const String&, vr::Date&, vr::Time&) { return -1; }
int zeb_n_cst_filesrv::of_getcreationdatetime(const String&, vr::Date&, vr::Time&) { return -1; }
int zeb_n_cst_filesrv::of_getlastaccessdate(const String&, vr::Date&) { return -1; }
int zeb_n_cst_filesrv::of_getdiskspace(const vr::Nullable<char>&, int64_t&, int64_t&) { return -1; }
int zeb_n_cst_filesrv::of_setlastwritedatetime(const String&, const vr::Nullable<vr::Date>&, const vr::Nullable<vr::Time>&)
{
    return -1;
}
int zeb_n_cst_filesrv::of_setcreationdatetime(const String&, const vr::Nullable<vr::Date>&, const vr::Nullable<vr::Time>&)
{
    return -1;
}
int zeb_n_cst_filesrv::of_setlastaccessdate(const String&, const vr::Nullable<vr::Date>&) { return -1; }

// ---- whole files -------------------------------------------------------------------------------------

int64_t zeb_n_cst_filesrv::of_fileread(const String& as_filename, vr::Blob& ablb_data)
{
    if (as_filename.isNull()) return -1;
    // Taken before the open; it sets the number of reads and is also the return value, which is
    // therefore not a count of the bytes received.
    int64_t length = vr::FileLength(*as_filename);
    FileGuard file{vr::FileOpen(*as_filename, vr::FileMode::Stream, vr::FileAccess::Read)};
    if (file.number < 0) return -1;
    int64_t pieces = pieceCount(length < 0 ? 0 : length);
    // Cleared only once the file is open, so a failed open leaves the caller's data as it was. A
    // read that fails later leaves the pieces collected so far.
    ablb_data = vr::Blob{};
    for (int64_t i = 0; i < pieces; ++i) {
        vr::Blob piece;
        // Only -1 counts as failure; other results, such as one for an empty file, let the loop go
        // on.
        if (vr::FileRead(file.number, piece) == -1) return -1;
        ablb_data.bytes += piece.bytes;
    }
    file.close();
    return length;
}

// Returns the number of pieces, not the length. The cuts fall at fixed byte counts, so a line or a
// multi-byte character can be split between two elements.
int64_t zeb_n_cst_filesrv::of_fileread(const String& as_filename, vr::Array<std::string>& as_text)
{
    if (as_filename.isNull()) return -1;
    int64_t length = vr::FileLength(*as_filename);
    FileGuard file{vr::FileOpen(*as_filename, vr::FileMode::Stream, vr::FileAccess::Read)};
    if (file.number < 0) return -1;
    int64_t pieces = pieceCount(length < 0 ? 0 : length);
    for (int64_t i = 1; i <= pieces; ++i) {
        vr::Blob piece;
        if (vr::FileRead(file.number, piece) == -1) return -1;
        // Elements above the returned count keep their earlier content, so the return value, not
        // the array's bound, tells what belongs to this file.
        as_text[static_cast<long>(i)] = piece.bytes;
    }
    file.close();
    return pieces;
}

int zeb_n_cst_filesrv::of_filewrite(const String& as_filename, const String& as_text, const Boolean& ab_append)
{
    if (as_filename.isNull()) return -1;
    vr::WriteMode mode = vr::isTrue(ab_append) ? vr::WriteMode::Append : vr::WriteMode::Replace;
    FileGuard file{vr::FileOpen(*as_filename, vr::FileMode::Stream, vr::FileAccess::Write, vr::FileLock::LockReadWrite, mode)};
    if (file.number < 0) return -1;
    // A null text writes nothing, but the file has been opened in the chosen mode and the result
    // still comes from the close.
    if (!as_text.isNull()) {
        // The whole text is written, whatever its length or its trailing blanks.
        const std::string& text = *as_text;
        std::string first = text.substr(0, static_cast<size_t>(kPiece));
        if (vr::FileWrite(file.number, first) == -1) return -1;
        // All that follows the first piece goes out in one call: for P+5 bytes, first P and then
        // 5.
        if (text.size() > static_cast<size_t>(kPiece) && vr::FileWrite(file.number, text.substr(first.size())) == -1)
            return -1;
    }
    // Closed by hand, not left to the guard, because a failed close must turn the result into -1.
    return file.close() == 1 ? 1 : -1;
}

int zeb_n_cst_filesrv::of_filewrite(const String& as_filename, const vr::Nullable<vr::Blob>& ablb_data,
                                    const Boolean& ab_append)
{
    if (as_filename.isNull()) return -1;
    vr::WriteMode mode = vr::isTrue(ab_append) ? vr::WriteMode::Append : vr::WriteMode::Replace;
    FileGuard file{vr::FileOpen(*as_filename, vr::FileMode::Stream, vr::FileAccess::Write, vr::FileLock::LockReadWrite, mode)};
    if (file.number < 0) return -1;
    // Null data is treated as empty. The conditional yields a temporary string, which the const
    // reference keeps alive to the end of the function.
    const std::string& bytes = ablb_data.isNull() ? std::string() : ablb_data->bytes;
    int64_t pieces = pieceCount(static_cast<int64_t>(bytes.size()));
    for (int64_t i = 0; i < pieces; ++i) {
        // substr shortens the last piece by itself: 2P+3 bytes give pieces at 0, P and 2P, the
        // last holding 3 bytes. Empty data gives one empty write at 0.
        vr::Blob piece{bytes.substr(static_cast<size_t>(std::min<int64_t>(i * kPiece, static_cast<int64_t>(bytes.size()))),
                                    static_cast<size_t>(kPiece))};
        if (vr::FileWrite(file.number, piece) == -1) return -1;
    }
    return file.close() == 1 ? 1 : -1;
}

int zeb_n_cst_filesrv::of_filewrite(const String& as_filename, const String& as_text)
{
    // Without a flag a write appends, whereas of_filecopy without a flag replaces the target.
    return of_filewrite(as_filename, as_text, Boolean(true));
}

int zeb_n_cst_filesrv::of_filewrite(const String& as_filename, const vr::Nullable<vr::Blob>& ablb_data)
{
    return of_filewrite(as_filename, ablb_data, Boolean(true));
}

int zeb_n_cst_filesrv::of_filecopy(const String& as_sourcefile, const String& as_targetfile, const Boolean& ab_append)
{
    vr::Blob data;
    // The source is held in memory in full before the target is opened, so an unreadable source
    // (-1) leaves the target untouched. With -2 the target may already have been changed.
    if (of_fileread(as_sourcefile, data) < 0) return -1;
    if (of_filewrite(as_targetfile, vr::Nullable<vr::Blob>(data), ab_append) < 0) return -2;
    return 1;
}

int zeb_n_cst_filesrv::of_filecopy(const String& as_sourcefile, const String& as_targetfile)
{
    return of_filecopy(as_sourcefile, as_targetfile, Boolean(false));
}

// ---- forwarding setters and getters ------------------------------------------------------------------

int zeb_n_cst_filesrv::of_setfilereadonly(const String& as_filename, const Boolean& ab_readonly)
{
    // In the four setters a null stands for a flag that is not to change;
    // of_calculatefileattributes puts the file's current value in its place.
    return of_setfileattributes(as_filename, ab_readonly, null, null, null);
}
int zeb_n_cst_filesrv::of_setfilehidden(const String& as_filename, const Boolean& ab_hidden)
{
    return of_setfileattributes(as_filename, null, ab_hidden, null, null);
}
int zeb_n_cst_filesrv::of_setfilesystem(const String& as_filename, const Boolean& ab_system)
{
    return of_setfileattributes(as_filename, null, null, ab_system, null);
}
int zeb_n_cst_filesrv::of_setfilearchive(const String& as_filename, const Boolean& ab_archive)
{
    return of_setfileattributes(as_filename, null, null, null, ab_archive);
}

int zeb_n_cst_filesrv::of_getlastwritedate(const String& as_filename, vr::Date& ad_date)
{
    // The pair getter fills both halves; the unwanted one goes into a local, so the caller's
    // variable is the only one changed.
    vr::Time dropped;
    return of_getlastwritedatetime(as_filename, ad_date, dropped);
}
int zeb_n_cst_filesrv::of_getlastwritetime(const String& as_filename, vr::Time& at_time)
{
    vr::Date dropped;
    return of_getlastwritedatetime(as_filename, dropped, at_time);
}
int zeb_n_cst_filesrv::of_getcreationtime(const String& as_filename, vr::Time& at_time)
{
    vr::Date dropped;
    return of_getcreationdatetime(as_filename, dropped, at_time);
}
int zeb_n_cst_filesrv::of_getcreationdate(const String& as_filename, vr::Date& ad_date)
{
    vr::Time dropped;
    return of_getcreationdatetime(as_filename, ad_date, dropped);
}

// ---- paths -------------------------------------------------------------------------------------------

int zeb_n_cst_filesrv::of_parsepath(const String& as_path, String& as_drive, String& as_dirpath, String& as_filename,
                                    String& as_ext)
{
    // Blanks count only for this test; the path is parsed untrimmed. On -1 the outputs are left
    // alone.
    if (as_path.isNull() || filesrv::trimBlanks(*as_path).empty()) return -1;
    std::string work = *as_path;
    size_t colon = work.find(':');
    if (colon == std::string::npos) {
        as_drive = std::string();
    } else {
        size_t p = colon + 1;  // characters up to and including the colon
        // A separator right after the colon belongs to the drive. With "\" as separator,
        // "C:\dir\a.b.txt" gives the drive "C:\" and leaves "dir\a.b.txt".
        if (work.substr(p, 1) == is_separator && !is_separator.empty()) ++p;
        as_drive = work.substr(0, p);
        work = work.substr(p);
    }
    // A position counted from 1 is also the length up to and including the separator, so the
    // directory keeps its trailing one: "dir\" and "a.b.txt". Without a separator it is 0 and
    // everything left is the file name.
    size_t p = filesrv::lastPos(work, is_separator);
    std::string filePart = work.substr(p);
    work = work.substr(0, p);
    // as_ext is also an input: null on entry asks for the extension to stay in the file name, and
    // it returns as empty text. The shorter overload relies on this.
    if (as_ext.isNull()) {
        as_filename = filePart;
        as_ext = std::string();
    } else {
        // The last dot divides the name: in "a.b.txt" it is at position 4, giving "a.b" and "txt".
        // The dot itself is in neither part.
        size_t dot = filesrv::lastPos(filePart, ".");
        if (dot > 0) {
            as_filename = filePart.substr(0, dot - 1);
            as_ext = filePart.substr(dot);
        } else {
            as_filename = filePart;
            as_ext = std::string();
        }
    }
    as_dirpath = work;
    return 1;
}

int zeb_n_cst_filesrv::of_parsepath(const String& as_path, String& as_drive, String& as_dirpath, String& as_filename)
{
    String ext(null);
    return of_parsepath(as_path, as_drive, as_dirpath, as_filename, ext);
}

// ---- attribute words, listing filter, tree deletion, sorting -----------------------------------------

uint32_t zeb_n_cst_filesrv::of_calculatefileattributes(const String& as_filename, const Boolean& ab_readonly,
                                                       const Boolean& ab_hidden, const Boolean& ab_system,
                                                       const Boolean& ab_archive)
{
    Boolean ro, hidden, system, subdir, archive;
    if (of_getfileattributes(as_filename, ro, hidden, system, subdir, archive) == -1) return kAttribFailure;
    // A given flag wins, and null falls back on the file's current state. For a hidden archive
    // file (2+32), read-only true and hidden false with the rest null give 1+32 = 33.
    auto pick = [](const Boolean& given, const Boolean& current) {
        return given.isNull() ? vr::isTrue(current) : given.value();
    };
    // The directory bit comes from the file alone; the caller has no argument to change it.
    uint32_t word = vr::isTrue(subdir) ? 16 : 0;
    if (pick(ab_readonly, ro)) word += 1;
    if (pick(ab_hidden, hidden)) word += 2;
    if (pick(ab_system, system)) word += 4;
    if (pick(ab_archive, archive)) word += 32;
    return word;
}

// Decides whether an entry belongs in a listing. The mask holds attribute bits plus two switches:
// 32768 drops ordinary files unless a mask bit matches them, and 16384 asks for drives, which
// appendDriveEntries handles. For mask 49168 (32768+16384+16), 16 remains: a file with word 33 is
// left out, a directory with word 17 is taken.
bool zeb_n_cst_filesrv::of_includefile(const String& as_filename, const vr::Nullable<int32_t>& al_attribmask,
                                       uint32_t aul_fileattrib)
{
    if (!as_filename.isNull() && *as_filename == ".") return false;
    bool ordinaryWanted = true;
    int32_t mask = al_attribmask.isNull() ? 0 : *al_attribmask;
    // The larger switch must come off first; otherwise the 16384 test below would be met by 32768
    // alone.
    if (!al_attribmask.isNull() && mask >= 32768) {
        mask -= 32768;
        ordinaryWanted = false;
    }
    if (mask >= 16384) mask -= 16384;
    // Ordinary means no attribute at all, read-only, archive, or both of these (0, 1, 32, 33).
    // Such files are taken even with a null mask.
    if (ordinaryWanted && (aul_fileattrib == 0 || aul_fileattrib == 1 || aul_fileattrib == 32 || aul_fileattrib == 33))
        return true;
    n_cst_numerical lnv_numerical;
    vr::Nullable<int32_t> remaining = al_attribmask.isNull() ? vr::Nullable<int32_t>(null) : vr::Nullable<int32_t>(mask);
    return vr::isTrue(lnv_numerical.of_bitwiseand(static_cast<int32_t>(aul_fileattrib), remaining) > 0);
}

// Deletes depth first, since the directory itself is removed only after its contents. The first
// failure stops the work, and what was deleted until then stays deleted. A directory that does not
// exist counts as success.
int zeb_n_cst_filesrv::of_deltree(const String& as_directoryname)
{
    if (!of_directoryexists(as_directoryname)) return 1;
    // Reads the name without a null test, so of_directoryexists has to answer false for null.
    const std::string& dir = *as_directoryname;
    // A link to a directory is removed itself; nothing behind it is touched.
    if (vr::osIsLink(dir)) return vr::FileDelete(dir) ? 1 : -1;
    std::string prefix = dir;
    if (prefix.empty() || prefix.substr(prefix.size() - 1) != is_separator) prefix += is_separator;

    vr::Array<n_cst_dirattrib> list;
    // 55 is 1+2+4+16+32, so read-only, hidden, system, directory and archive entries are all asked
    // for, and drives are not. An entry missing from the list would still be there when the
    // directory is removed.
    int32_t count = of_dirlist(String(prefix + is_allfiles), vr::Nullable<int32_t>(55), list);
    // A failed listing (-1) skips the loop, and the result is then that of removing the directory.
    for (int32_t i = 1; i <= count && i <= list.upperBound(); ++i) {
        const n_cst_dirattrib& entry = list[i];
        if (entry.ib_subdirectory) {
            // Following the parent entry would take the deletion up and out of the given tree.
            if (entry.is_filename == "[..]") continue;
            // Takes off the brackets: "[tmp]" has size 5, and substr(1, 3) gives "tmp".
            std::string name = entry.is_filename.size() >= 2 ? entry.is_filename.substr(1, entry.is_filename.size() - 2) : "";
            std::string child = prefix + name;
            // Tested before the recursion too: a link for which of_directoryexists answers false
            // would come back from there with 1 and stay in the directory.
            if (vr::osIsLink(child)) {
                if (!vr::FileDelete(child)) return -1;
                continue;
            }
            int r = of_deltree(String(child));
            if (r < 0) return r;
        } else {
            if (!vr::FileDelete(prefix + entry.is_filename)) return -1;
        }
    }
    return of_removedirectory(as_directoryname);
}

namespace {

// Gives the name without its listing marks, so that brackets do not affect the order: "[docs]"
// gives "docs", "[-c-]" gives "c". Names too short for their marks give empty text.
std::string keyText(const n_cst_dirattrib& e)
{
    if (e.ib_subdirectory) return e.is_filename.size() >= 2 ? e.is_filename.substr(1, e.is_filename.size() - 2) : "";
    if (e.ib_drive) return e.is_filename.size() >= 3 ? e.is_filename.substr(2, 1) : "";
    return e.is_filename;
}

// Divides at the first dot, unlike of_parsepath: "a.tar.gz" gives "a" and "tar.gz". The parent
// entry ".." stays whole as a name.
void splitExtension(const std::string& key, std::string& name, std::string& ext)
{
    size_t dot = key.find('.');
    if (dot == std::string::npos || key == "..") {
        name = key;
        ext.clear();
    } else {
        name = key.substr(0, dot);
        ext = key.substr(dot + 1);
    }
}

// Tells whether neighbours a and b must change places. Directories come first, then files, then
// drives, whatever the sort type or direction; drives run by letter, always ascending. Equal
// entries must give false, or of_sortdirlist would swap them forth and back until its bound ran
// out.
bool outOfOrder(const n_cst_dirattrib& a, const n_cst_dirattrib& b, int sortType, bool ascending)
{
    if (!a.ib_subdirectory && b.ib_subdirectory) return true;
    if (a.ib_drive && !b.ib_drive) return true;
    if (a.ib_drive && b.ib_drive) return keyText(a) > keyText(b);
    if (a.ib_subdirectory != b.ib_subdirectory || a.ib_drive || b.ib_drive) return false;
    std::string k1 = keyText(a), k2 = keyText(b);
    // Applies the direction to every key, tie-breakers included, so a descending sort also runs
    // equal dates, sizes or extensions by descending name.
    auto after = [ascending](const auto& x, const auto& y) { return ascending ? x > y : x < y; };
    switch (sortType) {
    case 1: return after(k1, k2);
    case 2: {
        std::string n1, e1, n2, e2;
        splitExtension(k1, n1, e1);
        splitExtension(k2, n2, e2);
        return after(e1, e2) || (e1 == e2 && after(n1, n2));
    }
    case 3:
        return after(a.id_lastwritedate, b.id_lastwritedate) ||
               (a.id_lastwritedate == b.id_lastwritedate &&
                (after(a.it_lastwritetime, b.it_lastwritetime) ||
                 (a.it_lastwritetime == b.it_lastwritetime && after(k1, k2))));
    case 4: return after(a.idb_filesize, b.idb_filesize) || (a.idb_filesize == b.idb_filesize && after(k1, k2));
    // An unknown sort type leaves the order inside each group alone, but the grouping above still
    // applies.
    default: return false;
    }
}

}  // namespace

int zeb_n_cst_filesrv::of_sortdirlist(vr::Array<n_cst_dirattrib>& anv_dirlist, const vr::Nullable<int16_t>& ai_sorttype,
                                      const Boolean& ab_ascending)
{
    if (ai_sorttype.isNull() || ab_ascending.isNull()) return -1;
    // Bubble sort: bound is the last position compared with its successor. Each pass moves the
    // entry that sorts last to the end, so the bound drops by one: four entries need positions 1
    // to 3, then 1 to 2, then 1. A pass without a swap ends it early, and lists of none or one
    // skip the loop.
    long bound = anv_dirlist.upperBound() - 1;
    bool done = false;
    while (!done && bound >= 1) {
        done = true;
        for (long p = 1; p <= bound; ++p) {
            if (outOfOrder(anv_dirlist[p], anv_dirlist[p + 1], *ai_sorttype, *ab_ascending)) {
                n_cst_dirattrib third = anv_dirlist[p];
                anv_dirlist[p] = anv_dirlist[p + 1];
                anv_dirlist[p + 1] = third;
                done = false;
            }
        }
        --bound;
    }
    return 1;
}

int zeb_n_cst_filesrv::of_sortdirlist(vr::Array<n_cst_dirattrib>& anv_dirlist, const vr::Nullable<int16_t>& ai_sorttype)
{
    return of_sortdirlist(anv_dirlist, ai_sorttype, Boolean(true));
}

// al_count is the number of entries already in the list; drives are added after them and the new
// total is returned. A null mask adds none.
int32_t zeb_n_cst_filesrv::appendDriveEntries(const vr::Nullable<int32_t>& al_filetype,
                                           vr::Array<n_cst_dirattrib>& anv_dirlist, int32_t al_count)
{
    if (al_filetype.isNull()) return al_count;
    int32_t mask = *al_filetype;
    if (mask >= 32768) mask -= 32768;
    // With 32768 taken off, a value of 16384 or more means that drives are wanted: 49152 leaves
    // 16384 and goes on, 32768+55 leaves 55 and returns.
    if (mask < 16384) return al_count;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        // Letters whose type is 1 or less are skipped, which includes the base class's own -1.
        if (of_getdrivetype(vr::Nullable<char>(letter)) <= 1) continue;
        n_cst_dirattrib d;
        // keyText reads the letter at index 2 of this form, so the two must change together.
        d.is_filename = std::string("[-") + letter + "-]";
        d.is_altfilename = d.is_filename;
        d.ib_drive = true;
        anv_dirlist[++al_count] = d;
    }
    return al_count;
}
