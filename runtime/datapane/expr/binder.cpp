// The binder and the node types of a bound expression. Operators, column reads and literals run as tight
// loops over a batch; functions run per row over scalars; aggregates compute once per evaluation run.
#include <algorithm>
#include "runtime/core/ascii.h"
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "runtime/core/datetime.h"
#include "runtime/datapane/expr/aggregate_nodes.h"
#include "runtime/datapane/expr/functions.h"
#include "runtime/datapane/expr/node.h"
#include "runtime/datapane/expr/parser.h"
#include "runtime/datapane/expr/string_call_node.h"

namespace vr::dp {

namespace {

using NodePtr = std::unique_ptr<Node>;

// The same value for every row of a batch. The binder recognises this type by dynamic_cast in
// compare() and reads value() to build a comparison that tests a column directly against it.
class LiteralNode : public Node {
public:
    // The base class is initialised before m_value, so v.type is read while v is still whole.
    explicit LiteralNode(Scalar v) : Node(v.type), m_value(std::move(v)) {}
    const Scalar& value() const { return m_value; }
    // Points into the node itself, so the result is good for as long as the node lives.
    const Scalar* constant() const override { return &m_value; }
    const ColumnVector& eval(EvalContext&, const uint32_t*, size_t n) override
    {
        // The slots hold the value from one batch to the next; only a larger batch fills more of them.
        if (n > m_filled) {
            // Relies on prepare() keeping the first m_filled slots when it grows the batch. With
            // batches of 100, 50 and 200 rows, the first fills 100 slots, the second none and the
            // third the slots 100 to 199.
            m_out.prepare(m_type, n);
            for (size_t k = m_filled; k < n; ++k) {
                if (m_type == XType::String) {
                    m_out.null[k] = m_value.null;
                    // Text slots refer to the text held in m_value instead of building a copy for
                    // each row.
                    m_out.str[k] = m_value.str;
                } else {
                    m_out.set(k, m_value);
                }
            }
            m_filled = n;
        }
        // Set on each call, because a smaller batch after a larger one skips the filling and would
        // otherwise report the old size.
        m_out.size = n;
        return m_out;
    }

private:
    Scalar m_value;
    size_t m_filled = 0;
};

// Reads one column through the row source. The binder looks for exactly this type to pick its
// direct paths (compare(), the text functions) and to accept the argument of LookUpDisplay. A
// column wrapped in another node, such as PromoteNode, no longer matches and takes the general
// path.
class ColumnNode : public Node {
public:
    ColumnNode(int column, XType t) : Node(t), m_column(column) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        // The result lives in the node's own m_out and is handed out by reference, so it holds
        // until this node is evaluated again. A parent can therefore keep the results of several
        // children at once, as each child has its own buffer.
        m_out.prepare(m_type, n);
        ctx.source->gather(m_column, rows, n, m_out);
        return m_out;
    }
    int column() const { return m_column; }
    int columnReference() const override { return m_column; }

private:
    int m_column;
};

// Date → DateTime (midnight), so that a date compares with a datetime.
class PromoteNode : public Node {
public:
    explicit PromoteNode(NodePtr inner) : Node(XType::DateTime), m_inner(std::move(inner)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& v = m_inner->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) {
            m_out.null[k] = v.null[k];
            // A date counts days and a datetime counts microseconds, so day 1 becomes
            // 86,400,000,000. The product is formed for NULL slots too; the flag copied above is
            // what marks them.
            m_out.i[k] = v.i[k] * Time::kMicrosPerDay;
        }
        return m_out;
    }

private:
    NodePtr m_inner;
};

// One comparison with the operator chosen at run time, used where values come one by one, as in
// CaseNode. Gt, Le and Ge are all expressed through <, so T needs no more than ==, != and <.
template <class T>
inline bool applyCmp(CmpOp op, const T& a, const T& b)
{
    switch (op) {
    case CmpOp::Eq: return a == b;
    case CmpOp::Ne: return a != b;
    case CmpOp::Lt: return a < b;
    case CmpOp::Gt: return b < a;
    case CmpOp::Le: return !(b < a);
    case CmpOp::Ge: return !(a < b);
    }
    return false;
}

// The operator is a template argument, so it is settled once per batch and the loop body holds a
// single comparison. NULL is not looked at here: the caller combines the flags, and every slot
// must hold a readable value.
template <CmpOp Op, class T>
inline void cmpLoop(const T* a, const T* b, uint8_t* out, size_t n)
{
    for (size_t k = 0; k < n; ++k) {
        if constexpr (Op == CmpOp::Eq) out[k] = a[k] == b[k];
        else if constexpr (Op == CmpOp::Ne) out[k] = a[k] != b[k];
        else if constexpr (Op == CmpOp::Lt) out[k] = a[k] < b[k];
        else if constexpr (Op == CmpOp::Gt) out[k] = b[k] < a[k];
        else if constexpr (Op == CmpOp::Le) out[k] = !(b[k] < a[k]);
        else out[k] = !(a[k] < b[k]);
    }
}

// Turns the run-time operator into the matching cmpLoop, one switch per batch instead of one per
// row.
template <class T>
void cmpDispatch(CmpOp op, const T* a, const T* b, uint8_t* out, size_t n)
{
    switch (op) {
    case CmpOp::Eq: cmpLoop<CmpOp::Eq>(a, b, out, n); break;
    case CmpOp::Ne: cmpLoop<CmpOp::Ne>(a, b, out, n); break;
    case CmpOp::Lt: cmpLoop<CmpOp::Lt>(a, b, out, n); break;
    case CmpOp::Gt: cmpLoop<CmpOp::Gt>(a, b, out, n); break;
    case CmpOp::Le: cmpLoop<CmpOp::Le>(a, b, out, n); break;
    case CmpOp::Ge: cmpLoop<CmpOp::Ge>(a, b, out, n); break;
    }
}

// truth[k] = 1 where both sides are non-NULL and the comparison holds, in one pass.
template <CmpOp Op, class T>
inline void truthLoop(const T* a, const T* b, const uint8_t* an, const uint8_t* bn, uint8_t* truth, size_t n)
{
    // A comparison that holds between slots marked NULL is wiped out by the flags: with a = 5, b =
    // 5 and an = 1, hit is 1 but truth becomes 0. The bitwise & and | keep the loop free of
    // branches on data.
    for (size_t k = 0; k < n; ++k) {
        bool hit;
        if constexpr (Op == CmpOp::Eq) hit = a[k] == b[k];
        else if constexpr (Op == CmpOp::Ne) hit = a[k] != b[k];
        else if constexpr (Op == CmpOp::Lt) hit = a[k] < b[k];
        else if constexpr (Op == CmpOp::Gt) hit = b[k] < a[k];
        else if constexpr (Op == CmpOp::Le) hit = !(b[k] < a[k]);
        else hit = !(a[k] < b[k]);
        truth[k] = static_cast<uint8_t>(hit & !(an[k] | bn[k]));
    }
}

