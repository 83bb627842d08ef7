// Decimals against exact rational arithmetic: thousands of seeded random operands of mixed sizes and
// scales go through add, subtract, multiply, divide, compare and text round trips, and each answer is
// checked against big integers kept as plain decimal digit vectors here, sharing no code with the type.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/core/decimal.h"
#include "runtime/core/runtime_error.h"

using vr::Decimal;

namespace {

constexpr int kScale = 18;
// The largest mantissa a decimal holds, 2^126 - 1.
const char* const kMaxMantissa = "85070591730234615865843651857942052863";

// A natural number as decimal digits, least significant first, without leading zeros (zero is empty).
using Digits = std::vector<int>;

void trim(Digits& a)
{
    while (!a.empty() && a.back() == 0) a.pop_back();
}

Digits digitsOf(const std::string& text)
{
    Digits d;
    for (auto it = text.rbegin(); it != text.rend(); ++it) d.push_back(*it - '0');
    trim(d);
    return d;
}

int cmp(const Digits& a, const Digits& b)
{
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Digits add(const Digits& a, const Digits& b)
{
    Digits r;
    int carry = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int s = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0) + carry;
        r.push_back(s % 10);
        carry = s / 10;
    }
    trim(r);
    return r;
}

// a -= b for a >= b.
void subtractFrom(Digits& a, const Digits& b)
{
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int s = a[i] - (i < b.size() ? b[i] : 0) - borrow;
        borrow = s < 0;
        a[i] = s + (borrow ? 10 : 0);
    }
    trim(a);
}

Digits sub(Digits a, const Digits& b)
{
    subtractFrom(a, b);
    return a;
}

Digits mul(const Digits& a, const Digits& b)
{
    if (a.empty() || b.empty()) return {};
    std::vector<int> acc(a.size() + b.size() + 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) acc[i + j] += a[i] * b[j];
    for (size_t k = 0; k + 1 < acc.size(); ++k) {
        acc[k + 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    trim(acc);
    return acc;
}

// a x 10^n.
Digits shifted(Digits a, int n)
{
    if (!a.empty()) a.insert(a.begin(), static_cast<size_t>(n), 0);
    return a;
}

struct QuotRem {
    Digits q, r;
};

// Long division, one decimal digit of the quotient at a time.
QuotRem divide(const Digits& n, const Digits& d)
{
    QuotRem out;
    out.q.assign(n.size(), 0);
    for (size_t i = n.size(); i-- > 0;) {
        out.r.insert(out.r.begin(), n[i]);
        trim(out.r);
        while (cmp(out.r, d) >= 0) {
            subtractFrom(out.r, d);
            ++out.q[i];
        }
    }
    trim(out.q);
    return out;
}

// An exact value: (-1)^negative x mantissa / 10^scale.
struct Exact {
    bool negative = false;
    Digits mantissa;
    int scale = 0;
};

// The text a decimal must show for an exact value, or nothing when the value, rounded half away from zero
// to 18 fraction digits, does not fit.
std::optional<std::string> expected(Exact v)
{
    if (v.scale > kScale) {
        const size_t drop = static_cast<size_t>(v.scale - kScale);
        const bool up = drop <= v.mantissa.size() && v.mantissa[drop - 1] >= 5;
        Digits kept = drop < v.mantissa.size() ? Digits(v.mantissa.begin() + long(drop), v.mantissa.end()) : Digits{};
        v.mantissa = up ? add(kept, Digits{1}) : kept;
        v.scale = kScale;
    }
    while (v.scale > 0 && !v.mantissa.empty() && v.mantissa[0] == 0) {
        v.mantissa.erase(v.mantissa.begin());
        --v.scale;
    }
    if (cmp(v.mantissa, digitsOf(kMaxMantissa)) > 0) return std::nullopt;
    if (v.mantissa.empty()) return "0";
    std::string text;
    for (size_t i = std::max(v.mantissa.size(), size_t(v.scale) + 1); i-- > 0;) {
        text.push_back(static_cast<char>('0' + (i < v.mantissa.size() ? v.mantissa[i] : 0)));
        if (i == size_t(v.scale) && v.scale > 0) text.push_back('.');
    }
    return (v.negative ? "-" : "") + text;
}

// Both values at the larger scale.
std::pair<Digits, Digits> aligned(const Exact& a, const Exact& b)
{
    const int s = std::max(a.scale, b.scale);
    return {shifted(a.mantissa, s - a.scale), shifted(b.mantissa, s - b.scale)};
}

Exact sum(const Exact& a, const Exact& b)
{
    const auto [x, y] = aligned(a, b);
    Exact r;
    r.scale = std::max(a.scale, b.scale);
    if (a.negative == b.negative) {
        r.negative = a.negative;
        r.mantissa = add(x, y);
    } else if (cmp(x, y) >= 0) {
        r.negative = a.negative;
        r.mantissa = sub(x, y);
    } else {
        r.negative = b.negative;
        r.mantissa = sub(y, x);
    }
    return r;
}

Exact negated(Exact a)
{
    a.negative = !a.negative;
    return a;
}

Exact product(const Exact& a, const Exact& b) { return {a.negative != b.negative, mul(a.mantissa, b.mantissa), a.scale + b.scale}; }

// The quotient rounded once, half away from zero, at 18 fraction digits.
Exact quotient(const Exact& a, const Exact& b)
{
    const Digits n = shifted(shifted(a.mantissa, b.scale), kScale), d = shifted(b.mantissa, a.scale);
    QuotRem qr = divide(n, d);
    if (cmp(add(qr.r, qr.r), d) >= 0) qr.q = add(qr.q, Digits{1});
    return {a.negative != b.negative, qr.q, kScale};
}

int compared(const Exact& a, const Exact& b)
{
    const int aSign = a.mantissa.empty() ? 0 : a.negative ? -1 : 1;
    const int bSign = b.mantissa.empty() ? 0 : b.negative ? -1 : 1;
    if (aSign != bSign) return aSign < bSign ? -1 : 1;
    const auto [x, y] = aligned(a, b);
    return aSign < 0 ? -cmp(x, y) : cmp(x, y);
}

// A random number text of mixed size and scale, with its exact value; optionally with surplus fraction
// digits, leading zeros and an exponent.
struct Operand {
    std::string text;
    Exact value;
};

class Generator {
public:
    explicit Generator(uint64_t seed) : m_rng(seed) {}

    int below(int n) { return static_cast<int>(m_rng() % uint64_t(n)); }

    std::string digitText(int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + below(10)));
        return s;
    }

    // A value that fits: small, medium or up to 38 digits, scale 0 to 18, some with trailing zeros.
    Operand fitting()
    {
        for (;;) {
            const int sizeClass = below(3);
            const int count = sizeClass == 0 ? 1 + below(6) : sizeClass == 1 ? 7 + below(14) : 21 + below(18);
            const int scale = below(kScale + 1);
            std::string digits = digitText(count);
            if (below(4) == 0) digits += std::string(static_cast<size_t>(below(4)), '0');
            Operand o = make(digits, scale, 0, below(2) == 0);
            if (expected(o.value)) return o;
        }
    }

    // Any text the reader accepts: up to 60 digits, any point position, an optional exponent.
    Operand anyText()
    {
        const std::string digits = digitText(1 + below(60));
        const int scale = below(static_cast<int>(digits.size()) + 1);
        const int exponent = below(3) == 0 ? below(91) - 45 : 0;
        return make(digits, scale, exponent, below(2) == 0);
    }

private:
    static Operand make(const std::string& digits, int scale, int exponent, bool negative)
    {
        Operand o;
        const std::string padded = std::string(static_cast<size_t>(std::max(0, scale + 1 - int(digits.size()))), '0') + digits;
        const size_t point = padded.size() - static_cast<size_t>(scale);
        o.text = (negative ? "-" : "") + padded.substr(0, point) + (scale > 0 ? "." + padded.substr(point) : "");
        if (exponent != 0) o.text += "e" + std::to_string(exponent);
        o.value.negative = negative;
        o.value.mantissa = digitsOf(digits);
        o.value.scale = scale - exponent;
        if (o.value.scale < 0) {
            o.value.mantissa = shifted(o.value.mantissa, -o.value.scale);
            o.value.scale = 0;
        }
        return o;
    }

    std::mt19937_64 m_rng;
};

