// The sort service of the DataPane control: sorts by a sort string, by a click on a column header (the
// header object named column + suffix; a repeated click reverses the order), through the engine's own sort
// dialog (style 0) or one of the framework's three sort dialogs (styles 1-3). With display values on, a
// column that shows a code table's display text, or a display format, sorts on the text the user sees.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"
#include "dwservices/sort/n_cst_sortattrib.h"
#include "runtime/datapane/dw_object.h"

class zeb_n_cst_dwsrv_sort : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_sort, n_cst_dwsrv)
public:
    VR_SCRIPT(Integer, zeb_clicked, (const Integer& ai_xpos, const Integer& ai_ypos, const Long& al_row,
                                     vr::Ref<vr::DwObject>& adwo_obj));
    VR_SCRIPT(Integer, zeb_sortdlg, ());
    VR_FUNC(Boolean, of_getusedisplay, ());
    VR_FUNC(Boolean, of_getvisibleonly, ());
    VR_FUNC(Integer, of_setsort, (const String& as_format));
    VR_FUNC(String, of_getsort, ());
    VR_FUNC(Integer, of_setvisibleonly, (const Boolean& ab_visible));
    VR_FUNC(Integer, of_sort, ());
    VR_FUNC(Integer, of_getexclude, (StringArray& as_excludecols));
    VR_FUNC(Integer, of_setexclude, (const StringArray& as_excludecols));
    VR_FUNC(Integer, of_setusedisplay, (const Boolean& ab_usedisplay));
    VR_FUNC(Integer, of_setstyle, (const Integer& ai_style));
    VR_FUNC(Integer, of_getstyle, ());
    VR_FUNC(Integer, of_setcolumnheader, (const Boolean& ab_switch));
    VR_FUNC(Boolean, of_getcolumnheader, ());

protected:
    virtual Boolean of_usesdisplayvalue(const String& as_column);
    virtual Integer of_buildsortattrib(vr::Ref<n_cst_sortattrib>& anv_sortattrib);
    virtual Integer of_parsesortattrib(const String& as_originalsort, vr::Ref<n_cst_sortattrib>& anv_sortattrib);
    // The answer of a framework sort dialog, left in the message object's object reference when it closed:
    // its return code (1 OK, 0 cancelled) and, on OK, the sort string. No answer counts as cancelled.
    virtual Integer of_sortdialoganswer(const vr::Ref<vr::Object>& apo_answer, String& as_sort);
    // The expression a display-value criterion sorts on ("" when the column shows no display value).
    std::string displayExpression(const std::string& column);

    Boolean ib_columnheadersort = false;
    Boolean ib_visibleonly = true;
    Boolean ib_displayvalues = false;
    Integer ii_style = int16_t(0);
    StringArray is_excludecolumns;
    String is_sortcolumn = std::string();
    String is_sortorder = std::string();
};
VR_LAYER(zev_n_cst_dwsrv_sort, zeb_n_cst_dwsrv_sort);
VR_LAYER(n_cst_dwsrv_sort, zev_n_cst_dwsrv_sort);
