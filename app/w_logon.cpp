// The logon window's controls, its open (record to screen, focus), the OK and Cancel paths and the
// extension layer's layout and default value.
#include "app/w_logon.h"

#include "app/gnv_app.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/io/profile.h"
#include "runtime/ui/platform_dialogs.h"

VR_DEFINE(zeb_w_logon, zev_w_logon, w_logon)

namespace {

bool emptyText(const std::string& s) { return s.empty(); }

}  // namespace

zeb_w_logon::zeb_w_logon()
{
    setClassDefault("x", 705);
    setClassDefault("y", 516);
    setClassDefault("width", 2241);
    setClassDefault("height", 548);
}

void zeb_w_logon::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Logon"));
    p_logo = addControl<u_p>("p_logo");
    p_logo->Move(36, 45);
    p_logo->setOriginalSize(true);

    st_help = addControl<u_st>("st_help");
    st_help->setText("Enter a User ID and password to log onto ");
    st_help->Move(417, 45);
    st_help->Resize(1377, 65);
    st_help->setBackColor(79741120);

    cb_ok = addControl<u_cb>("cb_ok");
    cb_ok->setText("OK");
    cb_ok->Move(1842, 29);
    cb_ok->setTabOrder(30);
    cb_ok->setDefaultButton(true);
    cb_ok->on("clicked", *this, &zeb_w_logon::cb_ok_clicked);

    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->setText("Cancel");
    cb_cancel->Move(1842, 141);
    cb_cancel->setTabOrder(40);
    cb_cancel->setCancelButton(true);
    cb_cancel->on("clicked", *this, &zeb_w_logon::cb_cancel_clicked);

    sle_userid = addControl<u_sle>("sle_userid");
    sle_userid->setText("");
    sle_userid->Move(680, 199);
    sle_userid->Resize(1089, 77);
    sle_userid->setTabOrder(10);
    sle_userid->setProperty("autohscroll", true);
    sle_userid->ib_autoselect = true;

    sle_password = addControl<u_sle>("sle_password");
    sle_password->setText("");
    sle_password->Move(680, 305);
    sle_password->Resize(1089, 77);
    sle_password->setTabOrder(20);
    sle_password->setProperty("autohscroll", true);
    sle_password->setPassword(true);
    sle_password->ib_autoselect = true;

    st_2 = addControl<u_st>("st_2");
    st_2->setText("User ID:");
    st_2->Move(417, 209);
    st_2->Resize(264, 65);

    st_3 = addControl<u_st>("st_3");
    st_3->setText("Password:");
    st_3->Move(417, 308);
    st_3->Resize(257, 65);
    // Labels the user reads: in their text colour, not greyed as a disabled static text draws.
    for (vr::Ref<u_st>* st : {&st_help, &st_2, &st_3}) (*st)->setEnabled(true);
}

zeb_w_logon::long_t zeb_w_logon::open()
{
    Super::open();
    ib_disableclosequery = true;
    vr::Ref<n_cst_logonattrib> lnv_parm;
    if (vr::globals().message.isValid()) lnv_parm = vr::globals().message->PowerObjectParm.as<n_cst_logonattrib>();
    if (lnv_parm.isValid()) inv_logonattrib = *lnv_parm.checked();

    sle_userid->setText(inv_logonattrib.is_userid.valueOr(std::string()));
    sle_password->setText(inv_logonattrib.is_password.valueOr(std::string()));
    p_logo->setPictureName(inv_logonattrib.is_logo.valueOr(std::string()));
    // A missing name reads as "the application" too: a NULL one would blank the help text and the titles.
    if (inv_logonattrib.is_appname.isNull() || inv_logonattrib.is_appname->empty())
        inv_logonattrib.is_appname = std::string("the application");
    st_help->setText(st_help->text() + *inv_logonattrib.is_appname + ".");

    if (emptyText(sle_userid->text()))
        sle_userid->SetFocus();
    else if (emptyText(sle_password->text()))
        sle_password->SetFocus();
    else
        cb_ok->SetFocus();
    return vr::defaultAnswer();
}

