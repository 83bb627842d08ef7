// The about window's controls, its open (record to screen and title) and the extension layer's layout.
#include "app/w_about.h"

#include "runtime/core/globals.h"
#include "runtime/core/message.h"

// Builds the about box in two steps: onCreated makes the picture, labels and OK button with
// placeholder texts, then open replaces those texts from the record passed in the global message.
// The outer layer w_about runs the inherited onCreated first and then only moves what it made.
VR_DEFINE(zeb_w_about, zev_w_about, w_about)

namespace {

// The null test must come first, since the text is dereferenced after it; null and empty both
// count as missing.
bool filled(const vr::Nullable<std::string>& s) { return !s.isNull() && !s->empty(); }

}  // namespace

zeb_w_about::zeb_w_about()
{
    setClassDefault("x", 1000);
    setClassDefault("y", 541);
    setClassDefault("width", 1668);
    setClassDefault("height", 810);
}

void zeb_w_about::onCreated()
{
    Super::onCreated();
    setTitle(std::string("About"));
    p_about = addControl<u_p>("p_about");
    p_about->Move(29, 26);
    p_about->Resize(278, 247);
    p_about->setOriginalSize(true);
    // Makes one label of the shared column, so the three differ only in name, placeholder, top and
    // height.
    auto text = [this](const char* name, const char* placeholder, int32_t y, int32_t height) {
        vr::Ref<u_st> st = addControl<u_st>(name);
        st->setText(placeholder);
        st->Move(406, y);
        st->Resize(1167, height);
        st->setTextColor(33554432);
        st->setBackColor(79741120);
        st->setEnabled(true);  // read by the user: not greyed as a disabled static text draws
        return st;
    };
    st_application = text("st_application", "Application name...", 58, 65);
    st_version = text("st_version", "Version message...", 119, 65);
    cb_ok = addControl<u_cb>("cb_ok");
    cb_ok->setText("OK");
    cb_ok->Move(1270, 612);
    cb_ok->setTabOrder(20);
    cb_ok->setDefaultButton(true);
    cb_ok->on("clicked", *this, &zeb_w_about::cb_ok_clicked);
    st_copyright = text("st_copyright", "Copyright notice...", 180, 180);
}

zeb_w_about::long_t zeb_w_about::open()
{
    Super::open();
    vr::Ref<n_cst_aboutattrib> lnv_parm;
    if (vr::globals().message.isValid()) lnv_parm = vr::globals().message->PowerObjectParm.as<n_cst_aboutattrib>();
    // Copies the record into the window's own member; without a valid one the member keeps its
    // initial values.
    if (lnv_parm.isValid()) inv_aboutattrib = *lnv_parm.checked();
    ib_disableclosequery = true;

    if (filled(inv_aboutattrib.is_logo)) p_about->setPictureName(*inv_aboutattrib.is_logo);
    if (filled(inv_aboutattrib.is_application)) {
        st_application->setText(*inv_aboutattrib.is_application);
        setTitle("About " + *inv_aboutattrib.is_application);
    } else {
        // Clears the placeholder, which would otherwise stay on screen when no name was given.
        st_application->setText("");
        setTitle(std::string("About"));
    }
    st_version->setText(filled(inv_aboutattrib.is_version) ? *inv_aboutattrib.is_version : std::string());
    st_copyright->setText(filled(inv_aboutattrib.is_copyright) ? *inv_aboutattrib.is_copyright : std::string());
    return vr::defaultAnswer();
}

// The inherited call must come first because it creates the controls moved here. Label widths stay
// as they were: 470 + 1167 = 1637, still inside the default window width of 1668.
void w_about::onCreated()
{
    Super::onCreated();
    setX(530);
    setY(260);
    setHeight(596);
    st_application->Move(470, 39);
    st_version->Move(470, 100);
    st_copyright->Move(470, 161);
    cb_ok->Move(1263, 404);
}
