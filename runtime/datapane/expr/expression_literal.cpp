// Typed values written as expression literals.
#include "runtime/datapane/expr/expression_literal.h"

#include <charconv>
#include <cmath>


namespace vr::dp {

namespace {

// Each escaped character gets a tilde, the tilde itself included, so that one in the data can't
// turn the character after it into an escape: it's becomes 'it~'s' and a~b becomes 'a~~b'.
std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        switch (c) {
        case '\'': out += "~'"; break;
        case '"': out += "~\""; break;
        case '~': out += "~~"; break;
        case '\t': out += "~t"; break;
        case '\n': out += "~n"; break;
        case '\r': out += "~r"; break;
        default: out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::optional<std::string> expressionLiteral(const Value& value)
{
    if (value.isNull()) return std::nullopt;
    switch (value.type()) {
    case ValueType::String:
    case ValueType::Char: return quoted(value.toString());
    // A boolean is written as a comparison, which yields a condition. The parentheses keep it one
    // operand wherever the caller puts it.
    case ValueType::Boolean: return value.toBool() ? "(1 = 1)" : "(1 = 2)";
    case ValueType::Date: return "Date('" + value.getIf<Date>()->toIso() + "')";
    case ValueType::Time: return "Time('" + value.getIf<Time>()->toText() + "')";
    case ValueType::DateTime: return "DateTime('" + value.getIf<DateTime>()->toText() + "')";
    case ValueType::Decimal: {
        std::string text = value.getIf<Decimal>()->toString();
        // A negative number is wrapped so that its sign can't run into an operator before it: -5
        // gives (-5), as in a - (-5).
        return text.empty() || text[0] != '-' ? text : "(" + text + ")";
    }
    default:
        if (!value.isNumeric()) return std::nullopt;
        // Infinity and NaN would print as the words inf and nan, which are not numbers to a
        // parser.
        if (!std::isfinite(value.toDouble())) return std::nullopt;
        {
            // The shortest text that reads back as the same double: 0.1 + 0.2 stays 0.30000000000000004.
            char buf[64];
            const auto written = std::to_chars(buf, buf + sizeof buf, value.toDouble());
            std::string text(buf, written.ptr);
            return text.empty() || text[0] != '-' ? text : "(" + text + ")";
        }
    }
}

}  // namespace vr::dp
