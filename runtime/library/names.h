// Name rules of component libraries: class, control and menu-item names are identifiers, compared without
// regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace vr::library {

std::string lowerAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// A letter or "_", then letters, digits and "_", "$", "#", "%", "-"; at most `maxLength` characters.
// Names reach scan keys and filter expressions, so quotes, blanks and dots are never part of one.
bool isIdentifier(std::string_view s, size_t maxLength);

}  // namespace vr::library
