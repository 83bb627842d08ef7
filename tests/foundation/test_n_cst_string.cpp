// The string service: splitting, tokens, backward search, replacement, counting, keyword=value lists,
// joining, trims, padding, case and character classes, with NULL arguments and empty search texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/n_cst_string.h"

using vr::Nullable;
using vr::null;
using S = Nullable<std::string>;

namespace {

// Returns the elements as a plain vector, so that one EXPECT_EQ compares length, order and
// content.
std::vector<std::string> items(const vr::Array<std::string>& a) { return a.items(); }

bool isNullString(const S& s) { return s.isNull(); }

}  // namespace

TEST(StringService, ParseToArray)
{
    n_cst_string lnv_string;
    struct Case {
        const char* source;
        const char* delimiter;
        int32_t count;
        std::vector<std::string> elements;
    };
    // Every delimiter makes an element, so "a,,b," gives four, the last one empty. The delimiter
    // is found in either case ("AND" and "and"), blanks around an element stay, and an empty
    // delimiter gives the whole source as one element.
    const Case cases[] = {
        {"a,,b,", ",", 4, {"a", "", "b", ""}},
        {",a", ",", 2, {"", "a"}},
        {"xANDyandz", "and", 3, {"x", "y", "z"}},
        {"a::b:c", "::", 2, {"a", "b:c"}},
        {" a ", ",", 1, {" a "}},
        {"abc", "", 1, {"abc"}},
    };
    for (const auto& c : cases) {
        vr::Array<std::string> array;
        EXPECT_EQ(lnv_string.of_parsetoarray(c.source, c.delimiter, array).value(), c.count) << c.source;
        EXPECT_EQ(items(array), c.elements) << c.source;
    }
    // The array starts longer than any result below, which shows what a call leaves behind. An
    // empty or all-blank source counts 0 and writes nothing; "a,b" then overwrites positions 1 and
    // 2 only. A caller must therefore go by the returned count, not by the array's upper bound.
    vr::Array<std::string> kept{"1", "2", "3", "4", "5"};
    EXPECT_EQ(lnv_string.of_parsetoarray("", ",", kept).value(), 0);
    EXPECT_EQ(lnv_string.of_parsetoarray("   ", ",", kept).value(), 0);
    EXPECT_EQ(lnv_string.of_parsetoarray("a,b", ",", kept).value(), 2);
    EXPECT_EQ(items(kept), (std::vector<std::string>{"a", "b", "3", "4", "5"}));  // stale elements stay
    // A NULL source or delimiter gives a NULL count, and the array keeps its five elements.
    EXPECT_TRUE(lnv_string.of_parsetoarray(S(null), ",", kept).isNull());
    EXPECT_TRUE(lnv_string.of_parsetoarray("a", S(null), kept).isNull());
    EXPECT_EQ(kept.upperBound(), 5);
}

