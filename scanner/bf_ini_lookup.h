// Finding the platform INI file ("BF.INI") through "win.ini", asking the user for it when "win.ini" does
// not name it; the application list window's of_getbfinifile.
#pragma once

#include <string>

#include "runtime/io/whole_file.h"

namespace scanner {

// The sentence that names an INI file at `path` the INI functions could not read: one larger than they
// read is named as too large, any other as one that could not be read.
std::string iniFileProblem(const std::string& path, vr::FileState state);

// The full name of the platform INI file, or "" when none with an "appname" key in its "application"
// section can be found.
std::string getBfIniFile();

}  // namespace scanner
