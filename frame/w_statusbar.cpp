// The status bar window: open sequence, system settings, placement, the refresh timer, colours and the
// mouse actions on its items. Building its DataPane from the service's syntax is in of_createvisuals.
#include "frame/w_statusbar.h"

#include "foundation/n_cst_string.h"
#include "frame/n_cst_winsrv_statusbar.h"
#include "frame/statusbar_text.h"
#include "frame/w_frame.h"
#include "runtime/builtins/convert.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/io/profile.h"
#include "runtime/io/registry.h"
#include "runtime/ui/units.h"
#include "services/f_setplatform.h"

// Runs the status bar as a separate window that follows the frame. open reads the platform and the
// system settings, builds the DataPane, places the bar and raises the timer event, which fills the
// items and makes the window visible. The same timer serves two purposes: the regular refresh, and
// the short wait after of_refreshposition has hidden the bar. Texts, thresholds and switches come
// from the frame's service, looked up anew through service() at each use, and mouse actions go
// back to it by event name.
VR_DEFINE(zeb_w_statusbar, zev_w_statusbar, w_statusbar)

using WSB = zeb_w_statusbar;
using Integer = WSB::Integer;
using Long = WSB::Long;
using String = WSB::String;
using long_t = WSB::long_t;

zeb_w_statusbar::zeb_w_statusbar()
{
    setClassDefault("x", 673);
    setClassDefault("y", 273);
    setClassDefault("width", 1867);
    setClassDefault("height", 61);
    // The window starts hidden; the first timer event shows it, after it has been built and
    // placed.
    setClassDefault("visible", false);
    setClassDefault("titlebar", false);
    setClassDefault("controlmenu", false);
    setClassDefault("minbox", false);
    setClassDefault("maxbox", false);
    setClassDefault("resizable", false);
    setClassDefault("border", false);
    setClassDefault("backcolor", 80263328);
}

void zeb_w_statusbar::onCreated()
{
    Super::onCreated();
    dw_statusbar = addControl<u_dw>("dw_statusbar");
    dw_statusbar->Move(1, 1);
    dw_statusbar->Resize(1401, 61);
    dw_statusbar->setProperty("border", false);
    dw_statusbar->setBorderStyle(2);
    dw_statusbar->setProperty("vscrollbar", false);
    dw_statusbar->setProperty("hscrollbar", false);
    dw_statusbar->setProperty("livescroll", false);
    dw_statusbar->on("clicked", *this, &WSB::dw_statusbar_clicked);
    dw_statusbar->on("doubleclicked", *this, &WSB::dw_statusbar_doubleclicked);
    dw_statusbar->on("getfocus", *this, &WSB::dw_statusbar_getfocus);
    dw_statusbar->on("rbuttondown", *this, &WSB::dw_statusbar_rbuttondown);
    dw_statusbar->on("rbuttonup", *this, &WSB::dw_statusbar_rbuttonup);
}

// Looked up at each call instead of being stored, because the frame can switch its service off
// while this window is open. The result is then an invalid reference, which callers have to test.
vr::Ref<zeb_n_cst_winsrv_statusbar> zeb_w_statusbar::service() const
{
    if (!iw_parentwindow.isValid()) return {};
    return iw_parentwindow->inv_statusbar.as<zeb_n_cst_winsrv_statusbar>();
}

int32_t zeb_w_statusbar::microHelpHeight() const
{
    // The frame must be valid here; of_setposition makes sure of that before it calls. A frame
    // without its client area counts as having a line of height 0.
    return iw_parentwindow->mdi_1.isValid() ? iw_parentwindow->mdi_1->microHelpHeight() : 0;
}

