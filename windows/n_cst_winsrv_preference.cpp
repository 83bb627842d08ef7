// The window preference service: the storage of one window's layout in an INI section or a registry key,
// its save and its restore.
#include "windows/n_cst_winsrv_preference.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "foundation/n_cst_conversion.h"
#include "runtime/builtins/number.h"
#include "runtime/builtins/text.h"
#include "runtime/io/profile.h"
#include "runtime/io/registry.h"
#include "windows/n_cst_menu.h"
#include "windows/w_master.h"

// Writes a window's position, size, toolbars and toolbar menu items to a store as key and value
// pairs, and applies them again later. The short public overloads choose INI or registry and pass
// to a common of_save or of_restore, which walks the window, its bars and its menu tree. During a
// save, m_pending points at a list that the single-value of_save fills, and the list goes to the
// store in one write at the end. A restore instead reads key by key and applies as it goes. The
// switches steer the restore alone: a save gathers everything whatever they say.
VR_DEFINE(zeb_n_cst_winsrv_preference, zev_n_cst_winsrv_preference, n_cst_winsrv_preference)

namespace {

// What the INI form reads for a key that is not there.
const char* const kAbsent = "$%^";

// The error code overload makes a path that cannot be examined count as no file instead of
// throwing. A directory is refused too, as only a regular file passes.
bool iniFileExists(const std::string& file)
{
    const std::string host = vr::profileHostPath(file, false);
    std::error_code ec;
    return !host.empty() && std::filesystem::is_regular_file(host, ec);
}

bool isNumber(const std::string& text) { return !text.empty() && vr::IsNumber(text); }

// The platform's text-to-integer conversion: the number (C locale) cut toward zero; 0 beyond a long's range.
int32_t toInt(const std::string& text) { return vr::Long(text); }

std::string text(int32_t v) { return std::to_string(v); }

}  // namespace

using Pref = zeb_n_cst_winsrv_preference;

// Common body of the switch setters: NULL is refused with -1 and the flag keeps its former value.
Pref::Integer Pref::setSwitch(bool& flag, const Boolean& value)
{
    if (value.isNull()) return -1;
    flag = *value;
    return 1;
}

Pref::Integer Pref::of_settoolbaritemorder(const Boolean& ab_switch) { return setSwitch(ib_toolbaritemorder, ab_switch); }
Pref::Integer Pref::of_settoolbaritemspace(const Boolean& ab_switch) { return setSwitch(ib_toolbaritemspace, ab_switch); }
Pref::Integer Pref::of_setmenuitems(const Boolean& ab_switch) { return setSwitch(ib_menuitems, ab_switch); }
Pref::Integer Pref::of_settoolbars(const Boolean& ab_switch) { return setSwitch(ib_toolbars, ab_switch); }
Pref::Integer Pref::of_setwindow(const Boolean& ab_switch) { return setSwitch(ib_window, ab_switch); }
Pref::Integer Pref::of_settoolbaritemvisible(const Boolean& ab_switch) { return setSwitch(ib_toolbaritemvisible, ab_switch); }
Pref::Integer Pref::of_settoolbartitles(const Boolean& ab_switch) { return setSwitch(ib_toolbartitles, ab_switch); }
Pref::Boolean Pref::of_getmenuitems() { return ib_menuitems; }
Pref::Boolean Pref::of_gettoolbaritemorder() { return ib_toolbaritemorder; }
Pref::Boolean Pref::of_gettoolbaritemspace() { return ib_toolbaritemspace; }
Pref::Boolean Pref::of_gettoolbars() { return ib_toolbars; }
Pref::Boolean Pref::of_getwindow() { return ib_window; }
Pref::Boolean Pref::of_gettoolbaritemvisible() { return ib_toolbaritemvisible; }
Pref::Boolean Pref::of_gettoolbartitles() { return ib_toolbartitles; }

