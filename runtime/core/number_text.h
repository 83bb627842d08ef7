// Numbers to text and text to numbers, the one way the runtime converts them: the C locale's form (a point
// before the fraction, no grouping) whatever locale the process runs in. The C library's printf and strtod
// families and the C++ streams follow the locale set at start-up and must not be used on numbers.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace vr::numtext {

namespace detail {

inline std::string notFinite(double v)
{
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    return v < 0 ? "-inf" : "inf";
}

inline std::string write(double v, std::chars_format format, int precision)
{
    if (!std::isfinite(v)) return detail::notFinite(v);
    // Beyond 1100 digits a double has nothing more to show (its exact value has fewer); printf pads zeros.
    precision = std::clamp(precision, 0, 1100);
    // The longest fixed form of a double (about 1e308) with its places, and any exponent, fit in this.
    std::string buf(static_cast<size_t>(precision) + 400, '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, format, precision);
    if (res.ec != std::errc()) return {};
    buf.resize(static_cast<size_t>(res.ptr - buf.data()));
    return buf;
}

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace detail

// printf's "%.*e", "%.*g" and "%.*f" in the C locale; "inf", "-inf" and "nan" for what is not finite.
inline std::string scientific(double v, int precision) { return detail::write(v, std::chars_format::scientific, precision); }
inline std::string general(double v, int precision) { return detail::write(v, std::chars_format::general, precision); }
inline std::string fixed(double v, int places) { return detail::write(v, std::chars_format::fixed, places); }

// The shortest text that reads back to the same value ("0.1", "1e+20").
inline std::string shortest(double v)
{
    if (!std::isfinite(v)) return detail::notFinite(v);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

// Reads the number at the start of text as strtod does in the C locale: leading blanks and a sign, digits with
// an optional point and fraction, an optional exponent, or "inf"/"nan". *used (when given) is how many bytes
// it took, 0 when there is no number (the answer is then 0). Too large a magnitude reads as an infinity, too
// small as zero.
inline double read(std::string_view text, size_t* used = nullptr)
{
    if (used) *used = 0;
    size_t i = 0;
    while (i < text.size() && detail::isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // from_chars takes no sign of its own after ours, and nothing it would read as a second sign.
    if (i >= text.size() || text[i] == '+' || text[i] == '-') return 0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    double v = 0;
    auto res = std::from_chars(begin, end, v, std::chars_format::general);
    if (res.ptr == begin) return 0;
    if (res.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the decimal exponent of what was read.
        const std::string_view number(begin, static_cast<size_t>(res.ptr - begin));
        long exponent = 0;
        size_t k = 0, leading = 0, wholeDigits = 0;
        bool seenNonZero = false, inFraction = false;
        for (; k < number.size() && (detail::isDigit(number[k]) || number[k] == '.'); ++k) {
            if (number[k] == '.') {
                inFraction = true;
            } else if (number[k] != '0' || seenNonZero) {
                seenNonZero = true;
                if (!inFraction) ++wholeDigits;
            } else if (inFraction) {
                ++leading;  // zeros between the point and the first digit that counts
            }
        }
        if (k < number.size() && (number[k] == 'e' || number[k] == 'E')) {
            const double e = read(number.substr(k + 1));
            exponent = e > 1e9 ? 1000000000L : e < -1e9 ? -1000000000L : static_cast<long>(e);
        }
        const long magnitude = wholeDigits > 0 ? exponent + static_cast<long>(wholeDigits)
                                               : exponent - static_cast<long>(leading);
        v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (used) *used = static_cast<size_t>(res.ptr - text.data());
    return negative ? -v : v;
}

}  // namespace vr::numtext
