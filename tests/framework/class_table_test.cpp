// The table of every class the framework defines: each is known by name and can be created by name, with
// its three layers, although this program includes none of their headers (the framework libraries are
// linked whole). A class that registers a zeb_ layer without a row here fails the completeness check, so a
// new class adds its row in the same change.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/core/globals.h"
#include "runtime/core/object.h"

namespace {

// Each row drives both tests: the creation test looks the name up in the class registry and walks
// its ancestors, and the completeness test gathers the names into a set to compare with the
// registered zeb_ classes. For u_cb the expected chain is u_cb, zev_u_cb, zeb_u_cb, commandbutton.
struct ClassRow {
    // Kept in lower case: the derived zev_ and zeb_ names are compared with the registered ones
    // exactly, and the completeness check looks up lower-cased names.
    const char* name;  // the extension layer; zeb_ and zev_ are derived from it
    // Also lower case, because the registered ancestor's name is lowered before the comparison. It
    // may be another framework class, as m_master is for m_frame; that class then has its own row.
    const char* ancestor;  // what the zeb_ layer descends from
};

// clang-format off
const ClassRow kClasses[] = {
    // foundation/
    {"n_cst_conversion", "nonvisualobject"},
    {"n_cst_datetime", "nonvisualobject"},
    {"n_cst_numerical", "nonvisualobject"},
    {"n_cst_string", "nonvisualobject"},
    // controls/
    {"u_cb", "commandbutton"},
    {"u_cbx", "checkbox"},
    {"u_ddlb", "dropdownlistbox"},
    {"u_em", "editmask"},
    {"u_gb", "groupbox"},
    {"u_lb", "listbox"},
    {"u_lv", "listview"},
    {"u_mle", "multilineedit"},
    {"u_p", "picture"},
    {"u_rb", "radiobutton"},
    {"u_sle", "singlelineedit"},
    {"u_st", "statictext"},
    // menus/
    {"m_edit", "menu"},
    {"m_frame", "m_master"},
    {"m_master", "menu"},
    {"m_view", "menu"},
    // services/
    {"n_cst_filesrv", "nonvisualobject"},
    {"n_cst_filesrvwin16", "n_cst_filesrv"},
    {"n_cst_filesrvwin32", "n_cst_filesrv"},
    {"n_cst_inifile", "nonvisualobject"},
    {"n_cst_platform", "nonvisualobject"},
    {"n_cst_platformwin16", "n_cst_platform"},
    {"n_cst_platformwin32", "n_cst_platform"},
    // data/
    {"n_cst_debug", "nonvisualobject"},
    {"n_cst_dwcache", "nonvisualobject"},
    {"n_cst_sqlspy", "nonvisualobject"},
    {"n_cst_trregistration", "nonvisualobject"},
    {"n_ds", "datastore"},
    {"n_tr", "transaction"},
    {"w_debuglog", "w_main"},
    {"w_sqlspy", "w_popup"},
    {"w_sqlspyinspect", "w_response"},
    // dwservices/
    {"n_cst_dssrv", "nonvisualobject"},
    {"n_cst_dwobjectattrib", "nonvisualobject"},
    {"n_cst_dwsrv", "nonvisualobject"},
    {"n_cst_dwsrv_dropdownsearch", "n_cst_dwsrv"},
    {"n_cst_dwsrv_find", "n_cst_dwsrv"},
    {"n_cst_dwsrv_rowselection", "n_cst_dwsrv"},
    {"n_cst_dwsrv_report", "n_cst_dwsrv"},
    {"n_cst_dwsrv_printpreview", "n_cst_dwsrv"},
    {"n_cst_dwsrv_sort", "n_cst_dwsrv"},
    {"n_cst_findattrib", "nonvisualobject"},
    {"n_cst_sortattrib", "nonvisualobject"},
    {"n_cst_dwsrv_rowmanager", "n_cst_dwsrv"},
    {"w_undelete", "w_response"},
    {"n_cst_selection", "nonvisualobject"},
    {"n_cst_selectionattrib", "nonvisualobject"},
    {"w_selection", "w_response"},
    {"n_cst_dwsrv_querymode", "n_cst_dwsrv"},
    {"w_find", "w_popup"},
    {"w_replace", "w_popup"},
    {"n_cst_zoomattrib", "nonvisualobject"},
    {"w_pagesetup", "w_response"},
    {"w_zoom", "w_response"},
    {"n_cst_dwsrv_linkage", "n_cst_dwsrv"},
    {"n_cst_linkageattrib", "nonvisualobject"},
    {"n_cst_dwsrv_multitable", "n_cst_dwsrv"},
    {"n_cst_dwsrv_reqcolumn", "n_cst_dwsrv"},
    {"n_cst_returnattrib", "nonvisualobject"},
    {"w_returndialog", "w_response"},
    {"w_sortsingle", "w_returndialog"},
    {"w_sortmulti", "w_returndialog"},
    {"w_sortdragdrop", "w_returndialog"},
    {"n_cst_dwsrv_filter", "n_cst_dwsrv"},
    {"n_cst_filterattrib", "nonvisualobject"},
    {"w_filtersimple", "w_returndialog"},
    {"w_filterextended", "w_returndialog"},
    // dwcontrol/ (with its menu, menus/m_dw)
    {"u_dw", "datapane"},
    {"m_dw", "menu"},
    // app/
    {"n_cst_aboutattrib", "nonvisualobject"},
    {"n_cst_appmanager", "nonvisualobject"},
    {"n_cst_error", "nonvisualobject"},
    {"n_cst_errorattrib", "nonvisualobject"},
    {"n_cst_logonattrib", "nonvisualobject"},
    {"n_cst_splashattrib", "nonvisualobject"},
    {"n_msg", "message"},
    {"w_about", "w_response"},
    {"w_logon", "w_response"},
    {"w_message", "w_response"},
    {"w_splash", "w_popup"},
    // frame/
    {"n_cst_toolbarattrib", "nonvisualobject"},
    {"n_cst_winsrv_sheetmanager", "n_cst_winsrv"},
    {"n_cst_winsrv_statusbar", "n_cst_winsrv"},
    {"w_frame", "w_master"},
    {"w_statusbar", "w_popup"},
    {"w_toolbars", "w_response"},
    // windows/
    {"n_cst_menu", "nonvisualobject"},
    {"n_cst_resize", "nonvisualobject"},
    {"n_cst_winsrv", "nonvisualobject"},
    {"n_cst_winsrv_preference", "n_cst_winsrv"},
    {"w_main", "w_master"},
    {"w_master", "window"},
    {"w_popup", "w_master"},
    {"w_response", "w_master"},
};
// Classes of one layer: the carriers of structures through the message object, and the scanner's classes.
const char* const kSingleClasses[] = {"s_pagesetupattrib_parm", "s_svalue", "u_security", "n_zebscanner_appmanager",
                                      "w_zebsecurity_applist", "w_zebsecurity_windowlist", "zebvrelmont"};
// clang-format on

class FrameworkClasses : public ::testing::Test {
protected:
    void SetUp() override { vr::resetRuntime(); }
    // Runs even when an ASSERT has ended a test early with an object still alive.
    void TearDown() override { vr::resetRuntime(); }
};

// Follows each row's ancestor chain link by link, then creates and destroys an object of each of
// the three layers.
TEST_F(FrameworkClasses, EveryClassIsCreatedByNameInThreeLayers)
{
    for (const ClassRow& row : kClasses) {
        const std::string name = row.name;
        SCOPED_TRACE(name);
        const vr::ClassInfo* bare = vr::ClassRegistry::instance().find(name);
        // The ASSERTs guard the pointers used in the lines after them. A failing one ends the
        // whole test, so the rows below it are not checked in that run.
        ASSERT_NE(bare, nullptr) << "not linked, or not registered";
        ASSERT_NE(bare->ancestor(), nullptr);
        // The chain runs from the most derived class down: the bare name sits on zev_, which sits
        // on zeb_.
        EXPECT_EQ(bare->ancestor()->name(), "zev_" + name);
        ASSERT_NE(bare->ancestor()->ancestor(), nullptr);
        const vr::ClassInfo& zeb = *bare->ancestor()->ancestor();
        EXPECT_EQ(zeb.name(), "zeb_" + name);
        ASSERT_NE(zeb.ancestor(), nullptr);
        // Only the direct ancestor of the zeb_ layer is compared. For n_cst_filesrvwin32 that is
        // the plain n_cst_filesrv, itself the top of three layers.
        EXPECT_EQ(vr::lowerName(zeb.ancestor()->name()), row.ancestor);
        for (const std::string& layer : {"zeb_" + name, "zev_" + name, name}) {
            vr::Ref<vr::Object> made = vr::createByName(layer);
            ASSERT_TRUE(made.isValid()) << layer;
            // Shows that the name led to the layer asked for and not to another one of the same
            // chain.
            EXPECT_EQ(made->ClassName(), layer);
            // Destroyed explicitly at each step, since the live object count at the end must be
            // zero.
            vr::destroy(made);
        }
    }
    // These have no zeb_ or zev_ layer to look up, so being creatable by name is all that is
    // checked.
    for (const char* name : kSingleClasses) {
        vr::Ref<vr::Object> made = vr::createByName(name);
        ASSERT_TRUE(made.isValid()) << name;
        vr::destroy(made);
    }
    // Counts over all rows together, so it also catches an object that some class created for
    // itself and left behind, though it doesn't tell which class.
    EXPECT_EQ(vr::liveObjectCount(), 0u);
}

// The reverse of the creation test: it starts from the registry and looks for the row, so a class
// without a row is found here and a row without a class is found there.
TEST_F(FrameworkClasses, TheTableListsEveryRegisteredFrameworkClass)
{
    std::set<std::string> listed;
    // A set, so a row entered twice passes unnoticed.
    for (const ClassRow& row : kClasses) listed.insert(row.name);
    for (const vr::ClassInfo* info : vr::ClassRegistry::instance().classes()) {
        const std::string name = vr::lowerName(info->name());
        // rfind with position 0 matches only at the start of the name. The zev_ and bare layers
        // are skipped, as are classes without layers, so each framework class is judged once, by
        // its zeb_ layer.
        if (name.rfind("zeb_", 0) != 0) continue;
        // Dropping the four characters of the prefix gives the row's name: zeb_u_dw is looked up
        // as u_dw. EXPECT lets the loop go on, so one run reports every missing row.
        EXPECT_TRUE(listed.count(name.substr(4))) << name << " has no row in the class table";
    }
    // Asked of the whole registry, not just the zeb_ classes: creating by name relies on a name
    // standing for one class.
    EXPECT_TRUE(vr::ClassRegistry::instance().duplicateNames().empty());
}

}  // namespace