// Remembers the window's rectangle only while it is in the normal state. In any other state it
// returns 0 and keeps the last one, so a window closed while maximized still saves the place it
// had before that.
Pref::Integer Pref::of_setpossize()
{
    auto lw = iw_requestor.lock();
    if (!lw) return -1;
    if (lw->windowState() != vr::WindowState::Normal) return 0;
    ii_normalstate_x = lw->x();
    ii_normalstate_y = lw->y();
    ii_normalstate_width = lw->width();
    ii_normalstate_height = lw->height();
    return 1;
}

Pref::Integer Pref::of_save(const String& as_inifile, const String& as_inisection)
{
    if (!iw_requestor.isValid()) return -1;
    return of_save(Boolean(false), as_inifile, as_inisection);
}

Pref::Integer Pref::of_save(const String& as_regkey)
{
    if (!iw_requestor.isValid()) return -1;
    return of_save(Boolean(true), as_regkey, String(std::string()));
}

Pref::Integer Pref::of_restore(const String& as_regkey)
{
    if (!iw_requestor.isValid()) return -1;
    return restoreWithoutRedraw(true, as_regkey, String(std::string()));
}

Pref::Integer Pref::of_restore(const String& as_inifile, const String& as_inisection)
{
    if (!iw_requestor.isValid()) return -1;
    return restoreWithoutRedraw(false, as_inifile, as_inisection);
}

// Runs the whole restore with drawing held, so the moves and toolbar changes do not show one by
// one. Its callers have already checked the requestor, which is used here without a further test.
Pref::Integer Pref::restoreWithoutRedraw(bool useRegistry, const String& keyOrIni, const String& section)
{
    auto lw = iw_requestor.lock();
    n_cst_menu lnv_menu;
    vr::Ref<vr::Window> lw_frame;
    lnv_menu.of_getmdiframe(lw->MenuID(), lw_frame);
    // When the menu leads to an MDI frame, drawing is held on that frame, otherwise on the window
    // itself.
    vr::Ref<vr::Window> lw_redraw = lw_frame.isValid() ? lw_frame : vr::Ref<vr::Window>(iw_requestor);
    lw_redraw->SetRedraw(false);
    // The result is kept rather than returned at once, because drawing must be switched on again
    // whichever way the restore ends.
    const Integer li_rc = of_restore(Boolean(useRegistry), keyOrIni, section);
    // Tested again because the restore ran in between and the window may be gone by now.
    if (lw_redraw.isValid()) lw_redraw->SetRedraw(true);
    return li_rc;
}

// Stores one value. Its effect depends on m_pending: inside a full save the pair is only queued,
// outside one it goes straight to the registry or the INI file. NULL texts are taken as empty.
Pref::Integer Pref::of_save(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                            const String& as_subkey, const String& as_value)
{
    const std::string key = as_keyorini.valueOr(""), sub = as_subkey.valueOr(""), value = as_value.valueOr("");
    // Within a save, the value joins the store the save writes whole. One the INI file cannot hold (a line
    // break in a toolbar's title, say) is left out alone, as its own write would be refused, so that the
    // rest of the layout is still saved.
    if (m_pending) {
        if (!vr::isTrue(ab_useregistry) && !vr::ProfileEntryWritable(as_inisection.valueOr(""), sub, value)) return -1;
        m_pending->emplace_back(sub, value);
        return 1;
    }
    if (vr::isTrue(ab_useregistry)) return vr::RegistrySet(key, sub, value) == 1 ? 1 : -1;
    return vr::SetProfileString(key, as_inisection.valueOr(""), sub, value) == 1 ? 1 : -1;
}

// Reads one value: 1 when the key was found, 0 when as_value was given the default instead. A
// missing key is therefore not an error, and callers that care only about the value can ignore the
// result.
Pref::Integer Pref::of_restore(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                               const String& as_subkey, String& as_value, const String& as_default)
{
    const std::string key = as_keyorini.valueOr(""), sub = as_subkey.valueOr("");
    if (vr::isTrue(ab_useregistry)) {
        std::string found;
        if (vr::RegistryGet(key, sub, found) == 1) {
            as_value = found;
            return 1;
        }
        as_value = as_default;
        return 0;
    }
    // Asking with a marker as the default tells a missing key from a stored one, so the caller's
    // default replaces only a value that is not there.
    as_value = vr::ProfileString(key, as_inisection.valueOr(""), sub, kAbsent);
    if (*as_value == kAbsent) {
        as_value = as_default;
        return 0;
    }
    return 1;
}

