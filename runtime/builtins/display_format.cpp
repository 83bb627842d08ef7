// The display-format language shared by String(value, format) and the DataPane's column formats.
#include "runtime/builtins/display_format.h"
#include "runtime/core/ascii.h"

#include <cctype>
#include <vector>

#include "runtime/builtins/calendar.h"

namespace vr::detail {

namespace {

// Splits at ";" outside double quotes and backslash escapes.
std::vector<std::string> sections(const std::string& format)
{
    // Starting with one empty section means the result has at least one entry even for an empty
    // format, which lets formatNumber read parts[0] without a check.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The backslash is kept along with the character it escapes, because applyPicture and
        // literal still have to see the escape. Inside quotes a backslash is an ordinary
        // character.
        if (c == '\\' && i + 1 < format.size() && !quoted) {
            out.back() += c;
            out.back() += format[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// Literal text of a format piece: quotes removed, escapes resolved.
std::string literal(const std::string& piece)
{
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && !quoted && i + 1 < piece.size()) {
            out += piece[++i];
        } else {
            out += c;
        }
    }
    return out;
}

// Expects bare digits without a sign. A comma goes in wherever the number of digits left is a
// multiple of three: "1234567" gets one with six left and one with three left, giving "1,234,567".
std::string group(const std::string& digits)
{
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// One number section applied to a magnitude (the sign is the caller's).
std::string applyPicture(Digits magnitude, const std::string& section)
{
    // Locate the picture: from the first to the last '#' or '0' outside quotes, with ',' and '.' inside.
    size_t first = std::string::npos, last = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        // The escaped character is skipped so that "\#" is not taken for a placeholder.
        if (c == '\\' && !quoted) {
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '#' || c == '0') {
            if (first == std::string::npos) first = i;
            last = i;
        }
    }
    // A section without placeholders is pure text and the number itself does not appear; an empty
    // section shows nothing.
    if (first == std::string::npos) return literal(section);
    // A point just before the first placeholder belongs to the picture (".00").
    if (first > 0 && section[first - 1] == '.') --first;
    const std::string picture = section.substr(first, last - first + 1);
    const size_t point = picture.find('.');
    const std::string wholePicture = picture.substr(0, point);
    const std::string fractionPicture = point == std::string::npos ? std::string() : picture.substr(point + 1);

    int minWhole = 0, minFraction = 0, maxFraction = 0;
    bool grouping = false;
    // Only "0" sets a minimum of whole digits; "#" neither pads nor limits, so a number wider than
    // its picture keeps all its whole digits. One comma anywhere in the whole part turns on
    // grouping by three.
    for (char c : wholePicture) {
        if (c == '0') ++minWhole;
        if (c == ',') grouping = true;
    }
    for (char c : fractionPicture) {
        if (c == '0') ++minFraction;
        if (c == '0' || c == '#') ++maxFraction;
    }
    // Rounding also strips trailing zeros from the fraction, and the padding below restores those
    // the picture demands: 1234.5 under "#,##0.00" has the fraction "5", shown as "50", for
    // "1,234.50".
    roundDigits(magnitude, maxFraction);
    std::string whole = magnitude.whole;
    // Padding comes before grouping so that added zeros are grouped too: 12 under "0,000" becomes
    // "0012" and then "0,012".
    if (static_cast<int>(whole.size()) < minWhole) whole.insert(0, static_cast<size_t>(minWhole) - whole.size(), '0');
    if (grouping) whole = group(whole);
    std::string fraction = magnitude.fraction;
    if (static_cast<int>(fraction.size()) < minFraction) fraction.append(static_cast<size_t>(minFraction) - fraction.size(), '0');

    std::string out = literal(section.substr(0, first)) + whole;
    // The point appears only with fraction digits after it: under "0.#" 5 shows "5", while 0.5
    // under "#.#" shows ".5" because its whole part is empty.
    if (!fraction.empty()) out += "." + fraction;
    return out + literal(section.substr(last + 1));
}

// Minute does not come from a letter directly: each run of "m" is first read as Month, and the
// last pass of tokenize changes some of them.
enum class Tok { Literal, Year, Month, Minute, Day, Hour, Second, Fraction, AmPm };

// For date and time letters count is the length of the run, which selects the form shown; for an
// am/pm mark it is the pattern's length, 5 or 3.
struct Token {
    Tok kind;
    int count = 0;
    std::string text;  // literal text, or the am/pm pattern as written
};

// The word must be given in lower case, as only the text's side is lowered; a text ending before
// the word does not match.
bool startsWithNoCase(const std::string& s, size_t i, const char* word)
{
    for (size_t k = 0; word[k]; ++k)
        if (i + k >= s.size() || vr::lowerAscii(s[i + k]) != word[k]) return false;
    return true;
}

std::vector<Token> tokenize(const std::string& format)
{
    std::vector<Token> out;
    // Neighbouring literal pieces are merged into one token.
    auto addLiteral = [&out](const std::string& text) {
        if (!out.empty() && out.back().kind == Tok::Literal) out.back().text += text;
        else out.push_back({Tok::Literal, 0, text});
    };
    for (size_t i = 0; i < format.size();) {
        const char c = format[i];
        const char lc = vr::lowerAscii(c);
        if (c == '"') {
            const size_t end = format.find('"', i + 1);
            // A quote that is not closed makes the rest of the format literal.
            addLiteral(format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? format.size() : end + 1;
        } else if (c == '\\' && i + 1 < format.size()) {
            addLiteral(std::string(1, format[i + 1]));
            i += 2;
        } else if (startsWithNoCase(format, i, "am/pm")) {
            // The pattern is consumed as a whole, so that its "m" letters are not read as months.
            out.push_back({Tok::AmPm, 5, format.substr(i, 5)});
            i += 5;
        } else if (startsWithNoCase(format, i, "a/p")) {
            out.push_back({Tok::AmPm, 3, format.substr(i, 3)});
            i += 3;
        } else if (lc == 'y' || lc == 'm' || lc == 'd' || lc == 'h' || lc == 's' || lc == 'f') {
            // A run ignores case, so "Yyyy" is one year token, and it ends where the letter
            // changes: "hhmm" is an hour followed by "mm".
            size_t j = i;
            while (j < format.size() && vr::lowerAscii(format[j]) == lc) ++j;
            const int count = static_cast<int>(j - i);
            const Tok kind = lc == 'y' ? Tok::Year
                           : lc == 'm' ? Tok::Month
                           : lc == 'd' ? Tok::Day
                           : lc == 'h' ? Tok::Hour
                           : lc == 's' ? Tok::Second
                                       : Tok::Fraction;
            out.push_back({kind, count, {}});
            i = j;
        } else {
            addLiteral(std::string(1, c));
            ++i;
        }
    }
    // "m"/"mm" means minutes right after an hour or right before a second, the month otherwise.
    for (size_t k = 0; k < out.size(); ++k) {
        // Three or more letters ask for a month name and so stay Month.
        if (out[k].kind != Tok::Month || out[k].count > 2) continue;
        // Literal stands here for no neighbour, since the searches pass over literal tokens. In
        // "m/d/yy h:mm:ss" the first "m" has only a day after it and stays a month, while "mm"
        // finds the hour before it and becomes minutes.
        Tok before = Tok::Literal, after = Tok::Literal;
        for (size_t b = k; b-- > 0;)
            if (out[b].kind != Tok::Literal) {
                before = out[b].kind;
                break;
            }
        for (size_t a = k + 1; a < out.size(); ++a)
            if (out[a].kind != Tok::Literal) {
                after = out[a].kind;
                break;
            }
        if (before == Tok::Hour || after == Tok::Second) out[k].kind = Tok::Minute;
    }
    return out;
}

// The width is a minimum: 7 at width 2 gives "07", and 12 at width 1 stays "12".
std::string number(int v, int width)
{
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

}  // namespace

bool isDefaultFormat(const std::string& format)
{
    return format.empty() || (format.front() == '[' && format.back() == ']');
}

std::string formatNumber(const Digits& value, const std::string& format)
{
    if (isDefaultFormat(format)) return value.text();
    const auto parts = sections(format);
    Digits magnitude = value;
    magnitude.negative = false;
    // The section is chosen by the value before rounding. A zero with fewer than three sections
    // falls through to the first one.
    if (value.isZero() && parts.size() >= 3) return applyPicture(magnitude, parts[2]);
    // The negative section receives the bare magnitude and must show the sign itself: -2.5 under
    // "0.00;(0.00)" gives "(2.50)".
    if (value.negative && parts.size() >= 2) return applyPicture(magnitude, parts[1]);
    std::string shown = applyPicture(magnitude, parts[0]);
    // The sign only when some digit survives the picture's rounding.
    if (value.negative && shown.find_first_of("123456789") != std::string::npos) shown.insert(0, "-");
    return shown;
}

std::string formatDateTime(const DateTime& value, const std::string& format)
{
    const Date& d = value.date();
    const Time& t = value.time();
    const auto tokens = tokenize(format);
    // An am/pm mark usually stands after the hour it affects, so the tokens are searched for one
    // before any output is made.
    bool twelveHour = false;
    for (const auto& tok : tokens)
        if (tok.kind == Tok::AmPm) twelveHour = true;
    std::string out;
    for (const auto& tok : tokens) {
        switch (tok.kind) {
        case Tok::Literal: out += tok.text; break;
        // One or two letters show the last two digits of the year, 2005 as "05"; longer runs show
        // at least four digits.
        case Tok::Year: out += tok.count <= 2 ? number(d.year() % 100, 2) : number(d.year(), 4); break;
        case Tok::Month:
            if (tok.count >= 4) out += monthName(d.month());
            else if (tok.count == 3) out += std::string(monthName(d.month())).substr(0, 3);
            else out += number(d.month(), tok.count);
            break;
        case Tok::Minute: out += number(t.minute(), tok.count); break;
        case Tok::Day:
            if (tok.count >= 4) out += dayName(d.dayOfWeek());
            else if (tok.count == 3) out += std::string(dayName(d.dayOfWeek())).substr(0, 3);
            else out += number(d.day(), tok.count);
            break;
        case Tok::Hour: {
            int h = t.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            out += number(h, tok.count > 2 ? 2 : tok.count);
            break;
        }
        case Tok::Second: out += number(t.second(), tok.count > 2 ? 2 : tok.count); break;
        case Tok::Fraction: {
            // Padding to six digits first makes the fraction positional: 250 ms is "250000", so
            // "fff" shows "250" and "f" shows "2". Digits are cut, not rounded, and letters past
            // the sixth add zeros.
            const std::string micros = number(t.microsecond(), 6);
            out += tok.count <= 6 ? micros.substr(0, static_cast<size_t>(tok.count))
                                  : micros + std::string(static_cast<size_t>(tok.count) - 6, '0');
            break;
        }
        case Tok::AmPm: {
            const bool pm = t.hour() >= 12;
            // The first letter of the pattern sets the case of the whole mark, so "AM/PM" gives
            // "PM" and "a/p" gives "p".
            const bool upperCase = tok.text[0] == 'A' || tok.text[0] == 'P';
            std::string mark = tok.count == 5 ? (pm ? "pm" : "am") : (pm ? "p" : "a");
            if (upperCase)
                for (char& c : mark) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out += mark;
            break;
        }
        }
    }
    return out;
}

std::string formatText(const std::string& text, const std::string& format)
{
    // Without an "@" the format has no place for the text, so the text is returned unchanged.
    if (isDefaultFormat(format) || format.find('@') == std::string::npos) return text;
    std::string out;
    size_t next = 0;
    // Once the text runs out, further "@" give nothing but the other characters are still copied:
    // under "@@@-@@" the text "12345" shows "123-45" and "12" shows "12-".
    for (char c : format) {
        if (c != '@') {
            out += c;
        } else if (next < text.size()) {
            out += text[next++];
        }
    }
    return out;
}

}  // namespace vr::detail
