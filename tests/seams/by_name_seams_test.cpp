// Every place where one subsystem calls another by name (Dynamic, TriggerEvent, PostEvent, hasHandler) or
// reads a field by name, checked against the real class it names: the name is known there, as an event
// where the caller raises an event and as a field where it reads one, and the caller's arguments fit the
// parameters by count and type. A call by name that misses answers NULL without a word, so a rename or a
// changed parameter type on either side shows up only here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/class_info.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/globals.h"
#include "runtime/core/object.h"
#include "runtime/core/value_convert.h"
#include "runtime/datapane/dw_object.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace {

// One test walks a table of Seam rows: the class registry resolves the row's target class, and
// misfit looks the name up there and returns an empty string, or the reason the row does not fit.
// The row's Use picks the rules misfit applies. The objects created at the start of the test serve
// as typed argument values; misfit consults a handler's match but does not run the handler itself.
// Rows do not depend on one another, so their order is free. The table is kept by hand, so a new
// call by name is covered once it has its own row.
enum class Use { Call, Event, Field, Known };

// The three strings are bare pointers. The table fills them with literals, which live as long as
// the program; a pointer into a temporary string would dangle by the time the loop reads it.
struct Seam {
    // Goes into the trace text and nowhere else, so it is free wording and need not name a real
    // class.
    const char* caller;  // where the name is written
    const char* target;  // the class the caller reaches
    const char* name;
    // Selects the branch in misfit. For Field and Known the args are not looked at.
    Use use;
    // Sample values handed to the lookup and to the handler's match. Their number must equal the
    // handler's arity, so an empty list on a Call or Event row says the handler takes no
    // arguments.
    std::vector<vr::Value> args;
};

// Supplies the middle of the failure message, as in "zeb_logon called on n_cst_appmanager".
const char* useText(Use u)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when Use gains a value.
    switch (u) {
    case Use::Call: return "called";
    case Use::Event: return "raised as an event";
    case Use::Field: return "read as a field";
    case Use::Known: return "asked for";
    }
    // Reached when the value matches none of the enumerators; it gives the function a result on
    // that path too.
    return "";
}

// Whether `info` answers `seam` as the caller uses it; the reason when it does not.
std::string misfit(const vr::ClassInfo& info, const Seam& seam)
{
    // Fields are settled first because the check further down turns a field handler away as not
    // being a function or event.
    if (seam.use == Use::Field) {
        // Finding the name is not enough: the handler must also be marked as a field. A function
        // called inv_debug on n_cst_appmanager would fail its row here.
        const vr::Handler* h = info.findHandler(seam.name, 0);
        return h && h->isField ? "" : "no field of that name readable by name";
    }
    // The mere presence of the name counts here, as for a caller that asks before it calls. The
    // same of_getmicrohelp is checked for its arguments in the Call rows of other callers.
    if (seam.use == Use::Known) return info.findHandler(seam.name) ? "" : "unknown name";
    // The lookup is given the arguments as well as the name, yet its answer is not taken as proof
    // of a fit: count and types are checked separately below, so that the failure names the exact
    // reason.
    const vr::Handler* h = info.findHandler(seam.name, seam.args);
    if (!h || h->isField) return "no event or function of that name";
    // Count comes before types, so match is asked about a list of the length the handler takes.
    // With {yes, no} given to a handler of arity 1 the result is "takes 1 arguments, given 2". The
    // cast keeps the comparison between signed numbers.
    if (h->arity != static_cast<int>(seam.args.size()))
        return "takes " + std::to_string(h->arity) + " arguments, given " + std::to_string(seam.args.size());
    // A negative result means the types do not fit; zero and above pass. A handler without a match
    // function is accepted on its count alone.
    if (h->match && h->match(seam.args) < 0) return "the arguments' types do not fit the parameters";
    // The rule runs one way: a Call row may land on an event, but an Event row must not land on a
    // plain function.
    if (seam.use == Use::Event && !h->isEvent) return "a function, raised as an event";
    return "";
}

class ByNameSeams : public ::testing::Test {
protected:
    void SetUp() override { vr::resetRuntime(); }
    // GoogleTest runs this even after a fatal failure in the test body, so the runtime is reset
    // also when an ASSERT has skipped the destroy calls at the end of the test.
    void TearDown() override { vr::resetRuntime(); }
};

