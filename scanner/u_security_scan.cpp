// The scan half of the security object: prepares a scan for one application, then reconciles each created
// window's menu items, controls (by path through user objects and tab pages) and DataPane columns with the
// rows recorded in security_template, and commits or rolls back that one window.
#include <algorithm>

#include "runtime/core/runtime_error.h"
#include "runtime/core/utf8.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/db/transaction_source.h"
#include "scanner/security_text.h"
#include "scanner/u_security.h"

using scanner::lower;
using scanner::trim;

namespace {

// The widths of the security tables' columns, in characters.
constexpr size_t kApplicationWidth = 32;
constexpr size_t kKeyWidth = 64;

std::string prop(const vr::GraphicObject& o, std::string_view name)
{
    vr::Value v = o.getProperty(name);
    return v.isNull() ? std::string() : v.toString();
}

// Whether the last statement waited in vain for a lock another connection holds: SQLite answers BUSY or
// LOCKED (its own codes), PostgreSQL a lock timeout or a deadlock.
bool lockedOut(const vr::Transaction& tr)
{
    const int32_t sqliteCode = tr.SQLDBCode > 0 ? (tr.SQLDBCode & 0xff) : 0;
    const std::string_view text = tr.SQLErrText;
    static constexpr std::string_view kState = "SQLSTATE = ";
    const std::string_view state = text.rfind(kState, 0) == 0 ? text.substr(kState.size(), 5) : std::string_view();
    return sqliteCode == 5 || sqliteCode == 6 || state == "55P03" || state == "40P01";
}

// Why the database refused the last statement, on one line of the run's summary: its own text and state,
// and, in `lockWords`, that another connection holds the lock it waited for (a lock and a lost server
// otherwise read alike).
std::string databaseReason(const vr::Transaction& tr,
                           std::string_view lockWords = "the database is locked by another connection")
{
    std::string text = tr.SQLErrText;
    std::string state;
    static constexpr std::string_view kState = "SQLSTATE = ";
    if (text.rfind(kState, 0) == 0) {
        state = text.substr(kState.size(), 5);
        text.erase(0, std::min(text.size(), kState.size() + 5));
    }
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    text = trim(text);
    if (text.empty()) text = "no reason given";
    if (!state.empty()) text = "SQLSTATE " + state + ": " + text;
    if (!lockedOut(tr)) return text;
    // The database's words are kept where they tell more than ours (a lock timeout, a deadlock), not where
    // they say the same again ("database is locked").
    if (lower(text).find("locked") != std::string::npos) return std::string(lockWords);
    return std::string(lockWords) + " (" + text + ")";
}

std::string tooLong(std::string_view what, const std::string& name, size_t width)
{
    return std::string(what) + " \"" + name + "\" is longer than " + std::to_string(width) +
           " characters, the most the security tables hold";
}

}  // namespace

u_security::Integer u_security::of_initscanprocess(const vr::Ref<vr::Transaction>& a_trans, const String& as_app,
                                                   const vr::Array<std::string>& as_lib_list)
{
    is_scanproblem.clear();
    is_scanservertext.clear();
    if (!vr::IsValid(a_trans) || a_trans->DBHandle() == 0) {
        is_scanproblem = "the security database is not connected";
        return int16_t(-1);
    }
    // The name is the key of every row the scan writes: cut, it would name another application.
    const std::string ls_app = as_app.isNull() ? std::string() : lower(*as_app);
    if (vr::utf8Longer(ls_app, kApplicationWidth)) {
        is_scanproblem = tooLong("the application name", ls_app, kApplicationWidth);
        return int16_t(-2);
    }
    ids_updates->setDataObject("d_security_templateupdate");
    ids_apps->setDataObject("d_security_applookup");
    vr::SetTransObject(*ids_updates, a_trans);
    vr::SetTransObject(*ids_apps, a_trans);
    vr::SetTransObject(*ids_items, a_trans);
    is_app = ls_app;
    is_liblist = as_lib_list;
    ii_libcnt = static_cast<int16_t>(as_lib_list.upperBound());
    // A lookup that failed is no answer: taken for "recorded", the application's row would never be written.
    if (lookupApplication() < 0) {
        // Told in a box of its own: the database's words go there whole.
        is_scanproblem = std::string("the security database could not be read") +
                         (lockedOut(*a_trans) ? ": the database is locked by another connection" : "");
        is_scanservertext = a_trans->SQLErrText;
        a_trans->rollback();
        return int16_t(-1);
    }
    // The read ends here: left open until the first window, it would hold the file's state as it was.
    a_trans->commit();
    ib_initscanning = true;
    itr_trans = a_trans;
    return int16_t(1);
}

