// Text helpers the find service's search and replace sides share: column kinds by their type's first
// four letters, positions of the find text with or without case, and the walk between a stored text and
// the same text shown through an edit mask (whose literal characters stand between the stored ones).
#pragma once

#include <string>

#include "runtime/builtins/text.h"
#include "runtime/core/nullable.h"

namespace findtext {

inline std::string text(const vr::Nullable<std::string>& s) { return s.isNull() ? std::string() : *s; }

// NULL, empty or blanks only.
inline bool blank(const vr::Nullable<std::string>& s)
{
    return s.isNull() || s->find_first_not_of(' ') == std::string::npos;
}

// "up" in any case searches towards row 1; every other direction towards the last row.
inline bool searchesUp(const vr::Nullable<std::string>& direction) { return vr::Lower(text(direction)) == "up"; }

enum class Kind { Text, Number, Integral, Unsigned, Decimal, Date, Time, Other };

// The kind a column's type names by its first four letters (lower case): datetime counts as a date,
// timestamp as a time; "real" and anything unknown search as text but cannot be replaced.
inline Kind kindOf(const std::string& lowerType)
{
    const std::string k = lowerType.substr(0, 4);
    if (k == "char") return Kind::Text;
    if (k == "numb") return Kind::Number;
    if (k == "long" || k == "inte") return Kind::Integral;
    if (k == "ulon") return Kind::Unsigned;
    if (k == "deci") return Kind::Decimal;
    if (k == "date") return Kind::Date;
    if (k == "time") return Kind::Time;
    return Kind::Other;
}

// 1-based position of find in value, 0 when absent; without case both are compared in lower case.
inline long positionOf(const std::string& value, const std::string& find, bool matchCase)
{
    return matchCase ? vr::Pos(value, find) : vr::Pos(vr::Lower(value), vr::Lower(find));
}

struct MaskSpan {
    long start = 0;
    long length = 0;
};

// Where `length` stored characters from `start` stand in the shown text (from the first to the last of
// them, mask literals between them included).
inline MaskSpan storedToShown(const std::string& shown, const std::string& stored, long start, long length)
{
    MaskSpan span;
    size_t i = 1;
    for (size_t j = 1; j <= shown.size(); ++j) {
        if (i > stored.size() || shown[j - 1] != stored[i - 1]) continue;  // a literal of the mask
        if (static_cast<long>(i) == start) span.start = static_cast<long>(j);
        if (static_cast<long>(i) == start + length - 1) {
            span.length = static_cast<long>(j) - (span.start - 1);
            break;
        }
        ++i;
    }
    return span;
}

// The stored characters behind the shown characters from `start` for `length` (mask literals dropped).
inline std::string shownToStored(const std::string& shown, const std::string& stored, long start, long length)
{
    std::string out;
    size_t k = 1;
    for (size_t i = 1; i <= shown.size(); ++i) {
        if (k > stored.size() || shown[i - 1] != stored[k - 1]) continue;
        const long at = static_cast<long>(i);
        if (at >= start && at <= start + length - 1) out += stored[k - 1];
        else if (at > start + length - 1) break;
        ++k;
    }
    return out;
}

}  // namespace findtext