// True only for a stored number above zero. The output starts at 1 and stays so when the key is
// missing or not numeric, but a stored 0 or -5 is handed back as it is, together with false, so
// the result must be tested before the value is used.
Pref::Boolean Pref::of_restorepositivenumber(const Boolean& ab_useregistry, const String& as_keyorini,
                                             const String& as_inisection, const String& as_key, Integer& ai_value)
{
    ai_value = int16_t(1);
    String ls_retvalue;
    of_restore(ab_useregistry, as_keyorini, as_inisection, as_key, ls_retvalue, String(std::string()));
    if (ls_retvalue.isNull() || !isNumber(*ls_retvalue)) return false;
    ai_value = int16_t(toInt(*ls_retvalue));
    return *ai_value > 0;
}

// The full save. Arguments are checked before anything is gathered, and an INI file must already
// exist, as a save does not create one. Afterwards m_unwritten tells a store that could not be
// written from a save that went through with some values left out, since both return -1.
Pref::Integer Pref::of_save(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection)
{
    m_unwritten = false;
    auto lw = iw_requestor.lock();
    if (!lw) return -1;
    if (ab_useregistry.isNull() || as_keyorini.isNull()) return -1;
    const bool lb_registry = *ab_useregistry;
    if (!lb_registry) {
        if (!iniFileExists(*as_keyorini)) return -1;
        if (as_inisection.isNull() || vr::Trim(*as_inisection).empty()) return -1;
    }
    // The values are gathered first and the store replaced by them in one write, with one wait for the lock
    // another program may hold: the person closing the window waits for it once, not once a value, and the
    // store holds either the whole new layout or the old one.
    std::vector<std::pair<std::string, std::string>> lva_values;
    // The former pointer is kept and put back before the write, so that m_pending never outlives
    // the local list it points to.
    std::vector<std::pair<std::string, std::string>>* const lp_outer = m_pending;
    m_pending = &lva_values;
    m_valuefailed = false;
    const Integer li_rc = collectValues(ab_useregistry, as_keyorini, as_inisection, *lw);
    m_pending = lp_outer;
    const int li_written = lb_registry ? vr::RegistryReplaceKey(*as_keyorini, lva_values)
                                       : vr::SetProfileSection(*as_keyorini, *as_inisection, lva_values);
    // A failed write is reported ahead of the gathering result. A value that could not be taken,
    // or a negative result from the gathering, does not stop the write; it only turns the final
    // result into -1.
    if (li_written != 1) {
        m_unwritten = true;
        return -1;
    }
    return m_valuefailed ? -1 : li_rc;
}

