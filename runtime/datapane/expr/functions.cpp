// The function catalogue and the row-level functions over scalars. Anything a function cannot compute
// (a domain error, a value out of range) gives NULL rather than an error, so that one bad row never stops
// a filter or a sort.
#include "runtime/datapane/expr/functions.h"
#include "runtime/core/ascii.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <type_traits>

#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/core/clock.h"
#include "runtime/datapane/expr/pattern_match.h"
#include "runtime/io/profile.h"

namespace vr::dp {

namespace {

// Longest string a function builds (Space, Fill): a guard against a single call allocating without bound.
constexpr long kMaxBuilt = 1 << 20;

// A row's position is the function's id: fid() and callScalar() both count from the start of this
// table, so rows can move, but a renamed function needs its VR_FN name changed as well. Overloads
// are tried from left to right. Case and If have an empty signature, which typeCall() never
// matches, so they can't be typed through it.
constexpr FunctionInfo kCatalogue[] = {
    {"Asc", "Conversion", FnKind::Scalar, "S:N"},
    {"Char", "Conversion", FnKind::Scalar, "N:S|S:S"},
    {"Integer", "Conversion", FnKind::Scalar, "S:N|N:N"},
    {"Long", "Conversion", FnKind::Scalar, "S:N|N:N"},
    {"Number", "Conversion", FnKind::Scalar, "S:N|N:N"},
    {"Real", "Conversion", FnKind::Scalar, "S:N|N:N"},
    {"CurrentRow", "Form", FnKind::Row, ":N"},
    {"Describe", "Form", FnKind::Row, "S:S"},
    {"GetRow", "Form", FnKind::Row, ":N"},
    {"GetText", "Form", FnKind::Row, ":S"},
    {"IsRowModified", "Form", FnKind::Row, ":B"},
    {"IsRowNew", "Form", FnKind::Row, ":B"},
    {"IsSelected", "Form", FnKind::Row, ":B"},
    {"LookUpDisplay", "Form", FnKind::Row, "A:S"},
    {"Page", "Form", FnKind::Row, ":N"},
    {"PageCount", "Form", FnKind::Row, ":N"},
    {"PageAcross", "Form", FnKind::Row, ":N"},
    {"PageCountAcross", "Form", FnKind::Row, ":N"},
    {"RowCount", "Form", FnKind::Row, ":N"},
    {"RowHeight", "Form", FnKind::Row, ":N"},
    {"Date", "Date/Time", FnKind::Scalar, "S:D|D:D|M:D|NNN:D"},
    {"DateTime", "Date/Time", FnKind::Scalar, "D:M|DT:M|S:M|M:M"},
    {"Day", "Date/Time", FnKind::Scalar, "D:N|M:N"},
    {"DayName", "Date/Time", FnKind::Scalar, "D:S|M:S"},
    {"DayNumber", "Date/Time", FnKind::Scalar, "D:N|M:N"},
    {"DaysAfter", "Date/Time", FnKind::Scalar, "DD:N|MM:N"},
    {"Hour", "Date/Time", FnKind::Scalar, "T:N|M:N"},
    {"IsDate", "Date/Time", FnKind::Scalar, "S:B"},
    {"IsTime", "Date/Time", FnKind::Scalar, "S:B"},
    {"Minute", "Date/Time", FnKind::Scalar, "T:N|M:N"},
    {"Month", "Date/Time", FnKind::Scalar, "D:N|M:N"},
    {"Now", "Date/Time", FnKind::Scalar, ":T"},
    {"RelativeDate", "Date/Time", FnKind::Scalar, "DN:D"},
    {"RelativeTime", "Date/Time", FnKind::Scalar, "TN:T"},
    {"Second", "Date/Time", FnKind::Scalar, "T:N|M:N"},
    {"SecondsAfter", "Date/Time", FnKind::Scalar, "TT:N|MM:N"},
    {"Time", "Date/Time", FnKind::Scalar, "S:T|T:T|M:T|NNN:T"},
    {"Today", "Date/Time", FnKind::Scalar, ":M"},
    {"Year", "Date/Time", FnKind::Scalar, "D:N|M:N"},
    {"Abs", "Mathematic", FnKind::Scalar, "N:N"},
    {"Ceiling", "Mathematic", FnKind::Scalar, "N:N"},
    {"Cos", "Mathematic", FnKind::Scalar, "N:N"},
    {"Exp", "Mathematic", FnKind::Scalar, "N:N"},
    {"Fact", "Mathematic", FnKind::Scalar, "N:N"},
    {"Int", "Mathematic", FnKind::Scalar, "N:N"},
    {"Log", "Mathematic", FnKind::Scalar, "N:N"},
    {"LogTen", "Mathematic", FnKind::Scalar, "N:N"},
    {"Pi", "Mathematic", FnKind::Scalar, "N:N"},
    {"Round", "Mathematic", FnKind::Scalar, "NN:N"},
    {"Sign", "Mathematic", FnKind::Scalar, "N:N"},
    {"Sin", "Mathematic", FnKind::Scalar, "N:N"},
    {"Sqrt", "Mathematic", FnKind::Scalar, "N:N"},
    {"Tan", "Mathematic", FnKind::Scalar, "N:N"},
    {"Truncate", "Mathematic", FnKind::Scalar, "NN:N"},
    {"Bitmap", "Other", FnKind::Scalar, "S:S"},
    {"Case", "Other", FnKind::Scalar, ""},
    {"If", "Other", FnKind::Scalar, ""},
    {"IsNull", "Other", FnKind::Scalar, "A:B"},
    {"IsNumber", "Other", FnKind::Scalar, "S:B"},
    {"ProfileInt", "Other", FnKind::Scalar, "SSSN:N"},
    {"ProfileString", "Other", FnKind::Scalar, "SSSS:S"},
    {"Rand", "Other", FnKind::Scalar, "N:N"},
    {"RGB", "Other", FnKind::Scalar, "NNN:N"},
    {"Avg", "Statistic", FnKind::Aggregate, "N:N"},
    {"Count", "Statistic", FnKind::Aggregate, "A:N"},
    {"CrossTabAvg", "Statistic", FnKind::CrossTab, "N:N"},
    {"CrossTabCount", "Statistic", FnKind::CrossTab, "N:N"},
    {"CrossTabMax", "Statistic", FnKind::CrossTab, "N:N"},
    {"CrossTabMin", "Statistic", FnKind::CrossTab, "N:N"},
    {"CrossTabSum", "Statistic", FnKind::CrossTab, "N:N"},
    {"CumulativePercent", "Statistic", FnKind::Running, "N:N"},
    {"CumulativeSum", "Statistic", FnKind::Running, "N:N"},
    {"First", "Statistic", FnKind::Aggregate, "A:="},
    {"Large", "Statistic", FnKind::Aggregate, "AN:=|AAN:="},
    {"Last", "Statistic", FnKind::Aggregate, "A:="},
    {"Max", "Statistic", FnKind::Aggregate, "A:="},
    {"Median", "Statistic", FnKind::Aggregate, "N:N"},
    {"Min", "Statistic", FnKind::Aggregate, "A:="},
    {"Mod", "Statistic", FnKind::Scalar, "NN:N"},
    {"Mode", "Statistic", FnKind::Aggregate, "A:="},
    {"Percent", "Statistic", FnKind::Running, "N:N"},
    {"Small", "Statistic", FnKind::Aggregate, "AN:=|AAN:="},
    {"StDev", "Statistic", FnKind::Aggregate, "N:N"},
    {"StDevP", "Statistic", FnKind::Aggregate, "N:N"},
    {"Sum", "Statistic", FnKind::Aggregate, "N:N"},
    {"Var", "Statistic", FnKind::Aggregate, "N:N"},
    {"VarP", "Statistic", FnKind::Aggregate, "N:N"},
    {"Fill", "String", FnKind::Scalar, "SN:S"},
    {"Left", "String", FnKind::Scalar, "SN:S"},
    {"LeftTrim", "String", FnKind::Scalar, "S:S"},
    {"Len", "String", FnKind::Scalar, "S:N"},
    {"Lower", "String", FnKind::Scalar, "S:S"},
    {"Match", "String", FnKind::Scalar, "SS:B"},
    {"Mid", "String", FnKind::Scalar, "SN:S|SNN:S"},
    {"Pos", "String", FnKind::Scalar, "SS:N|SSN:N"},
    {"Replace", "String", FnKind::Scalar, "SNNS:S"},
    {"Right", "String", FnKind::Scalar, "SN:S"},
    {"RightTrim", "String", FnKind::Scalar, "S:S"},
    {"Space", "String", FnKind::Scalar, "N:S"},
    {"String", "String", FnKind::Scalar, "A:S|AS:S"},
    {"Trim", "String", FnKind::Scalar, "S:S"},
    {"Upper", "String", FnKind::Scalar, "S:S"},
    {"WordCap", "String", FnKind::Scalar, "S:S"},
};
constexpr int kCatalogueSize = static_cast<int>(sizeof kCatalogue / sizeof kCatalogue[0]);

// Index of a catalogue name, at compile time: the dispatch below compares integers, not strings.
constexpr int fid(std::string_view name)
{
    for (int i = 0; i < kCatalogueSize; ++i)
        if (std::string_view(kCatalogue[i].name) == name) return i;
    // Reached during constant evaluation, a throw is a compile error, so a misspelled name in
    // VR_FN stops the build instead of giving a branch that never runs.
    throw "unknown function";
}

// Any letter without a case, 'A' among them, maps to Any, which typeCall() accepts for every
// argument. The '=' of a result is handled there before this is called.
XType letterType(char c)
{
    switch (c) {
    case 'B': return XType::Boolean;
    case 'N': return XType::Number;
    case 'S': return XType::String;
    case 'D': return XType::Date;
    case 'T': return XType::Time;
    case 'M': return XType::DateTime;
    default: return XType::Any;
    }
}

// A DateTime scalar keeps microseconds in `i`, a Date scalar a day number. Dividing by the
// microseconds of a day drops the time: 129,600,000,000 is a day and a half and gives day 1.
Date dateOf(const Scalar& s)
{
    if (s.type == XType::DateTime) {
        int64_t day = s.i / Time::kMicrosPerDay;
        return Date::fromDayNumber(static_cast<int32_t>(day));
    }
    return Date::fromDayNumber(static_cast<int32_t>(s.i));
}
// The counterpart of dateOf(): the remainder of the division is the time within the day, so the
// same 129,600,000,000 leaves 43,200,000,000, which is 12:00. A Time scalar already holds just
// that part.
Time timeOf(const Scalar& s)
{
    if (s.type == XType::DateTime) return Time::fromMicros(s.i % Time::kMicrosPerDay);
    return Time::fromMicros(s.i);
}
// The day number is widened before the multiplication, because a single day in microseconds is
// already more than 32 bits hold.
int64_t dateTimeMicros(const Date& d, const Time& t) { return int64_t(d.dayNumber()) * Time::kMicrosPerDay + t.micros(); }

// Whole number of a double for counts and positions, clamped so that conversions cannot overflow.
long clampLong(double v)
{
    // NaN compares false with both limits and would reach the cast below, which is undefined for
    // it.
    if (std::isnan(v)) return 0;
    if (v > 2147483647.0) return 2147483647L;
    // The lowest value is spelled as a subtraction because 2147483648 doesn't fit a 32-bit long,
    // and the minus sign would only be applied after that.
    if (v < -2147483648.0) return -2147483647L - 1;
    // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
    return static_cast<long>(v);
}

// Numeric results pass through here so that an overflow or a domain error in the maths library
// ends as NULL: Exp(1000) is infinite as a double and comes out as NULL.
Scalar number(double v)
{
    if (!std::isfinite(v)) return Scalar::nullOf(XType::Number);
    return Scalar::ofNumber(v);
}

// Text that is no number counts as 0, not as NULL, so Integer('abc') is 0. Only a NULL argument
// makes the conversions of text give NULL.
double parseNumber(const std::string& s) { return IsNumber(s) ? Double(s) : 0.0; }

}  // namespace

const std::vector<FunctionInfo>& functionCatalogue()
{
    static const std::vector<FunctionInfo> list(std::begin(kCatalogue), std::end(kCatalogue));
    return list;
}

// The pointer leads into kCatalogue itself, not into the copies that functionCatalogue() hands
// out, so callScalar() can get the id by subtracting the start of the table.
const FunctionInfo* findFunction(std::string_view name)
{
    for (const auto& f : kCatalogue)
        if (vr::equalsIgnoreCase(f.name, name)) return &f;
    return nullptr;
}

// Walks the overloads and takes the first whose argument count and types fit. For Mid with a
// string and two numbers, "SN:S" is passed over for its length and "SNN:S" matches, giving String.
// `result` is set only on success and `error` only on failure.
bool typeCall(const FunctionInfo& f, const std::vector<XType>& args, XType& result, std::string& error)
{
    std::string_view sig = f.signature;
    while (!sig.empty()) {
        size_t bar = sig.find('|');
        std::string_view one = sig.substr(0, bar);
        sig = bar == std::string_view::npos ? std::string_view() : sig.substr(bar + 1);
        size_t colon = one.find(':');
        // A signature such as ":N" has no letters before the colon and so matches only a call
        // without arguments.
        std::string_view params = one.substr(0, colon);
        if (params.size() != args.size()) continue;
        bool ok = true;
        for (size_t k = 0; k < params.size() && ok; ++k) {
            XType want = letterType(params[k]);
            // There is no conversion between types: a Date argument doesn't fit a DateTime letter,
            // which is why functions taking both list an overload for each.
            ok = want == XType::Any || want == args[k];
        }
        if (!ok) continue;
        char r = one[colon + 1];
        // With '=' the result follows the first argument, so Max over dates is a Date and Large
        // over strings is a String.
        result = r == '=' ? args.empty() ? XType::Any : args[0] : letterType(r);
        return true;
    }
    std::string got;
    for (XType t : args) got += std::string(got.empty() ? "" : ", ") + xtypeName(t);
    error = std::string("Function ") + f.name + " does not take (" + got + ")";
    return false;
}

// Digits and apostrophes don't begin a new word, while any other non-letter does: "o'neil 2nd
// mary-ann" becomes "O'neil 2nd Mary-Ann".
std::string wordCap(const std::string& s)
{
    std::string out = s;
    bool start = true;
    for (char& c : out) {
        // The ctype functions accept only unsigned char values and EOF, so a char that may be
        // negative has to be converted first.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
            start = false;
        } else {
            start = !std::isdigit(u) && c != '\'';
        }
    }
    return out;
}

