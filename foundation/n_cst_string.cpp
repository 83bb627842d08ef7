// The string service. Searches that ignore case run on copies mapped to one case; the mapping keeps every
// length, so positions found in a copy apply to the text itself. An empty search text is never found,
// so no loop over occurrences can stall.
#include "foundation/n_cst_string.h"

#include "runtime/builtins/text.h"

// Splits, searches, replaces, trims and classifies text, and reads or edits keyword=value lists.
// Operations deal with NULL first and then work on plain strings; the shorter overloads fill in
// default flags and hand over to the fullest form. Character classes share one helper that applies
// a test to each character, and trimming, capitalising and filtering call the public class tests
// on one-character strings. Code using the vr text functions counts positions from 1 with 0 for
// not found, while code using std::string counts from 0 with npos, so the two must not be mixed.
VR_DEFINE(zeb_n_cst_string, zev_n_cst_string, n_cst_string)

using vr::Boolean;
using vr::null;

namespace {

// Ends the recursion of the template below when no arguments are left.
bool anyNull() { return false; }
// Takes nullable values of mixed types and stops at the first NULL. Callers run it before they
// dereference an argument.
template <class T, class... Rest>
bool anyNull(const T& first, const Rest&... rest)
{
    return first.isNull() || anyNull(rest...);
}

// TRUE when the text is not empty and every character passes the test.
template <class Pred>
Boolean allOf(const vr::Nullable<std::string>& s, Pred inClass)
{
    if (s.isNull()) return null;
    if (s->empty()) return false;
    // The cast makes bytes from 128 up compare as 128 to 255; as a signed char they would be
    // negative and fall below the ranges tested.
    for (char c : *s)
        if (!inClass(static_cast<unsigned char>(c))) return false;
    return true;
}

// Backspace, tab, line feed, vertical tab, form feed, carriage return and space.
bool isWhite(unsigned char c) { return (c >= 8 && c <= 13) || c == 32; }
// Unaccented ASCII letters only; bytes from 128 up are not letters here.
bool isAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Tabs and line breaks lie below 32, so the operations that drop non-printing characters drop them
// too.
bool isPrintable(unsigned char c) { return c >= 32 && c <= 126; }

}  // namespace

zeb_n_cst_string::Long zeb_n_cst_string::of_parsetoarray(const String& as_source, const String& as_delimiter,
                                                         vr::Array<std::string>& as_array)
{
    if (anyNull(as_source, as_delimiter)) return null;
    const std::string& source = *as_source;
    // This return leaves the array as it was.
    if (vr::Trim(source).empty()) return 0;
    // Matching uses the upper-cased copies, while the elements are cut from source and so keep
    // their own case.
    const std::string upperSource = vr::Upper(source);
    const std::string upperDelimiter = vr::Upper(*as_delimiter);
    const long delimiterLength = vr::Len(upperDelimiter);
    long p = vr::Pos(upperSource, upperDelimiter);
    if (p == 0) {
        as_array[1] = source;
        return 1;
    }
    // count is the element about to be filled and start the first position not yet stored. "aXbxc"
    // split at "x" finds 2 and 4, stores "a" and "b", and leaves start at 5 for "c".
    long count = 1, start = 1;
    while (p > 0) {
        as_array[count] = vr::Mid(source, start, p - start);
        start = p + delimiterLength;
        p = vr::Pos(upperSource, upperDelimiter, start);
        ++count;
    }
    // The text behind the last delimiter is an element as well, so n delimiters give n + 1
    // elements.
    as_array[count] = vr::Mid(source, start);
    return static_cast<int32_t>(count);
}

// Repeated calls draw the tokens one by one: "a;b;c" with ";" answers "a" and leaves "b;c". Unlike
// of_parsetoarray, the separator must match in case.
zeb_n_cst_string::String zeb_n_cst_string::of_gettoken(String& as_source, const String& as_separator)
{
    if (anyNull(as_source, as_separator)) return null;
    // A copy is needed because as_source is overwritten before the token is cut from the old text.
    const std::string source = *as_source;
    const long p = vr::Pos(source, *as_separator);
    // Without a separator the whole text is the last token, and the emptied source tells a calling
    // loop that nothing is left.
    if (p == 0) {
        as_source = std::string();
        return source;
    }
    as_source = vr::Mid(source, p + vr::Len(*as_separator));
    return vr::Left(source, p - 1);
}

