// The find service's search side: the dialogs' record, the look-in list, the search expression per column
// kind, where a search starts and whether it continues the last one, and showing and selecting a hit.
#include "dwservices/find/n_cst_dwsrv_find.h"

#include "dwservices/find/find_text.h"
#include "runtime/builtins/calendar.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/datapane/expr/expression_literal.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/ui/window.h"

// Searches one column of a DataPane control for the text in a find record and shows the hit. A
// request enters at zeb_findnext, which decides whether it continues the last search, takes over
// the record and builds an expression; of_find then runs it, moves to the row and selects the
// text. These steps share inv_findattrib, is_findexpression, ib_ongoingfind and the place of the
// last hit, so their order matters. The expression "!" stands for a search that cannot be made,
// and callers test for it before searching.
VR_DEFINE(zeb_n_cst_dwsrv_find, zev_n_cst_dwsrv_find, n_cst_dwsrv_find)

using namespace findtext;

void zeb_n_cst_dwsrv_find::zeb_finddlg() { openSearchDialog(false); }

void zeb_n_cst_dwsrv_find::openSearchDialog(bool ab_replace)
{
    inv_findattrib.ipo_requestor = self();
    inv_findattrib.ib_lookvisible = true;
    inv_findattrib.ib_lookenabled = true;
    inv_findattrib.ib_wholewordvisible = false;
    inv_findattrib.ib_wholewordenabled = false;
    inv_findattrib.ib_wholeword = false;
    // The list has to be rebuilt before openDialog, which hands the dialog a copy of the record as
    // it stands then.
    of_buildcolumnnames(ab_replace);
    openDialog(ab_replace ? "w_replace" : "w_find");
}

void zeb_n_cst_dwsrv_find::openDialog(const char* className)
{
    // The dialog keeps a copy of its own; this one lives only while the dialog opens.
    vr::Ref<n_cst_findattrib> record = vr::create<n_cst_findattrib>();
    *record = inv_findattrib;
    // One Find and one Replace for the whole program, each held as the window's class names it: asked for
    // again while it is open (hidden behind another window, say), that one comes to the front as it is. One
    // open for another pane's service closes first, so that the dialog asked for searches this pane.
    struct Opened {
        vr::Ref<vr::Window> dialog;
        vr::Ref<vr::Object> service;
    };
    static Opened find, replace;
    Opened& opened = std::string_view(className) == "w_replace" ? replace : find;
    if (opened.dialog.isValid() && opened.dialog->isOpen() && !opened.service.sameAs(self())) vr::Close(opened.dialog);
    opened.service = self();
    vr::OpenWithParm(opened.dialog, vr::Value(record), className);
    vr::destroy(record);
}

// Answers the length of the new list, or -1 without a pane. The column chosen before is remembered
// by name, since its place can change: with name and city listed and index 2, a replace list that
// drops name puts city at 1, and the index becomes 1. If the column is no longer listed, the index
// stays 0 and both texts stay empty.
zeb_n_cst_dwsrv_find::Integer zeb_n_cst_dwsrv_find::of_buildcolumnnames(const Boolean& ab_replacelist)
{
    if (!idw_requestor) return -1;
    n_cst_findattrib& a = inv_findattrib;
    std::string c0, f0, r0;
    const int16_t index = a.ii_lookindex.isNull() ? 0 : *a.ii_lookindex;
    if (index > 0 && index <= a.is_lookdata.upperBound()) {
        c0 = text(a.is_lookdata[index]);
        f0 = text(a.is_find);
        r0 = text(a.is_replacewith);
    }
    a.ii_lookindex = int16_t(0);
    a.is_find = std::string();
    a.is_replacewith = std::string();
    a.is_lookdata.clear();
    a.is_lookdisplay.clear();

    StringArray columns;
    of_getobjects(columns, String("column"), String("*"), Boolean(true));
    const bool forReplace = isTrue(ab_replacelist);
    int16_t k = 0;
    for (const String& c : columns) {
        const std::string name = text(c);
        const std::string style = idw_requestor->Describe(name + ".Edit.Style");
        if (style == "checkbox" || style == "radiobuttons") continue;
        // Replacing needs a cell that of_getcolumneditstatus calls editable, so columns it would
        // report as protected for a zero tab sequence or as readonly for DisplayOnly are left out,
        // and drop-downs with them.
        if (forReplace) {
            const bool dropDown = style == "dddw" || style == "ddlb";
            const bool noTab = idw_requestor->Describe(name + ".TabSequence") == "0";
            const bool displayOnly = idw_requestor->Describe(name + ".Edit.DisplayOnly") == "yes";
            if (dropDown || noTab || displayOnly) continue;
        }
        ++k;
        a.is_lookdata[k] = name;
        a.is_lookdisplay[k] = of_getheadername(name);
        if (!c0.empty() && name == c0) {
            a.ii_lookindex = k;
            a.is_find = f0;
            a.is_replacewith = r0;
        }
    }
    return k;
}