u_security::Integer u_security::of_scanwindow(const vr::Ref<vr::Window>& aw_win)
{
    is_scanproblem.clear();
    m_met.clear();
    if (!vr::IsValid(aw_win)) {
        is_scanproblem = "it could not be created";
        return int16_t(-1);
    }
    if (!ib_initscanning || !vr::IsValid(itr_trans)) {
        is_scanproblem = "the scan was not prepared";
        return int16_t(-1);
    }
    const std::string ls_win = lower(aw_win->ClassName());
    if (vr::utf8Longer(ls_win, kKeyWidth)) {
        is_scanproblem = tooLong("the window name", ls_win, kKeyWidth);
        return int16_t(-1);
    }
    // The window's rows are read and written under one write lock: another run scanning at the same time
    // waits for this window's commit, and then reads what it recorded. What the gestures since the last
    // window left open (reads) ends first.
    itr_trans->commit();
    if (itr_trans->SQLCode != 0 || itr_trans->beginWriting({"security_apps", "security_template"}) != 0) {
        // A write lock waited for in vain is another program's writing; nothing was read yet.
        is_scanproblem = lockedOut(*itr_trans)
                             ? "could not be written: " + databaseReason(*itr_trans, "another program is writing to the database")
                             : "its recorded rows could not be read: " + databaseReason(*itr_trans);
        return finishWindow(false);
    }
    // Not recorded when the scan began (or not read), the application may have been recorded by another run
    // since.
    if ((ids_apps->RowCount() == 0 || ids_apps->ModifiedCount() > 0) && lookupApplication() < 0) {
        is_scanproblem = "the application's row could not be read: " + databaseReason(*itr_trans);
        return finishWindow(false);
    }
    // Rows that cannot be read would all look new: nothing is written for such a window.
    if (ids_updates->Retrieve(is_app, ls_win) < 0) {
        is_scanproblem = "its recorded rows could not be read: " + databaseReason(*itr_trans);
        return finishWindow(false);
    }

    if (!aw_win->menuName().empty() && vr::IsValid(aw_win->MenuID())) {
        vr::Ref<vr::Menu> lm_root = aw_win->MenuID();
        if (lm_root->text().empty()) lm_root->setText("Top Level Menu Object");
        std::vector<vr::Ref<vr::Menu>> lm_menu_list{lm_root};
        while (!lm_menu_list.empty()) {
            vr::Ref<vr::Menu> lm_top = lm_menu_list.back();
            lm_menu_list.pop_back();
            std::string ls_key = lower(lm_top->ClassName());
            if (!trim(ls_key).empty()) meet(ls_win, ls_key, "MenuItem", lm_top->text());
            for (const vr::Ref<vr::Menu>& item : lm_top->items()) lm_menu_list.push_back(item);
        }
    }

    of_scancontrolarray(ls_win, aw_win->controls(), "");

    // What is left of the recorded rows met nothing: delete them; the rows added stay to be inserted.
    ids_updates->SetFilter(std::string("not isrownew()"));
    ids_updates->Filter();
    int32_t ll_rows = ids_updates->RowCount();
    if (ll_rows > 0) ids_updates->RowsMove(1, ll_rows, vr::dp::Buffer::Primary, *ids_updates, 1, vr::dp::Buffer::Delete);
    ids_updates->SetFilter(std::string());
    ids_updates->Filter();

    int32_t ll_rc = ids_apps->Update(true, false);
    if (ll_rc >= 0) ll_rc = ids_updates->Update(true, false);
    // The database's refusal comes first: none of the window's rows was written. What was left out (keys
    // too long) follows it.
    if (ll_rc < 1) noteFirst("the database refused its rows: " + databaseReason(*itr_trans));
    return finishWindow(ll_rc >= 1);
}

int32_t u_security::lookupApplication()
{
    const int32_t ll_found = ids_apps->Retrieve(is_app);
    if (ll_found == 0) {
        int32_t row = ids_apps->InsertRow(0);
        ids_apps->SetItem(row, "application", vr::Value(is_app));
        ids_apps->SetItem(row, "description", vr::Value(is_app));
    }
    return ll_found;
}

