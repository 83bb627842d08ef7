// Internal to the built-ins: the display-format language of String(value, format) and of DataPane column
// formats. Number pictures ("#,##0.00", "###.0", sections "pos;neg;zero"), date and time pictures ("yyyy",
// "m/d/yy h:mm:ss", "hh:mm:ss:ffffff", "ddd") and "@" text masks. Any format text is accepted: what is
// not a placeholder is copied as it stands.
#pragma once

#include <string>

#include "runtime/builtins/digits.h"
#include "runtime/core/datetime.h"

namespace vr::detail {

// True for "" and the named formats in brackets ("[general]"): the value's default text is meant.
bool isDefaultFormat(const std::string& format);

std::string formatNumber(const Digits& value, const std::string& format);
// Date and time tokens both apply; a date alone shows midnight, a time alone the default date.
std::string formatDateTime(const DateTime& value, const std::string& format);
// Each "@" takes the next character of the text; text beyond the mask is dropped.
std::string formatText(const std::string& text, const std::string& format);

}  // namespace vr::detail
