// Typed column storage and the conversions between platform values, imported text and the column's type.
#include "runtime/datapane/data/column_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/core/utf8.h"

namespace vr::dp {

// Stores one column's values in the vector that suits its kind, with the NULL and modified flags
// packed 64 to a word beside it. Slots are addressed by id and must be created by resizing before
// they are written. Incoming values are first checked and converted to the column's kind, or
// parsed from text, and only then stored; a refused one leaves its slot as it was. Dates and times
// are kept as int64 counts and rebuilt on reading. Batch reading copies many slots into the arrays
// that expressions work on. Writing a value leaves the modified flag alone, so that flag is kept
// separately.
XType columnXType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Char: return XType::String;
    case ColumnKind::Date: return XType::Date;
    case ColumnKind::Time: return XType::Time;
    case ColumnKind::DateTime:
    case ColumnKind::Timestamp: return XType::DateTime;
    default: return XType::Number;
    }
}

// The result is a byte count, ready for cutting the string, and a width of 0 or less means no
// limit.
size_t ColumnStore::fittedLength(std::string_view s, int width)
{
    return width <= 0 ? s.size() : utf8Head(s, static_cast<size_t>(width));
}

// Only char and decimal show a width. An unlimited char column, width 0, reads "char(0)".
std::string columnKindText(ColumnKind kind, int width)
{
    switch (kind) {
    case ColumnKind::Char: return "char(" + std::to_string(width) + ")";
    case ColumnKind::Long: return "long";
    case ColumnKind::Number: return "number";
    case ColumnKind::Real: return "real";
    case ColumnKind::Decimal: return "decimal(" + std::to_string(width) + ")";
    case ColumnKind::Date: return "date";
    case ColumnKind::DateTime: return "datetime";
    case ColumnKind::Time: return "time";
    case ColumnKind::Timestamp: return "timestamp";
    case ColumnKind::ULong: return "ulong";
    case ColumnKind::Integer: return "integer";
    }
    return "char(0)";
}

namespace {

// Number and Real share double storage, and the whole numbers, dates and times all share int64.
// Equal storage therefore doesn't mean equal meaning, which is why copyFrom() compares the kinds
// as well.
ColumnStore::Storage storageOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Char: return ColumnStore::Storage::Text;
    case ColumnKind::Number:
    case ColumnKind::Real: return ColumnStore::Storage::Real;
    case ColumnKind::Decimal: return ColumnStore::Storage::Dec;
    default: return ColumnStore::Storage::Int;
    }
}

// The type that get() answers with, for values and NULLs alike. A Real column answers Double
// because its storage is double.
ValueType valueTypeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Char: return ValueType::String;
    case ColumnKind::Long: return ValueType::Long;
    case ColumnKind::ULong: return ValueType::ULong;
    case ColumnKind::Integer: return ValueType::Integer;
    case ColumnKind::Number:
    case ColumnKind::Real: return ValueType::Double;
    case ColumnKind::Decimal: return ValueType::Decimal;
    case ColumnKind::Date: return ValueType::Date;
    case ColumnKind::Time: return ValueType::Time;
    case ColumnKind::DateTime:
    case ColumnKind::Timestamp: return ValueType::DateTime;
    }
    return ValueType::String;
}

// The upper bounds are exclusive powers of two: for Integer, 32767 passes and 32768 fails. Callers
// with a fraction truncate first, so 32767.9 passes as 32767.
bool integerInRange(ColumnKind kind, double v)
{
    if (std::isnan(v)) return false;
    switch (kind) {
    case ColumnKind::Integer: return v >= -32768.0 && v < 32768.0;
    case ColumnKind::ULong: return v >= 0 && v < 4294967296.0;
    default: return v >= -2147483648.0 && v < 2147483648.0;
    }
}

// Narrows without a check, so the number must already lie in the range of its kind; 40000 in an
// Integer column would wrap.
Value integerValue(ColumnKind kind, int64_t v)
{
    switch (kind) {
    case ColumnKind::Integer: return Value(static_cast<int16_t>(v));
    case ColumnKind::ULong: return Value(static_cast<uint32_t>(v));
    default: return Value(static_cast<int32_t>(v));
    }
}

}  // namespace

