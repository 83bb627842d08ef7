// A masked edit: one gesture on what a string mask shows while typing.
#include "runtime/builtins/masked_edit.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "runtime/builtins/edit_mask_text.h"
#include "runtime/core/user_characters.h"

namespace vr::editmask {

namespace {

// The mask's places, each a character as a person sees it, and whether each is a position.
struct Places {
    std::vector<std::string> chars;
    std::vector<bool> position;

    explicit Places(const std::string& mask)
    {
        for (std::string_view c : userCharacters(mask)) {
            chars.emplace_back(c);
            position.push_back(c.size() == 1 && positionKind(c.front()).has_value());
        }
    }
    size_t size() const { return chars.size(); }
    bool literal(size_t at) const { return at < size() && !position[at]; }

    // What the position at `at` holds for the character, turned to its case; nullopt where it does not take it.
    // A blank empties the position.
    std::optional<std::string> put(size_t at, const std::string& c, bool blankEmpties) const
    {
        if (c == " " && blankEmpties) return std::string();
        auto held = positionsOf(chars[at], c);
        if (!held || held->empty()) return std::nullopt;
        return held;
    }
    bool takes(size_t at, const std::string& c) const { return put(at, c, false).has_value(); }

    // The first position at or after `at`, the end where none is.
    size_t nextPosition(size_t at) const
    {
        while (at < size() && !position[at]) ++at;
        return at;
    }
    // The last position at or before `at`, the first place where none is.
    size_t priorPosition(size_t at) const
    {
        for (size_t p = std::min(at + 1, size()); p > 0; --p)
            if (position[p - 1]) return p - 1;
        return 0;
    }
};

void empty(const Places& mask, Typing& t, size_t from, size_t to)
{
    for (size_t at = from; at < std::min(to, mask.size()); ++at)
        if (mask.position[at]) t.places[at].clear();
}

// What the positions hold after an empty one moves up, the caret staying before the same character.
enum class Closed { Nothing, Moved, DoesNotFit };
Closed closeUp(const Places& mask, Typing& t)
{
    bool emptySeen = false, gap = false;
    for (size_t at = 0; at < mask.size(); ++at) {
        if (!mask.position[at]) continue;
        gap = gap || (emptySeen && !t.places[at].empty());
        emptySeen = emptySeen || t.places[at].empty();
    }
    if (!gap) return Closed::Nothing;
    size_t before = 0;
    std::vector<std::string> held;
    for (size_t at = 0; at < mask.size(); ++at) {
        if (!mask.position[at] || t.places[at].empty()) continue;
        if (at < t.caret) ++before;
        held.push_back(t.places[at]);
    }
    size_t next = 0, caret = mask.size();
    for (size_t at = 0; at < mask.size(); ++at) {
        if (!mask.position[at]) continue;
        if (next == before && caret == mask.size()) caret = at;
        // a character moves only to a position that takes it as it is
        if (next < held.size() && mask.put(at, held[next], false) != held[next]) return Closed::DoesNotFit;
        t.places[at] = next < held.size() ? held[next] : std::string();
        ++next;
    }
    t.caret = t.anchor = caret;
    return Closed::Moved;
}

// The characters put in from the caret on, place by place: a literal at its place is passed, the character
// equal to it taken with it; a position that takes a character holds it; one it does not take goes past the
// literal further on that equals it (a single key, not when the literal just before stands for it already),
// or else to the next position that takes it. The caret then stands at the first position from the place
// after the last one reached.
// Whether the last character put in was a literal, taken at its place or passed to.
bool putIn(const Places& mask, Typing& t, const std::vector<std::string>& chars)
{
    size_t at = t.caret, k = 0;
    bool literal = false, passedOne = false;  // a literal passed over: the run's next ones are not at their place
    while (at < mask.size() && k < chars.size()) {
        const std::string& c = chars[k];
        literal = false;
        if (mask.literal(at)) {
            if (c == mask.chars[at]) ++k, literal = !passedOne;
            else passedOne = true;
            ++at;
            continue;
        }
        passedOne = false;
        ++k;
        if (auto held = mask.put(at, c, true)) {
            t.places[at] = std::move(*held);
            ++at;
            continue;
        }
        size_t lit = at;
        while (lit < mask.size() && !(mask.literal(lit) && mask.chars[lit] == c)) ++lit;
        if (lit < mask.size()) {
            if (chars.size() != 1 || at == 0 || !mask.literal(at - 1) || mask.chars[at - 1] != c) at = lit + 1, literal = true;
            continue;
        }
        size_t p = at;
        while (p < mask.size() && !(mask.position[p] && mask.takes(p, c))) ++p;
        if (p < mask.size()) {
            t.places[p] = *mask.put(p, c, true);
            at = p + 1;
        }
    }
    t.caret = t.anchor = mask.nextPosition(at);
    return literal;
}

// Whether a key at the start of the selection or the caret would leave a position empty before a character:
// the position there (past the literals, none of which it equals) does not take it and is empty or picked.
bool leavesAnEmptyPosition(const Places& mask, const Typing& t, const std::string& c)
{
    const size_t from = std::min(t.anchor, t.caret), to = std::max(t.anchor, t.caret);
    size_t at = from;
    for (; mask.literal(at); ++at)
        if (mask.chars[at] == c) return false;
    if (at >= mask.size() || mask.takes(at, c)) return false;
    return t.places[at].empty() || at < to;
}

// While inserting, the position at the caret is emptied again for the key, what it and those after it hold
// going one on: only while the last position is free, and the position takes the key.
void reopenAtCaret(const Places& mask, Typing& t, const std::string& c)
{
    const size_t at = t.caret;
    if (at >= mask.size() || !mask.position[at] || t.places[at].empty() || !mask.takes(at, c)) return;
    const size_t last = mask.priorPosition(mask.size() - 1);
    if (!mask.position[last] || !t.places[last].empty()) return;
    // what goes one on must fit where it goes
    Typing reopened = t;
    std::string carried;
    for (size_t p = at; p < mask.size(); ++p) {
        if (!mask.position[p]) continue;
        std::swap(carried, reopened.places[p]);
        if (!reopened.places[p].empty() && mask.put(p, reopened.places[p], false) != reopened.places[p]) return;
    }
    t = std::move(reopened);
}

// Where a word gesture ends from `caret`, back or on: over what is not the word's first, then over the word.
template <typename InWord>
size_t wordEdge(size_t size, size_t caret, bool back, InWord inWord)
{
    size_t at = caret;
    if (back) {
        while (at > 0 && !inWord(at - 1)) --at;
        while (at > 0 && inWord(at - 1)) --at;
    } else {
        while (at < size && !inWord(at)) ++at;
        while (at < size && inWord(at)) ++at;
    }
    return at;
}

// Whether a character joins the one before it (an accent typed on its own): it is no character of its own.
bool joinsBefore(const std::string& c) { return !c.empty() && userCharacters("a" + c).size() == 1; }

// A key that joins a character to what a position holds: an accent typed after the character it joins (the
// last held before the caret), or a character typed before an accent held on its own at the caret. The
// position then holds the two as one character, where it takes it so; nullopt where the key joins nothing.
std::optional<Typing> joined(const Places& mask, const Typing& before, const std::string& key)
{
    if (before.anchor != before.caret || before.inserting) return std::nullopt;
    Typing t = before;
    const bool accent = joinsBefore(key);
    size_t at = t.caret;
    if (accent) {
        if (at == 0) return std::nullopt;
        at = mask.priorPosition(at - 1);
        if (!mask.position[at] || t.places[at].empty()) return std::nullopt;
    } else if (at >= mask.size() || !mask.position[at] || !joinsBefore(t.places[at])) {
        return std::nullopt;
    }
    const std::string both = accent ? t.places[at] + key : key + t.places[at];
    if (userCharacters(both).size() != 1) return std::nullopt;
    const auto held = mask.put(at, both, false);
    if (!held) return std::nullopt;
    t.places[at] = *held;
    if (!accent) t.caret = t.anchor = mask.nextPosition(at + 1);
    t.passedFrom.reset();
    return t;
}

bool isDigit(const std::string& c) { return c.size() == 1 && c.front() >= '0' && c.front() <= '9'; }

// A gesture on a number as typed: its characters between the selection's ends give way to what it puts in.
Typing numberEdited(const std::string& mask, const Typing& before, Gesture gesture, const std::string& text)
{
    Typing t = before;
    t.inserting = false;
    t.passedFrom.reset();
    const size_t size = t.places.size();
    size_t from = std::min({t.anchor, t.caret, size}), to = std::min(std::max(t.anchor, t.caret), size);
    // a separator or the point between two digits is of their word
    auto inWord = [&](size_t at) {
        const std::string& c = t.places[at];
        if (isDigit(c)) return true;
        return (c == "," || c == ".") && at > 0 && at + 1 < size && isDigit(t.places[at - 1]) && isDigit(t.places[at + 1]);
    };
    std::vector<std::string> put;
    switch (gesture) {
    case Gesture::Key:
    case Gesture::Paste:
        for (std::string_view c : userCharacters(text)) put.emplace_back(c);
        break;
    case Gesture::Backspace: from -= from == to && from > 0; break;
    case Gesture::Delete: to += from == to && to < size; break;
    case Gesture::BackspaceWord:
        if (from == to) from = wordEdge(size, from, true, inWord);
        break;
    case Gesture::DeleteWord:
        if (from == to) to = wordEdge(size, to, false, inWord);
        break;
    case Gesture::Cut: break;
    }
    if (from == to && put.empty()) return t;
    t.places.erase(t.places.begin() + static_cast<std::ptrdiff_t>(from), t.places.begin() + static_cast<std::ptrdiff_t>(to));
    t.places.insert(t.places.begin() + static_cast<std::ptrdiff_t>(from), put.begin(), put.end());
    t.caret = t.anchor = from + put.size();
    std::string joined;
    for (const std::string& c : t.places) joined += c;
    return takesNumber(mask, joined) ? t : before;
}

}  // namespace

Typing numberTyping(const std::string& text)
{
    Typing t;
    t.number = true;
    for (std::string_view c : userCharacters(text)) t.places.emplace_back(c);
    t.caret = t.anchor = t.places.size();
    return t;
}

bool takesNumber(const std::string& mask, const std::string& text)
{
    int whole = 0, fraction = 0, wholePlaces = 0, fractionPlaces = 0;
    bool point = false;
    for (char c : mask) {
        if (c == '.') point = true;
        else if (c == '#' || c == '0') ++(point ? fractionPlaces : wholePlaces);
    }
    const bool negative = !mask.empty() && mask.front() == '-';
    point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') ++(point ? fraction : whole);
        else if (c == '.' && !point && fractionPlaces > 0) point = true;
        else if (c == ',' && !point) continue;
        else if (c == '-' && i == 0 && negative) continue;
        else return false;
    }
    return whole <= wholePlaces && fraction <= fractionPlaces;
}

