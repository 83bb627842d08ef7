// Aggregates compute once per evaluation run and range and answer every row of the range from that.
#include "runtime/datapane/expr/aggregate_nodes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vr::dp {

namespace {

using NodePtr = std::unique_ptr<Node>;

// The rows of the source cut into the ranges of `range`, each a run of consecutive rows in row order; none
// where a row's page is not known yet.
std::vector<std::vector<uint32_t>> rangesOf(EvalContext& ctx, const AggregateRange& range)
{
    std::vector<uint32_t> rows;
    // A filter's aggregates cover every row it decides on, those it filtered out before included, so that
    // the same filter keeps the same rows each time it runs.
    if (ctx.aggregateRows) rows = *ctx.aggregateRows;
    else ctx.source->allRows(rows);
    // One key per row, parallel to `rows`; a change of key between neighbours starts a new range.
    std::vector<long> keys;
    if (range.scope == "group") ctx.source->groupKeys(range.level, rows, keys);
    else if (range.scope == "page") {
        keys.reserve(rows.size());
        for (uint32_t r : rows) keys.push_back(ctx.source->page(r));
        // a page not known yet leaves every page's rows unknown: no range, and every answer NULL
        if (std::find(keys.begin(), keys.end(), 0L) != keys.end()) return {};
    } else keys.assign(rows.size(), 0);
    // Pads the keys with 0 should groupKeys deliver fewer than there are rows, so that keys[i]
    // below stays within bounds.
    keys.resize(rows.size(), 0);
    std::vector<std::vector<uint32_t>> out;
    // Only neighbours are compared: keys 1, 1, 2, 1 give three ranges, not two. Equal keys must
    // therefore stand together to share a range.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (out.empty() || keys[i] != keys[i - 1]) out.emplace_back();
        out.back().push_back(rows[i]);
    }
    // Without rows there is still one empty range, so an aggregate gets a result for it: Count
    // gives 0 and Sum gives NULL. This differs from the empty list returned for unknown pages,
    // where even Count is NULL.
    if (out.empty()) out.emplace_back();
    return out;
}

// Aggregates (Sum, Avg, Count, Max ...) over the rows of a range (all rows, the row's group or page), computed
// once per evaluation run and range and answered for every row of the range. A row outside the primary
// buffer has no range (NULL); the row context of no row is the first range.
class AggregateNode : public Node {
public:
    AggregateNode(std::string fn, XType t, std::vector<NodePtr> args, bool distinct, std::vector<NodePtr> distinctBy,
                  AggregateRange range)
        : Node(t), m_fn(std::move(fn)), m_args(std::move(args)), m_distinct(distinct),
          m_distinctBy(std::move(distinctBy)), m_range(std::move(range))
    {
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        // The ranges are computed on the first call of a pass; later batches of the same pass
        // reuse the results. A change to the rows shows up here only once ctx.pass changes.
        if (ctx.pass != m_pass || !m_computed) {
            m_pass = ctx.pass;
            m_computed = true;
            m_results.clear();
            m_rangeOf.clear();
            auto ranges = rangesOf(ctx, m_range);
            for (size_t i = 0; i < ranges.size(); ++i) {
                m_results.push_back(compute(ctx, ranges[i]));
                // With a single range the map stays empty, because the loop below answers from the
                // one result without a lookup.
                if (ranges.size() > 1)
                    for (uint32_t r : ranges[i]) m_rangeOf[r] = i;
            }
        }
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) {
            // No results means that rangesOf found no ranges, as when a page is still unknown.
            if (m_results.empty()) {
                m_out.set(k, Scalar::nullOf(m_type));
                continue;
            }
            if (m_results.size() == 1 || rows[k] == kNoRow) {
                m_out.set(k, m_results.front());
                continue;
            }
            // With several ranges, a row that belongs to none of them gets NULL.
            auto it = m_rangeOf.find(rows[k]);
            m_out.set(k, it == m_rangeOf.end() ? Scalar::nullOf(m_type) : m_results[it->second]);
        }
        return m_out;
    }

