// The framework's own message box: shows one error-service record (title, text, icon, one of six button
// sets, optional Print and comment buttons, optional time-out), sizes and centres itself from the text, and
// closes handing its copy of the record back with the answer in it.
#pragma once

#include "app/n_cst_errorattrib.h"
#include "controls/u_cb.h"
#include "controls/u_gb.h"
#include "controls/u_lv.h"
#include "controls/u_mle.h"
#include "controls/u_st.h"
#include "windows/w_response.h"

class zeb_w_message : public w_response {
    VR_CLASS(zeb_w_message, w_response)
public:
    zeb_w_message();

    vr::Ref<u_cb> cb_1;
    vr::Ref<u_cb> cb_2;
    vr::Ref<u_cb> cb_3;
    vr::Ref<u_cb> cb_userinput;
    vr::Ref<u_mle> mle_message;
    vr::Ref<u_cb> cb_print;
    vr::Ref<u_gb> gb_userinput;
    vr::Ref<u_mle> mle_userinput;
    vr::Ref<u_st> st_userinput;
    vr::Ref<u_lv> lv_bmp;

    VR_SCRIPT(long_t, timer, ());
    void zeb_preopen() override;
    Integer zeb_print() override;
    void zeb_close() override;
    void zeb_default() override;
    void zeb_cancel() override;
    VR_SCRIPT(void, zeb_userinput, ());
    // The initial layout: the message box sized to the text, the buttons lined up under it, the window
    // sized and centred over its parent. Always 1.
    VR_FUNC(Integer, of_paintinitialwindow, ());
    long_t close() override;

    // The controls' scripts.
    virtual void cb_1_clicked() { answerButton(*cb_1); }
    virtual void cb_2_clicked() { answerButton(*cb_2); }
    virtual void cb_3_clicked() { answerButton(*cb_3); }
    virtual void cb_userinput_clicked();
    virtual void cb_print_clicked() { PostEvent("zeb_print"); }

protected:
    void onCreated() override;

    n_cst_errorattrib inv_errorattrib;
    integer_t ii_buttonclicked = 0;
    integer_t ii_maxlines = 8;
    integer_t ii_maxlinelen = 60;
    integer_t ii_tabchars = 5;
    integer_t ii_charwidth = 33;
    integer_t ii_lineheight = 65;

private:
    // The button's number is the fourth character of its name ("cb_2" answers 2).
    void answerButton(vr::Control& button);
    // Closes handing back a copy of the record; the first closing path wins.
    void closeWithRecord();
    bool ib_answered = false;
};
VR_LAYER(zev_w_message, zeb_w_message);
VR_LAYER(w_message, zev_w_message);
