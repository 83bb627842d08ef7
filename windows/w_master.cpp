// The base window: life cycle, services, help, focus tracking and menu-command routing. The save process
// and the close query are in w_master_save.cpp.
#include "windows/w_master.h"

#include <vector>

#include "runtime/builtins/text.h"
#include "runtime/core/ascii.h"
#include "runtime/core/service_switch.h"
#include "runtime/io/registry.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/help_display.h"
#include "runtime/ui/platform_dialogs.h"
#include "app/appmanager_link.h"

VR_DEFINE(zeb_w_master, zev_w_master, w_master)

namespace {

const char* const kLibraryTitle = "Brindleforge Class Library";

bool blank(const vr::Nullable<std::string>& s) { return s.isNull() || s->empty(); }

void debugMessage(const std::string& title, const std::string& text)
{
    if (appmanager_link::debugOn()) vr::MessageBox(title, text, vr::Icon::Exclamation);
}

// Tells the person closing the window that its layout was not saved in `store`, as the close question
// asks: through the error service's message when it is on, in a box of the application's title otherwise.
void tellLayoutNotSaved(const std::string& store)
{
    const std::string ls_title = appmanager_link::titleName();
    vr::Ref<vr::Object> lnv_error = appmanager_link::errorService();
    if (lnv_error.isValid()) {
        vr::Array<std::string> ls_parms;
        ls_parms[1] = store;
        lnv_error->Dynamic("of_message", {vr::Value(std::string("zeb_preferences_notsaved")), vr::toValue(ls_parms),
                                          vr::Value(ls_title)});
        return;
    }
    vr::MessageBox(ls_title,
                   "The layout of this window was not saved in " + store + ".\r\n\r\n" +
                       "Another program may be changing that file, or it cannot be written.",
                   vr::Icon::Exclamation, vr::Button::OK);
}

}  // namespace

zeb_w_master::zeb_w_master()
{
    setClassDefault("x", 473);
    setClassDefault("y", 372);
    setClassDefault("width", 2678);
    setClassDefault("height", 1725);
    setClassDefault("titlebar", true);
    setClassDefault("controlmenu", true);
    setClassDefault("minbox", true);
    setClassDefault("maxbox", true);
    setClassDefault("resizable", true);
    setClassDefault("backcolor", 79741120);
}

vr::Array<vr::Ref<vr::Object>> zeb_w_master::controlArray() const
{
    vr::Array<vr::Ref<vr::Object>> la_controls;
    for (const vr::Ref<vr::Control>& c : controls()) la_controls.append(c);
    return la_controls;
}

void zeb_w_master::zeb_controlgotfocus(const vr::Ref<vr::Control>& adrg_control)
{
    auto c = adrg_control.lock();
    if (!c || c->TypeOf() != vr::ObjectKind::DataPane) return;
    if (c->TriggerEvent("zeb_descendant") == 1) idw_active = adrg_control;
}

namespace {

// The menu whose items the rights close for the window's commands: its own, or for a sheet without one its
// frame's.
vr::Ref<vr::Menu> rightsMenuOf(const vr::Window& aw_window)
{
    vr::Ref<vr::Menu> lm_menu = aw_window.MenuID();
    if (!lm_menu.isValid() && aw_window.isSheet()) {
        vr::Ref<vr::Window> lw_frame = aw_window.ParentWindow();
        if (lw_frame.isValid()) lm_menu = lw_frame->MenuID();
    }
    return lm_menu;
}

// Whether an item of the menu sends the command (only one the rights closed, with `ab_closedonly`). The
// rights that close a drop-down or cascade close every item below it with it, so the item's own closure
// answers for both.
bool itemSending(const vr::Ref<vr::Menu>& am_menu, std::string_view as_command, bool ab_closedonly)
{
    std::vector<vr::Ref<vr::Menu>> la_stack{am_menu};
    while (!la_stack.empty()) {
        vr::Ref<vr::Menu> lm = la_stack.back();
        la_stack.pop_back();
        if (!lm.isValid()) continue;
        for (const vr::Ref<vr::Menu>& lm_item : lm->items()) la_stack.push_back(lm_item);
        auto* lm_command = dynamic_cast<const vr::CommandItem*>(lm.get());
        if (lm_command && (!ab_closedonly || lm_command->disabledByRights()) && vr::equalsIgnoreCase(lm_command->command(), as_command))
            return true;
    }
    return false;
}

bool itemSendingClosed(const vr::Ref<vr::Menu>& am_menu, std::string_view as_command) { return itemSending(am_menu, as_command, true); }

}  // namespace

