// Sort keys evaluated in batches, then a prefix sort over the rows.
#include "runtime/datapane/data/row_sorter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/datapane/expr/expression.h"

namespace vr::dp {

bool RowSorter::sort(std::vector<uint32_t>& rows, const std::vector<Key>& sortKeys, const RowSource& source)
{
    if (sortKeys.empty() || rows.size() < 2) return true;
    const size_t n = rows.size();
    struct KeyData {
        XType type;
        bool ascending;
        std::vector<double> num;
        std::vector<int64_t> i;
        std::vector<std::string_view> str;
        std::vector<std::string> owned;
        std::vector<uint8_t> null;
        size_t shared = 0;  // bytes every non-NULL string value begins with alike
    };
    std::vector<KeyData> keys;
    WorkBudget budget;  // one for all keys: the sort is one operation
    for (const auto& k : sortKeys) {
        std::string err;
        auto e = Expression::compile(k.text, source, err);
        if (!e) return false;
        e->shareBudget(&budget);
        // A plain column's strings stay in the column store; anything computed lives in the expression's
        // batch, which the next batch reuses, and is copied out. What the key is comes from the compiled
        // expression, not from its text: "#1 + 'x'" starts like a column but is computed.
        const bool direct = e->isColumnReference();
        KeyData kd{e->type(), k.ascending, {}, {}, {}, {}, std::vector<uint8_t>(n), 0};
        switch (kd.type) {
        case XType::Number: kd.num.resize(n); break;
        case XType::String:
            kd.str.resize(n);
            if (!direct) kd.owned.resize(n);
            break;
        case XType::Boolean: kd.num.resize(n); break;
        default: kd.i.resize(n);
        }
        e->evaluateRows(rows.data(), n, [&](size_t at, const ColumnVector& v) {
            for (size_t k2 = 0; k2 < v.size; ++k2) {
                const size_t p = at + k2;
                kd.null[p] = v.null[k2];
                switch (kd.type) {
                case XType::Number: kd.num[p] = v.num[k2]; break;
                case XType::Boolean: kd.num[p] = v.b[k2]; break;
                case XType::String:
                    if (direct) kd.str[p] = v.str[k2];
                    else kd.owned[p].assign(v.str[k2]);
                    break;
                default: kd.i[p] = v.i[k2];
                }
            }
        });
        if (budget.exhausted()) return false;  // the rows keep their order
        if (kd.type == XType::String && !direct)
            for (size_t p = 0; p < n; ++p) kd.str[p] = kd.owned[p];
        keys.push_back(std::move(kd));
    }
    // The text every non-NULL value of a string key starts with orders nothing: comparisons and prefixes
    // start after it, so that keys like "customer 00017" differ within their first bytes.
    for (KeyData& k : keys) {
        if (k.type != XType::String) continue;
        std::string_view first;
        bool any = false;
        for (size_t p = 0; p < n; ++p) {
            if (k.null[p]) continue;
            const std::string_view s = k.str[p];
            if (!any) {
                first = s;
                any = true;
                continue;
            }
            if (s.starts_with(first)) continue;
            const size_t upTo = std::min(first.size(), s.size());
            size_t same = 0;
            while (same < upTo && first[same] == s[same]) ++same;
            first = first.substr(0, same);
            if (first.empty()) break;
        }
        k.shared = first.size();
    }
    auto compareAt = [&](const KeyData& k, uint32_t a, uint32_t b) {
        if (k.null[a] || k.null[b]) return k.null[a] == k.null[b] ? 0 : k.null[a] ? -1 : 1;
        if (k.type == XType::Number || k.type == XType::Boolean) return k.num[a] < k.num[b] ? -1 : k.num[b] < k.num[a] ? 1 : 0;
        if (k.type == XType::String) {
            int c = k.str[a].substr(k.shared).compare(k.str[b].substr(k.shared));
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        return k.i[a] < k.i[b] ? -1 : k.i[b] < k.i[a] ? 1 : 0;
    };
    auto fullLess = [&](uint32_t a, uint32_t b) {
        for (const auto& k : keys) {
            int c = compareAt(k, a, b);
            if (c != 0) return k.ascending ? c < 0 : c > 0;
        }
        return false;
    };
    // Each row carries an order-preserving 64-bit prefix of its first two keys, so that most comparisons
    // are two integer compares on contiguous memory; equal prefixes fall back to the full comparison.
    // A string prefix is the 7 bytes of text after the shared start and one byte of min(length left, 8) + 1,
    // NULL being 0: where no value has more than 7 bytes after the shared start, equal prefixes mean equal
    // values ("exact"), and the comparison never falls back.
    std::vector<uint8_t> exact(keys.size(), 1);
    auto prefix = [&](size_t key, size_t p) -> uint64_t {
        const KeyData& k = keys[key];
        uint64_t v;
        if (k.null[p]) {
            v = 0;
            if (k.type != XType::String && k.type != XType::Number && k.type != XType::Boolean) exact[key] = 0;
        } else if (k.type == XType::String) {
            v = 0;
            const std::string_view s = k.str[p].substr(k.shared);
            for (size_t i = 0; i < 7; ++i) v = (v << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
            v = (v << 8) | (std::min<size_t>(s.size(), 8) + 1);
            if (s.size() > 7) exact[key] = 0;
        } else if (k.type == XType::Number || k.type == XType::Boolean) {
            double d = k.num[p] == 0 ? 0.0 : k.num[p];
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            v = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
        } else {
            v = static_cast<uint64_t>(k.i[p]) ^ (uint64_t(1) << 63);
        }
        return k.ascending ? v : ~v;
    };
    struct Item {
        uint64_t k0, k1;
        uint32_t pos;
    };
    std::vector<Item> items(n);
    for (size_t p = 0; p < n; ++p) {
        items[p].k0 = prefix(0, p);
        items[p].k1 = keys.size() > 1 ? prefix(1, p) : 0;
        items[p].pos = static_cast<uint32_t>(p);
    }
    const bool exact0 = exact[0];
    const bool exactAll = exact0 && (keys.size() == 1 || (keys.size() == 2 && exact[1]));
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.k0 != b.k0) return a.k0 < b.k0;
        if (exactAll) return a.k1 < b.k1;
        if (a.k1 != b.k1) {
            // The second prefix decides only once the first key is truly equal.
            if (!exact0) {
                int c = compareAt(keys[0], a.pos, b.pos);
                if (c != 0) return keys[0].ascending ? c < 0 : c > 0;
            }
            return a.k1 < b.k1;
        }
        return fullLess(a.pos, b.pos);
    });
    std::vector<uint32_t> order(n);
    for (size_t p = 0; p < n; ++p) order[p] = items[p].pos;
    std::vector<uint32_t> sorted(n);
    for (size_t p = 0; p < n; ++p) sorted[p] = rows[order[p]];
    rows = std::move(sorted);
    return true;
}

}  // namespace vr::dp
