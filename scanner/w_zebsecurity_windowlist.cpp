// The window list window: loading the libraries' window lists, the layout, and the scan run.
#include "scanner/w_zebsecurity_windowlist.h"

#include <algorithm>
#include <optional>

#include "data/n_tr.h"
#include "runtime/builtins/builtins.h"
#include "runtime/core/ascii.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/utf8.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "runtime/library/library_list.h"
#include "runtime/library/library_search_path.h"
#include "runtime/ui/platform_dialogs.h"
#include "scanner/n_zebscanner_appmanager.h"
#include "scanner/security_text.h"
#include "scanner/u_security.h"

VR_DEFINE(w_zebsecurity_windowlist)

namespace {

// Sets the manager's creating flag (and the runtime's guard with it) for one creation or destruction.
void setCreating(bool on)
{
    if (vr::Ref<n_zebscanner_appmanager> app = vr::globals().gnv_app.as<n_zebscanner_appmanager>(); app.isValid())
        app->ib_creating = on;
    vr::globals().creating = on;
}

// Whether two names of a library are the same library: as the drive map finds files, whatever the case of
// their letters.
bool sameLibrary(const std::string& as_one, const std::string& as_other)
{
    return vr::lowerAscii(scanner::trim(as_one)) == vr::lowerAscii(scanner::trim(as_other));
}

// A library's path as the list shows it: lowered and trimmed, one character a piece. A tab or a line break
// in a path would split the imported row: they show as blanks.
std::vector<std::string> shownChars(const std::string& as_path)
{
    const std::string ls_path = vr::lowerAscii(scanner::trim(as_path));
    std::vector<std::string> chars;
    for (size_t at = 0; at < ls_path.size();) {
        const size_t next = vr::utf8Next(ls_path, at);
        const char c = ls_path[at];
        chars.push_back(c == '\t' || c == '\r' || c == '\n' ? std::string(" ") : ls_path.substr(at, next - at));
        at = next;
    }
    return chars;
}

// The characters of a path's file name with the separator before it.
size_t fileNameChars(const std::vector<std::string>& as_path)
{
    for (size_t ll_from_end = 1; ll_from_end <= as_path.size(); ++ll_from_end) {
        const std::string& c = as_path[as_path.size() - ll_from_end];
        if (c == "\\" || c == "/") return ll_from_end;
    }
    return as_path.size();
}

// How the list shows a library: whole when it fits what the column draws; else its file name whole at the
// end and, after an ellipsis, as much of its folders as the column draws. A library of another file name is
// told apart by it; where others have the same file name, the folders shown are those nearest the file when
// they hold every place where the paths differ (counted from the end), else a stretch from just before those
// places, between two ellipses.
std::string shownLibrary(const std::string& as_path, const std::vector<std::string>& as_libraries)
{
    constexpr size_t kShown = 28;  // what the column's width shows of the widest lower-case letters
    constexpr size_t kColumn = 128;
    const std::string kEllipsis = "\xE2\x80\xA6";
    const std::vector<std::string> path = shownChars(as_path);
    const size_t n = path.size();
    const auto join = [&](size_t from, size_t to) {
        std::string out;
        for (size_t i = from; i < to; ++i) out += path[i];
        return out;
    };
    if (n <= kShown) return join(0, n);
    const size_t ll_file = fileNameChars(path);
    // Where each library of the same file name first differs, counted from the end (0: the last character).
    size_t ll_near = n, ll_far = 0;
    for (const std::string& other : as_libraries) {
        if (sameLibrary(other, as_path)) continue;
        const std::vector<std::string> o = shownChars(other);
        if (fileNameChars(o) != ll_file || !std::equal(path.end() - ptrdiff_t(ll_file), path.end(), o.end() - ptrdiff_t(ll_file)))
            continue;
        size_t ll_same = ll_file;
        while (ll_same < n && ll_same < o.size() && path[n - 1 - ll_same] == o[o.size() - 1 - ll_same]) ++ll_same;
        const size_t ll_at = std::min(ll_same, n - 1);
        ll_near = std::min(ll_near, ll_at);
        ll_far = std::max(ll_far, ll_at);
    }
    // A file name that leaves no room beside it is shown whole, as far as the column holds.
    if (ll_file + 3 > kShown) {
        const std::string ls_tail = join(n - std::max(kShown - 1, ll_file), n);
        return kEllipsis + ls_tail.substr(0, vr::utf8Head(ls_tail, kColumn - 1));
    }
    if (ll_near == n || ll_far + 1 < kShown) return kEllipsis + join(n - (kShown - 1), n);
    // A stretch of the folders between two ellipses, from three characters before the differences (the
    // nearest the file first, where not all fit) to as far towards the file as the column holds.
    const size_t ll_width = kShown - ll_file - 2;
    ll_far = std::min(ll_far, ll_near + ll_width - 1);
    const size_t ll_spare = ll_width - (ll_far - ll_near + 1);
    const size_t ll_nearest = std::max(ll_file, ll_near + std::min<size_t>(3, ll_spare) - ll_spare);
    if (ll_nearest == ll_file) return kEllipsis + join(n - (kShown - 1), n);
    const size_t ll_begin = n - std::min(n, ll_nearest + ll_width);
    return (ll_begin == 0 ? std::string() : kEllipsis) + join(ll_begin, n - ll_nearest) + kEllipsis + join(n - ll_file, n);
}

// What is wrong where a window's name is first found as another kind of class: that class, and the window of
// that name it hides in the library the row was chosen in (none when it is the same library).
std::string notAWindow(const vr::library::EntryDef& entry, const std::string& as_rowlib)
{
    using vr::library::EntryKind;
    const char* kind = entry.kind == EntryKind::Menu ? "a menu" : entry.kind == EntryKind::UserObject ? "a user object" : "a DataPane object";
    return std::string(kind) + " named \"" + entry.name + "\" stands before the window of that name" +
           (as_rowlib.empty() ? std::string() : " in " + as_rowlib);
}

}  // namespace