int32_t u_security::finishWindow(bool ab_ok)
{
    if (!ab_ok) {
        itr_trans->rollback();
        if (itr_trans->SQLCode != 0) return -2;
        return -1;
    }
    itr_trans->commit();
    if (itr_trans->SQLCode != 0) {
        noteFirst("its changes could not be committed: " + databaseReason(*itr_trans));
        // A refused COMMIT may leave the transaction open (SQLite does): the next window's COMMIT would
        // write this window's rows with its own.
        itr_trans->rollback();
        return -2;
    }
    ids_apps->ResetUpdate();
    ids_updates->ResetUpdate();
    return 1;
}

void u_security::noteFirst(const std::string& as_problem)
{
    is_scanproblem = is_scanproblem.empty() ? as_problem : as_problem + "; " + is_scanproblem;
}

void u_security::meet(const std::string& as_win, const std::string& as_key, const std::string& as_type,
                      const std::string& as_desc)
{
    if (!m_met.insert(as_key).second) return;  // met before in this window: recorded once
    if (of_findentry(as_win, as_key)) return;
    of_addobject(is_app, as_win, as_key, as_type, as_desc);
}

bool u_security::of_findentry(const std::string& as_win, const std::string& as_object)
{
    // A typed comparison of the two values: no name can change what the search means.
    const int32_t ll_rows = ids_updates->RowCount();
    for (int32_t row = 1; row <= ll_rows; ++row) {
        vr::Nullable<std::string> ls_control = ids_updates->GetItemString(row, "control");
        if (ls_control.isNull() || *ls_control != as_object) continue;
        vr::Nullable<std::string> ls_window = ids_updates->GetItemString(row, "window");
        if (ls_window.isNull() || *ls_window != as_win) continue;
        ids_updates->RowsDiscard(row, row, vr::dp::Buffer::Primary);
        return true;
    }
    return false;
}

int32_t u_security::of_addobject(const std::string& as_app, const std::string& as_winname, const std::string& as_object,
                                 const std::string& as_objecttype, const std::string& as_desc)
{
    // A key cannot be shortened without naming another object: such an object is left out and reported.
    if (vr::utf8Longer(as_object, kKeyWidth)) {
        if (!is_scanproblem.empty()) is_scanproblem += "; ";
        is_scanproblem += "\"" + as_object + "\" has a name longer than " + std::to_string(kKeyWidth) +
                          " characters and was not recorded";
        return -1;
    }
    // Each value goes into its own cell: tabs and line breaks in a description stay inside it. A description
    // longer than its column is cut there, on a whole character.
    int32_t row = ids_updates->InsertRow(0);
    if (row < 1) return -1;
    ids_updates->SetItem(row, "application", vr::Value(as_app));
    ids_updates->SetItem(row, "window", vr::Value(as_winname));
    ids_updates->SetItem(row, "control", vr::Value(as_object));
    ids_updates->SetItem(row, "object_type", vr::Value(as_objecttype));
    ids_updates->SetItem(row, "description", vr::Value(as_desc));
    return 1;
}

int32_t u_security::of_scancontrolarray(const std::string& as_win_name, const std::vector<vr::Ref<vr::Control>>& ao_objects,
                                        const std::string& as_object_name)
{
    for (const vr::Ref<vr::Control>& lo_object : ao_objects) {
        if (!vr::IsValid(lo_object)) continue;
        const vr::ObjectKind kind = lo_object->TypeOf();
        if (kind == vr::ObjectKind::MdiClient) continue;
        const std::string ls_key = as_object_name + lower(lo_object->ClassName());
        if (trim(ls_key).empty()) continue;
        String ls_desc;
        std::string ls_type = *of_gettype(vr::Ref<vr::GraphicObject>(lo_object), ls_desc);
        const std::string ls_description = ls_desc.isNull() ? std::string() : *ls_desc;
        switch (kind) {
        case vr::ObjectKind::DataPane:
            meet(as_win_name, ls_key, "DataPane", ls_description);
            of_scandatapane(as_win_name, *lo_object, as_object_name);
            break;
        case vr::ObjectKind::UserObject:
            meet(as_win_name, ls_key, "UserObject", ls_description);
            of_scancontrolarray(as_win_name, lo_object->controls(), ls_key + ".");
            break;
        case vr::ObjectKind::Tab:
            meet(as_win_name, ls_key, "Tab", ls_description);
            for (const vr::Ref<vr::Control>& lo_page : lo_object->controls()) {
                if (!vr::IsValid(lo_page)) continue;
                const std::string ls_page = ls_key + "." + lower(lo_page->ClassName());
                String ls_pagedesc;
                of_gettype(vr::Ref<vr::GraphicObject>(lo_page), ls_pagedesc);
                meet(as_win_name, ls_page, "TabPage", ls_pagedesc.isNull() ? std::string() : *ls_pagedesc);
                of_scancontrolarray(as_win_name, lo_page->controls(), ls_page + ".");
            }
            break;
        default: meet(as_win_name, ls_key, ls_type, ls_description); break;
        }
    }
    return 1;
}

