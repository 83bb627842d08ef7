// The DataPane base services' operations over the platform functions of a control or a datastore.
#include "dwservices/base/pane_service_core.h"

#include <algorithm>

#include "runtime/builtins/calendar.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/datapane/syntax/escape.h"

namespace {

using vr::dp::isIdentifier;
using vr::lowerAscii;

// The answer describeAttribute gives for a refused name. It is the engine's own "!" answer, so
// headerName and describeMany need only one test for both cases.
constexpr const char* kNoObject = "!";

// Replaces every match in place, from left to right. `from` must not be empty: an empty one
// matches at every position and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. With an empty `to` it resumes at the same position, so neighbouring matches
    // go too: "$$5" becomes "5".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string trimBlanks(const std::string& text)
{
    // Only the blank character counts here; tabs and line breaks stay. The check for an all-blank
    // text must come first, because there is then no position to cut from.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Gives one part more than there are separators and keeps empty parts. An empty text therefore
// gives one empty part, which is why getObjects and height skip empty names.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t tab = text.find(separator); tab != std::string::npos; tab = text.find(separator, start)) {
        parts.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The amount cleaned of currency signs and separators, accounting parentheses made a minus sign.
std::string cleanNumber(std::string text)
{
    // Traced: "($1,234.50)" loses "$" and ",", then "(" turns into "-" and ")" goes, leaving
    // "-1234.50". A percent sign is left in, since setItem still has to see it.
    replaceAll(text, "$", "");
    replaceAll(text, ",", "");
    replaceAll(text, "(", "-");
    replaceAll(text, ")", "");
    return text;
}

// The value after `keyword` and its "=" up to the next separator (or the end), trimmed; "" without it.
std::string keyValue(const std::string& source, const std::string& keyword, const std::string& separator)
{
    auto at = source.find(keyword);
    if (at == std::string::npos) return "";
    at += keyword.size();
    while (at < source.size() && source[at] == ' ') ++at;
    // Something other than the separator after the keyword means there is no value, so the answer
    // is "" rather than whatever text follows.
    if (at >= source.size() || source.compare(at, separator.size(), separator) != 0) return "";
    at += separator.size();
    const auto end = source.find(separator, at);
    return trimBlanks(source.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

// An edit mask's placeholders all read as "@" so that a character value shows through the mask's layout.
std::string maskAsStringFormat(std::string mask)
{
    // Only the placeholders change and the literal characters keep their places: "###-##" becomes
    // "@@@-@@", which shows "12345" as "123-45".
    for (char& c : mask)
        if (c == '^' || c == '!' || c == '#' || c == 'a' || c == 'A' || c == 'x' || c == 'X') c = '@';
    return mask;
}

// A single quoted literal whose quotes and tildes inside are escaped, as the engine reads one value.
bool isQuotedLiteral(const std::string& value)
{
    // A lone quote would be its own first and last character and pass the next test, so two
    // characters are the minimum.
    if (value.size() < 2) return false;
    const char quote = value.front();
    if ((quote != '\'' && quote != '"') || value.back() != quote) return false;
    // Walks only the inside, without the two outer quotes. A tilde takes the next character with
    // it, so 'it~'s' passes while 'it's' fails at its inner quote.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '~') {
            if (i + 2 >= value.size()) return false;  // the escape would take the closing quote
            ++i;
        } else if (value[i] == quote) {
            return false;
        }
    }
    return true;
}

// Blanks, quotes, tildes and parentheses are not in the set, so a plain word cannot end early or
// start another statement in a Modify text. An empty value is not plain, which makes modifyValue
// quote it. The character is taken as unsigned because isalnum is undefined for negative values.
bool isPlainWord(const std::string& value)
{
    if (value.empty()) return false;
    return std::all_of(value.begin(), value.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '+' || c == '#' || c == '%';
    });
}

vr::Value nullValue()
{
    vr::Value v;
    v.setNull();
    return v;
}

// The range is checked before the cast, so only 0, 1 and 2 become a buffer. On false `buffer` is
// left as it was, and callers must not use it.
bool toBuffer(const PaneServiceCore::Integer& number, vr::dp::Buffer& buffer)
{
    if (number.isNull() || *number < 0 || *number > 2) return false;
    buffer = static_cast<vr::dp::Buffer>(*number);
    return true;
}

// A datetime from one text: the date and the time conversion each read it; a text the date conversion
// cannot read whole ("2021-05-06 07:08:09") gives its date before the first blank and its time after it.
vr::DateTime dateTimeOf(const std::string& text)
{
    // The whole-text test comes first so that a date which itself contains blanks, if IsDate
    // accepts it, is not cut at its first blank.
    const auto blank = text.find(' ');
    if (vr::IsDate(text) || blank == std::string::npos) return vr::DateTime(vr::ToDate(text), vr::ToTime(text));
    return vr::DateTime(vr::ToDate(text.substr(0, blank)), vr::ToTime(text.substr(blank + 1)));
}

// A null stays null instead of being formatted; getItem relies on this when it tests the text of a
// check box column.
template <class T>
vr::types::String formatted(const vr::Nullable<T>& value, const std::string& format)
{
    if (value.isNull()) return vr::null;
    return vr::String(*value, format);
}

}  // namespace

