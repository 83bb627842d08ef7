// The application manager's start and end, registry test, dialogs (logon, about, splash), exit and
// run-time error handler. Getters and setters are one line each in the header.
#include "app/n_cst_appmanager.h"

#include "app/gnv_app.h"
#include "app/n_cst_error.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/error_object.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/service_switch.h"
#include "runtime/io/profile.h"
#include "runtime/io/registry.h"
#include "runtime/ui/platform_dialogs.h"
#include "services/f_setplatform.h"
#include "services/platform_seams.h"
#include "services/service_factory.h"
#include "app/appmanager_link.h"

VR_DEFINE(zeb_n_cst_appmanager, zev_n_cst_appmanager, n_cst_appmanager)

using String = zeb_n_cst_appmanager::String;
using Integer = zeb_n_cst_appmanager::Integer;
using Boolean = zeb_n_cst_appmanager::Boolean;

namespace {

bool filled(const String& s) { return !s.isNull() && !s->empty(); }

// Opens a dialog with a record copied into a fresh carrier as the message object's object reference, and
// answers what the platform's open answered. The carrier is the window's to keep or hand back; a carrier
// that did not come back is dropped here.
template <class Record>
int openWithRecord(const std::string& window, const Record& record, vr::Ref<Record>* answer)
{
    vr::Ref<Record> parm = vr::create<Record>();
    *parm.checked() = record;
    if (answer && vr::globals().message.isValid()) vr::globals().message->PowerObjectParm.reset();
    int rc = platform_seams::openWithParm(window, parm);
    if (answer && rc > 0 && vr::globals().message.isValid())
        *answer = vr::globals().message->PowerObjectParm.template as<Record>();
    if (!answer || !answer->sameAs(parm)) {
        // A modeless window (the splash) keeps its own copy of the record, taken in its open event.
        vr::destroy(parm);
    }
    return rc;
}

}  // namespace

std::string zeb_n_cst_appmanager::displayName() const
{
    return iapp_object.isValid() ? iapp_object->DisplayName : std::string();
}

int32_t zeb_n_cst_appmanager::constructor()
{
    iapp_object = vr::globals().application;
    ienv_object = vr::create<vr::Environment>();
    own(ienv_object);
    vr::GetEnvironment(ienv_object);
    // The file and platform factories read the 16-bit flag from the running manager's environment object.
    service_factory::setEnvironmentSource([] {
        vr::Ref<n_cst_appmanager> app = gnv_app_ref();
        return app.isValid() ? app->ienv_object : vr::Ref<vr::Environment>();
    });
    // The windows read the running manager's service fields through this reader: they build below it.
    appmanager_link::setServiceFields(
        {[] {
             vr::Ref<n_cst_appmanager> app = gnv_app_ref();
             return app.isValid() ? vr::Ref<vr::Object>(app->inv_debug) : vr::Ref<vr::Object>();
         },
         [] {
             vr::Ref<n_cst_appmanager> app = gnv_app_ref();
             return app.isValid() ? vr::Ref<vr::Object>(app->inv_error) : vr::Ref<vr::Object>();
         },
         []() -> vr::Nullable<std::string> {
             vr::Ref<n_cst_appmanager> app = gnv_app_ref();
             if (!app.isValid() || !app->iapp_object.isValid()) return vr::null;
             return app->iapp_object->DisplayName;
         }});
    return vr::defaultAnswer();
}

int32_t zeb_n_cst_appmanager::destructor()
{
    // The transaction registration goes first: it ends every transaction still registered (sqlca among
    // them), so nothing after it may touch those again. The error service goes last: the services switched
    // off before it may still report through it.
    of_settrregistration(false);
    of_setdwcache(false);
    of_setdebug(false);
    of_seterror(false);
    return vr::defaultAnswer();
}

void zeb_n_cst_appmanager::zeb_open(const String& as_commandline)
{
    // The command line is the descendant's business; the framework keeps no second copy of the name.
    (void)as_commandline;
}

Boolean zeb_n_cst_appmanager::of_isregistryavailable()
{
    if (!ienv_object.isValid()) return false;
    const vr::Environment& env = *ienv_object.checked();
    bool available = false;
    if (env.OSType == vr::OperatingSystem::Windows && !env.OSMajorRevision.isNull()) {
        const int major = *env.OSMajorRevision;
        if (major >= 4) available = true;
        if (major == 3 && !env.OSMinorRevision.isNull() && *env.OSMinorRevision >= 95) available = true;
    }
    if (env.OSType == vr::OperatingSystem::WindowsNT) available = true;
    return available;
}

Integer zeb_n_cst_appmanager::of_settrregistration(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_trregistration, ab_switch, this));
}

Integer zeb_n_cst_appmanager::of_setdwcache(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_dwcache, ab_switch, this));
}

Integer zeb_n_cst_appmanager::of_setdebug(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_debug, ab_switch, this));
}

Integer zeb_n_cst_appmanager::of_seterror(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_error, ab_switch, this));
}

void zeb_n_cst_appmanager::zeb_exit() { vr::halt(); }

Integer zeb_n_cst_appmanager::zeb_logon(const String& as_userid, const String& as_password)
{
    (void)as_userid;
    (void)as_password;
    return -1;
}