long_t zeb_w_statusbar::open()
{
    iw_parentwindow = ParentWindow().as<zeb_w_frame>();
    ib_disableclosequery = true;
    f_setplatform(inv_platform, true);
    ienv_object = vr::create<vr::Environment>();
    own(ienv_object);
    vr::GetEnvironment(ienv_object);
    const auto& env = *ienv_object;
    // True for major version 4, or for 3 with a minor version of 950 or more, so 3.95 reported as
    // 3 and 950 counts too. Windows NT has its own OSType and stays false even at version 4. The
    // flag shifts the bar in of_setposition.
    ib_win95 = env.OSType == vr::OperatingSystem::Windows && !env.OSMajorRevision.isNull() &&
               (*env.OSMajorRevision == 4 ||
                (*env.OSMajorRevision == 3 && !env.OSMinorRevision.isNull() && *env.OSMinorRevision >= 950));
    // Has to come before of_createvisuals, which paints with il_buttonface and places the bar with
    // the border sizes read here.
    of_getsystemsettings();
    const Integer li_rc = of_createvisuals();
    // Any number other than 1 closes the window; a NULL result lets the opening go on.
    if (!li_rc.isNull() && *li_rc != 1) {
        // Nothing acts on the window once it has asked to be closed.
        vr::Close(self());
        return vr::defaultAnswer();
    }
    of_setposition();
    Timer(ii_secondstorefresh);
    // Raised at once so that the bar fills and appears now, not after the first full interval of
    // 60 seconds.
    TriggerEvent("timer");
    if (iw_parentwindow.isValid()) iw_parentwindow->SetFocus();
    return vr::defaultAnswer();
}

long_t zeb_w_statusbar::close()
{
    f_setplatform(inv_platform, false);
    return vr::defaultAnswer();
}

Integer zeb_w_statusbar::of_getsystemsettings()
{
    std::string ls_buttonface;
    int32_t ll_border = 0;
    bool lb_subtract = true;
    // Three sources give the border width. Win16 and Windows NT hold a small count that is
    // multiplied by 15, so "2" becomes 30; the remaining case uses the stored figure unmultiplied.
    if (isTrue(ienv_object->Win16)) {
        ls_buttonface = vr::ProfileString("win.ini", "colors", "buttonface", "192 192 192");
        ll_border = vr::Integer(vr::ProfileString("win.ini", "windows", "borderwidth", "2")) * 15;
    } else {
        std::string ls_border;
        // A read that fails or finds nothing takes the documented default rather than a black bar.
        if (vr::RegistryGet("hkey_current_user\\control panel\\colors", "buttonface", ls_buttonface) != 1 ||
            vr::Trim(ls_buttonface).empty())
            ls_buttonface = "192 192 192";
        if (ienv_object->OSType == vr::OperatingSystem::WindowsNT) {
            if (vr::RegistryGet("hkey_current_user\\control panel\\desktop", "borderwidth", ls_border) != 1 ||
                vr::Trim(ls_border).empty())
                ls_border = "2";
            ll_border = vr::Abs(int32_t(vr::Integer(ls_border))) * 15;
        } else {
            if (vr::RegistryGet("hkey_current_user\\control panel\\desktop\\windowmetrics", "borderwidth", ls_border) != 1 ||
                vr::Trim(ls_border).empty())
                ls_border = "2";
            // The sign is dropped and nothing is multiplied: "-15" gives 15. This case also leaves
            // out the 16 pixels that the other two take off the height below.
            ll_border = vr::Abs(int32_t(vr::Integer(ls_border)));
            lb_subtract = false;
        }
    }
    il_buttonface = *of_color(ls_buttonface);
    // Only the height is reduced by 16; the width keeps the converted value in all cases.
    ii_borderheight = vr::UnitsToPixels(ll_border, vr::UnitAxis::Vertical) - (lb_subtract ? 16 : 0);
    ii_borderwidth = vr::UnitsToPixels(ll_border, vr::UnitAxis::Horizontal);
    return 1;
}

// Each of_gettoken call takes the first part off ls_rgb, so the three calls must run in the order
// red, green, blue. "192 192 192" gives 192 + 49152 + 12582912 = 12632256, the initial value of
// il_buttonface. NULL is read as an empty text.
Long zeb_w_statusbar::of_color(const String& as_rgb)
{
    n_cst_string lnv_string;
    String ls_rgb = as_rgb.isNull() ? String(std::string()) : as_rgb;
    const String ls_sep = std::string(" ");
    const int64_t ll_red = vr::Integer(lnv_string.of_gettoken(ls_rgb, ls_sep).valueOr(std::string()));
    const int64_t ll_green = vr::Integer(lnv_string.of_gettoken(ls_rgb, ls_sep).valueOr(std::string()));
    const int64_t ll_blue = vr::Integer(lnv_string.of_gettoken(ls_rgb, ls_sep).valueOr(std::string()));
    return int32_t(ll_red + 256 * ll_green + 65536 * ll_blue);
}