TEST(StringService, TokensUntilTheSourceIsEmpty)
{
    n_cst_string lnv_string;
    // of_gettoken changes its first argument: it returns the text before the separator and leaves
    // in the source what follows it. When no separator is left, the whole rest is the token and
    // the source becomes empty.
    S source = std::string("a;b");
    EXPECT_EQ(lnv_string.of_gettoken(source, ";").value(), "a");
    EXPECT_EQ(source.value(), "b");
    EXPECT_EQ(lnv_string.of_gettoken(source, ";").value(), "b");
    EXPECT_EQ(source.value(), "");
    // An empty source gives an empty token, and so does a source that begins with the separator,
    // such as "::beta". A loop over tokens must therefore test the source for its end, not the
    // token.
    EXPECT_EQ(lnv_string.of_gettoken(source, ";").value(), "");
    EXPECT_EQ(source.value(), "");
    // The separator is matched in its exact case, unlike the delimiter of of_parsetoarray. "X" is
    // not found in "axb", so the whole text is taken.
    S other = std::string("axb");
    EXPECT_EQ(lnv_string.of_gettoken(other, "X").value(), "axb");
    EXPECT_EQ(other.value(), "");
    S empty = std::string("a;b");
    EXPECT_EQ(lnv_string.of_gettoken(empty, "").value(), "a;b");  // an empty separator is never found
    // A NULL separator gives a NULL token and cuts nothing from the source.
    S untouched = std::string("a;b");
    EXPECT_TRUE(lnv_string.of_gettoken(untouched, S(null)).isNull());
    EXPECT_EQ(untouched.value(), "a;b");

    // A separator of several characters is cut away whole, wherever it stands.
    struct Case {
        const char *source, *separator, *token, *rest;
    };
    // One call removes one separator: "alpha::::beta" leaves "::beta", from which the next call
    // would take an empty token. A part of a separator does not count, so the single colon in
    // "alpha:beta" and the "<-" in "b<-c" stay in the text.
    const Case cases[] = {
        {"alpha::beta", "::", "alpha", "beta"},   {"::beta", "::", "", "beta"},
        {"alpha::", "::", "alpha", ""},           {"alpha", "::", "alpha", ""},
        {"alpha:beta", "::", "alpha:beta", ""},   {"alpha::::beta", "::", "alpha", "::beta"},
        {"a::b::c", "::", "a", "b::c"},           {"a<->b<-c", "<->", "a", "b<-c"},
        {"<-><->", "<->", "", "<->"},             {"::", "::", "", ""},
    };
    for (const Case& c : cases) {
        S source = std::string(c.source);
        EXPECT_EQ(lnv_string.of_gettoken(source, c.separator).value(), c.token) << c.source << " at " << c.separator;
        EXPECT_EQ(source.value(), c.rest) << c.source << " at " << c.separator;
    }

    // A plain std::string can be the source too and is cut in place like the nullable one. Only
    // the returned token can be NULL here, as the string itself has no NULL state.
    std::string plain = "x|y";
    EXPECT_EQ(lnv_string.of_gettoken(plain, "|").value(), "x");
    EXPECT_EQ(plain, "y");
    EXPECT_TRUE(lnv_string.of_gettoken(plain, S(null)).isNull());
    EXPECT_EQ(plain, "y");
}

TEST(StringService, LastPos)
{
    n_cst_string lnv_string;
    // Positions count from 1, and 0 means not found. A start of 0, or one past the end such as 99,
    // searches from the end of the text, while a negative start finds nothing.
    EXPECT_EQ(lnv_string.of_lastpos("a/b/c", "/").value(), 4);
    EXPECT_EQ(lnv_string.of_lastpos("a/b/c", "/", 0).value(), 4);
    EXPECT_EQ(lnv_string.of_lastpos("a/b/c", "/", 3).value(), 2);
    EXPECT_EQ(lnv_string.of_lastpos("a/b/c", "/", -1).value(), 0);
    EXPECT_EQ(lnv_string.of_lastpos("a/b/c", "/", 99).value(), 4);
    EXPECT_EQ(lnv_string.of_lastpos("", "/").value(), 0);
    // The start limits where a match may begin, not where it ends. "bc" at position 5 reaches to 6
    // and is still found from start 5; from start 4 the match at 2 is the last one.
    EXPECT_EQ(lnv_string.of_lastpos("abcabc", "bc", 5).value(), 5);
    EXPECT_EQ(lnv_string.of_lastpos("abcabc", "bc", 4).value(), 2);
    EXPECT_EQ(lnv_string.of_lastpos("abc", "").value(), 0);
    EXPECT_TRUE(lnv_string.of_lastpos("abc", "b", Nullable<int32_t>(null)).isNull());
    EXPECT_TRUE(lnv_string.of_lastpos(S(null), "b").isNull());
}

