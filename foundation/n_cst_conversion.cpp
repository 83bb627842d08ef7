// The conversion service. The reading operations try their words in a fixed order, so that a text that
// holds several of them always reads the same way.
#include "foundation/n_cst_conversion.h"

#include <utility>

#include "runtime/builtins/text.h"

// Converts through small word tables that three templates search. For enumerated values, textOf
// looks up a value's text, while readBySearch and readByName go from text to value and report
// success as 1. The public methods mostly just pair a template with a table, so changing a table
// changes the conversion. Booleans are handled by direct comparison and by a table of styles. No
// state is shared between calls.
VR_DEFINE(zeb_n_cst_conversion, zev_n_cst_conversion, n_cst_conversion)

using vr::Boolean;
using vr::null;

namespace {

// One table row. In the tables used for reading, the word must be lower case, because the readers
// lower only the input and not the word.
template <class E>
struct Word {
    const char* word;
    E value;
};

// The first word of the list that occurs anywhere in the lower-cased text.
template <class E, size_t N>
vr::Nullable<int16_t> readBySearch(const vr::Nullable<std::string>& text, const Word<E> (&words)[N], E& target)
{
    // A NULL text answers NULL here, whereas readByName answers -1, so callers of the two kinds of
    // reader must test for different results.
    if (text.isNull()) return null;
    const std::string lowered = vr::Lower(*text);
    for (const auto& w : words) {
        // Pos counts from 1 and gives 0 when the word is absent. The match may lie anywhere:
        // "Left!" becomes "left!", contains "left" and reads as Left. With several words present,
        // table order decides, not their position in the text.
        if (vr::Pos(lowered, w.word) > 0) {
            target = w.value;
            return int16_t(1);
        }
    }
    return int16_t(-1);
}

// The lower-cased text equals a name, or the name followed by "!".
template <class E, size_t N>
vr::Nullable<int16_t> readByName(const vr::Nullable<std::string>& text, const Word<E> (&words)[N], E& target)
{
    if (text.isNull()) return int16_t(-1);
    const std::string lowered = vr::Lower(*text);
    for (const auto& w : words) {
        // Comparing the whole text keeps short names from catching longer ones. "OKCancel!"
        // becomes "okcancel!", which is neither "ok" nor "ok!", so the loop goes on to "okcancel"
        // and matches its "!" form.
        if (lowered == w.word || lowered == std::string(w.word) + "!") {
            target = w.value;
            return int16_t(1);
        }
    }
    return int16_t(-1);
}

// Finds the text by value. A NULL value stays NULL, while a value that has no row answers "!", so
// the two cases remain distinguishable.
template <class E, size_t N>
vr::Nullable<std::string> textOf(const vr::Nullable<E>& value, const Word<E> (&texts)[N])
{
    if (value.isNull()) return null;
    for (const auto& t : texts)
        if (t.value == *value) return std::string(t.word);
    return std::string("!");
}

using vr::Button;
using vr::Icon;
using vr::SqlPreviewType;
using vr::ToolbarAlignment;
using vr::WindowState;

// Each value has one row here, so the order of a text table does not affect the answer.
constexpr Word<ToolbarAlignment> kToolbarTexts[] = {{"Left", ToolbarAlignment::Left},
                                                    {"Top", ToolbarAlignment::Top},
                                                    {"Right", ToolbarAlignment::Right},
                                                    {"Bottom", ToolbarAlignment::Bottom},
                                                    {"Floating", ToolbarAlignment::Floating}};
// Order matters in this table because it is read by search: "left top" reads as Top, since "top"
// is tried before "left".
constexpr Word<ToolbarAlignment> kToolbarWords[] = {{"top", ToolbarAlignment::Top},
                                                    {"bottom", ToolbarAlignment::Bottom},
                                                    {"left", ToolbarAlignment::Left},
                                                    {"right", ToolbarAlignment::Right},
                                                    {"floating", ToolbarAlignment::Floating}};
// These texts are lower case, unlike the other text tables, and are returned exactly as written.
constexpr Word<WindowState> kWindowStateTexts[] = {
    {"normal", WindowState::Normal}, {"minimized", WindowState::Minimized}, {"maximized", WindowState::Maximized}};
// A text holding both "normal" and "maximized" reads as Maximized, because that row comes first.
constexpr Word<WindowState> kWindowStateWords[] = {
    {"maximized", WindowState::Maximized}, {"minimized", WindowState::Minimized}, {"normal", WindowState::Normal}};
// Select is written as "Retrieve", so the reading table below needs a "retrieve" row for this text
// to convert back.
constexpr Word<SqlPreviewType> kSqlPreviewTexts[] = {{"Retrieve", SqlPreviewType::Select},
                                                     {"Insert", SqlPreviewType::Insert},
                                                     {"Delete", SqlPreviewType::Delete},
                                                     {"Update", SqlPreviewType::Update}};
// Two words lead to Select. They come last, so a text containing both "insert" and "select" reads
// as Insert.
constexpr Word<SqlPreviewType> kSqlPreviewWords[] = {{"insert", SqlPreviewType::Insert},
                                                     {"delete", SqlPreviewType::Delete},
                                                     {"update", SqlPreviewType::Update},
                                                     {"retrieve", SqlPreviewType::Select},
                                                     {"select", SqlPreviewType::Select}};
constexpr Word<Icon> kIconTexts[] = {{"Information", Icon::Information},
                                     {"StopSign", Icon::StopSign},
                                     {"Exclamation", Icon::Exclamation},
                                     {"Question", Icon::Question},
                                     {"None", Icon::None}};
// Read by whole name, so the order of these rows has no effect.
constexpr Word<Icon> kIconWords[] = {{"none", Icon::None},
                                     {"question", Icon::Question},
                                     {"information", Icon::Information},
                                     {"stopsign", Icon::StopSign},
                                     {"exclamation", Icon::Exclamation}};
constexpr Word<Button> kButtonTexts[] = {{"OK", Button::OK},
                                         {"OKCancel", Button::OKCancel},
                                         {"RetryCancel", Button::RetryCancel},
                                         {"AbortRetryIgnore", Button::AbortRetryIgnore},
                                         {"YesNo", Button::YesNo},
                                         {"YesNoCancel", Button::YesNoCancel}};
// "ok" may stand before "okcancel", and "yesno" before "yesnocancel", only because readByName
// compares whole names. A substring search over this order would stop at the shorter word.
constexpr Word<Button> kButtonWords[] = {{"ok", Button::OK},
                                         {"okcancel", Button::OKCancel},
                                         {"yesno", Button::YesNo},
                                         {"yesnocancel", Button::YesNoCancel},
                                         {"retrycancel", Button::RetryCancel},
                                         {"abortretryignore", Button::AbortRetryIgnore}};

// The name must be upper case, since of_string raises the requested style to upper case before
// comparing.
struct Style {
    const char* name;
    const char* trueText;
    const char* falseText;
};
// Both texts of each style are among the words of_boolean accepts, so adding a style whose output
// should convert back means extending those lists too.
constexpr Style kStyles[] = {{"TRUEFALSE", "TRUE", "FALSE"},
                             {"TF", "T", "F"},
                             {"YESNO", "YES", "NO"},
                             {"YN", "Y", "N"},
                             {"ZEROONE", "1", "0"}};

}  // namespace