int32_t u_security::of_scandatapane(const std::string& as_win_name, vr::Control& adw_scan, const std::string& as_object)
{
    const std::string ls_key = as_object + lower(adw_scan.ClassName());
    std::string ls_dataobject;
    if (auto* pane = dynamic_cast<vr::DataPaneControl*>(&adw_scan)) ls_dataobject = pane->dataObject();
    if (ls_dataobject.empty()) ls_dataobject = prop(adw_scan, "dataobject");
    // Only the definition is read: ids_info has no transaction and is never retrieved.
    if (ids_info->setDataObject(ls_dataobject) != 1) return 0;
    int32_t ll_count = 0;
    for (const std::string& ls_name : securedColumns(*ids_info)) {
        std::string ls_desc = ids_info->Describe(ls_name + ".dbname ") + " : " + ids_info->Describe(ls_name + ".coltype");
        meet(as_win_name, ls_key + "." + ls_name, "Column", ls_desc);
        ++ll_count;
    }
    return ll_count;
}

u_security::String u_security::of_gettype(const vr::Ref<vr::GraphicObject>& a_object, String& as_desc)
{
    if (!vr::IsValid(a_object)) throw vr::RuntimeError(vr::ErrorCode::NullObjectReference, "of_gettype: no object");
    struct Row {
        vr::ObjectKind kind;
        const char* name;
        const char* property;  // the control's own text, or nullptr for the tag alone
    };
    using K = vr::ObjectKind;
    static const Row kRows[] = {
        {K::CommandButton, "CommandButton", "text"}, {K::CheckBox, "CheckBox", "text"},
        {K::RadioButton, "RadioButton", "text"}, {K::DataPane, "DataPane", "title"},
        {K::UserObject, "UserObject", "text"}, {K::Tab, "Tab", nullptr}, {K::ListBox, "ListBox", nullptr},
        {K::DropDownListBox, "DropDownListBox", "text"}, {K::DropDownPictureListBox, "DropDownPictureListBox", "text"},
        {K::SingleLineEdit, "SingleLineEdit", "text"}, {K::MultiLineEdit, "MultiLineEdit", "text"},
        {K::EditMask, "EditMask", "text"}, {K::PictureListBox, "PictureListBox", nullptr},
        {K::RichTextEdit, "RichTextEdit", nullptr}, {K::StaticText, "StaticText", "text"},
        {K::GroupBox, "GroupBox", "text"}, {K::TreeView, "TreeView", nullptr}, {K::ListView, "ListView", nullptr},
        {K::OleControl, "OLE Control", nullptr}, {K::OleCustomControl, "OCX", nullptr},
        {K::PictureButton, "PictureButton", "text"}, {K::Graph, "Graph", "title"},
        {K::VScrollBar, "VScrollBar", nullptr}, {K::HScrollBar, "HScrollBar", nullptr},
        {K::Picture, "Picture", "picturename"}, {K::Line, "Line", nullptr}, {K::Rectangle, "Rectangle", nullptr},
        {K::Oval, "Oval", nullptr}, {K::RoundRectangle, "RoundRectangle", nullptr},
    };
    const K kind = a_object->TypeOf();
    auto it = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.kind == kind; });
    if (it == std::end(kRows)) {
        as_desc = "Unknown : " + a_object->ClassName();
        return std::string("Unknown");
    }
    std::string ls_desc;
    if (it->property) ls_desc = prop(*a_object, it->property);
    if (!it->property || ls_desc.empty()) ls_desc = of_gettag(prop(*a_object, "tag"));
    as_desc = ls_desc;
    return std::string(it->name);
}

std::string u_security::of_gettag(const std::string& as_tag)
{
    if (as_tag.empty()) return "";
    String ls_value = inv_string.of_getkeyvalue(as_tag, is_keyword, is_separator);
    if (ls_value.isNull()) return "";
    return ls_value->empty() ? as_tag : *ls_value;
}
