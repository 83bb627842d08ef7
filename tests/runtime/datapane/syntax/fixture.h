// Reads the syntax fixtures that sit beside the tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string readFixture(const std::string& name)
{
    const char* root = std::getenv("VR_SOURCE_DIR");
    std::string path = std::string(root ? root : VR_FIXTURE_ROOT) + "/tests/runtime/datapane/syntax/fixtures/" + name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
