// PostgreSQL lays its message out as the main message, then one part per field ("DETAIL:  ", "HINT:  ",
// "CONTEXT:  "), each on a line of its own; a quoted value may itself hold line breaks and any words.
#include "runtime/db/error_text.h"

namespace vr::db {

namespace {

// The details whose text quotes the values of the failing row or of a key.
constexpr std::string_view kValueDetails[] = {
    "DETAIL:  Failing row contains (",
    "DETAIL:  Key (",
    "DETAIL:  Partition key of the failing row contains (",
};

}  // namespace

std::string withoutQuotedValues(std::string_view text)
{
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        const std::string_view line = text.substr(at + 1);
        for (std::string_view detail : kValueDetails) {
            // Nothing after the start of such a detail can be told apart from the values it quotes: it all goes.
            if (!line.starts_with(detail)) continue;
            size_t end = at;
            while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
            return std::string(text.substr(0, end));
        }
    }
    return std::string(text);
}

}  // namespace vr::db