void w_zebsecurity_windowlist::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Select Windows"));
    Resize(3400, 1255);
    dw_windows = addControl<u_dw>("dw_windows");
    dw_windows->Move(72, 1);
    dw_windows->Resize(3290, 925);
    dw_windows->setProperty("TabOrder", vr::Value(int32_t(30)));
    dw_windows->setDataObject("d_zebsecurity_window_list");
    // Extended selection: click, Ctrl+click and Shift+click.
    dw_windows->of_setrowselect(true);
    if (dw_windows->inv_rowselect.isValid()) dw_windows->inv_rowselect->Dynamic("of_setstyle", {vr::Value(int16_t(2))});
    dw_windows->on("zeb_clear", *this, &w_zebsecurity_windowlist::dw_windows_zeb_clear);
    cb_exit = addControl<u_cb>("cb_exit");
    cb_exit->Move(1465, 967);
    cb_exit->setText("E&xit");
    cb_exit->setProperty("TabOrder", vr::Value(int32_t(40)));
    cb_exit->on("clicked", *this, &w_zebsecurity_windowlist::cb_exit_clicked);
    cb_cancel = addControl<u_cb>("cb_cancel");
    cb_cancel->Move(1099, 967);
    cb_cancel->setText("Cancel");
    cb_cancel->setCancelButton(true);
    cb_cancel->setProperty("TabOrder", vr::Value(int32_t(10)));
    cb_cancel->on("clicked", *this, &w_zebsecurity_windowlist::cb_cancel_clicked);
    cb_scan = addControl<u_cb>("cb_scan");
    cb_scan->Move(726, 967);
    cb_scan->setText("&Scan");
    cb_scan->setProperty("TabOrder", vr::Value(int32_t(20)));
    cb_scan->on("clicked", *this, &w_zebsecurity_windowlist::cb_scan_clicked);
}

