// A masked edit: one gesture on what a string mask shows while typing, to what it shows after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/builtins/masked_edit.h"

namespace {

using vr::editmask::Gesture;
using vr::editmask::Typing;

// A mask of one byte a character shown as a string, "_" an empty position.
Typing typingAt(const std::string& shown, size_t anchor, size_t caret, bool inserting = false)
{
    Typing t;
    for (char c : shown) t.places.push_back(c == '_' ? std::string() : std::string(1, c));
    t.anchor = anchor;
    t.caret = caret;
    t.inserting = inserting;
    return t;
}

std::string shownOf(const Typing& t)
{
    std::string out;
    for (const std::string& p : t.places) out += p.empty() ? "_" : p;
    return out;
}

struct Step {
    Gesture gesture;
    const char* text;
};
constexpr Step key(const char* c) { return {Gesture::Key, c}; }
constexpr Step paste(const char* c) { return {Gesture::Paste, c}; }
constexpr Step kBackspace{Gesture::Backspace, ""}, kDelete{Gesture::Delete, ""}, kCut{Gesture::Cut, ""},
    kBackspaceWord{Gesture::BackspaceWord, ""}, kDeleteWord{Gesture::DeleteWord, ""};

// Gestures from a text as shown (a number's as typed), its selection's anchor and caret, to the text after them.
struct EditCase {
    const char* mask;
    const char* shown;  // before
    size_t anchor, caret;
    std::vector<Step> steps;
    const char* after;
    size_t caretAfter;
};

TEST(MaskedEdit, GesturesOnWhatTheMaskShows)
{
    const EditCase cases[] = {
        // keys typed over a picked part fill its positions in turn, the rest where it stood
        {"##:##", "09:30", 0, 3, {key("1"), key("0")}, "10:30", 3},
        {"##.##.####", "31.12.2026", 3, 6, {key("0"), key("1")}, "31.01.2026", 6},
        {"(###) ###-####", "(555) 123-4567", 1, 6, {key("2"), key("1"), key("2")}, "(212) 123-4567", 6},
        {"+1 (###) ###-####", "+1 (555) 123-4567", 9, 13, {key("9"), key("9"), key("9")}, "+1 (555) 999-4567", 13},
        // picked from its end: the same
        {"##:##", "09:30", 3, 0, {key("1"), key("0")}, "10:30", 3},
        // fewer keys than picked positions: what follows moves up at once, as it is shown
        {"##:##", "09:30", 0, 3, {key("1")}, "13:0_", 1},
        // typed over at the caret, a key takes the place of what the position holds
        {"(###) ###-####", "(555) 123-4567", 6, 6, {key("9")}, "(555) 923-4567", 7},
        // Backspace and Delete among what was typed move what follows up; a key typed next goes back in between
        {"(###) ###-####", "(555) 123-4567", 7, 7, {kBackspace}, "(555) 234-567_", 6},
        {"(###) ###-####", "(555) 123-4567", 6, 6, {kDelete}, "(555) 234-567_", 6},
        {"(###) ###-####", "(555) 123-4567", 7, 7, {kBackspace, key("9")}, "(555) 923-4567", 7},
        {"(###) ###-####", "(555) 123-4567", 8, 8, {kBackspace, kBackspace, key("9"), key("8")}, "(555) 983-4567", 8},
        // Backspace at the end takes the last character; over the literals before it, the position before them
        {"(###) ###-####", "(555) 123-4567", 14, 14, {kBackspace}, "(555) 123-456_", 13},
        {"(###) ###-####", "(555) 1__-____", 6, 6, {kBackspace}, "(551) ___-____", 3},
        {"(###) ###-####", "(555) ___-____", 0, 0, {kBackspace}, "(555) ___-____", 0},
        // a character moves up only to a position that takes it: else Backspace or Delete does nothing there
        {"SKU-##-xx", "SKU-12-US", 4, 4, {kDelete}, "SKU-12-US", 4},
        {"SKU-##-xx", "SKU-12-US", 6, 6, {kBackspace}, "SKU-12-US", 6},
        {"SKU-##-xx", "SKU-12-US", 8, 8, {kBackspace}, "SKU-12-S_", 7},
        // a picked part taken out by Delete or Cut, what follows moved up
        {"(###) ###-####", "(555) 123-4567", 1, 6, {kDelete}, "(123) 456-7___", 1},
        {"(###) ###-####", "(555) 123-4567", 6, 9, {kCut}, "(555) 456-7___", 6},
        // a separator typed short of it does nothing: no position is left empty, nothing moves after
        {"##:##", "9_:__", 1, 1, {key(":"), key("3"), key("0")}, "93:0_", 4},
        {"(###) ###-####", "(555) ___-____", 6, 6, {key("-")}, "(555) ___-____", 6},
        // a key a position does not take goes past the literal it equals
        {"(###) ###-####", "(555) 123-4567", 1, 1, {key("-")}, "(555) 123-4567", 10},
        // a literal at the caret that the key equals is passed
        {"##:##", "09:__", 2, 2, {key(":"), key("3")}, "09:3_", 4},
        {"##:##", "09:__", 2, 2, {key(":")}, "09:__", 3},
        // typed as written down: after a key the literals that follow are passed, a key equal to one is that
        // literal; where none was just passed a key a position takes is the position's
        {"+1 (###) ###-####", "+1 (___) ___-____", 0, 0, {key("+"), key("1"), key(" "), key("("), key("5"), key("5"),
                                                          key("5"), key(")"), key(" "), key("1")},
         "+1 (555) 1__-____", 10},
        {"x-x-x", "_-_-_", 0, 0, {key("a"), key("-"), key("b")}, "a-b-_", 4},
        {"x-x-x", "_-_-_", 0, 0, {key("a"), key("-"), key("-"), key("b")}, "a---b", 5},
        {"x-x-x", "a-_-_", 2, 2, {key("-")}, "a---_", 4},
        // a blank typed at a position empties it; just past the blank of the mask, it is that literal
        {"(###) ###-####", "(555) 123-4567", 7, 7, {key(" ")}, "(555) 134-567_", 7},
        {"(###) ###-####", "(555) 123-4567", 6, 6, {key(" ")}, "(555) 123-4567", 6},
        // the last position filled: nothing is pushed out
        {"##:##", "12:34", 0, 0, {key("9")}, "92:34", 1},
        // a position turns a letter to its case; one that does not take a key refuses it
        {"!!!-###", "AB_-___", 2, 2, {key("c"), key("x"), key("1")}, "ABC-1__", 5},
        // pastes with the literals and without, and one longer than the mask
        {"###.###.###", "___.___.___", 0, 0, {paste("123.456.789")}, "123.456.789", 11},
        {"###.###.###", "___.___.___", 0, 0, {paste("123456789")}, "123.456.789", 11},
        {"##-##", "__-__", 0, 0, {paste("123456")}, "12-34", 5},
        // a paste that passes a literal short of it leaves no position empty
        {"##:##", "__:__", 0, 0, {paste("9:30")}, "93:0_", 4},
        // a paste over a picked part
        {"(###) ###-####", "(555) 123-4567", 1, 4, {paste("212")}, "(212) 123-4567", 6},
        // a short value: the caret past what it holds
        {"(###) ###-####", "(555) ___-____", 6, 6, {key("1"), key("2")}, "(555) 12_-____", 8},
        // a word's deletion: the run of positions that way and the literals up to it, what follows moved up
        {"(###) ###-####", "(555) 123-4567", 9, 9, {kBackspaceWord}, "(555) 456-7___", 6},
        {"(###) ###-####", "(555) 123-4567", 6, 6, {kBackspaceWord}, "(123) 456-7___", 1},
        {"(###) ###-####", "(555) 123-4567", 4, 4, {kDeleteWord}, "(555) 456-7___", 6},
        {"(###) ###-####", "(555) 123-4567", 1, 4, {kBackspaceWord}, "(123) 456-7___", 1},
        {"SKU-##-xx", "SKU-12-US", 6, 6, {kBackspaceWord}, "SKU-12-US", 6},
        {"SKU-##-xx", "SKU-12-US", 7, 7, {kDeleteWord}, "SKU-12-__", 7},
        // a ";" is a literal as any other
        {"##;##", "__;__", 0, 0, {key("1"), key("2"), key(";"), key("3")}, "12;3_", 4},
        {"##;##", "__;__", 0, 0, {paste("1;23")}, "12;3_", 4},
        // a paste bringing a character of another script that no position takes and no literal is does
        // nothing; one of the plain set is left out, as a number written with other separators
        {"##;##", "__;__", 0, 0, {paste("1\xD9\xA3")}, "__;__", 0},
        {"##-##", "1_-__", 1, 1, {paste("2\xF0\x9F\x98\x80")}, "1_-__", 1},
        {"##-##", "1_-__", 1, 1, {paste("2x")}, "12-__", 3},
        {"(###) ###-####", "(___) ___-____", 1, 1, {paste("555.123.4567")}, "(555) 123-4567", 14},
        // one bringing the literals before the caret's position reads from their place
        {"(xx)-", "(__)-", 1, 1, {paste("(a)-")}, "(a))-", 5},
        {"ID: aaaa", "ID: ____", 4, 4, {paste("ID: DAVE")}, "ID: DAVE", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.shown + " case " + std::to_string(&c - cases));
        Typing t = typingAt(c.shown, c.anchor, c.caret);
        for (const Step& s : c.steps) t = vr::editmask::edited(c.mask, t, s.gesture, s.text);
        EXPECT_EQ(shownOf(t), c.after);
        EXPECT_EQ(t.caret, c.caretAfter);
        EXPECT_EQ(t.anchor, t.caret);
    }
}

// While inserting, a key goes in before what the position holds only where what goes one on fits there; else it
// takes the place of what the position holds.
TEST(MaskedEdit, InsertingCarriesOnlyWhatFits)
{
    Typing t = typingAt("q:-__", 1, 1, true);
    t = vr::editmask::edited("^^-aa", t, Gesture::Key, "+");
    EXPECT_EQ(shownOf(t), "q+-__");
    t = typingAt("qr-__", 1, 1, true);
    t = vr::editmask::edited("^^-aa", t, Gesture::Key, "+");
    EXPECT_EQ(shownOf(t), "q+-r_");
}

// Only keys go on inserting: any other gesture ends it, so that a key typed after it takes the place of what
// the position holds.
TEST(MaskedEdit, OnlyKeysGoOnInserting)
{
    Typing t = typingAt("(555) 234-567_", 6, 6, true);
    for (const Step& s : {kBackspace, kDelete, kCut, paste("")}) {
        SCOPED_TRACE(static_cast<int>(s.gesture));
        const Typing after = vr::editmask::edited("(###) ###-####", typingAt("(555) 123-4567", 14, 14, true), s.gesture, s.text);
        EXPECT_FALSE(after.inserting);
    }
    t = vr::editmask::edited("(###) ###-####", t, Gesture::Key, "9");
    EXPECT_EQ(shownOf(t), "(555) 923-4567");
    EXPECT_TRUE(t.inserting);
}

// Places are characters as a person sees them: a literal of several bytes is one place, and a position holds one
// character of several code points.
TEST(MaskedEdit, PlacesAreCharactersAsAPersonSeesThem)
{
    const std::string mask = "\xE2\x82\xAC xx";       // the euro sign, a blank, two positions
    const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // two regional indicators
    Typing t = vr::editmask::typingOf(mask, {});
    EXPECT_EQ(t.places.size(), 4u);
    EXPECT_EQ(t.caret, 2u);
    t = vr::editmask::edited(mask, t, Gesture::Paste, flag + "zq");
    EXPECT_EQ(vr::editmask::heldOf(mask, t), (std::vector<std::string>{flag, "z"}));
    t = vr::editmask::edited(mask, t, Gesture::Backspace);
    t = vr::editmask::edited(mask, t, Gesture::Backspace);
    EXPECT_EQ(vr::editmask::heldOf(mask, t), std::vector<std::string>{});
    EXPECT_EQ(t.caret, 2u);
}

// A number typed under a numeric mask: each gesture puts in or takes out characters as a plain edit does,
// and one that leaves a text the mask does not take does nothing. "," is a group separator and "." the point
// in every locale.
TEST(MaskedEdit, GesturesOnANumber)
{
    const EditCase cases[] = {
        {"###", "12", 2, 2, {key("3"), key("4")}, "123", 3},
        {"###", "12", 0, 0, {key("a"), key("."), key("-"), key("3")}, "312", 1},
        {"##0.00#", "2.5", 3, 3, {key("6"), key("7"), key("8")}, "2.567", 5},
        {"##0.00#", "2.5", 1, 1, {key(".")}, "2.5", 1},
        // a leading minus where the mask starts with one, and nowhere else
        {"-#,##0.00", "", 0, 0, {key("-"), key("7"), key("-")}, "-7", 2},
        {"#,##0.00", "", 0, 0, {key("-"), key("7")}, "7", 1},
        {"-#,##0.00", "-12", 1, 1, {key("-")}, "-12", 1},
        // separators before the point only
        {"###,###.00", "1234", 1, 1, {key(","), kDelete}, "1,34", 2},
        {"#.##", "1.2", 3, 3, {key(",")}, "1.2", 3},
        // a point taken out where the digits after it would leave too many before it
        {"##.#", "12.5", 3, 3, {kBackspace}, "12.5", 3},
        {"###.#", "12.5", 3, 3, {kBackspace}, "125", 2},
        // over a selection; a paste the mask does not take whole does nothing
        {"###", "123", 0, 2, {key("9")}, "93", 1},
        {"###", "123", 3, 1, {kCut}, "1", 1},
        {"###.##", "", 0, 0, {paste("12.5"), paste("x")}, "12.5", 4},
        {"###", "", 0, 0, {paste("1\xD9\xA3")}, "", 0},
        // a word: digits with the separators and the point between them; a minus is none
        {"-#,##0.00", "-1,234.50", 9, 9, {kBackspaceWord}, "-", 1},
        {"-#,##0.00", "-1,234.50", 0, 0, {kDeleteWord}, "", 0},
        {"-#,##0.00", "-1,234.50", 3, 3, {kBackspaceWord}, "-234.50", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.shown + " case " + std::to_string(&c - cases));
        Typing t = vr::editmask::numberTyping(c.shown);
        t.anchor = c.anchor;
        t.caret = c.caret;
        for (const Step& s : c.steps) t = vr::editmask::edited(c.mask, t, s.gesture, s.text);
        std::string after;
        for (const std::string& p : t.places) after += p;
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(t.caret, c.caretAfter);
        EXPECT_EQ(t.anchor, t.caret);
        EXPECT_TRUE(t.number);
    }
}

// A position holds a character of two code units of the window system's text (an emoji) as one, typed, taken
// out and typed over, beside a ";".
TEST(MaskedEdit, ACharacterBeyondTheFirstPlaneIsOnePlace)
{
    const std::string emoji = "\xF0\x9F\x98\x80";
    Typing t = vr::editmask::typingOf("a;a", {"b", "c"});
    t.caret = t.anchor = 0;
    t = vr::editmask::edited("a;a", t, Gesture::Key, emoji);
    EXPECT_EQ(t.places, (std::vector<std::string>{emoji, ";", "c"}));
    EXPECT_EQ(t.caret, 2u);
    t = vr::editmask::edited("a;a", t, Gesture::BackspaceWord);
    EXPECT_EQ(t.places, (std::vector<std::string>{"c", ";", ""}));
    EXPECT_EQ(t.caret, 0u);
}

}  // namespace

