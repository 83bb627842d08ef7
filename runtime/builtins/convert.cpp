// The text forms of values, plain and through display formats.
#include "runtime/builtins/convert.h"

#include <charconv>
#include <cmath>

#include "runtime/builtins/digits.h"
#include "runtime/builtins/display_format.h"

namespace vr {

// Turns values into text, either in their plain form or through a display format. The plain
// overloads rest on the standard library, the digit strings or the type's own text. The formatted
// ones answer a default format with the plain text and pass other formats to the formatters in
// vr::detail. The two overloads for Value look at the type held and forward to the overload for
// that type, so both routes share one set of rules.
std::string String(const std::string& text) { return text; }
// A null pointer gives the empty text, as constructing a std::string from it would be undefined.
std::string String(const char* text) { return text ? std::string(text) : std::string(); }
std::string String(bool value) { return value ? "true" : "false"; }
std::string String(char value) { return std::string(1, value); }
std::string String(int64_t value) { return std::to_string(value); }
std::string String(uint64_t value) { return std::to_string(value); }

// Plain decimal without exponent, to the 15 significant digits a double holds reliably (0.1 + 0.2 shows
// "0.3", 1e20 shows all its digits).
std::string String(double value)
{
    // digitsOf answers zero for infinities and NaN, so without this line they would show as "0".
    if (!std::isfinite(value)) return Value(value).toString();
    return detail::digitsOf(value).text();
}

// The shortest plain decimal that reads back as the same float (0.1f shows "0.1").
std::string String(float value)
{
    if (!std::isfinite(value)) return String(static_cast<double>(value));
    // Fixed notation stays well inside this buffer: the largest float has 39 whole digits, and the
    // smallest needs fewer than 50 characters.
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : String(static_cast<double>(value));
}

std::string String(const Decimal& value) { return value.toString(); }
std::string String(const Date& value) { return value.toIso(); }
// The fixed forms carry whole seconds; a format ("hh:mm:ss.ffffff") shows the fraction.
std::string String(const Time& value) { return detail::formatDateTime(DateTime(Date(), value), "hh:mm:ss"); }
std::string String(const DateTime& value) { return String(value.date()) + " " + String(value.time()); }
std::string String(const Blob& value) { return value.bytes; }

Nullable<std::string> String(const Value& value)
{
    if (value.isNull()) return null;
    // These four types go through the overloads above, so that a value held in a Value shows the
    // same text as the bare one; the remaining types use Value's own text.
    if (const auto* f = value.getIf<float>()) return String(*f);
    if (const auto* d = value.getIf<double>()) return String(*d);
    if (const auto* t = value.getIf<Time>()) return String(*t);
    if (const auto* dt = value.getIf<DateTime>()) return String(*dt);
    return value.toString();
}

std::string String(const std::string& text, const std::string& format) { return detail::formatText(text, format); }

std::string String(const char* text, const std::string& format) { return String(String(text), format); }

std::string String(int64_t value, const std::string& format)
{
    // No test for a default format is needed here, because formatNumber answers one with the plain
    // digits.
    return detail::formatNumber(detail::digitsOf(value), format);
}

std::string String(double value, const std::string& format)
{
    // A non-finite value ignores the format, since its digits would come out as zero.
    if (detail::isDefaultFormat(format) || !std::isfinite(value)) return String(value);
    return detail::formatNumber(detail::digitsOf(value), format);
}

std::string String(float value, const std::string& format)
{
    if (detail::isDefaultFormat(format)) return String(value);
    // Going through the shortest text keeps the float's decimal look: 0.1f is formatted as 0.1,
    // where widening it directly would bring in 0.100000001490116.
    return String(static_cast<double>(Double(String(value))), format);
}

std::string String(const Decimal& value, const std::string& format)
{
    return detail::formatNumber(detail::digitsOf(value), format);
}

std::string String(const Date& value, const std::string& format)
{
    if (detail::isDefaultFormat(format)) return String(value);
    return detail::formatDateTime(DateTime(value, Time()), format);
}

std::string String(const Time& value, const std::string& format)
{
    if (detail::isDefaultFormat(format)) return String(value);
    return detail::formatDateTime(DateTime(Date(), value), format);
}

std::string String(const DateTime& value, const std::string& format)
{
    if (detail::isDefaultFormat(format)) return String(value);
    return detail::formatDateTime(value, format);
}

Nullable<std::string> String(const Value& value, const std::string& format)
{
    if (value.isNull()) return null;
    return std::visit(
        [&](const auto& v) -> Nullable<std::string> {
            using T = std::decay_t<decltype(v)>;
            // The visitor is compiled for every alternative, so those with no text to format need
            // a branch of their own, which gives NULL. The next branch covers bool, char and Blob,
            // which have no overload with a format and show their plain text.
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, Ref<Object>> ||
                          std::is_same_v<T, std::shared_ptr<const BoxedValue>>)
                return null;
            else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, Blob>)
                return String(v);
            else return String(v, format);
        },
        value.payload());
}

}  // namespace vr
