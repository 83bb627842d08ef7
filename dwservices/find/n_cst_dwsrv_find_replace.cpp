// The find service's replace side: the Replace dialog, one replacement followed by the next search, Replace
// All, and replacing inside one cell by the column's kind. New values go through the pane's edit control,
// so the pane's own checks and item events judge them like a value the user typed.
#include <climits>
#include <cmath>

#include "dwservices/find/find_text.h"
#include "dwservices/find/n_cst_dwsrv_find.h"
#include "runtime/builtins/calendar.h"
#include "runtime/builtins/number.h"
#include "runtime/core/event_loop.h"
#include "runtime/ui/platform_dialogs.h"

using namespace findtext;

void zeb_n_cst_dwsrv_find::zeb_replacedlg() { openSearchDialog(true); }

zeb_n_cst_dwsrv_find::Long zeb_n_cst_dwsrv_find::zeb_replace(const FindRecord& anv_findattrib)
{
    if (!anv_findattrib) return 0;
    if (isTrue(ib_ongoingfind)) ib_ongoingfind = of_isongoingfind(*anv_findattrib);
    inv_findattrib = *anv_findattrib;
    if (!idw_requestor) return 0;
    const int32_t row = idw_requestor->GetRow();
    const String column = lookColumn();
    if (column.isNull()) return 0;
    is_findexpression = of_buildfindexpression(inv_findattrib.is_find, column);
    if (text(is_findexpression) == "!") return 0;
    if (text(of_getcolumneditstatus(column, row)) == "editable" && idw_requestor->GetColumnName() == *column) {
        const Integer rc = of_replace(row, column, inv_findattrib.is_replacewith);
        if (isTrue(rc == int16_t(1))) ib_replaced = true;
        else if (isTrue(rc < int16_t(0))) return int32_t(*rc);
    }
    return of_find();
}

zeb_n_cst_dwsrv_find::Long zeb_n_cst_dwsrv_find::zeb_replaceall(const FindRecord& anv_findattrib)
{
    vr::SetPointer(vr::Pointer::HourGlass);
    if (idw_requestor) idw_requestor->SetRedraw(false);
    const bool up = anv_findattrib && searchesUp(anv_findattrib->is_direction);
    int32_t count = 0;  // 32 bits: a long run of replacements never turns negative
    int32_t lastHit = up ? INT32_MAX : 0;
    for (;;) {
        ib_replaced = false;
        const Long rc = zeb_replace(anv_findattrib);
        if (isTrue(ib_replaced)) ++count;
        if (rc.isNull() || *rc <= 0) break;
        // Every step must move past the previous hit: a search that keeps finding the same row (the
        // replacement still holds the find text and the search did not go on) would never end.
        if (up ? *rc >= lastHit : *rc <= lastHit) break;
        lastHit = *rc;
    }
    if (idw_requestor) idw_requestor->SetRedraw(true);
    return count;
}

int zeb_n_cst_dwsrv_find::writeCell(long row, const std::string& column, const vr::Value& value, const std::string& shown)
{
    if (row == idw_requestor->GetRow() && vr::equalsIgnoreCase(column, idw_requestor->GetColumnName())) {
        idw_requestor->SetText(shown);
        if (idw_requestor->AcceptText() == 1) return 1;
        idw_requestor->discardEdit();
        return -1;
    }
    return idw_requestor->SetItem(static_cast<int32_t>(row), column, value) == 1 ? 1 : -1;
}

namespace {

// A whole number within [low, high] read from text, for the integer kinds.
bool wholeNumber(const std::string& s, double low, double high, double& out)
{
    if (!vr::IsNumber(s)) return false;
    out = vr::Double(s);
    return std::isfinite(out) && out == std::trunc(out) && out >= low && out <= high;
}

}  // namespace

