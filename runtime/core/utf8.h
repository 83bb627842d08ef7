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

// The length of the well-formed UTF-8 character that starts at byte `at` of `s` (no overlong form, no
// surrogate, nothing past U+10FFFF), or 0 when none starts there.
constexpr size_t utf8WellFormed(std::string_view s, size_t at)
{
    if (at >= s.size()) return 0;
    const auto byte = [&](size_t k) -> unsigned {
        return at + k < s.size() ? static_cast<unsigned char>(s[at + k]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    // The second byte's range depends on the lead; the others are plain continuation bytes.
    unsigned low = 0x80, high = 0xBF;
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (lead == 0xE0) low = 0xA0;
    else if (lead == 0xED) high = 0x9F;
    else if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// In valid UTF-8: the start of the character that holds byte `at`, stepping back no further than `floor`.
constexpr size_t utf8StartAtOrBefore(std::string_view s, size_t at, size_t floor)
{
    while (at > floor && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

// In valid UTF-8: the first character start at or after byte `at`, stepping on no further than `limit`.
constexpr size_t utf8StartAtOrAfter(std::string_view s, size_t at, size_t limit)
{
    while (at < limit && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// Whether `s` holds more than `chars` characters.
constexpr bool utf8Longer(std::string_view s, size_t chars) { return s.size() > chars && utf8Head(s, chars) < s.size(); }

}  // namespace vr
