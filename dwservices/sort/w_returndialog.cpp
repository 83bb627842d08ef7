// The shared open, answer and close sequence of the sort and filter dialogs.
#include "dwservices/sort/w_returndialog.h"

#include "runtime/core/globals.h"
#include "runtime/core/message.h"

VR_DEFINE(zeb_w_returndialog, zev_w_returndialog, w_returndialog)

zeb_w_returndialog::long_t zeb_w_returndialog::open()
{
    Super::open();
    vr::Ref<vr::Object> lpo_parm;
    if (vr::globals().message.isValid()) lpo_parm = vr::globals().message->PowerObjectParm;
    of_takeparm(lpo_parm);
    of_setbase(true);
    if (inv_base.isValid()) inv_base->of_center();
    ib_disableclosequery = true;
    return vr::defaultAnswer();
}

void zeb_w_returndialog::zeb_cancel()
{
    Super::zeb_cancel();
    of_answer(0, std::string());
}

zeb_w_returndialog::long_t zeb_w_returndialog::close()
{
    Super::close();
    // Closing without OK or Cancel (title bar, system menu) answers as Cancel does.
    if (!inv_return.ii_rc.isNull() && *inv_return.ii_rc == -99) TriggerEvent("zeb_cancel");
    return vr::defaultAnswer();
}

void zeb_w_returndialog::of_answer(int16_t ai_rc, const std::string& as_rs)
{
    inv_return.ii_rc = ai_rc;
    inv_return.is_rs = as_rs;
    vr::Ref<n_cst_returnattrib> lnv_copy = vr::create<n_cst_returnattrib>();
    *lnv_copy.checked() = inv_return;
    vr::CloseWithReturn(self(), vr::Value(vr::Ref<vr::Object>(lnv_copy)));
}
