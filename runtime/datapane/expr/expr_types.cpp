// Scalars and batches of expression values.
#include "runtime/datapane/expr/expr_types.h"

#include "runtime/builtins/convert.h"
#include "runtime/core/datetime.h"

namespace vr::dp {

// Turns expression values into text, orders them, and moves them between single scalars and column
// batches. The type tag picks which field or array holds the value. A batch has to go through
// prepare() before set() or get() touches a position, since neither one checks bounds or grows an
// array.
const char* xtypeName(XType t)
{
    switch (t) {
    case XType::Boolean: return "boolean";
    case XType::Number: return "number";
    case XType::String: return "string";
    case XType::Date: return "date";
    case XType::Time: return "time";
    case XType::DateTime: return "datetime";
    case XType::Any: return "any";
    }
    return "any";
}

std::string scalarText(const Scalar& s)
{
    if (s.null) return "";
    switch (s.type) {
    case XType::Boolean: return String(s.b);
    case XType::Number: return String(s.num);
    case XType::String: return s.str;
    case XType::Date: return String(Date::fromDayNumber(static_cast<int32_t>(s.i)));
    case XType::Time: return String(Time::fromMicros(s.i));
    case XType::DateTime: {
        // The conversion can yield no value; the text is then empty, the same as for NULL.
        auto dt = DateTime::fromTotalMicros(s.i);
        return dt ? String(*dt) : std::string();
    }
    case XType::Any: return "";
    }
    return "";
}

int compareScalars(const Scalar& a, const Scalar& b)
{
    if (a.null || b.null) return a.null == b.null ? 0 : a.null ? -1 : 1;
    // Puts a date on the datetime scale as its midnight: day 2 becomes 2 * kMicrosPerDay, so a
    // datetime one hour into that day compares greater.
    auto micros = [](const Scalar& s) {
        return s.type == XType::Date ? s.i * Time::kMicrosPerDay : s.i;
    };
    switch (a.type) {
    case XType::Boolean: return int(a.b) - int(b.b);
    case XType::Number: return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
    case XType::String: {
        int c = a.str.compare(b.str);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case XType::Date:
    case XType::Time:
    case XType::DateTime: {
        int64_t x = a.type == b.type ? a.i : micros(a);
        int64_t y = a.type == b.type ? b.i : micros(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case XType::Any: return 0;
    }
    return 0;
}

// Positions keep the values and null flags of earlier batches, so each one must be written before
// it is read. After a batch of 1024 and then one of 10, the arrays still hold 1024 slots; only
// `size` tells how many count.
void ColumnVector::prepare(XType t, size_t n)
{
    type = t;
    size = n;
    // The arrays grow to the largest batch seen and never shrink: one row costs one slot, and a node that
    // runs batch after batch allocates only on its first.
    auto fit = [n](auto& v) {
        if (v.size() < n) v.resize(n);
    };
    fit(null);
    switch (t) {
    case XType::Boolean: fit(b); break;
    case XType::Number: fit(num); break;
    case XType::String:
        fit(str);
        fit(owned);
        break;
    case XType::Date:
    case XType::Time:
    case XType::DateTime: fit(i); break;
    case XType::Any: break;
    }
}

void ColumnVector::set(size_t k, const Scalar& s)
{
    null[k] = s.null;
    switch (type) {
    case XType::Boolean: b[k] = s.b; break;
    case XType::Number: num[k] = s.num; break;
    case XType::String:
        // Clears the view, which could otherwise still point at an earlier batch's text.
        if (s.null) str[k] = {};
        else setString(k, s.str);
        break;
    case XType::Date:
    case XType::Time:
    case XType::DateTime: i[k] = s.i; break;
    // Any has no value array, so the position becomes NULL whatever the scalar says.
    case XType::Any: null[k] = 1; break;
    }
}

Scalar ColumnVector::get(size_t k) const
{
    Scalar s;
    s.type = type;
    s.null = type == XType::Any || null[k];
    if (s.null) return s;
    switch (type) {
    case XType::Boolean: s.b = b[k]; break;
    case XType::Number: s.num = num[k]; break;
    // Copies the text, so the scalar stays valid after the viewed storage changes.
    case XType::String: s.str = std::string(str[k]); break;
    case XType::Date:
    case XType::Time:
    case XType::DateTime: s.i = i[k]; break;
    case XType::Any: break;
    }
    return s;
}

}  // namespace vr::dp
