// INI listings and deletions over the platform's line-mode file reads and the file service's blob write, a
// deletion holding the INI file's lock between programs from its read to its write.
#include "services/n_cst_inifile.h"

#include <functional>

#include "runtime/core/event_loop.h"
#include "runtime/io/file_functions.h"
#include "runtime/io/profile.h"
#include "runtime/io/whole_file.h"
#include "services/f_setfilesrv.h"
#include "services/filesrv_text.h"

VR_DEFINE(zeb_n_cst_inifile, zev_n_cst_inifile, n_cst_inifile)

using String = zeb_n_cst_inifile::String;

namespace {

// The host path of the file a name stands for, "" when there is none. A bare file name means the file the
// profile functions read under that name (working folder, then the Windows folder), so that a section
// written through them is the one listed and deleted here.
std::string existingFile(const String& file)
{
    // The hourglass stays until the event script ends; the runtime restores the pointer then.
    vr::SetPointer(vr::Pointer::HourGlass);
    if (file.isNull() || file->empty()) return "";
    const std::string name = vr::profileHostPath(*file, false);
    if (name.empty() || !vr::FileExists(name)) return "";
    return name;
}

// Reads every line of the file at host path `name`; `onLine` answers false to stop early. 1 read, -1 failed.
int readHostLines(const std::string& name, const std::function<bool(const std::string&)>& onLine)
{
    int fn = vr::FileOpen(name, vr::FileMode::Line, vr::FileAccess::Read);
    if (fn < 0) return -1;
    std::string line;
    for (;;) {
        long r = vr::FileRead(fn, line);
        if (r == vr::kFileEof) break;
        if (r == -1) {
            vr::FileClose(fn);
            return -1;
        }
        if (!onLine(line)) break;
    }
    vr::FileClose(fn);
    return 1;
}

// Reads every line of the file a name stands for (existingFile). 1 read, -2 missing, -1 failed.
int readLines(const String& file, const std::function<bool(const std::string&)>& onLine)
{
    const std::string name = existingFile(file);
    if (name.empty()) return -2;
    return readHostLines(name, onLine);
}

// A header: holds "[" and "]", and begins with "[" once leading blanks and non-printables are gone. Its
// name is the text after that "[" up to the next "]", untrimmed.
bool headerName(const std::string& line, std::string& name)
{
    if (line.find('[') == std::string::npos || line.find(']') == std::string::npos) return false;
    std::string t = filesrv::leftTrimNonPrint(line);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']', 1);
    if (close == std::string::npos) return false;
    name = t.substr(1, close - 1);
    return true;
}

bool isComment(const std::string& line)
{
    std::string t = filesrv::leftTrimNonPrint(line);
    return !t.empty() && t[0] == ';';
}

// Writes back the lines of the file at host path `name` that `keep` answers true for, each ended by CR LF,
// when it answered false for any, holding the file's lock (profile.h) from the read to the write: no
// other program's change made in between is written over. The write's answer (1 / -1), 0 when every line
// is kept (the file untouched), -1 unreadable or locked by another program past the wait.
int rewriteKept(const std::string& name, const std::function<bool(const std::string&)>& keep,
                vr::Ref<n_cst_filesrv>& filesrv)
{
    const vr::ChangeLock lock = vr::profileChangeLock(name);
    if (!lock.granted()) return -1;
    bool dropped = false;
    std::string contents;
    const int r = readHostLines(name, [&](const std::string& line) {
        if (keep(line)) contents += line + "\r\n";
        else dropped = true;
        return true;
    });
    if (r < 0) return r;
    if (!dropped) return 0;
    // Lines rewritten with CR LF may grow the file past what the profile functions read: it would then be
    // lost to them, and never written again.
    if (contents.size() > vr::kMostWholeFileBytes) return -1;
    return filesrv->of_filewrite(vr::Nullable<std::string>(name), vr::Nullable<vr::Blob>(vr::Blob{contents}),
                                 vr::Boolean(false));
}

// A delete: rewriteKept over the file a name stands for (existingFile), -2 when it is missing. The file
// service is made before the lock is taken and let go after it is released: its events run outside it.
int deleteLines(const String& file, const std::function<bool(const std::string&)>& keep)
{
    const std::string name = existingFile(file);
    if (name.empty()) return -2;
    vr::Ref<n_cst_filesrv> filesrv;
    if (f_setfilesrv(filesrv, vr::Boolean(true)) != 1) return -1;
    const int answer = rewriteKept(name, keep, filesrv);
    f_setfilesrv(filesrv, vr::Boolean(false));
    return answer;
}

}  // namespace

int zeb_n_cst_inifile::of_getsections(const String& as_file, vr::Array<std::string>& as_sections)
{
    int count = 0;
    int r = readLines(as_file, [&](const std::string& line) {
        std::string name;
        if (!line.empty() && headerName(line, name)) as_sections[++count] = name;
        return true;
    });
    return r < 0 ? r : count;
}

int zeb_n_cst_inifile::of_getkeys(const String& as_file, const String& as_section, vr::Array<std::string>& as_keys)
{
    bool found = false;
    int count = 0;
    std::string wanted = as_section.isNull() ? std::string() : filesrv::lower(*as_section);
    int r = readLines(as_file, [&](const std::string& line) {
        if (line.empty()) return true;
        std::string name;
        if (!found) {
            if (!as_section.isNull() && headerName(line, name) && filesrv::lower(name) == wanted) found = true;
            return true;
        }
        if (isComment(line)) return true;
        size_t eq = line.find('=');
        if (eq != std::string::npos) {
            std::string key = filesrv::trimNonPrint(line.substr(0, eq));
            if (!key.empty()) as_keys[++count] = key;
            return true;
        }
        return !headerName(line, name);  // the next header ends the section
    });
    return r < 0 ? r : count;
}

int zeb_n_cst_inifile::of_delete(const String& as_file, const String& as_section)
{
    bool skipping = false;
    return deleteLines(as_file, [&](const std::string& line) {
        std::string name;
        if (!line.empty() && headerName(line, name)) skipping = !as_section.isNull() && name == *as_section;
        return !skipping;
    });
}

int zeb_n_cst_inifile::of_delete(const String& as_file, const String& as_section, const String& as_key)
{
    bool inSection = false, removed = false;
    return deleteLines(as_file, [&](const std::string& line) {
        bool skipping = false;
        if (!removed && !line.empty()) {
            std::string name;
            if (line.find('[') != std::string::npos && line.find(']') != std::string::npos) {
                if (headerName(line, name)) inSection = !as_section.isNull() && name == *as_section;
            } else if (inSection && !as_key.isNull()) {
                std::string t = filesrv::leftTrimNonPrint(line);
                const std::string& key = *as_key;
                if (t.compare(0, key.size(), key) == 0 && t.size() >= key.size()) {
                    std::string rest = filesrv::leftTrimNonPrint(t.substr(key.size()));
                    if (!rest.empty() && rest[0] == '=') skipping = removed = true;
                }
            }
        }
        return !skipping;
    });
}