// The counterpart of cmpDispatch for truth bytes: it also takes the NULL flags of both sides,
// because a truth byte has no separate flag to carry them.
template <class T>
void truthDispatch(CmpOp op, const T* a, const T* b, const uint8_t* an, const uint8_t* bn, uint8_t* truth, size_t n)
{
    switch (op) {
    case CmpOp::Eq: truthLoop<CmpOp::Eq>(a, b, an, bn, truth, n); break;
    case CmpOp::Ne: truthLoop<CmpOp::Ne>(a, b, an, bn, truth, n); break;
    case CmpOp::Lt: truthLoop<CmpOp::Lt>(a, b, an, bn, truth, n); break;
    case CmpOp::Gt: truthLoop<CmpOp::Gt>(a, b, an, bn, truth, n); break;
    case CmpOp::Le: truthLoop<CmpOp::Le>(a, b, an, bn, truth, n); break;
    case CmpOp::Ge: truthLoop<CmpOp::Ge>(a, b, an, bn, truth, n); break;
    }
}

// The general comparison of two operands of one type; the binder promotes dates and rejects mixed
// types before building it. It is also the fallback held by ColumnConstCompareNode, and what
// compare() returns when no faster form applies.
class CompareNode : public Node {
public:
    // m_operand has to be declared before m_l, since members are initialised in declaration order
    // and l is empty once it has been moved.
    CompareNode(CmpOp op, NodePtr l, NodePtr r)
        : Node(XType::Boolean), m_op(op), m_operand(l->type()), m_l(std::move(l)), m_r(std::move(r))
    {
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& a = m_l->eval(ctx, rows, n);
        const ColumnVector& b = m_r->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        // NULL on either side makes the result NULL. The values are still compared below for such
        // rows; the result byte there carries no meaning, and readers must test the flag first.
        for (size_t k = 0; k < n; ++k) m_out.null[k] = a.null[k] | b.null[k];
        switch (m_operand) {
        case XType::Number: cmpDispatch(m_op, a.num.data(), b.num.data(), m_out.b.data(), n); break;
        case XType::String: cmpDispatch(m_op, a.str.data(), b.str.data(), m_out.b.data(), n); break;
        case XType::Boolean: cmpDispatch(m_op, a.b.data(), b.b.data(), m_out.b.data(), n); break;
        // Dates, times and datetimes share the integer storage, so one loop serves all three. Both
        // sides are in the same unit because the binder has turned a date compared with a datetime
        // into a datetime.
        case XType::Date:
        case XType::Time:
        case XType::DateTime: cmpDispatch(m_op, a.i.data(), b.i.data(), m_out.b.data(), n); break;
        case XType::Any: break;
        }
        return m_out;
    }
    // Straight into the truth bytes: no batch of results, and no second pass to turn it into truth.
    void evalTruth(EvalContext& ctx, const uint32_t* rows, size_t n, uint8_t* truth) override
    {
        const ColumnVector& a = m_l->eval(ctx, rows, n);
        const ColumnVector& b = m_r->eval(ctx, rows, n);
        const uint8_t* an = a.null.data();
        const uint8_t* bn = b.null.data();
        switch (m_operand) {
        case XType::Number: truthDispatch(m_op, a.num.data(), b.num.data(), an, bn, truth, n); break;
        case XType::String: truthDispatch(m_op, a.str.data(), b.str.data(), an, bn, truth, n); break;
        case XType::Boolean: truthDispatch(m_op, a.b.data(), b.b.data(), an, bn, truth, n); break;
        case XType::Date:
        case XType::Time:
        case XType::DateTime: truthDispatch(m_op, a.i.data(), b.i.data(), an, bn, truth, n); break;
        // The bytes must be written even when nothing can be compared: LogicNode passes a scratch
        // buffer that still holds the truth of an earlier batch.
        case XType::Any: std::memset(truth, 0, n); break;
        }
    }

private:
    CmpOp m_op;
    XType m_operand;
    NodePtr m_l, m_r;
};

// A column compared with a literal, read straight from the column's storage in one loop (the common shape
// of filters and finds). Falls back to the general comparison when the source offers no direct access.
class ColumnConstCompareNode : public Node {
public:
    // op is the operator as seen from the column, while general keeps the operands and the
    // operator as written. For "5 < a" this node tests a > 5 and general still tests 5 < a; both
    // must give the same answer, as either may serve a batch.
    ColumnConstCompareNode(CmpOp op, int column, Scalar literal, NodePtr general)
        : Node(XType::Boolean), m_op(op), m_column(column), m_literal(std::move(literal)), m_general(std::move(general))
    {
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        ColumnData cd;
        // Direct access is asked for on each batch and not remembered, because the source comes
        // with the evaluation context and need not be the one the expression was bound against.
        if (!ctx.source->columnData(m_column, cd)) return m_general->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        run<false>(cd, rows, n, [&](size_t k, bool isNull, bool hit) {
            m_out.null[k] = isNull;
            m_out.b[k] = hit;
        });
        return m_out;
    }
    void evalTruth(EvalContext& ctx, const uint32_t* rows, size_t n, uint8_t* truth) override
    {
        ColumnData cd;
        if (!ctx.source->columnData(m_column, cd)) return m_general->evalTruth(ctx, rows, n, truth);
        run<true>(cd, rows, n, [&](size_t k, bool isNull, bool hit) { truth[k] = static_cast<uint8_t>(hit & !isNull); });
    }

private:
    // Picks the storage the column offers and pairs it with the matching field of the literal.
    // eval() and evalTruth() share it and differ in what their out callback stores for each row.
    template <bool TruthOnly, class Out>
    void run(const ColumnData& cd, const uint32_t* rows, size_t n, Out&& out)
    {
        // A column without stored rows gives NULL for each requested row, so none of its pointers
        // is touched.
        if (cd.size == 0) {
            for (size_t k = 0; k < n; ++k) out(k, true, false);
            return;
        }
        if (cd.reals) return dispatch<TruthOnly>(cd, rows, n, out, [&](uint32_t id) { return cd.reals[id]; }, m_literal.num);
        // Integers are widened to double when the literal is a number, so that a fraction in the
        // literal counts: 3 > 2.5 is true, whereas cutting the literal to an integer first would
        // compare 3 with 2 and make 2 > 2.5 and 2 = 2.5 come out wrong.
        if (cd.ints && m_literal.type == XType::Number)
            return dispatch<TruthOnly>(cd, rows, n, out, [&](uint32_t id) { return static_cast<double>(cd.ints[id]); }, m_literal.num);
        if (cd.ints) return dispatch<TruthOnly>(cd, rows, n, out, [&](uint32_t id) { return cd.ints[id]; }, m_literal.i);
        if (cd.texts) {
            // Both sides are compared as views, so no string is built per row. The view stays
            // valid because m_literal belongs to the node.
            const std::string_view lit = m_literal.str;
            return dispatch<TruthOnly>(cd, rows, n, out, [&](uint32_t id) { return std::string_view(cd.texts[id]); }, lit);
        }
        for (size_t k = 0; k < n; ++k) out(k, true, false);
    }

