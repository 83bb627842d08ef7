// Windows-shaped paths ("c:\windows\win.ini", "BF.INI", "\\server\share\x") mapped onto the host file
// system. Each drive letter names a host folder; "\" and "/" both separate; every existing component is
// found case-insensitively. A path that starts with "/" is already a host path and is only case-resolved.
//
// The map is read, in this order of precedence, from the environment variable VR_DRIVE_MAP
// ("c=/srv/c;d=/mnt/d"), the settings file $XDG_CONFIG_HOME/vrelmont/drives.conf (one "c=/path" a line,
// "#" comments) and the default: drive c is $XDG_DATA_HOME/vrelmont/drives/c (~/.local/share/...).
#pragma once

#include <map>
#include <string>

namespace vr {

class DriveMap {
public:
    // The process-wide map, loaded on first use.
    static DriveMap& instance();

    // Replaces the whole map (tests; a settings dialog). Letters are folded to lower case.
    void setDrives(const std::map<char, std::string>& drives);
    // Loads again from the environment, the settings file and the default.
    void reload();
    const std::map<char, std::string>& drives() const { return m_drives; }
    // The host folder of a drive letter, "" when the letter is not mapped.
    std::string driveFolder(char letter) const;

    // The host path of a Windows-shaped or host path; "" when it cannot be mapped (empty, a UNC path, or a
    // drive that is not mapped). Existing components are matched case-insensitively.
    std::string toHost(const std::string& path) const;
    // The Windows form of a host path inside a mapped drive ("c:\dir\file"); other paths unchanged.
    std::string toWindows(const std::string& hostPath) const;

    // The Windows folder as a host path: an override when set, otherwise "c:\windows" mapped.
    std::string windowsDirectory() const;
    void setWindowsDirectory(const std::string& hostPath) { m_windowsDirectory = hostPath; }

private:
    DriveMap();
    std::map<char, std::string> m_drives;
    std::string m_windowsDirectory;
};

// Resolves the components of `rest` (separated by "/") below the existing host folder `base`, matching each
// existing entry case-insensitively; components that do not exist are kept as given.
std::string resolveCaseInsensitive(const std::string& base, const std::string& rest);

// A bare file name: no drive, no separator.
bool isBareFileName(const std::string& name);

}  // namespace vr
