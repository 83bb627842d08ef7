// Sort keys evaluated in batches, then a prefix sort over the rows.
#include "runtime/datapane/data/row_sorter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "runtime/datapane/expr/expression.h"

namespace vr::dp {

namespace {

struct Item {
    uint64_t k0, k1;
    uint32_t pos;
};

// Below this many rows a comparison sort is as fast as the radix passes.
constexpr size_t kRadixFrom = 256;

// Stable LSD radix sort on (k0, k1), a byte a pass, low byte of k1 first; a byte every item has alike is
// skipped, so keys with few distinct bytes (short codes, small integers) take few passes.
void radixSort(std::vector<Item>& items)
{
    const size_t n = items.size();
    std::vector<std::array<uint32_t, 256>> counts(16);
    for (auto& c : counts) c.fill(0);
    for (const Item& it : items)
        for (int b = 0; b < 8; ++b) {
            ++counts[b][(it.k1 >> (8 * b)) & 255];
            ++counts[8 + b][(it.k0 >> (8 * b)) & 255];
        }
    std::vector<Item> other(n);
    Item* from = items.data();
    Item* to = other.data();
    for (int pass = 0; pass < 16; ++pass) {
        const uint64_t Item::*word = pass < 8 ? &Item::k1 : &Item::k0;
        const int shift = 8 * (pass & 7);
        std::array<uint32_t, 256>& c = counts[pass];
        if (c[(from[0].*word >> shift) & 255] == n) continue;  // the same byte in every item
        uint32_t at = 0;
        for (uint32_t& slot : c) {
            const uint32_t here = slot;
            slot = at;
            at += here;
        }
        for (size_t i = 0; i < n; ++i) to[c[(from[i].*word >> shift) & 255]++] = from[i];
        std::swap(from, to);
    }
    if (from != items.data()) items.swap(other);
}

}  // namespace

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
    // values ("exact"), and the comparison never falls back. A string that is the only key takes both
    // words: 15 bytes and one byte of min(length left, 16) + 1, exact up to 15 bytes.
    std::vector<uint8_t> exact(keys.size(), 1);
    const bool wideString = keys.size() == 1 && keys[0].type == XType::String;
    auto stringWord = [](std::string_view s, size_t from, size_t bytes) {
        uint64_t v = 0;
        for (size_t i = from; i < from + bytes; ++i) v = (v << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
        return v;
    };
    auto prefix = [&](size_t key, size_t p) -> uint64_t {
        const KeyData& k = keys[key];
        uint64_t v;
        if (k.null[p]) {
            v = 0;
            if (k.type != XType::String && k.type != XType::Number && k.type != XType::Boolean) exact[key] = 0;
        } else if (k.type == XType::String) {
            const std::string_view s = k.str[p].substr(k.shared);
            v = (stringWord(s, 0, 7) << 8) | (std::min<size_t>(s.size(), 8) + 1);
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
    std::vector<Item> items(n);
    if (wideString) {
        const KeyData& k = keys[0];
        for (size_t p = 0; p < n; ++p) {
            uint64_t w0 = 0, w1 = 0;
            if (!k.null[p]) {
                // NULL (0, 0) orders before every value: a value's second word ends in a length byte >= 1.
                const std::string_view s = k.str[p].substr(k.shared);
                w0 = stringWord(s, 0, 8);
                w1 = (stringWord(s, 8, 7) << 8) | (std::min<size_t>(s.size(), 16) + 1);
                if (s.size() > 15) exact[0] = 0;
            }
            items[p] = {k.ascending ? w0 : ~w0, k.ascending ? w1 : ~w1, static_cast<uint32_t>(p)};
        }
    } else {
        for (size_t p = 0; p < n; ++p) {
            items[p].k0 = prefix(0, p);
            items[p].k1 = keys.size() > 1 ? prefix(1, p) : 0;
            items[p].pos = static_cast<uint32_t>(p);
        }
    }
    // Both words of a wide string belong to the first key: only the full comparison decides past them.
    const bool exact0 = exact[0] && !wideString;
    const bool exactAll = exact[0] && (keys.size() == 1 || (keys.size() == 2 && exact[1]));
    auto less = [&](const Item& a, const Item& b) {
        if (a.k0 != b.k0) return a.k0 < b.k0;
        if (exactAll) return a.k1 < b.k1;
        if (a.k1 != b.k1) {
            // The second prefix decides only once the first key is truly equal.
            if (!exact0 && !wideString) {
                int c = compareAt(keys[0], a.pos, b.pos);
                if (c != 0) return keys[0].ascending ? c < 0 : c > 0;
            }
            return a.k1 < b.k1;
        }
        return fullLess(a.pos, b.pos);
    };
    if (n < kRadixFrom) {
        std::stable_sort(items.begin(), items.end(), less);
    } else {
        // The order the prefixes give, ties in row order; then the rows whose first prefix (both words of a
        // wide string) ties are put in the order of the full comparison, which refines the prefix order.
        radixSort(items);
        if (!exactAll) {
            const bool byBoth = wideString || exact0;
            for (size_t from = 0; from < n;) {
                size_t to = from + 1;
                while (to < n && items[to].k0 == items[from].k0 && (!byBoth || items[to].k1 == items[from].k1)) ++to;
                if (to - from > 1) std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(to), less);
                from = to;
            }
        }
    }
    std::vector<uint32_t> order(n);
    for (size_t p = 0; p < n; ++p) order[p] = items[p].pos;
    std::vector<uint32_t> sorted(n);
    for (size_t p = 0; p < n; ++p) sorted[p] = rows[order[p]];
    rows = std::move(sorted);
    return true;
}

}  // namespace vr::dp