// Characters of more than one code unit, each a place: an accent typed on its own joins the character held
// before the caret, literals between or not, and a character typed before an accent held on its own joins it;
// where there is nothing to join, or the position would not take the two as one, the accent is a character.
// Literals after the last character show where the last key or paste put in a literal at its place.
TEST(MaskedEdit, AnAccentJoinsTheCharacterItIsTypedAfter)
{
    const std::string accent = "\xCC\x81", emoji = "\xF0\x9F\x98\x80";
    const struct {
        const char* mask;
        std::vector<std::string> places;  // before, "" an empty position
        size_t caret;
        std::vector<Step> steps;
        std::vector<std::string> after;
        size_t caretAfter;
        bool literalTyped;
    } cases[] = {
        {"x-x-x", {"", "-", "", "-", ""}, 0, {key("e"), key(accent.c_str()), key("b")}, {"e" + accent, "-", "b", "-", ""}, 4, false},
        {"xx", {accent, "b"}, 0, {key("e")}, {"e" + accent, "b"}, 1, false},
        {"xx;x", {emoji, "", ";", ""}, 1, {key(accent.c_str())}, {emoji + accent, "", ";", ""}, 1, false},
        {"xx", {"", ""}, 0, {key(accent.c_str())}, {accent, ""}, 1, false},
        // a digit's position does not take a digit with an accent: the accent is refused there as a key
        {"##", {"1", ""}, 1, {key(accent.c_str())}, {"1", ""}, 1, false},
        {"a;a", {"", ";", ""}, 0, {key("x")}, {"x", ";", ""}, 2, false},
        {"a;a", {"", ";", ""}, 0, {key("x"), key(";")}, {"x", ";", ""}, 2, true},
        {"a;a", {"", ";", ""}, 0, {paste("x;")}, {"x", ";", ""}, 2, true},
        {"a;a", {"", ";", ""}, 0, {key(emoji.c_str()), key("z")}, {emoji, ";", "z"}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " case " + std::to_string(&c - cases));
        Typing t;
        t.places = c.places;
        t.anchor = t.caret = c.caret;
        for (const Step& s : c.steps) t = vr::editmask::edited(c.mask, t, s.gesture, s.text);
        EXPECT_EQ(t.places, c.after);
        EXPECT_EQ(t.caret, c.caretAfter);
        EXPECT_EQ(t.literalTyped, c.literalTyped);
    }
}
