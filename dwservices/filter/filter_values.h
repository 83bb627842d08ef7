// What both filter dialogs share: a value written as a literal of the column's type (strings quoted with the
// engine's escapes, so a quote, a tilde or expression text filters on exactly that value), the test of an
// expression against the served DataPane's definition without touching its rows, and the distinct values
// of a column read through the served DataPane's transaction with one quoted, read-only query.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/view/datapane_control.h"

namespace filtervalues {

// The literal of `text` for a column of type `colType` (as Describe ".ColType" answers); nullopt when the
// text is not a value of that type. An unknown type takes the text as a string.
std::optional<std::string> literal(const std::string& colType, const std::string& text);

// 1 when the served DataPane's definition accepts the filter expression and it names no column hidden from
// the person (DataPane::hiddenFromPerson), -1 when not; "" is accepted.
int verify(vr::DataPaneControl& served, const std::string& expression);

// The distinct values of `column` of the served DataPane, false when they cannot be read (no connected
// transaction, a database name that is not "table.column").
bool distinctValues(vr::DataPaneControl& served, const std::string& column, std::vector<std::string>& values);

}  // namespace filtervalues