    // Chooses the test once per batch and hands it to loop() as a lambda, so the operator is not
    // examined for each row. T is the type of the literal, and get must deliver values of that
    // type.
    template <bool TruthOnly, class Out, class Get, class T>
    void dispatch(const ColumnData& cd, const uint32_t* rows, size_t n, Out& out, Get get, const T c)
    {
        switch (m_op) {
        case CmpOp::Eq: return loop<TruthOnly>(cd, rows, n, out, get, [c](const T& v) { return v == c; });
        case CmpOp::Ne: return loop<TruthOnly>(cd, rows, n, out, get, [c](const T& v) { return v != c; });
        case CmpOp::Lt: return loop<TruthOnly>(cd, rows, n, out, get, [c](const T& v) { return v < c; });
        case CmpOp::Gt: return loop<TruthOnly>(cd, rows, n, out, get, [c](const T& v) { return c < v; });
        case CmpOp::Le: return loop<TruthOnly>(cd, rows, n, out, get, [c](const T& v) { return !(c < v); });
        case CmpOp::Ge: return loop<TruthOnly>(cd, rows, n, out, get, [c](const T& v) { return !(v < c); });
        }
    }

    template <bool TruthOnly, class Out, class Get, class Test>
    static void loop(const ColumnData& cd, const uint32_t* rows, size_t n, Out& out, Get& get, Test test)
    {
        const uint64_t* bits = cd.nullBits;
        for (size_t k = 0; k < n; ++k) {
            const uint32_t id = rows[k];
            // A row id outside the column's storage reads as NULL. The check has to come before
            // get(id) and the bitmap, which are both indexed by it.
            if (id >= cd.size) {
                out(k, true, false);
                continue;
            }
            // The value is read even in a NULL slot (it holds a harmless value). The NULL bit is combined
            // without a branch: whether a row passes is as good as random, and a mispredicted jump per row
            // costs more than the bitmap read it would spare.
            const bool hit = test(get(id));
            // One bit per row, 64 to a word: row 130 is bit 2 of word 2, since 130 >> 6 is 2 and
            // 130 & 63 is 2. A set bit means NULL.
            out(k, (bits[id >> 6] >> (id & 63)) & 1, hit);
        }
    }

    CmpOp m_op;
    int m_column;
    Scalar m_literal;
    NodePtr m_general;
};

// Strings joined with "+": a chain "a + b + c + ..." is one node that appends every term once per row, so
// that its cost grows with its terms, not with the square of them as pairwise joins would. NULL in any
// term gives NULL.
class ConcatNode : public Node {
public:
    ConcatNode(NodePtr l, NodePtr r) : Node(XType::String)
    {
        add(std::move(l));
        add(std::move(r));
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        // All terms are evaluated before any row is joined. Keeping pointers to their results
        // works because each term writes to its own buffer.
        for (size_t j = 0; j < m_terms.size(); ++j) m_in[j] = &m_terms[j]->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        std::fill_n(m_out.null.begin(), n, uint8_t{0});
        for (const ColumnVector* v : m_in)
            for (size_t k = 0; k < n; ++k) m_out.null[k] |= v->null[k];
        long long built = 0;
        for (size_t k = 0; k < n; ++k) {
            if (m_out.null[k]) {
                // The slot gets an empty text and not just the flag: the comparison loops read
                // NULL slots as well, and a view left from an earlier batch could refer to a
                // string that has changed since.
                m_out.str[k] = {};
                continue;
            }
            // The string of the slot is reused from batch to batch, so its memory usually serves
            // again. The view stored in str points into it and lasts until the next evaluation.
            std::string& s = m_out.owned[k];
            s.clear();
            for (const ColumnVector* v : m_in) s.append(v->str[k]);
            m_out.str[k] = s;
            built += static_cast<long long>(s.size());
        }
        // The budget is charged once per batch, one unit for each byte built; NULL rows cost
        // nothing. Three rows of 10 bytes and one NULL row spend 30.
        if (ctx.budget) ctx.budget->spend(built);
        return m_out;
    }

    // One more term at the end (the binder extends a chain rather than wrapping it in a new node).
    void add(NodePtr term)
    {
        // A term that is itself a chain is taken apart, so "a + (b + c)" also ends as three terms
        // in one node. Joining is associative and NULL in any term gives NULL either way, so the
        // result is the same.
        if (auto* chain = dynamic_cast<ConcatNode*>(term.get())) {
            for (auto& t : chain->m_terms) m_terms.push_back(std::move(t));
        } else {
            m_terms.push_back(std::move(term));
        }
        // m_in must stay as long as m_terms, since eval() writes to it by index.
        m_in.resize(m_terms.size());
    }

private:
    std::vector<NodePtr> m_terms;
    std::vector<const ColumnVector*> m_in;
};

// Arithmetic on two numbers; binary() has checked both types. All slots are computed, NULL ones
// too, and the flags decide which results count.
class ArithNode : public Node {
public:
    ArithNode(char op, NodePtr l, NodePtr r) : Node(l->type()), m_op(op), m_l(std::move(l)), m_r(std::move(r)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& a = m_l->eval(ctx, rows, n);
        const ColumnVector& b = m_r->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) m_out.null[k] = a.null[k] | b.null[k];
        double* o = m_out.num.data();
        switch (m_op) {
        case '+':
            for (size_t k = 0; k < n; ++k) o[k] = a.num[k] + b.num[k];
            break;
        case '-':
            for (size_t k = 0; k < n; ++k) o[k] = a.num[k] - b.num[k];
            break;
        case '*':
            for (size_t k = 0; k < n; ++k) o[k] = a.num[k] * b.num[k];
            break;
        default:
            // Division by zero gives NULL: one row's bad value must not stop a whole filter.
            for (size_t k = 0; k < n; ++k) {
                if (b.num[k] == 0) m_out.null[k] = 1, o[k] = 0;
                else o[k] = a.num[k] / b.num[k];
            }
        }
        // Results that are not finite become NULL as well: 1e308 * 10 overflows to infinity and
        // ends as NULL, so later nodes and aggregates do not receive it as a number.
        for (size_t k = 0; k < n; ++k)
            if (!std::isfinite(o[k])) m_out.null[k] = 1;
        return m_out;
    }

private:
    char m_op;
    NodePtr m_l, m_r;
};

// Changes the sign of a number; NULL stays NULL.
class NegateNode : public Node {
public:
    explicit NegateNode(NodePtr inner) : Node(XType::Number), m_inner(std::move(inner)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& a = m_inner->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) m_out.null[k] = a.null[k], m_out.num[k] = -a.num[k];
        return m_out;
    }

private:
    NodePtr m_inner;
};