// The text an operation answers, or "overflow" when it raises the overflow error.
template <class F>
std::string outcome(F operation)
{
    try {
        return operation().toString();
    } catch (const vr::RuntimeError& e) {
        return e.number() == static_cast<int>(vr::ErrorCode::Overflow) ? "overflow" : "error " + std::to_string(e.number());
    }
}

std::string orOverflow(const std::optional<std::string>& text) { return text.value_or("overflow"); }

}  // namespace

TEST(DecimalGenerated, ArithmeticAndComparisonMatchExactRationals)
{
    Generator gen(20240611);
    for (int i = 0; i < 4000; ++i) {
        const Operand x = gen.fitting(), y = gen.fitting();
        SCOPED_TRACE(x.text + " and " + y.text);
        const Decimal a = Decimal::parse(x.text).value(), b = Decimal::parse(y.text).value();
        EXPECT_EQ(outcome([&] { return a + b; }), orOverflow(expected(sum(x.value, y.value))));
        EXPECT_EQ(outcome([&] { return a - b; }), orOverflow(expected(sum(x.value, negated(y.value)))));
        EXPECT_EQ(outcome([&] { return a * b; }), orOverflow(expected(product(x.value, y.value))));
        if (!y.value.mantissa.empty()) {
            EXPECT_EQ(outcome([&] { return a / b; }), orOverflow(expected(quotient(x.value, y.value))));
        }
        const int c = compared(x.value, y.value);
        EXPECT_EQ(a < b, c < 0);
        EXPECT_EQ(a == b, c == 0);
        EXPECT_EQ(b < a, c > 0);
    }
}

TEST(DecimalGenerated, TextReadsAsItsRoundedValueAndRoundTrips)
{
    Generator gen(7);
    for (int i = 0; i < 4000; ++i) {
        const Operand o = i % 2 == 0 ? gen.fitting() : gen.anyText();
        SCOPED_TRACE(o.text);
        const auto want = expected(o.value);
        const auto got = Decimal::parse(o.text);
        ASSERT_EQ(got.has_value(), want.has_value()) << "expected " << want.value_or("no number");
        if (!got) continue;
        EXPECT_EQ(got->toString(), *want);
        const auto again = Decimal::parse(got->toString());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *got);
        EXPECT_EQ(again->toString(), *want);
    }
}