// ---------------------------------------------------------------- settings

PaneServiceCore::Integer PaneServiceCore::setColumnNameSource(const Integer& source)
{
    // A null or out-of-range source gives -1 and leaves the earlier setting in force.
    if (source.isNull() || *source < 0 || *source > 2) return -1;
    ii_source = source;
    return 1;
}

// Shared by the text settings, which are passed in by reference. Only null is refused; an empty
// text is a valid setting.
PaneServiceCore::Integer PaneServiceCore::setText(String& setting, const String& text)
{
    if (text.isNull()) return -1;
    setting = text;
    return 1;
}

// ---------------------------------------------------------------- text building

std::string PaneServiceCore::typeKey(const std::string& colType)
{
    // Five characters are enough to tell the types apart and drop lengths and scales: "char(10)"
    // gives "char(", "decimal(2)" gives "decim", "datetime" gives "datet" while "date" stays
    // "date". An answer of "!" stays "!" and matches no type branch.
    return lowerAscii(colType.substr(0, 5));
}

std::string PaneServiceCore::attributePath(const std::string& object, const std::string& attribute)
{
    // Both halves are checked before they are joined. The empty result tells describeAttribute to
    // answer "!" without sending a request.
    if (!isIdentifier(object, true) || !isIdentifier(attribute, true)) return "";
    return object + "." + attribute;
}

std::string PaneServiceCore::evaluateRequest(const std::string& expression, long row)
{
    // The expression is escaped as a whole, so quotes inside it do not end the argument before the
    // row number.
    return "Evaluate(" + vr::dp::quoteSyntaxValue(expression) + ", " + std::to_string(row) + ")";
}

std::string PaneServiceCore::modifyValue(const std::string& value, bool quoted)
{
    // With `quoted` false, 255 and 'x' pass unchanged while a value with a blank, such as light
    // red, is quoted. With `quoted` true even a plain word is quoted, which modify uses for its
    // second try.
    if (!quoted && (isPlainWord(value) || isQuotedLiteral(value))) return value;
    return vr::dp::quoteSyntaxValue(value);
}

// Collects into local arrays and assigns them at the end, so earlier contents of `names` and
// `types` are dropped even when the count is 0. Traced: arg(name = ~"id~" type = number) gives
// count 1, name id and type number.
int16_t PaneServiceCore::parseArguments(const std::string& syntaxText, StringArray& names, StringArray& types)
{
    const std::string syntax = lowerAscii(syntaxText);
    StringArray foundNames;
    StringArray foundTypes;
    int16_t count = 0;
    std::size_t start = 0;
    while (true) {
        const auto found = syntax.find("arg(", start);
        if (found == std::string::npos) break;
        // A clause without its name, type or closing parenthesis ends the list: every search moves forward.
        const auto nameAt = syntax.find("name", found);
        // Each search starts at the previous hit, so name, type and parenthesis must come in that
        // order. A miss is passed along as npos, and one test after the last search covers all
        // three.
        const auto typeAt = nameAt == std::string::npos ? nameAt : syntax.find("type", nameAt);
        const auto endAt = typeAt == std::string::npos ? typeAt : syntax.find(')', typeAt);
        if (endAt == std::string::npos) break;
        std::string namePart = syntax.substr(nameAt, typeAt - nameAt);
        // Drops the escaped quotes around the name, so that keyValue returns the bare name.
        replaceAll(namePart, "~\"", "");
        ++count;
        foundNames[count] = keyValue(namePart, "name", "=");
        foundTypes[count] = keyValue(syntax.substr(typeAt, endAt - typeAt), "type", "=");
        // The next search begins at this clause's closing parenthesis, so `start` grows on each
        // pass and the loop ends.
        start = std::max(endAt, found + 4);
    }
    names = foundNames;
    types = foundTypes;
    return count;
}