// Only the kind is taken from the spec. The width is not kept here, so the operations that cut
// text take it as an argument.
ColumnStore::ColumnStore(const ColumnSpec& spec)
    : m_kind(spec.kind), m_storage(storageOf(spec.kind)), m_xtype(columnXType(spec.kind))
{
}

// Only the vector of this column's storage grows; the other three are left alone.
void ColumnStore::resize(size_t n)
{
    switch (m_storage) {
    case Storage::Text: m_text.resize(n); break;
    case Storage::Int: m_int.resize(n); break;
    case Storage::Real: m_real.resize(n); break;
    case Storage::Dec: m_dec.resize(n); break;
    }
    const size_t words = (n + 63) / 64;
    // vector::resize fills only the words it adds, so the loop below resets the rest of the last
    // old word, where bits may remain from an earlier shrink. Going from 70 to 200 slots, the loop
    // covers ids 70 to 127 and stops at 128, and words 2 and 3 arrive already filled.
    m_null.resize(words, ~uint64_t(0));
    m_modified.resize(words, 0);
    // Slots past the old size start NULL and unmodified.
    for (size_t id = m_size; id < n && (id & 63); ++id) {
        setBit(m_null, static_cast<uint32_t>(id), true);
        setBit(m_modified, static_cast<uint32_t>(id), false);
    }
    // Updated last, because the loop above starts from the old size.
    m_size = n;
}

// Sets the modified flag of each slot in the range to "not NULL", overwriting what was there, so a
// NULL slot ends up unmodified. The range must lie within the current size.
void ColumnStore::markModifiedWhereSet(size_t first, size_t n)
{
    size_t id = first;
    const size_t end = first + n;
    // Single bits up to a word boundary, whole words, then single bits again, so neighbours
    // outside the range keep their flags. With first 10 and n 150, ids 10 to 63 go singly, word 1
    // is copied inverted, and ids 128 to 159 go singly.
    for (; id < end && (id & 63); ++id) setBit(m_modified, static_cast<uint32_t>(id), !isNull(static_cast<uint32_t>(id)));
    for (; id + 64 <= end; id += 64) m_modified[id >> 6] = ~m_null[id >> 6];
    for (; id < end; ++id) setBit(m_modified, static_cast<uint32_t>(id), !isNull(static_cast<uint32_t>(id)));
}

void ColumnStore::reserve(size_t n)
{
    switch (m_storage) {
    case Storage::Text: m_text.reserve(n); break;
    case Storage::Int: m_int.reserve(n); break;
    case Storage::Real: m_real.reserve(n); break;
    case Storage::Dec: m_dec.reserve(n); break;
    }
    m_null.reserve((n + 63) / 64);
    m_modified.reserve((n + 63) / 64);
}

// An id past the end reads as a NULL of the column's type, so callers need no bounds check of
// their own.
Value ColumnStore::get(uint32_t id) const
{
    if (id >= m_size || isNull(id)) return Value::nullOf(valueTypeOf(m_kind));
    switch (m_kind) {
    case ColumnKind::Char: return Value(m_text[id]);
    case ColumnKind::Number:
    case ColumnKind::Real: return Value(m_real[id]);
    case ColumnKind::Decimal: return Value(m_dec[id]);
    case ColumnKind::Date: return Value(Date::fromDayNumber(static_cast<int32_t>(m_int[id])));
    case ColumnKind::Time: return Value(Time::fromMicros(m_int[id]));
    case ColumnKind::DateTime:
    case ColumnKind::Timestamp: {
        // A count that makes no valid datetime reads as NULL although the slot's NULL bit is
        // clear.
        auto dt = DateTime::fromTotalMicros(m_int[id]);
        return dt ? Value(*dt) : Value::nullOf(ValueType::DateTime);
    }
    default: return integerValue(m_kind, m_int[id]);
    }
}

// Text is emptied, but a number stays in its slot, so readers must test the NULL bit before using
// one.
void ColumnStore::setNull(uint32_t id)
{
    setBit(m_null, id, true);
    if (m_storage == Storage::Text) m_text[id].clear();
}

