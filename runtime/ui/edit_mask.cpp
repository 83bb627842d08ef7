// The edit mask's masks and spin, kept in the object so that its text follows the mask whether or not it
// is shown.
#include "runtime/ui/edit_mask.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "runtime/builtins/display_format.h"
#include "runtime/ui/qt/peer.h"

VR_DEFINE(vr::EditMask)

namespace vr {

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
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

EditMask::EditMask()
{
    setClassDefault("increment", 1.0);
}

bool EditMask::numericMask() const
{
    std::string m = mask();
    if (!m.empty() && m.front() == '-') m.erase(0, 1);
    if (m.empty()) return false;
    return m.find_first_not_of("#0,.") == std::string::npos && m.find('#') != std::string::npos;
}

std::optional<char> EditMask::positionKind(char c)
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

std::string EditMask::maskLiterals() const
{
    std::string out;
    for (char c : mask()) {
        if (!positionKind(c)) out += c;
    }
    return out;
}

std::string EditMask::maskedText(const std::string& text) const
{
    const std::string m = mask();
    if (m.empty()) return text;
    if (numericMask()) {
        const auto d = numberIn(text);
        if (!d) return std::string();
        std::string shown = detail::formatNumber(*d, m);
        // A mask of optional digits alone shows zero as nothing; the number is still there.
        if (shown.find_first_of("0123456789") == std::string::npos) shown = d->negative ? "-0" : "0";
        return shown;
    }
    // A mask without a single position has nowhere to put the text: it stays as it is.
    if (std::none_of(m.begin(), m.end(), [](char c) { return positionKind(c).has_value(); })) return text;
    std::string out;
    size_t next = 0, filled = 0;
    for (char mc : m) {
        const auto kind = positionKind(mc);
        if (!kind) {
            if (next < text.size() && text[next] == mc) ++next;  // the text may carry the literal itself
            out += mc;
            continue;
        }
        bool placed = false;
        while (next < text.size() && !placed) {
            const auto ch = static_cast<unsigned char>(text[next++]);
            const bool fits = *kind == '#' ? isDigit(static_cast<char>(ch)) : *kind == 'a' ? std::isalnum(ch) != 0 : true;
            if (!fits) continue;
            out += static_cast<char>(*kind == '!' ? std::toupper(ch) : *kind == '^' ? std::tolower(ch) : ch);
            placed = true;
        }
        // Nothing left to place: the literals before this position show, as they do while typing.
        if (!placed) break;
        ++filled;
    }
    if (filled == 0) return std::string();
    return out;
}

void EditMask::userSpun(int32_t steps)
{
    if (!numericMask() || displayOnly() || steps == 0) return;
    const std::string range = minMax();
    const size_t tilde = range.find('~');
    const auto lo = bound(range.substr(0, tilde));
    const auto hi = tilde == std::string::npos ? std::nullopt : bound(range.substr(tilde + 1));
    const auto d = numberIn(text());
    double v = d ? detail::toDouble(*d) : lo.value_or(0.0);
    double step = increment();
    if (!(step > 0) || !std::isfinite(step)) step = 1.0;
    if (d) v += step * steps;
    if (lo) v = std::max(v, *lo);
    if (hi) v = std::min(v, *hi);
    const std::string shown = maskedText(detail::digitsOf(v).text());
    userEdited(shown, static_cast<int32_t>(shown.size()) + 1, 0);
    if (peer()) peer()->sync("text");
}

void EditMask::userLeft()
{
    const std::string shown = maskedText(text());
    if (shown != text()) {
        storeFromPeer("text", shown);
        SelectText(static_cast<int32_t>(shown.size()) + 1, 0);
        if (peer()) peer()->sync("text");
    }
    EditControl::userLeft();
}

void EditMask::propertyChanged(const std::string& lowerName)
{
    if (lowerName == "text" || lowerName == "mask") {
        const std::string t = text();
        const std::string shown = maskedText(t);
        if (shown != t) storeFromPeer("text", shown);
        if (lowerName == "mask" && peer()) peer()->sync("text");
    }
    EditControl::propertyChanged(lowerName);
}

}  // namespace vr
