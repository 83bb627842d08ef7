// The extended filter dialog: the window, Verify and OK, and the four pick-list pages that put text into
// the edit.
#include "dwservices/filter/w_filterextended.h"

#include "dwservices/filter/filter_panes.h"
#include "dwservices/filter/filter_values.h"
#include "runtime/core/event_loop.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/ui/platform_dialogs.h"

// Lets the user compose a filter expression in mle_filter, by typing or by double-clicking entries
// in four pick lists. of_takeparm copies the record from the filter service, and open fills the
// controls from it. The pick handlers replace the current selection in the edit, so successive
// picks build up the text. Verify and OK share zeb_verify, and only an accepted expression is
// handed to of_answer. The Values page is loaded on demand, for the column selected on the Columns
// page.
VR_DEFINE(zeb_w_filterextended, zev_w_filterextended, w_filterextended)

namespace {

// Inserted with a blank on both sides by lb_1_doubleclicked, so the entries carry none themselves.
const char* const kOperators[] = {"=", "<", ">", "<=", ">=", "and", "or", "not", "(", ")"};

}  // namespace

zeb_w_filterextended::zeb_w_filterextended()
{
    setClassDefault("width", 2400);
    setClassDefault("height", 1500);
}

// Builds a list meant for choosing, not editing. Row selection is switched on here because the
// focus handlers use inv_rowselect without testing it, and tab_1_selectionchanged depends on a
// selected row in dw_columns.
vr::Ref<u_dw> zeb_w_filterextended::pickList(vr::UserObject& page, const char* name, const char* dataObject)
{
    vr::Ref<u_dw> dw = page.addControl<u_dw>(name);
    // An empty name leaves the control without an object, as dw_values needs until a column's
    // values are loaded.
    if (*dataObject) dw->setDataObject(dataObject);
    dw->of_setupdateable(false);
    dw->of_setrowselect(true);
    dw->setRmbMenu(false);  // a pick list offers no right-button popup menu
    return dw;
}