std::string PaneServiceCore::describeAttribute(const std::string& object, const std::string& attribute)
{
    const std::string path = attributePath(object, attribute);
    return path.empty() ? std::string(kNoObject) : describe(path);
}

std::string PaneServiceCore::evaluate(const std::string& expression, long row)
{
    return describe(evaluateRequest(expression, row));
}

// ---------------------------------------------------------------- object lists and names

PaneServiceCore::Integer PaneServiceCore::getObjects(StringArray& list, const String& type, const String& band,
                                                     const Boolean& visible)
{
    // A null `visible` counts as true, so the default is to list visible objects only.
    const bool visibleOnly = visible.isNull() || *visible;
    int16_t count = 0;
    for (const std::string& name : splitAt(describe("Datapane.Objects"), '\t')) {
        // An empty answer names no object (not one nameless object that every filter lets pass).
        if (name.empty()) continue;
        const std::string objType = describeAttribute(name, "type");
        const std::string objBand = describeAttribute(name, "band");
        const std::string objVisible = describeAttribute(name, "visible");
        // A null type or band lets no object through, so the count is 0; "*" is the value that
        // means no filter.
        if (type.isNull() || band.isNull()) continue;
        if (*type != "*" && objType != *type) continue;
        if (*band != "*" && objBand != *band) continue;
        if (visibleOnly && objVisible != "1") continue;
        // The array is filled from index 1 and not cleared first, so entries beyond the returned
        // count may be left from an earlier call. Callers must go by the count, not by the array's
        // size.
        list[++count] = name;
    }
    return count;
}

PaneServiceCore::String PaneServiceCore::headerName(const String& column, const String& suffix)
{
    if (column.isNull() || suffix.isNull()) return vr::null;
    // The header is looked up as the column name plus the suffix: emp_name with "_t" asks for the
    // Text of emp_name_t.
    std::string text = describeAttribute(*column + *suffix, "Text");
    // Without such a header object the column name itself becomes the text; the underscore step
    // below then turns emp_name into "emp name" before WordCap capitalises it.
    if (text == kNoObject) text = *column;
    // The pair must go before the single characters, otherwise one line break would leave two
    // blanks.
    replaceAll(text, "\r\n", " ");
    replaceAll(text, "\t", " ");
    replaceAll(text, "\r", " ");
    replaceAll(text, "\n", " ");
    replaceAll(text, "_", " ");
    replaceAll(text, "\"", "");
    replaceAll(text, "'", "");
    replaceAll(text, "~", "");
    // The expression is a literal text that depends on no row, so row 0 serves.
    return evaluate("WordCap(" + vr::dp::quoteExpressionString(text, '"') + ")", 0);
}

PaneServiceCore::String PaneServiceCore::columnName(const Integer& column, const char* attribute)
{
    // Columns are addressed by number here: column 3 with "Name" asks for "#3.Name".
    if (column.isNull()) return vr::null;
    return describe("#" + std::to_string(*column) + "." + attribute);
}

// ---------------------------------------------------------------- cell values