w_zebsecurity_windowlist::long_t w_zebsecurity_windowlist::open()
{
    Super::open();
    is_liblist = vr::globals().message.isValid() ? vr::globals().message->StringParm : std::string();
    const size_t tab = is_liblist.find('\t');
    is_app = is_liblist.substr(0, tab == std::string::npos ? is_liblist.size() : tab);
    is_liblist = tab == std::string::npos ? std::string() : is_liblist.substr(tab + 1);
    // The list's closing ";" ends it; an empty path between two stays, to be named as no library.
    is_libraries = vr::library::LibraryList::splitList(is_liblist, ';');
    if (is_libraries.back().empty()) is_libraries.pop_back();
    il_gutter = int16_t(cb_exit->y() - (dw_windows->y() + dw_windows->height()));
    dw_windows->of_setsort(true);
    if (dw_windows->inv_sort.isValid()) dw_windows->inv_sort->Dynamic("of_setcolumnheader", {vr::Value(true)});
    cb_cancel->setEnabled(false);
    return vr::defaultAnswer();
}

void w_zebsecurity_windowlist::zeb_postopen()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    std::string ls_unread;
    for (size_t ll_lib = 0; ll_lib < is_libraries.size(); ++ll_lib) {
        const std::string& ls_lib = is_libraries[ll_lib];
        std::string ls_error;
        std::string ls_text = vr::LibraryDirectory(ls_lib, vr::LibDirType::Window, &ls_error);
        if (!ls_error.empty()) ls_unread += "\r\n" + ls_error;
        if (ls_text.empty()) continue;
        // A comment written over several lines becomes one line; the entries stay apart by their line feeds.
        ls_text = *inv_string.of_globalreplace(ls_text, std::string("\r\n"), std::string(""));
        ls_text = *inv_string.of_globalreplace(ls_text, std::string("\r"), std::string(""));
        if (!ls_text.empty() && ls_text.back() == '\n') ls_text.pop_back();
        // Each row holds its library as shown (bfl) and, after the listing's columns, its place in the list
        // (lib), by which the scan knows the library whole.
        const std::string ls_shown = shownLibrary(ls_lib, is_libraries);
        const std::string ls_place = "\t" + std::to_string(ll_lib + 1);
        ls_text = ls_shown + "\t" + *inv_string.of_globalreplace(ls_text, std::string("\n"), ls_place + "\n" + ls_shown + "\t") + ls_place;
        dw_windows->ImportString(vr::lowerAscii(ls_text));
    }
    dw_windows->ResetUpdate();
    if (!ls_unread.empty())
        vr::MessageBox("Select Windows", "These libraries could not be read; their windows are not listed:" + ls_unread);
}

w_zebsecurity_windowlist::long_t w_zebsecurity_windowlist::resize(const ULong& sizetype, const Integer& newwidth,
                                                                  const Integer& newheight)
{
    Super::resize(sizetype, newwidth, newheight);
    if (newwidth.isNull() || newheight.isNull()) return vr::defaultAnswer();
    const int32_t li_width = std::max(0, *newwidth - dw_windows->x());
    const int32_t li_height = std::max(0, *newheight - dw_windows->y() - cb_exit->height() - 2 * il_gutter);
    dw_windows->Resize(li_width, li_height);
    const int32_t li_y = dw_windows->y() + li_height + il_gutter;
    // Scan, Cancel and Exit centred at a third, the middle and two thirds of the list while they stay apart;
    // closer than that they stand side by side, centred, and from the left edge when even that does not fit.
    const int32_t li_gap = 40;
    const int32_t li_third = li_width / 3;
    int32_t li_scan = li_third - cb_scan->width() / 2;
    int32_t li_cancel = li_width / 2 - cb_cancel->width() / 2;
    int32_t li_exit = li_width - li_third - cb_exit->width() / 2;
    if (li_cancel < li_scan + cb_scan->width() + li_gap || li_exit < li_cancel + cb_cancel->width() + li_gap) {
        const int32_t li_row = cb_scan->width() + cb_cancel->width() + cb_exit->width() + 2 * li_gap;
        li_scan = std::max(0, (li_width - li_row) / 2);
        li_cancel = li_scan + cb_scan->width() + li_gap;
        li_exit = li_cancel + cb_cancel->width() + li_gap;
    }
    cb_scan->Move(li_scan, li_y);
    cb_cancel->Move(li_cancel, li_y);
    cb_exit->Move(li_exit, li_y);
    return vr::defaultAnswer();
}

