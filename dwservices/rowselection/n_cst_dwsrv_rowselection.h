// The row-selection service: the user selects rows of a DataPane control with the mouse, one at a time
// (style 0), each click toggling its row (1), or extended (2: a plain click selects one row, Ctrl toggles,
// Shift selects from the anchor). In the extended style a Ctrl click, and a plain click on a row already
// selected, act when the button comes up, so that pressing on a selection to drag it keeps it. A row another
// service made current (a find, a new row) is highlighted as a plain click on it would highlight it.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"
#include "runtime/datapane/dw_object.h"

class zeb_n_cst_dwsrv_rowselection : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_rowselection, n_cst_dwsrv)
public:
    using LongArray = vr::Array<Long>;

    VR_SCRIPT(Integer, zeb_clicked, (const Integer& ai_xpos, const Integer& ai_ypos, const Long& al_row,
                                     vr::Ref<vr::DwObject>& adwo_obj));
    VR_SCRIPT(void, zeb_lbuttondown, (const ULong& aul_flags, const Integer& ai_xpos, const Integer& ai_ypos));
    VR_SCRIPT(void, zeb_lbuttonup, (const ULong& aul_flags, const Integer& ai_xpos, const Integer& ai_ypos));
    VR_SCRIPT(void, zeb_rbuttonup, (const Integer& ai_xpos, const Integer& ai_ypos, const Long& al_row,
                                    const vr::Ref<vr::DwObject>& adwo_obj));
    VR_SCRIPT(void, zeb_rbuttondown, (const Integer& ai_xpos, const Integer& ai_ypos, const Long& al_row,
                                      const vr::Ref<vr::DwObject>& dwo_obj));
    // Another service made another row current: it is highlighted as a plain click on it highlights it (the
    // only one in the single style), so that the row shown as chosen is the row that the next key edits.
    VR_SCRIPT(void, zeb_rowmoved, ());
    VR_FUNC(Long, of_selectedcount, (LongArray& al_selectedrows));
    VR_FUNC(Integer, of_invertselection, ());
    VR_FUNC(Integer, of_setstyle, (const Integer& ai_style));
    VR_FUNC(Integer, of_getstyle, ());
    VR_FUNC(Integer, of_rowselect, (const Long& al_row));

protected:
    virtual Integer of_rowselectsingle(const Long& al_row);
    virtual Integer of_rowselectmulti(const Long& al_row);
    virtual Integer of_rowselectext(const Long& al_row, const Boolean& ab_cntrlpressed, const Boolean& ab_shiftpressed);
    virtual Integer of_buttonup();

    Integer ii_style = int16_t(0);
    Long il_prevclickedrow = 0;
    Boolean ib_prevcntrl = false;
    Boolean ib_prevshift = false;
    Long il_anchorrow = 0;
    Boolean ib_lbuttonpressed = false;
    Boolean ib_rbuttonpressed = false;

private:
    void moveTo(int32_t row);
};
VR_LAYER(zev_n_cst_dwsrv_rowselection, zeb_n_cst_dwsrv_rowselection);
VR_LAYER(n_cst_dwsrv_rowselection, zev_n_cst_dwsrv_rowselection);
