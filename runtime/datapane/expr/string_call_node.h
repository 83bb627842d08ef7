// Calls of the string functions that only read their text arguments (Pos, Len, Left, Right, Mid, Upper,
// Lower, Trim, LeftTrim, RightTrim), evaluated straight on the argument batches' string views: no
// value is copied out of the column storage, and substrings are answered as views into it.
#pragma once

#include <memory>
#include <vector>

#include "runtime/datapane/expr/functions.h"
#include "runtime/datapane/expr/node.h"

namespace vr::dp {

// The node for a call of `f` with bound, type-checked `args`, or nullptr (and `args` untouched) when `f`
// is not one of the functions above. `textColumn` is the column the first argument reads when it is a plain
// column (read then straight from the column's storage), else -1.
std::unique_ptr<Node> makeStringCall(const FunctionInfo& f, XType result, std::vector<std::unique_ptr<Node>>& args,
                                     int textColumn);

}  // namespace vr::dp
