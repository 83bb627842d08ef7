// Name rules of component libraries.
#include "runtime/library/names.h"

namespace vr::library {

namespace {
char lowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = lowerChar(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    return true;
}

bool isIdentifier(std::string_view s, size_t maxLength)
{
    if (s.empty() || s.size() > maxLength) return false;
    if (!isAlpha(s[0]) && s[0] != '_') return false;
    for (char c : s) {
        bool ok = isAlpha(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#' || c == '%' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace vr::library
