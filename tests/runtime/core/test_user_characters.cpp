// The characters of UTF-8 text as a person sees them: whatever number of code points a character takes, in
// any position of the text, and a byte that is not UTF-8 as a character of its own.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/user_characters.h"

TEST(UserCharacters, EachCharacterAPersonSeesIsOneWhateverItsCodePoints)
{
    const std::string flagDe = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", flagFr = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
    const std::string eAcute = "e\xCC\x81", thumbsUp = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
    const std::string womanAtLaptop = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB";
    const struct {
        std::string what, text;
        std::vector<std::string> characters;
    } cases[] = {
        {"nothing", "", {}},
        {"ASCII", "ab-1", {"a", "b", "-", "1"}},
        {"a carriage return and its line feed", "a\r\nb\n\r", {"a", "\r\n", "b", "\n", "\r"}},
        {"letters of other scripts", "\xC3\xA9\xE6\x97\xA5\xD9\xA3", {"\xC3\xA9", "\xE6\x97\xA5", "\xD9\xA3"}},
        {"an emoji beyond the first plane", "\xF0\x9F\x98\x80z", {"\xF0\x9F\x98\x80", "z"}},
        {"flags side by side", flagDe + flagFr + flagDe, {flagDe, flagFr, flagDe}},
        {"a lone regional indicator after a flag", flagDe + "\xF0\x9F\x87\xAB" "a", {flagDe, "\xF0\x9F\x87\xAB", "a"}},
        {"an e and its combining accent", "a" + eAcute + "b", {"a", eAcute, "b"}},
        {"two accents on one letter", "e\xCC\x81\xCC\xA7" "b", {"e\xCC\x81\xCC\xA7", "b"}},
        {"a thumbs-up with its skin tone", thumbsUp + "z", {thumbsUp, "z"}},
        {"a woman at a laptop, joined", womanAtLaptop + flagDe, {womanAtLaptop, flagDe}},
        {"a Hangul syllable of its letters", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB" "a",
         {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "a"}},
        // Not UTF-8: a Latin-1 é, a lead byte without its continuation, a stray continuation byte and a
        // surrogate's bytes are characters of their own, byte by byte; an accent after one stands alone.
        {"bytes that are not UTF-8", "\xE9" "a\xC3" + eAcute + "\x80\xED\xA0\x80\xCC\x81",
         {"\xE9", "a", "\xC3", eAcute, "\x80", "\xED", "\xA0", "\x80", "\xCC\x81"}},
        {"a NUL", std::string("a\0" "e\xCC\x81", 5), {"a", std::string(1, '\0'), eAcute}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> split;
        for (std::string_view ch : vr::userCharacters(c.text)) split.emplace_back(ch);
        EXPECT_EQ(split, c.characters);
    }
}