// Three-valued AND / OR. The right side is evaluated only for the rows the left side leaves open (not
// FALSE for AND, not TRUE for OR): expressions have no side effects, so this changes no answer and spares a
// filter most of its work.
class LogicNode : public Node {
public:
    LogicNode(bool isAnd, NodePtr l, NodePtr r) : Node(XType::Boolean), m_and(isAnd), m_l(std::move(l)), m_r(std::move(r)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& a = m_l->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        m_open.clear();
        // The value that settles the answer alone, whatever the right side says: FALSE for AND,
        // TRUE for OR. NULL settles nothing, so such a row stays open.
        const uint8_t decided = m_and ? 0 : 1;
        for (size_t k = 0; k < n; ++k) {
            if (!a.null[k] && a.b[k] == decided) {
                m_out.null[k] = 0;
                m_out.b[k] = decided;
            } else {
                m_open.push_back(static_cast<uint32_t>(k));
            }
        }
        if (m_open.empty()) return m_out;
        // When all rows are open the caller's row list is passed on as it is, which saves the
        // copy.
        const bool all = m_open.size() == n;
        if (!all) {
            m_rows.resize(m_open.size());
            for (size_t j = 0; j < m_open.size(); ++j) m_rows[j] = rows[m_open[j]];
        }
        // The right side sees just the open rows, so its results are indexed by j, the place in
        // m_open, and not by the row's place k in the batch. With open places 1 and 3, b.b[0]
        // belongs to place 1 and b.b[1] to place 3.
        const ColumnVector& b = m_r->eval(ctx, all ? rows : m_rows.data(), m_open.size());
        for (size_t j = 0; j < m_open.size(); ++j) {
            const size_t k = m_open[j];
            // The left side is TRUE/NULL (AND) or FALSE/NULL (OR) here.
            const bool bDecides = !b.null[j] && b.b[j] == decided;
            // This test comes before the one for NULL because a deciding value wins over it: NULL
            // AND FALSE is FALSE, NULL OR TRUE is TRUE, while NULL AND TRUE and NULL OR FALSE stay
            // NULL.
            if (bDecides) {
                m_out.null[k] = 0;
                m_out.b[k] = decided;
            } else if (a.null[k] || b.null[j]) {
                m_out.null[k] = 1;
                m_out.b[k] = 0;
            } else {
                m_out.null[k] = 0;
                m_out.b[k] = !decided;
            }
        }
        return m_out;
    }

    void evalTruth(EvalContext& ctx, const uint32_t* rows, size_t n, uint8_t* truth) override
    {
        // Only TRUE counts: AND is TRUE where both sides are, OR where either is.
        m_l->evalTruth(ctx, rows, n, truth);
        // Rows whose left truth equals this value still need the right side. The others keep the
        // byte they have, which is already the answer: 0 for AND, 1 for OR. NULL arrives as 0,
        // which fits both: it ends an AND and leaves an OR open.
        const uint8_t open = m_and ? 1 : 0;
        // The rows left open are listed without a branch per row (every row is written, the count moves
        // on only for an open one): which rows pass is data, and branches on it mispredict.
        if (m_open.size() < n) m_open.resize(n);
        if (m_rows.size() < n) m_rows.resize(n);
        if (m_truth.size() < n) m_truth.resize(n);
        size_t count = 0;
        for (size_t k = 0; k < n; ++k) {
            // For AND with truth 1, 0, 1, 0 the writes go to entries 0, 1, 1 and 2, and the list
            // ends as 0, 2 with count 2. Entry 2 holds a leftover that is not read. count never
            // exceeds k, so the write stays inside the buffer.
            m_open[count] = static_cast<uint32_t>(k);
            count += truth[k] == open;
        }
        if (count == 0) return;
        if (count == n) {
            m_r->evalTruth(ctx, rows, n, truth);
            return;
        }
        for (size_t j = 0; j < count; ++j) m_rows[j] = rows[m_open[j]];
        m_r->evalTruth(ctx, m_rows.data(), count, m_truth.data());
        // The right side alone decides an open row, so its byte replaces the left one.
        for (size_t j = 0; j < count; ++j) truth[m_open[j]] = m_truth[j];
    }

private:
    bool m_and;
    NodePtr m_l, m_r;
    std::vector<uint32_t> m_open;
    std::vector<uint32_t> m_rows;
    std::vector<uint8_t> m_truth;
};

// NOT of NULL stays NULL. That is why this node works on full results and does not flip truth
// bytes: a byte of 0 means FALSE or NULL, and flipping it would turn NULL into TRUE.
class NotNode : public Node {
public:
    explicit NotNode(NodePtr inner) : Node(XType::Boolean), m_inner(std::move(inner)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& a = m_inner->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) m_out.null[k] = a.null[k], m_out.b[k] = !a.b[k];
        return m_out;
    }

private:
    NodePtr m_inner;
};

// Calls a scalar function once per row. All arguments are evaluated for the whole batch first,
// then gathered row by row into m_scalars, which is sized once in the constructor and reused.
class CallNode : public Node {
public:
    CallNode(const FunctionInfo& f, XType t, std::vector<NodePtr> args) : Node(t), m_fn(f), m_args(std::move(args))
    {
        m_scalars.resize(m_args.size());
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        std::vector<const ColumnVector*> vs;
        vs.reserve(m_args.size());
        for (auto& a : m_args) vs.push_back(&a->eval(ctx, rows, n));
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) {
            // Once the operation is over its budget the rest is not worth computing: it fails anyway.
            if (ctx.budget && ctx.budget->exhausted()) {
                m_out.null[k] = 1;
                continue;
            }
            for (size_t j = 0; j < vs.size(); ++j) m_scalars[j] = vs[j]->get(k);
            Scalar r = callScalar(m_fn, m_scalars.data(), m_scalars.size(), ctx.budget);
            // The result takes the type settled at binding, which is the type m_out was prepared
            // with.
            r.type = m_type;
            // Each call costs one unit plus the length of its text, so a result of 200 bytes
            // spends 201 and a function returning a number still pays. The check at the top of the
            // loop then stops the remaining rows of the batch.
            if (ctx.budget) ctx.budget->spend(1 + static_cast<long long>(r.str.size()));
            m_out.set(k, r);
        }
        return m_out;
    }

private:
    const FunctionInfo& m_fn;
    std::vector<NodePtr> m_args;
    std::vector<Scalar> m_scalars;
};

// Both values are evaluated for the whole batch and one is picked per row, so neither branch is
// skipped. A NULL condition picks the second value, just as FALSE does. The binder has given both
// values one type, which is why the type of the first serves for the node.
class IfNode : public Node {
public:
    IfNode(NodePtr c, NodePtr a, NodePtr b) : Node(a->type()), m_c(std::move(c)), m_a(std::move(a)), m_b(std::move(b)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& c = m_c->eval(ctx, rows, n);
        const ColumnVector& a = m_a->eval(ctx, rows, n);
        const ColumnVector& b = m_b->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) m_out.set(k, (!c.null[k] && c.b[k]) ? a.get(k) : b.get(k));
        return m_out;
    }