TEST(StringService, GlobalReplaceAndCount)
{
    n_cst_string lnv_string;
    // Without the flag the search ignores case; false makes it exact, so "Hello" is left alone in
    // the next line.
    EXPECT_EQ(lnv_string.of_globalreplace("Hello hello", "HELLO", "bye").value(), "bye bye");
    EXPECT_EQ(lnv_string.of_globalreplace("Hello hello", "hello", "bye", false).value(), "Hello bye");
    // Each "a" is replaced once and the search goes on behind the inserted text. Searching the
    // inserted "aa" again would never end.
    EXPECT_EQ(lnv_string.of_globalreplace("aaa", "a", "aa").value(), "aaaaaa");
    EXPECT_EQ(lnv_string.of_globalreplace("abab", "ab", "").value(), "");
    EXPECT_EQ(lnv_string.of_globalreplace("aXbxc", "x", "-").value(), "a-b-c");  // the rest keeps its case
    EXPECT_EQ(lnv_string.of_globalreplace("abc", "", "x").value(), "abc");
    EXPECT_TRUE(lnv_string.of_globalreplace("abc", "a", S(null)).isNull());
    // A NULL flag does not fall back to the default: it makes the result NULL.
    EXPECT_TRUE(lnv_string.of_globalreplace("abc", "a", "b", vr::Boolean(null)).isNull());

    // Matches do not overlap: "aaaa" holds "aa" at 1 and 3, and the one at 2 is not counted.
    EXPECT_EQ(lnv_string.of_countoccurrences("aaaa", "aa").value(), 2);
    EXPECT_EQ(lnv_string.of_countoccurrences("ABab", "ab").value(), 2);
    EXPECT_EQ(lnv_string.of_countoccurrences("ABab", "ab", false).value(), 1);
    EXPECT_EQ(lnv_string.of_countoccurrences("abc", "").value(), 0);
    EXPECT_TRUE(lnv_string.of_countoccurrences(S(null), "a").isNull());
}