Integer zeb_w_statusbar::of_setposition()
{
    auto lw_frame = iw_parentwindow.lock();
    if (!lw_frame) return -1;
    // A minimized frame has no useful place for the bar, so nothing moves and the answer is still
    // 1.
    if (lw_frame->windowState() == vr::WindowState::Minimized) return 1;
    const int32_t li_extrax = ib_win95 ? 50 : 0;
    const int32_t li_extray = ib_win95 ? 1 : 0;
    // Puts the bar's top one micro-help line and one border above the frame's lower edge.
    const int32_t li_y = lw_frame->y() + lw_frame->height() + li_extray - (microHelpHeight() + ii_borderheight);
    // Aligns the bar to the right at full width if it fits. With the frame at x 0, a workspace of
    // 3000, a border of 10, a full width of 1000 and ib_win95 false, the wanted x is 3010 - 1012 =
    // 1998 and the least x is 36, so the bar goes to 1998. With a workspace of 900 the wanted x is
    // -102: the bar then starts at 36 and is cut to a width of 880.
    const int32_t li_desiredx =
        lw_frame->x() + lw_frame->WorkSpaceWidth() + ii_borderwidth - (ii_winmaxwidth + 12 + li_extrax);
    const int32_t li_leastx = lw_frame->x() + 2 * ii_borderwidth + 16;
    if (li_desiredx < li_leastx) {
        Move(li_leastx, li_y);
        setWidth(lw_frame->WorkSpaceWidth() - (li_extrax + 20));
    } else {
        Move(li_desiredx, li_y);
        setWidth(ii_winmaxwidth);
    }
    return 1;
}

Integer zeb_w_statusbar::of_refreshposition()
{
    auto lw_frame = iw_parentwindow.lock();
    if (!lw_frame) return -1;
    if (lw_frame->windowState() == vr::WindowState::Minimized) return 1;
    // The bar is hidden and its timer stopped before it moves, so that no refresh shows it
    // halfway. The timer of half a second then brings it back through the timer event, which also
    // restores the normal interval.
    setVisible(false);
    Timer(0);
    of_setposition();
    lw_frame->SetFocus();
    Timer(0.5);
    return 1;
}

Integer zeb_w_statusbar::of_setrefreshrate(const Integer& ai_seconds)
{
    if (ai_seconds.isNull() || *ai_seconds < 0) return -1;
    ii_secondstorefresh = *ai_seconds;
    // With 0 the timer stops, but the event below still runs once, so the figures are brought up
    // to date. If the bar is hidden at that moment, it is shown right away.
    Timer(ii_secondstorefresh);
    TriggerEvent("timer");
    return 1;
}

long_t zeb_w_statusbar::timer()
{
    if (!iw_parentwindow.isValid()) return vr::defaultAnswer();
    of_refreshvisuals();
    // Hidden means either the first run after opening or the end of the wait set by
    // of_refreshposition. Only then is the interval set again; on an ordinary tick it is already
    // right. The frame gets the focus back after the bar appears.
    if (!visible()) {
        setVisible(true);
        iw_parentwindow->SetFocus();
        Timer(ii_secondstorefresh);
    }
    return vr::defaultAnswer();
}