// Takes the texts, match case and direction settings from a caller's record. The requestor, the
// look-in list and its index keep the service's own values, and whole word is forced off.
zeb_n_cst_dwsrv_find::Integer zeb_n_cst_dwsrv_find::of_initialize(const FindRecord& anv_findattrib)
{
    if (!anv_findattrib) return -1;
    const n_cst_findattrib& from = *anv_findattrib;
    n_cst_findattrib& a = inv_findattrib;
    a.is_find = from.is_find;
    a.is_replacewith = from.is_replacewith;
    a.ib_wholewordvisible = false;
    a.ib_wholewordenabled = false;
    a.ib_wholeword = false;
    a.ib_matchcasevisible = from.ib_matchcasevisible;
    a.ib_matchcaseenabled = from.ib_matchcaseenabled;
    a.ib_matchcase = from.ib_matchcase;
    a.ib_directionvisible = from.ib_directionvisible;
    a.ib_directionenabled = from.ib_directionenabled;
    a.is_direction = from.is_direction;
    a.ib_lookvisible = true;
    a.ib_lookenabled = true;
    return 1;
}

zeb_n_cst_dwsrv_find::String zeb_n_cst_dwsrv_find::lookColumn() const
{
    // A request whose index lies outside the list (a hidden or empty list) has no column to search.
    const n_cst_findattrib& a = inv_findattrib;
    if (a.ii_lookindex.isNull() || *a.ii_lookindex < 1 || *a.ii_lookindex > a.is_lookdata.upperBound()) return vr::null;
    return a.is_lookdata[*a.ii_lookindex];
}

zeb_n_cst_dwsrv_find::Long zeb_n_cst_dwsrv_find::zeb_findnext(const FindRecord& anv_findattrib)
{
    if (!anv_findattrib) return 0;
    // This has to come before the record is overwritten: of_isongoingfind compares the request
    // with the previous one, still held in inv_findattrib. A flag that is already false stays
    // false until of_find gets a hit.
    if (isTrue(ib_ongoingfind)) ib_ongoingfind = of_isongoingfind(*anv_findattrib);
    inv_findattrib = *anv_findattrib;
    const String column = lookColumn();
    if (column.isNull()) return 0;
    is_findexpression = of_buildfindexpression(inv_findattrib.is_find, column);
    if (text(is_findexpression) == "!") return 0;
    return of_find();
}

// A search continues when the request is unchanged and the pane still stands where the last hit
// left it. After a hit in row 5 the next search down starts at 6; if the user has moved to row 9
// meanwhile, it counts as new and starts at 9 itself.
zeb_n_cst_dwsrv_find::Boolean zeb_n_cst_dwsrv_find::of_isongoingfind(const n_cst_findattrib& anv_findattrib)
{
    if (!idw_requestor) return vr::null;
    if (!isTrue(of_compareattrib(anv_findattrib))) return false;
    if (!isTrue(il_lastfindrow == idw_requestor->GetRow())) return false;
    if (!isTrue(is_lastfindcolumn == idw_requestor->GetColumnName())) return false;
    return true;
}

zeb_n_cst_dwsrv_find::Boolean zeb_n_cst_dwsrv_find::of_compareattrib(const n_cst_findattrib& b)
{
    const n_cst_findattrib& a = inv_findattrib;
    // A NULL on either side is no difference.
    auto differs = [](const auto& x, const auto& y) { return !x.isNull() && !y.isNull() && *x != *y; };
    if (differs(b.is_find, a.is_find)) return false;
    if (differs(b.is_replacewith, a.is_replacewith)) return false;
    if (differs(b.ib_wholeword, a.ib_wholeword)) return false;
    if (differs(b.ib_matchcase, a.ib_matchcase)) return false;
    // Directions compare as the search reads them: the service keeps "Down" for an empty direction, and
    // the next request with that same empty direction still continues.
    if (!b.is_direction.isNull() && !a.is_direction.isNull() && searchesUp(b.is_direction) != searchesUp(a.is_direction))
        return false;
    return true;
}

