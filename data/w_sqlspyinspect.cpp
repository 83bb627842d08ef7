// The inspect window's layout, its first display and the answer of each button.
#include "data/w_sqlspyinspect.h"

#include "data/diagnostic_window_support.h"

// Lets the user see and edit one held statement, then returns a number that tells the spy what to
// do with it. zeb_preopen copies heading and syntax from the spy into the two edits. The four
// click handlers all go through of_populatebeforeclose, which writes the texts back, picks the
// code and closes. The flag ib_closingbybutton links that method to closequery, which refuses a
// close while it is unset.
VR_DEFINE(zeb_w_sqlspyinspect, zev_w_sqlspyinspect, w_sqlspyinspect)

zeb_w_sqlspyinspect::zeb_w_sqlspyinspect()
{
    setClassDefault("width", 1561);
    setClassDefault("height", 637);
    setClassDefault("controlmenu", false);
    setClassDefault("backcolor", 80263328);
}

void zeb_w_sqlspyinspect::onCreated()
{
    Super::onCreated();
    setTitle(std::string("SQLSpy - Inspect Current SQL"));
    auto button = [this](vr::Ref<u_cb>& slot, const char* name, const char* text, int32_t y, int32_t tab) {
        slot = addControl<u_cb>(name);
        slot->setText(text);
        slot->Move(1160, y);
        slot->Resize(353, 93);
        slot->setTabOrder(tab);
    };
    auto edit = [this](vr::Ref<u_mle>& slot, const char* name, int32_t y, int32_t height, int32_t tab) {
        slot = addControl<u_mle>(name);
        slot->Move(36, y);
        slot->Resize(1078, height);
        slot->setTabOrder(tab);
        slot->setVScrollBar(true);
    };
    // Creation order is not the tab order, which runs heading 10, syntax 20, Step 30, Resume 40,
    // Cancel 50, Cancel All 60.
    button(cb_step, "cb_step", "&Step", 45, 30);
    button(cb_cancel, "cb_cancel", "&Cancel", 311, 50);
    button(cb_cancelall, "cb_cancelall", "Cancel &All", 426, 60);
    edit(mle_currentheading, "mle_currentheading", 42, 87, 10);
    mle_currentheading->setTextColor(33554432);
    mle_currentheading->setBackColor(1090519039);
    edit(mle_currentsyntax, "mle_currentsyntax", 151, 375, 20);
    mle_currentsyntax->setBackColor(16777215);
    button(cb_resume, "cb_resume", "&Resume", 161, 40);

    cb_step->on("clicked", *this, &zeb_w_sqlspyinspect::cb_step_clicked);
    cb_resume->on("clicked", *this, &zeb_w_sqlspyinspect::cb_resume_clicked);
    cb_cancel->on("clicked", *this, &zeb_w_sqlspyinspect::cb_cancel_clicked);
    cb_cancelall->on("clicked", *this, &zeb_w_sqlspyinspect::cb_cancelall_clicked);
}

void zeb_w_sqlspyinspect::zeb_preopen()
{
    ib_disableclosequery = true;
    // Focus goes to the SQL text, although the heading comes first in the tab order.
    mle_currentsyntax->SetFocus();
    // With no spy both edits stay empty and the buttons still close the window.
    if (vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy()) {
        mle_currentheading->setText(spy->of_getcurrentheading().valueOr(""));
        mle_currentsyntax->setText(spy->of_getcurrentsyntax().valueOr(""));
    }
    vr::data::switchPreferencesWhereStorable(*this);
}

zeb_w_sqlspyinspect::long_t zeb_w_sqlspyinspect::closequery()
{
    // The title bar, the keyboard or the desktop would leave the spy without an answer: the window stays.
    if (!ib_closingbybutton) return 1;
    return Super::closequery();
}

void zeb_w_sqlspyinspect::of_populatebeforeclose(const vr::Ref<vr::CommandButton>& acb_pressed)
{
    int32_t code = -1;
    vr::Ref<n_cst_sqlspy> spy = vr::data::windowSqlSpy();
    // Both texts go back whichever button was pressed, Cancel included, and before the close,
    // while the edits can still be read.
    if (spy) {
        spy->of_setcurrentheading(mle_currentheading->text());
        spy->of_setcurrentsyntax(mle_currentsyntax->text());
    }
    // Buttons are told apart by object identity, not by name; a null reference matches none and
    // keeps the -1.
    const vr::Object* pressed = acb_pressed.get();
    if (pressed && pressed == cb_cancel.get()) code = 2;
    else if (pressed && pressed == cb_cancelall.get()) code = 1;
    else if (pressed && pressed == cb_step.get()) code = 0;
    else if (pressed && pressed == cb_resume.get()) {
        // Resume returns the same 0 as Step, so batch mode is the only difference the spy sees. It
        // is set before the window closes, so it already holds when the answer arrives.
        if (spy) spy->of_setbatchmode(true);
        code = 0;
    }
    // Must come before the close call, or closequery would answer 1 and the window would stay
    // open.
    ib_closingbybutton = true;
    vr::CloseWithReturn(self(), vr::Value(code));
}

void zeb_w_sqlspyinspect::cb_step_clicked() { of_populatebeforeclose(cb_step); }
void zeb_w_sqlspyinspect::cb_resume_clicked() { of_populatebeforeclose(cb_resume); }
void zeb_w_sqlspyinspect::cb_cancel_clicked() { of_populatebeforeclose(cb_cancel); }
void zeb_w_sqlspyinspect::cb_cancelall_clicked() { of_populatebeforeclose(cb_cancelall); }