// Gathers the layout in the order window, bars, menu items. Leaving early keeps what was put so
// far, and the caller still writes it.
Pref::Integer Pref::collectValues(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                                  vr::Window& lw)
{
    // A refused value only raises m_valuefailed, so the gathering carries on and the caller learns
    // of it at the end.
    auto put = [&](const std::string& key, const std::string& value) {
        const Integer li_put = of_save(ab_useregistry, as_keyorini, as_inisection, String(key), String(value));
        if (li_put.isNull() || *li_put != 1) m_valuefailed = true;
    };

    n_cst_conversion lnv_conversion;
    put("window.windowstate", *lnv_conversion.of_string(vr::Nullable<vr::WindowState>(lw.windowState())));
    // The rectangle must be refreshed before the four values below are put. For a minimized or
    // maximized window they come from the last call made in the normal state.
    if (lw.windowState() == vr::WindowState::Normal) of_setpossize();
    put("window.x", text(ii_normalstate_x));
    put("window.y", text(ii_normalstate_y));
    put("window.width", text(ii_normalstate_width));
    put("window.height", text(ii_normalstate_height));

    n_cst_menu lnv_menu;
    const Boolean lb_toolbars = lnv_menu.of_toolbarexists(lw.MenuID());
    // Only a definite no ends the work here, with success, as the window's own values are enough
    // then. A NULL answer goes on to the bar list.
    if (!lb_toolbars.isNull() && !*lb_toolbars) return 1;
    vr::Array<Integer> li_bars;
    const Integer li_count = lnv_menu.of_getalltoolbarindex(lw.MenuID(), li_bars);
    if (li_count.isNull() || *li_count < 0) return -1;
    // A bar whose alignment is not known yet counts as docked at the left.
    vr::ToolbarAlignment le_alignment = vr::ToolbarAlignment::Left;
    for (const Integer& li_bar : li_bars) {
        const int32_t n = li_bar.valueOr(0);
        const std::string ls_prefix = "toolbarindex" + text(n);
        bool lb_visible = true;
        std::string ls_title;
        // On success the call fills in the visibility, alignment and title. On failure none of the
        // three is stored, yet the position is still tried below, using the alignment held from
        // the bar before.
        if (lw.GetToolbar(n, lb_visible, le_alignment, ls_title) == 1) {
            put(ls_prefix + ".title", ls_title);
            put(ls_prefix + ".visible", *lnv_conversion.of_string(Boolean(lb_visible)));
            put(ls_prefix + ".alignment", *lnv_conversion.of_string(vr::Nullable<vr::ToolbarAlignment>(le_alignment)));
        }
        int32_t x = 0, y = 0, w = 0, h = 0;
        // A floating bar has a size of its own and gets four numbers, a docked one only two. Bar 2
        // floating at 30, 40 gives toolbarindex2.x = 30 and toolbarindex2.y = 40, followed by its
        // width and height.
        if (le_alignment == vr::ToolbarAlignment::Floating) {
            if (lw.GetToolbarPos(n, x, y, w, h) == 1) {
                put(ls_prefix + ".x", text(x));
                put(ls_prefix + ".y", text(y));
                put(ls_prefix + ".width", text(w));
                put(ls_prefix + ".height", text(h));
            }
        } else if (lw.GetToolbarPos(n, x, y) == 1) {
            put(ls_prefix + ".x", text(x));
            put(ls_prefix + ".y", text(y));
        }
    }
    const Integer li_menu = of_savemenu(ab_useregistry, as_keyorini, as_inisection, lw.MenuID());
    return !li_menu.isNull() && *li_menu < 0 ? -1 : 1;
}

// Walks the menu tree depth first, storing four values for each item that has a toolbar button.
// Items without one store nothing, but their children are still visited. The results of the
// children are not looked at; a value refused deep in the tree is reported through m_valuefailed.
Pref::Integer Pref::of_savemenu(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection,
                                const vr::Ref<vr::Menu>& am_source)
{
    auto lm = am_source.lock();
    if (!lm) return -1;
    if (lm->hasToolbarButton()) {
        const std::string ls_prefix = "menuitem." + lm->ClassName();
        auto put = [&](const std::string& key, const std::string& value) {
            const Integer li_put = of_save(ab_useregistry, as_keyorini, as_inisection, String(ls_prefix + key), String(value));
            if (li_put.isNull() || *li_put != 1) m_valuefailed = true;
        };
        put(".toolbaritembarindex", text(lm->toolbarItemBarIndex()));
        put(".toolbaritemorder", text(lm->toolbarItemOrder()));
        put(".toolbaritemspace", text(lm->toolbarItemSpace()));
        // The person's own choice: a button the access rights took away is not the person's doing, and a
        // later session with other rights must find it as the person left it.
        put(".toolbaritemvisible", lm->requestedToolbarItemVisible() ? "true" : "false");
    }
    // The loop runs over a copy of the item list, so a change to the menu's own list cannot upset
    // it.
    for (const vr::Ref<vr::Menu>& lm_child : std::vector<vr::Ref<vr::Menu>>(lm->items())) {
        of_savemenu(ab_useregistry, as_keyorini, as_inisection, lm_child);
    }
    return 1;
}