private:
    NodePtr m_c, m_a, m_b;
};

// Works in two passes: the first finds for each row the first arm with a matching test, the second
// evaluates the results and picks by arm. All tests and all results run over the whole batch, so
// the cost grows with the number of arms even when the first one matches.
class CaseNode : public Node {
public:
    // op counts just for an Is test. b is empty unless the test has a second value, the upper end
    // of a range.
    struct Test {
        CaseArm::Test::Kind kind;
        CmpOp op = CmpOp::Eq;
        NodePtr a, b;
    };
    // The arm is chosen when any of its tests matches.
    struct Arm {
        std::vector<Test> tests;
        NodePtr result;
    };
    CaseNode(XType t, NodePtr subject, std::vector<Arm> arms, NodePtr other)
        : Node(t), m_subject(std::move(subject)), m_arms(std::move(arms)), m_else(std::move(other))
    {
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        // Scalars per row: a Case is rare and small, clarity wins over speed here.
        const ColumnVector& s = m_subject->eval(ctx, rows, n);
        std::vector<Scalar> subject(n);
        for (size_t k = 0; k < n; ++k) subject[k] = s.get(k);
        // -1 marks a row without an arm so far; it ends with the ELSE value if it keeps that mark.
        std::vector<int> chosen(n, -1);
        for (size_t arm = 0; arm < m_arms.size(); ++arm) {
            for (auto& t : m_arms[arm].tests) {
                const ColumnVector& va = t.a->eval(ctx, rows, n);
                std::vector<Scalar> av(n), bv;
                for (size_t k = 0; k < n; ++k) av[k] = va.get(k);
                if (t.b) {
                    const ColumnVector& vb = t.b->eval(ctx, rows, n);
                    bv.resize(n);
                    for (size_t k = 0; k < n; ++k) bv[k] = vb.get(k);
                }
                for (size_t k = 0; k < n; ++k) {
                    // Skipping rows that already have an arm makes the first match win. A NULL
                    // subject matches no test and so falls to ELSE, and a NULL test value matches
                    // nothing.
                    if (chosen[k] >= 0 || subject[k].null || av[k].null) continue;
                    int c = compareScalars(subject[k], av[k]);
                    bool hit = false;
                    // Both ends of a range belong to it: for "5 TO 10" a subject of 10 gives c > 0
                    // and then 0 against the upper end, a hit. A NULL upper end gives no match.
                    if (t.kind == CaseArm::Test::Kind::Range) hit = !bv[k].null && c >= 0 && compareScalars(subject[k], bv[k]) <= 0;
                    else if (t.kind == CaseArm::Test::Kind::Is) hit = applyCmp(t.op, c, 0);
                    else hit = c == 0;
                    if (hit) chosen[k] = static_cast<int>(arm);
                }
            }
        }
        // One slot per arm and a last one for ELSE, which stays empty when there is no ELSE.
        std::vector<std::vector<Scalar>> results(m_arms.size() + 1);
        for (size_t arm = 0; arm <= m_arms.size(); ++arm) {
            Node* node = arm < m_arms.size() ? m_arms[arm].result.get() : m_else.get();
            if (!node) continue;
            const ColumnVector& v = node->eval(ctx, rows, n);
            results[arm].resize(n);
            for (size_t k = 0; k < n; ++k) results[arm][k] = v.get(k);
        }
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) {
            size_t arm = chosen[k] >= 0 ? static_cast<size_t>(chosen[k]) : m_arms.size();
            // No arm matched and no ELSE was given: the row becomes NULL of the result type.
            if (results[arm].empty()) m_out.set(k, Scalar::nullOf(m_type));
            else m_out.set(k, results[arm][k]);
        }
        return m_out;
    }

private:
    NodePtr m_subject;
    std::vector<Arm> m_arms;
    NodePtr m_else;
};

// The functions RowNode answers. A new one needs an entry in the table of rowFunction() as well as
// a case in RowNode::eval(); without the entry, binding fails with "is not available".
enum class RowFn { CurrentRow, GetRow, GetText, IsRowModified, IsRowNew, IsSelected, Page, PageCount, PageAcross,
                   PageCountAcross, RowCount, RowHeight, Describe };

// Asks the row source about the row or its surroundings, row by row. Some answers, such as the row
// count, ignore the row and repeat through the batch. The flag is cleared first, so a case sets it
// just where its answer can be NULL.
class RowNode : public Node {
public:
    RowNode(RowFn fn, XType t, NodePtr arg) : Node(t), m_fn(fn), m_arg(std::move(arg)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const RowSource& src = *ctx.source;
        const ColumnVector* arg = m_arg ? &m_arg->eval(ctx, rows, n) : nullptr;
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) {
            const uint32_t row = rows[k];
            m_out.null[k] = 0;
            switch (m_fn) {
            case RowFn::CurrentRow: m_out.num[k] = src.currentRow(); break;
            // Without a row the number is 0, not NULL, and the status and selection cases below
            // give FALSE.
            case RowFn::GetRow: m_out.num[k] = row == kNoRow ? 0 : src.rowNumber(row); break;
            case RowFn::GetText: m_out.setString(k, src.editText()); break;
            case RowFn::IsRowModified: m_out.b[k] = row != kNoRow && src.isRowModified(row); break;
            case RowFn::IsRowNew: m_out.b[k] = row != kNoRow && src.isRowNew(row); break;
            case RowFn::IsSelected: m_out.b[k] = row != kNoRow && src.isSelected(row); break;
            case RowFn::Page:
            case RowFn::PageCount: {
                const long page = m_fn == RowFn::Page ? src.page(row) : src.pageCount();
                m_out.num[k] = static_cast<double>(page);
                // Pages count from 1, so a smaller number means that no page is known and becomes
                // NULL.
                m_out.null[k] = page < 1;
                break;
            }
            case RowFn::PageAcross: m_out.num[k] = src.pageAcross(); break;
            case RowFn::PageCountAcross: m_out.num[k] = src.pageCountAcross(); break;
            case RowFn::RowCount: m_out.num[k] = src.rowCount(); break;
            case RowFn::RowHeight: m_out.num[k] = src.rowHeight(row); break;
            case RowFn::Describe:
                if (arg->null[k]) m_out.null[k] = 1;
                else m_out.setString(k, src.describe(arg->str[k]));
                break;
            }
        }
        return m_out;
    }

private:
    RowFn m_fn;
    NodePtr m_arg;
};

// The text shown for a column's value. It asks the source for the display text first and falls
// back to the value itself written as text, so a value without an entry still shows.
class LookUpDisplayNode : public Node {
public:
    LookUpDisplayNode(int column, NodePtr value) : Node(XType::String), m_column(column), m_value(std::move(value)) {}
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        const ColumnVector& v = m_value->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) {
            // Without a row there is nothing to look up, so the source is not asked and the
            // fallback applies.
            auto shown = rows[k] == kNoRow ? std::nullopt : ctx.source->lookUpDisplay(m_column, rows[k]);
            if (shown) {
                m_out.null[k] = 0;
                m_out.setString(k, *shown);
            } else {
                m_out.set(k, Scalar::ofString(scalarText(v.get(k))));
                // The flag is copied after set(), because the text made from a NULL value is an
                // ordinary string and would otherwise turn the NULL into a value.
                m_out.null[k] = v.null[k];
            }
        }
        return m_out;
    }