Integer zeb_w_statusbar::of_refreshvisuals()
{
    vr::Ref<zeb_n_cst_winsrv_statusbar> lnv_service = service();
    if (!lnv_service.isValid()) return -1;
    // A figure the system does not give (a negative one) is unknown: never a warning.
    auto colour = [this](int64_t al_value, const Long& al_threshold) {
        // The threshold itself is still normal: with a threshold of 10, a value of 9 gets the
        // warning colour and 10 does not. A NULL threshold switches the warning off.
        if (al_value >= 0 && !al_threshold.isNull() && al_value < *al_threshold) return il_warningcolor;
        return il_buttonface;
    };
    auto item = [this](const std::string& as_name, const std::string& as_text, int64_t al_colour) {
        // Sets text and colour in one Modify. The text becomes a quoted literal inside the
        // expression, so it must not contain quotes itself; the texts passed below are labels with
        // formatted numbers.
        dw_statusbar->Modify(as_name + ".Expression=\"'" + as_text + "'\" " + as_name + ".Background.Color='" +
                             std::to_string(al_colour) + "' ");
    };
    if (isTrue(lnv_service->of_getmem())) {
        // The threshold is compared with the figure before it is divided for display, so it has to
        // be in the same unit as of_getfreememory. 67108864 is shown as "Mem: 64.0 MB". Without a
        // platform object the figure is -1, which brings no warning.
        const int64_t ll_mem = inv_platform.isValid() ? inv_platform->of_getfreememory() : -1;
        const std::string ls_mb = vr::String(double(ll_mem) / 1048576.0, std::string("###.0"));
        item("zeb_mem", "Mem: " + ls_mb + " MB", colour(ll_mem, lnv_service->of_getmemthreshold()));
    }
    if (isTrue(lnv_service->of_getuser())) {
        const int64_t ll_user = inv_platform.isValid() ? inv_platform->of_getfreeresources(int16_t{2}) : -1;
        item("zeb_user", "User: " + vr::String(ll_user, std::string("###")) + " %",
             colour(ll_user, lnv_service->of_getuserthreshold()));
    }
    if (isTrue(lnv_service->of_getgdi())) {
        const int64_t ll_gdi = inv_platform.isValid() ? inv_platform->of_getfreeresources(int16_t{1}) : -1;
        item("zeb_gdi", "GDI: " + vr::String(ll_gdi, std::string("###")) + " %",
             colour(ll_gdi, lnv_service->of_getgdithreshold()));
    }
    return 1;
}

Integer zeb_w_statusbar::of_refreshcolors()
{
    std::string ls_objects = dw_statusbar->Describe("DataPane.Objects");
    setBackColor(il_buttonface);
    n_cst_string lnv_string;
    const String ls_tab = std::string("\t");
    // The names are separated by tabs, and of_gettoken shortens ls_objects each time; the loop
    // ends because of that. An empty name, as between two tabs, is passed over.
    while (!ls_objects.empty()) {
        const std::string ls_name = lnv_string.of_gettoken(ls_objects, ls_tab).valueOr(std::string());
        if (ls_name.empty()) continue;
        // This also paints over a warning colour, which returns with the next of_refreshvisuals.
        dw_statusbar->Modify(ls_name + ".Background.Color='" + std::to_string(il_buttonface) + "' ");
    }
    return 1;
}

long_t zeb_w_statusbar::wininichange(const String&)
{
    // The settings come first, since of_refreshcolors paints with the button face read here.
    of_getsystemsettings();
    of_refreshcolors();
    if (auto lw_frame = iw_parentwindow.lock()) lw_frame->Resize(lw_frame->width(), lw_frame->height());
    return vr::defaultAnswer();
}

Integer zeb_w_statusbar::of_createvisuals()
{
    vr::Ref<zeb_n_cst_winsrv_statusbar> lnv_service = service();
    if (!lnv_service.isValid()) return -1;
    String ls_syntax;
    Integer li_width = int16_t(ii_winmaxwidth);
    Integer li_height = int16_t{0};
    // The service fills the syntax and may change width and height through the arguments. A NULL
    // answer counts as failure, like any number but 1. The width it leaves becomes the full width
    // used by of_setposition.
    if (!isTrue(lnv_service->of_createdwobject(ls_syntax, li_width, li_height) == 1)) return -1;
    ii_winmaxwidth = *li_width;
    n_cst_string lnv_string;
    // Only backgrounds written exactly as 12632256, the colour of "192 192 192", are changed to
    // the current button face. This is done in the text, before Create, so that the DataPane is
    // built with the right colour.
    const std::string ls_new = "background.color=\"" + std::to_string(il_buttonface) + "\"";
    ls_syntax = lnv_string.of_globalreplace(ls_syntax, std::string("background.color=\"12632256\""), ls_new);
    std::string ls_error;
    if (dw_statusbar->Create(*ls_syntax, ls_error) != 1) return -1;
    of_refreshcolors();
    setHeight(*li_height);
    dw_statusbar->setHeight(*li_height);
    dw_statusbar->setWidth(ii_winmaxwidth);
    setWidth(ii_winmaxwidth);
    // Has to follow the assignment of ii_winmaxwidth, and may narrow the window again when the
    // frame is too small for the full width.
    of_setposition();
    of_refreshvisuals();
    return 1;
}

