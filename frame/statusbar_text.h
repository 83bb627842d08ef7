// The texts the status bar sends to the DataPane engine (its generated syntax and its Modify texts), with
// every value escaped by the engine's rules, so that a value holding quotes or tildes shows exactly as given.
#pragma once

#include <string>
#include <string_view>

#include "runtime/datapane/syntax/escape.h"

namespace statusbar_text {

// Escapes a text for one more level of quoting in `outer`: "~" before a tilde and before that quote, and the
// control characters as ~t, ~r, ~n. The other quote stays as it is, so ordinary values read as written.
inline std::string nest(std::string_view text, char outer)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '~' || c == outer) {
            out += '~';
            out += c;
        } else if (c == '\t') {
            out += "~t";
        } else if (c == '\r') {
            out += "~r";
        } else if (c == '\n') {
            out += "~n";
        } else {
            out += c;
        }
    }
    return out;
}

// expression="'value'" of a text item, as the generator writes it.
inline std::string textExpression(std::string_view value)
{
    return "\"" + nest(vr::dp::quoteExpressionString(value, '\''), '"') + "\"";
}

// expression="bitmap('file')" of a bitmap item (generator and Modify alike).
inline std::string bitmapExpression(std::string_view file)
{
    return "\"" + nest("bitmap(" + vr::dp::quoteExpressionString(file, '\'') + ")", '"') + "\"";
}

// A display format in double quotes (the clock's format= in the syntax).
inline std::string formatAttribute(std::string_view format) { return "\"" + nest(format, '"') + "\""; }

// {id}.Expression='"value"' of a text item, sent to Modify.
inline std::string modifyText(std::string_view id, std::string_view value)
{
    return std::string(id) + ".Expression='" + nest(vr::dp::quoteExpressionString(value, '"'), '\'') + "' ";
}

// {id}.Expression="bitmap('file')" of a bitmap item, sent to Modify.
inline std::string modifyBitmap(std::string_view id, std::string_view file)
{
    return std::string(id) + ".Expression=" + bitmapExpression(file) + " ";
}

// The clock's new format, sent to Modify.
inline std::string modifyTimerFormat(std::string_view format)
{
    return "zeb_timer.Format='" + nest(format, '\'') + "'";
}

}  // namespace statusbar_text
