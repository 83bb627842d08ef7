// Storage of one column for every row of a pane: one typed vector (text, 64-bit integers, doubles or
// decimals) indexed by row id, with bitmaps for NULL and for "item modified". Row ids never move; buffers
// and sort order are lists of ids kept elsewhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/decimal.h"
#include "runtime/core/value.h"
#include "runtime/datapane/data/column_definition.h"
#include "runtime/datapane/expr/expr_types.h"

namespace vr::dp {

class ColumnStore {
public:
    enum class Storage { Text, Int, Real, Dec };

    explicit ColumnStore(const ColumnSpec& spec);

    Storage storage() const { return m_storage; }
    ColumnKind kind() const { return m_kind; }
    XType xtype() const { return m_xtype; }
    size_t size() const { return m_size; }

    // Grows to hold ids [0, n); new slots are NULL and unmodified.
    void resize(size_t n);
    // One more slot, NULL and unmodified: the rows of an import are added one at a time.
    void appendNull()
    {
        switch (m_storage) {
        case Storage::Text: m_text.emplace_back(); break;
        case Storage::Int: m_int.push_back(0); break;
        case Storage::Real: m_real.push_back(0); break;
        case Storage::Dec: m_dec.emplace_back(); break;
        }
        appendBits(true);
    }
    // One more slot holding `text`, taken over, unmodified: a retrieved row's text, made in one step.
    void appendText(std::string&& text)
    {
        m_text.push_back(std::move(text));
        appendBits(false);
    }
    // One more slot holding `v` (of the column's type, as convert() gives it), unmodified.
    void append(const Value& v)
    {
        if (v.isNull()) return appendNull();
        switch (m_storage) {
        case Storage::Text: m_text.push_back(v.toString()); break;
        case Storage::Real: m_real.push_back(v.toDouble()); break;
        case Storage::Dec: m_dec.push_back(v.toDecimal()); break;
        case Storage::Int: m_int.push_back(intOf(v)); break;
        }
        appendBits(false);
    }
    // append() of a value that convert() would give back unchanged (a double into a number column, a long
    // into a long column, a NULL): true when made; false, nothing made, for any other value.
    bool appendAsIs(const Value& v)
    {
        if (v.isNull()) {
            appendNull();
            return true;
        }
        if (m_storage == Storage::Real && v.type() == ValueType::Double) {
            const double d = *v.getIf<double>();
            if (!std::isfinite(d)) return false;
            m_real.push_back(d);
        } else if (m_kind == ColumnKind::Long && v.type() == ValueType::Long) {
            m_int.push_back(*v.getIf<int32_t>());
        } else {
            return false;
        }
        appendBits(false);
        return true;
    }
    // One more slot holding the value parseInto() reads from `text`, unmodified; false when the text is no
    // value of the column's type (the slot is made, NULL).
    bool appendParsed(int width, std::string_view text)
    {
        if (m_storage == Storage::Text) {
            m_text.emplace_back(text.substr(0, fittedLength(text, width)));
            appendBits(false);
            return true;
        }
        appendNull();
        return parseInto(static_cast<uint32_t>(m_size - 1), width, text);
    }
    // Marks the slots [first, first + n) modified where they hold a value, unmodified where NULL.
    void markModifiedWhereSet(size_t first, size_t n);
    // Room for ids [0, n) without making the slots: rows added one at a time then never move the slots
    // already made.
    void reserve(size_t n);
    void clear() { resize(0); }

    bool isNull(uint32_t id) const { return bit(m_null, id); }
    bool isModified(uint32_t id) const { return bit(m_modified, id); }
    void setModified(uint32_t id, bool on) { setBit(m_modified, id, on); }
    void clearModified() { std::fill(m_modified.begin(), m_modified.end(), 0); }

    // The value as a platform value of the column's type (a typed NULL when NULL).
    Value get(uint32_t id) const;
    // get(), the text of a char column moved out instead of copied: for a slot written next.
    Value take(uint32_t id)
    {
        if (m_kind == ColumnKind::Char && id < m_size && !isNull(id)) return Value(std::move(m_text[id]));
        return get(id);
    }
    // Stores a value already converted to the column's type by convert().
    void set(uint32_t id, const Value& v);
    // Stores text in a text column, taking it over.
    void setText(uint32_t id, std::string&& text)
    {
        setBit(m_null, id, false);
        m_text[id] = std::move(text);
    }
    void setNull(uint32_t id);
    // The length in bytes of the longest head of `s` that fits a char(width) column (width 0: no limit): at
    // most `width` characters, cut on a whole UTF-8 character. Every path that puts text into a column cuts here.
    static size_t fittedLength(std::string_view s, int width);
    // Converts `v` to the column's type: NULL stays NULL, strings are cut to `width` (declared width),
    // numbers between numeric kinds, a date into a datetime. false when the types do not fit.
    static bool convert(ColumnKind kind, int width, const Value& v, Value& out);
    // Parses imported text into the column's type; false when the text is not a value of that type.
    static bool parse(ColumnKind kind, int width, std::string_view text, Value& out);
    // parse() straight into slot `id`; false (slot untouched) when the text does not fit.
    bool parseInto(uint32_t id, int width, std::string_view text);
    // Text of a value for export ("yyyy-mm-dd", "hh:mm:ss", C-locale numbers).
    static std::string exportText(const Value& v);

    // Copies slot `from` of another column into slot `to`, converted to this column's type and cut to
    // `width` (the declared width, 0 = none); false, with the slot untouched, when the value has no form
    // in this column's type.
    bool copyFrom(const ColumnStore& other, uint32_t from, uint32_t to, int width);

    // Typed batch read for expressions.
    void gather(const uint32_t* ids, size_t n, ColumnVector& out) const;

    // Raw access for the fast paths of sort.
    const std::vector<std::string>& texts() const { return m_text; }
    const std::vector<int64_t>& ints() const { return m_int; }
    const std::vector<double>& reals() const { return m_real; }
    const uint64_t* nullBits() const { return m_null.data(); }

    size_t memoryBytes() const;

private:
    static bool bit(const std::vector<uint64_t>& v, uint32_t id) { return (v[id >> 6] >> (id & 63)) & 1; }
    static void setBit(std::vector<uint64_t>& v, uint32_t id, bool on)
    {
        if (on) v[id >> 6] |= uint64_t(1) << (id & 63);
        else v[id >> 6] &= ~(uint64_t(1) << (id & 63));
    }

    // The NULL and modified bits of a slot just added at the end.
    void appendBits(bool null)
    {
        const uint32_t id = static_cast<uint32_t>(m_size++);
        if ((id & 63) == 0) {
            m_null.push_back(null ? ~uint64_t(0) : ~uint64_t(1));  // the slots to come start NULL
            m_modified.push_back(0);
        } else {
            setBit(m_null, id, null);
            setBit(m_modified, id, false);
        }
    }
    // The integer a value of an integer-stored column is kept as (day numbers, microseconds, integers).
    static int64_t intOf(const Value& v);

    ColumnKind m_kind;
    Storage m_storage;
    XType m_xtype;
    size_t m_size = 0;
    std::vector<std::string> m_text;
    std::vector<int64_t> m_int;  // integers, day numbers, microseconds
    std::vector<double> m_real;
    std::vector<Decimal> m_dec;
    std::vector<uint64_t> m_null;
    std::vector<uint64_t> m_modified;
};

}  // namespace vr::dp
