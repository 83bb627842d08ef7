// The kinds a library may give a control, by the names the file uses ("commandbutton", "datapane", ...):
// the 29 platform control kinds and the MDI client area of frame windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/object_kind.h"

namespace vr::library {

// The control kind a file name stands for; nothing for an unknown name.
std::optional<ObjectKind> controlKindFromName(std::string_view name);
// The file name of a control kind ("" for a kind that is not a control).
std::string controlKindName(ObjectKind kind);
bool isControlKind(ObjectKind kind);

}  // namespace vr::library
