// The pattern language of the expression function Match: "^" and "$" anchors, ".", classes "[a-z]" and
// "[^..]", the repeats "*", "+" and "?", and "\" escapes. A pattern is compiled once into a list of items and
// run as a set of states over the text, so a match costs at most (text length + 1) x (items + 1) steps
// whatever the pattern: no pattern can make one call take exponential time.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vr::dp {

class MatchPattern {
public:
    // nullopt for a malformed pattern (an unterminated class).
    static std::optional<MatchPattern> compile(std::string_view pattern);

    // True when the pattern occurs in `text` (anchored where the pattern says).
    bool matches(std::string_view text) const;
    // The steps matches() takes at most on a text of `textSize` bytes.
    std::size_t cost(std::size_t textSize) const { return (textSize + 1) * (m_items.size() + 1); }

private:
    struct Item {
        std::bitset<256> accepts;
        char repeat = 0;  // 0 exactly once, '*' any number, '?' at most once ("a+" is "a" then "a*")
    };
    std::vector<Item> m_items;
    bool m_anchorStart = false;
    bool m_anchorEnd = false;
};

}  // namespace vr::dp
