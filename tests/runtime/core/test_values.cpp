// NULL rules, calendar types, decimals and arrays of the value model.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "runtime/core/array.h"
#include "runtime/core/value.h"

using namespace vr;

// Checks that NULL spreads through arithmetic and comparison, while AND and OR may still reach a
// definite result when one side is NULL.
TEST(NullRules, ArithmeticComparisonAndLogic)
{
    Nullable<int32_t> a = 5, n = null;
    EXPECT_TRUE((a + n).isNull());
    EXPECT_TRUE((n * 2).isNull());
    EXPECT_EQ((a + 2).value(), 7);
    EXPECT_TRUE((a == n).isNull());
    // A comparison answers a three-state Boolean, so a condition has to pass through isTrue(),
    // which treats NULL like false.
    EXPECT_FALSE(isTrue(a == n));
    EXPECT_FALSE(isTrue(!(a == n)));  // NOT NULL is NULL: still takes the else branch
    EXPECT_TRUE(isTrue(a == 5));

    struct Case {
        Boolean l, r, andResult, orResult;
    };
    const Boolean T = true, F = false, N = null;
    // Six pairs are enough for the nine combinations, because the loop also swaps the operands. A
    // known operand can decide alone: FALSE AND NULL is FALSE and TRUE OR NULL is TRUE, but TRUE
    // AND NULL stays NULL.
    const Case cases[] = {
        {T, T, T, T}, {T, F, F, T}, {T, N, N, T}, {F, N, F, N}, {N, N, N, N}, {F, F, F, F},
    };
    for (const auto& c : cases) {
        // Uses identical() because == would itself answer NULL when both sides are NULL, and the
        // NULL rows could not be confirmed.
        EXPECT_TRUE(identical(c.l && c.r, c.andResult));
        EXPECT_TRUE(identical(c.r && c.l, c.andResult));
        EXPECT_TRUE(identical(c.l || c.r, c.orResult));
        EXPECT_TRUE(identical(c.r || c.l, c.orResult));
    }

    Nullable<std::string> s = std::string("ab"), ns = null;
    EXPECT_TRUE((s + ns).isNull());
    EXPECT_EQ((s + std::string("c")).value(), "abc");
    // NULL has to be assigned explicitly; default construction does not produce it.
    EXPECT_FALSE(Nullable<int>().isNull()) << "a fresh value holds its initial value";
}

TEST(NullRules, DivisionByZeroIsARuntimeError)
{
    Nullable<int32_t> a = 5, z = 0;
    try {
        (void)(a / z);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), static_cast<int>(ErrorCode::DivisionByZero));
    }
    // An unknown divisor is not a zero divisor: the result is NULL and no error is raised.
    EXPECT_TRUE((a / Nullable<int32_t>(null)).isNull());
}