void zeb_w_logon::zeb_default()
{
    const std::string ls_title = inv_logonattrib.is_appname.valueOr(std::string("the application"));
    if (emptyText(sle_userid->text())) {
        vr::MessageBox(ls_title, "Please enter a User ID to logon.", vr::Icon::Exclamation, vr::Button::OK);
        sle_userid->SetFocus();
        return;
    }
    if (emptyText(sle_password->text())) {
        vr::MessageBox(ls_title, "Please enter a password to logon.", vr::Icon::Exclamation, vr::Button::OK);
        sle_password->SetFocus();
        return;
    }
    vr::Ref<vr::Object> lpo_source = inv_logonattrib.ipo_source;
    if (!lpo_source.isValid()) {
        TriggerEvent("zeb_cancel");
        return;
    }
    const std::string ls_userid = sle_userid->text();
    vr::Value lv_answer = lpo_source->Dynamic("zeb_logon", {vr::Value(ls_userid), vr::Value(sle_password->text())});
    // The logon may have ended the window (or the program); nothing more to do then.
    if (!isOpen()) return;
    if (lv_answer.isNull()) {
        TriggerEvent("zeb_cancel");
        return;
    }
    if (lv_answer.toInt64() > 0) {
        inv_logonattrib.ii_rc = integer_t{1};
        inv_logonattrib.is_userid = ls_userid;
    } else {
        inv_logonattrib.ii_rc = integer_t{-1};
    }
    closeWithRecord();
}

void zeb_w_logon::zeb_cancel()
{
    Super::zeb_cancel();
    inv_logonattrib.ii_rc = integer_t{0};
    inv_logonattrib.is_userid = std::string();
    closeWithRecord();
}

zeb_w_logon::long_t zeb_w_logon::close()
{
    Super::close();
    if (!inv_logonattrib.ii_rc.isNull() && *inv_logonattrib.ii_rc == -99) TriggerEvent("zeb_cancel");
    return vr::defaultAnswer();
}

void zeb_w_logon::closeWithRecord()
{
    // The password was for the logon call only: it leaves neither the record nor the field.
    inv_logonattrib.is_password = std::string();
    sle_password->setText("");
    vr::Ref<n_cst_logonattrib> lnv_return = vr::create<n_cst_logonattrib>();
    *lnv_return.checked() = inv_logonattrib;
    if (vr::globals().message.isValid()) {
        // A second close path (the close event's cancel after a close already asked for) replaces the
        // record handed back; the one it replaces goes.
        vr::Ref<n_cst_logonattrib> previous = vr::globals().message->PowerObjectParm.as<n_cst_logonattrib>();
        if (ib_closing && previous.isValid()) vr::destroy(previous);
    }
    ib_closing = true;
    vr::CloseWithReturn(self(), vr::Value(vr::Ref<vr::Object>(lnv_return)));
}

// ---------------------------------------------------------------- the extension layer

void w_logon::onCreated()
{
    Super::onCreated();
    setX(342);
    setY(365);
    setHeight(573);
    p_logo->setY(33);
    // The labels start left of the design's 619 and take the room up to the fields: the bold "Password:"
    // of the desktop's font is wider than the design's 257 units and ran under its field.
    st_help->setX(560);
    st_help->Resize(1222, 119);
    st_help->setWeight(700);
    for (vr::Ref<u_sle>* sle : {&sle_userid, &sle_password}) {
        (*sle)->setX(882);
        (*sle)->setWidth(886);
    }
    for (vr::Ref<u_st>* st : {&st_2, &st_3}) {
        (*st)->setX(560);
        (*st)->setWidth(314);
        (*st)->setBackColor(79741120);
        (*st)->setWeight(700);
    }
}

w_logon::long_t w_logon::open()
{
    Super::open();
    // No logon value is built in: an application that wants one offers it in its INI file.
    std::string ls_default;
    if (vr::Ref<n_cst_appmanager> app = gnv_app_ref(); app.isValid()) {
        const vr::types::String ls_inifile = app->of_getappinifile();
        if (!ls_inifile.isNull() && !ls_inifile->empty()) ls_default = vr::ProfileString(*ls_inifile, "Logon", "Default", "");
    }
    if (!ls_default.empty()) {
        sle_userid->setText(ls_default);
        sle_password->setText(ls_default);
    }
    return vr::defaultAnswer();
}