void zeb_w_filterextended::onCreated()
{
    Super::onCreated();
    // Must come before the pickList calls below, which refer to these panes by name.
    vr::dialogpanes::installFilterPanes();
    setTitle(std::string("Filter"));
    cb_ok = addControl<u_cb>("cb_ok");
    cb_ok->setText("OK");
    cb_ok->Move(1640, 1280);
    cb_ok->setDefaultButton(true);
    cb_ok->setTabOrder(60);
    cb_ok->on("clicked", *this, &zeb_w_filterextended::cb_ok_clicked);

    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->setText("Cancel");
    cb_cancel->Move(1990, 1280);
    // Esc cancels: Cancel is the only cancel button.
    cb_cancel->setCancelButton(true);
    cb_cancel->setTabOrder(70);
    cb_cancel->on("clicked", *this, &zeb_w_filterextended::cb_cancel_clicked);

    cb_verify = addControl<u_cb>("cb_verify");
    cb_verify->setText("&Verify");
    cb_verify->Move(1990, 100);
    cb_verify->setTabOrder(40);
    cb_verify->on("clicked", *this, &zeb_w_filterextended::cb_verify_clicked);

    mle_filter = addControl<u_mle>("mle_filter");
    mle_filter->Move(70, 90);
    mle_filter->Resize(1860, 300);
    // Keeps the selection visible while a pick list has the focus, so the user sees which text the
    // next pick will replace.
    mle_filter->setProperty("hideselection", false);
    mle_filter->setProperty("vscrollbar", true);
    mle_filter->setTabOrder(30);

    gb_2 = addControl<u_gb>("gb_2");
    gb_2->setText("Build filter with");
    gb_2->Move(37, 440);
    gb_2->Resize(2320, 800);
    gb_2->setTabOrder(20);

    gb_1 = addControl<u_gb>("gb_1");
    gb_1->setText("&Filter expression");
    gb_1->Move(37, 20);
    gb_1->Resize(2320, 400);
    gb_1->setTabOrder(10);

    tab_1 = addControl<vr::Tab>("tab_1");
    tab_1->Move(70, 510);
    tab_1->Resize(2250, 700);
    tab_1->setTabOrder(50);
    tab_1->on("selectionchanged", *this, &zeb_w_filterextended::tab_1_selectionchanged);
    auto page = [this](const char* name, const char* text) {
        vr::Ref<vr::UserObject> p = tab_1->addControl<vr::UserObject>(name);
        p->setText(text);
        return p;
    };
    tabpg_functions = page("tabpg_functions", "Functions");
    tabpg_columns = page("tabpg_columns", "Columns");
    tabpg_operators = page("tabpg_operators", "Operators");
    // The order of these calls fixes the page numbers: Values has to stay fourth, because
    // tab_1_selectionchanged tests for 4.
    tabpg_values = page("tabpg_values", "Values");

    dw_functioncategory = pickList(*tabpg_functions, "dw_functioncategory", "d_dwfunctioncategory");
    dw_functioncategory->Move(20, 20);
    dw_functioncategory->Resize(560, 380);
    dw_functioncategory->setProperty("vscrollbar", false);
    dw_functioncategory->on("rowfocuschanged", *this, &zeb_w_filterextended::dw_functioncategory_rowfocuschanged);
    dw_function = pickList(*tabpg_functions, "dw_function", "d_dwfunction");
    dw_function->Move(600, 20);
    dw_function->Resize(1580, 380);
    dw_function->on("rowfocuschanged", *this, &zeb_w_filterextended::dw_function_rowfocuschanged);
    dw_function->on("doubleclicked", *this, &zeb_w_filterextended::dw_function_doubleclicked);
    gb_3 = tabpg_functions->addControl<u_gb>("gb_3");
    gb_3->setText("Syntax");
    gb_3->Move(20, 410);
    gb_3->Resize(2160, 180);
    st_syntax = tabpg_functions->addControl<u_st>("st_syntax");
    st_syntax->Move(50, 460);
    st_syntax->Resize(2100, 56);
    st_syntax->setWeight(700);
    st_syntax->setEnabled(true);
    st_help = tabpg_functions->addControl<u_st>("st_help");
    st_help->Move(50, 520);
    st_help->Resize(2100, 56);
    st_help->setEnabled(true);

    dw_columns = pickList(*tabpg_columns, "dw_columns", "d_columnnames");
    dw_columns->Move(20, 20);
    dw_columns->Resize(2160, 570);
    dw_columns->on("doubleclicked", *this, &zeb_w_filterextended::dw_columns_doubleclicked);

    lb_1 = tabpg_operators->addControl<u_lb>("lb_1");
    lb_1->Move(20, 20);
    lb_1->Resize(700, 570);
    for (const char* op : kOperators) lb_1->AddItem(op);
    lb_1->on("doubleclicked", *this, &zeb_w_filterextended::lb_1_doubleclicked);

    // No object yet: tab_1_selectionchanged sets d_valuesdddw once there are values to show.
    dw_values = pickList(*tabpg_values, "dw_values", "");
    dw_values->Move(20, 20);
    dw_values->Resize(2160, 570);
    dw_values->on("doubleclicked", *this, &zeb_w_filterextended::dw_values_doubleclicked);
}

void zeb_w_filterextended::of_takeparm(const vr::Ref<vr::Object>& apo_parm)
{
    vr::SetPointer(vr::Pointer::HourGlass);
    // The record is copied because of_setfilter destroys its own after the dialog. A parameter of
    // another type is ignored, which leaves no served control to verify against.
    if (auto record = apo_parm.as<n_cst_filterattrib>(); record.isValid()) inv_filterattrib = *record.checked();
}

zeb_w_filterextended::long_t zeb_w_filterextended::open()
{
    Super::open();
    gb_3->SetPosition(1);
    const std::string filter = inv_filterattrib.is_filter.valueOr(std::string());
    mle_filter->setText(filter);
    // The whole filter is selected, so the first key or pick replaces it unless the user moves the
    // caret first.
    mle_filter->SelectText(1, static_cast<int32_t>(filter.size()));
    mle_filter->SetFocus();
    if (dw_functioncategory->RowCount() > 0) {
        dw_functioncategory->SetRow(1);
        // Called directly, so the function list is filtered and its first entry explained without
        // relying on SetRow to raise the event.
        dw_functioncategory_rowfocuschanged(1);
        dw_functioncategory->SelectRow(1, true);
    }
    const auto& columns = inv_filterattrib.is_columns;
    // Positions beyond an array's end and null entries both read as "", so a shorter name array
    // does no harm.
    auto entry = [](const vr::Array<String>& a, long i) { return i <= a.upperBound() ? a.at(i).valueOr(std::string()) : std::string(); };
    for (long i = 1; i <= columns.upperBound(); ++i) {
        // InsertRow(0) appends, and blanked columns get a row too, so row i matches position i in
        // the record's arrays.
        const int32_t row = dw_columns->InsertRow(0);
        dw_columns->SetItem(row, "columnname", vr::Value(entry(columns, i)));
        dw_columns->SetItem(row, "display_name", vr::Value(entry(inv_filterattrib.is_colnamedisplay, i)));
        dw_columns->SetItem(row, "db_name", vr::Value(entry(inv_filterattrib.is_dbnames, i)));
    }
    if (dw_columns->RowCount() > 0) {
        dw_columns->SetRow(1);
        dw_columns->SelectRow(1, true);
    }
    return vr::defaultAnswer();
}

