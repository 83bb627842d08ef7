// The frame window: arrangements through the sheet manager or the platform, the service switches, the
// micro-help line, the toolbar dialog and keeping the status bar in place.
#include "frame/w_frame.h"

#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/service_switch.h"

// Sends each arrangement command to the sheet manager service or, without one, to the platform's
// ArrangeSheets, and passes the frame's moves and resizes on to the status bar service. Both
// services can be switched on and off at run time, so the methods that use them test the reference
// first. The toolbar command lets the zeb_pretoolbar event fill a record, hands a copy to the
// dialog and reads the answer from the global message. activate tells the application object which
// frame is in use.
VR_DEFINE(zeb_w_frame, zev_w_frame, w_frame)

using Integer = zeb_w_frame::Integer;
using long_t = zeb_w_frame::long_t;

zeb_w_frame::zeb_w_frame()
{
    setClassDefault("windowtype", static_cast<int32_t>(vr::WindowType::MDIHelp));
    setClassDefault("menuname", std::string("m_frame"));
    setClassDefault("x", 114);
    setClassDefault("y", 100);
}

void zeb_w_frame::onCreated()
{
    Super::onCreated();
    // A descendant that names another menu in its class defaults does not get the frame menu.
    if (menuName().empty() || menuName() == "m_frame") setMenuName("m_frame");
    mdi_1 = addControl<vr::MdiClient>("mdi_1");
    mdi_1->setProperty("backcolor", int32_t{276856960});
}

Integer zeb_w_frame::arrange(const char* as_event, int16_t ai_mode)
{
    if (inv_sheetmanager.isValid()) {
        // The service is called by event name, and a NULL answer is passed on as NULL instead of
        // turning into 0.
        vr::Value lv_answer = inv_sheetmanager->Dynamic(as_event);
        return lv_answer.isNull() ? Integer(vr::null) : Integer(int16_t(lv_answer.toInt64()));
    }
    // Minimize all and undo pass -1 because they have no ArrangeSheets mode here: without a sheet
    // manager they change nothing and answer 0.
    if (ai_mode < 0) return 0;
    return int16_t(ArrangeSheets(ai_mode));
}

Integer zeb_w_frame::zeb_cascade() { return arrange("zeb_cascade", 2); }
Integer zeb_w_frame::zeb_tilehorizontal() { return arrange("zeb_tilehorizontal", 4); }
Integer zeb_w_frame::zeb_tilevertical() { return arrange("zeb_tilevertical", 0); }
Integer zeb_w_frame::zeb_layer() { return arrange("zeb_layer", 1); }
Integer zeb_w_frame::zeb_minimizeall() { return arrange("zeb_minimizeall", -1); }
Integer zeb_w_frame::zeb_undoarrange() { return arrange("zeb_undoarrange", -1); }

Integer zeb_w_frame::of_setsheetmanager(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_sheetmanager, ab_switch, this,
                                     [this](n_cst_winsrv_sheetmanager& s) { s.of_setrequestor(self()); }));
}

Integer zeb_w_frame::of_setstatusbar(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_statusbar, ab_switch, this,
                                     [this](n_cst_winsrv_statusbar& s) { s.of_setrequestor(self()); }));
}

void zeb_w_frame::zeb_microhelp(const String& as_microhelp)
{
    Super::zeb_microhelp(as_microhelp);
    // The application object decides whether micro-help is shown; a NULL answer counts as off, and
    // a NULL text leaves the line as it is.
    const vr::Value lv_on = vr::globals().gnv_app.checked()->Dynamic("of_getmicrohelp");
    if (!lv_on.isNull() && lv_on.toBool() && !as_microhelp.isNull()) SetMicroHelp(*as_microhelp);
}

long_t zeb_w_frame::activate()
{
    vr::globals().gnv_app.checked()->Dynamic("of_setframe", {vr::Value(vr::Ref<vr::Object>(self()))});
    return vr::defaultAnswer();
}

long_t zeb_w_frame::move(const Integer& xpos, const Integer& ypos)
{
    Super::move(xpos, ypos);
    if (inv_statusbar.isValid()) inv_statusbar->zeb_move(xpos, ypos);
    return vr::defaultAnswer();
}

long_t zeb_w_frame::resize(const ULong& sizetype, const Integer& newwidth, const Integer& newheight)
{
    Super::resize(sizetype, newwidth, newheight);
    if (inv_statusbar.isValid()) inv_statusbar->zeb_resize(sizetype, newwidth, newheight);
    return vr::defaultAnswer();
}

void zeb_w_frame::zeb_postopen()
{
    if (inv_statusbar.isValid()) inv_statusbar->of_open(true);
}

void zeb_w_frame::zeb_pretoolbar(n_cst_toolbarattrib& anv_toolbarattrib)
{
    anv_toolbarattrib.iw_owner = self();
    anv_toolbarattrib.ib_visibleenabled = true;
    anv_toolbarattrib.ib_positionenabled = true;
    anv_toolbarattrib.ib_largebuttonsenabled = true;
    anv_toolbarattrib.ib_tooltipsenabled = true;
}

Integer zeb_w_frame::zeb_toolbars()
{
    n_cst_toolbarattrib lnv_toolbarattrib;
    std::vector<vr::Value> la_args{vr::toValue(lnv_toolbarattrib)};
    // The event works on the value in la_args[0], so the filled record must be read back from
    // there. Raising it by name lets a descendant's script withdraw choices before the dialog
    // opens.
    Dynamic("zeb_pretoolbar", la_args);
    lnv_toolbarattrib = vr::fromValue<n_cst_toolbarattrib>(la_args[0]);

    // The dialog gets its own copy; a failed open answers -1 rather than a number left by an earlier dialog.
    vr::Ref<n_cst_toolbarattrib> lnv_parm = vr::create<n_cst_toolbarattrib>();
    *lnv_parm.checked() = lnv_toolbarattrib;
    vr::Ref<vr::Window> lw_toolbars;
    const int li_rc = vr::OpenWithParm(lw_toolbars, vr::Value(vr::Ref<vr::Object>(lnv_parm)), "w_toolbars");
    // The dialog copies the record in its open script, so this one can go as soon as the call is
    // back.
    vr::destroy(lnv_parm);
    // The dialog closes with 1 or 0 as a double, which is why the answer is taken from DoubleParm.
    if (li_rc != 1 || !vr::globals().message.isValid()) return -1;
    return int16_t(static_cast<int32_t>(vr::globals().message->DoubleParm));
}
