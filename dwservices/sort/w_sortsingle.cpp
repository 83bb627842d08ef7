// The single-column sort dialog: its controls, showing the first criterion in force and the criterion built.
#include "dwservices/sort/w_sortsingle.h"

#include "dwservices/sort/sort_criteria.h"

// Builds a dialog around one drop-down and one check box, then turns the user's choice into a sort
// criterion. The controls are made in onCreated, and of_takeparm copies the sort attributes that
// both zeb_postopen and of_buildsortstring read. So the parameter has to be taken before
// zeb_postopen fills the list and preselects the current column. On acceptance, of_buildsortstring
// maps the shown name back to its column through the same parallel arrays.
VR_DEFINE(zeb_w_sortsingle, zev_w_sortsingle, w_sortsingle)

zeb_w_sortsingle::zeb_w_sortsingle()
{
    setClassDefault("width", 1440);
    setClassDefault("height", 520);
}

void zeb_w_sortsingle::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Sort"));
    cbx_asc = addControl<u_cbx>("cbx_asc");
    cbx_asc->setText("Ascending");
    cbx_asc->setChecked(true);
    cbx_asc->Move(96, 210);
    cbx_asc->Resize(520, 72);
    cbx_asc->setTabOrder(20);

    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->setText("Cancel");
    cb_cancel->Move(1040, 150);
    cb_cancel->setTabOrder(40);
    cb_cancel->setCancelButton(true);
    cb_cancel->on("clicked", *this, &zeb_w_sortsingle::cb_cancel_clicked);

    cb_ok = addControl<u_cb>("cb_ok");
    cb_ok->setText("OK");
    cb_ok->Move(1040, 40);
    cb_ok->setTabOrder(30);
    cb_ok->setDefaultButton(true);
    cb_ok->on("clicked", *this, &zeb_w_sortsingle::cb_ok_clicked);

    ddlb_sort = addControl<u_ddlb>("ddlb_sort");
    ddlb_sort->Move(96, 96);
    ddlb_sort->Resize(820, 420);
    // Sorting stays off so that "[None]", added first, keeps position 1, the fallback index in
    // zeb_postopen.
    ddlb_sort->setSorted(false);
    ddlb_sort->setTabOrder(10);

    gb_sort = addControl<u_gb>("gb_sort");
    gb_sort->setText("Sort items by");
    gb_sort->Move(37, 20);
    gb_sort->Resize(940, 300);
}

void zeb_w_sortsingle::of_takeparm(const vr::Ref<vr::Object>& apo_parm)
{
    // A parameter of another type is ignored and leaves inv_sortattrib as it was. The record is
    // copied, so the dialog works on its own attributes.
    if (auto record = apo_parm.as<n_cst_sortattrib>(); record.isValid()) inv_sortattrib = *record.checked();
}

void zeb_w_sortsingle::zeb_postopen()
{
    const auto& columns = inv_sortattrib.is_sortcolumns;
    const auto& shown = inv_sortattrib.is_colnamedisplay;
    const std::string current = sortcriteria::text(inv_sortattrib.is_origcolumns, 1);
    // This placeholder stands for no match: when no item carries it, the index below stays 1 and
    // "[None]" is selected.
    std::string select = "*none*";
    ddlb_sort->AddItem(ics_none);
    for (int32_t i = 1; i <= columns.upperBound(); ++i) {
        const std::string name = sortcriteria::text(shown, i);
        ddlb_sort->AddItem(name);
        // The comparison uses the column's real name, but the shown name is kept, because the list
        // holds shown names.
        if (!current.empty() && current == sortcriteria::text(columns, i)) select = name;
    }
    int32_t index = 1;
    // The whole shown name must match: a name that begins another must not pick that one.
    for (int32_t i = 1; i <= ddlb_sort->TotalItems(); ++i)
        if (ddlb_sort->Text(i) == select) {
            index = i;
            break;
        }
    ddlb_sort->SelectItem(index);
    // Anything other than exactly "A" clears the box, replacing the check set in onCreated.
    cbx_asc->setChecked(sortcriteria::text(inv_sortattrib.is_origorder, 1) == "A");
}

zeb_w_sortsingle::String zeb_w_sortsingle::of_buildsortstring()
{
    const std::string shown = ddlb_sort->text();
    if (shown == ics_none) return std::string();
    const auto& columns = inv_sortattrib.is_sortcolumns;
    for (int32_t i = 1; i <= columns.upperBound(); ++i) {
        // If two columns share a shown name, the one with the lower index is used.
        if (sortcriteria::text(inv_sortattrib.is_colnamedisplay, i) != shown) continue;
        // Index i ties the shown name, the real column and its display flag together, so the three
        // arrays must stay in step.
        return sortcriteria::criterion(sortcriteria::text(columns, i), sortcriteria::flag(inv_sortattrib.ib_usedisplay, i),
                                       isTrue(cbx_asc->checked()) ? "A" : "D");
    }
    return std::string();
}
