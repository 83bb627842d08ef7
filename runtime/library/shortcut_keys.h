// Menu shortcuts as a library writes them ("Ctrl+N", "Shift+F5", "Ctrl+Del") and as menu items hold them:
// the virtual-key code, + 256 for Ctrl, + 512 for Shift, + 1024 for Alt.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vr::library {

// The code of a shortcut text; 0 for ""; nothing for a text that names no key.
std::optional<int32_t> parseShortcut(std::string_view text);

}  // namespace vr::library
