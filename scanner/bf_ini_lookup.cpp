// The platform INI lookup: win.ini's "brindleforge" keys, the completion of a directory to the file name,
// the error box and file dialog when no name is known, and the final check of the "application" section.
#include "scanner/bf_ini_lookup.h"

#include "runtime/io/profile.h"
#include "runtime/ui/platform_dialogs.h"
#include "scanner/security_text.h"

namespace scanner {

namespace {

// An INI file that is there and cannot be read (a folder, a file the user may not read, one too large) is
// named, as the logon names its own; the caller goes on as when it is not there.
bool namedUnreadable(const std::string& file)
{
    const vr::FileState state = vr::profileFileState(file);
    if (state != vr::FileState::Unreadable && state != vr::FileState::TooLarge) return false;
    vr::MessageBox("BF.INI error", iniFileProblem(vr::profileHostPath(file, false), state));
    return true;
}

}  // namespace

std::string iniFileProblem(const std::string& path, vr::FileState state)
{
    if (state == vr::FileState::TooLarge)
        return "The INI file " + path + " is too large: an INI file holds at most " +
               std::to_string(vr::kMostWholeFileBytes >> 20) + " MiB.";
    return "The INI file " + path + " could not be read.";
}

std::string getBfIniFile()
{
    const std::string kDefault = "c:\\kelv\\bf5i32\\BF.INI";
    namedUnreadable("c:\\windows\\win.ini");
    std::string ls_file = vr::ProfileString("c:\\windows\\win.ini", "brindleforge", "InitPath050", kDefault);
    if (ls_file == "BF.INI") ls_file = vr::ProfileString("c:\\windows\\win.ini", "brindleforge", "InitPath", kDefault);
    if (ls_file != "BF.INI") {
        if (!ls_file.empty() && ls_file.back() == '\\') ls_file += "BF.INI";
        else if (ls_file.size() < 6 || ls_file.compare(ls_file.size() - 6, 6, "BF.INI") != 0) ls_file += "\\BF.INI";
    }
    if (ls_file == "BF.INI") {
        vr::MessageBox("BF.INI error",
                       "The utility was unable to determine the specific pathname to BF.INI.\nThis is required by this utility.");
        std::string ls_path, ls_name;
        if (vr::GetFileOpenName("Specify the Location of BF.INI", ls_path, ls_name, "INI", "INI Files (*.INI),*.INI") == 1) {
            ls_file = ls_path;
            // The directory is what precedes the chosen file's name, whatever that name's case.
            size_t sep = ls_path.find_last_of("\\/");
            if (sep != std::string::npos && lower(ls_path.substr(sep + 1)) == "bf.ini")
                vr::SetProfileString("win.ini", "brindleforge", "InitPath050", ls_path.substr(0, sep));
        }
    }
    if (namedUnreadable(ls_file)) return "";
    if (vr::ProfileString(ls_file, "application", "appname", "not_found") == "not_found") return "";
    return ls_file;
}

}  // namespace scanner
