// The run-time half of the security object: identifies a user and the user's groups in an application,
// loads their rights window by window into a cache, and enables, disables or hides a window's menu items,
// controls and DataPane columns accordingly. Rights that cannot be read fail closed: a window whose rights
// the database would not give is left disabled, whether the reading failed while the user was identified or
// while the window's rows were loaded. An application, user or group that is not there is the caller's to
// handle: the window is then left as it is. For a menu item or control the user's own row decides; without
// one, the most restrictive of the user's groups' rows wins, whatever order the database returned the groups
// in. A DataPane column is closed when any row that applies closes it.
#include <algorithm>
#include <initializer_list>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/db/transaction_source.h"
#include "scanner/security_text.h"
#include "scanner/u_security.h"

using scanner::exprQuote;
using scanner::lower;

namespace {

std::string lowerOrEmpty(const vr::types::String& s)
{
    return s.isNull() ? std::string() : lower(*s);
}

// The one rule by which a row of the security tables is found: every name in it (application, window, object
// and its column part, user, group) is written in lower case, the case the scan records its names in. The
// tables are read by the names the application passes, lowered, which both databases compare exactly; the
// names a read brings back are held to the rule here, so that a row whose object or group no lowered name
// selected (a column written `dw_1.Salary`, a membership of the group "Sales") is never found either.
int32_t keepFoundRows(vr::DataStore& ads, std::initializer_list<const char*> names)
{
    for (int32_t row = ads.RowCount(); row >= 1; --row) {
        for (const char* column : names) {
            const vr::Nullable<std::string> name = ads.GetItemString(row, column);
            if (!name.isNull() && *name == lower(*name)) continue;
            ads.RowsDiscard(row, row, vr::dp::Buffer::Primary);
            break;
        }
    }
    return ads.RowCount();
}

// What a row's status says, the same on every kind of object. The letters are upper case; a row without a
// status (NULL, or an empty text, which both databases keep apart from NULL) closes nothing; any other status
// opens nothing and closes nothing on a menu item or control, and closes a column as "D" does.
enum class Says { Nothing, Enabled, Disabled, Invisible, Other };

Says statusOf(const vr::Nullable<std::string>& status)
{
    if (status.isNull() || status->empty()) return Says::Nothing;
    if (*status == "E") return Says::Enabled;
    if (*status == "D") return Says::Disabled;
    if (*status == "I") return Says::Invisible;
    return Says::Other;
}

}  // namespace

u_security::Integer u_security::of_initsecurity(const vr::Ref<vr::Transaction>& a_trans, const String& as_app,
                                                const String& as_user_id, const String& as_default_group)
{
    // Whatever the outcome, nothing of an earlier user's rights survives this call.
    ib_initsecurity = false;
    ib_initreadfailed = false;
    is_app.clear();
    is_userid.clear();
    is_defaultgroup.clear();
    ii_numgroups = 0;
    il_numberofrows = 0;
    ids_items->Reset();
    m_ownrows.clear();
    if (!vr::IsValid(a_trans) || a_trans->DBHandle() == 0) return int16_t(-1);
    const std::string ls_group = lowerOrEmpty(as_default_group);
    const std::string ls_app = lowerOrEmpty(as_app);
    const std::string ls_user = lowerOrEmpty(as_user_id);

    auto lookup = [&](const char* dataobject, const std::string& arg) {
        ids_groups->setDataObject(dataobject);
        vr::SetTransObject(*ids_groups, a_trans);
        const int32_t li_rows = ids_groups->Retrieve(arg);
        if (li_rows < 0) ib_initreadfailed = true;
        return li_rows;
    };
    int32_t rc = lookup("d_security_applookup", ls_app);
    if (rc < 0) return int16_t(-6);
    if (keepFoundRows(*ids_groups, {"application"}) == 0) return int16_t(-2);
    rc = lookup("d_security_userlookup", ls_user);
    if (rc < 0) return int16_t(-6);
    if (keepFoundRows(*ids_groups, {"name"}) == 0) return int16_t(-3);
    // A membership whose group holds a capital is not found: the user is not in that group.
    rc = lookup("d_security_grouplookup", ls_user);
    if (rc < 0) return int16_t(-6);
    rc = keepFoundRows(*ids_groups, {"group_name", "user_name"});
    if (rc == 0) {
        if (as_default_group.isNull() || ls_group.empty()) return int16_t(-5);
        // The default group's memberships: it counts with one member found, and its rows are read once.
        rc = lookup("d_security_groupverify", ls_group);
        if (rc < 0) return int16_t(-6);
        rc = keepFoundRows(*ids_groups, {"group_name", "user_name"});
        if (rc == 0) return int16_t(-4);
        if (rc > 1) ids_groups->RowsDiscard(2, rc, vr::dp::Buffer::Primary);
        rc = 1;
    }
    ii_numgroups = rc;
    ids_items->setDataObject("d_security_controllist");
    vr::SetTransObject(*ids_items, a_trans);
    itr_trans = a_trans;
    ib_initsecurity = true;
    is_defaultgroup = ls_group;
    is_app = ls_app;
    is_userid = ls_user;
    return int16_t(1);
}

