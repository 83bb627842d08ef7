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

// "call op constant" straight into truth bytes, for a call made above that gives a number from a plain column
// (Pos with a constant target, Len) and a non-NULL number constant: the number of each row is compared as it
// is worked out, with no batch of numbers and NULL flags between. `general` is the same comparison built the
// general way; it is taken (and answers for sources without direct column access) only when a node is
// returned, else nullptr and `general` is left alone.
std::unique_ptr<Node> fuseStringCallCompare(CmpOp op, Node& call, const Scalar& constant, std::unique_ptr<Node>& general);

}  // namespace vr::dp
