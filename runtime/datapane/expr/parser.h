// Turns expression text into a parse tree: literals ('...' and "..." with "~" escapes, numbers), names,
// "#n", calls (names case-insensitive, blanks before "(" allowed), the Case form, operators and parentheses.
#pragma once

#include <string>
#include <string_view>

#include "runtime/datapane/expr/ast.h"

namespace vr::dp {

class Parser {
public:
    // The tree, or nullptr with `error` set. Never throws on any input.
    static AstPtr parse(std::string_view text, std::string& error);
    // A sort key list: "a A, b D", "a A b D", "#1 A", "LookUpDisplay(c)  A"; each key with its direction.
    struct SortKey {
        AstPtr expr;
        std::string text;  // the key as written, trimmed
        bool ascending = true;
    };
    static bool parseSortKeys(std::string_view text, std::vector<SortKey>& keys, std::string& error);
};

// Decodes the "~" escapes of a quoted literal body: ~' ~" ~~ ~n ~r ~t ~f ~b ~v and ~ddd (decimal code).
std::string unescapeTilde(std::string_view body);

}  // namespace vr::dp