// The full restore, applying the window, menu item and toolbar parts as their switches allow. A
// missing or unreadable value skips or defaults its own setting and does not make the restore
// fail.
Pref::Integer Pref::of_restore(const Boolean& ab_useregistry, const String& as_keyorini, const String& as_inisection)
{
    auto lw = iw_requestor.lock();
    if (!lw) return -1;
    if (ab_useregistry.isNull() || as_keyorini.isNull()) return -1;
    if (!*ab_useregistry) {
        if (!iniFileExists(*as_keyorini)) return -1;
        if (as_inisection.isNull() || vr::Trim(*as_inisection).empty()) return -1;
    }
    auto get = [&](const std::string& key, const std::string& fallback) {
        String ls_value;
        of_restore(ab_useregistry, as_keyorini, as_inisection, String(key), ls_value, String(fallback));
        return ls_value.valueOr(std::string());
    };

    // Position and size are applied only to a window now in the normal state, because the saved
    // numbers describe that state.
    if (ib_window && lw->windowState() == vr::WindowState::Normal) {
        const std::string ls_x = get("window.x", ""), ls_y = get("window.y", "");
        const std::string ls_w = get("window.width", ""), ls_h = get("window.height", "");
        // Both coordinates go in one move when both are numbers; otherwise the one that can be
        // read is set alone. Unlike the size, they have no lower limit here, so a negative
        // position is accepted.
        if (isNumber(ls_x) && isNumber(ls_y)) lw->Move(toInt(ls_x), toInt(ls_y));
        else if (isNumber(ls_x)) lw->setX(toInt(ls_x));
        else if (isNumber(ls_y)) lw->setY(toInt(ls_y));
        if (lw->resizable()) {
            // A size below 1 (a window never seen in the normal state saves 0) would make the window unusable.
            const bool lb_w = isNumber(ls_w) && toInt(ls_w) > 0;
            const bool lb_h = isNumber(ls_h) && toInt(ls_h) > 0;
            // Width and height are judged separately: a stored width of 0 with a height of 800
            // leaves the width alone and sets the height to 800.
            if (lb_w && lb_h) lw->Resize(toInt(ls_w), toInt(ls_h));
            else if (lb_w) lw->setWidth(toInt(ls_w));
            else if (lb_h) lw->setHeight(toInt(ls_h));
        }
    }
    // Done before the toolbars, so that the list of bars read below reflects the bar indexes just
    // given back to the items. The batch ends with this block, ahead of the placing of the bars.
    if (ib_menuitems) {
        // Every item's stored attributes would otherwise rebuild the window's bars once each.
        vr::MenuChangeBatch lbatch_menu;
        of_restoremenu(ab_useregistry, as_keyorini, as_inisection, lw->MenuID());
    }
    if (!ib_toolbars) return 1;

    n_cst_menu lnv_menu;
    n_cst_conversion lnv_conversion;
    vr::Array<Integer> li_bars;
    const Integer li_count = lnv_menu.of_getalltoolbarindex(lw->MenuID(), li_bars);
    if (li_count.isNull() || *li_count < 0) return -1;
    vr::ToolbarAlignment le_alignment = vr::ToolbarAlignment::Left;
    for (const Integer& li_bar : li_bars) {
        const int32_t n = li_bar.valueOr(0);
        const std::string ls_prefix = "toolbarindex" + text(n);
        const std::string ls_title = get(ls_prefix + ".title", "");
        const std::string ls_visible = get(ls_prefix + ".visible", "true");
        const std::string ls_alignment = get(ls_prefix + ".alignment", "");
        bool lb_toolbarposition = true;
        Integer li_x, li_y, li_width, li_height;
        // Each check clears the one flag, so a single missing, non-numeric or non-positive number
        // is enough to give up the stored placement of the bar.
        if (!vr::isTrue(of_restorepositivenumber(ab_useregistry, as_keyorini, as_inisection, String(ls_prefix + ".x"), li_x)))
            lb_toolbarposition = false;
        if (!vr::isTrue(of_restorepositivenumber(ab_useregistry, as_keyorini, as_inisection, String(ls_prefix + ".y"), li_y)))
            lb_toolbarposition = false;
        // Width and height are required only of a floating bar, as a save stores them for no other
        // kind.
        if (vr::Lower(ls_alignment) == "floating") {
            if (!vr::isTrue(of_restorepositivenumber(ab_useregistry, as_keyorini, as_inisection,
                                                     String(ls_prefix + ".width"), li_width)))
                lb_toolbarposition = false;
            if (!vr::isTrue(of_restorepositivenumber(ab_useregistry, as_keyorini, as_inisection,
                                                     String(ls_prefix + ".height"), li_height)))
                lb_toolbarposition = false;
        }
        const Boolean lb_visible = lnv_conversion.of_boolean(String(ls_visible));
        // An unrecognised text keeps the alignment of the bar before (left for the first).
        lnv_conversion.of_toolbaralignment(String(ls_alignment), le_alignment);
        // Without a usable placement the bar is docked at the left at 1, 1. A floating bar with x
        // 30, y 40 and width 200 but no height ends up there too, while its title and visibility
        // are still applied.
        if (!lb_toolbarposition) {
            le_alignment = vr::ToolbarAlignment::Left;
            li_x = int16_t(1);
            li_y = int16_t(1);
        }
        // A text that converts to NULL shows the bar, in line with the default used when the key
        // is missing.
        const bool visible = lb_visible.isNull() ? true : *lb_visible;
        if (ib_toolbartitles) lw->SetToolbar(n, visible, le_alignment, ls_title);
        else lw->SetToolbar(n, visible, le_alignment);
        // The alignment is set first, then the position in the form that suits it. It is tested
        // after the fallback above, so a bar that lost its placement takes the docked branch.
        if (le_alignment == vr::ToolbarAlignment::Floating) {
            lw->SetToolbarPos(n, li_x.valueOr(1), li_y.valueOr(1), li_width.valueOr(1), li_height.valueOr(1));
        } else {
            lw->SetToolbarPos(n, li_x.valueOr(1), li_y.valueOr(1), false);
        }
    }
    return 1;
}