Integer zeb_w_statusbar::of_updatevisuals(const String& as_id, const String& as_type, const String& as_value)
{
    const std::string ls_id = vr::Trim(as_id.valueOr(std::string()));
    const std::string ls_value = as_value.valueOr(std::string());
    // Any type that contains "bitmap" is treated as a picture; other types, NULL included, are
    // treated as text.
    const bool lb_bitmap = as_type.valueOr(std::string()).find("bitmap") != std::string::npos;
    const std::string ls_text =
        lb_bitmap ? statusbar_text::modifyBitmap(ls_id, ls_value) : statusbar_text::modifyText(ls_id, ls_value);
    // Modify answers an empty text when it succeeds and an error description when it fails.
    return dw_statusbar->Modify(ls_text).empty() ? 1 : -1;
}

Integer zeb_w_statusbar::of_updatetimerformat(const String& as_format)
{
    return dw_statusbar->Modify(statusbar_text::modifyTimerFormat(as_format.valueOr(std::string()))).empty() ? 1 : -1;
}

Integer zeb_w_statusbar::of_updatedwtimerinterval(const Long& ai_milliseconds)
{
    const std::string ls_ms = ai_milliseconds.isNull() ? std::string() : std::to_string(*ai_milliseconds);
    return dw_statusbar->Modify("DataPane.Timer_Interval='" + ls_ms + "'").empty() ? 1 : -1;
}

void zeb_w_statusbar::toService(const char* as_hook, const Integer& xpos, const Integer& ypos,
                                const vr::Ref<vr::DwObject>& dwo)
{
    // The frame is tested again at the end because the service's hook runs in between and may have
    // closed it.
    if (!iw_parentwindow.isValid()) return;
    // The frame may have switched its service off while the bar stayed open: the hook is then skipped.
    if (vr::Ref<zeb_n_cst_winsrv_statusbar> lnv_service = service(); lnv_service.isValid()) {
        // An action outside any object reaches the hook with an empty name.
        const std::string ls_name = dwo.isValid() ? dwo->Name() : std::string();
        lnv_service->TriggerEvent(as_hook, {vr::Value(xpos), vr::Value(ypos), vr::Value(ls_name)});
    }
    if (iw_parentwindow.isValid()) iw_parentwindow->SetFocus();
}

int32_t zeb_w_statusbar::dw_statusbar_clicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                              const vr::Ref<vr::DwObject>& dwo)
{
    // The qualified name calls this layer's script directly, without dispatching to an override,
    // before the service hears of the click.
    dw_statusbar->zeb_u_dw::clicked(xpos, ypos, row, dwo);
    toService("zeb_statusbarclicked", xpos, ypos, dwo);
    return vr::defaultAnswer();
}

int32_t zeb_w_statusbar::dw_statusbar_doubleclicked(const Integer& xpos, const Integer& ypos, const Long&,
                                                    const vr::Ref<vr::DwObject>& dwo)
{
    toService("zeb_statusbardoubleclick", xpos, ypos, dwo);
    return vr::defaultAnswer();
}

int32_t zeb_w_statusbar::dw_statusbar_rbuttondown(const Integer&, const Integer&, const Long&,
                                                  const vr::Ref<vr::DwObject>&)
{
    // Pressing the right button only returns the focus to the frame; the service's hook is raised
    // when the button is released.
    if (iw_parentwindow.isValid()) iw_parentwindow->SetFocus();
    return vr::defaultAnswer();
}

int32_t zeb_w_statusbar::dw_statusbar_rbuttonup(const Integer& xpos, const Integer& ypos, const Long&,
                                                const vr::Ref<vr::DwObject>& dwo)
{
    toService("zeb_statusbarrbuttonup", xpos, ypos, dwo);
    return vr::defaultAnswer();
}
