// The frame's status bar service: the registry of the bar's items (text and bitmap items under ids of the
// application's choosing, and the clock, free-memory and free-resource items), the bar's settings, the
// generator of the bar's DataPane syntax, and the opening and closing of the bar window w_statusbar.
#pragma once

#include <string>

#include "runtime/core/array.h"
#include "runtime/core/environment.h"
#include "runtime/ui/window.h"
#include "windows/n_cst_winsrv.h"

class zeb_n_cst_winsrv_statusbar : public n_cst_winsrv {
    VR_CLASS(zeb_n_cst_winsrv_statusbar, n_cst_winsrv)
public:
    // One item of the bar; an entry whose id is empty has been unregistered and keeps its place.
    struct os_dwobjects {
        std::string s_id;
        std::string s_type;
        std::string s_value;
        int16_t i_width = 0;
        int16_t i_bordertype = 0;
        int16_t i_gapwidth = 0;
    };

    VR_SCRIPT(int32_t, constructor, ()) override;
    // Closes a bar still open, so that no bar outlives its service.
    VR_SCRIPT(int32_t, destructor, ()) override;

    // The frame moved or changed size: -1 while the bar is closed, else the window's repositioning answer.
    VR_SCRIPT(Integer, zeb_resize, (const ULong& aul_sizetype, const Integer& ai_newwidth, const Integer& ai_newheight));
    VR_SCRIPT(Integer, zeb_move, (const Integer& ai_xpos, const Integer& ai_ypos));
    // Mouse actions on the bar, with the name of the item under the pointer: for descendants.
    VR_HOOK(void, zeb_statusbarrbuttonup, (const Integer& ai_xpos, const Integer& ai_ypos, const String& as_name))
    VR_HOOK(void, zeb_statusbardoubleclick, (const Integer& ai_xpos, const Integer& ai_ypos, const String& as_name))
    VR_HOOK(void, zeb_statusbarclicked, (const Integer& ai_xpos, const Integer& ai_ypos, const String& as_name))

    // true opens the bar (1 / -1), false closes it (1 / -1; 0 when it is not open); -1 for NULL, without a
    // frame, or (opening) when the syntax cannot be built.
    VR_FUNC(Integer, of_open, (const Boolean& ab_switch));

    VR_FUNC(Boolean, of_getmem, ()) { return ib_mem; }
    VR_FUNC(Boolean, of_getuser, ()) { return ib_user; }
    VR_FUNC(Boolean, of_getgdi, ()) { return ib_gdi; }
    VR_FUNC(Boolean, of_gettimer, ()) { return ib_timer; }
    VR_FUNC(Long, of_getmemthreshold, ()) { return il_memthreshold; }
    VR_FUNC(Long, of_getuserthreshold, ()) { return il_userthreshold; }
    VR_FUNC(Long, of_getgdithreshold, ()) { return il_gdithreshold; }
    VR_FUNC(Integer, of_getgapwidth, ()) { return ii_gapwidth; }
    VR_FUNC(Integer, of_getbordertype, ()) { return ii_bordertype; }
    VR_FUNC(Integer, of_getrefreshrate, ()) { return ii_refreshrate; }

    // Switch a predefined item on or off: -1 NULL, 0 already so, else the registration's answer.
    VR_FUNC(Integer, of_settimer, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setmem, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setuser, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setgdi, (const Boolean& ab_switch));

    VR_FUNC(Integer, of_setmemthreshold, (const Long& al_threshold));
    VR_FUNC(Integer, of_setuserthreshold, (const Long& al_threshold));
    VR_FUNC(Integer, of_setgdithreshold, (const Long& al_threshold));
    VR_FUNC(Integer, of_setgapwidth, (const Integer& ab_gap));
    VR_FUNC(Integer, of_setbordertype, (const Integer& ai_bordertype));
    VR_FUNC(Integer, of_setrefreshrate, (const Integer& ai_seconds));
    VR_FUNC(Integer, of_settimerinterval, (const Long& al_milliseconds));
    VR_FUNC(Integer, of_settimerformat, (const String& as_format));
    VR_FUNC(Integer, of_settimerwidth, (const Integer& ai_width));
    VR_FUNC(Integer, of_setmemwidth, (const Integer& ai_width));
    VR_FUNC(Integer, of_setuserwidth, (const Integer& ai_width));
    VR_FUNC(Integer, of_setgdiwidth, (const Integer& ai_width));