bool zeb_w_master::commandClosedToPerson(const vr::Window& aw_window, std::string_view as_command)
{
    if (vr::equalsIgnoreCase(as_command, "zeb_save")) return saveClosedToPerson(aw_window);
    if (aw_window.disabledByRights()) return true;
    vr::Ref<vr::Menu> lm_menu = rightsMenuOf(aw_window);
    return lm_menu.isValid() && itemSendingClosed(lm_menu, as_command);
}

bool zeb_w_master::saveClosedToPerson(const vr::Window& aw_window)
{
    if (aw_window.disabledByRights()) return true;
    vr::Ref<vr::Menu> lm_menu = rightsMenuOf(aw_window);
    if (!lm_menu.isValid()) return false;
    // The Save item answers for the window's save whatever command a descendant menu gives it.
    vr::Ref<vr::Menu> lm_save = lm_menu->findItemDeep("m_save");
    if (lm_save.isValid() && lm_save->disabledByRights()) return true;
    return itemSendingClosed(lm_menu, "zeb_save");
}

bool zeb_w_master::makesChangesForOpener() const
{
    if (windowType() != vr::WindowType::Response && windowType() != vr::WindowType::Popup) return false;
    vr::Ref<vr::Menu> lm_menu = rightsMenuOf(*this);
    if (!lm_menu.isValid()) return true;
    return !lm_menu->findItemDeep("m_save").isValid() && !itemSending(lm_menu, "zeb_save", false);
}

zeb_w_master::Integer zeb_w_master::zeb_messagerouter(const String& as_message)
{
    if (as_message.isNull() || vr::Trim(*as_message).empty()) return -1;
    const std::string ls_message = *as_message;
    // A command the rights close here runs nowhere through this window, whichever road brought it (its
    // frame's menu bar or toolbar, a shortcut, a popup, a script): neither on it nor on what it holds or has
    // the focus. Answering that nobody took it leaves the command to the frame, which still takes its own.
    if (commandClosedToPerson(*this, ls_message)) return 0;
    if (TriggerEvent(ls_message) == 1) return 1;
    // The focus may be in another window (a modeless dialog, or the active sheet when the frame is asked):
    // the command goes where the user works, unless the rights close it in the window that control is on.
    vr::Ref<vr::Control> lgo_focus = vr::GetFocus();
    if (lgo_focus.isValid() && lgo_focus->reachable()) {
        vr::Ref<vr::Window> lw_focus = lgo_focus->ParentWindow();
        const bool lb_closed = lw_focus.isValid() && commandClosedToPerson(*lw_focus, ls_message);
        if (!lb_closed && lgo_focus->TriggerEvent(ls_message) == 1) return 1;
    }
    // The active DataPane is remembered from when it had the focus; the rights (or a script) may have
    // disabled or hidden it, or what holds it, since. Such a pane takes no command.
    if (idw_active.isValid() && idw_active->reachable()) return idw_active->TriggerEvent(ls_message) == 1 ? 1 : 0;
    return 0;
}

zeb_w_master::long_t zeb_w_master::move(const Integer&, const Integer&)
{
    if (inv_preference.isValid() && windowState() == vr::WindowState::Normal) {
        inv_preference->PostEvent("of_setpossize");
    }
    return vr::defaultAnswer();
}

zeb_w_master::Integer zeb_w_master::zeb_help()
{
    const vr::Nullable<std::string> ls_helpfile = appmanager_link::helpFile();
    if (ls_helpfile.isNull() || vr::Trim(*ls_helpfile).empty()) {
        debugMessage(kLibraryTitle, std::string("Help has been requested but the") +
                                        " Required Help File Name has Not been Set.  Use of_SetHelpFile" +
                                        " on The Application Manager to Set The attribute.");
        return 0;
    }
    const std::string ls_type = vr::Lower(vr::ClassName(ia_helptypeid));
    if (ls_type == "long" && !ia_helptypeid.isNull()) {
        return int16_t(vr::ShowHelp(*ls_helpfile, vr::HelpCommand::Topic, int32_t(ia_helptypeid.toInt64())));
    }
    if (ls_type == "string" && !ia_helptypeid.isNull()) {
        return int16_t(vr::ShowHelp(*ls_helpfile, vr::HelpCommand::Keyword, ia_helptypeid.toString()));
    }
    return int16_t(vr::ShowHelp(*ls_helpfile, vr::HelpCommand::Keyword, std::string()));
}

zeb_w_master::Integer zeb_w_master::zeb_endtran(const Integer&) { return 1; }

void zeb_w_master::zeb_microhelp(const String&) {}

void zeb_w_master::zeb_close() { vr::Close(self()); }