// Does no range or width check: the value should come from convert() or parse() for this column's
// kind, and the slot must exist.
void ColumnStore::set(uint32_t id, const Value& v)
{
    if (v.isNull()) {
        setNull(id);
        return;
    }
    setBit(m_null, id, false);
    switch (m_storage) {
    case Storage::Text: m_text[id] = v.toString(); break;
    case Storage::Real: m_real[id] = v.toDouble(); break;
    case Storage::Dec: m_dec[id] = v.toDecimal(); break;
    case Storage::Int: m_int[id] = intOf(v); break;
    }
}

// The encoding follows the value's own type, while get() decodes by the column's kind. The two
// must agree, or a day number would be read back as microseconds.
int64_t ColumnStore::intOf(const Value& v)
{
    if (auto* d = v.getIf<Date>()) return d->dayNumber();
    if (auto* t = v.getIf<Time>()) return t->micros();
    if (auto* dt = v.getIf<DateTime>()) return dt->totalMicros();
    return v.toInt64();
}

// Returns false when the value doesn't fit the kind. Use the output only on true, since the
// floating case assigns it before testing for infinity and NaN. NULL fits every kind.
bool ColumnStore::convert(ColumnKind kind, int width, const Value& v, Value& out)
{
    if (v.isNull()) {
        out = Value::nullOf(valueTypeOf(kind));
        return true;
    }
    switch (kind) {
    case ColumnKind::Char: {
        // Numbers and dates are not turned into text here; they are refused.
        if (v.type() != ValueType::String && v.type() != ValueType::Char) return false;
        std::string s = v.toString();
        // Text that is too long is cut to the width, which doesn't count as a failure.
        s.resize(fittedLength(s, width));
        out = Value(std::move(s));
        return true;
    }
    case ColumnKind::Number:
    case ColumnKind::Real:
        if (!v.isNumeric()) return false;
        out = Value(v.toDouble());
        return std::isfinite(v.toDouble());
    case ColumnKind::Decimal:
        if (!v.isNumeric()) return false;
        out = Value(v.toDecimal());
        return true;
    case ColumnKind::Date:
        if (auto* d = v.getIf<Date>()) return out = Value(*d), true;
        // A datetime gives up its time of day to fit a date column, while a time column below
        // accepts only a time.
        if (auto* dt = v.getIf<DateTime>()) return out = Value(dt->date()), true;
        return false;
    case ColumnKind::Time:
        if (auto* t = v.getIf<Time>()) return out = Value(*t), true;
        return false;
    case ColumnKind::DateTime:
    case ColumnKind::Timestamp:
        if (auto* dt = v.getIf<DateTime>()) return out = Value(*dt), true;
        if (auto* d = v.getIf<Date>()) return out = Value(DateTime(*d, Time())), true;
        return false;
    default: {
        if (!v.isNumeric()) return false;
        double d = v.toDouble();
        // The truncated number is what gets tested, so -0.5 fits a ULong column as 0 and
        // 4294967295.9 fits as 4294967295.
        if (!integerInRange(kind, std::trunc(d))) return false;
        out = integerValue(kind, v.toInt64());
        return true;
    }
    }
}

// Empty text means NULL for every kind except Char, where it stays an empty string. Text holding
// only blanks is not empty and goes on to the rules of its kind.
bool ColumnStore::parse(ColumnKind kind, int width, std::string_view text, Value& out)
{
    const std::string s(text);
    if (s.empty() && kind != ColumnKind::Char) {
        out = Value::nullOf(valueTypeOf(kind));
        return true;
    }
    switch (kind) {
    case ColumnKind::Char: return convert(kind, width, Value(s), out);
    case ColumnKind::Decimal: {
        auto d = Decimal::parse(Trim(s));
        if (!d) return false;
        out = Value(*d);
        return true;
    }
    case ColumnKind::Date:
        if (!IsDate(s)) return false;
        out = Value(ToDate(s));
        return true;
    case ColumnKind::Time:
        if (!IsTime(s)) return false;
        out = Value(ToTime(s));
        return true;
    case ColumnKind::DateTime:
    case ColumnKind::Timestamp: {
        // Splits at the first blank: the date part is required, and a missing time part takes the
        // default Time(). With a blank but nothing after it, the time counts as missing too.
        size_t blank = s.find(' ');
        std::string datePart = blank == std::string::npos ? s : s.substr(0, blank);
        std::string timePart = blank == std::string::npos ? "" : s.substr(blank + 1);
        if (!IsDate(datePart) || (!timePart.empty() && !IsTime(timePart))) return false;
        out = Value(DateTime(ToDate(datePart), timePart.empty() ? Time() : ToTime(timePart)));
        return true;
    }
    default:
        if (!IsNumber(s)) return false;
        // Going through convert() applies the same range test and truncation as for a platform
        // value.
        return convert(kind, width, Value(Double(s)), out);
    }
}