zeb_n_cst_dwsrv_find::Integer zeb_n_cst_dwsrv_find::of_replace(const Long& al_row, const String& as_colname,
                                                               const String& as_replacewith)
{
    if (!idw_requestor || al_row.isNull() || blank(as_colname)) return -1;
    // A dialog opened earlier may ask after the pane was closed to the person (the rights disable it).
    if (!idw_requestor->enabledWithParents()) return -1;
    const long row = *al_row;
    const std::string column = *as_colname;
    const std::string find = text(inv_findattrib.is_find);
    const std::string with = text(as_replacewith);
    const bool matchCase = isTrue(inv_findattrib.ib_matchcase);
    const std::string type = vr::Lower(idw_requestor->Describe(column + ".ColType"));
    const std::string style = idw_requestor->Describe(column + ".Edit.Style");
    const std::string selected = idw_requestor->SelectedText();

    auto invalid = [](const char* what) {
        vr::MessageBox("Replace", std::string("The Replace With value is not a valid ") + what + ".");
        return int16_t(-2);
    };
    // A refusal is the DataPane's to report (its own message for the current cell): none from here.
    auto write = [&](const vr::Value& value, const std::string& shown) -> int16_t {
        return writeCell(row, column, value, shown) == 1 ? 1 : -1;
    };

    const Kind kind = kindOf(type);
    switch (kind) {
    case Kind::Number:
    case Kind::Integral:
    case Kind::Unsigned:
    case Kind::Decimal: {
        if (!vr::IsNumber(selected) || !vr::IsNumber(find)) return 0;
        // Numbers compare and are written at their full value: 2.5 is not 2, and 3.25 stays 3.25.
        if (kind == Kind::Decimal ? vr::Dec(selected) != vr::Dec(find) : vr::Double(selected) != vr::Double(find))
            return 0;
        double value = 0;
        if (kind == Kind::Integral) {
            if (!wholeNumber(with, INT32_MIN, INT32_MAX, value)) return invalid("number");
            return write(vr::Value(static_cast<int32_t>(value)), std::to_string(static_cast<int32_t>(value)));
        }
        if (kind == Kind::Unsigned) {
            if (!wholeNumber(with, 0, 4294967295.0, value)) return invalid("number");
            return write(vr::Value(static_cast<int64_t>(value)), std::to_string(static_cast<int64_t>(value)));
        }
        if (!vr::IsNumber(with)) return invalid("number");
        if (kind == Kind::Decimal) {
            const vr::Decimal d = vr::Dec(with);
            return write(vr::Value(d), d.toString());
        }
        const vr::Value v(vr::Double(with));
        return write(v, v.toString());
    }
    case Kind::Date: {
        if (!vr::IsDate(selected) || !vr::IsDate(find) || !(vr::ToDate(selected) == vr::ToDate(find))) return 0;
        if (!vr::IsDate(with)) return invalid("date");
        const vr::Date d = vr::ToDate(with);
        return write(vr::Value(d), d.toIso());
    }
    case Kind::Time: {
        if (!vr::IsTime(selected) || !vr::IsTime(find) || !(vr::ToTime(selected) == vr::ToTime(find))) return 0;
        if (!vr::IsTime(with)) return invalid("time");
        const vr::Time t = vr::ToTime(with);
        return write(vr::Value(t), t.toText());
    }
    case Kind::Text: break;
    case Kind::Other: return -1;
    }

    // Text: the row must still match, and the selection must be the find text.
    if (!isTrue(of_find(as_colname, inv_findattrib.is_find, al_row, al_row) == int32_t(row))) return 0;
    std::string stored = idw_requestor->GetItemString(static_cast<int32_t>(row), column).valueOr("");
    const long at = positionOf(stored, find, matchCase);
    std::string compared = selected;
    if (style == "editmask") {
        const std::string shown = text(of_getitem(al_row, as_colname));
        const long start = vr::Pos(shown, selected);
        compared = shownToStored(shown, stored, start, static_cast<long>(selected.size()));
    }
    const bool matches = matchCase ? compared == find : vr::Lower(compared) == vr::Lower(find);
    if (!matches || at < 1) return 0;
    stored.replace(static_cast<size_t>(at - 1), find.size(), with);
    return write(vr::Value(stored), stored);
}