// al_length is the total width, not the number of blanks to add: "42" padded to 5 gets 3 blanks in
// front. Text already that long comes back whole, never cut.
zeb_n_cst_string::String zeb_n_cst_string::of_padleft(const String& as_source, const Long& al_length)
{
    if (anyNull(as_source, al_length)) return null;
    const long missing = long(*al_length) - vr::Len(*as_source);
    return missing > 0 ? vr::Space(missing) + *as_source : *as_source;
}

// Works like of_padleft with the blanks behind the text.
zeb_n_cst_string::String zeb_n_cst_string::of_padright(const String& as_source, const Long& al_length)
{
    if (anyNull(as_source, al_length)) return null;
    const long missing = long(*al_length) - vr::Len(*as_source);
    return missing > 0 ? *as_source + vr::Space(missing) : *as_source;
}

// Compares the text with its lower-cased copy, so characters without case do not matter: "ab1"
// passes, and "12" passes both this test and of_isupper.
Boolean zeb_n_cst_string::of_islower(const String& as_source)
{
    if (as_source.isNull()) return null;
    return *as_source == vr::Lower(*as_source);
}

Boolean zeb_n_cst_string::of_isupper(const String& as_source)
{
    if (as_source.isNull()) return null;
    return *as_source == vr::Upper(*as_source);
}

Boolean zeb_n_cst_string::of_iswhitespace(const String& as_source) { return allOf(as_source, isWhite); }

Boolean zeb_n_cst_string::of_isalpha(const String& as_source) { return allOf(as_source, isAlpha); }

Boolean zeb_n_cst_string::of_isalphanum(const String& as_source)
{
    return allOf(as_source, [](unsigned char c) { return isAlpha(c) || isDigit(c); });
}

zeb_n_cst_string::String zeb_n_cst_string::of_quote(const String& as_source)
{
    if (as_source.isNull()) return null;
    return "\"" + *as_source + "\"";
}

// A space here is whatever vr::Trim removes, not the ranges of isWhite that of_iswhitespace uses.
// The test for empty text must come first, since "" would otherwise pass as all blanks.
Boolean zeb_n_cst_string::of_isspace(const String& as_source)
{
    if (as_source.isNull()) return null;
    if (as_source->empty()) return false;
    return vr::Trim(*as_source).empty();
}

Boolean zeb_n_cst_string::of_ispunctuation(const String& as_source)
{
    return allOf(as_source, [](unsigned char c) {
        // The characters ! " ' , . : ; and ?. Brackets and hyphens are left to of_isformat.
        return c == 33 || c == 34 || c == 39 || c == 44 || c == 46 || c == 58 || c == 59 || c == 63;
    });
}

zeb_n_cst_string::Long zeb_n_cst_string::of_lastpos(const String& as_source, const String& as_target,
                                                    const Long& al_start)
{
    if (anyNull(as_source, as_target, al_start)) return null;
    const std::string& source = *as_source;
    const std::string& target = *as_target;
    if (source.empty() || target.empty()) return 0;
    long start = *al_start;
    // Zero stands for the end of the text; a negative start finds nothing.
    if (start == 0) start = vr::Len(source);
    if (start < 1) return 0;
    // The occurrence may run past the start; a start beyond the end searches from the end.
    const size_t from = std::min(static_cast<size_t>(start), source.size()) - 1;
    // rfind limits where a match begins, not where it ends. For "abc" in "abcabc", start 4 becomes
    // index 3 and answers 4, while start 3 becomes index 2 and answers 1.
    const size_t p = source.rfind(target, from);
    return p == std::string::npos ? 0 : static_cast<int32_t>(p + 1);
}

// Starts from the text's length; for an empty text that is 0, and the full form then answers 0 as
// well.
zeb_n_cst_string::Long zeb_n_cst_string::of_lastpos(const String& as_source, const String& as_target)
{
    if (anyNull(as_source, as_target)) return null;
    return of_lastpos(as_source, as_target, Long(static_cast<int32_t>(vr::Len(*as_source))));
}

