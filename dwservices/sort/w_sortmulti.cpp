// The multi-column sort dialog: its controls, the rows of the criteria in force, the row buttons and the
// criteria built from the rows.
#include "dwservices/sort/w_sortmulti.h"

#include "dwservices/sort/dialog_panes.h"
#include "dwservices/sort/sort_criteria.h"
#include "runtime/core/event_loop.h"
#include "runtime/datapane/syntax/escape.h"

// Edits a sort order as rows that each pick a column by its shown name, and converts those names
// back to column names on OK. The link between the two is idwc_cols, the drop-down's child pane:
// zeb_postopen fills it from the record taken by of_takeparm, uses it to show the current
// criteria, and of_buildsortstring searches it again for the answer. The rows of dw_sort hold no
// column names, so the child must stay filled while the dialog is open. Opening and deleting both
// put back a row when none is left.
VR_DEFINE(zeb_w_sortmulti, zev_w_sortmulti, w_sortmulti)

namespace {

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    // Without this test an all-blank string would call substr with npos and throw.
    if (first == std::string::npos) return std::string();
    // Only blanks are cut, not tabs. For "  a b " the first kept index is 2 and the last 4, so the
    // length is 4 - 2 + 1 = 3 and the result "a b".
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

zeb_w_sortmulti::zeb_w_sortmulti()
{
    setClassDefault("width", 1990);
    setClassDefault("height", 840);
}

void zeb_w_sortmulti::onCreated()
{
    Super::onCreated();
    vr::dialogpanes::installSortPanes();
    setTitle(std::string("Sort"));
    dw_sort = addControl<u_dw>("dw_sort");
    dw_sort->Move(60, 90);
    dw_sort->Resize(1450, 620);
    dw_sort->setProperty("border", false);
    dw_sort->setTabOrder(10);
    dw_sort->setDataObject("d_sortmulti");
    dw_sort->of_setupdateable(false);

    struct Button {
        // Points at the window member that receives the created button, so cb_ok and cb_cancel are
        // set once the loop has run.
        vr::Ref<u_cb>* slot;
        const char* name;
        const char* text;
        int y;
        int tab;
        void (zeb_w_sortmulti::*script)();
    };
    // The row buttons sit 110 apart, and the larger step from 310 to 500 sets OK and Cancel apart
    // from them.
    const Button buttons[] = {
        {&cb_add, "cb_add", "&Add", 90, 20, &zeb_w_sortmulti::cb_add_clicked},
        {&cb_delete, "cb_delete", "&Delete", 200, 30, &zeb_w_sortmulti::cb_delete_clicked},
        {&cb_insert, "cb_insert", "&Insert", 310, 40, &zeb_w_sortmulti::cb_insert_clicked},
        {&cb_ok, "cb_ok", "OK", 500, 50, &zeb_w_sortmulti::cb_ok_clicked},
        {&cb_cancel, "cb_cancel", "Cancel", 610, 60, &zeb_w_sortmulti::cb_cancel_clicked},
    };
    for (const Button& b : buttons) {
        *b.slot = addControl<u_cb>(b.name);
        (*b.slot)->setText(b.text);
        (*b.slot)->Move(1590, b.y);
        (*b.slot)->setTabOrder(b.tab);
        (*b.slot)->on("clicked", *this, b.script);
    }
    // One default button (OK) and one cancel button (Cancel): Enter accepts, Esc cancels.
    cb_ok->setDefaultButton(true);
    cb_cancel->setCancelButton(true);

    // The frame spans 37 to 1537 across and 20 to 740 down, enclosing dw_sort at 60 to 1510 and 90
    // to 710; resize the two together.
    gb_sort = addControl<u_gb>("gb_sort");
    gb_sort->setText("Sort items by");
    gb_sort->Move(37, 20);
    gb_sort->Resize(1500, 720);
}

void zeb_w_sortmulti::of_takeparm(const vr::Ref<vr::Object>& apo_parm)
{
    if (auto record = apo_parm.as<n_cst_sortattrib>(); record.isValid()) inv_sortattrib = *record.checked();
}

void zeb_w_sortmulti::zeb_postopen()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    dw_sort->SetRedraw(false);
    dw_sort->GetChild("display_column", idwc_cols);
    // Without the child pane there is nothing to translate names with, so no criteria are loaded
    // and the dialog shows a single new row.
    if (idwc_cols.isValid()) {
        const auto& columns = inv_sortattrib.is_sortcolumns;
        for (int32_t i = 1; i <= columns.upperBound(); ++i) {
            const int32_t row = idwc_cols->InsertRow(0);
            idwc_cols->SetItem(row, "columnname", vr::Value(sortcriteria::text(columns, i)));
            idwc_cols->SetItem(row, "display_column", vr::Value(sortcriteria::text(inv_sortattrib.is_colnamedisplay, i)));
            idwc_cols->SetItem(row, "use_display",
                               vr::Value(std::string(sortcriteria::flag(inv_sortattrib.ib_usedisplay, i) ? "1" : "0")));
        }
        const auto& current = inv_sortattrib.is_origcolumns;
        // The child must be filled before this loop, which looks each criterion up in it. The
        // matched row stays in the child, so a column named twice in the criteria gets two rows; a
        // column not on offer is dropped.
        for (int32_t i = 1; i <= current.upperBound(); ++i) {
            const std::string find = "columnname = " + vr::dp::quoteExpressionString(sortcriteria::text(current, i));
            const int32_t found = idwc_cols->Find(find, 1, idwc_cols->RowCount());
            if (found <= 0) continue;
            const int32_t row = dw_sort->InsertRow(0);
            // Stores the shown name, since that is what of_buildsortstring searches for.
            dw_sort->SetItem(row, "display_column", vr::Value(idwc_cols->GetItemString(found, "display_column").valueOr("")));
            dw_sort->SetItem(row, "sort_order", vr::Value(sortcriteria::text(inv_sortattrib.is_origorder, i)));
        }
    }
    if (dw_sort->RowCount() == 0) dw_sort->InsertRow(0);
    dw_sort->SetRedraw(true);
}

