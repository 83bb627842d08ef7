// The simple filter dialog: its controls, the grid's rows and value lists, and the expression built,
// tested and answered.
#include "dwservices/filter/w_filtersimple.h"

#include "dwservices/filter/filter_panes.h"
#include "dwservices/filter/filter_values.h"
#include "runtime/core/event_loop.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/ui/platform_dialogs.h"

// Turns a grid of conditions into one filter expression for a DataPane. of_takeparm takes the
// caller's record, and zeb_postopen then shows its filter and loads its columns into the idwc_cols
// list. That list links shown names to column names, so it must be filled before a value list can
// be loaded or a shown name translated. Entering a value cell loads the chosen column's stored
// values through of_getvalues. zeb_default has of_buildfilterstring join the rows, tests the
// result against the DataPane and answers it, or reports it and leaves the dialog unanswered.
VR_DEFINE(zeb_w_filtersimple, zev_w_filtersimple, w_filtersimple)

namespace {

// Strips spaces only, not tabs or line ends. For "  a = 1 " first is 2 and the last non-space is
// at 6, so 5 characters are kept.
std::string trimmedText(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    // Text that is empty or all spaces has to leave here, because substr with npos as its start
    // would throw.
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

zeb_w_filtersimple::zeb_w_filtersimple()
{
    setClassDefault("width", 2560);
    setClassDefault("height", 1240);
}

void zeb_w_filtersimple::onCreated()
{
    Super::onCreated();
    vr::dialogpanes::installFilterPanes();
    setTitle(std::string("Filter"));
    cb_delete = addControl<u_cb>("cb_delete");
    cb_delete->setText("&Delete");
    cb_delete->Move(2170, 640);
    cb_delete->setTabOrder(30);
    cb_delete->on("clicked", *this, &zeb_w_filtersimple::cb_delete_clicked);

    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->setText("Cancel");
    cb_cancel->Move(2170, 1000);
    cb_cancel->setTabOrder(50);
    cb_cancel->setCancelButton(true);
    cb_cancel->on("clicked", *this, &zeb_w_filtersimple::cb_cancel_clicked);

    // A plain vr::CommandButton, unlike the u_cb buttons around it, so its size and font are set
    // here.
    cb_ok = addControl<vr::CommandButton>("cb_ok");
    cb_ok->setText("OK");
    cb_ok->Move(1800, 1000);
    cb_ok->Resize(330, 92);
    cb_ok->setTabOrder(40);
    cb_ok->setDefaultButton(true);
    cb_ok->setFaceName("MS Sans Serif");
    cb_ok->setTextSize(-8);
    cb_ok->on("clicked", *this, &zeb_w_filtersimple::cb_ok_clicked);

    dw_filter = addControl<u_dw>("dw_filter");
    dw_filter->Move(70, 470);
    dw_filter->Resize(2040, 460);
    dw_filter->setProperty("border", false);
    dw_filter->setTabOrder(10);
    dw_filter->setDataObject("d_filtersimple");
    // Typing in a drop-down cell completes the text from that cell's list.
    dw_filter->of_setdropdownsearch(true);
    if (dw_filter->inv_dropdownsearch.isValid()) dw_filter->inv_dropdownsearch->Dynamic("of_addcolumn");
    dw_filter->on("editchanged", *this, &zeb_w_filtersimple::dw_filter_editchanged);
    dw_filter->on("itemchanged", *this, &zeb_w_filtersimple::dw_filter_itemchanged);
    dw_filter->on("itemfocuschanged", *this, &zeb_w_filtersimple::dw_filter_itemfocuschanged);

    mle_originalfilter = addControl<u_mle>("mle_originalfilter");
    mle_originalfilter->Move(70, 90);
    mle_originalfilter->Resize(2400, 240);
    mle_originalfilter->setDisplayOnly(true);
    mle_originalfilter->setProperty("vscrollbar", true);
    mle_originalfilter->setTabOrder(0);

    gb_originalfilter = addControl<u_gb>("gb_originalfilter");
    gb_originalfilter->setText("Original Filter Criteria");
    gb_originalfilter->Move(37, 20);
    gb_originalfilter->Resize(2470, 340);

    cb_add = addControl<u_cb>("cb_add");
    cb_add->setText("&Add");
    cb_add->Move(2170, 500);
    cb_add->setTabOrder(20);
    cb_add->on("clicked", *this, &zeb_w_filtersimple::cb_add_clicked);

    gb_newfilter = addControl<u_gb>("gb_newfilter");
    gb_newfilter->setText("New Filter Criteria");
    gb_newfilter->Move(37, 400);
    gb_newfilter->Resize(2470, 560);
}

// Assigns the caller's record to the dialog's own member. A parameter of another type leaves that
// member as it was, and the later steps test idw_dw before they use it.
void zeb_w_filtersimple::of_takeparm(const vr::Ref<vr::Object>& apo_parm)
{
    vr::SetPointer(vr::Pointer::HourGlass);
    if (auto record = apo_parm.as<n_cst_filterattrib>(); record.isValid()) inv_filterattrib = *record.checked();
}

void zeb_w_filtersimple::zeb_postopen()
{
    dw_filter->SetRedraw(false);
    mle_originalfilter->setText(inv_filterattrib.is_filter.valueOr(std::string()));
    dw_filter->zeb_addrow();
    dw_filter->GetChild("colname", idwc_cols);
    dw_filter->GetChild("colvalue", idwc_values);
    if (idwc_cols.isValid()) {
        const auto& columns = inv_filterattrib.is_columns;
        for (long i = 1; i <= columns.upperBound(); ++i) {
            const int32_t row = idwc_cols->InsertRow(0);
            idwc_cols->SetItem(row, "columnname", vr::Value(columns.at(i).valueOr(std::string())));
            // The shown names may be fewer than the columns. With 3 columns and 2 shown names, the
            // third row gets an empty display_column instead of a read past the end.
            const auto& shown = inv_filterattrib.is_colnamedisplay;
            idwc_cols->SetItem(row, "display_column",
                               vr::Value(i <= shown.upperBound() ? shown.at(i).valueOr(std::string()) : std::string()));
        }
    }
    dw_filter->SetRedraw(true);
}

// Choosing And or Or in the last row opens the next condition. With 2 rows, a choice in row 2 adds
// row 3 and moves to its colname, while a choice in row 1 adds nothing. The answer is 0 in both
// cases.
int32_t zeb_w_filtersimple::dw_filter_itemchanged(const Long& row, const vr::Ref<vr::DwObject>& dwo, const String&)
{
    if (!dwo || row.isNull() || dwo->Name() != "and_or" || *row != dw_filter->RowCount()) return 0;
    const int32_t added = dw_filter->zeb_addrow();
    if (added > 0) {
        dw_filter->ScrollToRow(added);
        dw_filter->SetRow(added);
        dw_filter->SetColumn("colname");
    }
    return 0;
}

int32_t zeb_w_filtersimple::dw_filter_editchanged(const Long& row, const vr::Ref<vr::DwObject>& dwo, const String& data)
{
    if (dw_filter->inv_dropdownsearch.isValid())
        dw_filter->inv_dropdownsearch->Dynamic("zeb_editchanged", {vr::Value(row), vr::Value(dwo), vr::Value(data)});
    return 0;
}

// Runs the ancestor's handling first, then loads the value list when the focus lands on colvalue.
// The row holds the column's shown name, so idwc_cols is searched for the real name that
// of_getvalues needs.
int32_t zeb_w_filtersimple::dw_filter_itemfocuschanged(const Long& row, const vr::Ref<vr::DwObject>& dwo)
{
    dw_filter->zeb_u_dw::itemfocuschanged(row, dwo);
    if (dw_filter->GetColumnName() != "colvalue" || !idwc_cols.isValid()) return 0;
    vr::SetPointer(vr::Pointer::HourGlass);
    const std::string text = dw_filter->GetItemString(dw_filter->GetRow(), "colname").valueOr(std::string());
    // Both sides are lower-cased so that a name typed in another case still matches. The text is
    // quoted because it becomes part of a Find expression.
    const int32_t found = idwc_cols->Find(
        "Lower(display_column) = " + vr::dp::quoteExpressionString(vr::lowerAscii(text), '"'), 1, idwc_cols->RowCount());
    if (found <= 0) {
        if (idwc_values.isValid()) idwc_values->Reset();
        return 0;
    }
    of_getvalues(idwc_cols->GetItemString(found, "columnname").valueOr(std::string()));
    return 0;
}

// A call for the same column as the last one returns at once, so moving between value cells of one
// column does not read the DataPane again. is_prevchildcolumn starts as an empty string, so an
// empty name loads nothing at first.
void zeb_w_filtersimple::of_getvalues(const String& as_column)
{
    if (as_column.isNull() || is_prevchildcolumn.isNull() || *as_column == *is_prevchildcolumn) return;
    is_prevchildcolumn = as_column;
    vr::SetPointer(vr::Pointer::HourGlass);
    if (!idwc_values.isValid()) return;
    idwc_values->Reset();
    if (!inv_filterattrib.idw_dw.isValid()) return;
    std::vector<std::string> values;
    filtervalues::distinctValues(*inv_filterattrib.idw_dw, *as_column, values);
    for (const std::string& v : values) idwc_values->SetItem(idwc_values->InsertRow(0), "value", vr::Value(v));
    idwc_values->Sort();
}

void zeb_w_filtersimple::cb_add_clicked()
{
    const int32_t row = dw_filter->zeb_addrow();
    if (row > 0) {
        dw_filter->SetRow(row);
        dw_filter->ScrollToRow(row);
        dw_filter->SetColumn(1);
    }
    dw_filter->SetFocus();
}

// Deleting the last remaining row puts a new one in its place, so the grid keeps a row to type in.
void zeb_w_filtersimple::cb_delete_clicked()
{
    dw_filter->zeb_deleterow();
    if (dw_filter->RowCount() == 0) dw_filter->zeb_insertrow();
    dw_filter->SetColumn(1);
    dw_filter->SetFocus();
}

// Answers "!" when the rows cannot form an expression, and an empty string when no row names a
// column. Callers must keep the two apart. Rows "qty >" joined by "and" to "city =" give " qty >
// L1 and city = L2", where L1 and L2 are the literals made from the values, and the leading space
// is trimmed at the end.
zeb_w_filtersimple::String zeb_w_filtersimple::of_buildfilterstring()
{
    // Text still being edited is not yet in the row, so it is accepted before the cells are read.
    // A refused entry fails the whole build.
    if (dw_filter->AcceptText() != 1) return std::string("!");
    vr::DataPaneControl* served = inv_filterattrib.idw_dw.isValid() ? inv_filterattrib.idw_dw.get() : nullptr;
    std::string result;
    std::string previousJoin;
    bool named = false;
    for (int32_t i = 1; i <= dw_filter->RowCount(); ++i) {
        auto cell = [&](const char* c) { return dw_filter->GetItemString(i, c).valueOr(std::string()); };
        const std::string colname = cell("colname"), oper = cell("oper"), value = cell("colvalue");
        const std::string join = cell("and_or");
        // A row that names no column adds nothing; the And/Or of the last row that names one is not used.
        if (colname.empty()) continue;
        if (named) {
            // The join comes from the last row that named a column, since skipped rows never reach
            // the assignment below. If row 1 says "and", row 2 has no column but says "or", and
            // row 3 names one, row 3 is joined with "and".
            if (previousJoin.empty()) return std::string("!");
            result += " " + previousJoin;
        }
        named = true;
        previousJoin = join;
        std::string column = colname;
        if (idwc_cols.isValid()) {
            const int32_t found = idwc_cols->Find("display_column = " + vr::dp::quoteExpressionString(colname, '"'), 1,
                                                  idwc_cols->RowCount());
            // A name not found among the shown names is kept as typed, so a real column name works
            // too.
            if (found > 0) column = idwc_cols->GetItemString(found, "columnname").valueOr(colname);
        }
        // The column name goes unquoted into both the Describe request and the expression, so it
        // has to be a single identifier.
        if (oper.empty() || !vr::dp::isIdentifier(column)) return std::string("!");
        const std::string type = served ? served->Describe(column + ".ColType") : std::string();
        // The literal depends on the column's type, which is empty when there is no DataPane to
        // ask. No result means the value cannot be written for that type.
        const std::optional<std::string> lit = filtervalues::literal(type, value);
        if (!lit) return std::string("!");
        result += " " + column + " " + oper + " " + *lit;
    }
    return trimmedText(result);
}

// An empty filter is answered without a test. Any other text must pass verify, including the "!"
// of a failed build, and without a DataPane it counts as invalid. Returning before of_answer lets
// the user correct the rows.
void zeb_w_filtersimple::zeb_default()
{
    const std::string filter = *of_buildfilterstring();
    if (!filter.empty()) {
        const bool valid = inv_filterattrib.idw_dw.isValid() && filtervalues::verify(*inv_filterattrib.idw_dw, filter) == 1;
        if (!valid) {
            vr::MessageBox(title().valueOr(std::string("Filter")), "Invalid Filter.");
            return;
        }
    }
    of_answer(1, filter);
}
