// Name rules of component libraries.
#include "runtime/library/names.h"
#include "runtime/core/ascii.h"

namespace vr::library {

namespace {
// Tests names byte by byte against fixed ASCII ranges, so the locale plays no part and accented
// letters are refused.
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

bool isIdentifier(std::string_view s, size_t maxLength)
{
    if (s.empty() || s.size() > maxLength) return false;
    if (!isAlpha(s[0]) && s[0] != '_') return false;
    for (char c : s) {
        // The first character was held to a stricter rule above: "a-1" passes, "1a" does not.
        bool ok = isAlpha(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#' || c == '%' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace vr::library
