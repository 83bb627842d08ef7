// Decimal digit strings behind rounding and display formats.
#include "runtime/builtins/digits.h"

#include "runtime/core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vr::detail {

namespace {

void normalise(Digits& d)
{
    const size_t first = d.whole.find_first_not_of('0');
    d.whole = first == std::string::npos ? std::string() : d.whole.substr(first);
    const size_t last = d.fraction.find_last_not_of('0');
    d.fraction = last == std::string::npos ? std::string() : d.fraction.substr(0, last + 1);
    if (d.isZero()) d.negative = false;
}

// Expects an optional sign, digits and an optional point, with no exponent: "-12.50" becomes
// negative, "12" and "5".
Digits fromPlainText(const std::string& s)
{
    Digits d;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) d.negative = s[i++] == '-';
    const size_t point = s.find('.', i);
    d.whole = s.substr(i, point == std::string::npos ? std::string::npos : point - i);
    if (point != std::string::npos) d.fraction = s.substr(point + 1);
    normalise(d);
    return d;
}

// Keeps the digits down to `places` fraction digits (negative: whole digits are zeroed), adding one unit at
// the last kept place when rounding half up and the first dropped digit is 5 or more.
void cut(Digits& d, int places, bool halfUp)
{
    // Whole and fraction are worked on as one string, with point marking the border. For 9.96 at
    // one place, "996" keeps "99", the 6 rounds up, both nines turn to 0 and a 1 goes in front:
    // "100" with point 2, which is 10.
    std::string all = d.whole + d.fraction;
    long point = static_cast<long>(d.whole.size());
    const long keep = point + places;
    if (keep >= static_cast<long>(all.size())) return;
    // A negative keep means the rounding place lies beyond the digit in front of the number, so
    // the result is zero: 7 to hundreds. With keep at 0 the first digit decides: 70 to hundreds
    // gives 100.
    const bool up = halfUp && keep >= 0 && all[static_cast<size_t>(keep)] >= '5';
    long kept = std::max(keep, 0L);
    all.resize(static_cast<size_t>(kept));
    if (up) {
        long i = kept - 1;
        while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++all[static_cast<size_t>(i)];
        } else {
            all.insert(all.begin(), '1');
            ++point;
            ++kept;
        }
    }
    // Whole digits that were dropped come back as zeros to hold their places: 1250 to hundreds is
    // "13" and then "1300".
    if (kept < point) all.append(static_cast<size_t>(point - kept), '0');
    d.whole = all.substr(0, static_cast<size_t>(point));
    d.fraction = all.size() > static_cast<size_t>(point) ? all.substr(static_cast<size_t>(point)) : std::string();
    normalise(d);
}

}  // namespace

std::string Digits::text() const
{
    std::string s = negative ? "-" : "";
    s += whole.empty() ? "0" : whole;
    if (!fraction.empty()) s += "." + fraction;
    return s;
}

Digits digitsOf(double v)
{
    if (!std::isfinite(v) || v == 0) return {};
    const std::string s = numtext::scientific(v, 14);  // d.dddddddddddddde±x: 15 significant digits
    Digits d;
    size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t e = s.find('e');
    std::string mantissa;
    for (size_t k = i; k < e; ++k)
        if (s[k] != '.') mantissa += s[k];
    const long exponent = std::strtol(s.c_str() + e + 1, nullptr, 10);
    // mantissa = m0 m1 ... m14, value = m0.m1...m14 × 10^exponent
    const long pointAt = exponent + 1;
    if (pointAt <= 0) {
        // A small value needs zeros after the point: 0.05 has exponent -2, so pointAt is -1 and
        // one zero goes before the mantissa.
        d.fraction = std::string(static_cast<size_t>(-pointAt), '0') + mantissa;
    } else if (pointAt >= static_cast<long>(mantissa.size())) {
        // For 1e20 pointAt is 21, so six zeros follow the 15 mantissa digits.
        d.whole = mantissa + std::string(static_cast<size_t>(pointAt) - mantissa.size(), '0');
    } else {
        d.whole = mantissa.substr(0, static_cast<size_t>(pointAt));
        d.fraction = mantissa.substr(static_cast<size_t>(pointAt));
    }
    normalise(d);
    return d;
}

Digits digitsOf(int64_t v)
{
    Digits d;
    d.negative = v < 0;
    // Negating as unsigned also works for the lowest int64_t, whose magnitude does not fit the
    // signed type.
    const uint64_t magnitude = v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    d.whole = std::to_string(magnitude);
    normalise(d);
    return d;
}

Digits digitsOf(const Decimal& v) { return fromPlainText(v.toString()); }

void roundDigits(Digits& d, int places) { cut(d, places, true); }

void truncateDigits(Digits& d, int places) { cut(d, places, false); }

double toDouble(const Digits& d)
{
    const std::string s = d.text();
    double v = 0;
    const char* begin = s.c_str();
    if (*begin == '-') ++begin;
    const auto res = std::from_chars(begin, s.c_str() + s.size(), v);
    // A magnitude outside the range of double gives 0.
    if (res.ec != std::errc()) return 0;
    return d.negative ? -v : v;
}

}  // namespace vr::detail
