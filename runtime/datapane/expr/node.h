// Nodes of a bound expression (internal): each evaluates a batch of rows into its own output vector.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/datapane/expr/ast.h"
#include "runtime/datapane/expr/expr_types.h"
#include "runtime/datapane/expr/expression.h"
#include "runtime/datapane/expr/row_source.h"

namespace vr::dp {

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

struct EvalContext {
    const RowSource* source = nullptr;
    uint64_t pass = 0;  // changes per evaluation run; aggregates recompute once per run
    WorkBudget* budget = nullptr;  // what the operation may still spend
    // The rows aggregates run over when not the source's rows (a filter: the filtered rows too).
    const std::vector<uint32_t>* aggregateRows = nullptr;
};

class Node {
public:
    explicit Node(XType t) : m_type(t) {}
    virtual ~Node() = default;
    XType type() const { return m_type; }
    // The 0-based column this node reads as it stands (a plain column reference), else -1.
    virtual int columnReference() const { return -1; }
    // The value of a literal, else nullptr.
    virtual const Scalar* constant() const { return nullptr; }
    // Values for rows[0..n), n <= kBatch; the answer stays valid until the next call.
    virtual const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) = 0;
    // For conditions: truth[k] = 1 where the value is TRUE (FALSE and NULL give 0).
    virtual void evalTruth(EvalContext& ctx, const uint32_t* rows, size_t n, uint8_t* truth)
    {
        const ColumnVector& v = eval(ctx, rows, n);
        for (size_t k = 0; k < n; ++k) truth[k] = static_cast<uint8_t>(v.null[k] == 0 && v.b[k] != 0);
    }

protected:
    XType m_type;
    ColumnVector m_out;
};

// Binds a parse tree: names to columns (computed fields inlined), calls to the catalogue, types checked.
// `aggregates`, when given, tells whether an aggregate or running function was bound; `reads`, what it reads.
std::unique_ptr<Node> bindTree(const Ast& tree, const RowSource& source, const CompileOptions& options,
                               std::string& error, bool* aggregates = nullptr, ExpressionReads* reads = nullptr);

}  // namespace vr::dp
