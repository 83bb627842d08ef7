// Small pieces of Modify text the report service writes everywhere: numbers, enumeration codes, quoted
// values escaped with the engine's own rules, names checked as identifiers, and the reading of Describe
// answers as numbers (a text that is not a plain number counts as 0).
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "runtime/builtins/platform_enums.h"
#include "runtime/core/nullable.h"
#include "runtime/datapane/syntax/escape.h"

namespace report_syntax {

inline const std::string kInvalidUnit = "Error!  Invalid DW Unit";
inline const std::string kFileNotFound = "Error!  File not found";
inline const std::string kCalcSize = "Error!  Error calculating size";
inline const std::string kInvalidShift = "Error!  Invalid DataPane Shift";
inline const std::string kInvalidExpression = "Error!  Invalid Expression";
inline const std::string kInvalidName = "Error!  Invalid Name";
inline const std::string kPrintFailed = "Error!  Print failed";
inline const std::string kTransparent = "536870912";

inline std::string num(long long n) { return std::to_string(n); }

// A plain signed decimal number (a fraction allowed); what the platform's IsNumber accepts of a Describe answer.
inline bool isNumber(const std::string& s)
{
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') digits = true;
        else if (s[i] == '.' && !dot) dot = true;
        else return false;
    }
    return digits;
}

// The platform's Integer/Long of a text: the whole part of a number, 0 for anything else.
inline long long toNumber(const std::string& s)
{
    if (!isNumber(s)) return 0;
    const char* b = s.data() + (s[0] == '+' ? 1 : 0);
    long long n = 0;
    std::from_chars(b, s.data() + s.size(), n);
    return n;
}

// A Describe answer as the value it stands for: an expression value comes wrapped in double quotes with
// its quotes and tildes escaped; only that wrapper is taken off, so the value goes back unchanged.
inline std::string valueAsRead(const std::string& answer)
{
    if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"')
        return vr::dp::unescapeSyntaxValue(std::string_view(answer).substr(1, answer.size() - 2));
    return answer;
}

inline std::string esc(const std::string& value) { return vr::dp::escapeSyntaxValue(value); }

// One attribute piece: " name.attr='value'" with the value escaped.
inline std::string piece(const std::string& name, const std::string& attr, const std::string& value)
{
    return " " + name + attr + "='" + esc(value) + "'";
}

// The reverse of one attribute: the value exactly as Describe answered it. An expression value comes in the
// syntax's own double-quoted form and goes back in that form; any other value is escaped into quotes.
inline std::string reversePiece(const std::string& name, const std::string& attr, const std::string& answer)
{
    if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"') return " " + name + attr + "=" + answer;
    // An attribute that was not set answers "?"; written back bare it is unset again.
    if (answer == "?") return " " + name + attr + "=?";
    return piece(name, attr, answer);
}

// Band names may be qualified ("header.1"); object names may not.
inline bool validBand(const vr::Nullable<std::string>& band) { return !band.isNull() && vr::dp::isIdentifier(*band, true); }
inline bool validObject(const vr::Nullable<std::string>& name) { return !name.isNull() && vr::dp::isIdentifier(*name); }

template <class E>
inline std::string codeText(const vr::Nullable<E>& value, int low, int high)
{
    if (value.isNull()) return {};
    int n = static_cast<int>(*value);
    return n >= low && n <= high ? num(n) : std::string();
}

inline std::string borderText(const vr::Nullable<vr::Border>& b) { return codeText(b, 0, 6); }

inline std::string charsetText(const vr::Nullable<vr::FontCharSet>& c)
{
    if (c.isNull()) return "1";
    int n = static_cast<int>(*c);
    return n == 0 || n == 2 || n == 128 || n == 255 ? num(n) : std::string("1");
}

inline std::string backgroundTail(const vr::Nullable<int32_t>& back)
{
    if (back.isNull()) return " background.mode='1' background.color='" + kTransparent + "')";
    return " background.color='" + num(*back) + "')";
}

inline std::string colorText(const vr::Nullable<int32_t>& c) { return c.isNull() ? std::string("0") : num(*c); }

inline bool isError(const std::string& answer) { return answer.rfind("Error!", 0) == 0; }

}  // namespace report_syntax