zeb_w_filterextended::Integer zeb_w_filterextended::zeb_verify()
{
    // Without a served control there is no definition to test against, so only an empty filter
    // passes.
    if (!inv_filterattrib.idw_dw.isValid()) return mle_filter->text().empty() ? 1 : -1;
    return int16_t(filtervalues::verify(*inv_filterattrib.idw_dw, mle_filter->text()));
}

void zeb_w_filterextended::cb_verify_clicked()
{
    const bool valid = isTrue(zeb_verify() == int16_t(1));
    vr::MessageBox("Filter", valid ? "Filter is valid" : "Filter is not valid");
}

void zeb_w_filterextended::zeb_default()
{
    // The window stays open with the text untouched, so the user can correct it. An empty filter
    // passes the test and is answered as "".
    if (isTrue(zeb_verify() == int16_t(-1))) {
        vr::MessageBox("Filter", std::string("Filter is not valid.  Please modify the filter using the available ") +
                                     "functions, columns, operators, and values.  The Verify button may be used to determine if the " +
                                     "filter is valid.");
        return;
    }
    // The 1 is the code of_setfilter looks for before it uses the returned text.
    of_answer(1, mle_filter->text());
}

int32_t zeb_w_filterextended::dw_functioncategory_rowfocuschanged(const Long& currentrow)
{
    // The qualified call runs the base class's own handling before the list-specific part.
    dw_functioncategory->zeb_u_dw::rowfocuschanged(currentrow);
    // Null or 0 means there is no current row, for instance in an empty list, so nothing may be
    // read from it.
    if (currentrow.isNull() || *currentrow <= 0) return 0;
    dw_functioncategory->inv_rowselect->of_rowselect(currentrow);
    const std::string category = dw_functioncategory->GetItemString(*currentrow, "category").valueOr(std::string());
    // The category is quoted as an expression literal, so its characters are compared and not
    // parsed. SetFilter only stores the condition; the Filter call after it hides the other
    // categories.
    dw_function->SetFilter("category = " + vr::dp::quoteExpressionString(category));
    dw_function->Filter();
    if (dw_function->RowCount() > 0) {
        dw_function->SetRow(1);
        // Refreshes the syntax and help texts, which would otherwise still describe a function of
        // the previous category.
        dw_function_rowfocuschanged(1);
    }
    return 0;
}

int32_t zeb_w_filterextended::dw_function_rowfocuschanged(const Long& currentrow)
{
    dw_function->zeb_u_dw::rowfocuschanged(currentrow);
    if (currentrow.isNull() || *currentrow <= 0) return 0;
    dw_function->inv_rowselect->of_rowselect(currentrow);
    st_syntax->setText(dw_function->GetItemString(*currentrow, "syntax").valueOr(std::string()));
    st_help->setText(dw_function->GetItemString(*currentrow, "help").valueOr(std::string()));
    return 0;
}

