// Typed values written as expression literals.
#include "runtime/datapane/expr/expression_literal.h"

#include <cmath>

#include "runtime/builtins/convert.h"

namespace vr::dp {

namespace {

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
    case ValueType::Boolean: return value.toBool() ? "(1 = 1)" : "(1 = 2)";
    case ValueType::Date: return "Date('" + value.getIf<Date>()->toIso() + "')";
    case ValueType::Time: return "Time('" + value.getIf<Time>()->toText() + "')";
    case ValueType::DateTime: return "DateTime('" + value.getIf<DateTime>()->toText() + "')";
    case ValueType::Decimal: {
        std::string text = value.getIf<Decimal>()->toString();
        return text.empty() || text[0] != '-' ? text : "(" + text + ")";
    }
    default:
        if (!value.isNumeric()) return std::nullopt;
        if (!std::isfinite(value.toDouble())) return std::nullopt;
        {
            std::string text = String(value.toDouble());
            return text.empty() || text[0] != '-' ? text : "(" + text + ")";
        }
    }
}

}  // namespace vr::dp