TEST_F(ByNameSeams, EveryNameReachesTheRealClassWithArgumentsThatFit)
{
    // Objects of the kinds the callers pass along.
    const vr::Ref<vr::Object> dw = vr::createByName("u_dw");
    const vr::Ref<vr::Object> ds = vr::createByName("n_ds");
    const vr::Ref<vr::Object> frame = vr::createByName("w_frame");
    const vr::Ref<vr::Object> find = vr::createByName("n_cst_findattrib");
    // Checked before the values below are built from these references. Otherwise a class that
    // could not be created would show up later as argument mismatches in unrelated rows.
    ASSERT_TRUE(dw.isValid() && ds.isValid() && frame.isValid() && find.isValid());
    // The braces with a named type fix the integer's width: a plain 5 would build the Value from
    // an int, and the rows for the status bar clicks would then test another argument type.
    const vr::Value findRecord(find), xy(int16_t{5});
    // noDwo is an empty reference that still has the type vr::DwObject, so the zeb_editchanged row
    // can be checked without a real column object. It needs the braces: with parentheses this
    // would declare a function.
    const vr::Value aDw(dw), aDs(ds), aFrame(frame), noDwo{vr::Ref<vr::DwObject>()};
    // The same object as aDw, but passed as a vr::Control reference, the type the "controls
    // getfocus" row hands over.
    const vr::Value aControl(dw.as<vr::Control>());
    // The text is wrapped in std::string because a bare literal is a pointer, and C++ prefers
    // turning a pointer into bool over building a string from it.
    const vr::Value row(int32_t{3}), yes(true), no(false), text(std::string("x"));

    // A name can recur with another use or target: zeb_descendant is called on w_frame but raised
    // as an event on w_master and u_dw. Keep a row for each caller, since the row's caller is what
    // a failure reports.
    const std::vector<Seam> seams = {
        // menus: the master menu's routing, Window drop-down, Exit and About; debug message
        {"m_master of_sendmessage", "w_master", "zeb_messagerouter", Use::Call, {text}},
        {"m_master of_sendmessage", "w_frame", "zeb_messagerouter", Use::Call, {text}},
        {"m_master of_sendmessage", "n_cst_appmanager", "inv_debug", Use::Field, {}},
        {"m_master Window drop-down", "w_frame", "zeb_descendant", Use::Call, {}},
        {"m_master Window drop-down", "w_frame", "inv_sheetmanager", Use::Field, {}},
        {"m_master Window drop-down", "n_cst_winsrv_sheetmanager", "of_getsheets", Use::Call,
         {vr::toValue(vr::Array<vr::Ref<vr::Window>>())}},
        {"m_master Window drop-down", "n_cst_winsrv_sheetmanager", "of_getcurrentstate", Use::Call, {}},
        {"m_master Exit", "n_cst_appmanager", "zeb_exit", Use::Event, {}},
        {"m_master About", "n_cst_appmanager", "of_about", Use::Call, {}},
        // frame: the manager's micro-help option and frame
        {"w_frame open", "n_cst_appmanager", "of_getmicrohelp", Use::Call, {}},
        {"w_frame activate", "n_cst_appmanager", "of_setframe", Use::Call, {aFrame}},
        {"w_toolbars rowfocuschanged", "n_cst_dwsrv_rowselection", "of_rowselect", Use::Call, {row}},
        {"w_frame Cascade", "n_cst_winsrv_sheetmanager", "zeb_cascade", Use::Call, {}},
        {"w_frame Tile Horizontal", "n_cst_winsrv_sheetmanager", "zeb_tilehorizontal", Use::Call, {}},
        {"w_frame Tile Vertical", "n_cst_winsrv_sheetmanager", "zeb_tilevertical", Use::Call, {}},
        {"w_frame Layer", "n_cst_winsrv_sheetmanager", "zeb_layer", Use::Call, {}},
        {"w_frame Minimize All", "n_cst_winsrv_sheetmanager", "zeb_minimizeall", Use::Call, {}},
        {"w_frame Undo", "n_cst_winsrv_sheetmanager", "zeb_undoarrange", Use::Call, {}},
        // the status bar: its service and its window ask each other
        {"status bar service", "w_statusbar", "of_refreshposition", Use::Call, {}},
        {"status bar service", "w_statusbar", "of_setrefreshrate", Use::Call, {vr::Value(int16_t{60})}},
        {"status bar service", "w_statusbar", "of_createvisuals", Use::Call, {}},
        {"status bar service", "w_statusbar", "of_updatevisuals", Use::Call, {text, text, text}},
        {"status bar service", "w_statusbar", "of_updatedwtimerinterval", Use::Call, {vr::Value(int32_t{1000})}},
        {"w_statusbar clicked", "n_cst_winsrv_statusbar", "zeb_statusbarclicked", Use::Event, {xy, xy, text}},
        {"w_statusbar doubleclicked", "n_cst_winsrv_statusbar", "zeb_statusbardoubleclick", Use::Event, {xy, xy, text}},
        {"w_statusbar rbuttondown", "n_cst_winsrv_statusbar", "zeb_statusbarrbuttonup", Use::Event, {xy, xy, text}},
        // what windows and the DataPane control ask the manager through its link
        {"appmanager_link", "n_cst_appmanager", "of_isregistryavailable", Use::Call, {}},
        {"appmanager_link", "n_cst_appmanager", "of_getuserkey", Use::Call, {}},
        {"appmanager_link", "n_cst_appmanager", "of_getuserinifile", Use::Call, {}},
        {"appmanager_link", "n_cst_appmanager", "of_gethelpfile", Use::Call, {}},
        // controls and the DataPane control: the window's focus and micro-help events, the manager's option
        {"controls getfocus", "n_cst_appmanager", "of_getmicrohelp", Use::Call, {}},
        {"controls getfocus", "w_master", "zeb_controlgotfocus", Use::Call, {aControl}},
        {"u_dw micro-help link", "n_cst_appmanager", "of_getmicrohelp", Use::Known, {}},
        {"u_dw getfocus", "w_master", "zeb_controlgotfocus", Use::Call, {aDw}},
        {"u_dw clicked", "w_master", "zeb_microhelp", Use::Call, {text}},
        {"u_dw save", "w_master", "zeb_descendant", Use::Event, {}},
        {"u_dw save", "w_master", "of_getclosestatus", Use::Call, {}},
        {"u_dw dberror", "n_cst_error", "of_message", Use::Call,
         {text, vr::toValue(vr::Array<std::string>()), text}},
        {"u_dw sqlpreview", "n_cst_sqlspy", "of_sqlpreview", Use::Call,
         {text, vr::Value(int32_t{1}), vr::Value(int32_t{2}), text, vr::Value(int32_t{1}), row}},
        {"u_dw update", "n_cst_dwsrv_multitable", "of_update", Use::Call, {yes, no}},
        {"u_dw itemerror", "n_cst_dwsrv_reqcolumn", "of_settonullifempty", Use::Call, {row, text, text}},
        {"u_dw popup", "n_cst_dwsrv_querymode", "of_getenabled", Use::Call, {}},
        {"u_dw rowfocuschanged", "n_cst_dwsrv_linkage", "zeb_rowfocuschanged", Use::Call, {row}},
        {"u_dw insert row", "n_cst_dwsrv_rowmanager", "zeb_insertrow", Use::Call, {row}},
        {"u_dw insert row", "n_cst_dwsrv_linkage", "zeb_insertrow", Use::Call, {row}},
        {"u_dw add row", "n_cst_dwsrv_rowmanager", "zeb_addrow", Use::Call, {}},
        {"u_dw delete row", "n_cst_dwsrv_rowmanager", "zeb_deleterow", Use::Call, {}},
        {"u_dw delete row", "n_cst_dwsrv_linkage", "zeb_deleterow", Use::Call, {row}},
        {"u_dw restore row", "n_cst_dwsrv_rowmanager", "zeb_restorerow", Use::Call, {}},
        {"u_dw print preview", "n_cst_dwsrv_printpreview", "of_getenabled", Use::Call, {}},
        {"u_dw print preview", "n_cst_dwsrv_printpreview", "of_setenabled", Use::Call, {yes}},
        {"u_dw ruler", "n_cst_dwsrv_printpreview", "of_getruler", Use::Call, {}},
        {"u_dw ruler", "n_cst_dwsrv_printpreview", "of_setruler", Use::Call, {yes}},
        {"u_dw zoom", "n_cst_dwsrv_printpreview", "of_setzoom", Use::Call, {}},
        {"u_dw find", "n_cst_dwsrv_find", "zeb_finddlg", Use::Call, {}},
        {"u_dw replace", "n_cst_dwsrv_find", "zeb_replacedlg", Use::Call, {}},
        {"u_dw filter", "n_cst_dwsrv_filter", "zeb_filterdlg", Use::Call, {}},
        {"u_dw values", "n_cst_dwsrv_querymode", "zeb_values", Use::Call, {}},
        {"u_dw operators", "n_cst_dwsrv_querymode", "zeb_operators", Use::Call, {}},
        {"u_dw service switches", "n_cst_dwsrv", "of_setrequestor", Use::Call, {aDw}},
        // DataPane services back to their control
        {"linkage retrieve", "u_dw", "zeb_retrieve", Use::Call, {}},
        {"linkage update", "u_dw", "zeb_updatespending", Use::Call, {}},
        {"linkage update", "u_dw", "zeb_validation", Use::Call, {}},
        {"linkage update", "u_dw", "zeb_update", Use::Call, {no, no}},
        {"service base", "u_dw", "zeb_retrievedddw", Use::Call, {text}},
        {"sort and filter", "u_dw", "zeb_rowchanged", Use::Event, {}},
        {"a service moved the current row", "u_dw", "zeb_rowmoved", Use::Event, {}},
        {"query mode off", "u_dw", "zeb_retrieve", Use::Event, {}},
        {"w_find Find Next", "n_cst_dwsrv_find", "zeb_findnext", Use::Call, {findRecord}},
        {"w_replace Replace", "n_cst_dwsrv_find", "zeb_replace", Use::Call, {findRecord}},
        {"w_replace Replace All", "n_cst_dwsrv_find", "zeb_replaceall", Use::Call, {findRecord}},
        {"w_filtersimple", "n_cst_dwsrv_dropdownsearch", "of_addcolumn", Use::Call, {}},
        {"w_filtersimple", "n_cst_dwsrv_dropdownsearch", "zeb_editchanged", Use::Call, {row, noDwo, text}},
        // windows: the save process over controls and linkage, resize and preference services
        {"w_master", "u_dw", "zeb_descendant", Use::Event, {}},
        {"w_master resize", "n_cst_resize", "zeb_resize", Use::Event,
         {vr::Value(uint32_t{0}), vr::Value(int16_t{10}), vr::Value(int16_t{10})}},
        {"w_master resize", "n_cst_winsrv_preference", "of_setpossize", Use::Call, {}},
        {"w_master save", "n_cst_dwsrv_linkage", "of_accepttext", Use::Call, {yes}},
        {"w_master save", "u_dw", "zeb_updatespending", Use::Call, {}},
        {"w_master save", "n_cst_dwsrv_linkage", "of_isroot", Use::Call, {}},
        {"w_master save", "n_cst_dwsrv_linkage", "of_getupdatespending", Use::Call, {}},
        {"w_master save", "u_dw", "zeb_validation", Use::Call, {}},
        {"w_master save", "n_cst_dwsrv_linkage", "of_validation", Use::Call, {}},
        {"w_master save", "u_dw", "zeb_update", Use::Call, {yes, no}},
        {"w_master save", "n_cst_dwsrv_linkage", "of_update", Use::Call, {yes, no}},
        {"w_master save", "n_cst_dwsrv_linkage", "of_resetupdate", Use::Call, {}},
        // application services
        {"w_logon OK", "n_cst_appmanager", "zeb_logon", Use::Call, {text, text}},
        // data: the debug log, the SQL spy's window, the datastore's service
        {"n_cst_debug", "w_debuglog", "of_dwsetredraw", Use::Call, {no}},
        {"n_cst_debug", "w_debuglog", "of_dwscrolltorow", Use::Call, {row}},
        {"n_cst_sqlspy", "w_sqlspy", "of_updatehistory", Use::Call, {}},
        {"n_cst_sqlspy", "w_sqlspy", "of_updatebatchmode", Use::Call, {}},
        {"n_ds service switch", "n_cst_dssrv", "of_setrequestor", Use::Call, {aDs}},
        // the scanner's windows and its application
        {"w_zebsecurity_applist", "n_cst_dwsrv_sort", "of_setcolumnheader", Use::Call, {yes}},
        {"w_zebsecurity_windowlist", "n_cst_dwsrv_rowselection", "of_setstyle", Use::Call, {vr::Value(int16_t{2})}},
        {"zebvrelmont system error", "n_zebscanner_appmanager", "zeb_systemerror", Use::Event, {}},
    };

    for (const Seam& seam : seams) {
        // Puts the row into failures below, for example "w_logon OK ->
        // n_cst_appmanager.zeb_logon". The first piece is made a std::string because two character
        // pointers cannot be added.
        SCOPED_TRACE(std::string(seam.caller) + " -> " + seam.target + "." + seam.name);
        const vr::ClassInfo* info = vr::ClassRegistry::instance().resolve(seam.target);
        // Fatal, because info is dereferenced on the next line. It leaves the whole test, so the
        // rows after an unknown class go unchecked in that run.
        ASSERT_NE(info, nullptr) << "no class " << seam.target;
        // Not fatal, so one run reports the misfits of all rows reached. Comparing with an empty
        // string, rather than testing a bool, makes GoogleTest print the reason.
        EXPECT_EQ(misfit(*info, seam), "") << seam.name << " " << useText(seam.use) << " on " << seam.target;
    }
    for (const vr::Ref<vr::Object>& o : {dw, ds, frame, find}) vr::destroy(o);
}

}  // namespace