PaneServiceCore::String PaneServiceCore::getItem(const Long& row, const String& column, const Integer& bufferNumber,
                                                 const Boolean& original)
{
    // Null arguments and an unknown buffer give null, while a column name that is no identifier
    // gives an empty text.
    if (row.isNull() || column.isNull() || original.isNull()) return vr::null;
    vr::dp::Buffer buffer{};
    if (!toBuffer(bufferNumber, buffer)) return vr::null;
    const std::string& col = *column;
    if (!isIdentifier(col)) return std::string();
    vr::PaneFunctions& pane = corePane();
    const bool orig = *original;
    // This refers to an entry inside the cache. It holds as long as the cache is not cleared, so a
    // call that could clear it must not be added before the last use of `facts`.
    const ColumnFacts& facts = columnFacts(col);
    const std::string& format = facts.format;
    const std::string& key = facts.key;

    String text;
    if (key == "char(") {
        text = formatted(pane.GetItemString(*row, col, buffer, orig), facts.fromMask ? maskAsStringFormat(format) : format);
    } else if (key == "date") {
        text = formatted(pane.GetItemDate(*row, col, buffer, orig), format);
    } else if (key == "datet") {
        text = formatted(pane.GetItemDateTime(*row, col, buffer, orig), format);
    } else if (key == "decim") {
        text = formatted(pane.GetItemDecimal(*row, col, buffer, orig), format);
    } else if (key == "numbe" || key == "real") {
        // Fractions are shown: a number column's value is a double, never cut to a whole number.
        text = formatted(pane.GetItemNumber(*row, col, buffer, orig), format);
    } else if (key == "long" || key == "ulong") {
        // An unsigned long goes through 64 bits to uint32_t, so 4000000000 is shown as such and
        // not as a negative number.
        const auto number = pane.GetItemNumber(*row, col, buffer, orig);
        if (number.isNull()) text = vr::null;
        else if (key == "long") text = vr::String(int64_t(vr::Long(*number)), format);
        else text = vr::String(int64_t(uint32_t(vr::detail::truncateToInt64(*number))), format);
    } else if (key == "time" || key == "times") {
        text = formatted(pane.GetItemTime(*row, col, buffer, orig), format);
    } else {
        // Reached when the type key matches no branch. Only a compute can still give a value, by
        // evaluating its expression; it returns here, past the display lookups below.
        if (!facts.isCompute) return std::string();
        return vr::String(evaluate(facts.expression, *row), format);
    }

    // LookUpDisplay is evaluated by row number alone and the request names no buffer, so for the
    // other buffers the formatted value is the answer.
    if (buffer != vr::dp::Buffer::Primary) return text;
    // The display value replaces the formatted text altogether. This is tested before the check
    // box, so a column with both flags gives only its display value.
    if (facts.lookup) return evaluate("LookUpDisplay(" + col + ")", *row);
    // A check box column gives the data value, a tab and the display value; a null value stays
    // null, with no tab.
    if (facts.checkBox) {
        if (text.isNull()) return text;
        return *text + "\t" + evaluate("LookUpDisplay(" + col + ")", *row);
    }
    return text;
}

const PaneServiceCore::ColumnFacts& PaneServiceCore::columnFacts(const std::string& column)
{
    // Any change of the definition moves the pane's layout generation on (so do row changes, which only
    // make the facts be read again).
    const vr::dp::DataPane& pane = corePane().pane();
    // Both the pane and its generation must match, since two panes can have equal generation
    // numbers. A mismatch drops the facts of all columns, not just this one.
    if (m_factsPane != &pane || m_factsGeneration != pane.layoutGeneration()) {
        m_columnFacts.clear();
        m_factsPane = &pane;
        m_factsGeneration = pane.layoutGeneration();
    }
    if (auto found = m_columnFacts.find(column); found != m_columnFacts.end()) return found->second;

    ColumnFacts facts;
    facts.format = describeAttribute(column, "format");
    const std::string mask = describeAttribute(column, "editmask.mask");
    // "!" and "?" stand for no mask. A real mask takes the place of the display format, and a
    // format that is itself "!" or "?" becomes empty below, so neither mark is used as a format.
    facts.fromMask = mask != "!" && mask != "?";
    if (facts.fromMask) facts.format = mask;
    if (facts.format == "!" || facts.format == "?") facts.format.clear();
    facts.key = typeKey(describeAttribute(column, "ColType"));
    facts.isCompute = describeAttribute(column, "Type") == "compute";
    if (facts.isCompute) facts.expression = describeAttribute(column, "Expression");
    const std::string editCodeTable = lowerAscii(describeAttribute(column, "Edit.CodeTable"));
    const std::string maskCodeTable = lowerAscii(describeAttribute(column, "EditMask.CodeTable"));
    const std::string radioColumns = describeAttribute(column, "RadioButtons.Columns");
    const std::string dataColumn = describeAttribute(column, "DDDW.DataColumn");
    // The last test is a text comparison: "!", "?" and an empty answer are not greater than "?",
    // while a name that starts with a letter is.
    facts.lookup = editCodeTable == "yes" || maskCodeTable == "yes" || radioColumns != "0" || dataColumn > "?";
    facts.checkBox = describeAttribute(column, "CheckBox.On") != "?";
    // Map entries do not move when others are added, so the returned reference stays valid until
    // the cache is cleared.
    return m_columnFacts.emplace(column, std::move(facts)).first->second;
}

