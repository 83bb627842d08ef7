// The security object: its scan half records every menu item, control and DataPane column of a created
// window in the security template (one commit or rollback per window); its run-time half loads a user's and
// the user's groups' rights and enables, disables or hides a window's menu items, controls and columns.
// For a menu item or control the user's own row decides, an exception to the user's groups; without one,
// the most restrictive of the groups' rows wins (invisible over disabled over enabled). A DataPane column is
// closed when any row that applies closes it, the user's own included.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/n_cst_string.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/datapane/datastore.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

class u_security : public vr::NonVisualObject {
    VR_CLASS(u_security, vr::NonVisualObject)
public:
    // One entry of the menu walk of the run-time half.
    struct str_menu {
        vr::Ref<vr::Menu> mnu;
        bool override = false;
    };

    VR_SCRIPT(int32_t, constructor, ());
    VR_SCRIPT(int32_t, destructor, ());

    // --- scan half
    // 1 prepared; -1 the transaction is missing or not connected, or the application could not be looked up;
    // -2 the application's name is longer than the security tables' column. Nothing changed on a failure, and
    // lastScanProblem() says why.
    VR_FUNC(Integer, of_initscanprocess, (const vr::Ref<vr::Transaction>& a_trans, const String& as_app,
                                          const vr::Array<std::string>& as_lib_list));
    // 1 committed; -1 not recorded (rolled back, nothing of the window written or deleted); -2 the COMMIT or
    // ROLLBACK itself failed.
    VR_FUNC(Integer, of_scanwindow, (const vr::Ref<vr::Window>& aw_win));
    // The type name of a control and, through as_desc, its description.
    VR_FUNC(String, of_gettype, (const vr::Ref<vr::GraphicObject>& a_object, String& as_desc));

    // --- run-time half
    // 1 ready; -1 no connection; -2 no such application; -3 no such user; -4 no group and the default group
    // has no member; -5 no group and no default group; -6 the database answered a lookup with an error.
    // After -1 to -5 of_setsecurity leaves every window as it is (the caller decides what to do); after -6
    // it disables every window it is given, as when a window's rights cannot be read.
    VR_FUNC(Integer, of_initsecurity, (const vr::Ref<vr::Transaction>& a_trans, const String& as_app,
                                       const String& as_user_id, const String& as_default_group));
    VR_FUNC(Boolean, of_setsecurity, (const vr::Ref<vr::Window>& aw_win));

    // Why the last of_initscanprocess or of_scanwindow did not do everything ("" when it did): shown in the
    // run's summary. A window recorded with rows left out answers 1 and names them here.
    const std::string& lastScanProblem() const { return is_scanproblem; }
    // The database's own words when of_initscanprocess could not read it: its whole text, line breaks kept
    // ("" for a problem of another kind).
    const std::string& lastScanServerText() const { return is_scanservertext; }

    // The fields (internal to the object; public for the tests that check its state).
    vr::Ref<vr::DataStore> ids_items, ids_info, ids_apps, ids_groups, ids_updates;
    n_cst_string inv_string;
    int32_t il_numberofrows = 0;
    vr::Array<std::string> is_liblist;
    std::string is_app, is_userid, is_defaultgroup;
    int16_t ii_libcnt = 0;
    int32_t ii_numgroups = 0;
    std::string is_keyword = "microhelp";
    std::string is_separator = ";";
    std::string is_disabledborder = "0";
    bool ib_initsecurity = false;
    bool ib_initscanning = false;
    vr::Ref<vr::Transaction> itr_trans;

protected:
    // --- scan half (u_security_scan.cpp)
    virtual bool of_findentry(const std::string& as_win, const std::string& as_object);
    virtual int32_t of_addobject(const std::string& as_app, const std::string& as_winname, const std::string& as_object,
                                 const std::string& as_objecttype, const std::string& as_desc);
    virtual int32_t of_scancontrolarray(const std::string& as_win_name, const std::vector<vr::Ref<vr::Control>>& ao_objects,
                                        const std::string& as_object_name);
    virtual int32_t of_scandatapane(const std::string& as_win_name, vr::Control& adw_scan, const std::string& as_object);
    virtual std::string of_gettag(const std::string& as_tag);
    // --- run-time half (u_security_rights.cpp)
    virtual bool of_loadsecurity(const std::string& as_win);
    virtual int32_t of_setstate(const std::string& as_win, const std::string& as_itemname, bool& ab_enabled,
                                bool& ab_visible);
    virtual int32_t of_setmenustatus(vr::Menu& am_item, const std::string& as_window, bool ab_override);
    virtual int32_t of_setcontrolarray(const std::string& as_window, const std::vector<vr::Ref<vr::Control>>& ao_objects,
                                       const std::string& as_object_name);
    virtual int32_t of_setcontrolstatus(vr::GraphicObject& a_item, const std::string& as_window, const std::string& as_object);

private:
    // Meets one object of the window being scanned: records it unless it is recorded already or was met
    // before in this scan (a key met twice is recorded once).
    void meet(const std::string& as_win, const std::string& as_key, const std::string& as_type, const std::string& as_desc);
    int32_t finishWindow(bool ab_ok);
    // Puts a problem of the whole window before what was noted of its objects.
    void noteFirst(const std::string& as_problem);
    // Reads the application's row into ids_apps, a new row there when it is not recorded: the rows found,
    // -1 when they could not be read.
    int32_t lookupApplication();
    void closeAll(const vr::Ref<vr::Window>& aw_win);
    // The rights of one object of the window: 0 none (or no status that says anything), 1 "E", 2 "D", 3 "I".
    int rightsRank(const std::string& as_win, const std::string& as_itemname, bool& ab_found) const;
    // Sets the object's closure from its rights, replacing what earlier rights closed; ab_enables false for
    // the kinds whose Enabled the rights leave alone.
    void applyRights(vr::GraphicObject& a_item, const std::string& as_window, const std::string& as_itemname,
                     bool ab_enables);
    // The columns of a DataPane that the security tables name, lower-cased: its column objects. The scan
    // records these and the rights apply a row to each of them, so that no recorded column escapes its row.
    static std::vector<std::string> securedColumns(vr::PaneFunctions& a_pane);

    std::set<std::string> m_met;  // keys met in the window being scanned
    std::string is_scanproblem;
    std::string is_scanservertext;
    bool ib_loadfailed = false;  // the last of_loadsecurity could not read the rights
    bool ib_initreadfailed = false;  // the last of_initsecurity could not read the user's rights (-6)
    // The number of the user's own rows, by window loaded: they lead that window's rows in ids_items.
    std::map<std::string, int32_t> m_ownrows;
};
