// A compiled DataPane expression: parsed once, names bound to the columns of a row source and types
// checked once, then evaluated over many rows in batches without re-parsing. Used by filter, sort, find,
// computed fields, attribute expressions and Evaluate.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datapane/expr/expr_types.h"
#include "runtime/datapane/expr/row_source.h"

namespace vr::dp {

class Node;
struct Ast;

struct CompileOptions {
    // Aggregates over all rows and page functions are allowed (a filter may refuse them).
    bool allowAggregates = true;
    // The result must be a condition (filter, find).
    bool requireBoolean = false;
    // Columns (0-based, 1 = hidden) that the text itself may not name, by name or by number: the columns
    // hidden from the person who typed it. Such a name is refused as an unknown one is, so that the answer
    // does not tell that the column exists; the computed fields the text names keep their own columns.
    // While any column is hidden, Describe is refused too: its Evaluate would read any column.
    const std::vector<uint8_t>* hiddenColumns = nullptr;
};

// What an expression reads of the rows: the columns (0-based, in order) it reads in the row it is evaluated
// in, those it reads over other rows (the arguments of its aggregate and running functions), and whether it
// asks what no column tells (the row's number, status or selection, a page, the current row, Describe).
// Computed fields it names read what their own expressions read.
struct ExpressionReads {
    std::vector<int> inRow;
    std::vector<int> overRows;
    bool rowContext = false;
};

class Expression {
public:
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Compiles against `source`, which must outlive the expression. nullptr with `error` on any fault:
    // syntax, unknown column or function, wrong argument types (strict), wrong result type.
    static std::unique_ptr<Expression> compile(std::string_view text, const RowSource& source, std::string& error,
                                               CompileOptions options = {});
    // Compiles an already parsed tree (sort keys).
    static std::unique_ptr<Expression> compileTree(const Ast& tree, std::string_view text, const RowSource& source,
                                                   std::string& error, CompileOptions options = {});

    XType type() const;
    // True when the expression is nothing but a column reference ("name" or "#n"): its string values are
    // then views into the row storage, which outlive the evaluation.
    bool isColumnReference() const;
    const std::string& text() const { return m_text; }

    // The value in one row (kNoRow: no row context).
    Scalar evaluate(uint32_t row);
    // Values for rows[0..n), any n; `sink(offset, batch)` receives each batch of at most kBatch values.
    // Stops early once the budget is spent (see overBudget()).
    template <class Sink>
    void evaluateRows(const uint32_t* rows, size_t n, Sink&& sink)
    {
        beginPass();
        for (size_t at = 0; at < n && !overBudget(); at += ColumnVector::kBatch) {
            size_t count = std::min(ColumnVector::kBatch, n - at);
            sink(at, evalBatch(rows + at, count));
        }
    }
    // For a condition: the index of the first row of rows[0..n) where it is TRUE, or -1.
    long findFirst(const uint32_t* rows, size_t n);
    // For a condition: truth[k] = 1 where the value is TRUE (NULL and FALSE give 0).
    void evaluateTruth(const uint32_t* rows, size_t n, std::vector<uint8_t>& truth);
    // The same over the rows of `first` followed by those of `second`, in one run (one budget), so that two
    // lists of rows need not be copied into one.
    void evaluateTruth(std::span<const uint32_t> first, std::span<const uint32_t> second, std::vector<uint8_t>& truth);
    // True when the expression holds an aggregate or running function: its rows' values depend on other rows
    // (those of setAggregateRows()).
    bool usesAggregates() const { return m_aggregates; }
    const ExpressionReads& reads() const { return m_reads; }

    // Each evaluation run (evaluate, evaluateRows, findFirst, evaluateTruth) has a WorkBudget of its own,
    // unless a budget shared by several expressions of one operation (the keys of a sort) is given here.
    void shareBudget(WorkBudget* budget) { m_sharedBudget = budget; }
    // True when the last run spent more than its budget: its answers are incomplete and must not be used.
    bool overBudget() const { return budget().exhausted(); }
    // Aggregates run over these rows instead of the source's rows (nullptr: the source's rows again).
    void setAggregateRows(const std::vector<uint32_t>* rows) { m_aggregateRows = rows; }

private:
    Expression() = default;
    WorkBudget& budget() { return m_sharedBudget ? *m_sharedBudget : m_ownBudget; }
    const WorkBudget& budget() const { return m_sharedBudget ? *m_sharedBudget : m_ownBudget; }
    void beginPass();
    const ColumnVector& evalBatch(const uint32_t* rows, size_t n);

    std::string m_text;
    const RowSource* m_source = nullptr;
    std::unique_ptr<Node> m_root;
    uint64_t m_pass = 0;
    WorkBudget m_ownBudget;
    WorkBudget* m_sharedBudget = nullptr;
    const std::vector<uint32_t>* m_aggregateRows = nullptr;
    bool m_aggregates = false;
    ExpressionReads m_reads;
};

}  // namespace vr::dp