private:
    int m_column;
    NodePtr m_value;
};

// Walks the parse tree bottom up and builds one node per construct, checking types on the way so
// that the nodes need no type checks while they run. Along the way it records which columns are
// read and whether aggregates or row answers are used; bindTree() collects these afterwards.
class Binder {
public:
    // Keeps references, so the source, the options and the error string must outlive the binder.
    Binder(const RowSource& source, const CompileOptions& options, std::string& error)
        : m_source(source), m_options(options), m_error(error)
    {
    }

    // Returns an empty pointer on failure, with the reason in m_error. Once an error is set, each
    // further call returns at once, so callers just pass the empty pointer up.
    NodePtr bind(const Ast& a)
    {
        if (!m_error.empty()) return nullptr;
        switch (a.kind) {
        case Ast::Kind::Number: return std::make_unique<LiteralNode>(Scalar::ofNumber(a.number));
        case Ast::Kind::String: return std::make_unique<LiteralNode>(Scalar::ofString(a.text));
        case Ast::Kind::ColumnNumber: {
            // The range is checked before the conversion, since converting a double that does not
            // fit into long is undefined. A number outside it gives an empty binding and ends in
            // the same message as a column that is missing or hidden.
            NameBinding b = a.number >= 1 && a.number <= 1e9 ? m_source.bindNumber(static_cast<long>(a.number)) : NameBinding{};
            if (b.kind != NameBinding::Kind::Column || hidden(b.column))
                return fail("Column #" + std::to_string(static_cast<long long>(a.number)) + " does not exist");
            return columnRead(b);
        }
        case Ast::Kind::Name: return name(a.text);
        case Ast::Kind::Unary: return unary(a);
        case Ast::Kind::Binary: return binary(a);
        case Ast::Kind::Call: return call(a);
        case Ast::Kind::Case: return caseForm(a);
        }
        return nullptr;
    }

private:
    NodePtr fail(std::string message)
    {
        // The first message stays: it names the actual cause, and later ones are mere
        // consequences.
        if (m_error.empty()) m_error = std::move(message);
        return nullptr;
    }

    // A column the text itself names while it is hidden from the person who typed it; the columns a named
    // computed field uses are its own and stay open.
    bool hidden(int column) const
    {
        const std::vector<uint8_t>* h = m_options.hiddenColumns;
        return h && m_computing.empty() && column >= 0 && static_cast<size_t>(column) < h->size() && (*h)[column];
    }
    // True if at least one column is hidden; used where it cannot be told at binding which column
    // an expression will ask for.
    bool anyHidden() const
    {
        const std::vector<uint8_t>* h = m_options.hiddenColumns;
        return h && std::find(h->begin(), h->end(), uint8_t{1}) != h->end();
    }

    // A column read, noted with the rows it is read in.
    NodePtr columnRead(const NameBinding& b)
    {
        (m_overRowsDepth > 0 ? m_columnsOverRows : m_columnsInRow).push_back(b.column);
        return std::make_unique<ColumnNode>(b.column, b.type);
    }

    // A plain column becomes a read; a computed field is parsed and bound in place, so its nodes
    // become part of the caller's tree. A hidden column gets the same message as an unknown one.
    NodePtr name(const std::string& text)
    {
        NameBinding b = m_source.bind(text);
        if (b.kind == NameBinding::Kind::Column && !hidden(b.column)) return columnRead(b);
        if (b.kind == NameBinding::Kind::Computed) {
            std::string lower = text;
            for (char& c : lower) c = vr::lowerAscii(c);
            // Names are compared in lower case, so "Total" inside "total" is caught. The list
            // holds the fields being expanded right now, not all seen so far, so using one field
            // twice side by side is fine. Nesting deeper than 17 fields is refused with the same
            // message, which bounds the recursion.
            if (std::find(m_computing.begin(), m_computing.end(), lower) != m_computing.end() || m_computing.size() > 16)
                return fail("Computed field \"" + text + "\" refers to itself");
            std::string err;
            AstPtr tree = Parser::parse(b.expression, err);
            if (!tree) return fail("Computed field \"" + text + "\": " + err);
            // The name must stay on the list exactly while its tree is bound: hidden() takes a
            // non-empty list as a sign that the columns belong to a computed field. bind() reports
            // failure by its result, so the pop below also runs then. The tree is freed on return,
            // and nodes must not point into it.
            m_computing.push_back(lower);
            NodePtr node = bind(*tree);
            m_computing.pop_back();
            return node;
        }
        return fail("Unknown column \"" + text + "\"");
    }

    // "not" needs a condition; any other operator that arrives here is treated as minus.
    NodePtr unary(const Ast& a)
    {
        NodePtr inner = bind(*a.args[0]);
        if (!inner) return nullptr;
        if (a.text == "not") {
            if (inner->type() != XType::Boolean) return fail("NOT needs a condition");
            return std::make_unique<NotNode>(std::move(inner));
        }
        if (inner->type() != XType::Number) return fail("Minus needs a number");
        return std::make_unique<NegateNode>(std::move(inner));
    }

    // Date against DateTime: the date becomes midnight.
    void promote(NodePtr& l, NodePtr& r)
    {
        if (l->type() == XType::Date && r->type() == XType::DateTime) l = std::make_unique<PromoteNode>(std::move(l));
        else if (l->type() == XType::DateTime && r->type() == XType::Date) r = std::make_unique<PromoteNode>(std::move(r));
    }