void zeb_n_cst_appmanager::zeb_prelogondlg(n_cst_logonattrib& anv_logonattrib)
{
    std::string ls_userid;
    if (isTrue(of_isregistryavailable())) {
        if (filled(is_userkey)) vr::RegistryGet(*is_userkey + "\\logon", "userid", ls_userid);
    } else if (filled(is_userinifile)) {
        ls_userid = vr::ProfileString(*is_userinifile, "logon", "userid", "");
    }
    if (ls_userid.empty()) {
        vr::Ref<n_cst_platform> lnv_platform;
        if (f_setplatform(lnv_platform, true) == 1) {
            ls_userid = lnv_platform->of_getuserid();
            f_setplatform(lnv_platform, false);
        }
    }
    anv_logonattrib.is_userid = ls_userid;
    anv_logonattrib.ipo_source = ref();
    anv_logonattrib.is_appname = displayName();
    anv_logonattrib.is_logo = is_logo;
}

Integer zeb_n_cst_appmanager::of_logondlg()
{
    n_cst_logonattrib lnv_logonattrib;
    std::vector<vr::Value> args{vr::toValue(lnv_logonattrib)};
    Dynamic("zeb_prelogondlg", args);
    lnv_logonattrib = vr::fromValue<n_cst_logonattrib>(args[0]);

    vr::Ref<n_cst_logonattrib> returned;
    const int rc = openWithRecord<n_cst_logonattrib>("w_logon", lnv_logonattrib, &returned);
    // Nothing the opener made may outlive the dialog with the password in it.
    lnv_logonattrib.is_password = std::string();
    if (rc < 0) return -1;
    if (!returned.isValid()) return 0;  // a window that hands no record back answered nothing
    lnv_logonattrib = *returned.checked();
    vr::destroy(returned);
    lnv_logonattrib.is_password = std::string();

    if (filled(lnv_logonattrib.is_userid)) {
        // The last user ID is a hint for the next logon; it is stored only where a store was named.
        if (isTrue(of_isregistryavailable())) {
            if (filled(is_userkey)) vr::RegistrySet(*is_userkey + "\\logon", "userid", *lnv_logonattrib.is_userid);
        } else if (filled(is_userinifile)) {
            vr::SetProfileString(*is_userinifile, "logon", "userid", *lnv_logonattrib.is_userid);
        }
        // Only a user who was let in becomes the manager's user.
        if (!lnv_logonattrib.ii_rc.isNull() && *lnv_logonattrib.ii_rc == 1) of_setuserid(lnv_logonattrib.is_userid);
    }
    return lnv_logonattrib.ii_rc;
}

void zeb_n_cst_appmanager::zeb_preabout(n_cst_aboutattrib& anv_aboutattrib)
{
    anv_aboutattrib.is_application = displayName();
    anv_aboutattrib.is_logo = is_logo;
    anv_aboutattrib.is_version = is_version;
    anv_aboutattrib.is_copyright = is_copyright;
}

void zeb_n_cst_appmanager::zeb_presplash(n_cst_splashattrib& anv_splashattrib)
{
    anv_splashattrib.is_application = displayName();
    anv_splashattrib.is_logo = is_logo;
    anv_splashattrib.is_version = is_version;
    anv_splashattrib.is_copyright = is_copyright;
}

Integer zeb_n_cst_appmanager::of_about()
{
    n_cst_aboutattrib lnv_aboutattrib;
    std::vector<vr::Value> args{vr::toValue(lnv_aboutattrib)};
    Dynamic("zeb_preabout", args);
    lnv_aboutattrib = vr::fromValue<n_cst_aboutattrib>(args[0]);
    return int16_t(openWithRecord<n_cst_aboutattrib>("w_about", lnv_aboutattrib, nullptr) > 0 ? 1 : -1);
}

Integer zeb_n_cst_appmanager::of_splash(const Integer& ai_secondsvisible)
{
    n_cst_splashattrib lnv_splashattrib;
    lnv_splashattrib.ii_secondsvisible = ai_secondsvisible.isNull() ? int16_t(0) : *ai_secondsvisible;
    std::vector<vr::Value> args{vr::toValue(lnv_splashattrib)};
    Dynamic("zeb_presplash", args);
    lnv_splashattrib = vr::fromValue<n_cst_splashattrib>(args[0]);
    return int16_t(openWithRecord<n_cst_splashattrib>("w_splash", lnv_splashattrib, nullptr) > 0 ? 1 : -1);
}

void zeb_n_cst_appmanager::zeb_systemerror()
{
    std::string ls_text;
    if (vr::globals().error.isValid()) {
        const vr::ErrorObject& e = *vr::globals().error.checked();
        ls_text = "Error Number " + std::to_string(e.Number) + ".\r\nError text = " + e.Text +
                  ".\r\nWindow/Menu/Object = " + e.WindowMenu + ".\r\nError Object/Control = " + e.ObjectName +
                  ".\r\nScript = " + e.ObjectEvent + ".\r\nLine in Script = " + std::to_string(e.Line) + ".";
    }
    if (inv_error.isValid()) {
        vr::Array<std::string> ls_parms;
        ls_parms[1] = ls_text;
        inv_error->of_message(std::string("zeb_systemerror"), ls_parms);
    } else {
        vr::MessageBox("System Error", ls_text, vr::Icon::StopSign, vr::Button::OK);
    }
    // Ending the run commits what the registered transactions still hold; after a run-time error that work
    // may be half done, so the end of this run rolls it back instead.
    if (inv_trregistration.isValid()) {
        vr::Array<vr::Ref<zeb_n_tr>> ltr_registered;
        inv_trregistration->of_getregistered(ltr_registered);
        for (vr::Ref<zeb_n_tr>& ltr : ltr_registered)
            if (ltr.isValid()) ltr->of_setautorollback(true);
    }
    TriggerEvent("zeb_exit");
}