zeb_n_cst_string::String zeb_n_cst_string::of_globalreplace(const String& as_source, const String& as_old,
                                                            const String& as_new, const Boolean& ab_ignorecase)
{
    if (anyNull(as_source, as_old, as_new, ab_ignorecase)) return null;
    const std::string& source = *as_source;
    const bool ignoreCase = *ab_ignorecase;
    // Only the search runs on the copy; the pieces kept are cut from source, so their case
    // survives.
    const std::string searched = ignoreCase ? vr::Lower(source) : source;
    const std::string old = ignoreCase ? vr::Lower(*as_old) : *as_old;
    // The search resumes after each inserted replacement, so a replacement holding the old text is not
    // replaced again; walking the original text from after each occurrence gives the same result.
    std::string out;
    // from is the first position not yet copied. Replacing "a" by "aa" in "aAb" without regard to
    // case finds 1 and 2, and the tail "b" completes "aaaab".
    long from = 1;
    long p = vr::Pos(searched, old);
    while (p > 0) {
        out += vr::Mid(source, from, p - from);
        out += *as_new;
        from = p + vr::Len(old);
        p = vr::Pos(searched, old, from);
    }
    // With no occurrence, from is still 1 and this copies the whole text.
    out += vr::Mid(source, from);
    return out;
}

// Ignores case by default; exact matching needs the four-argument form.
zeb_n_cst_string::String zeb_n_cst_string::of_globalreplace(const String& as_source, const String& as_old,
                                                            const String& as_new)
{
    if (anyNull(as_source, as_old, as_new)) return null;
    return of_globalreplace(as_source, as_old, as_new, Boolean(true));
}

// Ignores case by default, as of_globalreplace does.
zeb_n_cst_string::Long zeb_n_cst_string::of_countoccurrences(const String& as_source, const String& as_target)
{
    if (anyNull(as_source, as_target)) return null;
    return of_countoccurrences(as_source, as_target, Boolean(true));
}

zeb_n_cst_string::Long zeb_n_cst_string::of_countoccurrences(const String& as_source, const String& as_target,
                                                             const Boolean& ab_ignorecase)
{
    if (anyNull(as_source, as_target, ab_ignorecase)) return null;
    const bool ignoreCase = *ab_ignorecase;
    const std::string source = ignoreCase ? vr::Lower(*as_source) : *as_source;
    const std::string target = ignoreCase ? vr::Lower(*as_target) : *as_target;
    int32_t count = 0;
    long p = vr::Pos(source, target);
    while (p > 0) {
        ++count;
        // Resumes behind the whole match, so overlapping occurrences count once: "aa" occurs once
        // in "aaa".
        p = vr::Pos(source, target, p + vr::Len(target));
    }
    return count;
}

// The defaults of all the short trim forms are to remove spaces and keep non-printing characters.
zeb_n_cst_string::String zeb_n_cst_string::of_righttrim(const String& as_source)
{
    if (as_source.isNull()) return null;
    return of_righttrim(as_source, Boolean(true), Boolean(false));
}

zeb_n_cst_string::String zeb_n_cst_string::of_lefttrim(const String& as_source)
{
    if (as_source.isNull()) return null;
    return of_lefttrim(as_source, Boolean(true), Boolean(false));
}

zeb_n_cst_string::String zeb_n_cst_string::of_lefttrim(const String& as_source, const Boolean& ab_remove_spaces)
{
    if (anyNull(as_source, ab_remove_spaces)) return null;
    return of_lefttrim(as_source, ab_remove_spaces, Boolean(false));
}

zeb_n_cst_string::String zeb_n_cst_string::of_righttrim(const String& as_source, const Boolean& ab_remove_spaces)
{
    if (anyNull(as_source, ab_remove_spaces)) return null;
    return of_righttrim(as_source, ab_remove_spaces, Boolean(false));
}