bool u_security::of_loadsecurity(const std::string& as_win)
{
    const std::string ls_win = lower(as_win);
    ib_loadfailed = false;
    ids_items->SetFilter("window=" + exprQuote(ls_win));
    ids_items->Filter();
    il_numberofrows = ids_items->RowCount();
    if (il_numberofrows != 0) return false;

    // The cache keeps every window loaded so far; each retrieval is added after the rows it holds, the
    // user's own rows first, then each group's in the order of the group list (an order that decides
    // nothing: of_setstate weighs every group row of an object). A window's rows move together whenever the
    // filter is switched, so its user's own rows stay at its head.
    vr::Ref<vr::DataStore> lds_load = vr::create<vr::DataStore>();
    lds_load->setDataObject("d_security_controllist");
    vr::SetTransObject(*lds_load, itr_trans);
    auto load = [&](const std::string& name) {
        if (lds_load->Retrieve(is_app, ls_win, name) < 0) return false;
        const int32_t rc = keepFoundRows(*lds_load, {"window", "control"});
        if (rc > 0)
            lds_load->RowsCopy(1, rc, vr::dp::Buffer::Primary, *ids_items, ids_items->RowCount() + 1,
                               vr::dp::Buffer::Primary);
        return true;
    };
    bool ok = load(is_userid);
    m_ownrows[ls_win] = ok ? lds_load->RowCount() : 0;
    for (int32_t i = 1; ok && i <= ii_numgroups; ++i) {
        vr::Nullable<std::string> ls_group = ids_groups->GetItemString(i, "group_name");
        if (!ls_group.isNull()) ok = load(*ls_group);
    }
    vr::destroy(lds_load);
    ids_items->Filter();
    il_numberofrows = ids_items->RowCount();
    if (!ok) {
        // Nothing half-loaded stays in the cache: the next call reads the window again.
        if (il_numberofrows > 0) ids_items->RowsDiscard(1, il_numberofrows, vr::dp::Buffer::Primary);
        il_numberofrows = 0;
        m_ownrows.erase(ls_win);
        ib_loadfailed = true;
    }
    return il_numberofrows == 0;
}

int32_t u_security::rightsRank(const std::string& as_win, const std::string& as_itemname, bool& ab_found) const
{
    // A status that is not one of the three letters says nothing, though the object still has a row.
    auto rank = [](const vr::Nullable<std::string>& status) {
        switch (statusOf(status)) {
        case Says::Enabled: return 1;
        case Says::Disabled: return 2;
        case Says::Invisible: return 3;
        default: return 0;
        }
    };
    // The user's own rows lead the window's rows: the user's own right is an exception to the groups' and
    // decides alone. Of the groups' rows every one counts: invisible over disabled over enabled.
    const auto own = m_ownrows.find(as_win);
    const int32_t li_own = own == m_ownrows.end() ? 0 : own->second;
    ab_found = false;
    int li_rank = 0;
    const int32_t last = std::min(il_numberofrows, ids_items->RowCount());
    for (int32_t row = 1; row <= last; ++row) {
        vr::Nullable<std::string> ls_window = ids_items->GetItemString(row, "window");
        vr::Nullable<std::string> ls_control = ids_items->GetItemString(row, "control");
        if (ls_window.isNull() || ls_control.isNull() || *ls_window != as_win || *ls_control != as_itemname) continue;
        ab_found = true;
        const int li_row = rank(ids_items->GetItemString(row, "status"));
        if (row <= li_own) return li_row;
        li_rank = std::max(li_rank, li_row);
    }
    return li_rank;
}

int32_t u_security::of_setstate(const std::string& as_win, const std::string& as_itemname, bool& ab_enabled,
                                bool& ab_visible)
{
    bool lb_found = false;
    const int li_rank = rightsRank(as_win, as_itemname, lb_found);
    if (li_rank == 1) {
        ab_enabled = true;
        ab_visible = true;
    } else if (li_rank == 2) {
        ab_enabled = false;
    } else if (li_rank == 3) {
        ab_enabled = false;
        ab_visible = false;
    }
    return lb_found ? 1 : 0;
}