TEST(StringService, GetKeyValue)
{
    n_cst_string lnv_string;
    struct Case {
        const char* source;
        const char* keyword;
        const char* separator;
        const char* value;
    };
    // The keyword is matched in either case and may be the end of a longer word: "id" finds
    // "userid=5" before "id=3". An occurrence with no equals sign behind it is passed over, so
    // "help;microhelp=Go" gives "Go". The value runs to the next separator, or to the end of the
    // text when the separator is empty, and loses its outer blanks.
    const Case cases[] = {
        {"MicroHelp = Save file ; x=1", "microhelp", ";", "Save file"},
        {"help;microhelp=Go", "help", ";", "Go"},
        {"userid=5;id=3", "id", ";", "5"},
        {"a;b=2", "a", ";", ""},
        {"a=1;b= 2 ", "b", ";", "2"},
        {"nomicrohelp=X;microhelp=Y", "microhelp", ";", "X"},
        {"a=1", "", ";", ""},
        {"a=1;b=2", "a", "", "1;b=2"},
        {"", "a", ";", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lnv_string.of_getkeyvalue(c.source, c.keyword, c.separator).value(), c.value) << c.source;
    // A keyword that is not found gives an empty string, as in the cases above, whereas a NULL
    // keyword gives NULL.
    EXPECT_TRUE(lnv_string.of_getkeyvalue("a=1", S(null), ";").isNull());
    // Texts beyond 32,767 characters are served whole.
    EXPECT_EQ(lnv_string.of_getkeyvalue(std::string(40000, 'a') + "= v ", "a", ";").value(), "v");
}

TEST(StringService, SetKeyValue)
{
    n_cst_string lnv_string;
    struct Case {
        const char* source;
        const char* keyword;
        const char* value;
        const char* separator;
        int16_t result;
        const char* after;
    };
    // Every occurrence is set, also one that ends a longer word, so "a" changes "xa=2" as well.
    // Everything between the equals sign and the separator is replaced, blanks included, while a
    // blank before the equals sign stays: "a = 1 ;" becomes "a =5;". With an empty separator the
    // value reaches to the end and "b=2" goes with it. If no keyword with an equals sign is found,
    // the result is -1 and the source is unchanged.
    const Case cases[] = {
        {"a=1;b=2", "b", "9", ";", 1, "a=1;b=9"},
        {"a = 1 ;b=2", "A", "5", ";", 1, "a =5;b=2"},
        {"a=1;xa=2", "a", "5", ";", 1, "a=5;xa=5"},
        {"a=1;;b=2", "a", "5", ";;", 1, "a=5;;b=2"},
        {"a=1;b=2", "c", "5", ";", -1, "a=1;b=2"},
        {"a;b=2", "a", "5", ";", -1, "a;b=2"},
        // A new value that holds "keyword=" is set once, not rewritten without end.
        {"a=1", "a", "a=2", ";", 1, "a=a=2"},
        {"a=1;b=2", "a", "x;a=3", ";", 1, "a=x;a=3;b=2"},
        {"a=1", "", "5", ";", -1, "a=1"},
        {"a=1;b=2", "a", "5", "", 1, "a=5"},
    };
    for (const auto& c : cases) {
        S source = std::string(c.source);
        EXPECT_EQ(lnv_string.of_setkeyvalue(source, c.keyword, c.value, c.separator).value(), c.result) << c.source;
        EXPECT_EQ(source.value(), c.after) << c.source << " / " << c.value;
    }
    // With a NULL value the result is NULL and the source keeps its old value.
    S source = std::string("a=1");
    EXPECT_TRUE(lnv_string.of_setkeyvalue(source, "a", S(null), ";").isNull());
    EXPECT_EQ(source.value(), "a=1");

    // Ten thousand pairs with the same keyword: one call must set them all and keep each
    // separator, the last one included. The keyword is passed as "KEY" to match in the other case.
    std::string many, expected;
    for (int i = 0; i < 10000; ++i) {
        many += "key=" + std::to_string(i) + ";";
        expected += "key=x;";
    }
    std::string plain = "a=1;b=2";
    EXPECT_EQ(lnv_string.of_setkeyvalue(plain, "b", "3", ";").value(), 1);
    EXPECT_EQ(plain, "a=1;b=3");

    S big = many;
    EXPECT_EQ(lnv_string.of_setkeyvalue(big, "KEY", "x", ";").value(), 1);
    EXPECT_EQ(big.value(), expected);
}

TEST(StringService, ArrayToString)
{
    n_cst_string lnv_string;
    S target = std::string("old");
    // Empty and NULL elements are left out along with their delimiter, but a single blank counts
    // as text, hence "a,b, " with a blank at the end. Joining thus does not restore the empty
    // elements that of_parsetoarray produces.
    vr::Array<S> mixed{S(std::string("a")), S(std::string("")), S(null), S(std::string("b")), S(std::string(" "))};
    EXPECT_EQ(lnv_string.of_arraytostring(mixed, ",", target).value(), 1);
    EXPECT_EQ(target.value(), "a,b, ");
    // An array of empty elements only is a success with an empty result, which replaces the old
    // target.
    vr::Array<std::string> empties{"", ""};
    EXPECT_EQ(lnv_string.of_arraytostring(empties, ",", target).value(), 1);
    EXPECT_EQ(target.value(), "");
    target = std::string("kept");
    // An array with no elements fails with -1 and leaves the target as it was. A NULL delimiter
    // does the same, where the functions above answer NULL.
    EXPECT_EQ(lnv_string.of_arraytostring(vr::Array<std::string>{}, ",", target).value(), -1);
    EXPECT_EQ(lnv_string.of_arraytostring(vr::Array<std::string>{"a"}, S(null), target).value(), -1);
    EXPECT_EQ(target.value(), "kept");
    std::string joined = "old";
    EXPECT_EQ(lnv_string.of_arraytostring(vr::Array<std::string>{"p", "q"}, "+", joined).value(), 1);
    EXPECT_EQ(joined, "p+q");
    // Quotes inside the text are neither doubled nor escaped; one is only put at each end.
    EXPECT_EQ(lnv_string.of_quote("say \"hi\"").value(), "\"say \"hi\"\"");
    EXPECT_TRUE(lnv_string.of_quote(S(null)).isNull());
}

TEST(StringService, CharacterClasses)
{
    n_cst_string s;
    // A single 8-bit code beyond ASCII. Where char is signed it is a negative value, so a range
    // test has to turn it down from that side as well.
    const std::string e233 = "\xE9";
    using Test = vr::Boolean (zeb_n_cst_string::*)(const S&);
    // The pointers are to members of the zeb_ layer; they can be applied to an n_cst_string
    // because it descends from that class.
    struct Case {
        Test test;
        std::string text;
        bool expected;
    };
    // A text belongs to a class when all its characters do: "!=" is no comparison operator because
    // of its "!", as ">=" passes. Empty text is false for the class tests listed first, but true
    // for of_islower and of_isupper, which only turn down letters of the other case; "123" passes
    // both for that reason. of_isspace accepts the blank alone, of_iswhitespace also tab, line
    // ends and backspace.
    const Case cases[] = {
        {&zeb_n_cst_string::of_isalpha, "", false},
        {&zeb_n_cst_string::of_iswhitespace, "", false},
        {&zeb_n_cst_string::of_isprintable, "", false},
        {&zeb_n_cst_string::of_isspace, "", false},
        {&zeb_n_cst_string::of_islower, "", true},
        {&zeb_n_cst_string::of_isupper, "", true},
        {&zeb_n_cst_string::of_islower, "123", true},
        {&zeb_n_cst_string::of_isupper, "123", true},
        {&zeb_n_cst_string::of_islower, "abC", false},
        {&zeb_n_cst_string::of_isspace, "   ", true},
        {&zeb_n_cst_string::of_isspace, "\t", false},
        {&zeb_n_cst_string::of_iswhitespace, "\t\r\n ", true},
        {&zeb_n_cst_string::of_iswhitespace, "\b", true},
        {&zeb_n_cst_string::of_isalpha, e233, false},
        {&zeb_n_cst_string::of_isalphanum, e233, false},
        {&zeb_n_cst_string::of_isprintable, e233, false},
        // the printable range's ends, blank and tilde, and the codes just outside them
        {&zeb_n_cst_string::of_isprintable, " ", true},
        {&zeb_n_cst_string::of_isprintable, "~", true},
        {&zeb_n_cst_string::of_isprintable, "\x1F", false},
        {&zeb_n_cst_string::of_isprintable, "\x7F", false},
        {&zeb_n_cst_string::of_isalphanum, "a1Z", true},
        {&zeb_n_cst_string::of_isalphanum, "09azAZ", true},
        // punctuation and blanks are neither letters nor digits, the underscore included
        {&zeb_n_cst_string::of_isalphanum, "a_b", false},
        {&zeb_n_cst_string::of_isalphanum, "_", false},
        {&zeb_n_cst_string::of_isalphanum, "a-b", false},
        {&zeb_n_cst_string::of_isalphanum, "a b", false},
        {&zeb_n_cst_string::of_isalphanum, "a.b", false},
        // the codes just outside the digits' and the letters' ranges
        {&zeb_n_cst_string::of_isalphanum, "/", false},
        {&zeb_n_cst_string::of_isalphanum, ":", false},
        {&zeb_n_cst_string::of_isalphanum, "@", false},
        {&zeb_n_cst_string::of_isalphanum, "[", false},
        {&zeb_n_cst_string::of_isalphanum, "`", false},
        {&zeb_n_cst_string::of_isalphanum, "{", false},
        {&zeb_n_cst_string::of_ispunctuation, "!?", true},
        {&zeb_n_cst_string::of_ispunctuation, "-", false},
        {&zeb_n_cst_string::of_isformat, "%$#", true},
        {&zeb_n_cst_string::of_isformat, " ", false},
        {&zeb_n_cst_string::of_isformat, "~", true},  // the format class's last code
        {&zeb_n_cst_string::of_iscomparisonoperator, "<>", true},
        {&zeb_n_cst_string::of_iscomparisonoperator, ">=", true},
        {&zeb_n_cst_string::of_iscomparisonoperator, "!=", false},
        {&zeb_n_cst_string::of_isarithmeticoperator, "+-*/^()", true},
        {&zeb_n_cst_string::of_isarithmeticoperator, "(a)", false},
        {&zeb_n_cst_string::of_isempty, " ", false},
        {&zeb_n_cst_string::of_isempty, "", true},
    };
    for (const auto& c : cases) EXPECT_EQ((s.*c.test)(c.text).value(), c.expected) << "'" << c.text << "'";
    // of_isempty counts NULL as empty and answers true, while the class tests below pass NULL on.
    EXPECT_TRUE(vr::isTrue(s.of_isempty(S(null))));
    EXPECT_TRUE(s.of_isalpha(S(null)).isNull());
    EXPECT_TRUE(s.of_isspace(S(null)).isNull());
    EXPECT_TRUE(s.of_islower(S(null)).isNull());
}

TEST(StringService, UpperAndLowerCase)
{
    n_cst_string s;
    // Case mapping knows A-Z and a-z only: any other character, a letter beyond ASCII (UTF-8 or a single
    // 8-bit code) included, is the same in both cases, so a text of such characters is both.
    const std::string eAcuteUpper = "\xC3\x89", eAcuteLower = "\xC3\xA9";
    struct Case {
        std::string text;
        bool upper;
        bool lower;
    };
    const Case cases[] = {
        {"ABC", true, false},
        {"abc", false, true},
        {"Abc", false, false},
        {"abC", false, false},
        {"ORDER 12-B", true, false},
        {"order 12-b", false, true},
        {"", true, true},
        {"123 .,-", true, true},
        {eAcuteUpper + "COLE", true, false},
        {eAcuteLower + "cole", false, true},
        {eAcuteUpper + "cole", false, true},
        {eAcuteUpper + eAcuteLower, true, true},
        {"\xC9\xE9", true, true},
    };
    // Both functions run on each text because one is not the opposite of the other: "Abc" is
    // neither, and "123 .,-" is both.
    for (const auto& c : cases) {
        EXPECT_EQ(s.of_isupper(c.text).value(), c.upper) << "of_isupper '" << c.text << "'";
        EXPECT_EQ(s.of_islower(c.text).value(), c.lower) << "of_islower '" << c.text << "'";
    }
    EXPECT_TRUE(s.of_isupper(S(null)).isNull());
}

TEST(StringService, TrimsPaddingAndCleaning)
{
    n_cst_string s;
    // The first flag removes blanks, the second non-printing characters. With one of them off, the
    // first character of that kind stops the trim: in "\t ab" with blanks off the tab goes and the
    // blank stays, and in " \tab" the blank in front protects the tab.
    EXPECT_EQ(s.of_lefttrim("\t ab", true, true).value(), "ab");
    EXPECT_EQ(s.of_lefttrim("\t ab", false, true).value(), " ab");
    EXPECT_EQ(s.of_lefttrim("\t ab", true, false).value(), "\t ab");
    EXPECT_EQ(s.of_lefttrim(" \tab", false, true).value(), " \tab");
    EXPECT_EQ(s.of_lefttrim(" \tab", true, true).value(), "ab");
    EXPECT_EQ(s.of_lefttrim("  ab ").value(), "ab ");
    EXPECT_EQ(s.of_righttrim(" ab  ", true).value(), " ab");
    EXPECT_EQ(s.of_trim("  a  ").value(), "a");
    // By default only blanks are trimmed, so the line end stays and shields whatever stands before
    // it.
    EXPECT_EQ(s.of_trim(" a\r\n").value(), "a\r\n");
    EXPECT_EQ(s.of_trim(" a\r\n", true, true).value(), "a");
    EXPECT_EQ(s.of_trim(" \t\x01 \r", true, true).value(), "");
    // Code E9 counts as non-printing, in line with of_isprintable. The literal is split because a
    // hex escape takes in every hex digit that follows, and "a" is one.
    EXPECT_EQ(s.of_trim("\xE9" "a\xE9", false, true).value(), "a");
    EXPECT_EQ(s.of_trim(" a ", false, false).value(), " a ");
    EXPECT_TRUE(s.of_trim(" a ", vr::Boolean(null)).isNull());
    EXPECT_TRUE(s.of_righttrim(S(null)).isNull());

    // The number is the length wanted, not the count of blanks to add. A text already that long,
    // or a negative length, comes back unchanged; nothing is cut off.
    EXPECT_EQ(s.of_padleft("ab", 5).value(), "   ab");
    EXPECT_EQ(s.of_padleft("ab", 3).value(), " ab");  // one short: one blank
    EXPECT_EQ(s.of_padright("ab", 3).value(), "ab ");
    EXPECT_EQ(s.of_padleft("abcdef", 3).value(), "abcdef");
    EXPECT_EQ(s.of_padright("ab", 2).value(), "ab");
    EXPECT_EQ(s.of_padright("ab", 4).value(), "ab  ");
    EXPECT_EQ(s.of_padleft("ab", -4).value(), "ab");
    EXPECT_TRUE(s.of_padleft("ab", Nullable<int32_t>(null)).isNull());

    // A letter is capitalised when no letter stands directly before it, and the others become
    // lower case. A digit is no letter, hence "3Rd", and neither is code E9, hence the capital C
    // behind it.
    EXPECT_EQ(s.of_wordcap("hello WORLD").value(), "Hello World");
    EXPECT_EQ(s.of_wordcap("mary-ann").value(), "Mary-Ann");
    EXPECT_EQ(s.of_wordcap("3rd place").value(), "3Rd Place");
    EXPECT_EQ(s.of_wordcap("\xE9" "cole").value(), "\xE9" "Cole");
    EXPECT_EQ(s.of_wordcap("").value(), "");
    // The blank is printable and stays, while tab and line end go. of_removewhitespace below does
    // it the other way round for blanks and keeps the bell character \x07.
    EXPECT_EQ(s.of_removenonprint("a\tb\r\n c").value(), "ab c");
    EXPECT_EQ(s.of_removewhitespace(" a b\tc \x07").value(), "abc\x07");
    EXPECT_TRUE(isNullString(s.of_wordcap(S(null))));
}

// A descendant that overrides the full forms changes the short forms too.
TEST(StringService, ShortFormsDispatchToOverriddenFullForms)
{
    // Overriding one overload hides the others of that name, so the using lines are needed to call
    // the short forms on this type.
    struct Custom : n_cst_string {
        using n_cst_string::of_lastpos;
        using n_cst_string::of_lefttrim;
        // Returning the start shows what the short form passes on: for "abcd" it is 4, the length
        // of the text.
        Long of_lastpos(const String&, const String&, const Long& start) override { return start; }
        String of_lefttrim(const String&, const Boolean&, const Boolean&) override { return std::string("L"); }
        Boolean of_isprintable(const String& s) override { return s.isNull() ? vr::Boolean(null) : vr::Boolean(true); }
    } custom;
    EXPECT_EQ(custom.of_lastpos("abcd", "x").value(), 4);
    EXPECT_EQ(custom.of_lefttrim("  a").value(), "L");
    // of_trim does its left side through of_lefttrim, so the override's "L" comes out.
    EXPECT_EQ(custom.of_trim(" x ", true, true).value(), "L");
    // With every character declared printable, the tab is no longer removed, which shows that
    // of_removenonprint asks of_isprintable.
    EXPECT_EQ(custom.of_removenonprint("a\tb").value(), "a\tb");
}
