// The print-preview service: the DataPane's preview properties read and written through its Object path,
// page numbers through Describe's Evaluate, the zoom dialog opened by class name.
#include "dwservices/printpreview/n_cst_dwsrv_printpreview.h"

#include "dwservices/printpreview/n_cst_zoomattrib.h"
#include "foundation/n_cst_conversion.h"
#include "runtime/builtins/number.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/window.h"

VR_DEFINE(zeb_n_cst_dwsrv_printpreview, zev_n_cst_dwsrv_printpreview, n_cst_dwsrv_printpreview)

using Integer = zeb_n_cst_dwsrv_printpreview::Integer;
using Boolean = zeb_n_cst_dwsrv_printpreview::Boolean;

namespace {

constexpr const char* kPreview = "DataPane.Print.Preview";
constexpr const char* kRulers = "DataPane.Print.Preview.Rulers";
constexpr const char* kZoom = "DataPane.Print.Preview.Zoom";

std::string textOf(const vr::Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

}  // namespace

Integer zeb_n_cst_dwsrv_printpreview::of_evaluate(const std::string& as_expression)
{
    if (!idw_requestor.isValid()) return int16_t(-1);
    const std::string ls_answer = idw_requestor->Describe("evaluate ('" + as_expression + "', 1)");
    if (!vr::IsNumber(ls_answer)) return int16_t(-1);
    return vr::Integer(ls_answer);
}

// The page shown: Describe evaluates Page() for the page on screen.
Integer zeb_n_cst_dwsrv_printpreview::of_page() { return of_evaluate("Page()"); }
Integer zeb_n_cst_dwsrv_printpreview::of_pagecount() { return of_evaluate("PageCount()"); }
Integer zeb_n_cst_dwsrv_printpreview::of_pageacross() { return of_evaluate("PageAcross()"); }
Integer zeb_n_cst_dwsrv_printpreview::of_pagecountacross() { return of_evaluate("PageCountAcross()"); }

Integer zeb_n_cst_dwsrv_printpreview::of_firstpage()
{
    if (!idw_requestor.isValid()) return int16_t(-1);
    return vr::Integer(idw_requestor->ScrollToRow(0));
}

Integer zeb_n_cst_dwsrv_printpreview::of_lastpage()
{
    if (!idw_requestor.isValid()) return int16_t(-1);
    return vr::Integer(idw_requestor->ScrollToRow(2147483647));
}

Boolean zeb_n_cst_dwsrv_printpreview::of_getswitch(const std::string& as_property)
{
    if (!idw_requestor.isValid()) return vr::null;
    const vr::Value lv_value = idw_requestor->ObjectGet(as_property);
    if (lv_value.isNull()) return vr::null;
    const std::string ls_value = textOf(lv_value);
    if (ls_value == "?") return vr::null;
    n_cst_conversion lnv_conversion;
    return lnv_conversion.of_boolean(String(ls_value));
}

Integer zeb_n_cst_dwsrv_printpreview::of_setproperty(const std::string& as_property, const vr::Value& aa_value)
{
    if (!idw_requestor.isValid() || aa_value.isNull()) return int16_t(-1);
    // The DataPane refuses what it cannot show (a zoom outside 1-1000 %): that is no success.
    return int16_t(idw_requestor->ObjectSet(as_property, aa_value).empty() ? 1 : -1);
}

Boolean zeb_n_cst_dwsrv_printpreview::of_getenabled() { return of_getswitch(kPreview); }
Boolean zeb_n_cst_dwsrv_printpreview::of_getruler() { return of_getswitch(kRulers); }

Integer zeb_n_cst_dwsrv_printpreview::of_setenabled(const Boolean& ab_enabled)
{
    return of_setproperty(kPreview, ab_enabled.isNull() ? vr::Value() : vr::Value(*ab_enabled));
}

Integer zeb_n_cst_dwsrv_printpreview::of_setruler(const Boolean& ab_display)
{
    return of_setproperty(kRulers, ab_display.isNull() ? vr::Value() : vr::Value(*ab_display));
}

Integer zeb_n_cst_dwsrv_printpreview::of_setzoom(const Integer& ai_zoom)
{
    return of_setproperty(kZoom, ai_zoom.isNull() ? vr::Value() : vr::Value(int32_t(*ai_zoom)));
}

Integer zeb_n_cst_dwsrv_printpreview::of_getzoom()
{
    if (!idw_requestor.isValid()) return int16_t(-1);
    const std::string ls_zoom = textOf(idw_requestor->ObjectGet(kZoom));
    if (!vr::IsNumber(ls_zoom)) return int16_t(-1);
    return vr::Integer(ls_zoom);
}

Integer zeb_n_cst_dwsrv_printpreview::of_setzoom()
{
    n_cst_zoomattrib lnv_zoomattrib;
    if (!idw_requestor.isValid()) return int16_t(-1);
    lnv_zoomattrib.idw_obj = idw_requestor;
    // By name, so that a descendant's reading of the zoom is the one used.
    const vr::Value lv_zoom = Dynamic("of_getzoom");
    lnv_zoomattrib.ii_zoom = lv_zoom.isNull() ? int16_t(-1) : vr::Integer(lv_zoom.toInt64());
    if (*lnv_zoomattrib.ii_zoom == -1) return int16_t(-1);

    // The dialog takes its own copy of the record; the one handed over goes when the dialog has closed.
    vr::Ref<n_cst_zoomattrib> lnv_parm = vr::create<n_cst_zoomattrib>();
    *lnv_parm.checked() = lnv_zoomattrib;
    vr::Ref<vr::Window> lw_zoom;
    const int li_opened = vr::OpenWithParm(lw_zoom, vr::Value(vr::Ref<vr::Object>(lnv_parm)), "w_zoom");
    vr::destroy(lnv_parm);
    // A dialog that never opened left no answer: the message holds whatever an earlier one put there.
    if (li_opened < 1 || !vr::globals().message.isValid()) return int16_t(-1);
    return vr::Integer(vr::globals().message->DoubleParm);
}