    // A text or bitmap item at the right end of the bar: 1; -1 bad argument, type, id or a predefined id;
    // -3 the id is registered already.
    VR_FUNC(Integer, of_register, (const String& as_id, const String& as_type, const String& as_value,
                                   const Integer& ai_width, const Integer& ai_bordertype, const Integer& ai_gapwidth));
    VR_FUNC(Integer, of_register, (const String& as_id, const String& as_type, const String& as_value,
                                   const Integer& ai_width, const Integer& ai_bordertype));
    VR_FUNC(Integer, of_register,
            (const String& as_id, const String& as_type, const String& as_value, const Integer& ai_width));
    // -1 bad, predefined or unknown id; else 0 while the bar is closed, or the rebuild's answer.
    VR_FUNC(Integer, of_unregister, (const String& as_id));
    // New value of a text or bitmap item: -1 bad, predefined or unknown id; else 1, or the window's answer.
    VR_FUNC(Integer, of_modify, (const String& as_id, const String& as_value));

    // The bar's DataPane syntax from the registry, proved by a scratch datastore: 1 with the syntax, the
    // bar's width and height; -1 and the three left as they were.
    VR_FUNC(Integer, of_createdwobject, (String& as_createstmt, Integer& ai_width, Integer& ai_height));

    // The registry, for the bar window and for inspection.
    const vr::Array<os_dwobjects>& registry() const { return istr_dwobjects; }
    vr::Ref<vr::Window> statusBarWindow() const { return iw_statusbar; }

protected:
    virtual Integer of_registerpredefined(const String& as_id, const Integer& ai_width);
    virtual Integer of_unregisterpredefined(const String& as_id);
    virtual Boolean of_ispredefined(const String& as_id);
    virtual Integer of_calculatemicrohelpheight();

    const std::string ics_typetext = "text";
    const std::string ics_typebitmap = "bitmap";
    const std::string ics_typepredefined = "predefined";
    vr::Ref<vr::Environment> ienv_object;
    int16_t ii_gapwidth = 15;
    int16_t ii_bordertype = 5;
    int16_t ii_refreshrate = 60;
    bool ib_gdi = false;
    int32_t il_gdithreshold = 0;
    int16_t ii_gdiwidth = 250;
    bool ib_user = false;
    int32_t il_userthreshold = 0;
    int16_t ii_userwidth = 270;
    bool ib_mem = false;
    int32_t il_memthreshold = 0;
    int16_t ii_memwidth = 350;
    bool ib_timer = false;
    int32_t il_timerinterval = 1000;
    int16_t ii_timerwidth = 400;
    std::string is_timerformat = "m-d-yy h:mm:ss";
    vr::Ref<vr::Window> iw_statusbar;
    vr::Array<os_dwobjects> istr_dwobjects;

private:
    bool barOpen() const { return iw_statusbar.isValid(); }
    // The window's function by name while the bar is open; NULL otherwise.
    vr::Value callBar(const char* as_function, std::vector<vr::Value> args = {});
    Integer switchPredefined(bool& ab_field, const Boolean& ab_switch, const char* as_id, int16_t ai_width);
    // The first entry whose id is exactly as_id; 0 when none.
    int32_t findEntry(const std::string& as_id) const;
    // Empties the entry of an item that is (ab_predefined) or is not one of the predefined items; -1 when
    // the id is blank, unknown or of the other kind.
    Integer unregisterEntry(const String& as_id, bool ab_predefined);
    // The syntax from the registry, without proving it.
    std::string buildSyntax(int16_t ai_height, int32_t& al_width) const;
};
VR_LAYER(zev_n_cst_winsrv_statusbar, zeb_n_cst_winsrv_statusbar);
VR_LAYER(n_cst_winsrv_statusbar, zev_n_cst_winsrv_statusbar);