// Inserts the function's template and then selects what stands between its parentheses, so the
// user can type the arguments over it. Without a pair of parentheses from the insertion point on,
// the caret stays where ReplaceText left it.
int32_t zeb_w_filterextended::dw_function_doubleclicked(const Integer&, const Integer&, const Long& row,
                                                        const vr::Ref<vr::DwObject>&)
{
    if (row.isNull() || *row <= 0) return 0;
    const std::string syntax = dw_function->GetItemString(*row, "syntax").valueOr(std::string());
    // Read before the replacement, which moves the caret; this is where the template will begin.
    const int32_t p = mle_filter->Position();
    mle_filter->ReplaceText(syntax);
    if (p <= 0) return 0;
    const std::string text = mle_filter->text();
    // Position counts from 1 and find from 0, hence p - 1. Starting there skips parentheses that
    // stand earlier in the filter.
    const auto p1 = text.find('(', static_cast<size_t>(p - 1));
    if (p1 == std::string::npos) return 0;
    const auto p2 = text.find(')', static_cast<size_t>(p - 1));
    if (p2 == std::string::npos || p2 < p1) return 0;
    // For "f(x)" put into an empty edit, p1 is 1 and p2 is 3, so the selection starts at position
    // 3 with length 1 and covers just the x.
    mle_filter->SelectText(static_cast<int32_t>(p1) + 2, static_cast<int32_t>(p2 - p1 - 1));
    return 0;
}

int32_t zeb_w_filterextended::dw_columns_doubleclicked(const Integer&, const Integer&, const Long& row,
                                                       const vr::Ref<vr::DwObject>&)
{
    if (row.isNull() || *row <= 0) return 0;
    // Inserts columnname, not the display name the user sees, because the expression has to use
    // the pane's own name for the column.
    mle_filter->ReplaceText(dw_columns->GetItemString(*row, "columnname").valueOr(std::string()));
    return 0;
}

int32_t zeb_w_filterextended::lb_1_doubleclicked(const Integer&)
{
    // The blanks keep a word operator from running into its neighbours: "a", "and", "b" become "a
    // and b".
    mle_filter->ReplaceText(" " + lb_1->SelectedItem() + " ");
    return 0;
}

// Loads the distinct values when the Values page opens, so the database is not queried for users
// who never go there. is_currentcolumn remembers whose values are shown and saves a second query
// on return to the page.
int32_t zeb_w_filterextended::tab_1_selectionchanged(const Integer&, const Integer& newindex)
{
    if (newindex.isNull() || *newindex != 4) return 0;
    // Empties the list and forgets its column together, so old values are never offered under
    // another column and a later visit tries again.
    auto clear = [this] {
        dw_values->setDataObject("");
        is_currentcolumn = std::string();
    };
    if (!inv_filterattrib.idw_dw.isValid()) return 0;
    auto* served = dynamic_cast<zeb_u_dw*>(inv_filterattrib.idw_dw.get());
    if (!served || !served->itr_object.isValid()) return 0;
    // A search from row 0 finds the first selected row; 0 means none is selected.
    const int32_t r = dw_columns->GetSelectedRow(0);
    if (r <= 0) {
        clear();
        return 0;
    }
    const auto col = dw_columns->GetItemString(r, "columnname");
    // The same column is already loaded, so its list is kept.
    if (col.isNull() || is_currentcolumn.isNull() || *col == *is_currentcolumn) return 0;
    std::vector<std::string> values;
    vr::SetPointer(vr::Pointer::HourGlass);
    if (!filtervalues::distinctValues(*served, *col, values)) {
        clear();
        return 0;
    }
    // Setting the object anew starts an empty pane, which drops the previous column's values
    // before the new ones are added.
    dw_values->setDataObject("d_valuesdddw");
    for (const std::string& v : values) dw_values->SetItem(dw_values->InsertRow(0), "value", vr::Value(v));
    dw_values->Sort();
    // Recorded only after a successful load. dw_values_doubleclicked takes the column type from
    // this name, so it must always belong to the values on show.
    is_currentcolumn = *col;
    return 0;
}

int32_t zeb_w_filterextended::dw_values_doubleclicked(const Integer&, const Integer&, const Long& row,
                                                      const vr::Ref<vr::DwObject>&)
{
    if (row.isNull() || *row <= 0 || !inv_filterattrib.idw_dw.isValid()) return 0;
    const std::string text = dw_values->GetItemString(*row, "value").valueOr(std::string());
    // The literal follows the column's type, not the look of the value: digits in a text column stay text.
    const std::string type = inv_filterattrib.idw_dw->Describe(is_currentcolumn.valueOr(std::string()) + ".ColType");
    // When the value cannot be written as the column's type there is no literal, and the edit is
    // left unchanged.
    if (const auto lit = filtervalues::literal(type, text)) mle_filter->ReplaceText(*lit);
    return 0;
}