// Turns the text into a value of the column's own type before assigning it. Returns 0 for a
// refused column name or an unsupported type, -1 for a null row, and otherwise what SetItem
// answers. A null text becomes a null of the column's type.
PaneServiceCore::Integer PaneServiceCore::setItem(const Long& row, const String& column, const String& value)
{
    if (column.isNull() || !isIdentifier(*column)) return 0;
    const std::string key = typeKey(describeAttribute(*column, "ColType"));
    vr::Value typed;
    if (key == "char(") {
        typed = value.isNull() ? vr::Value::nullOf(vr::ValueType::String) : vr::Value(*value);
    } else if (key == "date") {
        typed = value.isNull() ? vr::Value::nullOf(vr::ValueType::Date) : vr::Value(vr::ToDate(*value));
    } else if (key == "datet") {
        typed = value.isNull() ? vr::Value::nullOf(vr::ValueType::DateTime) : vr::Value(dateTimeOf(*value));
    } else if (key == "time" || key == "times") {
        typed = value.isNull() ? vr::Value::nullOf(vr::ValueType::Time) : vr::Value(vr::ToTime(*value));
    } else if (key == "decim") {
        if (value.isNull()) {
            typed = vr::Value::nullOf(vr::ValueType::Decimal);
        } else {
            // Traced: "(5%)" is cleaned to "-5%", the percent sign is noted and removed, and -5 is
            // divided by 100 to give -0.05. The sign must be looked for before it is removed. The
            // division is done in Decimal, not in double.
            std::string text = cleanNumber(*value);
            const bool percent = text.find('%') != std::string::npos;
            replaceAll(text, "%", "");
            typed = percent ? vr::Value(vr::Dec(text) / vr::Decimal(100)) : vr::Value(vr::Dec(text));
        }
    } else if (key == "numbe" || key == "real") {
        // Number and real columns keep their fractions: 12.5 stays 12.5 and 50% is 0.5.
        if (value.isNull()) {
            typed = vr::Value::nullOf(vr::ValueType::Double);
        } else {
            std::string text = cleanNumber(*value);
            const bool percent = text.find('%') != std::string::npos;
            replaceAll(text, "%", "");
            typed = vr::Value(percent ? vr::Double(text) / 100.0 : vr::Double(text));
        }
    } else if (key == "long" || key == "ulong") {
        if (value.isNull()) {
            typed = vr::Value::nullOf(key == "long" ? vr::ValueType::Long : vr::ValueType::ULong);
        } else {
            std::string text = cleanNumber(*value);
            const bool percent = text.find('%') != std::string::npos;
            replaceAll(text, "%", "");
            // The text becomes a whole number before the percent is applied, and the result is cut
            // to a whole number again: "250%" gives 250, then 2.5, then 2.
            const int64_t whole = vr::LongLong(text);
            const int64_t number = percent ? vr::detail::truncateToInt64(double(whole) / 100.0) : whole;
            typed = key == "long" ? vr::Value(vr::Long(number)) : vr::Value(uint32_t(number));
        }
    } else {
        return 0;
    }
    // Checked only after the column, so a bad column gives 0 even when the row is null too.
    if (row.isNull()) return -1;
    return int16_t(corePane().SetItem(*row, *column, typed));
}

