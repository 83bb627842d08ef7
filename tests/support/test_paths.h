// Where a test finds the source tree, writes its screenshots and finds the helper programs it starts: read
// from the environment the test command sets for every test (VR_SOURCE_DIR, VR_BINARY_DIR and the helper
// programs' paths), so that no path of one checkout is compiled into a test and another checkout of the
// same tree reuses the compiler cache. Included ahead of every test source by the build.
#pragma once

#include <cstdlib>
#include <string>

namespace vrtest {

// The environment's value, or "." when a test runs outside the test command without it.
inline std::string fromEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string(".");
}

}  // namespace vrtest

#define VR_SOURCE_ROOT (::vrtest::fromEnv("VR_SOURCE_DIR"))
#define VR_FIXTURE_ROOT VR_SOURCE_ROOT
#define VR_SAMPLES_DIR (VR_SOURCE_ROOT + "/samples")
#define VR_APP_RESOURCES (VR_SOURCE_ROOT + "/app/resources")
#define VR_BUILD_DIR (::vrtest::fromEnv("VR_BINARY_DIR"))
#define VR_SCREENSHOT_DIR (VR_BUILD_DIR + "/screenshots")
#define VR_SHUTDOWN_CHILD (::vrtest::fromEnv("VR_SHUTDOWN_CHILD"))
#define VR_SCAN_CHILD (::vrtest::fromEnv("VR_SCAN_CHILD"))
