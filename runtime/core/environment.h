// The platform's environment object (GetEnvironment): the operating system and screen the program runs
// on. What it reports comes from one settable record, so tests can present any system.
#pragma once

#include <cstdint>

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

namespace vr {

enum class OperatingSystem { Windows, WindowsNT, Macintosh, Unix, Other };

struct EnvironmentRecord {
    OperatingSystem OSType = ::vr::OperatingSystem::WindowsNT;
    Nullable<int16_t> OSMajorRevision = int16_t{5};
    Nullable<int16_t> OSMinorRevision = int16_t{0};
    Nullable<int16_t> OSFixesRevision = int16_t{0};
    // TRUE on a 16-bit system; NULL counts as FALSE.
    Boolean Win16 = false;
    // The platform's major version ("Release 5;").
    int16_t PlatformMajorRevision = 5;
    int32_t ScreenWidth = 1024;  // pixels
    int32_t ScreenHeight = 768;
};

class Environment : public NonVisualObject, public EnvironmentRecord {
    VR_CLASS_EX(Environment, NonVisualObject, "environment", ObjectKind::Environment)
};

// The record GetEnvironment reports; the UI layer sets the screen size, tests set anything.
EnvironmentRecord& environmentRecord();
void resetEnvironmentRecord();

// Fills env from the record: 1, or -1 for a null reference.
int GetEnvironment(Environment& env);
int GetEnvironment(const Ref<Environment>& env);

}  // namespace vr