void u_security::applyRights(vr::GraphicObject& a_item, const std::string& as_window, const std::string& as_itemname,
                             bool ab_enables)
{
    bool lb_found = false;
    const int li_rank = rightsRank(as_window, as_itemname, lb_found);
    // What the rights close is a floor the window's own scripts cannot lift (closeByRights); what they open,
    // an "E" row, they set as the object's state, which the scripts may change again.
    if (li_rank == 1) {
        if (ab_enables) a_item.setEnabled(true);
        a_item.setVisible(true);
    }
    a_item.closeByRights(ab_enables && li_rank >= 2, li_rank == 3);
}

u_security::Boolean u_security::of_setsecurity(const vr::Ref<vr::Window>& aw_win)
{
    if (!vr::IsValid(aw_win)) return false;
    if (!ib_initsecurity) {
        // The person's rights could not be read at all: nothing of the window may stay open to them.
        if (ib_initreadfailed) closeAll(aw_win);
        return false;
    }
    const std::string ls_win = lower(aw_win->ClassName());
    bool lb_none = of_loadsecurity(ls_win);
    if (ib_loadfailed) {
        closeAll(aw_win);
        return false;
    }
    // Rights applied again decide afresh: a window with no rows for this user is opened of what rights
    // applied earlier had closed, and is otherwise left as its window made it.
    il_numberofrows = lb_none ? 0 : ids_items->RowCount();

    if (!aw_win->menuName().empty() && vr::IsValid(aw_win->MenuID())) {
        // The window's menu bar and toolbars are rebuilt once, after every item has its state.
        vr::MenuChangeBatch lbatch_menu;
        std::vector<str_menu> lstr_stack{{aw_win->MenuID(), false}};
        while (!lstr_stack.empty()) {
            str_menu top = lstr_stack.back();
            lstr_stack.pop_back();
            of_setmenustatus(*top.mnu, ls_win, top.override);
            // Below an item that is now disabled or invisible, whoever closed it, every item is switched off
            // with it, its toolbar button (which does not go through the drop-down) included.
            const bool lb_override = !lb_none && (!top.mnu->visible() || !top.mnu->enabled());
            for (const vr::Ref<vr::Menu>& item : top.mnu->items()) lstr_stack.push_back({item, lb_override});
        }
    }
    of_setcontrolarray(ls_win, aw_win->controls(), "");
    // Rights read now reopen a window that rights which could not be read had closed as a whole. The
    // controls' scripts that ran above may have closed the window.
    if (vr::IsValid(aw_win)) aw_win->clearRightsClosure();
    return !lb_none;
}

void u_security::closeAll(const vr::Ref<vr::Window>& aw_win)
{
    // The window itself is closed with its menu items and controls, so that no gesture on its own
    // background reaches its scripts either: the person can only close it. Whatever earlier rights hid stays
    // hidden: a failed load closes more, never less.
    auto close = [](vr::GraphicObject& o) { o.closeByRights(true, o.hiddenByRights(), o.toolbarButtonHiddenByRights()); };
    if (vr::IsValid(aw_win->MenuID())) {
        std::vector<vr::Ref<vr::Menu>> stack{aw_win->MenuID()};
        while (!stack.empty()) {
            vr::Ref<vr::Menu> m = stack.back();
            stack.pop_back();
            if (!m->isRoot()) close(*m);
            for (const vr::Ref<vr::Menu>& item : m->items()) stack.push_back(item);
        }
    }
    std::vector<vr::Ref<vr::Control>> stack(aw_win->controls().begin(), aw_win->controls().end());
    while (!stack.empty()) {
        vr::Ref<vr::Control> c = stack.back();
        stack.pop_back();
        if (!vr::IsValid(c)) continue;
        close(*c);
        for (const vr::Ref<vr::Control>& child : c->controls()) stack.push_back(child);
    }
    // Last: disabling what had the focus runs scripts that may have closed the window.
    if (vr::IsValid(aw_win)) aw_win->closeByRights(true, false);
}

int32_t u_security::of_setmenustatus(vr::Menu& am_item, const std::string& as_window, bool ab_override)
{
    const std::string ls_item = lower(am_item.ClassName());
    if (ab_override) {
        const vr::Ref<vr::Menu> lm_parent = am_item.isRoot() ? vr::Ref<vr::Menu>() : am_item.GetParent();
        if (lm_parent.isValid() && lm_parent->disabledByRights()) {
            // Below what the rights closed: closed with it, no matter what the item's own rows say, and as
            // firmly; its Visible is left as it is.
            am_item.closeByRights(true, false, true);
            return 1;
        }
        // Below a drop-down the program closed: switched off as the program's own state, which the program
        // may switch on again with the drop-down. Its own rows still close it, so that a later switching on
        // opens nothing the rights closed; an "E" row opens nothing here.
        bool lb_found = false;
        const int li_rank = rightsRank(as_window, ls_item, lb_found);
        am_item.closeByRights(li_rank >= 2, li_rank == 3);
        const vr::Value lv_enabled = am_item.requestedProperty("enabled");
        if (lv_enabled.isNull() || lv_enabled.toBool()) am_item.setEnabled(false);
        if (am_item.requestedToolbarItemVisible()) am_item.setToolbarItemVisible(false);
        return 1;
    }
    applyRights(am_item, as_window, ls_item, true);
    return 1;
}