zeb_n_cst_string::String zeb_n_cst_string::of_trim(const String& as_source)
{
    if (as_source.isNull()) return null;
    return of_trim(as_source, Boolean(true), Boolean(false));
}

zeb_n_cst_string::String zeb_n_cst_string::of_trim(const String& as_source, const Boolean& ab_remove_spaces)
{
    if (anyNull(as_source, ab_remove_spaces)) return null;
    return of_trim(as_source, ab_remove_spaces, Boolean(false));
}

// With ab_remove_nonprint set, the two flags work together in a single scan, so spaces and
// non-printing characters may alternate in any order. Otherwise vr::LeftTrim does the work, or the
// text comes back unchanged when both flags are off.
zeb_n_cst_string::String zeb_n_cst_string::of_lefttrim(const String& as_source, const Boolean& ab_remove_spaces,
                                                      const Boolean& ab_remove_nonprint)
{
    if (anyNull(as_source, ab_remove_spaces, ab_remove_nonprint)) return null;
    const std::string& s = *as_source;
    const bool spaces = *ab_remove_spaces, nonprint = *ab_remove_nonprint;
    if (!nonprint) return spaces ? vr::LeftTrim(s) : s;
    size_t i = 0;
    for (; i < s.size(); ++i) {
        const String one = std::string(1, s[i]);
        const bool printable = vr::isTrue(of_isprintable(one));
        // Stops at the first character to keep. For a tab, a space and "a", the scan stops at
        // index 2 when spaces go too, but at index 1, the space, when they stay.
        if (printable && (!spaces || !vr::isTrue(of_isspace(one)))) break;
    }
    // If everything was removed, i equals the size, which substr accepts and answers with "".
    return s.substr(i);
}

zeb_n_cst_string::String zeb_n_cst_string::of_righttrim(const String& as_source, const Boolean& ab_remove_spaces,
                                                       const Boolean& ab_remove_nonprint)
{
    if (anyNull(as_source, ab_remove_spaces, ab_remove_nonprint)) return null;
    const std::string& s = *as_source;
    const bool spaces = *ab_remove_spaces, nonprint = *ab_remove_nonprint;
    if (!nonprint) return spaces ? vr::RightTrim(s) : s;
    // n is the number of characters kept, so the one under test is s[n - 1] and an unsigned index
    // never drops below zero.
    size_t n = s.size();
    for (; n > 0; --n) {
        const String one = std::string(1, s[n - 1]);
        const bool printable = vr::isTrue(of_isprintable(one));
        if (printable && (!spaces || !vr::isTrue(of_isspace(one)))) break;
    }
    return s.substr(0, n);
}

zeb_n_cst_string::String zeb_n_cst_string::of_trim(const String& as_source, const Boolean& ab_remove_spaces,
                                                   const Boolean& ab_remove_nonprint)
{
    if (anyNull(as_source, ab_remove_spaces, ab_remove_nonprint)) return null;
    return of_righttrim(of_lefttrim(as_source, ab_remove_spaces, ab_remove_nonprint), ab_remove_spaces,
                        ab_remove_nonprint);
}

// Both keyword-list operations walk the text once, on a lower-cased copy made once: the case mapping keeps
// every position, and neither ever searches text it has already passed.
namespace {

// Only the space character counts as a blank here; a tab between keyword and "=" prevents a match.
size_t skipBlanks(const std::string& text, size_t from)
{
    while (from < text.size() && text[from] == ' ') ++from;
    return from;
}

// Index of the "=" that follows the keyword ending at `end` after blanks only, or npos.
size_t equalsAfter(const std::string& text, size_t end)
{
    end = skipBlanks(text, end);
    return end < text.size() && text[end] == '=' ? end : std::string::npos;
}

// Index of the first occurrence of a non-empty target at or after `from`, or npos; "" is never found.
size_t findFrom(const std::string& text, const std::string& target, size_t from)
{
    // An empty separator is never found either, so a value then runs to the end of the text.
    if (target.empty() || from >= text.size()) return std::string::npos;
    return text.find(target, from);
}

}  // namespace