// Finds the function's id, answers NULL arguments in one place, then goes down a chain of
// comparisons to the branch that computes the value. The branches read a[0], a[1] and so on
// without checking the count or type, so the call must have passed typeCall() before. IsNull has
// to stay ahead of the NULL check, which would otherwise answer for it.
Scalar callScalar(const FunctionInfo& f, const Scalar* a, size_t n, WorkBudget* budget)
{
    int id = static_cast<int>(&f - kCatalogue);
    if (id < 0 || id >= kCatalogueSize) {
        const FunctionInfo* known = findFunction(f.name);
        if (!known) return Scalar::nullOf(XType::Any);
        id = static_cast<int>(known - kCatalogue);
    }
// As a template argument, fid(n) must be evaluated by the compiler, which leaves an integer
// comparison at run time.
#define VR_FN(n) (id == std::integral_constant<int, fid(n)>::value)
    // Functions whose answer for NULL arguments is not NULL.
    if (VR_FN("IsNull")) return Scalar::ofBool(a[0].null);
    for (size_t k = 0; k < n; ++k) {
        if (a[k].null) {
            // The NULL still carries the type the call would have had: Left with a NULL count
            // gives a NULL String. The type comes from typeCall(), and stays Any if no overload
            // fits.
            XType rt = XType::Any;
            std::vector<XType> types;
            for (size_t j = 0; j < n; ++j) types.push_back(a[j].type);
            std::string err;
            typeCall(f, types, rt, err);
            return Scalar::nullOf(rt);
        }
    }
    // S hands out a reference, so string arguments aren't copied. L is for counts, positions and
    // date parts, where a huge double must not overflow the conversion.
    auto S = [&](size_t k) -> const std::string& { return a[k].str; };
    auto N = [&](size_t k) { return a[k].num; };
    auto L = [&](size_t k) { return clampLong(a[k].num); };

    // Conversion
    if (VR_FN("Asc")) return number(Asc(S(0)));
    if (VR_FN("Char")) {
        if (a[0].type == XType::String) return Scalar::ofString(S(0).empty() ? "" : S(0).substr(0, 1));
        // Only the low eight bits of the code are kept, so 321 is taken as 65.
        return Scalar::ofString(std::string(1, Char(L(0) & 0xFF)));
    }
    if (VR_FN("Integer") || VR_FN("Long") || VR_FN("Number") || VR_FN("Real")) {
        double v = a[0].type == XType::String ? parseNumber(S(0)) : N(0);
        // Clamping to 1e18 keeps the cast to 64 bits defined for huge values. The narrowing after
        // it wraps and doesn't saturate: 40000 becomes -25536 as an Integer, while Long keeps it
        // and wraps only beyond 32 bits.
        if (VR_FN("Integer")) return number(static_cast<int16_t>(static_cast<int64_t>(std::trunc(std::clamp(v, -1e18, 1e18)))));
        if (VR_FN("Long")) return number(static_cast<int32_t>(static_cast<int64_t>(std::trunc(std::clamp(v, -1e18, 1e18)))));
        if (VR_FN("Real")) {
            // A double beyond the largest float can't be converted with a defined result, so it is
            // answered with NULL first. Values within range are rounded to single precision.
            if (std::fabs(v) > 3.4028234663852886e38) return Scalar::nullOf(XType::Number);
            return number(static_cast<float>(v));
        }
        return number(v);
    }
    // Date/Time
    if (VR_FN("Date")) {
        if (a[0].type == XType::String) return Scalar::ofInt(XType::Date, ToDate(S(0)).dayNumber());
        if (n == 3) return Scalar::ofInt(XType::Date, ToDate(L(0), L(1), L(2)).dayNumber());
        return Scalar::ofInt(XType::Date, dateOf(a[0]).dayNumber());
    }
    if (VR_FN("Time")) {
        if (a[0].type == XType::String) return Scalar::ofInt(XType::Time, ToTime(S(0)).micros());
        if (n == 3) {
            auto t = Time::fromHms(L(0), L(1), L(2));
            // Parts that make no valid time give no value, and the answer is then a NULL Time.
            return t ? Scalar::ofInt(XType::Time, t->micros()) : Scalar::nullOf(XType::Time);
        }
        return Scalar::ofInt(XType::Time, timeOf(a[0]).micros());
    }
    if (VR_FN("DateTime")) {
        if (a[0].type == XType::DateTime) return a[0];
        if (a[0].type == XType::String) {
            const std::string& s = S(0);
            // The text is split at the first blank, the date before it and the time after it.
            // Without a blank the whole text is read as the date and the time is a default one.
            size_t blank = s.find(' ');
            Date d = ToDate(blank == std::string::npos ? s : s.substr(0, blank));
            Time t = blank == std::string::npos ? Time() : ToTime(s.substr(blank + 1));
            return Scalar::ofInt(XType::DateTime, dateTimeMicros(d, t));
        }
        Time t = n == 2 ? timeOf(a[1]) : Time();
        return Scalar::ofInt(XType::DateTime, dateTimeMicros(dateOf(a[0]), t));
    }
    if (VR_FN("Day")) return number(Day(dateOf(a[0])));
    if (VR_FN("Month")) return number(Month(dateOf(a[0])));
    if (VR_FN("Year")) return number(Year(dateOf(a[0])));
    if (VR_FN("DayName")) return Scalar::ofString(DayName(dateOf(a[0])));
    if (VR_FN("DayNumber")) return number(DayNumber(dateOf(a[0])));
    // Datetimes are cut down to their dates first, so the time of day has no part in the count.
    if (VR_FN("DaysAfter")) return number(DaysAfter(dateOf(a[0]), dateOf(a[1])));
    if (VR_FN("Hour")) return number(Hour(timeOf(a[0])));
    if (VR_FN("Minute")) return number(Minute(timeOf(a[0])));
    if (VR_FN("Second")) return number(Second(timeOf(a[0])));
    if (VR_FN("IsDate")) return Scalar::ofBool(IsDate(S(0)));
    if (VR_FN("IsTime")) return Scalar::ofBool(IsTime(S(0)));
    if (VR_FN("Now")) return Scalar::ofInt(XType::Time, clock().now().time().micros());
    // Today carries the time of day as well, as its result letter M in the catalogue says. Both it
    // and Now ask the clock on each call, so rows of one run may see different moments.
    if (VR_FN("Today")) return Scalar::ofInt(XType::DateTime, clock().now().totalMicros());
    if (VR_FN("RelativeDate")) return Scalar::ofInt(XType::Date, RelativeDate(dateOf(a[0]), L(1)).dayNumber());
    if (VR_FN("RelativeTime")) return Scalar::ofInt(XType::Time, RelativeTime(timeOf(a[0]), L(1)).micros());
    if (VR_FN("SecondsAfter")) {
        // Both operands are integers, so the division drops the part of a second towards zero: 2.9
        // seconds apart gives 2. The result is negative when the second argument is the earlier
        // one.
        if (a[0].type == XType::DateTime) return number((a[1].i - a[0].i) / 1'000'000);
        return number(SecondsAfter(timeOf(a[0]), timeOf(a[1])));
    }
    // Mathematic
    if (VR_FN("Abs")) return number(std::fabs(N(0)));
    if (VR_FN("Ceiling")) return number(std::ceil(N(0)));
    if (VR_FN("Cos")) return number(std::cos(N(0)));
    if (VR_FN("Exp")) return number(std::exp(N(0)));
    if (VR_FN("Fact")) {
        long k = L(0);
        // 170! is the largest factorial a double holds. The limit also keeps the loop below short,
        // whatever number the expression passes.
        if (k < 0 || k > 170) return Scalar::nullOf(XType::Number);
        double r = 1;
        for (long i = 2; i <= k; ++i) r *= i;
        return number(r);
    }
    // Rounds down, not towards zero, so Int(-3.2) is -4.
    if (VR_FN("Int")) return number(std::floor(N(0)));
    if (VR_FN("Log")) return N(0) > 0 ? number(std::log(N(0))) : Scalar::nullOf(XType::Number);
    if (VR_FN("LogTen")) return N(0) > 0 ? number(std::log10(N(0))) : Scalar::nullOf(XType::Number);
    // Multiplies its argument by pi: Pi(2) is about 6.283.
    if (VR_FN("Pi")) return number(N(0) * 3.14159265358979323846);
    // The number of digits is held between -18 and 18, so an extreme argument can't reach the
    // rounding code.
    if (VR_FN("Round")) return number(Round(N(0), std::clamp<long>(L(1), -18, 18)));
    if (VR_FN("Truncate")) return number(Truncate(N(0), std::clamp<long>(L(1), -18, 18)));
    if (VR_FN("Sign")) return number(N(0) > 0 ? 1 : N(0) < 0 ? -1 : 0);
    if (VR_FN("Sin")) return number(std::sin(N(0)));
    if (VR_FN("Sqrt")) return N(0) >= 0 ? number(std::sqrt(N(0))) : Scalar::nullOf(XType::Number);
    if (VR_FN("Tan")) return number(std::tan(N(0)));
    if (VR_FN("Mod")) {
        // A zero divisor gives NULL. Otherwise fmod keeps the sign of the first argument, so
        // Mod(-7, 3) is -1.
        if (N(1) == 0) return Scalar::nullOf(XType::Number);
        return number(std::fmod(N(0), N(1)));
    }
    // Other
    if (VR_FN("Bitmap")) return Scalar::ofString(S(0));
    if (VR_FN("IsNumber")) return Scalar::ofBool(IsNumber(S(0)));
    // The cast to int loses nothing, since L has already limited the default to 32 bits.
    if (VR_FN("ProfileInt")) return number(ProfileInt(S(0), S(1), S(2), static_cast<int>(L(3))));
    if (VR_FN("ProfileString")) return Scalar::ofString(ProfileString(S(0), S(1), S(2), S(3)));
    if (VR_FN("Rand")) {
        long top = L(0);
        // The distribution needs its upper bound to be no less than its lower bound of 1, so a
        // smaller limit is answered before it is built. Both ends can be drawn.
        if (top < 1) return Scalar::nullOf(XType::Number);
        // Each thread seeds its own generator once, on its first call, so threads evaluating at
        // the same time share no state and need no lock.
        static thread_local std::mt19937 gen{std::random_device{}()};
        return number(std::uniform_int_distribution<long>(1, top)(gen));
    }
    if (VR_FN("RGB")) {
        // Each part is limited to 0..255 so that it can't spill into the next: RGB(300, 128, 0) is
        // 255 + 128 * 256 = 33023.
        auto part = [&](size_t k) { return std::clamp<long>(L(k), 0, 255); };
        return number(part(0) + part(1) * 256 + part(2) * 65536);
    }
    // String
    if (VR_FN("Fill") || VR_FN("Space")) {
        // The size comes from the second argument of Fill but the only one of Space. A request for
        // 2,000,000 characters is cut to 1,048,576 instead of failing.
        const long size = std::min<long>(L(VR_FN("Fill") ? 1 : 0), kMaxBuilt);
        // The budget is charged before the string is built, so a spent budget prevents the
        // allocation. A negative size is charged as 0, since spending a negative amount would give
        // work back.
        if (budget && !budget->spend(std::max(size, 0L))) return Scalar::nullOf(XType::String);
        return Scalar::ofString(VR_FN("Fill") ? Fill(S(0), size) : Space(size));
    }
    if (VR_FN("Left")) return Scalar::ofString(Left(S(0), L(1)));
    if (VR_FN("Right")) return Scalar::ofString(Right(S(0), L(1)));
    if (VR_FN("LeftTrim")) return Scalar::ofString(LeftTrim(S(0)));
    if (VR_FN("RightTrim")) return Scalar::ofString(RightTrim(S(0)));
    if (VR_FN("Trim")) return Scalar::ofString(Trim(S(0)));
    if (VR_FN("Len")) return number(Len(S(0)));
    if (VR_FN("Lower")) return Scalar::ofString(Lower(S(0)));
    if (VR_FN("Upper")) return Scalar::ofString(Upper(S(0)));
    if (VR_FN("WordCap")) return Scalar::ofString(wordCap(S(0)));
    if (VR_FN("Match")) {
        // The pattern is compiled on each call, as it may differ from row to row. One that doesn't
        // compile gives NULL, which a condition counts as not true.
        auto pattern = MatchPattern::compile(S(1));
        if (!pattern) return Scalar::nullOf(XType::Boolean);
        // The cost is estimated from the pattern and the length of the text and charged before
        // matching, so an expensive match is refused and not cut off halfway.
        if (budget && !budget->spend(static_cast<long long>(pattern->cost(S(0).size())))) return Scalar::nullOf(XType::Boolean);
        return Scalar::ofBool(pattern->matches(S(0)));
    }
    if (VR_FN("Mid")) return Scalar::ofString(n == 2 ? Mid(S(0), L(1)) : Mid(S(0), L(1), L(2)));
    if (VR_FN("Pos")) return number(n == 2 ? Pos(S(0), S(1)) : Pos(S(0), S(1), L(2)));
    if (VR_FN("Replace")) return Scalar::ofString(Replace(S(0), L(1), L(2), S(3)));
    if (VR_FN("String")) {
        if (n == 2) {
            // The type of the value picks the formatter. A Boolean has no case here, so its format
            // is ignored and it gets the same plain text as with one argument.
            switch (a[0].type) {
            case XType::Number: return Scalar::ofString(String(N(0), S(1)));
            case XType::String: return Scalar::ofString(String(S(0), S(1)));
            case XType::Date: return Scalar::ofString(String(dateOf(a[0]), S(1)));
            case XType::Time: return Scalar::ofString(String(timeOf(a[0]), S(1)));
            case XType::DateTime: {
                // A count of microseconds that makes no valid DateTime gives NULL instead of text.
                auto dt = DateTime::fromTotalMicros(a[0].i);
                return dt ? Scalar::ofString(String(*dt, S(1))) : Scalar::nullOf(XType::String);
            }
            default: break;
            }
        }
        return Scalar::ofString(scalarText(a[0]));
    }
    // Case and If end here, as do the names of the other kinds (aggregate, running, row,
    // crosstab), because the chain has no branch for them. A new Scalar function without a branch
    // would quietly give NULL too.
    return Scalar::nullOf(XType::Any);
#undef VR_FN
}

}  // namespace vr::dp
