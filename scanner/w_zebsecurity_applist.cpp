// The application list window: reading BF.INI's "application" section into the list, the layout, and
// opening the chosen application's window list.
#include "scanner/w_zebsecurity_applist.h"

#include <cstdlib>
#include <vector>

#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/utf8.h"
#include "runtime/io/profile.h"
#include "runtime/ui/platform_dialogs.h"
#include "scanner/bf_ini_lookup.h"
#include "services/n_cst_inifile.h"

// Fills a list from INI keys and, once a row is chosen, turns that row back into its key to look
// up the application's library list. Select only posts the list's double-click event, so both ways
// of choosing run through one handler. That handler passes the name and library list to the next
// window as a single string and closes this one. The INI path it reads is stored by the post-open
// step, which therefore has to run before a choice can find its entry.
VR_DEFINE(w_zebsecurity_applist)

using String = w_zebsecurity_applist::String;

namespace {

// The application and library of a "$<library>(<application>)" key; false for any other key.
bool splitAppKey(const std::string& key, std::string& app, std::string& lib)
{
    if (key.find('$') == std::string::npos) return false;
    const size_t p1 = key.find('(');
    // A "(" at position 0 leaves no room for a library, and the unsigned p1 - 1 below would wrap
    // round to a huge length.
    if (p1 == std::string::npos || p1 < 1) return false;
    // Searching from p1 on keeps p2 beyond p1, so the length taken for the application cannot wrap
    // below zero.
    const size_t p2 = key.find(')', p1);
    if (p2 == std::string::npos) return false;
    // For "$main.lib(orders)" p1 is 9 and p2 is 16: six characters from 10 give "orders", eight
    // from 1 give "main.lib".
    app = key.substr(p1 + 1, p2 - p1 - 1);
    lib = key.substr(1, p1 - 1);
    return true;
}

// The width in characters of a text column of the list's DataPane object, 0 when it has none.
size_t textWidth(u_dw& dw, const std::string& column)
{
    const std::string type = dw.Describe(column + ".coltype");
    if (type.rfind("char(", 0) != 0) return 0;
    // The number starts after the five characters of "char(" and atoi stops at the closing
    // bracket: "char(40)" gives 40.
    return static_cast<size_t>(std::atoi(type.c_str() + 5));
}

}  // namespace

void w_zebsecurity_applist::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Select Application"));
    Resize(1729, 948);
    dw_applications = addControl<u_dw>("dw_applications");
    dw_applications->Move(1, 1);
    dw_applications->Resize(1672, 711);
    // The tab order is Select (10), list (20), Exit (30), not the order in which the controls are
    // created.
    dw_applications->setProperty("TabOrder", vr::Value(int32_t(20)));
    dw_applications->setDataObject("d_zebsecurity_bf_ini_applications");
    dw_applications->on("doubleclicked", *this, &w_zebsecurity_applist::dw_applications_doubleclicked);
    dw_applications->on("rowfocuschanged", *this, &w_zebsecurity_applist::dw_applications_rowfocuschanged);
    cb_exit = addControl<u_cb>("cb_exit");
    cb_exit->Move(324, 740);
    cb_exit->setText("E&xit");
    cb_exit->setCancelButton(true);
    cb_exit->setProperty("TabOrder", vr::Value(int32_t(30)));
    cb_exit->on("clicked", *this, &w_zebsecurity_applist::cb_exit_clicked);
    cb_select = addControl<u_cb>("cb_select");
    cb_select->Move(1000, 740);
    cb_select->setText("&Select");
    cb_select->setDefaultButton(true);
    cb_select->setProperty("TabOrder", vr::Value(int32_t(10)));
    cb_select->on("clicked", *this, &w_zebsecurity_applist::cb_select_clicked);
}

String w_zebsecurity_applist::of_getbfinifile() { return scanner::getBfIniFile(); }

w_zebsecurity_applist::long_t w_zebsecurity_applist::open()
{
    Super::open();
    dw_applications->of_setsort(true);
    // The method is called by its name in a string, so a misspelling here is not caught when
    // compiling.
    if (dw_applications->inv_sort.isValid()) dw_applications->inv_sort->Dynamic("of_setcolumnheader", {vr::Value(true)});
    return vr::defaultAnswer();
}

