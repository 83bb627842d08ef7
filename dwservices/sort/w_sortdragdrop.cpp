// The drag-and-drop sort dialog: the two lists, their filling from the sort record, the drags between
// them and the criteria built from the sort list.
#include "dwservices/sort/w_sortdragdrop.h"

#include "dwservices/sort/dialog_panes.h"
#include "dwservices/sort/sort_criteria.h"
#include "runtime/core/event_loop.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/ui/drag.h"

// Lets the user choose sort columns by moving rows between two lists, then turns the right-hand
// list into a sort string. The record copied by of_takeparm must be in place before zeb_postopen
// fills the lists from it. A click on a name stores its row in il_availablerow or il_sortingrow,
// and the drop on the opposite list reads that member to know which row to move. Row order in
// dw_sorted is the order of the criteria, so drops there append and of_buildsortstring reads from
// top to bottom.
VR_DEFINE(zeb_w_sortdragdrop, zev_w_sortdragdrop, w_sortdragdrop)

zeb_w_sortdragdrop::zeb_w_sortdragdrop()
{
    // The width must hold both lists side by side: the left one spans 60 to 1060, the right one
    // 1120 to 2120.
    setClassDefault("width", 2240);
    setClassDefault("height", 1100);
}

void zeb_w_sortdragdrop::onCreated()
{
    Super::onCreated();
    vr::dialogpanes::installSortPanes();
    setTitle(std::string("Sort"));
    // Both lists use the same pane, so a row can move between them with its columns intact; only
    // position, drag icon and tab order differ.
    auto makeList = [this](const char* name, int x, const char* icon, int tab) {
        vr::Ref<u_dw> dw = addControl<u_dw>(name);
        dw->Move(x, 100);
        dw->Resize(1000, 720);
        dw->setDragIcon(icon);
        dw->setTabOrder(tab);
        dw->setDataObject("d_sortdragdrop");
        dw->of_setupdateable(false);
        return dw;
    };
    dw_sorted = makeList("dw_sorted", 1120, "ARROWL.ICO", 20);
    dw_sorted->on("clicked", *this, &zeb_w_sortdragdrop::dw_sorted_clicked);
    dw_sorted->on("dragdrop", *this, &zeb_w_sortdragdrop::dw_sorted_dragdrop);

    auto makeLabel = [this](const char* name, const char* text, int x, int width) {
        vr::Ref<u_st> st = addControl<u_st>(name);
        st->setText(text);
        st->Move(x, 24);
        st->Resize(width, 64);
        st->setEnabled(true);
        return st;
    };
    st_3 = makeLabel("st_3", "Sort Columns", 1120, 600);
    st_4 = makeLabel("st_4", "Ascending", 1790, 300);
    st_4->setProperty("alignment", 1);
    st_2 = makeLabel("st_2", "Columns Available for Sorting", 60, 1000);

    dw_sortcolumns = makeList("dw_sortcolumns", 60, "ARROWR.ICO", 10);
    dw_sortcolumns->on("clicked", *this, &zeb_w_sortdragdrop::dw_sortcolumns_clicked);
    dw_sortcolumns->on("dragdrop", *this, &zeb_w_sortdragdrop::dw_sortcolumns_dragdrop);

    cb_ok = addControl<u_cb>("cb_ok");
    cb_ok->setText("OK");
    cb_ok->Move(1420, 880);
    cb_ok->setTabOrder(30);
    cb_ok->setDefaultButton(true);
    // The inherited script raises zeb_default, which answers 1 with the string from
    // of_buildsortstring.
    cb_ok->on("clicked", *this, &zeb_w_sortdragdrop::cb_ok_clicked);

    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->setText("Cancel");
    cb_cancel->Move(1780, 880);
    cb_cancel->setTabOrder(40);
    cb_cancel->setCancelButton(true);
    cb_cancel->on("clicked", *this, &zeb_w_sortdragdrop::cb_cancel_clicked);
}

void zeb_w_sortdragdrop::of_takeparm(const vr::Ref<vr::Object>& apo_parm)
{
    // Copies the record's contents into the window's own member. A null reference or an object of
    // another type leaves inv_sortattrib in its initial state.
    if (auto record = apo_parm.as<n_cst_sortattrib>(); record.isValid()) inv_sortattrib = *record.checked();
}