private:
    std::vector<Scalar> column(EvalContext& ctx, Node& node, const std::vector<uint32_t>& rows)
    {
        std::vector<Scalar> values;
        values.reserve(rows.size());
        // Asks for at most kBatch rows at a time and copies the values out before the next call,
        // since the node may reuse the vector it returns. Result i belongs to rows[i].
        for (size_t at = 0; at < rows.size(); at += ColumnVector::kBatch) {
            size_t count = std::min(ColumnVector::kBatch, rows.size() - at);
            const ColumnVector& v = node.eval(ctx, rows.data() + at, count);
            for (size_t k = 0; k < count; ++k) values.push_back(v.get(k));
        }
        return values;
    }

    // The first row, in row order, of each combination of the distinct expressions' values.
    std::vector<uint32_t> firstOfEachKey(EvalContext& ctx, const std::vector<uint32_t>& rows)
    {
        std::vector<std::vector<Scalar>> keys;
        for (auto& by : m_distinctBy) keys.push_back(column(ctx, *by, rows));
        // Sorts positions rather than rows, so that equal keys become neighbours while each
        // position still leads back to its row. Keys A, B, A give the order 0, 2, 1; positions 0
        // and 1 are marked and the second A is dropped.
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto compareKeys = [&](size_t a, size_t b) {
            // The first expression whose values differ decides; later ones break ties.
            for (auto& key : keys)
                if (int c = compareScalars(key[a], key[b])) return c;
            return 0;
        };
        // The sort must be stable: within equal keys the earliest row has to come first, as that
        // is the one marked.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compareKeys(a, b) < 0; });
        std::vector<uint8_t> first(rows.size(), 0);
        for (size_t i = 0; i < order.size(); ++i)
            if (i == 0 || compareKeys(order[i - 1], order[i]) != 0) first[order[i]] = 1;
        std::vector<uint32_t> kept;
        // Walks the rows in their original order, so the kept rows are again in row order, which
        // First and Last depend on.
        for (size_t i = 0; i < rows.size(); ++i)
            if (first[i]) kept.push_back(rows[i]);
        return kept;
    }

    Scalar compute(EvalContext& ctx, const std::vector<uint32_t>& allRows)
    {
        std::vector<uint32_t> keptRows;
        if (m_distinct && !m_distinctBy.empty()) keptRows = firstOfEachKey(ctx, allRows);
        // m_distinctBy must come with m_distinct set; without the flag keptRows stays empty and
        // the aggregate would see no rows.
        const std::vector<uint32_t>& rows = m_distinctBy.empty() ? allRows : keptRows;
        std::vector<Scalar> values = column(ctx, *m_args[0], rows);
        // Distinct without expressions works on the values themselves: 3, 1, 3 becomes 1, 3. The
        // result is in sorted order, no longer in row order.
        if (m_distinct && m_distinctBy.empty()) {
            std::vector<Scalar> unique;
            std::vector<Scalar> sorted = values;
            std::stable_sort(sorted.begin(), sorted.end(), [](const Scalar& a, const Scalar& b) { return compareScalars(a, b) < 0; });
            for (auto& v : sorted)
                if (unique.empty() || compareScalars(unique.back(), v) != 0) unique.push_back(v);
            values = std::move(unique);
        }
        const Scalar none = Scalar::nullOf(m_type);
        // `values` keeps its NULLs for First, Last and rank, which go by position; the other
        // functions work on `present`.
        std::vector<Scalar> present;
        for (auto& v : values)
            if (!v.null) present.push_back(v);
        // Must come before the check for no present values, so that a range holding only NULLs
        // counts 0 instead of answering NULL.
        if (m_fn == "Count") return Scalar::ofNumber(static_cast<double>(present.size()));
        // First and Last take the value as it stands, so a NULL in the first or last row is the
        // answer.
        if (m_fn == "First") return values.empty() ? none : values.front();
        if (m_fn == "Last") return values.empty() ? none : values.back();
        if (present.empty()) return none;
        auto less = [](const Scalar& a, const Scalar& b) { return compareScalars(a, b) < 0; };
        if (m_fn == "Max") return *std::max_element(present.begin(), present.end(), less);
        if (m_fn == "Min") return *std::min_element(present.begin(), present.end(), less);
        if (m_fn == "Mode") {
            // After sorting, equal values form runs and the longest run wins. Only a strictly
            // longer run replaces the best, so a tie goes to the smallest value: 5, 2, 5, 2 gives
            // 2.
            std::stable_sort(present.begin(), present.end(), less);
            size_t best = 0, bestRun = 0;
            for (size_t i = 0; i < present.size();) {
                size_t j = i;
                while (j < present.size() && compareScalars(present[i], present[j]) == 0) ++j;
                if (j - i > bestRun) bestRun = j - i, best = i;
                i = j;
            }
            return present[best];
        }
        // Passes `values` rather than `present`, because rank needs positions that match those of
        // `rows`.
        if (m_fn == "Large" || m_fn == "Small") return rank(ctx, rows, values);
        double sum = 0;
        for (auto& v : present) sum += v.num;
        const double count = static_cast<double>(present.size());
        if (m_fn == "Sum") return Scalar::ofNumber(sum);
        const double mean = sum / count;
        if (m_fn == "Avg") return Scalar::ofNumber(mean);
        if (m_fn == "Median") {
            std::vector<double> nums;
            for (auto& v : present) nums.push_back(v.num);
            std::sort(nums.begin(), nums.end());
            // For 1, 3, 5, 7 mid is 2 and the median is (3 + 5) / 2 = 4; for 1, 3, 5 mid is 1 and
            // the median is 3.
            size_t mid = nums.size() / 2;
            return Scalar::ofNumber(nums.size() % 2 ? nums[mid] : (nums[mid - 1] + nums[mid]) / 2);
        }
        // For 2, 4, 6 the mean is 4 and the squares add up to 8: Var gives 8 / 2 = 4, VarP 8 / 3,
        // about 2.67.
        double squares = 0;
        for (auto& v : present) squares += (v.num - mean) * (v.num - mean);
        const bool sample = m_fn == "StDev" || m_fn == "Var";
        // A sample of one value would divide by zero, so StDev and Var answer NULL; the population
        // forms give 0 for it.
        if (sample && count < 2) return none;
        double variance = squares / (sample ? count - 1 : count);
        if (m_fn == "Var" || m_fn == "VarP") return Scalar::ofNumber(variance);
        // Reached by every function name not matched above, so a new aggregate needs its own
        // branch before this point.
        return Scalar::ofNumber(std::sqrt(variance));
    }

    // Large/Small(value, n) or (return value, sort value, n): the n-th largest/smallest.
    Scalar rank(EvalContext& ctx, const std::vector<uint32_t>& rows, const std::vector<Scalar>& first)
    {
        const Scalar none = Scalar::nullOf(m_type);
        // n is the last argument and is evaluated once, on the first row of the range; an n that
        // varies by row has no further effect.
        Node& nNode = *m_args.back();
        uint32_t firstRow = rows.empty() ? kNoRow : rows.front();
        Scalar nth = nNode.eval(ctx, &firstRow, 1).get(0);
        if (nth.null || nth.num < 1) return none;
        // With three arguments the second one ranks the rows and `first` supplies the value
        // returned; with two, the values rank themselves.
        std::vector<Scalar> keys = m_args.size() == 3 ? column(ctx, *m_args[1], rows) : first;
        std::vector<size_t> order;
        // Rows with a NULL sort key take no place in the ranking.
        for (size_t i = 0; i < keys.size(); ++i)
            if (!keys[i].null) order.push_back(i);
        const bool large = m_fn == "Large";
        // Large over 10, 30, 20 gives the order 1, 2, 0, so n = 2 returns first[2] = 20. Ties keep
        // the order of the input.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            int c = compareScalars(keys[a], keys[b]);
            return large ? c > 0 : c < 0;
        });
        if (nth.num > static_cast<double>(order.size())) return none;
        // A fraction in n is cut off, so 2.5 picks the second; the check above still compares the
        // uncut number with the count.
        size_t index = static_cast<size_t>(nth.num) - 1;
        return first[order[index]];
    }

    std::string m_fn;
    std::vector<NodePtr> m_args;
    bool m_distinct;
    std::vector<NodePtr> m_distinctBy;
    AggregateRange m_range;
    uint64_t m_pass = 0;
    // Needed beside m_pass, whose starting value 0 could equal the first pass and make the empty
    // results look computed.
    bool m_computed = false;
    std::vector<Scalar> m_results;
    // Maps a row to its index in m_results.
    std::unordered_map<uint32_t, size_t> m_rangeOf;
};

