// Lower case over UTF-8 text: every character with a lower-case form, whatever its script and however many
// bytes it takes, and nothing else, not even a byte that is not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/unicode_case.h"

TEST(UnicodeCase, LowersEveryLetterWithALowerCaseFormAndKeepsEveryOtherByte)
{
    const struct {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"", ""},
        {"W_Orders dw_1.Salary 09_", "w_orders dw_1.salary 09_"},
        {"\xC3\x9Cnal", "\xC3\xBCnal"},                                            // Ünal
        {"\xC3\x89LODIE", "\xC3\xA9lodie"},                                        // ÉLODIE
        {"Gr\xC3\x96\xC3\x9F" "E", "gr\xC3\xB6\xC3\x9F" "e"},                      // GRÖßE
        {"\xE1\xBA\x9E", "\xC3\x9F"},                                              // ẞ, three bytes to two
        {"\xE2\x84\xAA", "k"},                                                     // the Kelvin sign, to one byte
        {"\xC4\xB0", "i\xCC\x87"},                                                 // İ: i and the dot above
        {"\xC7\x85", "\xC7\x86"},                                                  // ǅ, a title-case letter
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},  // ΣΟΦΙΑ
        // letter by letter: a capital sigma is always σ, at a word's end too, never the final form ς
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x9F\xCE\xA3", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xBF\xCF\x83"},  // ΣΟΦΟΣ
        {"\xD0\x90\xD0\xBD\xD1\x8F", "\xD0\xB0\xD0\xBD\xD1\x8F"},                 // Аня
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                                  // a Deseret capital, four bytes
        {"gr\xC3\xB6\xC3\x9F" "e jos\xC3\xA9 \xE2\x82\xAC 1\xC2\xBD", "gr\xC3\xB6\xC3\x9F" "e jos\xC3\xA9 \xE2\x82\xAC 1\xC2\xBD"},
        // Not UTF-8: a Latin-1 Ü, a lead byte without its continuation, a stray continuation byte, an
        // overlong A and a surrogate's bytes stay; the letters around them are lowered.
        {"\xDCNAL", "\xDCnal"},
        {"A\xC3", "a\xC3"},
        {"\xC3" "A\xC3\x9C", "\xC3" "a\xC3\xBC"},
        {"\x80\xC3\x9C\xFF", "\x80\xC3\xBC\xFF"},
        {"\xC1\x81", "\xC1\x81"},
        {"\xED\xA0\x80\xC3\x89", "\xED\xA0\x80\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string lowered = vr::lowerUnicode(c.text);
        EXPECT_EQ(lowered, c.lowered);
        EXPECT_EQ(vr::lowerUnicode(lowered), lowered) << "lowered again";
    }
    // A NUL inside the text is a byte like any other.
    EXPECT_EQ(vr::lowerUnicode(std::string("A\0\xC3\x9C", 4)), std::string("a\0\xC3\xBC", 4));
}