w_zebsecurity_windowlist::long_t w_zebsecurity_windowlist::closequery()
{
    // A close during a run (Exit, the title bar) cancels it; the window closes once the run has ended.
    if (ib_running) {
        ib_canceled = true;
        ib_closeafterrun = true;
        return 1;
    }
    return Super::closequery();
}

void w_zebsecurity_windowlist::cb_exit_clicked() { vr::Close(self()); }

void w_zebsecurity_windowlist::cb_cancel_clicked() { ib_canceled = true; }

void w_zebsecurity_windowlist::cb_scan_clicked()
{
    // One run at a time: a Scan pressed while a run yields is ignored.
    if (!ib_running) PostEvent("ue_scanlist");
}

w_zebsecurity_windowlist::integer_t w_zebsecurity_windowlist::dw_windows_zeb_clear()
{
    dw_windows->SelectRow(0, false);
    return 0;
}

void w_zebsecurity_windowlist::ue_scanlist()
{
    if (ib_running) return;
    const std::string ls_title = title().valueOr("");

    vr::Array<std::string> lib_list_array;
    std::string ls_commalist;
    for (size_t i = 0; i < is_libraries.size(); ++i) {
        lib_list_array[int32_t(i + 1)] = is_libraries[i];
        ls_commalist += (i == 0 ? "" : ",") + is_libraries[i];
    }

    const int li_code = vr::SetLibraryList(ls_commalist);
    if (li_code == -1) {
        vr::MessageBox("", "Setlibrraylist may not be called from the development environment. You have to make an exe "
                           "out of this applicaiotn and then run the application");
        return;
    }
    if (li_code < -1) {
        const auto& why = vr::library::LibrarySearchPath::instance().lastError();
        vr::MessageBox("", "Setlibrraylist failed. return code = " + std::to_string(li_code) + "\r\n" + ls_commalist +
                               (why ? "\r\n" + why->text() : std::string()));
        return;
    }

    ib_running = true;
    ib_canceled = false;
    cb_cancel->setEnabled(true);
    vr::Ref<u_security> lnvo_security = vr::create<u_security>();
    const Integer li_init = lnvo_security->of_initscanprocess(vr::globals().sqlca.as<vr::Transaction>(), is_app, lib_list_array);

    dw_windows->SetFilter(std::string("isSelected()"));
    dw_windows->Filter();
    const int32_t ll_count = dw_windows->RowCount();
    // The classes are read once, here: clicks on the list while the run yields cannot change what is scanned.
    std::vector<std::string> ls_names, ls_libs;
    for (int32_t row = 1; row <= ll_count; ++row) {
        ls_names.push_back(dw_windows->GetItemString(row, "name").valueOr(""));
        const double ld_lib = dw_windows->GetItemNumber(row, "lib").valueOr(0);
        ls_libs.push_back(ld_lib >= 1 && ld_lib <= double(is_libraries.size()) ? is_libraries[size_t(ld_lib) - 1] : std::string());
    }

    std::vector<std::string> ls_notrecorded;
    std::vector<std::string> ls_leftout;  // windows recorded without some of their rows
    // Windows chosen in a library that were recorded from another: a class is found by its name, first
    // library first, and the rows recorded for that name stay the first library's window's.
    std::vector<std::string> ls_otherlib;
    if (li_init.isNull() || *li_init != 1) {
        // Without a prepared scan process nothing could be recorded: the run stops before the first window.
        // The database's words stand whole on lines of their own: they may be long and span lines.
        const std::string& ls_server = lnvo_security->lastScanServerText();
        vr::MessageBox(ls_title, "The scan could not start: " + lnvo_security->lastScanProblem() +
                                     (ls_server.empty() ? ". " : ". The database answered:\r\n\r\n" + ls_server + "\r\n\r\n") +
                                     "No window was recorded.");
    } else {
        dw_windows->SelectRow(0, false);
        for (int32_t row = 1; row <= ll_count; ++row) {
            vr::Yield();
            if (ib_canceled) break;
            setTitle(ls_title + " (" + std::to_string(row) + " of " + std::to_string(ll_count) + ")");
            if (row <= dw_windows->RowCount()) {
                dw_windows->ScrollToRow(row);
                dw_windows->SelectRow(row, true);
            }
            const std::string& ls_name = ls_names[size_t(row - 1)];
            setCreating(true);
            vr::Ref<vr::Window> iw_created = vr::library::LibraryClasses::instance().createWindow(ls_name);
            setCreating(false);
            const auto found = vr::library::LibrarySearchPath::instance().list().find(ls_name);
            const std::string ls_from = found ? found.library->path : std::string();
            const std::string& ls_rowlib = ls_libs[size_t(row - 1)];
            const bool lb_otherlib = found && !sameLibrary(ls_rowlib, ls_from);
            if (!iw_created.isValid()) {
                // Nothing was created, so nothing is scanned and none of the window's rows is touched. The
                // loader's reason says what to fix: the library, the place in it and what is wrong there (a
                // class missing from the list, with the control that uses it). Where the name is first found as
                // something else than a window, that is what is wrong, at its own place.
                std::optional<vr::library::LibraryError> why = vr::library::LibraryClasses::instance().lastError();
                if (found && found.entry->kind != vr::library::EntryKind::Window && (!why || why->file.empty()))
                    why = vr::library::LibraryError{vr::library::LibraryError::kInvalid, ls_from, found.entry->pointer,
                                                    notAWindow(*found.entry, lb_otherlib ? ls_rowlib : std::string())};
                ls_notrecorded.push_back(ls_name + " (the window could not be created" + (why ? ": " + why->text() : std::string()) +
                                         ")");
            } else {
                const Integer li_rc = lnvo_security->of_scanwindow(iw_created);
                const std::string& why = lnvo_security->lastScanProblem();
                if (li_rc.isNull() || *li_rc != 1)
                    ls_notrecorded.push_back(ls_name + (why.empty() ? std::string() : " (" + why + ")"));
                else if (!why.empty())
                    ls_leftout.push_back(ls_name + " (" + why + ")");
                if (!li_rc.isNull() && *li_rc == 1 && lb_otherlib) ls_otherlib.push_back(ls_name + " (" + ls_from + ")");
            }
            vr::Yield();
            setCreating(true);
            if (iw_created.isValid()) vr::destroy(iw_created);
            setCreating(false);
        }
    }

    setTitle(ls_title);
    dw_windows->SelectRow(0, true);
    dw_windows->SetFilter(std::string(""));
    dw_windows->Filter();
    dw_windows->Sort();
    vr::destroy(lnvo_security);
    cb_cancel->setEnabled(false);
    ib_running = false;

    if (!ls_notrecorded.empty() || !ls_leftout.empty() || !ls_otherlib.empty()) {
        std::string ls_text;
        auto section = [&](const char* heading, const std::vector<std::string>& lines) {
            if (lines.empty()) return;
            if (!ls_text.empty()) ls_text += "\r\n\r\n";
            ls_text += heading;
            for (const std::string& s : lines) ls_text += "\r\n" + s;
        };
        section("These windows were not recorded:", ls_notrecorded);
        section("These windows were recorded with rows left out:", ls_leftout);
        section("These windows were recorded from the first library that holds their name:", ls_otherlib);
        vr::MessageBox("Select Windows", ls_text);
    }
    if (ib_closeafterrun) {
        ib_closeafterrun = false;
        vr::Close(self());
    }
}