// Text and drop-down columns get a contains test; numbers, dates and times get an equality test.
// Finding Par in a text column city without match case looks for the literal par in Lower(city),
// while 12 in a number column matches 12 but not 120. The answer is "!" when the text, column or
// pane is missing, or when the text does not parse as the column's type.
zeb_n_cst_dwsrv_find::String zeb_n_cst_dwsrv_find::of_buildfindexpression(const String& as_find, const String& as_column)
{
    if (as_find.isNull() || as_find->empty() || blank(as_column) || !idw_requestor) return std::string("!");
    const std::string column = *as_column;
    // The column name goes into the expression as it is: it must be a name, not expression text.
    if (!vr::dp::isIdentifier(column)) return std::string("!");
    const std::string find = *as_find;
    const bool matchCase = isTrue(inv_findattrib.ib_matchcase);
    const std::string type = vr::Lower(idw_requestor->Describe(column + ".coltype"));
    const std::string style = idw_requestor->Describe(column + ".Edit.Style");
    const std::string literal = vr::dp::quoteExpressionString(matchCase ? find : vr::Lower(find));
    // Tested before the column type, because a drop-down is searched by the text it displays and
    // not by the stored value, even when that value is a number.
    if (style == "dddw" || style == "ddlb") {
        return matchCase ? "Pos(LookUpDisplay(" + column + ")," + literal + ") > 0"
                         : "Pos(Lower(LookUpDisplay(" + column + "))," + literal + ") > 0";
    }
    // Number, date and time operands are literals made from the parsed value, never the typed text.
    std::optional<std::string> operand;
    switch (kindOf(type)) {
    case Kind::Number:
    case Kind::Integral:
    case Kind::Unsigned:
        if (!vr::IsNumber(find)) return std::string("!");
        operand = vr::dp::expressionLiteral(vr::Value(vr::Double(find)));
        break;
    case Kind::Decimal:
        if (!vr::IsNumber(find)) return std::string("!");
        operand = vr::dp::expressionLiteral(vr::Value(vr::Dec(find)));
        break;
    case Kind::Date:
        if (!vr::IsDate(find)) return std::string("!");
        operand = vr::dp::expressionLiteral(vr::Value(vr::ToDate(find)));
        break;
    case Kind::Time:
        if (!vr::IsTime(find)) return std::string("!");
        operand = vr::dp::expressionLiteral(vr::Value(vr::ToTime(find)));
        break;
    default:
        return matchCase ? "Pos(" + column + "," + literal + ") > 0" : "Pos(Lower(" + column + ")," + literal + ") > 0";
    }
    if (!operand) return std::string("!");
    return column + " = " + *operand;
}

// Answers 1 with both rows set; on 0 (a continued search has no row left) or -1 (no pane) the
// arguments stay untouched. A new search includes the current row, a continued one steps past it.
// With 10 rows and row 4 current, down gives 4 to 10 when new and 5 to 10 when continued; up gives
// 4 to 1 and 3 to 1.
zeb_n_cst_dwsrv_find::Integer zeb_n_cst_dwsrv_find::of_findstartandendrows(Long& al_startrow, Long& al_endrow)
{
    n_cst_findattrib& a = inv_findattrib;
    const std::string direction = vr::Lower(text(a.is_direction));
    if (direction != "up" && direction != "down") a.is_direction = std::string("Down");
    if (!idw_requestor) return -1;
    const bool ongoing = isTrue(ib_ongoingfind);
    int32_t start = idw_requestor->GetRow();
    int32_t end;
    if (direction == "up") {
        end = 1;
        if (ongoing) {
            if (start - 1 < end) return 0;
            --start;
        }
    } else {
        end = idw_requestor->RowCount();
        if (ongoing) {
            if (start + 1 > end) return 0;
            ++start;
        }
    }
    al_startrow = start;
    al_endrow = end;
    return 1;
}

zeb_n_cst_dwsrv_find::Long zeb_n_cst_dwsrv_find::of_find()
{
    if (!idw_requestor) return -1;
    const String column = lookColumn();
    Long start, end;
    if (column.isNull() || !isTrue(of_findstartandendrows(start, end) > int16_t(0))) {
        ib_ongoingfind = false;
        return 0;
    }
    const int32_t row = idw_requestor->Find(text(is_findexpression), *start, *end);
    if (row < 1) {
        // The next request then starts on the current row again. If the last hit was row 8 of 10
        // and nothing follows, this request answers 0, and the same request once more finds row 8
        // again.
        ib_ongoingfind = false;
        return 0;
    }
    ib_ongoingfind = true;
    // Taken before ScrollToRow, which changes the current row; currentRowMoved is given the key
    // from before the move.
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    idw_requestor->ScrollToRow(row);
    // the row found is the one highlighted
    currentRowMoved(before);
    if (!idw_requestor) return -1;
    idw_requestor->SetColumn(*column);
    idw_requestor->SetFocus();
    const std::string status = text(of_getcolumneditstatus(column, row));
    if (status == "editable" || status == "readonly")
        of_selecttext(column, row, inv_findattrib.ib_matchcase, inv_findattrib.is_find);
    il_lastfindrow = row;
    // Read back from the pane and not copied from column: of_isongoingfind compares with
    // GetColumnName, so the search can continue even if SetColumn did not move there.
    is_lastfindcolumn = idw_requestor->GetColumnName();
    return row;
}

