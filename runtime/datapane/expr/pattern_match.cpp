// Match patterns: compiled to items, run by keeping every pattern position reachable so far.
#include "runtime/datapane/expr/pattern_match.h"

namespace vr::dp {

// Implements the pattern search behind MatchPattern: compile() turns the pattern into items, each
// a set of accepted bytes with a repeat mark, plus two anchor flags, and matches() advances a set
// of positions in that list over the text, one byte at a time and without backtracking. Both work
// on bytes, not on encoded characters.
std::optional<MatchPattern> MatchPattern::compile(std::string_view p)
{
    MatchPattern out;
    std::size_t i = 0;
    if (!p.empty() && p[0] == '^') {
        out.m_anchorStart = true;
        i = 1;
    }
    while (i < p.size()) {
        // "$" is an anchor only as the last character; anywhere else, as in "a$b", it stands for
        // itself.
        if (p[i] == '$' && i + 1 == p.size()) {
            out.m_anchorEnd = true;
            break;
        }
        Item item;
        const auto byte = [](char c) { return static_cast<unsigned char>(c); };
        if (p[i] == '\\' && i + 1 < p.size()) {
            item.accepts.set(byte(p[i + 1]));
            i += 2;
        } else if (p[i] == '.') {
            item.accepts.set();
            ++i;
        } else if (p[i] == '[') {
            std::size_t q = i + 1;
            const bool negate = q < p.size() && p[q] == '^';
            if (negate) ++q;
            bool first = true;  // a "]" first in the class is one of its characters
            while (q < p.size() && (p[q] != ']' || first)) {
                first = false;
                unsigned char lo = byte(p[q]), hi = lo;
                // A "-" just before the closing "]" is an ordinary character, and a reversed range
                // such as "[z-a]" adds nothing.
                if (q + 2 < p.size() && p[q + 1] == '-' && p[q + 2] != ']') {
                    hi = byte(p[q + 2]);
                    q += 3;
                } else {
                    ++q;
                }
                // The counter is wider than a byte: an unsigned char would wrap at 255 and never
                // end the loop.
                for (unsigned c = lo; c <= hi; ++c) item.accepts.set(c);
            }
            if (q >= p.size()) return std::nullopt;
            if (negate) item.accepts.flip();
            i = q + 1;
        } else {
            item.accepts.set(byte(p[i]));
            ++i;
        }
        const char repeat = i < p.size() && (p[i] == '*' || p[i] == '+' || p[i] == '?') ? p[i] : 0;
        if (repeat) ++i;
        if (repeat == '+') {
            out.m_items.push_back(item);
            item.repeat = '*';
        } else {
            item.repeat = repeat;
        }
        out.m_items.push_back(item);
    }
    return out;
}

bool MatchPattern::matches(std::string_view text) const
{
    const std::size_t m = m_items.size();
    std::vector<unsigned char> now(m + 1, 0), next(m + 1, 0);
    // Items that may be skipped carry their state on to the next one.
    const auto close = [&](std::vector<unsigned char>& states) {
        // Going from left to right, one pass crosses a whole run of skippable items: in "a*b*"
        // state 0 reaches state 2.
        for (std::size_t i = 0; i < m; ++i)
            if (states[i] && m_items[i].repeat) states[i + 1] = 1;
    };
    // State i means that the items before i are matched; state m means the whole pattern is.
    now[0] = 1;
    close(now);
    for (std::size_t at = 0;; ++at) {
        if (now[m] && !m_anchorEnd) return true;
        if (at == text.size()) break;
        const unsigned char c = static_cast<unsigned char>(text[at]);
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (std::size_t i = 0; i < m; ++i) {
            if (!now[i] || !m_items[i].accepts.test(c)) continue;
            // A "*" item stays in place to take more; close() then also opens the item after it.
            next[m_items[i].repeat == '*' ? i : i + 1] = 1;
            any = true;
        }
        if (!m_anchorStart) next[0] = 1;  // a match may also start at the next character
        else if (!any) return false;
        close(next);
        now.swap(next);
    }
    return now[m] != 0;
}

}  // namespace vr::dp