void w_zebsecurity_applist::zeb_postopen()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    is_bfinifile = *of_getbfinifile();
    n_cst_inifile lnv_ini;
    vr::Array<std::string> ls_keys;
    // Without an INI file the count is -1: the loop below does not run and the list stays empty.
    const int li_count = is_bfinifile.empty() ? -1 : lnv_ini.of_getkeys(is_bfinifile, std::string("application"), ls_keys);
    // The application and library find the entry again when chosen: cut to fit the list, they would find nothing.
    const size_t li_appwidth = textWidth(*dw_applications, "app");
    const size_t li_libwidth = textWidth(*dw_applications, "bfl");
    std::vector<std::string> ls_refused;
    for (int i = 1; i <= li_count; ++i) {
        std::string ls_app, ls_lib;
        // Keys that are not of the form $<library>(<application>) are no applications.
        if (!splitAppKey(ls_keys[i], ls_app, ls_lib)) continue;
        // The name is tested before the library, so an entry with both too long is reported once,
        // for its name.
        if (vr::utf8Longer(ls_app, li_appwidth))
            ls_refused.push_back("\"" + ls_app + "\": the name is longer than " + std::to_string(li_appwidth) + " characters");
        else if (vr::utf8Longer(ls_lib, li_libwidth))
            ls_refused.push_back("\"" + ls_app + "\": its library \"" + ls_lib + "\" is longer than " +
                                 std::to_string(li_libwidth) + " characters");
        else
            dw_applications->ImportString(ls_app + "\t" + ls_lib);
    }
    dw_applications->Sort();
    // Imported rows would otherwise count as changes waiting to be saved.
    dw_applications->ResetUpdate();
    dw_applications->ScrollToRow(1);
    // Raised by hand so that the first row is highlighted even if scrolling to it moved no focus.
    dw_applications->TriggerEvent("rowfocuschanged", {vr::Value(int32_t(1))});
    if (!ls_refused.empty()) {
        std::string ls_text = "These applications of " + is_bfinifile + " were not listed:";
        for (const std::string& s : ls_refused) ls_text += "\r\n" + s;
        vr::MessageBox("Select Application", ls_text);
    }
}

w_zebsecurity_applist::long_t w_zebsecurity_applist::resize(const ULong& sizetype, const Integer& newwidth,
                                                            const Integer& newheight)
{
    Super::resize(sizetype, newwidth, newheight);
    if (newwidth.isNull() || newheight.isNull()) return vr::defaultAnswer();
    const int32_t g = il_gutter;
    const int32_t li_width = *newwidth - dw_applications->x();
    int32_t li_third = li_width / 3;
    // Leaves one gutter above the buttons and one below. With a height of 900, the list at y 1 and
    // buttons 100 high, the list gets 699 and ends at 700; the buttons stand from 750 to 850.
    const int32_t li_height = *newheight - (dw_applications->y() + cb_exit->height() + 2 * g);
    dw_applications->Resize(li_width, li_height);
    const int32_t li_right = int32_t(li_third + cb_exit->width() * 0.5);
    const int32_t li_left = int32_t((li_width - li_third) - cb_select->width() * 0.5);
    // Where Exit's right edge would pass Select's left edge, both centres move outwards by the
    // overlap. With a width of 900 and buttons 400 wide, the edges are 500 and 400, so the third
    // shrinks from 300 to 200: Exit then spans 0 to 400 and Select 500 to 900.
    if (li_right > li_left) li_third = li_third + li_left - li_right;
    if (li_third < 0) li_third = 0;
    cb_exit->Move(int32_t(li_third - cb_exit->width() * 0.5), dw_applications->y() + li_height + g);
    // Takes its height from Exit, which must therefore be moved first.
    cb_select->Move(int32_t((li_width - li_third) - cb_select->width() * 0.5), cb_exit->y());
    return vr::defaultAnswer();
}

int32_t w_zebsecurity_applist::dw_applications_rowfocuschanged(int32_t currentrow)
{
    const int32_t ll_row = currentrow;
    if (ll_row <= 0) return 0;
    // Row 0 stands for all rows: the old highlight goes before the new one is set, so one row at
    // most stays marked.
    dw_applications->SelectRow(0, false);
    dw_applications->SelectRow(ll_row, true);
    return 0;
}

int32_t w_zebsecurity_applist::dw_applications_doubleclicked(int32_t, int32_t, int32_t row, vr::Ref<vr::DwObject>)
{
    int32_t ll_row = row;
    if (ll_row <= 0) ll_row = dw_applications->GetRow();
    // With no current row either, as in an empty list, nothing opens and this window stays.
    if (ll_row <= 0) return 0;
    const std::string ls_app = dw_applications->GetItemString(ll_row, "app").valueOr("");
    is_libpath = dw_applications->GetItemString(ll_row, "bfl").valueOr("");
    // Must match the INI key character for character, the reverse of splitAppKey: "orders" and
    // "main.lib" give "$main.lib(orders)". An entry that is not found yields an empty library
    // list, and the next window still opens.
    const std::string ls_key = "$" + is_libpath + "(" + ls_app + ")";
    const std::string ls_liblist =
        is_bfinifile.empty() ? std::string() : vr::ProfileString(is_bfinifile, "Application", ls_key, "");
    vr::Ref<vr::Window> lw_windowlist;
    // The receiving window splits this at the first tab: the application before it, the library
    // list after it.
    vr::OpenWithParm(lw_windowlist, vr::Value(ls_app + "\t" + ls_liblist), "w_zebsecurity_windowlist");
    vr::Close(self());
    return 0;
}

void w_zebsecurity_applist::cb_exit_clicked() { vr::Close(self()); }

void w_zebsecurity_applist::cb_select_clicked()
{
    // Posted: the double-click runs once the button's click is over and finds no row, so takes the current one.
    dw_applications->PostEvent("doubleclicked", {vr::Value(int32_t(0)), vr::Value(int32_t(0)), vr::Value(int32_t(0)),
                                                 vr::Value()});
}