bool passesLiteral(const std::string& mask, Typing& t, const std::string& key)
{
    const Places m(mask);
    const std::optional<size_t> passed = t.passedFrom;
    const size_t keyAt = std::min(t.anchor, t.caret);
    // what the key passes once typed: the literals after it, or those after its own place when it types the
    // literal there
    t.passedFrom = m.literal(keyAt) && m.chars[keyAt] == key ? keyAt + 1 : 0;
    if (t.anchor != t.caret) return false;
    const size_t end = m.nextPosition(std::min(t.caret, m.size()));
    size_t start = end;
    while (start > 0 && m.literal(start - 1)) --start;
    size_t from = std::max(start, passed.value_or(0));
    if (!passed && end < m.size() && m.takes(end, key)) return false;
    while (from < end && m.chars[from] != key) ++from;
    if (from >= end || from == t.caret) return false;
    t.passedFrom = from + 1;
    return true;
}

Typing typingOf(const std::string& mask, const std::vector<std::string>& held)
{
    const Places m(mask);
    Typing t;
    size_t next = 0;
    t.caret = m.size();
    for (size_t at = 0; at < m.size(); ++at) {
        if (!m.position[at]) {
            t.places.push_back(m.chars[at]);
            continue;
        }
        if (next == held.size() && t.caret == m.size()) t.caret = at;
        t.places.push_back(next < held.size() ? held[next] : std::string());
        ++next;
    }
    t.anchor = t.caret;
    return t;
}

