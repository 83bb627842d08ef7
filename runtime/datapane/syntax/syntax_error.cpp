// Positions of syntax errors as line and column, the form every error text of the engine uses.
#include "runtime/datapane/syntax/syntax_error.h"

namespace vr::dp {

std::string SyntaxError::text() const
{
    return "Line " + std::to_string(line) + " Column " + std::to_string(column) + ": " + message;
}

SyntaxError SyntaxError::at(std::string_view text, std::size_t offset, std::string message)
{
    if (offset > text.size()) offset = text.size();
    SyntaxError e;
    e.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++e.line;
            lineStart = i + 1;
        }
    }
    e.column = offset - lineStart + 1;
    e.message = std::move(message);
    return e;
}

}  // namespace vr::dp
