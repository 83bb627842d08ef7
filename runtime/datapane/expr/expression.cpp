// The compiled expression: parse, bind, then evaluation runs over batches of rows.
#include "runtime/datapane/expr/expression.h"

#include <cstring>

#include "runtime/datapane/expr/node.h"
#include "runtime/datapane/expr/parser.h"

namespace vr::dp {

// Compiles expression text into a tree of bound nodes and runs that tree over lists of row
// numbers, in batches of at most ColumnVector::kBatch. Parsing and binding report failure as a
// null result with an error text. Single-row evaluation, the search and the truth list each begin
// a pass and then call the root node, while evalBatch() leaves beginPass() to its caller. The row
// source is held by pointer and must outlive the expression.
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

std::unique_ptr<Expression> Expression::compile(std::string_view text, const RowSource& source, std::string& error,
                                                CompileOptions options)
{
    AstPtr tree = Parser::parse(text, error);
    if (!tree) return nullptr;
    return compileTree(*tree, text, source, error, options);
}

std::unique_ptr<Expression> Expression::compileTree(const Ast& tree, std::string_view text, const RowSource& source,
                                                    std::string& error, CompileOptions options)
{
    bool aggregates = false;
    ExpressionReads reads;
    std::unique_ptr<Node> root = bindTree(tree, source, options, error, &aggregates, &reads);
    if (!root) {
        // Gives a failed bind a message even when the binder left none.
        if (error.empty()) error = "Expression is not valid";
        return nullptr;
    }
    if (options.requireBoolean && root->type() != XType::Boolean) {
        error = "Expression is not a condition";
        return nullptr;
    }
    std::unique_ptr<Expression> e(new Expression());
    e->m_text = std::string(text);
    e->m_source = &source;
    e->m_root = std::move(root);
    e->m_aggregates = aggregates;
    e->m_reads = std::move(reads);
    return e;
}

XType Expression::type() const { return m_root->type(); }

bool Expression::isColumnReference() const { return m_root->columnReference() >= 0; }

// A shared budget is not refilled here, so what earlier passes spent on it still counts.
void Expression::beginPass()
{
    ++m_pass;
    if (!m_sharedBudget) m_ownBudget = WorkBudget{};
}

const ColumnVector& Expression::evalBatch(const uint32_t* rows, size_t n)
{
    EvalContext ctx{m_source, m_pass, &budget(), m_aggregateRows};
    return m_root->eval(ctx, rows, n);
}

Scalar Expression::evaluate(uint32_t row)
{
    beginPass();
    Scalar s = evalBatch(&row, 1).get(0);
    s.type = type();
    return s;
}

// Returns an index into `rows`, not a row number: a hit at offset 5 of the second batch gives
// 1029. -1 also comes back when the budget runs out, so callers tell the two apart with
// overBudget().
long Expression::findFirst(const uint32_t* rows, size_t n)
{
    beginPass();
    EvalContext ctx{m_source, m_pass, &budget(), m_aggregateRows};
    uint8_t truth[ColumnVector::kBatch];
    for (size_t at = 0; at < n && !overBudget(); at += ColumnVector::kBatch) {
        const size_t count = std::min(ColumnVector::kBatch, n - at);
        m_root->evalTruth(ctx, rows + at, count, truth);
        // Drops the batch in which the budget ran out, before its truth bytes can yield a hit.
        if (overBudget()) break;
        if (const void* hit = std::memchr(truth, 1, count))
            return static_cast<long>(at + (static_cast<const uint8_t*>(hit) - truth));
    }
    return -1;
}

void Expression::evaluateTruth(const uint32_t* rows, size_t n, std::vector<uint8_t>& truth)
{
    evaluateTruth(std::span<const uint32_t>(rows, n), {}, truth);
}

// Both lists run in one pass on one budget. If it runs out, the remaining bytes are not computed,
// so check overBudget() before using `truth`.
void Expression::evaluateTruth(std::span<const uint32_t> first, std::span<const uint32_t> second, std::vector<uint8_t>& truth)
{
    beginPass();
    EvalContext ctx{m_source, m_pass, &budget(), m_aggregateRows};
    truth.resize(first.size() + second.size());
    uint8_t* out = truth.data();
    for (std::span<const uint32_t> rows : {first, second}) {
        const size_t n = rows.size();
        for (size_t at = 0; at < n && !overBudget(); at += ColumnVector::kBatch) {
            const size_t count = std::min(ColumnVector::kBatch, n - at);
            m_root->evalTruth(ctx, rows.data() + at, count, out + at);
        }
        // With 3 rows in `first`, the results of `second` start at byte 3.
        out += n;
    }
}

}  // namespace vr::dp
