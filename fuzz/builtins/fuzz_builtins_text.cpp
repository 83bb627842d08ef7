// Feeds arbitrary text to everything that reads outside text: date, time and number reading, display
// formats, the string service's searches and keyword lists, and the cut that dialogs show it through. Any
// input must end without a fault, and the cut text must be valid UTF-8 within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/n_cst_datetime.h"
#include "foundation/n_cst_string.h"
#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/display_text.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/core/utf8.h"

namespace {

bool validUtf8(std::string_view s)
{
    for (size_t at = 0; at < s.size();) {
        const size_t length = vr::utf8WellFormed(s, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// As a dialog shows the text: valid whatever the bytes, no line over 4,000 bytes, a title at most 100.
void checkDisplayText(const std::string& text)
{
    const std::string shown = vr::textForDisplay(text);
    const std::string title = vr::lineForDisplay(text);
    if (!validUtf8(shown) || !validUtf8(title) || title.size() > 100) std::abort();
    for (size_t start = 0; start <= shown.size();) {
        size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        if (end - start > 4000) std::abort();
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first tab, if any, splits the input into a text and a second argument (format, keyword, ...).
    const size_t tab = input.find('\t');
    const std::string text = input.substr(0, tab);
    const std::string other = tab == std::string::npos ? std::string() : input.substr(tab + 1);

    checkDisplayText(input);

    (void)vr::ToDate(text);
    (void)vr::ToTime(text);
    (void)vr::IsNumber(text);
    (void)vr::Integer(text);
    (void)vr::Long(text);
    (void)vr::Double(text);
    (void)vr::Dec(text);
    (void)vr::Real(text);

    const vr::DateTime moment(vr::ToDate(text), vr::ToTime(other));
    (void)vr::String(moment, other);
    (void)vr::String(vr::Double(text), other);
    (void)vr::String(vr::Dec(text), other);
    (void)vr::String(static_cast<int64_t>(vr::Long(text)), other);
    (void)vr::String(text, other);
    (void)vr::Round(vr::Double(text), vr::Integer(other));

    n_cst_string s;
    vr::Array<std::string> parts;
    (void)s.of_parsetoarray(text, other, parts);
    (void)s.of_getkeyvalue(text, other, ";");
    vr::Nullable<std::string> changed = text;
    (void)s.of_setkeyvalue(changed, other, other + "=" + other, ";");
    (void)s.of_globalreplace(text, other, text);
    (void)s.of_countoccurrences(text, other);
    (void)s.of_lastpos(text, other, vr::Long(other));
    (void)s.of_trim(text, true, true);
    (void)s.of_wordcap(text);
    vr::Nullable<std::string> source = text;
    for (int i = 0; i < 64 && !source->empty(); ++i) (void)s.of_gettoken(source, other);

    n_cst_datetime dt;
    (void)dt.of_gregorian(vr::Long(text));
    (void)dt.of_relativemonth(vr::ToDate(other), vr::Long(text));
    (void)dt.of_relativeyear(vr::ToDate(other), vr::Long(text));
    (void)dt.of_relativedatetime(moment, vr::Long(text));
    return 0;
}
