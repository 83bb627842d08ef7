// Reads the syntax fixtures that sit beside the tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/datapane/syntax/pane_definition.h"

inline std::string readFixture(const std::string& name)
{
    const char* root = std::getenv("VR_SOURCE_DIR");
    std::string path = (root ? std::string(root) : VR_FIXTURE_ROOT) + "/tests/runtime/datapane/syntax/fixtures/" + name;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A definition made from a fixture; a fixture that does not load fails the test.
inline vr::dp::PaneDefinition loaded(const char* fixture)
{
    vr::dp::PaneDefinition d;
    std::string err;
    EXPECT_EQ(d.create(readFixture(fixture), &err), 1) << err;
    return d;
}
