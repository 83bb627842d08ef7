// The row-selection service's styles, the deferred extended selection and the selection queries.
#include "dwservices/rowselection/n_cst_dwsrv_rowselection.h"

#include "runtime/ui/platform_dialogs.h"

// Turns mouse presses, releases and row changes into row selection, by ii_style: 0 keeps one row
// selected, 1 toggles rows, 2 is the extended style with Ctrl and Shift. Presses reach
// of_rowselect, which picks the method for the style. In style 2 of_rowselectext may only note the
// row and keys while a button is down; the release clears the pressed flags and of_buttonup then
// carries the selection out. il_anchorrow remembers where a Shift range starts.
VR_DEFINE(zeb_n_cst_dwsrv_rowselection, zev_n_cst_dwsrv_rowselection, n_cst_dwsrv_rowselection)

namespace {
// The mouse events demand a row of at least 1, while the selection methods also let 0 through.
bool isRow(const zeb_n_cst_dwsrv_rowselection::Long& row, int32_t lowest)
{
    return !row.isNull() && *row >= lowest;
}
}  // namespace

zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::zeb_clicked(const Integer&, const Integer&,
                                                                                 const Long& al_row,
                                                                                 vr::Ref<vr::DwObject>& adwo_obj)
{
    if (!idw_requestor) return -1;
    if (!adwo_obj) return -1;
    // A press outside the rows is refused here, so it leaves the selection as it is.
    if (!isRow(al_row, 1)) return -1;
    // Only clicks in the detail band select.
    if (idw_requestor->GetBandAtPointer().substr(0, 6) != "detail") return -1;
    return of_rowselect(al_row);
}

void zeb_n_cst_dwsrv_rowselection::zeb_lbuttondown(const ULong&, const Integer&, const Integer&)
{
    // At most one of the two flags is true, since every button event sets or clears both.
    // of_rowselectext reads them to tell a press from a release.
    ib_lbuttonpressed = true;
    ib_rbuttonpressed = false;
}

void zeb_n_cst_dwsrv_rowselection::zeb_lbuttonup(const ULong&, const Integer&, const Integer&)
{
    // The flags must be cleared before of_buttonup, or of_rowselectext would see a button still
    // down and put the selection off again.
    ib_lbuttonpressed = false;
    ib_rbuttonpressed = false;
    of_buttonup();
}

void zeb_n_cst_dwsrv_rowselection::zeb_rbuttonup(const Integer&, const Integer&, const Long&,
                                                 const vr::Ref<vr::DwObject>&)
{
    ib_rbuttonpressed = false;
    ib_lbuttonpressed = false;
    of_buttonup();
}

void zeb_n_cst_dwsrv_rowselection::zeb_rbuttondown(const Integer&, const Integer&, const Long& al_row,
                                                   const vr::Ref<vr::DwObject>&)
{
    // Set before of_rowselect, because the extended style treats a right press on a selected row
    // differently.
    ib_rbuttonpressed = true;
    ib_lbuttonpressed = false;
    if (idw_requestor && isRow(al_row, 1)) of_rowselect(al_row);
}

// Brings the highlight into line when the current row changed without a click. Rows already
// highlighted are left alone in styles 1 and 2, so an existing selection of several rows survives.
void zeb_n_cst_dwsrv_rowselection::zeb_rowmoved()
{
    if (!idw_requestor) return;
    vr::DataPaneControl& dw = *idw_requestor;
    const int32_t row = dw.GetRow();
    if (row < 1) return;
    switch (ii_style.isNull() ? -1 : *ii_style) {
    case 0:
        // the only row highlighted (a row brought back from the deleted rows comes with the highlight it had)
        if (!dw.IsSelected(row) || dw.GetSelectedRow(0) != row || dw.GetSelectedRow(row) != 0) of_rowselectsingle(row);
        break;
    case 1:
        // of_rowselectmulti toggles, so calling it for a selected row would take the highlight
        // off.
        if (!dw.IsSelected(row)) of_rowselectmulti(row);
        break;
    case 2:
        // No key is read: the Ctrl or Shift that chose the command (Ctrl+F) is no part of the selection.
        if (!dw.IsSelected(row)) of_rowselectext(row, false, false);
        break;
    default: break;
    }
}

// Fills the array from index 1 in row order. Entries beyond the count are not touched, so rely on
// the returned count and not on the array's bound.
zeb_n_cst_dwsrv_rowselection::Long zeb_n_cst_dwsrv_rowselection::of_selectedcount(LongArray& al_selectedrows)
{
    if (!idw_requestor) return -1;
    int32_t count = 0;
    for (int32_t row = idw_requestor->GetSelectedRow(0); row > 0; row = idw_requestor->GetSelectedRow(row))
        al_selectedrows[++count] = row;
    return count;
}

// Changes the highlight only; the current row and the anchor stay where they were.
zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_invertselection()
{
    if (!idw_requestor) return -1;
    vr::DataPaneControl& dw = *idw_requestor;
    const int32_t rows = dw.RowCount();
    dw.SetRedraw(false);
    for (int32_t i = 1; i <= rows; ++i) dw.SelectRow(i, !dw.IsSelected(i));
    dw.SetRedraw(true);
    return 1;
}

zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_setstyle(const Integer& ai_style)
{
    if (ai_style.isNull() || *ai_style < 0 || *ai_style > 2) return -1;
    ii_style = ai_style;
    return 1;
}

zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_getstyle() { return ii_style; }

zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_rowselect(const Long& al_row)
{
    switch (ii_style.isNull() ? -1 : *ii_style) {
    case 0: return of_rowselectsingle(al_row);
    case 1: return of_rowselectmulti(al_row);
    // The keys are read at the moment of the press. A postponed selection uses the stored values
    // instead, so letting go of Ctrl before the button makes no difference.
    case 2: return of_rowselectext(al_row, vr::KeyDown(17), vr::KeyDown(16));
    default: return -1;
    }
}

// Skips SetRow for a row that is already current, so reselecting it causes no row change.
void zeb_n_cst_dwsrv_rowselection::moveTo(int32_t row)
{
    if (idw_requestor->GetRow() != row) idw_requestor->SetRow(row);
}

zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_rowselectsingle(const Long& al_row)
{
    if (!isRow(al_row, 0)) return -1;
    idw_requestor->SelectRow(0, false);
    idw_requestor->SelectRow(*al_row, true);
    moveTo(*al_row);
    return 1;
}

zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_rowselectmulti(const Long& al_row)
{
    if (!isRow(al_row, 0)) return -1;
    idw_requestor->SelectRow(*al_row, !idw_requestor->IsSelected(*al_row));
    moveTo(*al_row);
    return 1;
}

zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_rowselectext(const Long& al_row,
                                                                                     const Boolean& ab_cntrlpressed,
                                                                                     const Boolean& ab_shiftpressed)
{
    if (!isRow(al_row, 0)) return -1;
    vr::DataPaneControl& dw = *idw_requestor;
    const int32_t row = *al_row;
    const bool ctrl = isTrue(ab_cntrlpressed);
    const bool shift = isTrue(ab_shiftpressed);
    const bool lpressed = isTrue(ib_lbuttonpressed);
    const bool rpressed = isTrue(ib_rbuttonpressed);
    const bool selected = dw.IsSelected(row);

    // Two presses wait for the release: Ctrl without Shift with either button, and a plain left
    // press on a selected row. With rows 2 to 5 selected, pressing on 3 keeps all four until the
    // button comes up, and then only 3 remains.
    const bool wait = ((lpressed || rpressed) && ctrl && !shift) || (selected && lpressed && !ctrl && !shift);
    if (wait) {
        il_prevclickedrow = row;
        ib_prevcntrl = ctrl;
        ib_prevshift = shift;
        return 1;
    }
    il_prevclickedrow = 0;
    ib_prevcntrl = false;
    ib_prevshift = false;
    // A right press on a selected row keeps the selection for the popup menu.
    if (selected && rpressed && !ctrl && !shift) return 1;

    if (ctrl && !shift) {
        dw.SelectRow(row, !selected);
        il_anchorrow = row;
    } else if (shift) {
        // Shift alone replaces the selection with the range; Ctrl and Shift together add the range
        // to it.
        if (!ctrl) dw.SelectRow(0, false);
        const int32_t anchor = il_anchorrow.isNull() ? 0 : *il_anchorrow;
        // Without an anchor only the row itself is selected. Shift never moves the anchor, so
        // repeated Shift clicks all measure from the same row.
        if (anchor == 0) {
            dw.SelectRow(row, true);
        } else {
            dw.SetRedraw(false);
            const int32_t step = anchor > row ? -1 : 1;
            // The end is tested after selecting, so both ends are included: anchor 7 and row 4
            // select 7, 6, 5 and 4, and an anchor equal to the row selects just that one.
            for (int32_t i = anchor;; i += step) {
                dw.SelectRow(i, true);
                if (i == row) break;
            }
            dw.SetRedraw(true);
        }
    } else {
        of_rowselectsingle(al_row);
        il_anchorrow = row;
    }
    moveTo(row);
    return 1;
}

// Carries out the selection a press left waiting, and answers 1 when there was none.
zeb_n_cst_dwsrv_rowselection::Integer zeb_n_cst_dwsrv_rowselection::of_buttonup()
{
    if (!idw_requestor) return -1;
    Integer result = int16_t(1);
    if (isTrue(ii_style == int16_t(2)) && isTrue(il_prevclickedrow > 0)) {
        // Copies: of_rowselectext clears the waiting state while it works on the row.
        const Long row = il_prevclickedrow;
        const Boolean ctrl = ib_prevcntrl, shift = ib_prevshift;
        result = of_rowselectext(row, ctrl, shift);
    }
    // Cleared even if nothing was carried out, so a row noted in style 2 is not picked up later if
    // the style changed before the release.
    il_prevclickedrow = 0;
    ib_prevcntrl = false;
    ib_prevshift = false;
    return result;
}
