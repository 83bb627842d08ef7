// Text and number built-ins: positions, pieces, trims and number reading at their edges, and NULL
// propagation through the Nullable overloads.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "runtime/builtins/blob.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"

using namespace vr;

// Positions count from 1 and 0 means not found. The result counts from the beginning of the text,
// not from start: "a/b/c" searched from 3 gives 4. A start below 1 or past the end, and an empty
// target, give 0 rather than an error, and case matters.
TEST(TextBuiltins, PosFindsFirstOccurrenceFromStart)
{
    struct Case {
        const char* text;
        const char* target;
        long start;
        long expected;
    };
    // In "abcabc" from 3 the match at 2 is skipped and the one at 5 found. LONG_MAX as start
    // checks that the bounds test does not overflow.
    const Case cases[] = {
        {"a/b/c", "/", 1, 2},  {"a/b/c", "/", 3, 4},   {"a/b/c", "/", 5, 0},   {"a/b/c", "/", 6, 0},
        {"a/b/c", "/", 0, 0},  {"a/b/c", "/", -5, 0},  {"abc", "", 1, 0},      {"", "a", 1, 0},
        {"Abc", "a", 1, 0},    {"abcabc", "bc", 3, 5}, {"abc", "abcd", 1, 0},  {"abc", "c", LONG_MAX, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Pos(c.text, c.target, c.start), c.expected) << c.text << " " << c.start;
    EXPECT_EQ(Pos("xyz", "z"), 3);
}

// A start outside the text gives an empty text and is not moved to the nearest valid position,
// while a count that reaches too far is cut to what is there. A negative count acts as 0.
TEST(TextBuiltins, PiecesAtTheirEdges)
{
    EXPECT_EQ(Mid("abcdef", 3), "cdef");
    EXPECT_EQ(Mid("abcdef", 3, 2), "cd");
    EXPECT_EQ(Mid("abcdef", 3, 100), "cdef");
    EXPECT_EQ(Mid("abcdef", 7), "");
    EXPECT_EQ(Mid("abcdef", 0), "");
    EXPECT_EQ(Mid("abcdef", -1, 2), "");
    EXPECT_EQ(Mid("abcdef", 2, -1), "");
    EXPECT_EQ(Mid("abcdef", 2, 0), "");
    // Start plus count would overflow a long here, so the count has to be measured against what
    // remains of the text.
    EXPECT_EQ(Mid("abc", LONG_MAX, LONG_MAX), "");
    EXPECT_EQ(Left("abc", 2), "ab");
    EXPECT_EQ(Left("abc", 10), "abc");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Right("abc", LONG_MAX), "abc");
    EXPECT_EQ(Right("", 1), "");
    // The length is passed explicitly because a string built from the bare literal would stop at
    // the zero byte and hold one character.
    EXPECT_EQ(Len(std::string("a\0b", 3)), 3);
}

TEST(TextBuiltins, CaseTrimAndFill)
{
    // Only the plain letters change case: of these three characters just the "t" does, and 233 is
    // not raised to 201 although they are the two cases of one letter in Latin-1.
    const std::string high = "\xC9t\xE9";  // codes 201 and 233 keep their bytes
    EXPECT_EQ(Upper("abC1" + high), "ABC1\xC9T\xE9");
    EXPECT_EQ(Lower("ABc1" + high), "abc1\xC9t\xE9");
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\t a \r\n"), "\t a \r\n");  // a blank is code 32 only
    EXPECT_EQ(LeftTrim("  a  "), "a  ");
    EXPECT_EQ(RightTrim("  a  "), "  a");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(-2), "");
    // The pattern repeats and is cut at the count: "ab", "ab", "a". An empty pattern can never
    // reach the count, so it gives an empty text.
    EXPECT_EQ(Fill("ab", 5), "ababa");
    EXPECT_EQ(Fill("", 5), "");
    EXPECT_THROW(Space(LONG_MAX), RuntimeError) << "a huge count is refused, not allocated";
    EXPECT_THROW(Fill("ab", LONG_MAX), RuntimeError);
    // Three characters from position 2, "bcd", give way to "X". A count past the end takes what is
    // left, and a start past the end appends, but a start of 0 gives an empty text, not the
    // unchanged one.
    EXPECT_EQ(Replace("abcdef", 2, 3, "X"), "aXef");
    EXPECT_EQ(Replace("abc", 3, 10, "XY"), "abXY");
    EXPECT_EQ(Replace("abc", 9, 1, "X"), "abcX");
    EXPECT_EQ(Replace("abc", 0, 1, "X"), "");
    EXPECT_EQ(Char(65), 'A');
    // Only the low 8 bits count: 322 becomes 66.
    EXPECT_EQ(Char(256 + 66), 'B');
    // The byte is read as unsigned; through a signed char it would come out as -23.
    EXPECT_EQ(Asc("\xE9"), 233);
    EXPECT_EQ(Asc(""), 0);
}

