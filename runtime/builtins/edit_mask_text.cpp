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

// A number's text as a numeric mask shows it.
std::string numberShown(const std::string& mask, const std::string& text)
{
    const auto d = numberIn(text);
    if (!d) return std::string();
    // the mask's own sign stands for the sign of a negative number: shown only for one
    std::string out = detail::formatNumber(*d, numberPicture(mask));
    // A mask of optional digits alone shows zero as nothing; the number is still there.
    if (out.find_first_of("0123456789") == std::string::npos) out = d->negative ? "-0" : "0";
    return out;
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

// Whether a text stands in the mask's own form: each of its characters at the mask's place of the same
// index, a literal where the mask has it and one a position takes where the mask has a position, reaching a
// position at least (a text short of the first position is no more than a value that begins alike).
bool inMasksForm(const std::vector<std::string_view>& maskChars, const std::vector<std::string_view>& chars)
{
    if (chars.size() > maskChars.size()) return false;
    bool position = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        const auto kind = kindOf(maskChars[i]);
        if (!kind ? chars[i] != maskChars[i] : !placed(*kind, chars[i])) return false;
        position = position || kind.has_value();
    }
    return position;
}

// A text of the positions' characters alone, one a position in order, as a value is stored.
std::optional<std::vector<std::string>> positionsAlone(const std::vector<std::string_view>& maskChars,
                                                       const std::vector<std::string_view>& chars)
{
    std::vector<std::string> out;
    size_t m = 0;
    for (std::string_view c : chars) {
        while (m < maskChars.size() && !kindOf(maskChars[m])) ++m;
        if (m >= maskChars.size()) return std::nullopt;
        auto put = placed(*kindOf(maskChars[m++]), c);
        if (!put) return std::nullopt;
        out.push_back(std::move(*put));
    }
    return out;
}

// A text read place by place from the mask's start: a literal at its own place is the mask's; a run of
// literals the text does not carry there is left out whole, the character going to the position after it; a
// character the position takes is the position's; a literal of the mask that its position does not take
// stands between positions and holds nothing. Anything else, or more than the positions take, makes the
// text no entry of the mask; `lenient` leaves it out instead.
std::optional<std::vector<std::string>> byPlace(const std::vector<std::string_view>& maskChars,
                                                const std::vector<std::string_view>& chars, bool lenient)
{
    std::vector<std::string> out;
    size_t m = 0;
    for (std::string_view c : chars) {
        if (m < maskChars.size() && !kindOf(maskChars[m])) {
            if (c == maskChars[m]) {
                ++m;
                continue;
            }
            while (m < maskChars.size() && !kindOf(maskChars[m])) ++m;
        }
        auto put = m < maskChars.size() ? placed(*kindOf(maskChars[m]), c) : std::nullopt;
        if (put) {
            out.push_back(std::move(*put));
            ++m;
        } else if (!lenient && !isLiteralOf(maskChars, c)) {
            return std::nullopt;
        }
    }
    return out;
}

// The characters a string mask's positions hold for a text: read by place when the text stands in the
// mask's own form, else taken as the positions' characters alone when it is that, else read by place.
std::optional<std::vector<std::string>> held(const std::vector<std::string_view>& maskChars,
                                             const std::vector<std::string_view>& chars)
{
    if (!inMasksForm(maskChars, chars))
        if (auto alone = positionsAlone(maskChars, chars)) return alone;
    return byPlace(maskChars, chars, false);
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

bool fitsANumber(const std::string& mask) { return isNumeric(mask) && std::count(mask.begin(), mask.end(), '.') < 2; }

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

std::string shown(const std::string& mask, const std::string& text)
{
    if (mask.empty()) return text;
    if (fitsANumber(mask)) return numberShown(mask, text);
    if (!hasPositions(mask)) return text;
    const auto maskChars = charactersOf(mask);
    const auto chars = charactersOf(text);
    auto kept = held(maskChars, chars);
    // a text that is no entry of the mask shows what of it fits, as it would have been typed
    if (!kept) kept = byPlace(maskChars, chars, true);
    return shownAt(mask, *kept);
}

std::string shownAt(const std::string& mask, const std::vector<std::string>& characters)
{
    if (characters.empty()) return std::string();
    std::string out;
    size_t next = 0;
    for (std::string_view mc : charactersOf(mask)) {
        if (kindOf(mc)) {
            // nothing left to place: the literals before this position show, as they do while typing
            if (next >= characters.size()) break;
            out += characters[next++];
        } else {
            out += mc;
        }
    }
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
    return held(charactersOf(mask), charactersOf(text));
}

std::optional<std::vector<std::string>> storedCharacters(const std::string& mask, const std::string& value)
{
    const auto maskChars = charactersOf(mask);
    const auto chars = charactersOf(value);
    if (auto alone = positionsAlone(maskChars, chars)) return alone;
    auto kept = held(maskChars, chars);
    // read in the mask's own form, every character stands where the mask shows it; any other reading would
    // leave one out or move it
    if (!kept || shownAt(mask, *kept) != value) return std::nullopt;
    return kept;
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
    return isNumeric(mask) ? numberShown(mask, plain) : plain;
}

}  // namespace vr::editmask