// CumulativeSum, CumulativePercent and Percent: a row's value against the rows of its range, in row order.
class RunningNode : public Node {
public:
    RunningNode(std::string fn, NodePtr arg, AggregateRange range)
        : Node(XType::Number), m_fn(std::move(fn)), m_arg(std::move(arg)), m_range(std::move(range))
    {
    }
    const ColumnVector& eval(EvalContext& ctx, const uint32_t* rows, size_t n) override
    {
        if (ctx.pass != m_pass || !m_computed) {
            m_pass = ctx.pass;
            m_computed = true;
            compute(ctx);
        }
        m_out.prepare(m_type, n);
        for (size_t k = 0; k < n; ++k) {
            // A row outside the ranges is NULL, and so is one stored as NaN. There is no special
            // case for kNoRow as in AggregateNode.
            auto it = m_byRow.find(rows[k]);
            if (it == m_byRow.end() || std::isnan(it->second)) m_out.null[k] = 1;
            else m_out.null[k] = 0, m_out.num[k] = it->second;
        }
        return m_out;
    }

private:
    void compute(EvalContext& ctx)
    {
        // Cleared first, so if rangesOf returns no ranges every row answers NULL instead of a
        // value from an earlier pass.
        m_byRow.clear();
        for (const auto& rows : rangesOf(ctx, m_range)) computeRange(ctx, rows);
    }