void zeb_w_sortdragdrop::zeb_postopen()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    dw_sortcolumns->SetRedraw(false);
    const auto& columns = inv_sortattrib.is_sortcolumns;
    // is_sortcolumns sets the number of rows, and the other arrays are read by the same index.
    // With three columns but two display names, the third row gets an empty display name instead
    // of an index error.
    for (int32_t i = 1; i <= columns.upperBound(); ++i) {
        const int32_t row = dw_sortcolumns->InsertRow(0);
        dw_sortcolumns->SetItem(row, "columnname", vr::Value(sortcriteria::text(columns, i)));
        dw_sortcolumns->SetItem(row, "displayname", vr::Value(sortcriteria::text(inv_sortattrib.is_colnamedisplay, i)));
        dw_sortcolumns->SetItem(row, "use_display",
                                vr::Value(std::string(sortcriteria::flag(inv_sortattrib.ib_usedisplay, i) ? "1" : "0")));
    }
    dw_sortcolumns->SetSort(std::string("displayname A"));
    dw_sortcolumns->Sort();
    const auto& current = inv_sortattrib.is_origcolumns;
    // Moves the criteria in force to the right in their own order: with a, b and c available and
    // criteria c, a, dw_sorted ends as c, a and only b stays on the left. A column that is not
    // available is skipped, and so is a second criterion on a column whose only row has already
    // moved.
    for (int32_t i = 1; i <= current.upperBound(); ++i) {
        const std::string find = "columnname = " + vr::dp::quoteExpressionString(sortcriteria::text(current, i));
        const int32_t found = dw_sortcolumns->Find(find, 1, dw_sortcolumns->RowCount());
        if (found <= 0) continue;
        dw_sortcolumns->RowsMove(found, found, vr::dp::Buffer::Primary, *dw_sorted, dw_sorted->RowCount() + 1,
                                 vr::dp::Buffer::Primary);
        // The row was just moved to the end, so the new RowCount is its row number.
        dw_sorted->SetItem(dw_sorted->RowCount(), "sort_order", vr::Value(sortcriteria::text(inv_sortattrib.is_origorder, i)));
    }
    dw_sortcolumns->SetRedraw(true);
}

int32_t zeb_w_sortdragdrop::startDrag(u_dw& list, int32_t& rememberedRow, const Integer& xpos, const Integer& ypos,
                                      const Long& row, const vr::Ref<vr::DwObject>& dwo)
{
    // Runs the list's own click handling first, so clicks that start no drag still get it.
    list.zeb_u_dw::clicked(xpos, ypos, row, dwo);
    if (!dwo || row.isNull() || *row < 1) return 0;
    if (dwo->Name() != "display_column") return 0;
    // The row must be stored before the drag begins, because the drop handler of the other list
    // depends on it.
    rememberedRow = *row;
    list.Drag(vr::DragMode::Begin);
    return 0;
}

int32_t zeb_w_sortdragdrop::dw_sorted_clicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                              const vr::Ref<vr::DwObject>& dwo)
{
    return startDrag(*dw_sorted, il_sortingrow, xpos, ypos, row, dwo);
}

int32_t zeb_w_sortdragdrop::dw_sortcolumns_clicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                                   const vr::Ref<vr::DwObject>& dwo)
{
    return startDrag(*dw_sortcolumns, il_availablerow, xpos, ypos, row, dwo);
}

int32_t zeb_w_sortdragdrop::dw_sorted_dragdrop(const vr::Ref<vr::Object>& source, const Long&, const vr::Ref<vr::DwObject>&)
{
    // A drop on the list the drag came from changes nothing, so rows cannot be reordered within
    // dw_sorted; a column changes place by going back to the left and being dropped again at the
    // end.
    if (source.isValid() && source->ClassName() == "dw_sorted") return 0;
    // The remembered row is 0 until a name is clicked, and each move shortens the list. After row
    // 5 of 5 has moved, 5 lies past the remaining four rows and is rejected.
    if (il_availablerow > 0 && il_availablerow <= dw_sortcolumns->RowCount())
        dw_sortcolumns->RowsMove(il_availablerow, il_availablerow, vr::dp::Buffer::Primary, *dw_sorted,
                                 dw_sorted->RowCount() + 1, vr::dp::Buffer::Primary);
    return 0;
}

int32_t zeb_w_sortdragdrop::dw_sortcolumns_dragdrop(const vr::Ref<vr::Object>& source, const Long&,
                                                    const vr::Ref<vr::DwObject>&)
{
    if (source.isValid() && source->ClassName() == "dw_sortcolumns") return 0;
    if (il_sortingrow > 0 && il_sortingrow <= dw_sorted->RowCount())
        dw_sorted->RowsMove(il_sortingrow, il_sortingrow, vr::dp::Buffer::Primary, *dw_sortcolumns,
                            dw_sortcolumns->RowCount() + 1, vr::dp::Buffer::Primary);
    dw_sortcolumns->SetSort(std::string("display_column A"));
    dw_sortcolumns->Sort();
    return 0;
}

zeb_w_sortdragdrop::String zeb_w_sortdragdrop::of_buildsortstring()
{
    std::string result;
    // Commits an edit still pending in the current field, which the reads below would otherwise
    // miss.
    dw_sorted->AcceptText();
    for (int32_t r = 1; r <= dw_sorted->RowCount(); ++r) {
        const std::string name = dw_sorted->GetItemString(r, "columnname").valueOr("");
        // Catches both an empty name and one made of blanks, which would leave a criterion without
        // a column.
        if (name.find_first_not_of(' ') == std::string::npos) continue;
        const bool useDisplay = dw_sorted->GetItemString(r, "use_display").valueOr("") == "1";
        // Rows dept, "0", A and cust, "1", D give "dept A LookUpDisplay(cust) D " with the
        // trailing blank kept; an empty list gives "".
        result += sortcriteria::criterion(name, useDisplay, dw_sorted->GetItemString(r, "sort_order").valueOr("")) + " ";
    }
    return result;
}
