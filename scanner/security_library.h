// The scanner's own component library: the DataPane objects of the security tables and of the two list
// windows, built into the program. They are found only here, never in a scanned application's libraries,
// so that a scanned library cannot put its own SQL in front of the security database.
#pragma once

#include <string>

namespace scanner {

// Adds the built-in library to the class search path (once), reserves the "d_security_" and
// "d_zebsecurity_" names for it, and lets datastores and library-made DataPane controls find DataPane
// objects through the search path. Safe to call again.
void installSecurityLibrary();

// The JSON text of the built-in library (for tools and tests).
const std::string& securityLibraryText();

}  // namespace scanner