// In "A = 1; b=2" with separator ";", keyword "a" has its "=" at index 2 and the separator at 5,
// so " 1" is cut out and trimmed to "1". Keyword "B" has no separator behind it and takes the
// rest, "2".
zeb_n_cst_string::String zeb_n_cst_string::of_getkeyvalue(const String& as_source, const String& as_keyword,
                                                          const String& as_separator)
{
    if (anyNull(as_source, as_keyword, as_separator)) return null;
    const std::string& source = *as_source;
    // Only the keyword ignores case; the separator is matched exactly, and the value is cut from
    // source with its case intact.
    const std::string lowered = vr::Lower(source);
    const std::string keyword = vr::Lower(*as_keyword);
    // The first occurrence followed by "=" wins; one that is not is passed over, together with the
    // blanks behind it.
    for (size_t k = findFrom(lowered, keyword, 0); k != std::string::npos;
         k = findFrom(lowered, keyword, skipBlanks(source, k + keyword.size()))) {
        const size_t equals = equalsAfter(source, k + keyword.size());
        if (equals == std::string::npos) continue;
        const size_t end = findFrom(source, *as_separator, equals + 1);
        return vr::Trim(source.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1));
    }
    return std::string();
}

// Rebuilds the text in out while walking the original. Setting "a" to "9" in "a=1;b=2;a=3" with
// ";" writes "a=9", then ";b=2;a=9". Case and blanks up to each "=" are kept, while everything
// from there to the separator is replaced.
zeb_n_cst_string::Integer zeb_n_cst_string::of_setkeyvalue(String& as_source, const String& as_keyword,
                                                           const String& as_keyvalue, const String& as_separator)
{
    if (anyNull(as_source, as_keyword, as_separator, as_keyvalue)) return null;
    const std::string& source = *as_source;
    const std::string lowered = vr::Lower(source);
    const std::string keyword = vr::Lower(*as_keyword);
    const std::string& separator = *as_separator;
    std::string out;
    size_t copied = 0;  // source[copied..] is still to be copied into out
    bool set = false;
    size_t k = findFrom(lowered, keyword, 0);
    while (k != std::string::npos) {
        if (equalsAfter(source, k + keyword.size()) == std::string::npos) {
            // copied stays where it is, so the text passed over is still written out with the next
            // piece.
            k = findFrom(lowered, keyword, k + 1);
            continue;
        }
        // equalsAfter has just confirmed an "=", so this search cannot come back empty.
        const size_t equals = source.find('=', k + 1);
        const size_t sep = findFrom(source, separator, equals + 1);
        out.append(source, copied, equals + 1 - copied);
        out += *as_keyvalue;
        set = true;
        if (sep == std::string::npos) {
            // The last value ran to the end of the text, so nothing remains for the final append.
            copied = source.size();
            break;
        }
        // The old value goes; the search goes on after the inserted value, so a value that itself
        // holds "keyword=" is never set again (which would rewrite the text without end).
        copied = sep;
        k = findFrom(lowered, keyword, sep);
    }
    if (!set) return -1;
    out.append(source, copied, std::string::npos);
    // Written only after the last read of source, which was taken from it; an earlier assignment
    // could change the text during the walk.
    as_source = out;
    return 1;
}

// Every character that is not a letter starts a new word, digits and apostrophes included: "o'neil
// SMITH2b" becomes "O'Neil Smith2B". Lower-casing first settles the letters inside each word.
zeb_n_cst_string::String zeb_n_cst_string::of_wordcap(const String& as_source)
{
    if (as_source.isNull()) return null;
    std::string text = vr::Lower(*as_source);
    bool capitaliseNext = true;
    for (char& c : text) {
        if (!vr::isTrue(of_isalpha(std::string(1, c)))) {
            capitaliseNext = true;
        } else if (capitaliseNext) {
            c = vr::Upper(std::string(1, c))[0];
            capitaliseNext = false;
        }
    }
    return text;
}

// Drops characters anywhere in the text, not just at its ends, and joins what is left without a
// gap.
zeb_n_cst_string::String zeb_n_cst_string::of_removenonprint(const String& as_source)
{
    if (as_source.isNull()) return null;
    std::string out;
    for (char c : *as_source)
        if (vr::isTrue(of_isprintable(std::string(1, c)))) out += c;
    return out;
}

