// String functions over views. A filter such as "Pos(name, 'x') > 0" runs this once per batch; copying
// each row's text into a scalar first cost an allocation per row and most of the filter's time. The rules
// (1-based positions, out-of-range positions and lengths, blanks, ASCII case) are those of the text
// built-ins that callScalar applies; the expression tests hold both to the same answers.
#include "runtime/datapane/expr/string_call_node.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vr::dp {

namespace {

enum class Fn { Pos, Len, Left, Right, Mid, Upper, Lower, Trim, LeftTrim, RightTrim };

bool fnOf(std::string_view name, Fn& fn)
{
    static const struct {
        const char* name;
        Fn fn;
    } kFns[] = {{"Pos", Fn::Pos}, {"Len", Fn::Len}, {"Left", Fn::Left}, {"Right", Fn::Right}, {"Mid", Fn::Mid},
                {"Upper", Fn::Upper}, {"Lower", Fn::Lower}, {"Trim", Fn::Trim}, {"LeftTrim", Fn::LeftTrim},
                {"RightTrim", Fn::RightTrim}};
    for (const auto& e : kFns)
        if (name == e.name) {
            fn = e.fn;
            return true;
        }
    return false;
}

// A count or position from a number argument, as the general call path takes it: truncated, NaN as 0,
// clamped to 32 bits.
long whole(double v)
{
    if (std::isnan(v)) return 0;
    if (v > 2147483647.0) return 2147483647L;
    if (v < -2147483648.0) return -2147483647L - 1;
    return static_cast<long>(v);
}

// The first of the `n` bytes at `p` equal to `c`, or null. A column's texts are mostly short: a call to the
// library's search for each of them costs more than the search (the call, and the registers the row loop
// saves around it), so texts of 16 bytes or more are searched here 16 bytes at a time, every load inside
// the text (the last one overlapping the one before), and shorter ones byte by byte.
inline const char* findByte(const char* p, size_t n, char c)
{
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i wanted = _mm_set1_epi8(c);
        auto match = [&](const char* at) {
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), wanted)));
        };
        size_t at = 0;
        for (; at + 16 <= n; at += 16)
            if (const unsigned m = match(p + at)) return p + at + std::countr_zero(m);
        if (at == n) return nullptr;
        // The last 16 bytes: those searched already hold no match.
        const unsigned m = match(p + n - 16);
        return m ? p + n - 16 + std::countr_zero(m) : nullptr;
    }
    for (size_t i = 0; i < n; ++i)
        if (p[i] == c) return p + i;
    return nullptr;
#else
    return static_cast<const char*>(std::memchr(p, c, n));
#endif
}

inline long pos(std::string_view text, std::string_view target, long start)
{
    if (start < 1 || target.empty()) return 0;
    const size_t from = static_cast<size_t>(start) - 1;
    if (from >= text.size() || target.size() > text.size() - from) return 0;
    const char* base = text.data();
    const char* p = base + from;
    const char* last = base + (text.size() - target.size());
    while (p <= last) {
        p = findByte(p, static_cast<size_t>(last - p) + 1, target[0]);
        if (!p) return 0;
        if (std::memcmp(p + 1, target.data() + 1, target.size() - 1) == 0) return static_cast<long>(p - base) + 1;
        ++p;
    }
    return 0;
}

std::string_view mid(std::string_view text, long start, long length)
{
    if (start < 1 || length < 0) return {};
    const size_t from = static_cast<size_t>(start) - 1;
    if (from >= text.size()) return {};
    return text.substr(from, static_cast<size_t>(length));
}

std::string_view left(std::string_view text, long n) { return n < 1 ? std::string_view() : text.substr(0, static_cast<size_t>(n)); }

std::string_view right(std::string_view text, long n)
{
    if (n < 1) return {};
    const size_t count = std::min(text.size(), static_cast<size_t>(n));
    return text.substr(text.size() - count);
}