// One NULL argument is enough to make the result NULL, whichever place it stands in. With a
// Nullable argument the result is Nullable too, hence value() in the checks that expect an answer.
TEST(TextBuiltins, NullArgumentsGiveNull)
{
    const Nullable<std::string> none = null;
    const Nullable<std::string> text = std::string("abc");
    const Nullable<long> noStart = null;
    EXPECT_TRUE(Pos(none, "a").isNull());
    EXPECT_TRUE(Pos("abc", none).isNull());
    EXPECT_TRUE(Pos(text, "b", noStart).isNull());
    EXPECT_EQ(Pos(text, "b").value(), 2);
    EXPECT_TRUE(Len(none).isNull());
    EXPECT_FALSE(isTrue(Len(none) == 0L));  // a NULL text is not empty
    EXPECT_TRUE(Mid(none, 1).isNull());
    EXPECT_EQ(Mid(text, 2).value(), "bc");
    EXPECT_TRUE(Upper(none).isNull());
    EXPECT_TRUE(Trim(none).isNull());
    EXPECT_TRUE(Replace(text, 1, 1, none).isNull());
    EXPECT_TRUE(Space(Nullable<long>(null)).isNull());
    EXPECT_TRUE(Len(Nullable<Blob>(null)).isNull());
}

// IsNumber judges the form of the text, while the readers also need the value to fit their type. A
// reader gives 0 both for text that is no number and for one out of range, so a 0 alone does not
// tell them apart: "1e999" is a number, yet reads as 0 everywhere.
TEST(NumberBuiltins, ReadingNumbersFromText)
{
    struct Case {
        const char* text;
        bool isNumber;
        int16_t integer;
        int32_t longValue;
        double dbl;
    };
    // "40000" fits 32 bits but not 16, so Integer gives 0 and Long the value; "3000000000" passes
    // the 32-bit limit of 2147483647 and is left to Double. Fractions are cut toward zero, so
    // "-2.7" gives -2. "inf", "nan" and "0x10" are forms that strtod accepts, so a reader built on
    // it has to refuse them itself.
    const Case cases[] = {
        {"12", true, 12, 12, 12.0},
        {" -7 ", true, -7, -7, -7.0},
        {"+3", true, 3, 3, 3.0},
        {"2.7", true, 2, 2, 2.7},
        {"-2.7", true, -2, -2, -2.7},
        {".5", true, 0, 0, 0.5},
        {"1e3", true, 1000, 1000, 1000.0},
        {"40000", true, 0, 40000, 40000.0},  // beyond 16 bits
        {"-32768", true, -32768, -32768, -32768.0},
        {"3000000000", true, 0, 0, 3e9},
        {"99999999999999999999999999", true, 0, 0, 1e26},
        {"1e999", true, 0, 0, 0.0},
        {"!", false, 0, 0, 0.0},
        {"", false, 0, 0, 0.0},
        {"12abc", false, 0, 0, 0.0},
        {"1,000", false, 0, 0, 0.0},
        {"inf", false, 0, 0, 0.0},
        {"nan", false, 0, 0, 0.0},
        {"0x10", false, 0, 0, 0.0},
        {"-", false, 0, 0, 0.0},
        {".", false, 0, 0, 0.0},
        {"1e", false, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumber(c.text), c.isNumber);
        EXPECT_EQ(Integer(c.text), c.integer);
        EXPECT_EQ(Long(c.text), c.longValue);
        EXPECT_DOUBLE_EQ(Double(c.text), c.dbl);
    }
    // IsNumber answers FALSE for NULL, while the readers hand the NULL on.
    EXPECT_FALSE(IsNumber(Nullable<std::string>(null)));
    EXPECT_TRUE(Integer(Nullable<std::string>(null)).isNull());
    EXPECT_EQ(Dec("2.5"), Decimal::parse("2.5").value());
    EXPECT_EQ(Dec("x"), Decimal());
    // Text that reads but does not fit is no decimal: 0, never a wrapped value.
    EXPECT_EQ(Dec("1E39"), Decimal());
    // Zeros that end the fraction add nothing to the value and must not count against the fit.
    EXPECT_EQ(Dec("100000000000000000.000000000000000000000").toString(), "100000000000000000");
    // The exponent cancels the 22 decimal places, so the fit is judged on the resulting 1, not on
    // the digits as written.
    EXPECT_EQ(Dec("0.0000000000000000000001e22").toString(), "1");
    EXPECT_FLOAT_EQ(Real("1.5"), 1.5f);
}