std::vector<std::string> heldOf(const std::string& mask, const Typing& t)
{
    const Places m(mask);
    std::vector<std::string> out;
    for (size_t at = 0; at < std::min(m.size(), t.places.size()); ++at)
        if (m.position[at] && !t.places[at].empty()) out.push_back(t.places[at]);
    return out;
}

Typing edited(const std::string& mask, const Typing& before, Gesture gesture, const std::string& text)
{
    if (before.number) return numberEdited(mask, before, gesture, text);
    const Places m(mask);
    Typing t = before;
    t.places.resize(m.size());
    for (size_t at = 0; at < m.size(); ++at)
        if (!m.position[at]) t.places[at] = m.chars[at];
    t.caret = std::min(t.caret, m.size());
    t.anchor = std::min(t.anchor, m.size());
    const size_t from = std::min(t.anchor, t.caret), to = std::max(t.anchor, t.caret);
    const bool picked = from != to;
    // every gesture but a key ends inserting, and passes no literal
    t.inserting = false;
    t.passedFrom.reset();
    t.literalTyped = false;

    switch (gesture) {
    case Gesture::Key: {
        t.inserting = before.inserting;
        t.passedFrom = before.passedFrom;
        if (auto j = joined(m, t, text)) return *j;
        if (passesLiteral(mask, t, text)) {
            t.literalTyped = true;
            return t;
        }
        if (leavesAnEmptyPosition(m, t, text)) return before;
        if (picked) {
            empty(m, t, from, to);
            t.caret = t.anchor = from;
        } else if (before.inserting) {
            reopenAtCaret(m, t, text);
        }
        t.literalTyped = putIn(m, t, {text});
        const Closed closed = closeUp(m, t);
        if (closed == Closed::DoesNotFit) return before;
        // keys typed over a picked part fill its positions in turn
        if (closed == Closed::Moved && picked) t.inserting = true;
        return t;
    }
    case Gesture::Paste: {
        if (picked) {
            empty(m, t, from, to);
            t.caret = t.anchor = from;
        }
        std::vector<std::string> chars;
        for (std::string_view c : userCharacters(text)) chars.emplace_back(c);
        // A character of the plain character set that no position takes is left out, as pastes always have
        // (a number written with other separators); one of another script that no position takes and no
        // literal is (a digit of another script, an emoji) would be lost unseen: the paste does nothing.
        for (const std::string& c : chars) {
            bool fits = c.size() == 1;
            for (size_t at = 0; at < m.size() && !fits; ++at) fits = m.position[at] ? m.takes(at, c) : m.chars[at] == c;
            if (!fits) return before;
        }
        // a paste that brings the literals before the caret's position, and more, as a copy of what the mask
        // shows does, is read from their place
        if (t.caret < m.size() && m.position[t.caret]) {
            size_t run = t.caret;
            while (run > 0 && m.literal(run - 1)) --run;
            bool brought = chars.size() > t.caret - run;
            for (size_t at = run; brought && at < t.caret; ++at) brought = chars[at - run] == m.chars[at];
            if (brought) t.caret = t.anchor = run;
        }
        if (!chars.empty()) t.literalTyped = putIn(m, t, chars);
        return closeUp(m, t) == Closed::DoesNotFit ? before : t;
    }
    case Gesture::Backspace:
    case Gesture::Delete:
    case Gesture::Cut:
    case Gesture::BackspaceWord:
    case Gesture::DeleteWord:
        if (picked) {
            empty(m, t, from, to);
            t.caret = t.anchor = from;
        } else if (gesture == Gesture::Backspace && t.caret > 0) {
            t.caret = t.anchor = m.priorPosition(t.caret - 1);
            empty(m, t, t.caret, t.caret + 1);
        } else if (gesture == Gesture::Delete) {
            empty(m, t, t.caret, t.caret + 1);
        } else if (gesture == Gesture::BackspaceWord || gesture == Gesture::DeleteWord) {
            const bool back = gesture == Gesture::BackspaceWord;
            const size_t edge = wordEdge(m.size(), t.caret, back, [&](size_t at) { return m.position[at]; });
            empty(m, t, std::min(edge, t.caret), std::max(edge, t.caret));
            t.caret = t.anchor = std::min(edge, t.caret);
        }
        const Closed closed = closeUp(m, t);
        if (closed == Closed::DoesNotFit) return before;
        t.inserting = closed == Closed::Moved;
        return t;
    }
    return t;
}

}  // namespace vr::editmask
