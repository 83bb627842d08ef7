// Column type names: the answers of ".ColType" start with the letters callers test ("char(", "numb", "long").
#include "runtime/datapane/syntax/column_type.h"

#include <charconv>

#include "runtime/datapane/syntax/escape.h"

namespace vr::dp {

namespace {
// Converts between the text of a column type and its kind and size, with one table of names
// serving both directions. parse strips blanks and case, splits off a size in parentheses, then
// checks that size against the rules of the kind found; text writes the canonical form back.
struct TypeName {
    const char* name;
    ColumnType::Kind kind;
    bool sized;
};
constexpr TypeName kTypes[] = {
    {"char", ColumnType::Kind::Char, true},         {"long", ColumnType::Kind::Long, false},
    {"number", ColumnType::Kind::Number, false},    {"real", ColumnType::Kind::Real, false},
    {"decimal", ColumnType::Kind::Decimal, true},   {"date", ColumnType::Kind::Date, false},
    {"datetime", ColumnType::Kind::DateTime, false}, {"time", ColumnType::Kind::Time, false},
    {"timestamp", ColumnType::Kind::Timestamp, false}, {"ulong", ColumnType::Kind::ULong, false},
    {"integer", ColumnType::Kind::Integer, false},
};
constexpr int kMaxCharWidth = 1 << 24;
}  // namespace

// A sized kind is written with its size even when the source had none, so "decimal" reads back as
// "decimal(0)".
std::string ColumnType::text() const
{
    for (const TypeName& t : kTypes) {
        if (t.kind != kind) continue;
        std::string s = t.name;
        if (t.sized) s += "(" + std::to_string(size) + ")";
        return s;
    }
    return "char(" + std::to_string(size) + ")";
}

bool ColumnType::isNumeric() const
{
    return kind == Kind::Long || kind == Kind::Number || kind == Kind::Real || kind == Kind::Decimal
        || kind == Kind::ULong || kind == Kind::Integer;
}

std::optional<ColumnType> ColumnType::parse(std::string_view text)
{
    std::string s;
    for (char c : lowerAscii(text))
        if (c != ' ' && c != '\t') s += c;
    std::string base = s;
    std::optional<int> size;
    std::size_t open = s.find('(');
    if (open != std::string::npos) {
        // The text holds at least the "(" here, so back() is valid. Requiring the ")" last also
        // keeps the length below from wrapping: "char(20)" has 8 characters with open at 4, which
        // leaves 2 digits.
        if (s.back() != ')') return std::nullopt;
        base = s.substr(0, open);
        std::string digits = s.substr(open + 1, s.size() - open - 2);
        int n = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The number must fill the parentheses: "20,2" stops at the comma and is refused, as are
        // empty, negative and overflowing sizes.
        if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || n < 0) return std::nullopt;
        size = n;
    }
    for (const TypeName& t : kTypes) {
        if (base != t.name) continue;
        ColumnType ct;
        ct.kind = t.kind;
        if (t.kind == Kind::Char) {
            // A char needs a width of at least 1, while a decimal may leave its places out and
            // then has 0.
            if (!size || *size < 1 || *size > kMaxCharWidth) return std::nullopt;
            ct.size = *size;
        } else if (t.kind == Kind::Decimal) {
            if (size && *size > 18) return std::nullopt;
            ct.size = size.value_or(0);
        } else if (size) {
            return std::nullopt;
        }
        return ct;
    }
    return std::nullopt;
}

}  // namespace vr::dp