// Text, numbers and ISO dates take shortcuts, and whatever a shortcut can't read goes to parse()
// at the end.
bool ColumnStore::parseInto(uint32_t id, int width, std::string_view text)
{
    // The common kinds parse without building a Value: imports of large files go through here.
    if (m_storage == Storage::Text) {
        // Text columns are handled before the empty test below, so "" is stored as an empty string
        // and not as NULL, as in parse().
        text = text.substr(0, fittedLength(text, width));
        m_text[id].assign(text);
        setBit(m_null, id, false);
        return true;
    }
    if (text.empty()) {
        setNull(id);
        return true;
    }
    if (m_storage == Storage::Real || (m_storage == Storage::Int && m_xtype == XType::Number)) {
        std::string_view t = text;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        // std::from_chars accepts neither leading blanks nor a plus sign, so both are taken off
        // first.
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        if (m_storage == Storage::Int && !t.empty()) {
            // Whole numbers, the usual text of an integer column, read as integers: the same value the
            // reading as a number gives (every integer kind lies well within a double's exact range).
            int64_t whole = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), whole);
            // The whole text must be consumed. "12.5" stops at the point and falls through to the
            // double reading, which stores 12; digits too many for int64 fall through as well and
            // then fail the range test.
            if (ec == std::errc() && end == t.data() + t.size()) {
                if (!integerInRange(m_kind, static_cast<double>(whole))) return false;
                m_int[id] = whole;
                setBit(m_null, id, false);
                return true;
            }
        }
        double d = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        // from_chars also reads exponents, so "1e3" gives 1000 even in an integer column. It
        // accepts "inf" and "nan" too, and isfinite() keeps those from being stored here.
        if (ec == std::errc() && end == t.data() + t.size() && !t.empty() && std::isfinite(d)) {
            if (m_storage == Storage::Real) {
                m_real[id] = d;
            } else {
                // The range test must come before the cast, which is undefined for a double that
                // int64 can't hold.
                if (!integerInRange(m_kind, std::trunc(d))) return false;
                m_int[id] = static_cast<int64_t>(d);
            }
            setBit(m_null, id, false);
            return true;
        }
    }
    // Checking the length first keeps the indexing of text[4] and text[7] within bounds. Other
    // spellings of a date, or a non-digit in this one, go on to parse().
    if (m_kind == ColumnKind::Date && text.size() == 10 && text[4] == '-' && text[7] == '-') {
        // The export form "yyyy-mm-dd", read without building a value.
        auto digits = [&](size_t at, size_t n, int& out) {
            out = 0;
            for (size_t i = at; i < at + n; ++i) {
                if (text[i] < '0' || text[i] > '9') return false;
                out = out * 10 + (text[i] - '0');
            }
            return true;
        };
        int y, m, d;
        if (digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d)) {
            // Once all the digits are read, a date that fromYmd() doesn't accept is refused at
            // once, without a second try by parse().
            if (auto date = Date::fromYmd(y, m, d)) {
                m_int[id] = date->dayNumber();
                setBit(m_null, id, false);
                return true;
            }
            return false;
        }
    }
    // Reached by decimals, times, datetimes, other date spellings and numbers the quick reading
    // left over. The parsed value already has the column's type, so set() needs no further
    // conversion.
    Value v;
    if (!parse(m_kind, width, text, v)) return false;
    set(id, v);
    return true;
}

