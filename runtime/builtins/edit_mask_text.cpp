// The edit mask language: what a mask shows, what its positions hold, and a spin's step.
#include "runtime/builtins/edit_mask_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "runtime/builtins/digits.h"
#include "runtime/builtins/display_format.h"
#include "runtime/core/number_text.h"
#include "runtime/core/user_characters.h"

namespace vr::editmask {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number in a text: its digits, the first decimal point and a minus sign before the first digit.
std::optional<detail::Digits> numberIn(const std::string& text)
{
    detail::Digits d;
    bool point = false, any = false;
    for (char c : text) {
        if (isDigit(c)) {
            any = true;
            (point ? d.fraction : d.whole) += c;
        } else if (c == '.' && !point) {
            point = true;
        } else if (c == '-' && !any) {
            d.negative = true;
        }
    }
    if (!any) return std::nullopt;
    d.whole.erase(0, std::min(d.whole.find_first_not_of('0'), d.whole.size()));
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    if (d.isZero()) d.negative = false;
    return d;
}

std::optional<double> bound(const std::string& s)
{
    if (s.find_first_not_of(" ") == std::string::npos) return std::nullopt;
    size_t used = 0;
    const double v = numtext::read(s, &used);
    if (used == 0 || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The characters of a text as a person sees them, each as the bytes it takes: a mask's positions and literals
// are characters in any script, and a position holds one, however many code points it takes (a flag, a
// letter with its accent, an emoji sequence).
std::vector<std::string_view> charactersOf(const std::string& text) { return userCharacters(text); }

std::optional<char> kindOf(std::string_view maskChar)
{
    return maskChar.size() == 1 ? positionKind(maskChar.front()) : std::nullopt;
}

// Whether a position of the kind takes the character, and the character it then holds. A character beyond
// ASCII is a letter (or a digit) of its script to an `a` position, and keeps its case.
std::optional<std::string> placed(char kind, std::string_view ch)
{
    const bool ascii = ch.size() == 1 && static_cast<unsigned char>(ch.front()) < 0x80;
    if (!ascii) {
        if (kind == '#') return std::nullopt;
        return std::string(ch);
    }
    const auto c = static_cast<unsigned char>(ch.front());
    if (kind == '#' && !isDigit(ch.front())) return std::nullopt;
    if (kind == 'a' && std::isalnum(c) == 0) return std::nullopt;
    return std::string(1, static_cast<char>(kind == '!' ? std::toupper(c) : kind == '^' ? std::tolower(c) : c));
}

bool isLiteralOf(const std::vector<std::string_view>& maskChars, std::string_view ch)
{
    return std::any_of(maskChars.begin(), maskChars.end(), [ch](std::string_view m) { return m == ch && !kindOf(m); });
}

}  // namespace

std::string numberPicture(const std::string& mask)
{
    return !mask.empty() && mask.front() == '-' ? mask.substr(1) : mask;
}

bool isNumeric(const std::string& mask)
{
    std::string m = mask;
    if (!m.empty() && m.front() == '-') m.erase(0, 1);
    if (m.empty()) return false;
    return m.find_first_not_of("#0,.") == std::string::npos && m.find('#') != std::string::npos;
}

std::optional<char> positionKind(char c)
{
    switch (c) {
    case '#': return '#';
    case 'a':
    case 'A': return 'a';
    case 'x':
    case 'X':
    case '@': return 'x';
    case '!': return '!';
    case '^': return '^';
    default: return std::nullopt;
    }
}

bool hasPositions(const std::string& mask)
{
    if (detail::isDefaultFormat(mask)) return false;
    const auto chars = charactersOf(mask);
    return std::any_of(chars.begin(), chars.end(), [](std::string_view c) { return kindOf(c).has_value(); });
}

std::string literals(const std::string& mask)
{
    std::string out;
    for (std::string_view c : charactersOf(mask)) {
        if (!kindOf(c)) out += c;
    }
    return out;
}

std::string shown(const std::string& mask, const std::string& text)
{
    if (mask.empty()) return text;
    if (isNumeric(mask)) {
        const auto d = numberIn(text);
        if (!d) return std::string();
        // the mask's own sign stands for the sign of a negative number: shown only for one
        std::string out = detail::formatNumber(*d, numberPicture(mask));
        // A mask of optional digits alone shows zero as nothing; the number is still there.
        if (out.find_first_of("0123456789") == std::string::npos) out = d->negative ? "-0" : "0";
        return out;
    }
    if (!hasPositions(mask)) return text;
    const auto maskChars = charactersOf(mask);
    const auto chars = charactersOf(text);
    std::string out;
    size_t next = 0, filled = 0;
    for (std::string_view mc : maskChars) {
        const auto kind = kindOf(mc);
        if (!kind) {
            if (next < chars.size() && chars[next] == mc) ++next;  // the text may carry the literal itself
            out += mc;
            continue;
        }
        std::optional<std::string> put;
        // A literal of the mask is never a position's character, even where the position takes any.
        while (next < chars.size() && !put) {
            const std::string_view c = chars[next++];
            if (!isLiteralOf(maskChars, c)) put = placed(*kind, c);
        }
        // Nothing left to place: the literals before this position show, as they do while typing.
        if (!put) break;
        out += *put;
        ++filled;
    }
    if (filled == 0) return std::string();
    return out;
}

std::optional<std::string> positionsOf(const std::string& mask, const std::string& text)
{
    const auto held = positionCharacters(mask, text);
    if (!held) return std::nullopt;
    std::string out;
    for (const std::string& c : *held) out += c;
    return out;
}

std::optional<std::vector<std::string>> positionCharacters(const std::string& mask, const std::string& text)
{
    const auto maskChars = charactersOf(mask);
    const auto chars = charactersOf(text);
    std::vector<std::string> out;
    size_t next = 0;
    for (std::string_view mc : maskChars) {
        const auto kind = kindOf(mc);
        if (!kind) {
            if (next < chars.size() && chars[next] == mc) ++next;
            continue;
        }
        std::optional<std::string> put;
        while (next < chars.size() && !put) {
            const std::string_view c = chars[next++];
            // A literal met early stands for positions left empty before it, and is never a position's
            // character, even where the position takes any: "(a)-" under "(xx)-" holds "a", not "a)".
            if (isLiteralOf(maskChars, c)) continue;
            put = placed(*kind, c);
            if (!put) return std::nullopt;  // fits neither its position nor the mask's literals
        }
        if (!put) break;
        out.push_back(std::move(*put));
    }
    // what is left after the last position can only be the mask's literals
    for (; next < chars.size(); ++next)
        if (!isLiteralOf(maskChars, chars[next])) return std::nullopt;
    return out;
}

std::string spun(const std::string& mask, const std::string& text, int32_t steps, double increment,
                 const std::string& minMax)
{
    const size_t tilde = minMax.find('~');
    const auto lo = bound(minMax.substr(0, tilde));
    const auto hi = tilde == std::string::npos ? std::nullopt : bound(minMax.substr(tilde + 1));
    const auto d = numberIn(text);
    double v = d ? detail::toDouble(*d) : lo.value_or(0.0);
    double step = increment;
    if (!(step > 0) || !std::isfinite(step)) step = 1.0;
    if (d) v += step * steps;
    if (lo) v = std::max(v, *lo);
    if (hi) v = std::min(v, *hi);
    const std::string plain = detail::digitsOf(v).text();
    return isNumeric(mask) ? shown(mask, plain) : plain;
}

}  // namespace vr::editmask
