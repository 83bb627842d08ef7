// The application manager: the one object through which windows, controls and services reach what is
// application-wide (INI files, registry keys, version, logo, legal notice, help file, micro-help, user ID,
// the MDI frame), the optional application-wide services it switches on and off, the logon, about and
// splash dialogs, and the handler of run-time errors. An application derives its own manager from
// n_cst_appmanager and keeps it in gnv_app (app/gnv_app.h reaches it typed). The data services' fields
// (inv_trregistration, inv_dwcache, inv_debug) come from vr::data::AppDataServices, so that the data
// classes, which build below this library, find them.
#pragma once

#include "app/n_cst_aboutattrib.h"
#include "app/n_cst_logonattrib.h"
#include "app/n_cst_splashattrib.h"
#include "data/app_data_services.h"
#include "data/n_cst_debug.h"
#include "data/n_cst_dwcache.h"
#include "data/n_cst_trregistration.h"
#include "runtime/core/application.h"
#include "runtime/core/environment.h"
#include "runtime/core/object.h"
#include "runtime/ui/window.h"

class n_cst_error;

class zeb_n_cst_appmanager : public vr::NonVisualObject, public vr::data::AppDataServices {
    VR_CLASS(zeb_n_cst_appmanager, vr::NonVisualObject)
public:
    vr::Ref<vr::Application> iapp_object;
    vr::Ref<vr::Environment> ienv_object;
    vr::Ref<n_cst_error> inv_error;
    // The data services' fields: menus and services read them through gnv_app without this header.
    VR_INHERITED_FIELD(inv_trregistration)
    VR_INHERITED_FIELD(inv_dwcache)
    VR_INHERITED_FIELD(inv_debug)

    VR_SCRIPT(int32_t, constructor, ()) override;
    VR_SCRIPT(int32_t, destructor, ()) override;
    VR_SCRIPT(void, zeb_open, (const String& as_commandline));
    VR_HOOK(void, zeb_close, ())
    VR_SCRIPT(void, zeb_systemerror, ());
    VR_HOOK(void, zeb_idle, ())
    VR_SCRIPT(void, zeb_preabout, (n_cst_aboutattrib& anv_aboutattrib));
    VR_HOOK(int32_t, zeb_connectionbegin, (const String& as_userid, const String& as_password,
                                           const String& as_connectstring))
    VR_HOOK(void, zeb_connectionend, ())
    VR_SCRIPT(void, zeb_presplash, (n_cst_splashattrib& anv_splashattrib));
    VR_SCRIPT(void, zeb_exit, ());
    VR_SCRIPT(void, zeb_prelogondlg, (n_cst_logonattrib& anv_logonattrib));
    VR_SCRIPT(Integer, zeb_logon, (const String& as_userid, const String& as_password));

    VR_FUNC(String, of_getuserid, ()) { return is_userid; }
    VR_FUNC(Boolean, of_isregistryavailable, ());
    VR_FUNC(String, of_getcopyright, ()) { return is_copyright; }
    VR_FUNC(String, of_getversion, ()) { return is_version; }
    VR_FUNC(String, of_getappinifile, ()) { return is_appinifile; }
    VR_FUNC(String, of_gethelpfile, ()) { return is_helpfile; }
    VR_FUNC(String, of_getuserinifile, ()) { return is_userinifile; }
    VR_FUNC(String, of_getlogo, ()) { return is_logo; }
    VR_FUNC(Integer, of_setmicrohelp, (const Boolean& ab_microhelp)) { return setField(ib_microhelp, ab_microhelp); }
    VR_FUNC(Boolean, of_getmicrohelp, ()) { return ib_microhelp; }
    VR_FUNC(Integer, of_about, ());
    VR_FUNC(Integer, of_splash, (const Integer& ai_secondsvisible));
    VR_FUNC(Integer, of_setcopyright, (const String& as_copyright)) { return setField(is_copyright, as_copyright); }
    VR_FUNC(Integer, of_setappinifile, (const String& as_appinifile)) { return setField(is_appinifile, as_appinifile); }
    VR_FUNC(Integer, of_setversion, (const String& as_version)) { return setField(is_version, as_version); }
    VR_FUNC(Integer, of_setuserinifile, (const String& as_userinifile))
    {
        return setField(is_userinifile, as_userinifile);
    }
    VR_FUNC(Integer, of_setuserid, (const String& as_userid)) { return setField(is_userid, as_userid); }
    VR_FUNC(Integer, of_setlogo, (const String& as_logo)) { return setField(is_logo, as_logo); }
    VR_FUNC(Integer, of_sethelpfile, (const String& as_helpfile)) { return setField(is_helpfile, as_helpfile); }
    VR_FUNC(Integer, of_setappkey, (const String& as_appkey)) { return setField(is_appkey, as_appkey); }
    VR_FUNC(Integer, of_setuserkey, (const String& as_userkey)) { return setField(is_userkey, as_userkey); }
    VR_FUNC(String, of_getappkey, ()) { return is_appkey; }
    VR_FUNC(String, of_getuserkey, ()) { return is_userkey; }
    VR_FUNC(vr::Ref<vr::Window>, of_getframe, ()) { return iw_frame; }
    VR_FUNC(Integer, of_logondlg, ());
    VR_FUNC(Integer, of_settrregistration, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setdwcache, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setdebug, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_seterror, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setframe, (const vr::Ref<vr::Window>& aw_frame))
    {
        iw_frame = aw_frame;
        return 1;
    }

protected:
    Boolean ib_microhelp = false;
    String is_appinifile = std::string();
    String is_userinifile = std::string();
    String is_appkey = std::string();
    String is_userkey = std::string();
    String is_helpfile = std::string();
    String is_version = std::string();
    String is_logo = std::string();
    String is_userid = std::string();
    String is_copyright = std::string();
    vr::Ref<vr::Window> iw_frame;

    // The application object's display name ("" without an application object).
    std::string displayName() const;

private:
    template <class T>
    static Integer setField(vr::Nullable<T>& field, const vr::Nullable<T>& value)
    {
        if (value.isNull()) return -1;
        field = value;
        return 1;
    }
    // The manager was the source of the service factories' environment: it stops being one when it ends.
    bool ib_environmentsource = false;
};
VR_LAYER(zev_n_cst_appmanager, zeb_n_cst_appmanager);
VR_LAYER(n_cst_appmanager, zev_n_cst_appmanager);
