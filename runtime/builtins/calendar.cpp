// Date and time built-ins: locale-independent reading of dates and times, parts, differences and shifts.
#include "runtime/builtins/calendar.h"

#include <algorithm>
#include <optional>
#include <string_view>


namespace vr {

namespace {

// Reads dates and times from text and offers the parts, differences and shifts of Date, Time and
// DateTime as built-ins. The parsers move one cursor through the trimmed text and succeed only if
// it reaches the end. IsDate and IsTime report that success directly, while ToDate turns a failure
// into the invalid marker and ToTime into a default Time. Shifts are limited before any
// arithmetic, so large arguments cannot overflow.
constexpr int64_t kMicrosPerSecond = 1'000'000;

// Reads 1..maxDigits digits at i; nothing when there are none or more than maxDigits.
std::optional<int> readField(std::string_view s, size_t& i, size_t maxDigits)
{
    const size_t start = i;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // A run that is too long fails instead of being split: with a limit of 4, "12345" is
        // refused at the 5. The limit also keeps v far from overflow.
        if (i - start >= maxDigits) return std::nullopt;
        v = v * 10 + (s[i] - '0');
        ++i;
    }
    if (i == start) return std::nullopt;
    return v;
}

// Moves the cursor only on a match, so parseTime can also use it to probe for optional seconds.
bool expect(std::string_view s, size_t& i, char c)
{
    if (i < s.size() && s[i] == c) {
        ++i;
        return true;
    }
    return false;
}

// Strips spaces only, so a tab makes the parse fail. The result is a view into the caller's text.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::optional<Date> parseDate(std::string_view text)
{
    const std::string_view s = trimmed(text);
    size_t i = 0;
    // Four digits are allowed because this may be a year; the character after it decides between
    // the two forms.
    const auto first = readField(s, i, 4);
    if (!first) return std::nullopt;
    if (i < s.size() && s[i] == '-') {
        // ISO: yyyy-mm-dd
        ++i;
        const auto month = readField(s, i, 2);
        if (!month || !expect(s, i, '-')) return std::nullopt;
        const auto day = readField(s, i, 2);
        if (!day || i != s.size()) return std::nullopt;
        // Only the digit counts were checked so far; whether the month and day exist is left to
        // fromYmd.
        return Date::fromYmd(*first, *month, *day);
    }
    // Month first: m/d/y
    if (i > 2 || !expect(s, i, '/')) return std::nullopt;
    // The first field is now known to be a month of one or two digits: "2024/1/5" left i at 4 and
    // was refused.
    const auto day = readField(s, i, 2);
    if (!day || !expect(s, i, '/')) return std::nullopt;
    // The year is taken as written, with no century added: "1/5/24" passes 24 on.
    const auto year = readField(s, i, 4);
    if (!year || i != s.size()) return std::nullopt;
    return Date::fromYmd(*year, *first, *day);
}

std::optional<Time> parseTime(std::string_view text)
{
    const std::string_view s = trimmed(text);
    size_t i = 0;
    const auto hour = readField(s, i, 2);
    if (!hour || !expect(s, i, ':')) return std::nullopt;
    const auto minute = readField(s, i, 2);
    if (!minute) return std::nullopt;
    int second = 0, micro = 0;
    // Seconds are optional: "9:05" leaves both second and micro at 0.
    if (expect(s, i, ':')) {
        const auto sec = readField(s, i, 2);
        if (!sec) return std::nullopt;
        second = *sec;
        if (i < s.size() && (s[i] == ':' || s[i] == '.')) {
            ++i;
            size_t digits = 0;
            int scale = 100'000;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
                // Each digit is weighted by its place: "25" gives 200,000 + 50,000 = 250,000
                // microseconds. Digits after the sixth are read but dropped, so the fraction is
                // cut, not rounded.
                if (digits < 6) micro += (s[i] - '0') * scale;
                scale /= 10;
                ++digits;
                ++i;
            }
            // A separator must be followed by a digit, so "9:05:10." is refused.
            if (digits == 0) return std::nullopt;
        }
    }
    if (i != s.size()) return std::nullopt;
    return Time::fromHms(*hour, *minute, second, micro);
}

}  // namespace