Boolean zeb_n_cst_conversion::of_boolean(const Integer& ai_val)
{
    if (ai_val.isNull()) return null;
    if (*ai_val == 1) return true;
    if (*ai_val == 0) return false;
    return null;
}

Boolean zeb_n_cst_conversion::of_boolean(const String& as_val)
{
    if (as_val.isNull()) return null;
    // Only letter case is evened out; surrounding blanks are kept, so " yes" matches no word and
    // answers NULL.
    const std::string text = vr::Upper(*as_val);
    for (const char* word : {"TRUE", "T", "YES", "Y", "1"})
        if (text == word) return true;
    for (const char* word : {"FALSE", "F", "NO", "N", "0"})
        if (text == word) return false;
    return null;
}

zeb_n_cst_conversion::String zeb_n_cst_conversion::of_string(const Boolean& ab_parm)
{
    if (ab_parm.isNull()) return null;
    // The style named here must remain in kStyles, otherwise this form would answer "!" for both
    // TRUE and FALSE.
    return of_string(ab_parm, String(std::string("TRUEFALSE")));
}

zeb_n_cst_conversion::String zeb_n_cst_conversion::of_string(const vr::Nullable<ToolbarAlignment>& ae_alignment)
{
    return textOf(ae_alignment, kToolbarTexts);
}

