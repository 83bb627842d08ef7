// Characters of UTF-8 text, for the widths of text columns: a char(n) column holds n characters, however many
// bytes they take. A byte that starts no character and continues none (a stray continuation byte, a lead
// byte without its continuation) counts as a character of its own, so that any byte string has a length.
// Everything else in the runtime counts bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace vr {

// The byte where the character at `at` ends.
constexpr size_t utf8Next(std::string_view s, size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(s[at++]);
    const size_t more = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    for (size_t k = 0; k < more && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80; ++k) ++at;
    return at;
}

// The number of characters in `s`.
constexpr size_t utf8Length(std::string_view s)
{
    size_t n = 0;
    for (size_t at = 0; at < s.size(); at = utf8Next(s, at)) ++n;
    return n;
}

// The length in bytes of the longest head of `s` of at most `chars` characters: a cut there never splits one.
constexpr size_t utf8Head(std::string_view s, size_t chars)
{
    // n bytes are never more than n characters: text that short fits without being looked at.
    if (s.size() <= chars) return s.size();
    size_t at = 0;
    for (size_t k = 0; k < chars && at < s.size(); ++k) at = utf8Next(s, at);
    return at;
}

// Whether `s` holds more than `chars` characters.
constexpr bool utf8Longer(std::string_view s, size_t chars) { return s.size() > chars && utf8Head(s, chars) < s.size(); }

}  // namespace vr
