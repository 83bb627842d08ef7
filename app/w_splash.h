// The start-up splash: a borderless, top-most window with the application's logo, name, version and legal
// notice that closes itself after its display time, letting the program's other windows work meanwhile.
#pragma once

#include "app/n_cst_splashattrib.h"
#include "controls/u_gb.h"
#include "controls/u_p.h"
#include "controls/u_st.h"
#include "runtime/ui/line.h"
#include "windows/w_popup.h"

class zeb_w_splash : public w_popup {
    VR_CLASS(zeb_w_splash, w_popup)
public:
    zeb_w_splash();

    vr::Ref<u_st> st_copyright;
    vr::Ref<u_st> st_version;
    vr::Ref<u_st> st_application;
    vr::Ref<u_gb> gb_allaround;
    vr::Ref<vr::Line> ln_1;
    vr::Ref<vr::Line> ln_2;
    vr::Ref<vr::Line> ln_3;
    vr::Ref<vr::Line> ln_4;
    vr::Ref<u_p> p_splash;

    n_cst_splashattrib inv_splashattrib;

    long_t open() override;
    void zeb_postopen() override;

protected:
    void onCreated() override;
};
VR_LAYER(zev_w_splash, zeb_w_splash);

// The splash window applications open: its own face for the name.
class w_splash : public zev_w_splash {
    VR_CLASS(w_splash, zev_w_splash)
protected:
    void onCreated() override;
};
