// The sort service: header clicks, sort strings, the dialogs by style and the record a framework dialog
// is handed.
#include "dwservices/sort/n_cst_dwsrv_sort.h"

#include <optional>

#include "dwservices/sort/n_cst_returnattrib.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/ui/window.h"

// Sorting runs in two steps: of_setsort gives the control its criteria, and of_sort then moves the
// rows. A header click builds the criterion from the heading's name, while zeb_sortdlg passes null
// so that of_setsort asks through the dialog of the current style. For the framework dialogs,
// of_buildsortattrib prepares the record they receive and of_sortdialoganswer reads what comes
// back. The results mostly follow one pattern: 1 for done, 0 for nothing to do, negative for
// failure.
VR_DEFINE(zeb_n_cst_dwsrv_sort, zev_n_cst_dwsrv_sort, n_cst_dwsrv_sort)

namespace {

using vr::lowerAscii;

// Strips blanks only, not tabs; text made of blanks alone gives an empty string.
std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool startsWithIgnoreCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && vr::equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The criteria cut at the commas between them; a comma inside parentheses or quotes (the format of a
// display-value criterion) belongs to its criterion.
std::vector<std::string> splitCriteria(const std::string& sort)
{
    std::vector<std::string> items;
    // Blank text gives no criteria at all, where the loop would give one empty item.
    if (trimBlanks(sort).empty()) return items;
    std::string current;
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sort.size(); ++i) {
        const char c = sort[i];
        if (quote) {
            current += c;
            // Inside quotes a tilde takes the next character with it, so an escaped quote does not
            // end the string.
            if (c == '~' && i + 1 < sort.size()) current += sort[++i];
            else if (c == quote) quote = 0;
            continue;
        }
        // "a A,String(b, 'm,y') D" gives two items, "a A" and "String(b, 'm,y') D": the first
        // comma is at depth 0, the second inside parentheses, the third inside quotes. An
        // unmatched closing parenthesis leaves the depth at 0.
        if (c == '\'' || c == '"') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        else if (c == ',' && depth == 0) {
            items.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    items.push_back(current);
    return items;
}

// Lowering ASCII letters keeps the length, so a position found in the lowered copy fits the
// original. The text to remove must not be empty, because an empty search matches at each turn and
// the loop would not end.
void removeIgnoreCase(std::string& text, const std::string& what)
{
    for (auto at = lowerAscii(text).find(lowerAscii(what)); at != std::string::npos;
         at = lowerAscii(text).find(lowerAscii(what), at))
        text.erase(at, what.size());
}

}  // namespace

// Answers 0 when the click is not one for sorting (header sorting off, another band, the
// background), -1 when there is no object, no usable column or a failure, and 1 after a sort.
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::zeb_clicked(const Integer&, const Integer&, const Long&,
                                                                vr::Ref<vr::DwObject>& adwo_obj)
{
    if (!adwo_obj) return -1;
    if (!isTrue(of_getcolumnheader())) return 0;
    if (adwo_obj->Name() == "datapane") return 0;
    if (adwo_obj->Band() != "header") return 0;

    if (is_defaultheadersuffix.isNull()) return -1;
    const std::string& suffix = *is_defaultheadersuffix;
    const std::string& header = adwo_obj->Name();
    // The length is compared first, because the unsigned subtraction would wrap for a name shorter
    // than the suffix. With the suffix "_t", "name_t" gives the column "name".
    if (header.size() < suffix.size() || header.compare(header.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    const std::string column = header.substr(0, header.size() - suffix.size());
    // A heading named just like the suffix leaves no column.
    if (trimBlanks(column).empty()) return -1;
    // The heading of a column hidden from the person (the rights hide the column, not its heading) sorts
    // nothing: the order would show the hidden values. Answered as a heading of no column is.
    if (idw_requestor && idw_requestor->pane().hiddenFromPerson(column)) return -1;

    // The click is remembered before the sort, so a repeated click reverses the order of the last click.
    if (!is_sortcolumn.isNull() && *is_sortcolumn == column) {
        // Clicks on one heading give " A", " D", " A" in turn; another heading starts again at "
        // A".
        is_sortorder = (!is_sortorder.isNull() && *is_sortorder == " A") ? " D" : " A";
    } else {
        is_sortcolumn = column;
        is_sortorder = std::string(" A");
    }

    const bool useDisplay = isTrue(of_getusedisplay());
    const bool showsDisplay = isTrue(of_usesdisplayvalue(column));
    // Both conditions are needed: the switch must be on and the column must show something other
    // than its stored value. Otherwise the plain column is sorted.
    const std::string expression = useDisplay && showsDisplay ? displayExpression(column) : std::string();
    // The order carries its own leading blank, so "name" and " A" join to "name A".
    const std::string sort = expression.empty() ? *is_sortcolumn + *is_sortorder : expression + " " + *is_sortorder;

    const Integer set = of_setsort(sort);
    if (set.isNull() || *set < 0) return set;
    const Integer sorted = of_sort();
    if (sorted.isNull() || *sorted < 0) return sorted;
    return 1;
}

zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::zeb_sortdlg()
{
    const Integer rc = of_setsort(vr::null);
    // A dialog left without a choice gives 0 and a failure a negative value; in both cases the
    // rows stay as they are.
    if (rc.isNull() || *rc <= 0) return rc;
    return of_sort();
}

zeb_n_cst_dwsrv_sort::Boolean zeb_n_cst_dwsrv_sort::of_getusedisplay() { return ib_displayvalues; }

zeb_n_cst_dwsrv_sort::Boolean zeb_n_cst_dwsrv_sort::of_getvisibleonly() { return ib_visibleonly; }

// Text goes straight to the control, and null asks for the criteria by style. Only the criteria
// are set here; the rows move when of_sort runs.
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_setsort(const String& as_format)
{
    if (!idw_requestor) return -1;
    if (!as_format.isNull()) return int16_t(idw_requestor->SetSort(as_format));
    const int16_t style = ii_style.isNull() ? -1 : *ii_style;
    if (style == 0) {
        const int32_t rc = idw_requestor->SetSort(vr::null);
        // A -1 from the control is answered as 0, so zeb_sortdlg stops there without reporting a
        // failure.
        return int16_t(rc == -1 ? 0 : rc);
    }
    // Also catches a null style, turned into -1 above, and keeps the index style - 1 within the
    // three dialog names.
    if (style < 1 || style > 3) return -1;

    vr::Ref<n_cst_sortattrib> record = vr::create<n_cst_sortattrib>();
    if (!isTrue(of_buildsortattrib(record) == int16_t(1))) {
        vr::destroy(record);
        return -1;
    }
    static const char* const kDialogs[] = {"w_sortdragdrop", "w_sortsingle", "w_sortmulti"};
    vr::Ref<vr::Window> dialog;
    auto& message = vr::globals().message;
    // Clears what an earlier exchange left, so that it cannot be read as this dialog's answer.
    if (message) message->PowerObjectParm.reset();
    const int opened = vr::OpenWithParm(dialog, vr::Value(record), kDialogs[style - 1]);
    vr::Ref<vr::Object> answer = message ? message->PowerObjectParm : vr::Ref<vr::Object>();
    vr::destroy(record);
    if (opened != 1) return -1;
    String sort;
    const Integer rc = of_sortdialoganswer(answer, sort);
    // With any code but 1 the control keeps its present criteria.
    if (!isTrue(rc == int16_t(1))) return rc;
    return int16_t(idw_requestor->SetSort(sort));
}

zeb_n_cst_dwsrv_sort::String zeb_n_cst_dwsrv_sort::of_getsort()
{
    if (!idw_requestor) return std::string();
    return idw_requestor->Describe("DataPane.Table.Sort");
}

zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_setvisibleonly(const Boolean& ab_visible)
{
    if (ab_visible.isNull()) return -1;
    ib_visibleonly = ab_visible;
    return 1;
}

// Remembers the current row by key, because its number can change in the sort. If row 3 ends up as
// row 10, the control is scrolled to 10.
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_sort()
{
    if (!idw_requestor) return -1;
    // The row the person had chosen stays the current row wherever the sort puts it (and shows), so that
    // what is highlighted and what is acted on stay one row.
    const std::optional<vr::dp::PaneData::RowKey> chosen = currentRowKey();
    const int32_t rc = idw_requestor->Sort();
    // The control may have gone while Sort ran its events, so the reference is tested again before
    // each further use.
    if (!idw_requestor) return -1;
    if (rc == 1 && chosen) {
        const long moved = idw_requestor->pane().data().rowOf(*chosen);
        // A row number of 0 or less means the key was not found, and the current row is then left
        // alone.
        if (moved > 0 && moved != idw_requestor->GetRow()) idw_requestor->ScrollToRow(static_cast<int32_t>(moved));
        if (!idw_requestor) return -1;
    }
    // The current row may have moved: the control tells its linked DataPanes.
    idw_requestor->TriggerEvent("zeb_rowchanged");
    return int16_t(rc);
}

zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_getexclude(StringArray& as_excludecols)
{
    as_excludecols = is_excludecolumns;
    return 1;
}

// The names are matched without regard to case when the dialog's record is built.
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_setexclude(const StringArray& as_excludecols)
{
    is_excludecolumns = as_excludecols;
    return 1;
}

zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_setusedisplay(const Boolean& ab_usedisplay)
{
    if (ab_usedisplay.isNull()) return -1;
    ib_displayvalues = ab_usedisplay;
    return 1;
}

// 0 leaves a null criterion to the control itself; 1, 2 and 3 pick w_sortdragdrop, w_sortsingle
// and w_sortmulti in of_setsort.
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_setstyle(const Integer& ai_style)
{
    if (ai_style.isNull() || *ai_style < 0 || *ai_style > 3) return -1;
    ii_style = ai_style;
    return 1;
}

zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_getstyle() { return ii_style; }

zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_setcolumnheader(const Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    ib_columnheadersort = ab_switch;
    return 1;
}

zeb_n_cst_dwsrv_sort::Boolean zeb_n_cst_dwsrv_sort::of_getcolumnheader() { return ib_columnheadersort; }

// Tells what the column could do, whatever the display switch says; callers combine it with
// of_getusedisplay.
zeb_n_cst_dwsrv_sort::Boolean zeb_n_cst_dwsrv_sort::of_usesdisplayvalue(const String& as_column)
{
    if (as_column.isNull() || trimBlanks(*as_column).empty()) return false;
    return !displayExpression(*as_column).empty();
}

// Gives the expression that sorts a column by its shown text, or an empty string when the stored
// value is to be used.
std::string zeb_n_cst_dwsrv_sort::displayExpression(const std::string& column)
{
    // The name is written into expression text, so anything but a plain identifier is refused.
    if (!vr::dp::isIdentifier(column)) return "";
    const std::string style = lowerAscii(describeAttribute(column, "Edit.Style"));
    // The attribute's name is made from the style, so "ddlb" asks for "ddlb.CodeTable"; a style
    // that is not an identifier is not asked about.
    const std::string codeTable =
        vr::dp::isIdentifier(style) ? lowerAscii(describeAttribute(column, style + ".CodeTable")) : "";
    if (style == "dddw" || style == "ddlb" || codeTable == "yes") return "LookUpDisplay(" + column + ")";
    // A date or time shown through a display format sorts on the text it shows.
    const std::string key = typeKey(describeAttribute(column, "ColType"));
    if (key != "date" && key != "datet" && key != "time" && key != "times") return "";
    const std::string format = describeAttribute(column, "Format");
    // Each of these answers means there is no format of its own, so the stored value gives the
    // order.
    if (format.empty() || format == "?" || format == "!" || vr::equalsIgnoreCase(format, "[general]")) return "";
    // The order is that of text, not of time: under the format mm/yyyy, 02/2020 comes before
    // 11/2019. The format is quoted so that quotes within it cannot end the string.
    return "String(" + column + ", " + vr::dp::quoteExpressionString(format) + ")";
}

// Fills the record with the present criteria and the columns on offer. is_sortcolumns,
// is_colnamedisplay and ib_usedisplay are matched by index, so a name left out has to be dropped
// before the other two are built.
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_buildsortattrib(vr::Ref<n_cst_sortattrib>& anv_sortattrib)
{
    if (!idw_requestor || !anv_sortattrib) return -1;
    n_cst_sortattrib& record = *anv_sortattrib;
    std::string sort = of_getsort().isNull() ? std::string() : *of_getsort();
    // "a A, b D" becomes "a A,b D". With the blank kept, the second item would start with it, and
    // the parser, which cuts at the first blank, would find an empty column name.
    for (auto at = sort.find(", "); at != std::string::npos; at = sort.find(", ", at + 1)) sort.replace(at, 2, ",");
    record.is_sort = sort;
    of_parsesortattrib(record.is_sort, anv_sortattrib);

    StringArray columns, computes;
    const Integer nColumns = of_getobjects(columns, String("column"), String("*"), ib_visibleonly);
    const Integer nComputes = of_getobjects(computes, String("compute"), String("*"), ib_visibleonly);
    std::vector<std::string> candidates;
    // A null count is taken as no objects. Columns come before computed fields in the list.
    for (long i = 1; !nColumns.isNull() && i <= *nColumns; ++i) candidates.push_back(*columns.at(i));
    for (long i = 1; !nComputes.isNull() && i <= *nComputes; ++i) candidates.push_back(*computes.at(i));
    StringArray kept;
    for (const std::string& name : candidates) {
        // Hidden columns listed at the program's wish are those of the design; a column hidden from the
        // person (the rights) is never offered.
        bool excluded = idw_requestor->pane().hiddenFromPerson(name);
        for (const String& ex : is_excludecolumns)
            if (!ex.isNull() && lowerAscii(*ex) == lowerAscii(name)) excluded = true;
        if (!excluded) kept.append(name);
    }
    record.is_sortcolumns = kept;
    const long n = kept.upperBound();

    const Integer source = of_getcolumnnamesource();
    const int16_t src = source.isNull() ? -1 : *source;
    // 0 shows the object's own name, 1 the database name and 2 the heading; with another source
    // is_colnamedisplay is not set.
    if (src >= 0 && src <= 2) {
        StringArray shown;
        for (long i = 1; i <= n; ++i) {
            const std::string& name = *kept.at(i);
            if (src == 0) {
                shown.append(name);
            } else if (src == 1) {
                const std::string dbName = describeAttribute(name, "DbName");
                // Falls back to the object's own name, so that the entry is still filled and the
                // indexes stay in step.
                shown.append(dbName.empty() || dbName == "!" ? name : dbName);
            } else {
                shown.append(of_getheadername(String(name)));
            }
        }
        record.is_colnamedisplay = shown;
    }
    vr::Array<Boolean> display;
    for (long i = 1; i <= n; ++i) {
        const bool use = isTrue(of_getusedisplay()) && isTrue(of_usesdisplayvalue(kept.at(i)));
        display.append(Boolean(use));
    }
    record.ib_usedisplay = display;
    return 1;
}

// Cuts each criterion into a column and an order stored at the same index. "LookUpDisplay(dept) A"
// becomes "dept" and "A"; "String(hired, 'mm,yy') D" becomes "hired" and "D".
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_parsesortattrib(const String& as_originalsort,
                                                                       vr::Ref<n_cst_sortattrib>& anv_sortattrib)
{
    n_cst_sortattrib& record = *anv_sortattrib;
    StringArray columns, orders;
    for (std::string item : splitCriteria(as_originalsort.isNull() ? std::string() : *as_originalsort)) {
        if (lowerAscii(item).find("lookupdisplay(") != std::string::npos) {
            removeIgnoreCase(item, "LookUpDisplay(");
            removeIgnoreCase(item, ")");
            item = trimBlanks(item);
        } else if (startsWithIgnoreCase(trimBlanks(item), "string(")) {
            // String(column, 'format') order: the column and what follows the expression.
            const std::string text = trimBlanks(item);
            const auto open = text.find('(');
            const auto comma = text.find(',', open);
            // The format may itself hold commas and parentheses, so the column ends at the first
            // comma and the expression at the last closing parenthesis.
            const auto close = text.rfind(')');
            if (comma != std::string::npos && close != std::string::npos && close > comma)
                item = trimBlanks(text.substr(open + 1, comma - open - 1)) + text.substr(close + 1);
        }
        const auto blank = item.find(' ');
        // Without a blank the whole item is the column and the order stays empty.
        columns.append(item.substr(0, blank));
        orders.append(blank == std::string::npos ? std::string() : item.substr(blank + 1));
    }
    record.is_origcolumns = columns;
    record.is_origorder = orders;
    return 1;
}

// Answers 0 when there is no usable answer, otherwise the dialog's own code. as_sort stays null
// unless that code is 1.
zeb_n_cst_dwsrv_sort::Integer zeb_n_cst_dwsrv_sort::of_sortdialoganswer(const vr::Ref<vr::Object>& apo_answer,
                                                                        String& as_sort)
{
    // The dialog's answer is a copy handed over in the message object: read it, then it has done its work.
    as_sort = vr::null;
    // An object of another class, such as the request still lying in the message, does not pass as
    // an answer.
    vr::Ref<n_cst_returnattrib> answer = apo_answer.as<n_cst_returnattrib>();
    if (!answer.isValid()) return 0;
    // Copied by value, because the answer is destroyed before its fields are read.
    const n_cst_returnattrib lnv_return = *answer.checked();
    vr::destroy(answer);
    if (lnv_return.ii_rc.isNull()) return 0;
    // A null sort string becomes empty text, so of_setsort does not hand null to the control after
    // a dialog.
    if (*lnv_return.ii_rc == 1) as_sort = lnv_return.is_rs.valueOr(std::string());
    return lnv_return.ii_rc;
}