// Match case still comes from inv_findattrib. The pane's current row is not moved from here, so
// passing one row twice, such as 7 and 7, tests whether that single row matches; of_replace relies
// on this.
zeb_n_cst_dwsrv_find::Long zeb_n_cst_dwsrv_find::of_find(const String& as_column, const String& as_find,
                                                          const Long& al_startrow, const Long& al_endrow)
{
    if (blank(as_column) || blank(as_find)) return -1;
    if (al_startrow.isNull() || *al_startrow < 0 || al_endrow.isNull() || *al_endrow < 0) return -1;
    if (!idw_requestor) return -1;
    const std::string expression = text(of_buildfindexpression(as_find, as_column));
    if (expression == "!") return -1;
    return idw_requestor->Find(expression, *al_startrow, *al_endrow);
}

// Answers "protected", "readonly" or "editable", or "!" for a missing column or row. Protection is
// tested first, so a column both protected and display-only is "protected". Callers must have made
// sure of idw_requestor beforehand.
zeb_n_cst_dwsrv_find::String zeb_n_cst_dwsrv_find::of_getcolumneditstatus(const String& as_column, const Long& al_row)
{
    if (blank(as_column) || al_row.isNull() || *al_row < 1) return std::string("!");
    const std::string column = *as_column;
    if (idw_requestor->Describe(column + ".TabSequence") == "0") return std::string("protected");
    std::string protect = idw_requestor->Describe(column + ".Protect");
    if (!protect.empty() && (protect.front() == '\'' || protect.front() == '"')) protect.erase(0, 1);
    if (!protect.empty() && (protect.back() == '\'' || protect.back() == '"')) protect.pop_back();
    if (vr::IsNumber(protect)) {
        if (vr::Long(protect) != 0) return std::string("protected");
    } else {
        // A default, a tab and an expression: evaluated in the row by the engine itself, so that nothing
        // of the expression is spliced into another text.
        const std::string expression = protect.size() > 2 ? protect.substr(2) : std::string();
        const std::optional<std::string> value =
            expression.empty() ? std::nullopt : idw_requestor->pane().evaluate(expression, *al_row);
        // A result that is missing or not a number counts as protected, so a cell whose protection
        // cannot be worked out is not treated as editable.
        if (!value || !vr::IsNumber(*value) || vr::Double(*value) != 0) return std::string("protected");
    }
    if (idw_requestor->Describe(column + ".Edit.DisplayOnly") == "yes") return std::string("readonly");
    return std::string("editable");
}

// Answers 1 once a selection has been requested, 0 when the arguments or the column's kind give
// nothing to select, and -1 without a pane. The row and column must have been made current first,
// as of_find does.
zeb_n_cst_dwsrv_find::Integer zeb_n_cst_dwsrv_find::of_selecttext(const String& as_colname, const Long& al_row,
                                                                  const Boolean& ab_matchcase, const String& as_find)
{
    if (!idw_requestor) return -1;
    if (blank(as_colname) || al_row.isNull()) return 0;
    const std::string column = *as_colname;
    const std::string find = text(as_find);
    const bool matchCase = isTrue(ab_matchcase);
    const std::string type = vr::Lower(idw_requestor->Describe(column + ".coltype"));
    const std::string style = idw_requestor->Describe(column + ".Edit.Style");
    const int32_t length = static_cast<int32_t>(find.size());
    // A drop-down that allows typing has its display text in the edit, so the position is looked
    // up in that text and not in the stored value.
    if ((style == "dddw" || style == "ddlb")
        && (idw_requestor->Describe(column + ".ddlb.AllowEdit") == "yes"
            || idw_requestor->Describe(column + ".dddw.AllowEdit") == "yes")) {
        const std::string shown = idw_requestor->pane().lookUpDisplay(*al_row, column);
        idw_requestor->SelectText(static_cast<int32_t>(positionOf(shown, find, matchCase)), length);
        return 1;
    }
    if (kindOf(type) != Kind::Text) return 0;
    const std::string stored = idw_requestor->GetItemString(*al_row, column).valueOr("");
    const long at = positionOf(stored, find, matchCase);
    if (style != "editmask") {
        idw_requestor->SelectText(static_cast<int32_t>(at), length);
        return 1;
    }
    // A mask can show characters that are not stored, so positions differ: 5551234 shown as
    // 555-1234 has 1234 at position 4 in the stored text but at 5 on screen.
    const MaskSpan span = storedToShown(text(of_getitem(al_row, as_colname)), stored, at, length);
    idw_requestor->SelectText(static_cast<int32_t>(span.start), static_cast<int32_t>(span.length));
    return 1;
}
