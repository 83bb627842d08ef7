// The expression function catalogue: every name with its category, its typing rules and, for the row-level
// functions, the implementation over scalars. Aggregates and form functions are evaluated by the binder's
// own nodes; this table only types them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/datapane/expr/expr_types.h"

namespace vr::dp {

enum class FnKind {
    Scalar,  // a pure function of its arguments
    Aggregate,  // over all rows (Sum, Avg, Count ...)
    Running,  // per row against all rows (CumulativeSum, CumulativePercent, Percent)
    Row,  // asks the row context (IsRowNew, GetRow, LookUpDisplay ...)
    CrossTab,  // only inside a crosstab: refused
};

struct FunctionInfo {
    const char* name;  // as the catalogue writes it
    const char* category;
    FnKind kind;
    // Overloads: argument type letters ':' result letter, separated by '|'. B boolean, N number,
    // S string, D date, T time, M datetime, A any; '=' as result means "the type of the first argument",
    // '*' a trailing repeat of the last letter. "" = any arguments with no typing (Case, If, Describe).
    const char* signature;
};

// The catalogue in its stored order (103 names).
const std::vector<FunctionInfo>& functionCatalogue();
// Case-insensitive lookup; nullptr when unknown.
const FunctionInfo* findFunction(std::string_view name);

// Result type of a call, or an error text.
bool typeCall(const FunctionInfo& f, const std::vector<XType>& args, XType& result, std::string& error);

// Value of a Scalar-kind function (NULL arguments give NULL unless the function says otherwise). The costly
// ones (Match, Fill, Space) spend from `budget` when given and answer NULL once it is spent.
Scalar callScalar(const FunctionInfo& f, const Scalar* args, size_t n, WorkBudget* budget = nullptr);

// "Every Word Capitalised", the rest lowered; a word starts after any non-letter.
std::string wordCap(const std::string& s);

}  // namespace vr::dp
