// String(value) and String(value, format): the fixed default forms and the display-format language.
#include <gtest/gtest.h>

#include "runtime/builtins/convert.h"
#include "tests/runtime/builtins/dates.h"

using namespace vr;
using builtins_test::hms;
using builtins_test::ymd;

// Checks how String turns a value into text. Without a format each tested type has one fixed form;
// with one, the value's type decides how the format is read: as date and time letters, as number
// sections or as a text mask. A null value stays null, and a malformed format must still give some
// text without throwing. The tests share no state and can run in any order.
TEST(ConvertBuiltins, DefaultForms)
{
    EXPECT_EQ(String(-12), "-12");
    EXPECT_EQ(String(int16_t(3)), "3");
    EXPECT_EQ(String(2.5), "2.5");
    EXPECT_EQ(String(0.1f), "0.1");
    // The sum is slightly above 0.3 in binary, so the default form must round away the last
    // digits. Very large and very small values are written out in full, without an exponent.
    EXPECT_EQ(String(0.1 + 0.2), "0.3");
    EXPECT_EQ(String(1e20), "100000000000000000000");
    EXPECT_EQ(String(-1.5e-7), "-0.00000015");
    EXPECT_EQ(String(Value(2.25)).value(), "2.25");
    EXPECT_EQ(String(Decimal::parse("-0.25").value()), "-0.25");
    EXPECT_EQ(String(true), "true");
    EXPECT_EQ(String(false), "false");
    EXPECT_EQ(String(ymd(1997, 1, 5)), "1997-01-05");
    EXPECT_EQ(String(ymd(0, 1, 1)), "0000-01-01");
    EXPECT_EQ(String(Date()), "1900-01-01");
    EXPECT_EQ(String(hms(10, 5, 3)), "10:05:03");
    // Fractions of a second are cut off; rounding would have carried this to 10:05:04.
    EXPECT_EQ(String(hms(10, 5, 3, 999999)), "10:05:03");
    EXPECT_EQ(String(Value(hms(23, 0, 1, 5))).value(), "23:00:01");
    EXPECT_EQ(String(DateTime(ymd(1997, 1, 5), hms(10, 5, 3))), "1997-01-05 10:05:03");
    EXPECT_EQ(String(Value(int32_t(7))).value(), "7");
    EXPECT_TRUE(String(Value()).isNull());
    EXPECT_TRUE(String(Value::nullOf(ValueType::String)).isNull());
    EXPECT_TRUE(String(Nullable<long>(null)).isNull());
    EXPECT_EQ(String(Nullable<long>(5L)).value(), "5");
}

TEST(ConvertBuiltins, DateAndTimeFormats)
{
    const DateTime dt(ymd(1997, 1, 5), hms(10, 5, 3, 256789));
    struct Case {
        const char* format;
        const char* expected;
    };
    // The letter m is a month unless its neighbours make it minutes: in "m/d/yy h:mm:ss" the first
    // m gives 1 and the mm after h gives 05, and in "m:ss" the seconds that follow make it 5.
    // Fractions are cut to the number of f letters, so ff shows 25 of 256789.
    const Case cases[] = {
        {"yyyy", "1997"},
        {"ddd", "Sun"},
        {"dddd", "Sunday"},
        {"mmddyyyy", "01051997"},
        {"hhmmss", "100503"},
        {"yyyy-mm-dd", "1997-01-05"},
        {"hh:mm:ss:ffffff", "10:05:03:256789"},
        {"fff", "256"},
        {"dd/mm/yy hh:mm:ss:ff", "05/01/97 10:05:03:25"},
        {"m/d/yy h:mm:ss", "1/5/97 10:05:03"},
        {"m-d-yy h:mm:ss", "1-5-97 10:05:03"},
        {"mmm d, yyyy", "Jan 5, 1997"},
        {"mmmm", "January"},
        {"h:m", "10:5"},
        {"m:ss", "5:03"},
        {"h:mm am/pm", "10:05 am"},
        {"\"day\" d", "day 5"},
        {"", "1997-01-05 10:05:03"},
        {"[general]", "1997-01-05 10:05:03"},
    };
    for (const auto& c : cases) EXPECT_EQ(String(dt, c.format), c.expected) << c.format;
    EXPECT_EQ(String(hms(22, 0, 0), "h AM/PM"), "10 PM");
    // A half-day marker switches h to the 12-hour clock, where hour 0 shows as 12 and hour 22 as
    // 10.
    EXPECT_EQ(String(hms(0, 30, 0), "h:mm a/p"), "12:30 a");
    EXPECT_EQ(String(ymd(0, 1, 1), "yyyy ddd"), "0000 Sat");
    // A date without a time formats its time letters as midnight.
    EXPECT_EQ(String(ymd(2000, 2, 29), "m/d/yyyy hh:mm"), "2/29/2000 00:00");
    EXPECT_EQ(String(hms(10, 5, 3), "hhmmss"), "100503");
    EXPECT_TRUE(String(Nullable<Date>(null), "yyyy").isNull());
}