// The NULL test must stay first, because it keeps a NULL from being dereferenced. Text of blanks
// is not empty.
Boolean zeb_n_cst_string::of_isempty(const String& as_source) { return as_source.isNull() || as_source->empty(); }

Boolean zeb_n_cst_string::of_isprintable(const String& as_source) { return allOf(as_source, isPrintable); }

Boolean zeb_n_cst_string::of_isformat(const String& as_source)
{
    return allOf(as_source, [](unsigned char c) {
        // These four ranges are the printable ASCII characters other than space, letters and
        // digits.
        return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
    });
}

// Removes white space between words too: "a b c" becomes "abc".
zeb_n_cst_string::String zeb_n_cst_string::of_removewhitespace(const String& as_source)
{
    if (as_source.isNull()) return null;
    std::string out;
    for (char c : *as_source)
        if (!vr::isTrue(of_iswhitespace(std::string(1, c)))) out += c;
    return out;
}

Boolean zeb_n_cst_string::of_iscomparisonoperator(const String& as_source)
{
    // The characters <, = and >. Each is tested alone, so "<=" and ">=" pass, as does any other
    // mix of the three.
    return allOf(as_source, [](unsigned char c) { return c >= 60 && c <= 62; });
}

Boolean zeb_n_cst_string::of_isarithmeticoperator(const String& as_source)
{
    return allOf(as_source, [](unsigned char c) {
        // Parentheses, *, +, -, / and ^.
        return c == 40 || c == 41 || c == 42 || c == 43 || c == 45 || c == 47 || c == 94;
    });
}

zeb_n_cst_string::Long zeb_n_cst_string::of_arraytostring(const vr::Array<String>& as_source,
                                                          const String& as_delimiter, String& as_ref_string)
{
    if (as_delimiter.isNull() || as_source.upperBound() < 1) return -1;
    std::string joined;
    for (const String& element : as_source) {
        if (element.isNull() || element->empty()) continue;
        // Skipped elements add no delimiter. Since only non-empty elements are joined, an empty
        // joined means that none has been written yet: "a", "", NULL, "b" with ", " gives "a, b".
        if (!joined.empty()) joined += *as_delimiter;
        joined += *element;
    }
    // If every element was skipped, the target becomes "" and the answer is still 1.
    as_ref_string = joined;
    return 1;
}

// Copies the elements into an array of nullable strings for the form above; an empty array stays
// empty and so answers -1.
zeb_n_cst_string::Long zeb_n_cst_string::of_arraytostring(const vr::Array<std::string>& as_source,
                                                          const String& as_delimiter, String& as_ref_string)
{
    vr::Array<String> elements;
    for (const std::string& element : as_source) elements.append(element);
    return of_arraytostring(elements, as_delimiter, as_ref_string);
}

zeb_n_cst_string::Long zeb_n_cst_string::of_arraytostring(const vr::Array<std::string>& as_source,
                                                          const String& as_delimiter, std::string& as_ref_string)
{
    // The full form needs a nullable target. Starting it with the caller's text means that after
    // -1 the same text is written back.
    String target = as_ref_string;
    const Long result = of_arraytostring(as_source, as_delimiter, target);
    if (!target.isNull()) as_ref_string = *target;
    return result;
}

zeb_n_cst_string::String zeb_n_cst_string::of_gettoken(std::string& as_source, const String& as_separator)
{
    String source = as_source;
    // source is a nullable String, so this picks the form above and does not call itself.
    const String token = of_gettoken(source, as_separator);
    if (!source.isNull()) as_source = *source;
    return token;
}

zeb_n_cst_string::Integer zeb_n_cst_string::of_setkeyvalue(std::string& as_source, const String& as_keyword,
                                                           const String& as_keyvalue, const String& as_separator)
{
    // Works on a nullable copy and writes it back; when no keyword was set, the copy still holds
    // the caller's text.
    String source = as_source;
    const Integer result = of_setkeyvalue(source, as_keyword, as_keyvalue, as_separator);
    if (!source.isNull()) as_source = *source;
    return result;
}