std::string_view leftTrim(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view rightTrim(std::string_view text)
{
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The first (text) argument of a call, row by row: from the argument's batch, or, for a plain column,
// straight from the column's storage (the batch of views is then never built). Both hold plain copies of
// the pointers they read through: the loops store bytes, which the compiler must assume could change
// anything reached through a reference, and would reload every pointer on every row.
struct BatchText {
    const uint8_t* nulls;
    const std::string_view* views;
    bool null(size_t k) const { return nulls[k]; }
    std::string_view at(size_t k) const { return views[k]; }
};
struct StoredText {
    const std::string* texts;
    const uint64_t* nullBits;
    size_t size;
    const uint32_t* rows;
    bool null(size_t k) const
    {
        const uint32_t id = rows[k];
        return id >= size || ((nullBits[id >> 6] >> (id & 63)) & 1);
    }
    std::string_view at(size_t k) const { return texts[rows[k]]; }
};

class StringCallNode : public Node {
public:
    StringCallNode(Fn fn, XType t, std::vector<std::unique_ptr<Node>> args, int column)
        : Node(t), m_fn(fn), m_args(std::move(args)), m_in(m_args.size()), m_column(column)
    {
    }

    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        for (size_t j = 1; j < m_args.size(); ++j) m_in[j] = &m_args[j]->eval(ctx, rows, n);
        m_out.prepare(m_type, n);
        ColumnData cd;
        if (m_column >= 0 && ctx.source->columnData(m_column, cd) && cd.texts) {
            run(StoredText{cd.texts, cd.nullBits, cd.size, rows}, n);
        } else {
            m_in[0] = &m_args[0]->eval(ctx, rows, n);
            run(BatchText{m_in[0]->null.data(), m_in[0]->str.data()}, n);
        }
        return m_out;
    }

private:
    template <class Text>
    void run(const Text text, size_t n)
    {
        // A NULL argument gives NULL, as in the general call path. The functions take at most three
        // arguments; a missing one reads as never NULL.
        static const uint8_t kNever[ColumnVector::kBatch] = {};
        const uint8_t* null1 = m_in.size() > 1 ? m_in[1]->null.data() : kNever;
        const uint8_t* null2 = m_in.size() > 2 ? m_in[2]->null.data() : kNever;
        uint8_t* nul = m_out.null.data();
        auto isNull = [&](size_t k) { return static_cast<uint8_t>(text.null(k) | null1[k] | null2[k]); };
        // The functions that answer a number work out NULL in the same pass as the value.
        if (m_fn != Fn::Pos && m_fn != Fn::Len)
            for (size_t k = 0; k < n; ++k) nul[k] = isNull(k);

        // The second argument: a text (Pos) or a number (Left, Right, Mid).
        const std::string_view* second = m_in.size() > 1 && m_args[1]->type() == XType::String ? m_in[1]->str.data() : nullptr;
        auto text2 = [second](size_t k) { return second[k]; };
        auto num = [&](size_t j, size_t k) { return whole(m_in[j]->num[k]); };
        switch (m_fn) {
        case Fn::Pos:
            if (m_in.size() == 2) numbers(n, isNull, [&](size_t k) { return pos(text.at(k), text2(k), 1); });
            else numbers(n, isNull, [&](size_t k) { return pos(text.at(k), text2(k), num(2, k)); });
            break;
        case Fn::Len: numbers(n, isNull, [&](size_t k) { return static_cast<long>(text.at(k).size()); }); break;
        case Fn::Left: views(n, [&](size_t k) { return left(text.at(k), num(1, k)); }); break;
        case Fn::Right: views(n, [&](size_t k) { return right(text.at(k), num(1, k)); }); break;
        case Fn::Mid:
            if (m_in.size() == 2) views(n, [&](size_t k) { return mid(text.at(k), num(1, k), static_cast<long>(text.at(k).size())); });
            else views(n, [&](size_t k) { return mid(text.at(k), num(1, k), num(2, k)); });
            break;
        case Fn::LeftTrim: views(n, [&](size_t k) { return leftTrim(text.at(k)); }); break;
        case Fn::RightTrim: views(n, [&](size_t k) { return rightTrim(text.at(k)); }); break;
        case Fn::Trim: views(n, [&](size_t k) { return rightTrim(leftTrim(text.at(k))); }); break;
        case Fn::Upper: mapCase(n, text, 'a', 'z', 'A' - 'a'); break;
        case Fn::Lower: mapCase(n, text, 'A', 'Z', 'a' - 'A'); break;
        }
    }

    template <class IsNull, class F>
    void numbers(size_t n, IsNull isNull, F f)
    {
        double* out = m_out.num.data();
        uint8_t* nul = m_out.null.data();
        for (size_t k = 0; k < n; ++k) {
            const uint8_t none = isNull(k);
            nul[k] = none;
            out[k] = none ? 0.0 : static_cast<double>(f(k));
        }
    }
    // Substrings are views into the argument's own values (the column storage, or the argument's batch),
    // which stay put until the next batch.
    template <class F>
    void views(size_t n, F f)
    {
        for (size_t k = 0; k < n; ++k) m_out.str[k] = m_out.null[k] ? std::string_view() : f(k);
    }
    // Case mapping builds new text: into this node's slots, whose capacity is kept from batch to batch.
    template <class Text>
    void mapCase(size_t n, const Text& text, char from, char to, int shift)
    {
        for (size_t k = 0; k < n; ++k) {
            if (m_out.null[k]) {
                m_out.str[k] = {};
                continue;
            }
            std::string& s = m_out.owned[k];
            s.assign(text.at(k));
            for (char& c : s)
                if (c >= from && c <= to) c = static_cast<char>(c + shift);
            m_out.str[k] = s;
        }
    }

    friend std::unique_ptr<Node> vr::dp::fuseStringCallCompare(CmpOp, Node&, const Scalar&, std::unique_ptr<Node>&);

    Fn m_fn;
    std::vector<std::unique_ptr<Node>> m_args;
    std::vector<const ColumnVector*> m_in;
    int m_column;  // the first argument's column when it is a plain column read, else -1
};

class StringCallCompareNode : public Node {
public:
    StringCallCompareNode(CmpOp op, double constant, Fn fn, int column, std::string target, std::unique_ptr<Node> general)
        : Node(XType::Boolean), m_op(op), m_constant(constant), m_fn(fn), m_column(column), m_target(std::move(target)),
          m_general(std::move(general))
    {
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override { return m_general->eval(ctx, rows, n); }
    void evalTruth(EvalContext& ctx, const uint32_t* rows, size_t n, uint8_t* truth) override
    {
        ColumnData cd;
        if (!ctx.source->columnData(m_column, cd) || !cd.texts) return m_general->evalTruth(ctx, rows, n, truth);
        const std::string_view target = m_target;
        if (m_fn == Fn::Pos && target.size() == 1) {
            // One character (the usual search): no comparison of the rest, nothing that needs a call per row.
            const char c = target[0];
            byOp(cd, rows, n, truth, [c](std::string_view t) {
                const char* at = findByte(t.data(), t.size(), c);
                return at ? static_cast<long>(at - t.data()) + 1 : 0L;
            });
        } else if (m_fn == Fn::Pos) byOp(cd, rows, n, truth, [target](std::string_view t) { return pos(t, target, 1); });
        else byOp(cd, rows, n, truth, [](std::string_view t) { return static_cast<long>(t.size()); });
    }

private:
    template <class F>
    void byOp(const ColumnData& cd, const uint32_t* rows, size_t n, uint8_t* truth, F f)
    {
        const double c = m_constant;
        switch (m_op) {
        case CmpOp::Eq: return loop(cd, rows, n, truth, f, [c](double v) { return v == c; });
        case CmpOp::Ne: return loop(cd, rows, n, truth, f, [c](double v) { return v != c; });
        case CmpOp::Lt: return loop(cd, rows, n, truth, f, [c](double v) { return v < c; });
        case CmpOp::Gt: return loop(cd, rows, n, truth, f, [c](double v) { return c < v; });
        case CmpOp::Le: return loop(cd, rows, n, truth, f, [c](double v) { return !(c < v); });
        case CmpOp::Ge: return loop(cd, rows, n, truth, f, [c](double v) { return !(v < c); });
        }
    }
    template <class F, class Test>
    static void loop(const ColumnData& cd, const uint32_t* rows, size_t n, uint8_t* truth, F& f, Test test)
    {
        const std::string* texts = cd.texts;
        const uint64_t* bits = cd.nullBits;
        const size_t size = cd.size;
        for (size_t k = 0; k < n; ++k) {
            const uint32_t id = rows[k];
            // A NULL text gives NULL, which is not TRUE; its slot is not searched.
            truth[k] = static_cast<uint8_t>(id < size && !((bits[id >> 6] >> (id & 63)) & 1) &&
                                            test(static_cast<double>(f(std::string_view(texts[id])))));
        }
    }

    CmpOp m_op;
    double m_constant;
    Fn m_fn;
    int m_column;
    std::string m_target;
    std::unique_ptr<Node> m_general;
};

}  // namespace

std::unique_ptr<Node> makeStringCall(const FunctionInfo& f, XType result, std::vector<std::unique_ptr<Node>>& args,
                                     int textColumn)
{
    Fn fn;
    if (f.kind != FnKind::Scalar || !fnOf(f.name, fn) || args.empty() || args[0]->type() != XType::String)
        return nullptr;
    return std::make_unique<StringCallNode>(fn, result, std::move(args), textColumn);
}

std::unique_ptr<Node> fuseStringCallCompare(CmpOp op, Node& call, const Scalar& constant, std::unique_ptr<Node>& general)
{
    auto* c = dynamic_cast<StringCallNode*>(&call);
    if (!c || c->m_column < 0 || constant.null || constant.type != XType::Number) return nullptr;
    std::string target;
    if (c->m_fn == Fn::Pos && c->m_args.size() == 2) {
        const Scalar* t = c->m_args[1]->constant();
        if (!t || t->null || t->type != XType::String) return nullptr;
        target = t->str;
    } else if (c->m_fn != Fn::Len || c->m_args.size() != 1) {
        return nullptr;
    }
    return std::make_unique<StringCallCompareNode>(op, constant.num, c->m_fn, c->m_column, std::move(target), std::move(general));
}

}  // namespace vr::dp
