// zeb_u_dw's command events: the edit commands on the current cell, the row commands, the page moves,
// print preview with its ruler and zoom, printing without a dialog and the services' dialogs. A command
// whose service is off does nothing and answers its fixed value. A command that changes the data refuses
// (-1, nothing done) while the pane is not enabled, or lies in something that is not: that is how the
// rights close a pane, and a command may come after they did.
#include <cstdlib>

#include "dwcontrol/u_dw.h"
#include "runtime/builtins/builtins.h"

namespace {

// The answer of a service's event by name, as a number; `fallback` when it gave none.
int64_t answerOf(const vr::Value& v, int64_t fallback = -1)
{
    return v.isNull() ? fallback : v.toInt64();
}

bool boolOf(const vr::Value& v)
{
    return !v.isNull() && v.toBool();
}

}  // namespace

zeb_u_dw::integer_t zeb_u_dw::zeb_clear() { return enabledWithParents() ? int16_t(Clear()) : int16_t(-1); }
zeb_u_dw::integer_t zeb_u_dw::zeb_copy() { return int16_t(Copy()); }
zeb_u_dw::integer_t zeb_u_dw::zeb_cut() { return enabledWithParents() ? int16_t(Cut()) : int16_t(-1); }
zeb_u_dw::integer_t zeb_u_dw::zeb_paste() { return enabledWithParents() ? int16_t(Paste()) : int16_t(-1); }
zeb_u_dw::integer_t zeb_u_dw::zeb_undo() { return enabledWithParents() ? int16_t(Undo()) : int16_t(-1); }
zeb_u_dw::integer_t zeb_u_dw::zeb_selectall() { return int16_t(SelectText(1, 32767)); }

int32_t zeb_u_dw::zeb_insertrow()
{
    if (!enabledWithParents()) return -1;
    int32_t ll_row = GetRow();
    if (ll_row < 0) ll_row = 0;
    int32_t rc;
    if (inv_rowmanager.isValid()) rc = static_cast<int32_t>(answerOf(inv_rowmanager->Dynamic("zeb_insertrow", {vr::Value(ll_row)})));
    else rc = InsertRow(ll_row);
    if (inv_linkage.isValid()) inv_linkage->Dynamic("zeb_insertrow", {vr::Value(rc)});
    return rc;
}

int32_t zeb_u_dw::zeb_addrow()
{
    if (!enabledWithParents()) return -1;
    int32_t rc;
    if (inv_rowmanager.isValid()) rc = static_cast<int32_t>(answerOf(inv_rowmanager->Dynamic("zeb_addrow")));
    else rc = InsertRow(0);
    if (inv_linkage.isValid()) inv_linkage->Dynamic("zeb_insertrow", {vr::Value(rc)});
    return rc;
}

zeb_u_dw::integer_t zeb_u_dw::zeb_deleterow()
{
    if (!enabledWithParents()) return -1;
    int16_t rc;
    if (inv_rowmanager.isValid()) rc = static_cast<int16_t>(answerOf(inv_rowmanager->Dynamic("zeb_deleterow")));
    else rc = static_cast<int16_t>(DeleteRow(0));
    if (inv_linkage.isValid() && rc > 0) inv_linkage->Dynamic("zeb_deleterow", {vr::Value(int32_t(0))});
    return rc;
}

int32_t zeb_u_dw::zeb_restorerow()
{
    if (!enabledWithParents()) return -1;
    if (!inv_rowmanager.isValid()) return 0;
    return static_cast<int32_t>(answerOf(inv_rowmanager->Dynamic("zeb_restorerow"), 0));
}

zeb_u_dw::integer_t zeb_u_dw::zeb_firstpage() { return int16_t(ScrollToRow(0)); }
int32_t zeb_u_dw::zeb_nextpage() { return ScrollNextPage(); }
int32_t zeb_u_dw::zeb_previouspage() { return ScrollPriorPage(); }

int32_t zeb_u_dw::zeb_lastpage()
{
    const int32_t rc = ScrollToRow(2147483647);
    if (rc <= 0) return rc;
    const vr::Value first = ObjectGet("DataPane.FirstRowOnPage");
    const std::string text = first.isNull() ? std::string() : first.toString();
    if (!vr::IsNumber(text)) return -1;
    return vr::Long(text);
}

zeb_u_dw::integer_t zeb_u_dw::zeb_printimmediate() { return int16_t(Print(true)); }

bool zeb_u_dw::zeb_printpreview()
{
    bool lb_result = false;
    if (inv_printpreview.isValid()) {
        lb_result = !boolOf(inv_printpreview->Dynamic("of_getenabled"));
        inv_printpreview->Dynamic("of_setenabled", {vr::Value(lb_result)});
    }
    return lb_result;
}

bool zeb_u_dw::zeb_ruler()
{
    bool lb_result = false;
    if (inv_printpreview.isValid() && boolOf(inv_printpreview->Dynamic("of_getenabled"))) {
        lb_result = !boolOf(inv_printpreview->Dynamic("of_getruler"));
        inv_printpreview->Dynamic("of_setruler", {vr::Value(lb_result)});
    }
    return lb_result;
}

zeb_u_dw::integer_t zeb_u_dw::zeb_zoom()
{
    if (!inv_printpreview.isValid() || !boolOf(inv_printpreview->Dynamic("of_getenabled"))) return -1;
    return static_cast<int16_t>(answerOf(inv_printpreview->Dynamic("of_setzoom")));
}

void zeb_u_dw::zeb_finddlg()
{
    if (inv_find.isValid()) inv_find->Dynamic("zeb_finddlg");
}

void zeb_u_dw::zeb_replacedlg()
{
    if (!enabledWithParents()) return;
    if (inv_find.isValid()) inv_find->Dynamic("zeb_replacedlg");
}

zeb_u_dw::integer_t zeb_u_dw::zeb_filterdlg()
{
    return inv_filter.isValid() ? static_cast<int16_t>(answerOf(inv_filter->Dynamic("zeb_filterdlg"))) : int16_t(-1);
}

zeb_u_dw::integer_t zeb_u_dw::zeb_sortdlg()
{
    auto service = inv_sort.lock();
    if (!service) return -1;
    const Integer rc = service->zeb_sortdlg();
    return rc.isNull() ? int16_t(-1) : *rc;
}

zeb_u_dw::integer_t zeb_u_dw::zeb_values()
{
    if (!enabledWithParents()) return -1;
    return inv_querymode.isValid() ? static_cast<int16_t>(answerOf(inv_querymode->Dynamic("zeb_values"))) : int16_t(-1);
}

zeb_u_dw::integer_t zeb_u_dw::zeb_operators()
{
    if (!enabledWithParents()) return -1;
    return inv_querymode.isValid() ? static_cast<int16_t>(answerOf(inv_querymode->Dynamic("zeb_operators"))) : int16_t(-1);
}
