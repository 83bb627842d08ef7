// The protocol every framework sort and filter dialog follows, written once: the record arrives in the
// message object at open, the dialog centres itself and closes without a close query, and it answers
// exactly once with an n_cst_returnattrib: 1 and the built string through OK, 0 and "" through Cancel or
// any other way of closing (the title-bar close included).
#pragma once

#include "dwservices/sort/n_cst_returnattrib.h"
#include "windows/w_response.h"

class zeb_w_returndialog : public w_response {
    VR_CLASS(zeb_w_returndialog, w_response)
public:
    long_t open() override;
    long_t close() override;
    void zeb_cancel() override;

    // The controls' scripts: OK and Cancel raise the window's events.
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }

protected:
    // The record handed to OpenWithParm (the message object's object reference), read once at open.
    virtual void of_takeparm(const vr::Ref<vr::Object>& apo_parm) { (void)apo_parm; }
    // Writes the answer and closes, leaving a copy of it in the message object.
    void of_answer(int16_t ai_rc, const std::string& as_rs);

    n_cst_returnattrib inv_return;
};
VR_LAYER(zev_w_returndialog, zeb_w_returndialog);
VR_LAYER(w_returndialog, zev_w_returndialog);