TEST(NumberBuiltins, DecimalMinMaxAbsAcrossScales)
{
    // Aligning these scales by multiplication would overflow; the answers must not.
    const Decimal big = Dec("100000000000000000000"), tiny = Dec("0.000000000000000001");
    EXPECT_EQ(Min(big, tiny), tiny);
    EXPECT_EQ(Max(big, tiny), big);
    // Below zero the order by size turns round: -big is the smallest of all and -tiny is greater
    // than -big.
    EXPECT_EQ(Min(-big, tiny), -big);
    EXPECT_EQ(Max(-tiny, -big), -tiny);
    EXPECT_EQ(Abs(-big), big);
    EXPECT_EQ(Abs(-tiny), tiny);
}

TEST(NumberBuiltins, TruncationModAndArithmeticHelpers)
{
    EXPECT_EQ(Integer(10.9), 10);
    EXPECT_EQ(Integer(-2.5), -2);
    EXPECT_EQ(Long(-1.5), -1);
    EXPECT_EQ(Long(1e300), 0);
    // A whole number passed in is wrapped, unlike text, where a value out of range gives 0; the
    // double 1e300 above gives 0 too.
    EXPECT_EQ(Integer(65535), -1);  // keeps the low 16 bits
    EXPECT_EQ(Long(4294967295u), -1);
    // The remainder takes the sign of the first argument: -90000 is -86400 and -3600 more. The
    // sign of the divisor plays no part, as the next check shows.
    EXPECT_EQ(Mod(-90000, 86400), -3600);
    EXPECT_EQ(Mod(90000, -86400), 3600);
    // In C++ this remainder is undefined, because the quotient 2147483648 does not fit in 32 bits,
    // so it needs a case of its own.
    EXPECT_EQ(Mod(INT32_MIN, -1), 0);
    EXPECT_DOUBLE_EQ(Mod(-7.5, 2.0), -1.5);
    EXPECT_THROW(Mod(1, 0), RuntimeError);
    EXPECT_EQ(Min(3, 7L), 3);
    EXPECT_EQ(Max(3, 7.5), 7.5);
    EXPECT_EQ(Abs(-5), 5);
    // The positive counterpart does not fit in 32 bits, so the value comes back unchanged; a
    // caller cannot rely on Abs being non-negative.
    EXPECT_EQ(Abs(INT32_MIN), INT32_MIN);
    EXPECT_TRUE(Mod(Nullable<int>(null), 3).isNull());
    EXPECT_EQ(Max(Nullable<int>(4), 9).value(), 9);
}

// Rounding works on the decimal digits a person would write. The double nearest 2.675 lies
// slightly below it, so rounding its exact binary value would give 2.67, not 2.68.
TEST(NumberBuiltins, RoundingIsHalfAwayFromZeroOnDecimalDigits)
{
    struct Case {
        double value;
        int digits;
        double rounded;
        double truncated;
    };
    // 0.125 is an exact tie and goes up to 0.13, where rounding to even would give 0.12. Negative
    // digits round left of the point, so 50 at -2 becomes 100, and 999.96 carries into a new
    // digit.
    const Case cases[] = {
        {2.5, 0, 3, 2},          {-2.5, 0, -3, -2},       {2.675, 2, 2.68, 2.67}, {0.125, 2, 0.13, 0.12},
        {1234.5, -2, 1200, 1200}, {50, -2, 100, 0},        {999.96, 1, 1000, 999.9}, {0, 3, 0, 0},
        {1e300, 2, 1e300, 1e300}, {0.004, 2, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Round(c.value, c.digits), c.rounded) << c.value << " " << c.digits;
        EXPECT_DOUBLE_EQ(Truncate(c.value, c.digits), c.truncated) << c.value << " " << c.digits;
    }
    EXPECT_EQ(Round(Decimal::parse("-1.005").value(), 2), Decimal::parse("-1.01").value());
    // Truncating leaves -1.00, which has to equal -1: decimals compare by value, not by their
    // number of places.
    EXPECT_EQ(Truncate(Decimal::parse("-1.009").value(), 2), Decimal(-1));
}

// Lengths and positions count bytes from 1, as for text: "hello" fills 1 to 5, the line end 6 and
// 7, and a start of 9 gives an empty piece.
TEST(BlobBuiltins, PiecesAndJoins)
{
    Blob b = ToBlob("hello");
    b += ToBlob("\r\n");
    EXPECT_EQ(Len(b), 7);
    EXPECT_EQ(BlobMid(b, 2, 3).bytes, "ell");
    EXPECT_EQ(BlobMid(b, 6).bytes, "\r\n");
    EXPECT_EQ(BlobMid(b, 9).bytes, "");
    EXPECT_EQ((ToBlob("a") + ToBlob("b")).bytes, "ab");
    EXPECT_TRUE(BlobMid(Nullable<Blob>(null), 1).isNull());
}