void zeb_w_sortmulti::cb_add_clicked()
{
    const int32_t row = dw_sort->zeb_addrow();
    // A result of 0 or less means no row was added, and the current row then stays as it is.
    if (row > 0) dw_sort->SetRow(row);
    dw_sort->SetFocus();
}

void zeb_w_sortmulti::cb_insert_clicked()
{
    const int32_t row = dw_sort->zeb_insertrow();
    if (row > 0) dw_sort->SetRow(row);
    dw_sort->SetFocus();
}

void zeb_w_sortmulti::cb_delete_clicked()
{
    dw_sort->zeb_deleterow();
    // Counted after the delete, so a replacement row appears only when the list is really empty.
    if (dw_sort->RowCount() == 0) {
        const int32_t row = dw_sort->zeb_insertrow();
        if (row > 0) dw_sort->SetRow(row);
    }
    dw_sort->SetFocus();
}

zeb_w_sortmulti::String zeb_w_sortmulti::of_buildsortstring()
{
    std::string result;
    // OK then still answers 1, with an empty string.
    if (!idwc_cols.isValid()) return result;
    dw_sort->AcceptText();
    for (int32_t r = 1; r <= dw_sort->RowCount(); ++r) {
        const std::string order = dw_sort->GetItemString(r, "sort_order").valueOr("");
        const auto shown = dw_sort->GetItemString(r, "display_column");
        // Rows where no column was chosen, such as an untouched new one, add no criterion.
        if (shown.isNull()) continue;
        // The shown name is looked up as a typed literal, so a name holding a quote still finds its row.
        const int32_t found =
            idwc_cols->Find("display_column = " + vr::dp::quoteExpressionString(*shown, '"'), 1, idwc_cols->RowCount());
        if (found <= 0) continue;
        const std::string column = idwc_cols->GetItemString(found, "columnname").valueOr("");
        if (trimmed(column).empty()) continue;
        const bool useDisplay = idwc_cols->GetItemString(found, "use_display").valueOr("") == "1";
        result += sortcriteria::criterion(column, useDisplay, order) + " ";
    }
    // Drops the blank after the last criterion: rows resolving to dept A and to cust D on its
    // display value give "dept A LookUpDisplay(cust) D".
    return trimmed(result);
}
