// Exact decimal numbers: a 128-bit integer mantissa with a decimal scale of 0 to 18 digits. Results that
// need more than 18 fraction digits are rounded half away from zero; results beyond the mantissa's range
// raise an overflow run-time error.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vr {

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    Decimal() = default;
    Decimal(int64_t v) : m_mantissa(v) {}
    // A floating-point number converts as its 15 significant digits read (2.5 stays 2.5) instead of being cut
    // to a whole number on the way; a non-finite or too large one raises the overflow run-time error.
    template <class F>
        requires std::is_floating_point_v<F>
    Decimal(F v) : Decimal(fromDouble(static_cast<double>(v)))
    {
    }
    static Decimal fromDouble(double v);
    // "-12.50", "3", ".5", "1e3"; leading and trailing blanks allowed. Surplus fraction digits round half away
    // from zero. nullopt when not a number or when the number does not fit.
    static std::optional<Decimal> parse(std::string_view text);

    double toDouble() const;
    // Truncates toward zero; overflow raises the run-time error.
    int64_t toInt64() const;
    // Plain text without exponent and without trailing fraction zeros ("2.5", "-3", "0.25").
    std::string toString() const;
    int scale() const { return m_scale; }

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Division by zero raises the run-time error.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        const int c = compare(a, b);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    static int compare(const Decimal& a, const Decimal& b);
    static Decimal make(__int128 mantissa, int scale);
    __int128 m_mantissa = 0;
    int m_scale = 0;
};

}  // namespace vr
