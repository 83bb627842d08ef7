// Shortcut texts of library menus.
#include "runtime/library/shortcut_keys.h"

#include <array>
#include <string>
#include <utility>

#include "runtime/library/names.h"

namespace vr::library {

namespace {

// Turns a shortcut text into one number. parseShortcut lowers the text, takes modifier words off
// the left and hands the rest to keyCode, which tries single characters, then function keys, then
// this table. The table's names are lower case because they are compared exactly.
constexpr std::array<std::pair<std::string_view, int32_t>, 20> kNamedKeys{{
    {"backspace", 0x08}, {"tab", 0x09}, {"enter", 0x0D}, {"esc", 0x1B}, {"escape", 0x1B}, {"space", 0x20},
    {"pgup", 0x21}, {"pgdn", 0x22}, {"end", 0x23}, {"home", 0x24}, {"left", 0x25}, {"up", 0x26},
    {"right", 0x27}, {"down", 0x28}, {"ins", 0x2D}, {"insert", 0x2D}, {"del", 0x2E}, {"delete", 0x2E},
    {"pageup", 0x21}, {"pagedown", 0x22},
}};

// Expects a lower-case key that is not empty; parseShortcut ensures both, as it never splits at a
// final "+".
std::optional<int32_t> keyCode(const std::string& key)
{
    if (key.size() == 1) {
        char c = key[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
        return std::nullopt;
    }
    // A lone "f" was already answered as a letter, so at least one character follows here.
    if (key[0] == 'f' && key.size() <= 3) {
        int n = 0;
        for (size_t i = 1; i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9') return std::nullopt;
            n = n * 10 + (key[i] - '0');
        }
        // "f5" gives 0x70 + 5 - 1 = 0x74; "f0" and "f25" are refused.
        if (n >= 1 && n <= 24) return 0x70 + n - 1;
        return std::nullopt;
    }
    for (const auto& [name, code] : kNamedKeys)
        if (name == key) return code;
    return std::nullopt;
}

}  // namespace

std::optional<int32_t> parseShortcut(std::string_view text)
{
    if (text.empty()) return 0;
    std::string s = lowerAscii(text);
    int32_t modifiers = 0;
    size_t start = 0;
    while (true) {
        size_t plus = s.find('+', start);
        // A "+" that is the last character is the key itself only when nothing precedes it; keep it simple:
        // modifiers are words followed by "+", the last part is the key.
        if (plus == std::string::npos || plus + 1 == s.size()) break;
        std::string part = s.substr(start, plus - start);
        // The bit tests make a repeated modifier fail, so "ctrl+ctrl+n" gives nothing.
        if (part == "ctrl" && !(modifiers & 256)) modifiers += 256;
        else if (part == "shift" && !(modifiers & 512)) modifiers += 512;
        else if (part == "alt" && !(modifiers & 1024)) modifiers += 1024;
        else return std::nullopt;
        start = plus + 1;
    }
    auto code = keyCode(s.substr(start));
    if (!code) return std::nullopt;
    // Key codes stay below 256, so the sum never disturbs the modifier bits: "Ctrl+N" is 78 + 256
    // = 334.
    return *code + modifiers;
}

}  // namespace vr::library
