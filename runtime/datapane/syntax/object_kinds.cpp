// The attribute table is small and fixed; unknown attributes are refused by Modify and answered "!" by Describe.
#include "runtime/datapane/syntax/object_kinds.h"

#include <array>

namespace vr::dp {

namespace {

// Answers which object kinds exist, which attributes each kind has and what an unset attribute
// reads as, all from fixed tables. attributeFallback checks the kind with isObjectKind and then
// tries the tables that suit it through look, the first hit winning. paneAttribute does the same
// for the definition's own attributes and also tells how a value is to be checked. Nothing here
// keeps state, and names are compared exactly, so callers must pass lower case. A new kind needs
// an entry in kKinds and, unless it is to count as text-like, a branch in attributeFallback.
constexpr std::array<std::string_view, 15> kKinds = {"column", "compute", "text", "line", "rectangle", "ellipse",
    "oval", "roundrectangle", "bitmap", "report", "groupbox", "button", "graph", "ole", "tableblob"};

// The value "?" is a real answer, for an attribute that applies but has no default; it is not the
// same as having no entry.
struct Fallback {
    std::string_view attr;
    std::string_view value;
};

// Looked up before any table of a kind, so an entry here hides one of the same name further down.
constexpr Fallback kCommon[] = {{"visible", "1"}, {"tag", "?"}, {"moveable", "0"}, {"resizable", "0"},
    {"pointer", "?"}, {"background.mode", "?"}, {"background.color", "?"}, {"color", "?"}};
constexpr Fallback kBox[] = {{"x", "0"}, {"y", "0"}, {"width", "0"}, {"height", "0"}};
constexpr Fallback kLine[] = {{"x1", "0"}, {"y1", "0"}, {"x2", "0"}, {"y2", "0"}};
constexpr Fallback kPen[] = {{"pen.style", "0"}, {"pen.width", "1"}, {"pen.color", "0"}};
constexpr Fallback kBrush[] = {{"brush.color", "?"}, {"brush.hatch", "?"}};
constexpr Fallback kFramed[] = {{"border", "0"}};
constexpr Fallback kFont[] = {{"font.face", "?"}, {"font.height", "?"}, {"font.weight", "400"},
    {"font.family", "0"}, {"font.pitch", "0"}, {"font.charset", "0"}, {"font.italic", "0"},
    {"font.underline", "0"}, {"font.strikethrough", "0"}, {"alignment", "0"}};
constexpr Fallback kColumn[] = {{"format", "?"}, {"protect", "0"}, {"tabsequence", "0"}, {"criteria.required", "no"},
    {"criteria.override_edit", "no"}, {"height.autosize", "no"}, {"bitmapname", "no"}};
constexpr Fallback kCompute[] = {{"expression", "?"}, {"format", "?"}, {"height.autosize", "no"}};
constexpr Fallback kText[] = {{"text", "?"}};
constexpr Fallback kRound[] = {{"ellipseheight", "0"}, {"ellipsewidth", "0"}};
constexpr Fallback kBitmap[] = {{"filename", "?"}, {"invert", "0"}};
constexpr Fallback kReport[] = {{"dataobject", "?"}, {"criteria", "?"}, {"trail_footer", "yes"}, {"slideup", "no"},
    {"slideleft", "no"}, {"height.autosize", "no"}, {"nest_arguments", "?"}, {"newpage", "no"}};
constexpr Fallback kOther[] = {{"dataobject", "?"}, {"filename", "?"}};

// N is deduced from the array, so tables of different lengths share this one search. The text is
// copied out, and nullopt means only that this table lacks the attribute.
template <std::size_t N>
std::optional<std::string> look(const Fallback (&table)[N], std::string_view attr)
{
    for (const Fallback& f : table)
        if (f.attr == attr) return std::string(f.value);
    return std::nullopt;
}

}  // namespace

// The size written for kKinds must match its entries: a spare slot would hold an empty name, and
// an empty kind would then be accepted.
bool isObjectKind(std::string_view kind)
{
    for (std::string_view k : kKinds)
        if (k == kind) return true;
    return false;
}

std::optional<std::string> attributeFallback(std::string_view kind, std::string_view attr)
{
    if (!isObjectKind(kind)) return std::nullopt;
    if (auto v = look(kCommon, attr)) return v;
    const bool isLine = kind == "line";
    // A line has end points instead of a box, so it leaves before kBox is tried: "pen.width"
    // answers "1", while "x" or "width" gives nullopt.
    if (isLine) {
        if (auto v = look(kLine, attr)) return v;
        return look(kPen, attr);
    }
    if (auto v = look(kBox, attr)) return v;
    // Shapes return before kFramed and kFont, so asking a rectangle for "border" or "font.face"
    // gives nullopt.
    const bool shape = kind == "rectangle" || kind == "ellipse" || kind == "oval" || kind == "roundrectangle";
    if (shape) {
        if (auto v = look(kPen, attr)) return v;
        if (auto v = look(kBrush, attr)) return v;
        if (kind == "roundrectangle") return look(kRound, attr);
        return std::nullopt;
    }
    if (auto v = look(kFramed, attr)) return v;
    if (kind == "bitmap") return look(kBitmap, attr);
    if (kind == "report") return look(kReport, attr);
    // These kinds have a box and a border but leave before the font table is reached.
    if (kind == "graph" || kind == "ole" || kind == "tableblob") return look(kOther, attr);
    // text-like kinds
    if (auto v = look(kFont, attr)) return v;
    if (kind == "column") return look(kColumn, attr);
    if (kind == "compute") return look(kCompute, attr);
    return look(kText, attr);  // text, button, groupbox
}

bool isCoordinateAttribute(std::string_view attr)
{
    // Only whole names match, so "pen.width" and "ellipseheight" do not count as coordinates and
    // are not rounded by the model builder.
    return attr == "x" || attr == "y" || attr == "width" || attr == "height" || attr == "x1" || attr == "y1"
        || attr == "x2" || attr == "y2";
}

bool isEditStylePrefix(std::string_view prefix)
{
    // The prefix is expected without its dot: "dddw" matches, "dddw." does not.
    return prefix == "edit" || prefix == "editmask" || prefix == "ddlb" || prefix == "dddw" || prefix == "checkbox"
        || prefix == "radiobuttons";
}

std::optional<PaneAttributeInfo> paneAttribute(std::string_view attr)
{
    // The views point at string literals, so the fallback in a returned PaneAttributeInfo stays
    // valid after the call.
    struct Entry {
        std::string_view name;
        PaneValue value;
        std::string_view fallback;
    };
    static constexpr Entry kPane[] = {
        {"units", PaneValue::Units, "0"}, {"color", PaneValue::Text, "?"},
        {"processing", PaneValue::NonNegative, "0"}, {"timer_interval", PaneValue::NonNegative, "0"},
        {"zoom", PaneValue::Zoom, "100"}, {"readonly", PaneValue::YesNo, "no"},
        {"querymode", PaneValue::YesNo, "no"}, {"queryclear", PaneValue::YesNo, "no"},
        {"print.orientation", PaneValue::Orientation, "0"}, {"print.margin.left", PaneValue::Integer, "0"},
        {"print.margin.right", PaneValue::Integer, "0"}, {"print.margin.top", PaneValue::Integer, "0"},
        {"print.margin.bottom", PaneValue::Integer, "0"}, {"print.paper.size", PaneValue::NonNegative, "0"},
        {"print.paper.source", PaneValue::NonNegative, "0"}, {"print.prompt", PaneValue::YesNo, "no"},
        {"print.documentname", PaneValue::Text, ""}, {"print.copies", PaneValue::NonNegative, "1"},
        {"print.collate", PaneValue::YesNo, "yes"}, {"print.page.range", PaneValue::Text, ""},
        {"print.page.rangeinclude", PaneValue::NonNegative, "0"}, {"print.filename", PaneValue::Text, ""},
        {"print.color", PaneValue::NonNegative, "0"}, {"print.columns", PaneValue::NonNegative, "1"},
        {"print.columns.width", PaneValue::NonNegative, "0"}, {"print.duplex", PaneValue::NonNegative, "0"},
        {"print.quality", PaneValue::Integer, "0"}, {"print.scale", PaneValue::NonNegative, "0"},
        {"print.preview", PaneValue::YesNo, "no"}, {"print.preview.rulers", PaneValue::YesNo, "no"},
        {"print.preview.zoom", PaneValue::Zoom, "100"},
    };
    // An empty fallback, as for "print.filename", is still a hit; only nullopt says that the
    // attribute is unknown.
    for (const Entry& e : kPane)
        if (e.name == attr) return PaneAttributeInfo{e.value, e.fallback};
    return std::nullopt;
}

}  // namespace vr::dp
