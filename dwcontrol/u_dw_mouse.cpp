// zeb_u_dw's mouse, focus and row events: clicks go to the row-selection and sort services, a right press
// makes the cell under the pointer current, row changes go to the linkage service (and a row a service made
// current to the row-selection service), and the gain of focus and a column's micro-help go to the window.
#include "dwcontrol/app_link.h"
#include "dwcontrol/u_dw.h"
#include "foundation/n_cst_string.h"

int32_t zeb_u_dw::clicked(const Integer& xpos, const Integer& ypos, const Long& row, const vr::Ref<vr::DwObject>& dwo)
{
    if (xpos.isNull() || ypos.isNull() || row.isNull() || !dwo) return vr::defaultAnswer();
    // Each service gets its own reference to the object: a service may change what its argument refers to.
    if (auto service = inv_rowselect.lock()) {
        vr::Ref<vr::DwObject> object = dwo;
        service->zeb_clicked(xpos, ypos, row, object);
    }
    if (auto service = inv_sort.lock()) {
        vr::Ref<vr::DwObject> object = dwo;
        service->zeb_clicked(xpos, ypos, row, object);
    }
    return vr::defaultAnswer();
}

int32_t zeb_u_dw::lbuttondown(const ULong& flags, const Integer& xpos, const Integer& ypos)
{
    if (auto service = inv_rowselect.lock()) service->zeb_lbuttondown(flags, xpos, ypos);
    return vr::defaultAnswer();
}

int32_t zeb_u_dw::lbuttonup(const ULong& flags, const Integer& xpos, const Integer& ypos)
{
    if (auto service = inv_rowselect.lock()) service->zeb_lbuttonup(flags, xpos, ypos);
    return vr::defaultAnswer();
}

int32_t zeb_u_dw::rbuttondown(const Integer& xpos, const Integer& ypos, const Long& row, const vr::Ref<vr::DwObject>& dwo)
{
    if (!isTrue(ib_rmbfocuschange) || !dwo.isValid() || !isTrue(row > 0)) return vr::defaultAnswer();
    if (auto service = inv_rowselect.lock()) service->zeb_rbuttondown(xpos, ypos, row, dwo);
    if (!dwo.isValid() || dwo->Type() != "column") return vr::defaultAnswer();
    const std::string clicked = dwo->Name();
    if (clicked == GetColumnName() && *row == GetRow()) return vr::defaultAnswer();
    if (SetRow(*row) == 1) SetColumn(clicked);
    return vr::defaultAnswer();
}

int32_t zeb_u_dw::getfocus()
{
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    if (auto w = lw_parent.lock()) w->Dynamic("zeb_controlgotfocus", {vr::Value(self())});
    return vr::defaultAnswer();
}

int32_t zeb_u_dw::rowfocuschanged(const Long& currentrow)
{
    if (inv_linkage.isValid()) inv_linkage->Dynamic("zeb_rowfocuschanged", {vr::Value(currentrow)});
    return vr::defaultAnswer();
}

void zeb_u_dw::zeb_rowchanged()
{
    if (inv_linkage.isValid()) inv_linkage->Dynamic("zeb_rowfocuschanged", {vr::Value(GetRow())});
}

void zeb_u_dw::zeb_rowmoved()
{
    if (auto service = inv_rowselect.lock()) service->zeb_rowmoved();
}

int32_t zeb_u_dw::itemfocuschanged(const Long& /*row*/, const vr::Ref<vr::DwObject>& dwo)
{
    if (!dwo.isValid()) return vr::defaultAnswer();
    if (!dwcontrol::microHelpOn()) return vr::defaultAnswer();
    n_cst_string lnv_string;
    std::string tag = Describe(dwo->Name() + ".tag");
    if (tag == "!" || tag == "?") tag.clear();
    String ls_microhelp = lnv_string.of_getkeyvalue(tag, std::string("microhelp"), std::string(";"));
    if (ls_microhelp.isNull() || ls_microhelp->find_first_not_of(' ') == std::string::npos) ls_microhelp = std::string();
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    if (auto w = lw_parent.lock()) w->Dynamic("zeb_microhelp", {vr::Value(*ls_microhelp)});
    return vr::defaultAnswer();
}