int32_t u_security::of_setcontrolarray(const std::string& as_window, const std::vector<vr::Ref<vr::Control>>& ao_objects,
                                       const std::string& as_object_name)
{
    for (const vr::Ref<vr::Control>& lo : ao_objects) {
        if (!vr::IsValid(lo)) continue;
        const vr::ObjectKind kind = lo->TypeOf();
        if (kind == vr::ObjectKind::MdiClient) continue;
        of_setcontrolstatus(*lo, as_window, as_object_name);
        if (kind != vr::ObjectKind::UserObject && kind != vr::ObjectKind::Tab) continue;
        const std::string ls_path = (as_object_name.empty() ? "" : as_object_name + ".") + lower(lo->ClassName());
        if (kind == vr::ObjectKind::UserObject) {
            of_setcontrolarray(as_window, lo->controls(), ls_path);
            continue;
        }
        for (const vr::Ref<vr::Control>& page : lo->controls()) {
            if (!vr::IsValid(page)) continue;
            of_setcontrolstatus(*page, as_window, ls_path);
            of_setcontrolarray(as_window, page->controls(), ls_path + "." + lower(page->ClassName()));
        }
    }
    return 1;
}

int32_t u_security::of_setcontrolstatus(vr::GraphicObject& a_item, const std::string& as_window, const std::string& as_object)
{
    const std::string ls_item = (as_object.empty() ? "" : as_object + ".") + lower(a_item.ClassName());
    using K = vr::ObjectKind;
    const K kind = a_item.TypeOf();
    switch (kind) {
    case K::Menu:
        applyRights(a_item, as_window, ls_item, true);
        return 1;
    // Scroll bars and drawing objects have no Enabled of their own: only their visibility follows.
    case K::VScrollBar: case K::HScrollBar: case K::Line: case K::Rectangle: case K::Oval: case K::RoundRectangle:
        applyRights(a_item, as_window, ls_item, false);
        return 1;
    case K::CommandButton: case K::CheckBox: case K::RadioButton: case K::DataPane: case K::UserObject: case K::Tab:
    case K::ListBox: case K::DropDownListBox: case K::DropDownPictureListBox: case K::SingleLineEdit:
    case K::MultiLineEdit: case K::EditMask: case K::PictureListBox: case K::RichTextEdit: case K::StaticText:
    case K::GroupBox: case K::TreeView: case K::ListView: case K::OleControl: case K::OleCustomControl:
    case K::PictureButton: case K::Graph: case K::Picture:
        applyRights(a_item, as_window, ls_item, true);
        break;
    default: return 1;  // a kind that holds no rights of its own is passed over
    }
    if (kind != K::DataPane) return 1;

    // Column rows: exactly this DataPane's key, a dot and one of the columns the scan records for it.
    auto* pane = dynamic_cast<vr::DataPaneControl*>(&a_item);
    if (!pane) return 1;
    const std::vector<std::string> ls_columns = securedColumns(*pane);
    const std::string ls_prefix = scanner::trim(ls_item) + ".";
    const int32_t last = std::min(il_numberofrows, ids_items->RowCount());
    for (int32_t row = 1; row <= last; ++row) {
        vr::Nullable<std::string> ls_window = ids_items->GetItemString(row, "window");
        vr::Nullable<std::string> ls_control = ids_items->GetItemString(row, "control");
        vr::Nullable<std::string> ls_status = ids_items->GetItemString(row, "status");
        if (ls_window.isNull() || *ls_window != as_window || ls_control.isNull()) continue;
        const Says says = statusOf(ls_status);
        if (says == Says::Nothing || says == Says::Enabled) continue;
        if (ls_control->compare(0, ls_prefix.size(), ls_prefix) != 0) continue;
        const std::string ls_column = ls_control->substr(ls_prefix.size());
        if (std::find(ls_columns.begin(), ls_columns.end(), ls_column) == ls_columns.end()) continue;
        std::string ls_modify = ls_column + ".border=\"" + is_disabledborder + "\" " + ls_column + ".tabsequence=0 ";
        if (says == Says::Invisible) ls_modify += ls_column + ".visible=\"0\" ";
        pane->Modify(ls_modify);
    }
    return 1;
}