// Gives the cell's typed value, without the formatting and display lookups of getItem.
vr::Value PaneServiceCore::getItemAny(const Long& row, const String& column, const Integer& bufferNumber,
                                      const Boolean& original)
{
    if (row.isNull() || column.isNull() || original.isNull() || !isIdentifier(*column)) return nullValue();
    vr::dp::Buffer buffer{};
    // An unknown buffer is not refused yet, because the compute fallback at the end does not use
    // the buffer.
    const bool knownBuffer = toBuffer(bufferNumber, buffer);
    const std::string& col = *column;
    const std::string key = typeKey(describeAttribute(col, "ColType"));
    vr::PaneFunctions& pane = corePane();
    const bool orig = *original;
    if (key == "char(" || key == "date" || key == "datet" || key == "decim" || key == "numbe" || key == "long" ||
        key == "ulong" || key == "real" || key == "time" || key == "times") {
        if (!knownBuffer) return nullValue();
        if (key == "char(") return vr::Value(pane.GetItemString(*row, col, buffer, orig));
        if (key == "date") return vr::Value(pane.GetItemDate(*row, col, buffer, orig));
        if (key == "datet") return vr::Value(pane.GetItemDateTime(*row, col, buffer, orig));
        if (key == "decim") return vr::Value(pane.GetItemDecimal(*row, col, buffer, orig));
        if (key == "time" || key == "times") return vr::Value(pane.GetItemTime(*row, col, buffer, orig));
        // What is left of the listed keys here is numbe, long, ulong and real, and all four are
        // read as numbers.
        return vr::Value(pane.GetItemNumber(*row, col, buffer, orig));
    }
    if (describeAttribute(col, "Type") != "compute") return nullValue();
    // Evaluate answers in text, so a compute that gets this far returns a text value.
    return vr::Value(evaluate(describeAttribute(col, "Expression"), *row));
}

// ---------------------------------------------------------------- many objects

PaneServiceCore::String PaneServiceCore::modify(const String& attribute, const String& value, const String& type,
                                                const String& band, const Boolean& visible)
{
    if (attribute.isNull() || value.isNull() || type.isNull()) return vr::null;
    // An empty answer means success, so a refusal must be a non-empty text, like the engine's own
    // error answers.
    if (!isIdentifier(*attribute, true)) return "Modify refused: \"" + *attribute + "\" is not an attribute name.";
    StringArray names;
    const Integer listed = coreObjects(names, type, band, visible);
    const long count = listed.isNull() ? 0 : *listed;
    // When the filters list nothing, `type` is taken as the name of a single object. It is checked
    // here because it becomes part of the statement.
    if (count <= 0) {
        if (!isIdentifier(*type, true)) return "Modify refused: \"" + *type + "\" is not an object name.";
        names = StringArray{String(*type)};
    }
    // Several objects take one statement each, all in one Modify; one named object takes one statement.
    const long n = count > 0 ? count : 1;
    // Names are checked again because they may come from a descendant's own listing. For objects a
    // and b, attribute color and value 255 the text is "a.color= 255 b.color= 255 ", the blank
    // keeping the statements apart.
    auto build = [&](const std::string& shown) {
        std::string text;
        for (long i = 1; i <= n; ++i) {
            const String& name = names.at(i);
            if (name.isNull() || !isIdentifier(*name, true)) continue;
            text += *name + "." + *attribute + "= " + shown;
            if (count > 0) text += " ";
        }
        return text;
    };
    const std::string bare = modifyValue(*value, false);
    // The bare value goes first and the quoted one only if the engine reports an error. When both
    // forms are equal the first error is returned, since a second try would send the same text.
    std::string answer = corePane().Modify(build(bare));
    if (answer.empty()) return answer;
    const std::string quoted = modifyValue(*value, true);
    if (quoted == bare) return answer;
    return corePane().Modify(build(quoted));
}

