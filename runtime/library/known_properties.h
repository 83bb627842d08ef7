// The property names a library definition may give in its "properties" object: those the runtime reads for
// a window, a menu item or a control of each kind. A name outside them is a misspelling or a property this
// runtime does not have, and is reported instead of being stored where nothing would ever read it.
#pragma once

#include <string_view>

#include "runtime/core/object_kind.h"

namespace vr::library {

// True when an object of this kind (Window, Menu, or a control kind) has the property; case is ignored.
bool isKnownProperty(ObjectKind kind, std::string_view name);

}  // namespace vr::library