// Walks the menu in the same order as of_savemenu and uses the same keys, so the two must change
// together. Returns -1 only when the item it is given is gone.
Pref::Integer Pref::of_restoremenu(const Boolean& ab_useregistry, const String& as_keyorini,
                                   const String& as_inisection, const vr::Ref<vr::Menu>& am_source)
{
    auto lm = am_source.lock();
    if (!lm) return -1;
    auto get = [&](const std::string& key) {
        String ls_value;
        of_restore(ab_useregistry, as_keyorini, as_inisection, String(key), ls_value, String(std::string()));
        return ls_value.valueOr(std::string());
    };
    const std::string ls_prefix = "menuitem." + lm->ClassName();
    const std::string ls_bar = get(ls_prefix + ".toolbaritembarindex");
    // The bar index stands for the whole entry: an item without one is left untouched, though its
    // children are still visited. It is restored without a switch of its own, while order, space
    // and visibility each have one.
    if (!ls_bar.empty()) {
        if (isNumber(ls_bar)) lm->setToolbarItemBarIndex(toInt(ls_bar));
        if (ib_toolbaritemorder) {
            const std::string ls_order = get(ls_prefix + ".toolbaritemorder");
            if (isNumber(ls_order)) lm->setToolbarItemOrder(toInt(ls_order));
        }
        if (ib_toolbaritemspace) {
            const std::string ls_space = get(ls_prefix + ".toolbaritemspace");
            if (isNumber(ls_space)) lm->setToolbarItemSpace(toInt(ls_space));
        }
        if (ib_toolbaritemvisible) {
            n_cst_conversion lnv_conversion;
            const Boolean lb_visible = lnv_conversion.of_boolean(String(get(ls_prefix + ".toolbaritemvisible")));
            // A NULL from the conversion leaves the button's visibility as the menu has it,
            // instead of hiding or showing it by guess.
            if (!lb_visible.isNull()) lm->setToolbarItemVisible(*lb_visible);
        }
    }
    // A copy again, as the setters called on the way down act on the live menu.
    for (const vr::Ref<vr::Menu>& lm_child : std::vector<vr::Ref<vr::Menu>>(lm->items())) {
        of_restoremenu(ab_useregistry, as_keyorini, as_inisection, lm_child);
    }
    return 1;
}