Date ToDate(const std::string& text) { return parseDate(text).value_or(Date::invalidMarker()); }

Date ToDate(long year, long month, long day)
{
    // Tested as long values before the casts below, so that a huge number cannot narrow into a
    // valid one. Days such as 31 April pass here and are left to fromYmd.
    if (year < Date::kMinYear || year > Date::kMaxYear || month < 1 || month > 12 || day < 1 || day > 31)
        return Date::invalidMarker();
    return Date::fromYmd(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day))
        .value_or(Date::invalidMarker());
}

Date ToDate(const DateTime& dt) { return dt.date(); }

// Unreadable text gives the default Time without an error; IsTime tells the two cases apart.
Time ToTime(const std::string& text) { return parseTime(text).value_or(Time()); }

Time ToTime(const DateTime& dt) { return dt.time(); }

DateTime ToDateTime(const Date& date, const Time& time) { return DateTime(date, time); }

DateTime ToDateTime(const Date& date) { return DateTime(date, Time()); }

bool IsDate(const std::string& text) { return parseDate(text).has_value(); }

bool IsTime(const std::string& text) { return parseTime(text).has_value(); }

int Year(const Date& d) { return d.year(); }
int Month(const Date& d) { return d.month(); }
int Day(const Date& d) { return d.day(); }
int Hour(const Time& t) { return t.hour(); }
int Minute(const Time& t) { return t.minute(); }
int Second(const Time& t) { return t.second(); }

long DaysAfter(const Date& d1, const Date& d2) { return static_cast<long>(d2.dayNumber()) - d1.dayNumber(); }

long SecondsAfter(const Time& t1, const Time& t2)
{
    // Whole seconds, cut toward zero: a difference of 1.9 s gives 1, and -1.9 s gives -1.
    return static_cast<long>((t2.micros() - t1.micros()) / kMicrosPerSecond);
}

int64_t SecondsAfter(const DateTime& t1, const DateTime& t2)
{
    return (t2.totalMicros() - t1.totalMicros()) / kMicrosPerSecond;
}

Date RelativeDate(const Date& d, long n)
{
    // Every shift beyond the calendar's whole span leaves it; cut it before the sum can overflow.
    constexpr long kSpan = 4'000'000;
    if (n > kSpan || n < -kSpan) return Date::invalidMarker();
    // A shift within the span can still leave the calendar, which also gives the invalid marker.
    return d.addDays(n).value_or(Date::invalidMarker());
}

Time RelativeTime(const Time& t, long s)
{
    constexpr int64_t kLastSecond = Time::kMicrosPerDay - kMicrosPerSecond;
    // Limit the shift first so that no product can overflow.
    const int64_t shift = s > 86'400 ? 86'400 : (s < -86'400 ? -86'400 : s);
    int64_t micros = t.micros() + shift * kMicrosPerSecond;
    // Shifts stop at the ends of the day instead of wrapping: 00:00:10 shifted by -30 gives
    // 00:00:00.
    if (micros < 0) micros = 0;
    // 23:00:00 plus 7,200 s stops at 23:59:59. The max keeps a time already inside the last
    // second, such as 23:59:59.5, from moving backwards, and the shift > 0 test leaves it alone on
    // a zero shift.
    if (micros > kLastSecond && shift > 0) micros = std::max(kLastSecond, t.micros());
    return Time::fromMicros(micros);
}

int DayNumber(const Date& d) { return d.dayOfWeek(); }

std::string DayName(const Date& d) { return detail::dayName(d.dayOfWeek()); }

namespace detail {

const char* dayName(int dayOfWeek)
{
    static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Days count from 1 for Sunday to 7 for Saturday; other numbers give an empty string, not a
    // read outside the table.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? kNames[dayOfWeek - 1] : "";
}

const char* monthName(int month)
{
    static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

}  // namespace detail

}  // namespace vr
