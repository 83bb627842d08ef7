// Quoting and name checks for text built from data and handed to Create, Modify, Describe or an expression:
// every quoted value is escaped with the engine's own rules, every name is checked as an identifier.
#pragma once

#include "runtime/core/ascii.h"

#include <string>
#include <string_view>

namespace vr::dp {

// "~" before a quote or a tilde; CR and LF as ~r, ~n; a tab as ~009, so that it stays part of the text (a
// tab written ~t, or as itself, separates the default of an expression form from its expression).
std::string escapeSyntaxValue(std::string_view value);

// The value escaped and enclosed in the quote character (' or ").
std::string quoteSyntaxValue(std::string_view value, char quote = '\'');

// An attribute value quoted as it is held: in an expression form ("<default>\t<expression>") the tabs are
// written ~t and read back as the form's separator; any other value is quoted as text.
std::string quoteAttributeValue(std::string_view value, bool expressionForm, char quote = '"');

// A string literal of the expression language holding exactly `value` (same escape rules).
std::string quoteExpressionString(std::string_view value, char quote = '\'');

// Inverse of escapeSyntaxValue for the text between the quotes; ~ddd (a decimal code up to 255) stands for
// that character.
std::string unescapeSyntaxValue(std::string_view body);

// Whether a quoted value holds the separator of an expression form: a tab written ~t or as itself.
bool holdsFormSeparator(std::string_view body);

// Letters, digits and underscore, not starting with a digit; with allowDot, dot-separated parts of that form
// (qualified names such as "table.column" or "header.1").
bool isIdentifier(std::string_view name, bool allowDot = false);

// Names and keywords of the syntax compare with ASCII case folded (vr::lowerAscii, vr::equalsIgnoreCase).

}  // namespace vr::dp
