// The data type of a table column as the syntax writes it ("char(20)", "decimal(2)", "long", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vr::dp {

struct ColumnType {
    enum class Kind { Char, Long, Number, Real, Decimal, Date, DateTime, Time, Timestamp, ULong, Integer };
    Kind kind = Kind::Char;
    int size = 0;  // width of char(n), places of decimal(n)

    // Lower-case canonical text: "char(20)", "decimal(2)", "number", ...
    std::string text() const;
    bool isString() const { return kind == Kind::Char; }
    bool isNumeric() const;

    // Case-insensitive; blanks inside the parentheses allowed. nullopt for anything else.
    static std::optional<ColumnType> parse(std::string_view text);

    bool operator==(const ColumnType&) const = default;
};

}  // namespace vr::dp