TEST(ConvertBuiltins, NumberFormats)
{
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    // A # shows a digit only where there is one, and a 0 always fills its place, so 0 gives
    // nothing under "###" and 1 gives "1.00" under "##0.00#". Sections split by semicolons serve
    // positive, negative and zero values, and a negative section brings its own marks: -1234
    // becomes (1,234) without a minus. A value that rounds to nothing, such as -0.4 under "###",
    // loses its sign too.
    const Case cases[] = {
        {0.5, "###.0", ".5"},
        {1.5, "###.0", "1.5"},
        {1.04, "###.0", "1.0"},
        {12.6, "###", "13"},
        {1234, "###", "1234"},
        {0, "###", ""},
        {0.25, "##0.00#", "0.25"},
        {1, "##0.00#", "1.00"},
        {1.5, "##0.00#", "1.50"},
        {10, "##0.00#", "10.00"},
        {1.0005, "##0.00#", "1.001"},
        {1234567.891, "###,###.00", "1,234,567.89"},
        {-1234.5, "###,###.00", "-1,234.50"},
        {0, "###,###.00", ".00"},
        {-0.4, "###", ""},
        {-1234, "#,##0;(#,##0)", "(1,234)"},
        {0, "#,##0;(#,##0);\"zero\"", "zero"},
        {5, "$#,##0.00", "$5.00"},
        // a picture that starts at its point: the point is the picture's, whole digits still show
        {0.5, ".00", ".50"},
        {12.345, "$.00", "$12.35"},
        {0, ".00", ".00"},
        {-0.5, ".00", "-.50"},
        {5, "\"#\"0", "#5"},
        {2.5, "[general]", "2.5"},
        {2.5, "", "2.5"},
        {7, "abc", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(String(c.value, c.format), c.expected) << c.value << " " << c.format;
    EXPECT_EQ(String(1234L, "#,##0"), "1,234");
    EXPECT_EQ(String(Decimal::parse("0.25").value(), "##0.00#"), "0.25");
    // The sign stands outside the three places, so they are all filled with digits.
    EXPECT_EQ(String(int16_t(-5), "000"), "-005");
}

TEST(ConvertBuiltins, TextMasks)
{
    EXPECT_EQ(String("abcdef", "@@-@@-@@"), "ab-cd-ef");
    // Each @ takes one character. When the text runs out, the literal dash still appears; when the
    // text is longer than the mask, the rest is dropped.
    EXPECT_EQ(String("abc", "@@@-@@@"), "abc-");
    EXPECT_EQ(String("abcdefgh", "@@@-@@@"), "abc-def");
    // A mask without any @ leaves the text unchanged.
    EXPECT_EQ(String("abc", "###"), "abc");
    EXPECT_EQ(String(std::string("abc"), ""), "abc");
}

TEST(ConvertBuiltins, OddFormatsNeverFail)
{
    // These are broken or overlong formats: open quotes, a lone backslash, empty sections, too
    // many letters. Only the absence of an exception is checked, not the text.
    const char* formats[] = {"\\", "\"", ";;;;", "yyyyyyyyyyyy", "ffffffffffff", "#,,,.,.,0", "am/p", ".",
                             "0.", ".#", "\"unterminated", "@@@@@@@@", "[", "]", "mmmmmmm", "hhhh:ssss", ";"};
    const DateTime dt(ymd(9999, 12, 31), hms(23, 59, 59, 999999));
    for (const char* f : formats) {
        EXPECT_NO_THROW(String(dt, f)) << f;
        EXPECT_NO_THROW(String(-1e308, f)) << f;
        // INT64_MIN has no positive counterpart in 64 bits, so dropping its sign by plain negation
        // would overflow.
        EXPECT_NO_THROW(String(INT64_MIN, f)) << f;
        EXPECT_NO_THROW(String("text", f)) << f;
    }
    // A time holds six fraction digits, and the places beyond them are filled with zeros.
    EXPECT_EQ(String(dt, "ffffffff"), "99999900");
}