    void computeRange(EvalContext& ctx, const std::vector<uint32_t>& rows)
    {
        // NaN stands for NULL in this array and in m_byRow, which saves a separate flag per row.
        std::vector<double> values(rows.size(), std::nan(""));
        for (size_t at = 0; at < rows.size(); at += ColumnVector::kBatch) {
            size_t count = std::min(ColumnVector::kBatch, rows.size() - at);
            const ColumnVector& v = m_arg->eval(ctx, rows.data() + at, count);
            for (size_t k = 0; k < count; ++k)
                if (!v.null[k]) values[at + k] = v.num[k];
        }
        // The percentages divide by the total of the whole range, so it has to be known before the
        // second loop starts.
        double total = 0;
        for (double v : values)
            if (!std::isnan(v)) total += v;
        double running = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            double v = values[i];
            // A NULL adds nothing but the running value goes on. For 10, NULL, 30 CumulativeSum
            // gives 10, 10, 40, CumulativePercent 0.25, 0.25, 1, and Percent 0.25, NULL, 0.75.
            if (!std::isnan(v)) running += v;
            double out;
            // Tested before the zero total, which makes the two percentages NULL but leaves a
            // cumulative sum valid.
            if (m_fn == "CumulativeSum") out = running;
            else if (total == 0) out = std::nan("");
            else if (m_fn == "CumulativePercent") out = running / total;
            else out = std::isnan(v) ? v : v / total;
            m_byRow[rows[i]] = out;
        }
    }

    std::string m_fn;
    NodePtr m_arg;
    AggregateRange m_range;
    uint64_t m_pass = 0;
    bool m_computed = false;
    std::unordered_map<uint32_t, double> m_byRow;
};

}  // namespace

// `args` must hold at least one node, since compute reads the first without a check. Large and
// Small expect n as the last one.
std::unique_ptr<Node> makeAggregateNode(std::string fn, XType type, std::vector<std::unique_ptr<Node>> args,
                                        bool distinct, std::vector<NodePtr> distinctBy, AggregateRange range)
{
    return std::make_unique<AggregateNode>(std::move(fn), type, std::move(args), distinct, std::move(distinctBy),
                                           std::move(range));
}

// The result type is fixed to Number, and the argument is read through its numeric values.
std::unique_ptr<Node> makeRunningNode(std::string fn, std::unique_ptr<Node> arg, AggregateRange range)
{
    return std::make_unique<RunningNode>(std::move(fn), std::move(arg), std::move(range));
}

}  // namespace vr::dp
