// Literals of the expression language built from typed values, never from raw text: strings quoted with the
// "~" escapes, numbers in C-locale form, dates and times in the typed literal form Date('yyyy-mm-dd').
// Callers that build filter or find text from data use these.
#pragma once

#include <optional>
#include <string>

#include "runtime/core/value.h"

namespace vr::dp {

// nullopt for NULL (the language has no NULL literal: use IsNull(col)) and for blobs and objects.
std::optional<std::string> expressionLiteral(const Value& value);

}  // namespace vr::dp