zeb_w_master::Integer zeb_w_master::of_setresize(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_resize, ab_switch, this, [this](n_cst_resize& s) {
        s.of_setorigsize(int16_t(WorkSpaceWidth()), int16_t(WorkSpaceHeight()));
    }));
}

zeb_w_master::Integer zeb_w_master::of_setbase(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_base, ab_switch, this, [this](n_cst_winsrv& s) { s.of_setrequestor(self()); }));
}

zeb_w_master::Integer zeb_w_master::of_setpreference(const Boolean& ab_switch)
{
    return int16_t(vr::switchService(inv_preference, ab_switch, this,
                                     [this](n_cst_winsrv_preference& s) { s.of_setrequestor(self()); }));
}

zeb_w_master::long_t zeb_w_master::open()
{
    TriggerEvent("zeb_preopen");
    PostEvent("zeb_postopen");
    const vr::Nullable<std::string> ls_title = title();
    if (!ls_title.isNull() && ls_title->empty()) {
        const vr::Nullable<std::string> ls_name = appmanager_link::displayName();
        if (!ls_name.isNull()) setTitle(*ls_name);
    }
    if (inv_preference.isValid()) keepPreferences(false);
    return vr::defaultAnswer();
}

zeb_w_master::long_t zeb_w_master::resize(const ULong& sizetype, const Integer&, const Integer&)
{
    if (inv_resize.isValid()) {
        inv_resize->TriggerEvent("zeb_resize", {vr::Value(sizetype.valueOr(0)), vr::Value(int16_t(WorkSpaceWidth())),
                                                vr::Value(int16_t(WorkSpaceHeight()))});
    }
    if (inv_preference.isValid() && windowState() == vr::WindowState::Normal) {
        inv_preference->PostEvent("of_setpossize");
    }
    return vr::defaultAnswer();
}

zeb_w_master::long_t zeb_w_master::close()
{
    if (inv_preference.isValid()) keepPreferences(true);
    of_setbase(false);
    of_setresize(false);
    of_setpreference(false);
    return vr::defaultAnswer();
}

void zeb_w_master::keepPreferences(bool save)
{
    const std::string ls_service = save ? "The ZEB Window Preferences service" : "The ZEB User Preferences service";
    if (appmanager_link::registryAvailable()) {
        const vr::Nullable<std::string> ls_key = appmanager_link::userKey();
        if (blank(ls_key)) {
            if (save) {
                debugMessage(kLibraryTitle, ls_service + " has been requested but The Required registry attribute has not" +
                                                " been Set.  Use of_SetRegistryUserKey on The Application Manager" +
                                                " to Set The attribute.");
            } else {
                debugMessage("Brindleforge Foundation Class Library",
                             ls_service + " has been requested but The UserRegistrykey property has not" +
                                 " been Set on The application manager Object.\r\n\r\n" +
                                 "Call of_SetRegistryUserKey on The Application Manager" + " to Set The property.");
            }
            return;
        }
        const std::string ls_regkey = *ls_key + "\\" + ClassName() + "\\Preferences";
        if (!save) {
            inv_preference->of_restore(ls_regkey);
            return;
        }
        // The service may be gone after a save that ran a descendant's code.
        vr::Ref<n_cst_winsrv_preference> lnv_preference = inv_preference;
        if (lnv_preference->of_save(ls_regkey).valueOr(0) < 0 && lnv_preference.isValid() && lnv_preference->lastSaveUnwritten())
            tellLayoutNotSaved(vr::registryFile());
        return;
    }
    const vr::Nullable<std::string> ls_inifile = appmanager_link::userIniFile();
    if (blank(ls_inifile)) {
        if (save) {
            debugMessage(kLibraryTitle, ls_service + " has been requested but The Required inifile attribute has not" +
                                            " been Set.  Use of_SetUserIniFile on The Application Manager" +
                                            " to Set The attribute.");
        } else {
            debugMessage(kLibraryTitle, ls_service + " has been requested but The UserINIFile property has not" +
                                            " been Set on The application manager Object.\r\n\r\n" +
                                            "Call of_SetUserIniFile on The Application Manager" + " to Set The property.");
        }
        return;
    }
    const std::string ls_section = ClassName() + " Preferences";
    if (!save) {
        inv_preference->of_restore(*ls_inifile, ls_section);
        return;
    }
    vr::Ref<n_cst_winsrv_preference> lnv_preference = inv_preference;
    if (lnv_preference->of_save(*ls_inifile, ls_section).valueOr(0) < 0 && lnv_preference.isValid() && lnv_preference->lastSaveUnwritten())
        tellLayoutNotSaved(*ls_inifile);
}
