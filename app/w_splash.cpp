// The splash window's controls and frame lines, its open (record to screen, top-most) and the wait after
// which it closes itself.
#include "app/w_splash.h"

#include "foundation/n_cst_datetime.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"

// Lays out a frameless window with provisional texts, replaces them from a splash record and
// closes the window once the record's display time is over. open takes the record from the global
// message object and keeps a copy in inv_splashattrib. zeb_postopen reads the time from that copy,
// so it depends on open having run. The w_splash layer changes only the typeface of the
// application name.
VR_DEFINE(zeb_w_splash, zev_w_splash, w_splash)

namespace {

// Folds null and empty into one case, so callers can set a text or test for emptiness without
// touching a null value.
std::string shown(const vr::Nullable<std::string>& s) { return !s.isNull() && !s->empty() ? *s : std::string(); }

}  // namespace

zeb_w_splash::zeb_w_splash()
{
    setClassDefault("x", 744);
    setClassDefault("y", 781);
    // The frame lines in onCreated are placed by this size: ln_3 at 2141 and ln_2 at 909 each lie
    // 4 inside the right and lower edges. A new width or height means moving them too.
    setClassDefault("width", 2145);
    setClassDefault("height", 913);
    setClassDefault("titlebar", false);
    setClassDefault("controlmenu", false);
    setClassDefault("minbox", false);
    setClassDefault("maxbox", false);
    setClassDefault("border", false);
    setClassDefault("resizable", false);
}

void zeb_w_splash::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Splash"));
    st_copyright = addControl<u_st>("st_copyright");
    st_copyright->setText("Copyright notice...");
    st_copyright->Move(118, 781);
    st_copyright->Resize(1953, 65);
    st_copyright->setProperty("alignment", int32_t{1});
    st_copyright->setBackColor(79741120);
    st_copyright->setTextSize(-6);

    st_version = addControl<u_st>("st_version");
    st_version->setText("version message...");
    st_version->Move(605, 426);
    st_version->Resize(1476, 65);
    st_version->setBackColor(79741120);

    st_application = addControl<u_st>("st_application");
    st_application->setText("Application name...");
    st_application->Move(605, 305);
    st_application->Resize(1476, 125);
    st_application->setBackColor(79741120);
    st_application->setTextSize(-19);
    st_application->setWeight(700);

    gb_allaround = addControl<u_gb>("gb_allaround");
    gb_allaround->setText("");
    gb_allaround->Move(50, 23);
    gb_allaround->Resize(2049, 836);
    gb_allaround->setTabOrder(0);
    gb_allaround->setBackColor(79741120);

    // Labels the user reads: in their text colour, not greyed as a disabled static text draws (they take no
    // focus either way). The window itself stays enabled for the same reason: nothing on it reacts to input.
    for (vr::Ref<u_st>* st : {&st_copyright, &st_version, &st_application}) (*st)->setEnabled(true);

    struct LineSpec {
        vr::Ref<vr::Line>* line;
        const char* name;
        int32_t bx, by, ex, ey;
        int32_t color;
    };
    // With the window's border switched off, these four lines are its edge: top and left share one
    // colour, bottom and right the other. Their far ends run past the window's size, so they meet
    // at the corners.
    const LineSpec lines[] = {{&ln_1, "ln_1", 0, 4, 2361, 4, 16777215},
                              {&ln_2, "ln_2", 0, 909, 2358, 909, 8421504},
                              {&ln_3, "ln_3", 2141, 0, 2141, 1098, 8421504},
                              {&ln_4, "ln_4", 4, 0, 4, 1098, 16777215}};
    // Each entry holds the address of a member, so the loop can create the line and store it in
    // ln_1 to ln_4 in one step.
    for (const LineSpec& l : lines) {
        *l.line = addControl<vr::Line>(l.name);
        (*l.line)->setBeginX(l.bx);
        (*l.line)->setBeginY(l.by);
        (*l.line)->setEndX(l.ex);
        (*l.line)->setEndY(l.ey);
        (*l.line)->setProperty("linethickness", int32_t{7});
        (*l.line)->setProperty("linecolor", l.color);
        (*l.line)->setEnabled(false);
    }

    p_splash = addControl<u_p>("p_splash");
    // No size is given, because the picture is shown at its original size.
    p_splash->Move(89, 84);
    p_splash->setOriginalSize(true);
}

zeb_w_splash::long_t zeb_w_splash::open()
{
    Super::open();
    ib_disableclosequery = true;
    setTopMost(true);
    gb_allaround->SetPosition(1);  // behind the texts and the picture
    vr::Ref<n_cst_splashattrib> lnv_parm;
    if (vr::globals().message.isValid()) lnv_parm = vr::globals().message->PowerObjectParm.as<n_cst_splashattrib>();
    // Without a splash record the defaults stay, and the texts set below come from those instead.
    if (lnv_parm.isValid()) inv_splashattrib = *lnv_parm.checked();
    // The test also guards the dereference, since a null logo comes back from shown as empty; the
    // picture is then left as it was.
    if (!shown(inv_splashattrib.is_logo).empty()) p_splash->setPictureName(*inv_splashattrib.is_logo);
    // A missing text blanks its label, so the provisional wording from onCreated does not stay on
    // screen.
    st_copyright->setText(shown(inv_splashattrib.is_copyright));
    st_application->setText(shown(inv_splashattrib.is_application));
    st_version->setText(shown(inv_splashattrib.is_version));
    return vr::defaultAnswer();
}

void zeb_w_splash::zeb_postopen()
{
    // The runtime's wait lets other windows work and sleeps between passes: nothing spins meanwhile.
    n_cst_datetime lnv_datetime;
    // A null display time counts as 0 seconds.
    const int16_t li_seconds = inv_splashattrib.ii_secondsvisible.valueOr(0);
    lnv_datetime.of_wait(vr::Nullable<uint32_t>(static_cast<uint32_t>(static_cast<int32_t>(li_seconds))));
    // Other code can run during the wait and may have closed the window already, so it is closed
    // here only if still open.
    if (isOpen()) vr::Close(self());
}

void w_splash::onCreated()
{
    // Must run first, since it creates the st_application control used next.
    Super::onCreated();
    st_application->setFaceName("Arial");
}