    // Binds the left side, then the right one if the left succeeded, and picks the node by
    // operator and operand types. "+" on two strings joins; with any other mix of types it ends in
    // the message about numbers.
    NodePtr binary(const Ast& a)
    {
        NodePtr l = bind(*a.args[0]);
        NodePtr r = l ? bind(*a.args[1]) : nullptr;
        if (!l || !r) return nullptr;
        const std::string& op = a.text;
        if (op == "and" || op == "or") {
            if (l->type() != XType::Boolean || r->type() != XType::Boolean)
                return fail(std::string(op == "and" ? "AND" : "OR") + " needs conditions on both sides");
            return std::make_unique<LogicNode>(op == "and", std::move(l), std::move(r));
        }
        static const std::map<std::string, CmpOp> kCmp = {{"=", CmpOp::Eq}, {"<>", CmpOp::Ne}, {"<", CmpOp::Lt},
                                                          {">", CmpOp::Gt}, {"<=", CmpOp::Le}, {">=", CmpOp::Ge}};
        if (auto it = kCmp.find(op); it != kCmp.end()) {
            // Promotion has to precede the type check, which would otherwise reject a date against
            // a datetime.
            promote(l, r);
            if (l->type() != r->type())
                return fail(std::string("Cannot compare ") + xtypeName(l->type()) + " with " + xtypeName(r->type()));
            if (l->type() == XType::Boolean && it->second != CmpOp::Eq && it->second != CmpOp::Ne)
                return fail("Conditions can only be compared for equality");
            return compare(it->second, std::move(l), std::move(r));
        }
        if (op == "+" && l->type() == XType::String && r->type() == XType::String) {
            // The parser's left-leaning tree for "a + b + c" brings the chain in as the left
            // operand, so it is extended and returned. The result is one flat node with three
            // terms.
            if (auto* chain = dynamic_cast<ConcatNode*>(l.get())) {
                chain->add(std::move(r));
                return l;
            }
            return std::make_unique<ConcatNode>(std::move(l), std::move(r));
        }
        if (l->type() != XType::Number || r->type() != XType::Number)
            return fail("Operator " + op + " needs numbers, not " + xtypeName(l->type()) + " and " + xtypeName(r->type()));
        return std::make_unique<ArithNode>(op[0], std::move(l), std::move(r));
    }

    // Picks the fastest node for a comparison. A column against a literal reads storage directly;
    // another expression against a number may be merged with a text function; all else takes
    // CompareNode. A literal on the left is handled by mirroring the operator: "5 < a" becomes a >
    // 5.
    NodePtr compare(CmpOp op, NodePtr l, NodePtr r)
    {
        // The operator as seen from the other side, for a literal on the left.
        static const CmpOp kFlip[] = {CmpOp::Eq, CmpOp::Ne, CmpOp::Gt, CmpOp::Lt, CmpOp::Ge, CmpOp::Le};
        // kFlip is indexed by the numeric value of CmpOp, so its order must follow the enum's.
        // These pointers, and the literal copied below, are taken before l and r are moved away.
        auto* lc = dynamic_cast<ColumnNode*>(l.get());
        auto* rc = dynamic_cast<ColumnNode*>(r.get());
        auto* ll = dynamic_cast<LiteralNode*>(l.get());
        auto* rl = dynamic_cast<LiteralNode*>(r.get());
        if ((lc && rl) || (ll && rc)) {
            const int column = lc ? lc->column() : rc->column();
            const CmpOp fused = lc ? op : kFlip[static_cast<int>(op)];
            Scalar literal = lc ? rl->value() : ll->value();
            // Boolean columns stay with the general node: ColumnConstCompareNode has storage paths
            // for reals, integers and texts alone.
            if (l->type() != XType::Boolean) {
                auto general = std::make_unique<CompareNode>(op, std::move(l), std::move(r));
                return std::make_unique<ColumnConstCompareNode>(fused, column, std::move(literal), std::move(general));
            }
        }
        if ((ll || rl) && l->type() == XType::Number) {
            // The reference remains valid after l and r are moved: the node itself stays where it
            // is and merely changes owner to general.
            Node& other = ll ? *r : *l;
            const Scalar literal = ll ? ll->value() : rl->value();
            const CmpOp fused = ll ? kFlip[static_cast<int>(op)] : op;
            NodePtr general = std::make_unique<CompareNode>(op, std::move(l), std::move(r));
            // An empty result means the shape is not supported. general must then still be intact,
            // as it is returned in its place.
            if (NodePtr direct = fuseStringCallCompare(fused, other, literal, general)) return direct;
            return general;
        }
        return std::make_unique<CompareNode>(op, std::move(l), std::move(r));
    }

    // Each of `asts` bound, up to the first that fails. Neither this nor call() is folded into bind(): the
    // frame that a long chain of operators recurses through must stay small.
    [[gnu::noinline]] std::vector<NodePtr> bindAll(const std::vector<AstPtr>& asts)
    {
        std::vector<NodePtr> bound;
        for (const auto& one : asts) {
            NodePtr n = bind(*one);
            if (!n) break;
            bound.push_back(std::move(n));
        }
        return bound;
    }

    // Binds a function call: first the rules on where the function may stand, then its arguments,
    // then their types, and last the node for its kind. LookUpDisplay and If leave early because
    // their rules depend on the argument itself and not just on its type.
    [[gnu::noinline]] NodePtr call(const Ast& a)
    {
        const FunctionInfo* f = findFunction(a.text);
        if (!f) return fail("Unknown function \"" + a.text + "\"");
        const std::string fname = f->name;
        // Describe gets its request as text computed per row, so the check on hidden names cannot
        // see at binding what it will ask. It is therefore refused as long as any column is
        // hidden, except inside a computed field, whose columns stay open.
        if (fname == "Describe" && m_computing.empty() && anyHidden()) return fail(fname + " is not valid here");
        if (f->kind == FnKind::CrossTab) return fail(fname + " is valid only in a crosstab");
        if ((f->kind == FnKind::Aggregate || f->kind == FnKind::Running) && !m_options.allowAggregates)
            return fail(fname + " is not valid here");
        const bool overRows = f->kind == FnKind::Aggregate || f->kind == FnKind::Running;
        if (overRows) m_aggregates = true;
        if (!a.scope.empty() && !overRows) return fail(fname + " does not take a FOR range");
        // the row's number, status or selection, a page, the current row and the engine's answers are no column
        if ((f->kind == FnKind::Row && fname != "LookUpDisplay") || a.scope == "page") m_rowContext = true;
        if (fname == "LookUpDisplay") {
            if (a.args.size() != 1 || (a.args[0]->kind != Ast::Kind::Name && a.args[0]->kind != Ast::Kind::ColumnNumber))
                return fail("LookUpDisplay needs a column");
            NodePtr value = bind(*a.args[0]);
            if (!value) return nullptr;
            // The name may also be a computed field; it passes if its expression comes down to a
            // plain column.
            auto* column = dynamic_cast<ColumnNode*>(value.get());
            if (!column) return fail("LookUpDisplay needs a column");
            int index = column->column();
            return std::make_unique<LookUpDisplayNode>(index, std::move(value));
        }
        std::vector<NodePtr> args;
        std::vector<XType> types;
        // Columns bound from here to the matching decrement are noted as read over many rows. The
        // loop leaves by break and not by return so that the decrement runs on failure too. A
        // counter and not a flag, because such calls can be nested.
        if (overRows) ++m_overRowsDepth;
        for (auto& arg : a.args) {
            NodePtr n = bind(*arg);
            if (!n) break;
            types.push_back(n->type());
            args.push_back(std::move(n));
        }
        std::vector<NodePtr> distinctBy;
        // Bound while the depth is still raised, since the expressions after "distinct" are also
        // read for the rows of the range. They are skipped if an argument has already failed.
        if (args.size() == a.args.size()) distinctBy = bindAll(a.distinctBy);
        if (overRows) --m_overRowsDepth;
        // A shorter list is the sign that something failed to bind; the message is already set.
        if (args.size() != a.args.size() || distinctBy.size() != a.distinctBy.size()) return nullptr;
        if (fname == "If") {
            if (args.size() != 3) return fail("If takes a condition and two values");
            if (types[0] != XType::Boolean) return fail("The first argument of If must be a condition");
            // Done before the types are compared, so a date and a datetime can stand together and
            // the result is a datetime.
            promote(args[1], args[2]);
            if (args[1]->type() != args[2]->type()) return fail("Both values of If must have one type");
            return std::make_unique<IfNode>(std::move(args[0]), std::move(args[1]), std::move(args[2]));
        }
        XType result = XType::Any;
        std::string err;
        if (!typeCall(*f, types, result, err)) return fail(err);
        switch (f->kind) {
        case FnKind::Aggregate:
            return makeAggregateNode(fname, result, std::move(args), a.distinct, std::move(distinctBy),
                                     AggregateRange{a.scope, a.level});
        case FnKind::Running: return makeRunningNode(fname, std::move(args[0]), AggregateRange{a.scope, a.level});
        case FnKind::Row: return rowFunction(fname, result, std::move(args));
        default: {
            auto* textColumn = args.empty() ? nullptr : dynamic_cast<ColumnNode*>(args[0].get());
            // Tries the form that works on text without building scalars; the index is that of the
            // column read by the first argument, or -1. It must leave args untouched when it
            // returns nothing, since CallNode takes them next.
            if (NodePtr onViews = makeStringCall(*f, result, args, textColumn ? textColumn->column() : -1)) return onViews;
            return std::make_unique<CallNode>(*f, result, std::move(args));
        }
        }
    }

