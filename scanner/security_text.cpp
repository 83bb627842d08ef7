// Text helpers of the security object.
#include "scanner/security_text.h"

#include "runtime/core/unicode_case.h"

namespace scanner {

std::string lower(std::string_view s) { return vr::lowerUnicode(s); }

std::string trim(std::string_view s)
{
    size_t b = s.find_first_not_of(' ');
    // Only spaces count, so tabs stay; an empty or all-space value ends here, before b could be
    // used as a position.
    if (b == std::string_view::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string exprQuote(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        // Without its own escape, a final tilde would escape the closing quote; a~ becomes "a~~".
        if (c == '"' || c == '~' || c == '\'') out += '~';
        out += c;
    }
    return out + "\"";
}

}  // namespace scanner
