// Finding the platform INI file ("BF.INI") through "win.ini", asking the user for it when "win.ini" does
// not name it; the application list window's of_getbfinifile.
#pragma once

#include <string>

namespace scanner {

// The full name of the platform INI file, or "" when none with an "appname" key in its "application"
// section can be found.
std::string getBfIniFile();

}  // namespace scanner