    // Maps the function's name to its RowFn; the first argument, if there is one, goes along to
    // the node.
    NodePtr rowFunction(const std::string& fname, XType result, std::vector<NodePtr> args)
    {
        static const std::map<std::string, RowFn> kRow = {
            {"CurrentRow", RowFn::CurrentRow}, {"GetRow", RowFn::GetRow}, {"GetText", RowFn::GetText},
            {"IsRowModified", RowFn::IsRowModified}, {"IsRowNew", RowFn::IsRowNew}, {"IsSelected", RowFn::IsSelected},
            {"Page", RowFn::Page}, {"PageCount", RowFn::PageCount}, {"PageAcross", RowFn::PageAcross},
            {"PageCountAcross", RowFn::PageCountAcross}, {"RowCount", RowFn::RowCount}, {"RowHeight", RowFn::RowHeight},
            {"Describe", RowFn::Describe}};
        auto it = kRow.find(fname);
        if (it == kRow.end()) return fail("Function " + fname + " is not available");
        return std::make_unique<RowNode>(it->second, result, args.empty() ? nullptr : std::move(args[0]));
    }

    // Binds subject, arms and ELSE. The first arm's result sets the type for the whole CASE, and
    // the other results must match it exactly: unlike If, a date is not promoted to a datetime
    // here.
    NodePtr caseForm(const Ast& a)
    {
        NodePtr subject = bind(*a.args[0]);
        if (!subject) return nullptr;
        std::vector<CaseNode::Arm> arms;
        XType result = XType::Any;
        static const std::map<std::string, CmpOp> kCmp = {{"=", CmpOp::Eq}, {"<>", CmpOp::Ne}, {"<", CmpOp::Lt},
                                                          {">", CmpOp::Gt}, {"<=", CmpOp::Le}, {">=", CmpOp::Ge}};
        // Test values need the subject's type, but date and datetime may be mixed.
        auto sameKind = [&](XType t) {
            return t == subject->type() || ((t == XType::Date || t == XType::DateTime) &&
                                            (subject->type() == XType::Date || subject->type() == XType::DateTime));
        };
        for (const auto& arm : a.arms) {
            CaseNode::Arm bound;
            for (const auto& t : arm.tests) {
                CaseNode::Test test;
                test.kind = t.kind;
                if (t.kind == CaseArm::Test::Kind::Is) test.op = kCmp.at(t.op);
                test.a = bind(*t.a);
                if (!test.a) return nullptr;
                if (!sameKind(test.a->type())) return fail("CASE value does not match the type of its subject");
                if (t.b) {
                    test.b = bind(*t.b);
                    if (!test.b) return nullptr;
                    if (!sameKind(test.b->type())) return fail("CASE value does not match the type of its subject");
                }
                bound.tests.push_back(std::move(test));
            }
            bound.result = bind(*arm.result);
            if (!bound.result) return nullptr;
            if (result == XType::Any) result = bound.result->type();
            else if (bound.result->type() != result) return fail("Every CASE result must have one type");
            arms.push_back(std::move(bound));
        }
        // Stays empty without an ELSE part, and CaseNode then gives NULL for rows that match no
        // arm.
        NodePtr other;
        if (a.args.size() > 1) {
            other = bind(*a.args[1]);
            if (!other) return nullptr;
            if (other->type() != result) return fail("Every CASE result must have one type");
        }
        return std::make_unique<CaseNode>(result, std::move(subject), std::move(arms), std::move(other));
    }

    const RowSource& m_source;
    const CompileOptions& m_options;
    std::string& m_error;
    // The computed fields being expanded, outermost first, in lower case. It stops a field from
    // referring to itself and tells hidden() whether the text or a computed field names the
    // column.
    std::vector<std::string> m_computing;
    int m_overRowsDepth = 0;  // inside the arguments of an aggregate or running function

public:
    bool m_aggregates = false;  // an aggregate or running function was bound
    // What the expression reads (ExpressionReads)
    std::vector<int> m_columnsInRow, m_columnsOverRows;
    // Set by a row function other than LookUpDisplay or by a page range: the result then depends
    // on more than column values.
    bool m_rowContext = false;
};

// Sorting comes first because std::unique removes just neighbouring duplicates: 3, 1, 3 becomes 1,
// 3, 3 and then 1, 3.
void sortUnique(std::vector<int>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

// Binds a whole tree and returns its root, or an empty pointer with the reason in error.
// aggregates and reads may be null, and they are written on success alone, so after a failure they
// keep their old contents.
std::unique_ptr<Node> bindTree(const Ast& tree, const RowSource& source, const CompileOptions& options,
                               std::string& error, bool* aggregates, ExpressionReads* reads)
{
    error.clear();
    Binder binder(source, options, error);
    NodePtr node = binder.bind(tree);
    if (!error.empty()) return nullptr;
    if (aggregates) *aggregates = binder.m_aggregates;
    if (reads) {
        // The lists are moved out of the binder, which ends with this call. For "a - Sum(b) + a"
        // inRow holds a once and overRows holds b; a column read both ways appears in both lists.
        reads->inRow = std::move(binder.m_columnsInRow);
        reads->overRows = std::move(binder.m_columnsOverRows);
        sortUnique(reads->inRow);
        sortUnique(reads->overRows);
        reads->rowContext = binder.m_rowContext;
    }
    return node;
}

}  // namespace vr::dp
