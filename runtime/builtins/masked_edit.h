// A masked edit as a person makes it: from what a mask shows while typing, the selection and one gesture to
// what it shows after it. The edit mask control and a DataPane cell's editor both carry their gestures here
// and show the answer, so that one gesture does the same in either, under a string mask or a number's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vr::editmask {

// What a string mask shows while a person types into it: a place for each of the mask's characters, a
// literal's place holding the literal and a position's the character it holds, "" while empty. The caret
// and the anchor of the selection are places too (the caret past the last place stands at its end).
struct Typing {
    std::vector<std::string> places;
    size_t anchor = 0;
    size_t caret = 0;
    // Characters taken out from among the others moved up; the next keys go in at the caret before what
    // the positions hold, where they would otherwise type over it, so that a character taken out and typed
    // anew leaves the others where they stood. Any gesture but a key ends it.
    bool inserting = false;
    // Set by a key: the literals after the caret from this place on were passed by it, and a key equal to one
    // of them is that literal. Nullopt after any other gesture (a click, Tab): then a key is a literal before
    // the caret that it equals only where the position at the caret does not take it.
    std::optional<size_t> passedFrom;
    // Set where the last character a key or a paste put in was a literal, typed at its place or passed to:
    // where a mask shows no literal after the last character held, those up to the caret then show.
    bool literalTyped = false;
    // A number typed under a numeric mask: the places are the characters typed, none of them a position.
    bool number = false;

    bool operator==(const Typing&) const = default;
};

// The mask showing the characters held, one a position in order, the caret at the end of them.
Typing typingOf(const std::string& mask, const std::vector<std::string>& held);
// The characters the positions hold, in order.
std::vector<std::string> heldOf(const std::string& mask, const Typing& t);
// A number as typed under a numeric mask, a place for each character, the caret at its end.
Typing numberTyping(const std::string& text);
// Whether a numeric mask takes a text as typed: digits 0 to 9 within its places before and after the point,
// one point where it has places after it, group separators (",", in every locale) before the point, and a
// minus first where the mask starts with one.
bool takesNumber(const std::string& mask, const std::string& text);

enum class Gesture {
    Key,        // one character typed (`text`)
    Paste,      // a text put in at once: pasted, or committed by an input method
    Backspace,
    Delete,
    Cut,        // the selection taken out (to the clipboard: the caller's part)
    BackspaceWord,  // the word before the caret taken out (the selection, where there is one)
    DeleteWord,     // the word after it
};

// Whether a key is one of the literals the caret stands past (the run of them before the position at the
// caret), which the person types as the value is written down: then it changes nothing but which of them
// stay passed. Otherwise the literals after the place it is typed at are passed. Only keys and no selection.
bool passesLiteral(const std::string& mask, Typing& t, const std::string& key);

// The edit after the gesture. A key that passesLiteral takes changes nothing else. A key goes to the position
// at the caret, in place of what it holds (or in before it while inserting); a literal at the caret that it
// equals is passed; one the position does not take goes to the literal further on that it equals, or else to
// the next position that takes it, unless that would leave an empty position before a character (then it
// does nothing). Over a selection the selection's positions are emptied first. A blank typed at a position
// empties it. Backspace empties the position before the caret, Delete the one at it (or each the
// selection's). What the positions hold after an empty one moves up at once, so that what is shown is what
// is kept, the caret staying before the same character; keys typed next then go in between. A character
// moves up, or on, only to a position that takes it as it is: a gesture that would move one elsewhere does
// nothing. A word's deletion empties the run of positions nearest the caret that way, and the literals up to it.
// Under a number's mask each gesture puts its text in at the caret (over the selection) or takes characters
// out, as a plain edit does, a word there a run of digits with the group separators and point between them;
// a change the mask does not take (takesNumber) does nothing.
Typing edited(const std::string& mask, const Typing& before, Gesture gesture, const std::string& text = {});

}  // namespace vr::editmask