TEST(NullRules, IntegerArithmeticWrapsAtItsWidth)
{
    struct Case {
        const char* what;
        // Wide enough for the listed results of the signed and unsigned types, so 65535 and -32768
        // can stand in the same table without being cut again.
        int64_t got;
        int64_t expected;
    };
    // Results wrap to the width of the Nullable operand: 65536 * 65536 is 2^32, whose low 32 bits
    // are 0. The smallest long divided by -1 would be 2^31, which wraps back to the smallest long;
    // the plain C++ division is undefined, so the operator needs its own handling. In the mixed
    // rows 10 * 1.5 gives 15, where cutting 1.5 first would give 10.
    const Case cases[] = {
        {"long max + 1", (Nullable<int32_t>(INT32_MAX) + 1).value(), INT32_MIN},
        {"long min - 1", (Nullable<int32_t>(INT32_MIN) - 1).value(), INT32_MAX},
        {"long 65536 * 65536", (Nullable<int32_t>(65536) * 65536).value(), 0},
        {"long min / -1", (Nullable<int32_t>(INT32_MIN) / -1).value(), INT32_MIN},
        {"integer 32767 + 1", (Nullable<int16_t>(int16_t{32767}) + int16_t{1}).value(), -32768},
        {"unsigned integer 0 - 1", (Nullable<uint16_t>(uint16_t{0}) - uint16_t{1}).value(), 65535},
        {"unsigned long max + 1", (Nullable<uint32_t>(UINT32_MAX) + 1u).value(), 0},
        {"longlong max + 1", (Nullable<int64_t>(INT64_MAX) + 1).value(), INT64_MIN},
        {"7 / 2 truncates", (Nullable<int32_t>(7) / 2).value(), 3},
        {"-7 / 2 truncates toward zero", (Nullable<int32_t>(-7) / 2).value(), -3},
        // A floating operand is not cut first: the product is computed, then cut toward zero.
        {"long 10 * 1.5", (Nullable<int32_t>(10) * 1.5).value(), 15},
        {"2.5 * integer 3", (2.5 * Nullable<int16_t>(int16_t{3})).value(), 7},
        {"long 7 / 2.0", (Nullable<int32_t>(7) / 2.0).value(), 3},
        {"long -1 + 0.5", (Nullable<int32_t>(-1) + 0.5).value(), 0},
        {"long 1 * 1e300 (no value fits)", (Nullable<int32_t>(1) * 1e300).value(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // A float result keeps its fraction handling and is compared with a tolerance, because 1.2f is
    // not exactly 1.2.
    EXPECT_FLOAT_EQ((Nullable<float>(300.0f) * 1.2f).value(), 360.0f);
    EXPECT_THROW((void)(Nullable<int32_t>(1) / 0), RuntimeError);
    EXPECT_THROW((void)(10 / Nullable<int32_t>(0)), RuntimeError);
    // A floating zero divisor raises the error too, instead of producing infinity as plain
    // floating division commonly does.
    EXPECT_THROW((void)(Nullable<int32_t>(1) / 0.0), RuntimeError);
    EXPECT_TRUE((Nullable<int32_t>(null) * 1.5).isNull());
}

TEST(NullRules, ComparisonsWithThePlainValueOnEitherSide)
{
    const Nullable<int32_t> five = 5, none = null;
    EXPECT_TRUE(isTrue(5 == five));
    EXPECT_TRUE(isTrue(4 < five));
    EXPECT_TRUE(isTrue(6 >= five));
    EXPECT_TRUE(isTrue(1 != five));
    EXPECT_TRUE((5 == none).isNull());
    EXPECT_TRUE((0 > none).isNull());
    EXPECT_TRUE(isTrue(Nullable<int32_t>(2) < 2.5)) << "compared as numbers, not after cutting 2.5 to 2";
    EXPECT_TRUE(isTrue(2.5 > Nullable<int32_t>(2)));
    EXPECT_TRUE(isFalse(Nullable<int32_t>(2) == 2.5));
    EXPECT_TRUE((none < 2.5).isNull());
    // Wider or unsigned plain values are compared by value, not cut to the Nullable's width first.
    const Nullable<int16_t> small = int16_t{4464};
    // 70000 - 65536 is 4464, so cutting the plain value to 16 bits would make the two sides look
    // equal.
    EXPECT_TRUE(isFalse(small == 70000));
    EXPECT_TRUE(isTrue(small < 70000));
    EXPECT_TRUE(isTrue(70000 > small));
    // The same 32 bits mean -1 when signed and 4294967295 when unsigned. The built-in C++
    // comparison would convert -1 to unsigned and find the sides equal, so signs have to be
    // considered first.
    EXPECT_TRUE(isTrue(Nullable<int32_t>(-1) < 4294967295u));
    EXPECT_TRUE(isTrue(Nullable<uint32_t>(4294967295u) > -1));
    EXPECT_TRUE((Nullable<int16_t>(null) < 70000).isNull());
    const Nullable<std::string> text = std::string("b");
    EXPECT_TRUE(isTrue(std::string("a") < text));
    EXPECT_TRUE(isTrue(text == "b"));
}

TEST(Calendar, DayNumbersAcrossYearZeroAndLeapYears)
{
    // Day numbers count from 0 at the first of January of year 0, which is also the earliest date
    // accepted.
    EXPECT_EQ(Date::fromYmd(0, 1, 1)->dayNumber(), 0);
    // 31 days of January plus 29 of February give 60; without the leap day it would be 59.
    EXPECT_EQ(Date::fromYmd(0, 3, 1)->dayNumber(), 60);  // year 0 is a leap year
    EXPECT_EQ(Date::fromYmd(1, 1, 1)->dayNumber(), 366);
    // An impossible date gives an empty optional. 1900 is divisible by 100 but not by 400, so it
    // has no 29 February, while 2000 does.
    EXPECT_FALSE(Date::fromYmd(1900, 2, 29));
    EXPECT_TRUE(Date::fromYmd(2000, 2, 29));
    EXPECT_FALSE(Date::fromYmd(10000, 1, 1));
    EXPECT_FALSE(Date::fromYmd(2023, 4, 31));
    EXPECT_EQ(Date().toIso(), "1900-01-01");
    EXPECT_EQ(Date::fromYmd(2026, 12, 12)->dayOfWeek(), 7);  // a Saturday
    EXPECT_EQ(Date::fromYmd(0, 1, 1)->dayOfWeek(), 7);
    // The round trip goes through the places where an error by one would show: 59 is 29 February
    // of year 0, 365 its last day, 366 the start of year 1, 693961 the default date 1900-01-01,
    // and 3652424 is 9999-12-31, the last valid day.
    for (int32_t day : {0, 59, 60, 365, 366, 693'961, 3'652'424}) {
        const Date d = Date::fromDayNumber(day);
        EXPECT_EQ(Date::fromYmd(d.year(), d.month(), d.day())->dayNumber(), day);
    }
    EXPECT_EQ(Date::fromYmd(9999, 12, 31)->addDays(1), std::nullopt);
    EXPECT_EQ(Date::fromYmd(0, 1, 1)->addDays(-1), std::nullopt);
    // Adding such an offset directly would overflow 64 bits, so the range has to be checked
    // without first forming the sum.
    EXPECT_EQ(Date::fromYmd(2000, 1, 1)->addDays(INT64_MAX), std::nullopt);
    EXPECT_EQ(Date::fromYmd(2000, 1, 1)->addDays(INT64_MIN), std::nullopt);
    EXPECT_EQ(Date::fromYmd(1999, 12, 31)->addDays(1)->toIso(), "2000-01-01");
}

TEST(Calendar, TimesAndDateTimes)
{
    EXPECT_EQ(Time::fromHms(10, 5, 3, 250000)->toText(), "10:05:03.250000");
    EXPECT_FALSE(Time::fromHms(24, 0, 0));
    const DateTime dt(*Date::fromYmd(2000, 1, 1), *Time::fromHms(23, 59, 59));
    EXPECT_EQ(dt.toText(), "2000-01-01 23:59:59");
    // One second is 1,000,000 microseconds. Added to 23:59:59 it has to carry into the date, not
    // just wrap the time to midnight.
    auto next = DateTime::fromTotalMicros(dt.totalMicros() + 1'000'000);
    EXPECT_EQ(next->toText(), "2000-01-02 00:00:00");
}

TEST(DecimalNumbers, ExactArithmetic)
{
    // Operands and results are text, so no double can blur a digit before the decimal code sees
    // it.
    struct Case {
        const char* a;
        const char* b;
        const char* sum;
        const char* product;
        const char* quotient;
    };
    // Results drop trailing zeros, so 2.5 * 0.4 prints as "1". A quotient that does not end, such
    // as 1 / 3, is kept to 18 decimal places.
    const Case cases[] = {
        {"2.5", "0.4", "2.9", "1", "6.25"},
        {"0.1", "0.2", "0.3", "0.02", "0.5"},
        {"-3", "1.5", "-1.5", "-4.5", "-2"},
        {"4294967296", "2", "4294967298", "8589934592", "2147483648"},
        {"1", "3", "4", "3", "0.333333333333333333"},
    };
    for (const auto& c : cases) {
        const Decimal a = *Decimal::parse(c.a), b = *Decimal::parse(c.b);
        EXPECT_EQ((a + b).toString(), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ((a * b).toString(), c.product) << c.a << " * " << c.b;
        EXPECT_EQ((a / b).toString(), c.quotient) << c.a << " / " << c.b;
    }
    // Unreadable text gives an empty optional instead of an error, and blanks around a number are
    // accepted.
    EXPECT_FALSE(Decimal::parse("abc"));
    EXPECT_FALSE(Decimal::parse(""));
    EXPECT_FALSE(Decimal::parse("1.2.3"));
    EXPECT_EQ(Decimal::parse(" 1e3 ")->toString(), "1000");
    EXPECT_THROW((void)(Decimal(1) / Decimal(0)), RuntimeError);
    EXPECT_EQ(Decimal::parse("-2.7")->toInt64(), -2);
    // A double becomes the decimal it shows, never a whole number on the way.
    EXPECT_EQ(Decimal(2.5).toString(), "2.5");
    // The double 0.4 is taken as the decimal 0.4 and not as its long binary expansion, so the
    // product is exactly 1.2.
    EXPECT_EQ((Decimal(3) * 0.4).toString(), "1.2");
    EXPECT_EQ((Nullable<Decimal>(Decimal(1)) + 0.25).value().toString(), "1.25");
    EXPECT_TRUE(isTrue(Nullable<Decimal>(Decimal(2)) < 2.5));
    EXPECT_THROW((void)Decimal(1e300), RuntimeError);
}

// Inputs that once lost digits, rounded twice or raised overflow for results that fit.
TEST(DecimalNumbers, RoundsOnceAndOverflowsOnlyWhenTheResultDoesNotFit)
{
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;  // "overflow" for the overflow error
    };
    // Rounding is to 18 places with halves away from zero: 0.000000000000000005 / 10 lies exactly
    // halfway and becomes 0.000000000000000001, mirrored for the negative.
    // 85070591730234615865843651857942052863 is 2^126 - 1, and adding 1 overflows. In the last row
    // the sum would be too large with one decimal place kept, yet the whole number
    // 8507059173023461586584365185794205287 fits, so it must not raise.
    const Case cases[] = {
        {"45", '/', "100000000000000000000", "0"},
        {"1000000000000000000", '/', "3000000000000000000.000000000000000001", "0.333333333333333333"},
        {"998819.3", '/', "35.37989542676998919", "28231.267728514801320969"},
        {"0.000000000000000005", '/', "10", "0.000000000000000001"},
        {"-0.000000000000000005", '/', "10", "-0.000000000000000001"},
        {"80000000000000000000000000000000000000", '/', "0.1", "overflow"},
        {"100000000000000000000", '*', "1.000000000000000001", "100000000000000000100"},
        {"-60.72771524551672", '*', "-3659211336339060.22756562", "222215544056365157.952222990112664607"},
        {"0.000000000000000001", '*', "0.5", "0.000000000000000001"},
        {"80000000000000000000000000000000000000", '*', "2", "overflow"},
        {"85070591730234615865843651857942052863", '+', "1", "overflow"},
        {"8507059173023461586584365185794205286.3", '+', "0.7", "8507059173023461586584365185794205287"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        const Decimal a = Decimal::parse(c.a).value(), b = Decimal::parse(c.b).value();
        std::string got;
        try {
            got = (c.op == '/' ? a / b : c.op == '*' ? a * b : a + b).toString();
        } catch (const RuntimeError& e) {
            // An unexpected error becomes its text, so the comparison below fails with the reason
            // visible and the remaining cases still run.
            got = e.number() == static_cast<int>(ErrorCode::Overflow) ? "overflow" : e.text();
        }
        EXPECT_EQ(got, c.result);
    }
    const Decimal big = Decimal::parse("100000000000000000000").value();
    const Decimal tiny = Decimal::parse("0.000000000000000001").value();
    // Bringing both numbers to 18 places would turn 10^20 into 10^38, beyond the largest stored
    // value, so comparing must work without that scaling.
    EXPECT_TRUE(tiny < big);
    EXPECT_FALSE(big == tiny);
    EXPECT_TRUE(-big < -tiny);
}

TEST(DecimalNumbers, ReadsSurplusDigitsAndExponentsExactly)
{
    struct Case {
        const char* text;
        const char* value;  // nullptr: no number that fits
    };
    // The exponent applies before digits are dropped, so 0.0000000000000000000001e22 is 1 and not
    // 0. Rounding can carry through the whole number, as in the row of nines, and a negative
    // number rounded to nothing loses its sign. An exponent too long for an integer type still has
    // a meaning: hugely positive does not fit, hugely negative is 0.
    const Case cases[] = {
        {"100000000000000000.000000000000000000000", "100000000000000000"},
        {"0.0000000000000000000001e22", "1"},
        {"0.0000000000000000005", "0.000000000000000001"},
        {"-0.0000000000000000004999", "0"},
        {"99999999999999999999.9999999999999999999", "100000000000000000000"},
        {"1.5e-18", "0.000000000000000002"},
        {"12345e-3", "12.345"},
        {"1E37", "10000000000000000000000000000000000000"},
        {"1E38", nullptr},
        {"1E39", nullptr},
        {"1e1000000000000000000000", nullptr},
        {"1e-1000000000000000000000", "0"},
        {"123456789012345678901234567890123456789", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = Decimal::parse(c.text);
        // Stops at the first disagreement, so a null expected value never reaches the text
        // comparison below.
        ASSERT_EQ(d.has_value(), c.value != nullptr);
        if (d) {
            EXPECT_EQ(d->toString(), c.value);
        }
    }
}

TEST(AnyValues, TypeNamesConversionAndEquality)
{
    EXPECT_STREQ(typeName(Value(int32_t{3}).type()), "long");
    EXPECT_STREQ(typeName(Value(int16_t{3}).type()), "integer");
    EXPECT_STREQ(typeName(Value("x").type()), "string");
    // Equality compares the numbers and ignores that one side holds an integer and the other a
    // double; a NULL on either side makes the answer NULL.
    EXPECT_TRUE(isTrue(Value(int16_t{3}).equals(Value(3.0))));
    EXPECT_TRUE(Value(int16_t{3}).equals(Value::nullOf(ValueType::Long)).isNull());
    EXPECT_TRUE(Value().isNull());
    // Unset is narrower than NULL: a value made by nullOf() is NULL but still has a type, so it
    // does not count as unset.
    EXPECT_TRUE(Value().isUnset());
    EXPECT_FALSE(Value::nullOf(ValueType::String).isUnset());
    EXPECT_EQ(Value(-2.5).toInt64(), -2);
    // Prints the digits needed to read the same double back, so the small error of 0.1 + 0.2 stays
    // visible.
    EXPECT_EQ(Value(0.1 + 0.2).toString(), "0.30000000000000004");
    EXPECT_EQ(Value(1.5).toString(), "1.5");
    // Plain decimal, never an exponent.
    EXPECT_EQ(Value(1e20).toString(), "100000000000000000000");
    EXPECT_EQ(Value(-0.00001).toString(), "-0.00001");
    // The text has to be made from the float itself; widened to double first, it would show
    // 0.10000000149011612.
    EXPECT_EQ(Value(0.1f).toString(), "0.1");
    EXPECT_EQ(Value(3.0).toString(), "3");
    // A 1 followed by 308 zeros makes 309 characters.
    EXPECT_EQ(Value(1e308).toString().size(), 309u);
    EXPECT_EQ(Value(true).toString(), "true");
    // Text made from a value leaves out the microseconds, whereas toText() on the time itself
    // shows them.
    EXPECT_EQ(Value(*Time::fromHms(10, 5, 3, 250000)).toString(), "10:05:03");
    EXPECT_EQ(Value(DateTime(*Date::fromYmd(2000, 1, 2), *Time::fromHms(3, 4, 5, 6))).toString(), "2000-01-02 03:04:05");
    Nullable<int32_t> n = null;
    EXPECT_TRUE(Value(n).isNull());
    EXPECT_EQ(Value(n).type(), ValueType::Long);
}

TEST(Arrays, OneBasedGrowingNeverTruncating)
{
    Array<std::string> a;
    // Assigning beyond the end grows the array to that index and fills the skipped elements with
    // default values, here empty strings at 1 and 2.
    a[3] = "c";
    EXPECT_EQ(a.upperBound(), 3);
    EXPECT_EQ(a[1], "");
    a[1] = "a";
    EXPECT_EQ(a.upperBound(), 3);
    // The const reference selects the read-only access, which cannot grow the array: index 4 lies
    // past the upper bound of 3 and index 0 below the first element, so both raise an error.
    const auto& ca = a;
    EXPECT_THROW((void)ca[4], RuntimeError);
    EXPECT_THROW((void)ca[0], RuntimeError);
}