// Fills one record per listed object and returns 1, or -1 if any attribute failed. A failure puts
// a message in the field concerned and the loop goes on, so the other records are still filled.
PaneServiceCore::Integer PaneServiceCore::describeMany(AttribArray& records, const String& attribute,
                                                       const String& type, const String& band,
                                                       const Boolean& visible)
{
    if (attribute.isNull() || type.isNull()) return -1;
    // A valid record already in the array is reused and overwritten; a missing or invalid one is
    // created. The reference is to the record object, not to its slot in the array.
    auto record = [&records](long i) -> n_cst_dwobjectattrib& {
        if (i > records.upperBound() || !records.at(i).isValid()) records[i] = vr::create<n_cst_dwobjectattrib>();
        return *records.at(i);
    };
    auto failed = [](const std::string& answer) { return answer.find('!') != std::string::npos; };
    int16_t result = 1;
    StringArray names;
    const Integer listed = coreObjects(names, type, band, visible);
    const long count = listed.isNull() ? 0 : *listed;
    if (count > 0) {
        for (long i = 1; i <= count; ++i) {
            const String& listedName = names.at(i);
            // A null name becomes empty and is described as "!", so its record carries error
            // messages and record i still matches list entry i.
            const std::string name = listedName.isNull() ? std::string() : *listedName;
            const std::string number = std::to_string(i);
            n_cst_dwobjectattrib& r = record(i);
            r.is_column = describeAttribute(name, "Name");
            // The comma makes both assignments one statement under the `if`, so the result turns
            // to -1 only on failure.
            if (failed(*r.is_column)) r.is_column = "Error describing Name attribute of Column #" + number, result = -1;
            r.is_datatype = describeAttribute(name, "ColType");
            if (failed(*r.is_datatype))
                r.is_datatype = "Error describing ColType attribute of Column #" + number, result = -1;
            r.is_value = describeAttribute(name, *attribute);
            if (failed(*r.is_value))
                r.is_value = "Error describing " + *attribute + " attribute of Column #" + number, result = -1;
        }
        return result;
    }
    // Nothing was listed, so `type` is taken as one object's name, as in modify, and record 1
    // describes it.
    n_cst_dwobjectattrib& r = record(1);
    r.is_column = *type;
    r.is_datatype = describeAttribute(*type, "ColType");
    if (failed(*r.is_datatype)) r.is_datatype = "Error describing ColType attribute of " + *type, result = -1;
    r.is_value = describeAttribute(*type, *attribute);
    if (failed(*r.is_value)) r.is_value = "Error describing " + *attribute + " attribute of " + *type, result = -1;
    return result;
}

// ---------------------------------------------------------------- content size

PaneServiceCore::Long PaneServiceCore::height()
{
    // Sizes are read as 32-bit numbers so that a tall band or many rows cannot wrap.
    int64_t sum = 0;
    // The detail band is left out here because it is added once per row below; the others count
    // once. With a header of 100, a footer of 50, a detail of 80 and 10 rows the height is 150 +
    // 800 = 950.
    for (const std::string& bandName : splitAt(describe("DataPane.Bands"), '\t')) {
        if (bandName.empty() || bandName == "detail") continue;
        sum += vr::Long(describeAttribute("Datapane." + bandName, "Height"));
    }
    const int64_t rows = corePane().RowCount();
    sum += rows * vr::Long(describe("Datapane.Detail.Height"));
    return vr::Long(sum);
}

PaneServiceCore::Long PaneServiceCore::width()
{
    StringArray names;
    // Lists the visible objects of all types and bands through the service's own lister, so a
    // descendant's override also decides what counts towards the width.
    const Integer listed = coreObjects(names, String("*"), String("*"), Boolean(true));
    int32_t widest = 0;
    for (long i = 1; !listed.isNull() && i <= *listed; ++i) {
        const String& name = names.at(i);
        if (name.isNull()) continue;
        // The content reaches as far as the rightmost edge, not the sum of the widths: x 500 with
        // width 300 gives 800. Without objects the width is 0.
        const int32_t right = vr::Long(describeAttribute(*name, "x")) + vr::Long(describeAttribute(*name, "width"));
        widest = std::max(widest, right);
    }
    return widest;
}
