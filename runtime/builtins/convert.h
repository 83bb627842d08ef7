// String(value) and String(value, format): the platform's text of every value type. Without a format
// the forms are fixed and locale-independent: numbers in plain decimal without exponent ("-12", "2.5"), dates "yyyy-mm-dd",
// times "hh:mm:ss" (whole seconds), datetimes both joined by a blank, booleans
// "true"/"false". With a format the display-format language applies; "" and "[general]" mean the plain
// form. A NULL value gives NULL.
#pragma once

#include <string>

#include "runtime/builtins/null_lift.h"
#include "runtime/builtins/number.h"
#include "runtime/core/value.h"

namespace vr {

std::string String(const std::string& text);
std::string String(const char* text);
std::string String(bool value);
std::string String(char value);
std::string String(int64_t value);
template <detail::PlainInteger T>
std::string String(T value)
{
    return String(static_cast<int64_t>(value));
}
std::string String(uint64_t value);
std::string String(double value);
std::string String(float value);
std::string String(const Decimal& value);
std::string String(const Date& value);
std::string String(const Time& value);
std::string String(const DateTime& value);
std::string String(const Blob& value);
// The text of an `any`; NULL (and unset) give NULL.
Nullable<std::string> String(const Value& value);

std::string String(const std::string& text, const std::string& format);
std::string String(const char* text, const std::string& format);
std::string String(int64_t value, const std::string& format);
template <detail::PlainInteger T>
std::string String(T value, const std::string& format)
{
    return String(static_cast<int64_t>(value), format);
}
std::string String(double value, const std::string& format);
std::string String(float value, const std::string& format);
std::string String(const Decimal& value, const std::string& format);
std::string String(const Date& value, const std::string& format);
std::string String(const Time& value, const std::string& format);
std::string String(const DateTime& value, const std::string& format);
Nullable<std::string> String(const Value& value, const std::string& format);

VR_LIFT_NULL(String)

}  // namespace vr
