// The SQL spy's inspect window: a modal dialog that shows the statement the spy holds, lets the user edit
// its heading and SQL text, and answers Step (0), Resume (0, and the spy back in batch mode), Cancel (2) or
// Cancel All (1). It closes only through its four buttons, so its answer is always one of them.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_mle.h"
#include "windows/w_response.h"

class zeb_w_sqlspyinspect : public w_response {
    VR_CLASS(zeb_w_sqlspyinspect, w_response)
public:
    zeb_w_sqlspyinspect();

    vr::Ref<u_cb> cb_step;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_cb> cb_cancelall;
    vr::Ref<u_mle> mle_currentheading;
    vr::Ref<u_mle> mle_currentsyntax;
    vr::Ref<u_cb> cb_resume;

    void zeb_preopen() override;
    // Any close but the buttons' is refused (1).
    long_t closequery() override;
    // Hands both texts to the spy and closes with the pressed button's answer (-1 for any other button).
    VR_FUNC(void, of_populatebeforeclose, (const vr::Ref<vr::CommandButton>& acb_pressed));

    virtual void cb_step_clicked();
    virtual void cb_resume_clicked();
    virtual void cb_cancel_clicked();
    virtual void cb_cancelall_clicked();

protected:
    void onCreated() override;

private:
    bool ib_closingbybutton = false;
};
VR_LAYER(zev_w_sqlspyinspect, zeb_w_sqlspyinspect);
VR_LAYER(w_sqlspyinspect, zev_w_sqlspyinspect);
