// Name rules of component libraries: class, control and menu-item names are identifiers, compared without
// regard to ASCII case.
#pragma once

#include "runtime/core/ascii.h"

#include <string>
#include <string_view>

namespace vr::library {

// A letter or "_", then letters, digits and "_", "$", "#", "%", "-"; at most `maxLength` characters.
// Names reach scan keys and filter expressions, so quotes, blanks and dots are never part of one.
bool isIdentifier(std::string_view s, size_t maxLength);

}  // namespace vr::library