// NULL and an empty string both export as "". Read back, that gives NULL in every kind but Char.
std::string ColumnStore::exportText(const Value& v)
{
    if (v.isNull()) return "";
    return v.toString();
}

// Copies one slot, possibly between columns of different kinds. Both ids must be existing slots,
// as neither is checked.
bool ColumnStore::copyFrom(const ColumnStore& other, uint32_t from, uint32_t to, int width)
{
    if (other.isNull(from)) {
        setNull(to);
        return true;
    }
    // Both tests are needed: a Date and a Long column share int64 storage, but a copied day number
    // would turn into a plain number.
    if (other.m_storage == m_storage && other.m_kind == m_kind) {
        setBit(m_null, to, false);
        switch (m_storage) {
        case Storage::Text:
            // The width belongs to the target, so text from a char(20) column is cut when it goes
            // into a char(5) one.
            m_text[to].assign(other.m_text[from], 0, fittedLength(other.m_text[from], width));
            break;
        case Storage::Int: m_int[to] = other.m_int[from]; break;
        case Storage::Real: m_real[to] = other.m_real[from]; break;
        case Storage::Dec: m_dec[to] = other.m_dec[from]; break;
        }
        return true;
    }
    Value converted;
    // The route through a Value follows the rules of convert(), so a Long goes into a Decimal
    // column but is refused by a Char one.
    if (!convert(m_kind, width, other.get(from), converted)) return false;
    set(to, converted);
    return true;
}

// Entry k of the output belongs to ids[k], so ids may repeat and come in any order. The output
// arrays must already hold n entries, since they are written by index and not grown here.
void ColumnStore::gather(const uint32_t* ids, size_t n, ColumnVector& out) const
{
    // Values are read whatever the NULL bit says (a NULL slot holds a harmless value), which keeps the loops
    // free of branches.
    uint8_t* nul = out.null.data();
    const uint64_t* bits = m_null.data();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t id = ids[k];
        // The size test comes first so that an id past the end never indexes the bit words. Id 70,
        // for example, is bit 6 of word 1.
        nul[k] = id >= m_size || ((bits[id >> 6] >> (id & 63)) & 1);
    }
    switch (m_storage) {
    case Storage::Text:
        // The views point into the stored strings, so they hold only until a slot's text changes
        // or the column is resized.
        for (size_t k = 0; k < n; ++k) out.str[k] = nul[k] ? std::string_view() : std::string_view(m_text[ids[k]]);
        break;
    case Storage::Real: {
        const double* v = m_real.data();
        for (size_t k = 0; k < n; ++k) out.num[k] = nul[k] ? 0.0 : v[ids[k]];
        break;
    }
    case Storage::Dec:
        // Expressions get decimals as doubles, so digits beyond a double's precision are lost on
        // this path.
        for (size_t k = 0; k < n; ++k) out.num[k] = nul[k] ? 0.0 : m_dec[ids[k]].toDouble();
        break;
    case Storage::Int: {
        const int64_t* v = m_int.data();
        // Whole numbers go to the double array that numeric expressions read, while dates and
        // times go to the integer array as raw counts.
        if (m_xtype == XType::Number) {
            for (size_t k = 0; k < n; ++k) out.num[k] = nul[k] ? 0.0 : static_cast<double>(v[ids[k]]);
        } else {
            for (size_t k = 0; k < n; ++k) out.i[k] = nul[k] ? 0 : v[ids[k]];
        }
        break;
    }
    }
}

// An estimate by capacity, not by size, so memory reserved but not yet used is counted too.
size_t ColumnStore::memoryBytes() const
{
    size_t bytes = (m_null.capacity() + m_modified.capacity()) * sizeof(uint64_t);
    bytes += m_int.capacity() * sizeof(int64_t) + m_real.capacity() * sizeof(double) + m_dec.capacity() * sizeof(Decimal);
    bytes += m_text.capacity() * sizeof(std::string);
    // A capacity up to 15 is taken to be held inside the string object, which is already counted
    // above. A larger one adds its buffer and the terminator, so a capacity of 30 adds 31 bytes.
    for (const auto& s : m_text)
        if (s.capacity() > 15) bytes += s.capacity() + 1;
    return bytes;
}

}  // namespace vr::dp
