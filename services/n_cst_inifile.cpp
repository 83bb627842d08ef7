// INI listings and deletions over the platform's line-mode file reads and the file service's blob write.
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

// Reads every line of the file; `onLine` answers false to stop early. 1 read, -2 missing, -1 failed.
// A bare file name means the file the profile functions read under that name (working folder, then the
// Windows folder), so that a section written through them is the one listed and deleted here; `found`
// receives the file that was read.
int readLines(const String& file, const std::function<bool(const std::string&)>& onLine, std::string* found = nullptr)
{
    // The hourglass stays until the event script ends; the runtime restores the pointer then.
    vr::SetPointer(vr::Pointer::HourGlass);
    if (file.isNull() || file->empty()) return -2;
    const std::string name = vr::profileHostPath(*file, false);
    if (name.empty() || !vr::FileExists(name)) return -2;
    if (found) *found = name;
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

int writeOver(const std::string& file, const std::string& contents)
{
    // Lines rewritten with CR LF may grow the file past what the profile functions read: it would then be
    // lost to them, and never written again.
    if (contents.size() > vr::kMostWholeFileBytes) return -1;
    vr::Ref<n_cst_filesrv> filesrv;
    if (f_setfilesrv(filesrv, vr::Boolean(true)) != 1) return -1;
    int answer = filesrv->of_filewrite(vr::Nullable<std::string>(file), vr::Nullable<vr::Blob>(vr::Blob{contents}),
                                       vr::Boolean(false));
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
    bool found = false, skipping = false;
    std::string contents, file;
    int r = readLines(as_file, [&](const std::string& line) {
        std::string name;
        if (!line.empty() && headerName(line, name)) {
            skipping = !as_section.isNull() && name == *as_section;
            if (skipping) found = true;
        }
        if (!skipping) contents += line + "\r\n";
        return true;
    }, &file);
    if (r < 0) return r;
    if (!found) return 0;
    return writeOver(file, contents);
}

int zeb_n_cst_inifile::of_delete(const String& as_file, const String& as_section, const String& as_key)
{
    bool inSection = false, removed = false;
    std::string contents, file;
    int r = readLines(as_file, [&](const std::string& line) {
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
        if (!skipping) contents += line + "\r\n";
        return true;
    }, &file);
    if (r < 0) return r;
    if (!removed) return 0;
    return writeOver(file, contents);
}
