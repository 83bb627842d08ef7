// The numerical service: bit tests on two's-complement patterns, bitwise operations through of_getbit,
// and base-2 text both ways.
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/n_cst_numerical.h"

using vr::Nullable;
using vr::null;
using L = Nullable<int32_t>;
using U = Nullable<uint16_t>;

namespace {
std::string bitsSet(n_cst_numerical& n, int32_t value)
{
    std::string out;
    // Bit numbers run from 1, the lowest bit, to 32, the sign bit, so counting down puts the sign
    // bit first in the text. The counter is unsigned, so the loop has to stop at 1: a test for
    // zero or more would never fail.
    for (uint16_t bit = 32; bit >= 1; --bit) out += vr::isTrue(n.of_getbit(L(value), U(bit))) ? '1' : '0';
    return out;
}
}  // namespace

TEST(NumericalService, GetBit)
{
    n_cst_numerical n;
    EXPECT_EQ(bitsSet(n, 5), std::string(29, '0') + "101");
    EXPECT_EQ(bitsSet(n, 65535), std::string(16, '0') + std::string(16, '1'));
    EXPECT_EQ(bitsSet(n, 65536), std::string(15, '0') + "1" + std::string(16, '0'));
    EXPECT_EQ(bitsSet(n, -1), std::string(32, '1'));
    EXPECT_EQ(bitsSet(n, INT32_MIN), "1" + std::string(31, '0'));
    EXPECT_EQ(bitsSet(n, -2), std::string(31, '1') + "0");
    EXPECT_TRUE(n.of_getbit(L(null), U(1)).isNull());
    EXPECT_TRUE(n.of_getbit(L(1), U(null)).isNull());
    // Bit numbers outside 1 to 32 still give an answer instead of NULL. Bit 0 is false even for
    // -1, whose 32 bits are all set; past 32 the answer is true for -1 and false for 5.
    EXPECT_TRUE(vr::isFalse(n.of_getbit(L(-1), U(0))));
    EXPECT_TRUE(vr::isTrue(n.of_getbit(L(-1), U(40))));
    EXPECT_TRUE(vr::isFalse(n.of_getbit(L(5), U(65535))));
}

TEST(NumericalService, BitwiseOperations)
{
    n_cst_numerical n;
    // 12 is 1100 and 10 is 1010, so "and" keeps 1000, "or" gives 1110 and "xor" 0110.
    EXPECT_EQ(n.of_bitwiseand(12, 10).value(), 8);
    EXPECT_EQ(n.of_bitwiseor(12, 10).value(), 14);
    EXPECT_EQ(n.of_bitwisexor(12, 10).value(), 6);
    EXPECT_EQ(n.of_bitwisenot(0).value(), -1);
    EXPECT_EQ(n.of_bitwisenot(-1).value(), 0);
    EXPECT_EQ(n.of_bitwisenot(5).value(), -6);
    EXPECT_EQ(n.of_bitwisenot(INT32_MAX).value(), INT32_MIN);
    // The low eight bits of -17 are 11101111, which is 239.
    EXPECT_EQ(n.of_bitwiseand(-17, 255).value(), 239);
    EXPECT_EQ(n.of_bitwiseand(-1, 65535).value(), 65535);
    EXPECT_TRUE(n.of_bitwiseand(L(null), 1).isNull());
    EXPECT_TRUE(n.of_bitwiseor(1, L(null)).isNull());
    EXPECT_TRUE(n.of_bitwisexor(L(null), L(null)).isNull());
    EXPECT_TRUE(n.of_bitwisenot(L(null)).isNull());

    // 15 has bits 1 to 4 set. With the even ones denied, bits 1 and 3 remain, worth 1 + 4 = 5. The
    // qualified call to the base class keeps the override from calling itself.
    struct OddBitsOnly : n_cst_numerical {
        Boolean of_getbit(const Long& v, const UInt& bit) override
        {
            return bit.value() % 2 == 1 && vr::isTrue(n_cst_numerical::of_getbit(v, bit));
        }
    } odd;
    EXPECT_EQ(odd.of_bitwiseand(15, 15).value(), 5);  // the descendant's bit test governs
}

TEST(NumericalService, BaseTwoText)
{
    n_cst_numerical n;
    EXPECT_EQ(n.of_binary(0).value(), "0");
    EXPECT_EQ(n.of_binary(5).value(), "101");
    EXPECT_EQ(n.of_binary(INT32_MAX).value(), std::string(31, '1'));
    // A negative number gives NULL, not its 32-digit pattern, although of_decimal below reads such
    // patterns back as negative numbers.
    EXPECT_TRUE(n.of_binary(-1).isNull());
    EXPECT_TRUE(n.of_binary(L(null)).isNull());

    using S = Nullable<std::string>;
    EXPECT_EQ(n.of_decimal(std::string("101")).value(), 5);
    EXPECT_EQ(n.of_decimal(std::string("0001")).value(), 1);
    EXPECT_TRUE(n.of_decimal(std::string("")).isNull());
    EXPECT_TRUE(n.of_decimal(S(null)).isNull());
    for (const char* bad : {"1 0", "102", "-1", "+1", "1x"}) EXPECT_EQ(n.of_decimal(std::string(bad)).value(), -1) << bad;
    EXPECT_EQ(n.of_decimal("1" + std::string(31, '0')).value(), INT32_MIN);
    EXPECT_EQ(n.of_decimal(std::string(32, '1')).value(), -1);
    // The leading 1 of these 36 digits is worth 2 to the 35th and drops out, which leaves 101.
    EXPECT_EQ(n.of_decimal("1" + std::string(32, '0') + "101").value(), 5);  // low 32 bits of a longer text
    for (int32_t v : {0, 1, 2, 3, 255, 256, 65535, 1 << 20, 123456789, INT32_MAX - 1, INT32_MAX})
        EXPECT_EQ(n.of_decimal(n.of_binary(v)).value(), v);
}
