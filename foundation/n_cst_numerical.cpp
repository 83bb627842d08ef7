// The numerical service. The bitwise operations read every bit through of_getbit, so that a descendant's
// bit test governs them too.
#include "foundation/n_cst_numerical.h"

// Reads single bits of 32-bit values, converts between values and base-2 text, and combines values
// bit by bit. The bitwise operations test for NULL first, have bitsOf gather each argument into an
// unsigned pattern, combine the patterns and cast the result back to signed. The two text
// conversions work on the number directly and do not pass through of_getbit.
VR_DEFINE(zeb_n_cst_numerical, zev_n_cst_numerical, n_cst_numerical)

using vr::Boolean;
using vr::null;

Boolean zeb_n_cst_numerical::of_getbit(const Long& al_decimal, const UInt& ai_bit)
{
    if (al_decimal.isNull() || ai_bit.isNull()) return null;
    const int bit = *ai_bit;
    if (bit < 1) return false;
    // An arithmetic shift is the floor of the division by a power of two, for every sign.
    const int64_t value = *al_decimal;
    // Shifting a 64-bit value by 64 or more is undefined, so the shift stops at 63, where only the
    // sign is left: bit 100 is set for -1 and clear for 5.
    const int shift = bit - 1 > 63 ? 63 : bit - 1;
    return ((value >> shift) & 1) != 0;
}

zeb_n_cst_numerical::String zeb_n_cst_numerical::of_binary(const Long& al_decimal)
{
    if (al_decimal.isNull() || *al_decimal < 0) return null;
    int32_t value = *al_decimal;
    if (value == 0) return std::string("0");
    std::string text;
    while (value != 0) {
        // Digits come out lowest first, so each goes in front: 6 gives "0", then "10", then "110".
        text.insert(text.begin(), static_cast<char>('0' + value % 2));
        value /= 2;
    }
    return text;
}

zeb_n_cst_numerical::Long zeb_n_cst_numerical::of_decimal(const String& as_binary)
{
    if (as_binary.isNull() || as_binary->empty()) return null;
    const std::string& text = *as_binary;
    uint32_t value = 0;  // unsigned: the additions wrap at 32 bits as the platform's do
    const size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '0' && c != '1') return -1;
        const size_t power = length - 1 - i;
        // Places from 32 up add nothing, and shifting that far would be undefined; their
        // characters are still checked. "101" adds 4 and 1 to give 5.
        if (c == '1' && power < 32) value += uint32_t(1) << power;
    }
    return static_cast<int32_t>(value);
}

uint32_t zeb_n_cst_numerical::bitsOf(int32_t value)
{
    uint32_t bits = 0;
    for (uint16_t n = 1; n <= 32; ++n)
        if (vr::isTrue(of_getbit(Long(value), UInt(n)))) bits |= uint32_t(1) << (n - 1);
    return bits;
}

zeb_n_cst_numerical::Long zeb_n_cst_numerical::of_bitwiseand(const Long& al_value1, const Long& al_value2)
{
    if (al_value1.isNull() || al_value2.isNull()) return null;
    return static_cast<int32_t>(bitsOf(*al_value1) & bitsOf(*al_value2));
}

zeb_n_cst_numerical::Long zeb_n_cst_numerical::of_bitwiseor(const Long& al_value1, const Long& al_value2)
{
    if (al_value1.isNull() || al_value2.isNull()) return null;
    return static_cast<int32_t>(bitsOf(*al_value1) | bitsOf(*al_value2));
}

zeb_n_cst_numerical::Long zeb_n_cst_numerical::of_bitwisexor(const Long& al_value1, const Long& al_value2)
{
    if (al_value1.isNull() || al_value2.isNull()) return null;
    return static_cast<int32_t>(bitsOf(*al_value1) ^ bitsOf(*al_value2));
}

zeb_n_cst_numerical::Long zeb_n_cst_numerical::of_bitwisenot(const Long& al_value)
{
    if (al_value.isNull()) return null;
    // The complement is taken unsigned and then read as signed: 5 gives -6.
    return static_cast<int32_t>(~bitsOf(*al_value));
}