zeb_n_cst_conversion::Integer zeb_n_cst_conversion::of_integer(const Boolean& ab_arg)
{
    if (ab_arg.isNull()) return null;
    // These are the two numbers that the integer form of of_boolean reads back.
    return int16_t(*ab_arg ? 1 : 0);
}

// The result is written to ae_toolbaralign only when the answer is 1. On -1 or NULL it keeps its
// earlier value, so a caller can preset a default.
zeb_n_cst_conversion::Integer zeb_n_cst_conversion::of_toolbaralignment(const String& as_align,
                                                                        ToolbarAlignment& ae_toolbaralign)
{
    return readBySearch(as_align, kToolbarWords, ae_toolbaralign);
}

zeb_n_cst_conversion::String zeb_n_cst_conversion::of_string(const Boolean& ab_parm, const String& as_type)
{
    // Either argument being NULL makes the answer NULL, which differs from the "!" given for an
    // unknown style.
    if (ab_parm.isNull() || as_type.isNull()) return null;
    const std::string style = vr::Upper(*as_type);
    // For example, TRUE with "yn" becomes style "YN", matches the fourth row and answers "Y";
    // FALSE answers "N".
    for (const auto& s : kStyles)
        if (style == s.name) return std::string(*ab_parm ? s.trueText : s.falseText);
    return std::string("!");
}

zeb_n_cst_conversion::String zeb_n_cst_conversion::of_string(const vr::Nullable<SqlPreviewType>& a_sqlpreviewtype)
{
    return textOf(a_sqlpreviewtype, kSqlPreviewTexts);
}

zeb_n_cst_conversion::Integer zeb_n_cst_conversion::of_sqlpreviewtype(const String& as_source,
                                                                      SqlPreviewType& a_sqlpreviewtype)
{
    // The search accepts a keyword inside a longer text, so the source need not be the bare type
    // name.
    return readBySearch(as_source, kSqlPreviewWords, a_sqlpreviewtype);
}

zeb_n_cst_conversion::Integer zeb_n_cst_conversion::of_windowstate(const String& as_windowstate,
                                                                   WindowState& aws_windowstate)
{
    // Case is ignored, so "Maximized!" and the "maximized" that of_string writes both read as
    // Maximized.
    return readBySearch(as_windowstate, kWindowStateWords, aws_windowstate);
}

zeb_n_cst_conversion::String zeb_n_cst_conversion::of_string(const vr::Nullable<WindowState>& aws_windowstate)
{
    return textOf(aws_windowstate, kWindowStateTexts);
}

zeb_n_cst_conversion::String zeb_n_cst_conversion::of_string(const vr::Nullable<Icon>& ae_icon)
{
    return textOf(ae_icon, kIconTexts);
}

zeb_n_cst_conversion::String zeb_n_cst_conversion::of_string(const vr::Nullable<Button>& ae_button)
{
    return textOf(ae_button, kButtonTexts);
}

zeb_n_cst_conversion::Integer zeb_n_cst_conversion::of_icon(const String& as_source, Icon& ae_icon)
{
    // The mixed-case texts from of_string convert back, as "StopSign" is lowered to "stopsign"
    // before comparing. A longer text that merely contains a name answers -1.
    return readByName(as_source, kIconWords, ae_icon);
}

zeb_n_cst_conversion::Integer zeb_n_cst_conversion::of_button(const String& as_source, Button& ae_button)
{
    // Uses the whole-name reader because several button names begin with another one.
    return readByName(as_source, kButtonWords, ae_button);
}
