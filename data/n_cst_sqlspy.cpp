// The SQL spy's history, log file, saving, printing, and the pause in the inspect window.
#include "data/n_cst_sqlspy.h"

#include <cstdio>
#include <filesystem>

#include "data/n_ds.h"
#include "foundation/n_cst_conversion.h"
#include "runtime/core/clock.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/io/drive_map.h"
#include "runtime/io/file_functions.h"
#include "runtime/ui/platform_dialogs.h"

// Records SQL statements as entries in one history string, and passes each on to the spy window
// when it is open and to a log file when one is named. The of_sqlsyntax overloads and
// of_sqlpreview end in the three-argument of_sqlsyntax, which may first show the statement in the
// inspect window and then calls of_addtohistory. Heading and syntax are placed in the
// current-heading and current-syntax fields before that window opens and read back afterwards,
// while its answer arrives in the message object's DoubleParm.
VR_DEFINE(zeb_n_cst_sqlspy, zev_n_cst_sqlspy, n_cst_sqlspy)

namespace {

using vr::types::Boolean;
using vr::types::Integer;
using vr::types::String;

// "dd/mm/yy hh:mm:ss:ff" of the current date and time.
std::string timeStamp()
{
    const vr::Date d = vr::Today();
    const vr::Time t = vr::Now();
    char buf[32];
    // Dividing microseconds by 10000 gives hundredths, so 456789 prints as 45; the year 2024
    // prints as 24.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d:%02d:%02d", d.day(), d.month(), d.year() % 100, t.hour(),
                  t.minute(), t.second(), t.microsecond() / 10000);
    return buf;
}

// The needle must be in lower case, as only the haystack is lowered. The haystack is a copy, so
// the caller's text does not change.
bool contains(std::string haystack, const std::string& needle)
{
    for (char& c : haystack)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return haystack.find(needle) != std::string::npos;
}

// The lines of the history as the print object shows them: each line of the text, long ones wrapped.
std::vector<std::string> printLines(const std::string& text, size_t width)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // The test includes the end position, so the part after the last line feed counts as a line:
    // "a" and a line feed give "a" and an empty line, and an empty text gives one empty line.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // History entries are joined with carriage return and line feed; the split is at the line
        // feed, so the other is removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Runs at least once, which keeps blank lines. With a width of 110, a line of 250
        // characters becomes pieces of 110, 110 and 30.
        do {
            lines.push_back(line.substr(0, width));
            line = line.size() > width ? line.substr(width) : std::string();
        } while (!line.empty());
        at = end + 1;
    }
    return lines;
}

}  // namespace

bool zeb_n_cst_sqlspy::spyWindowOpen() const
{
    auto w = iw_sqlspy.lock();
    return w && w->isOpen();
}

int32_t zeb_n_cst_sqlspy::destructor()
{
    of_opensqlspy(false);
    return vr::defaultAnswer();
}

// Answers null for null input, 0 when the entry was recorded, and otherwise the inspect window's
// answer with nothing recorded. A positive answer also blanks as_syntax for the caller, while a
// negative one leaves it as it was.
zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_sqlsyntax(const String& as_heading, String& as_syntax,
                                                         const Boolean& ab_oktopause)
{
    if (as_heading.isNull() || as_syntax.isNull() || ab_oktopause.isNull()) return vr::null;
    String heading = as_heading;
    int16_t answer = 0;
    // Batch mode passes over the inspect window, so the statement is recorded at once.
    if (*ab_oktopause && !ib_batchmode) {
        of_setcurrentheading(heading);
        of_setcurrentsyntax(as_syntax);
        Integer inspected = of_opensqlspyinspect();
        answer = inspected.isNull() ? int16_t(-1) : *inspected;
        if (answer == 0) {
            // Both are read back because they may have been changed while the window was open; the
            // history and the caller get the new text.
            heading = of_getcurrentheading();
            as_syntax = of_getcurrentsyntax();
        } else if (answer > 0) {
            heading = std::string();
            as_syntax = std::string();
        }
    }
    if (answer == 0) of_addtohistory(heading, as_syntax);
    return answer;
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_sqlsyntax(const String& as_heading, const String& as_syntax)
{
    if (as_heading.isNull() || as_syntax.isNull()) return vr::null;
    // The full overload takes a reference it may write to, so it gets a copy here.
    String syntax = as_syntax;
    return of_sqlsyntax(as_heading, syntax, Boolean(false));
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_sqlsyntax(const String& as_heading)
{
    if (as_heading.isNull()) return vr::null;
    String syntax = std::string();
    return of_sqlsyntax(as_heading, syntax, Boolean(false));
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_sqlpreview(const String& as_controlname, const Long& a_sqlpreviewfunction,
                                                          const vr::Nullable<vr::SqlPreviewType>& a_sqlpreviewtype,
                                                          String& as_sqlsyntax, const Long& a_dwbuffer, const Long& al_row)
{
    // al_row is left out of this test because a null row is allowed: it gives empty brackets in
    // the heading.
    if (as_controlname.isNull() || a_sqlpreviewfunction.isNull() || a_sqlpreviewtype.isNull() ||
        as_sqlsyntax.isNull() || a_dwbuffer.isNull() || as_sqlsyntax->empty())
        return -1;
    n_cst_conversion lnv_conversion;
    const std::string type = lnv_conversion.of_string(a_sqlpreviewtype).valueOr("!");
    const bool retrieve = contains(type, "retrieve");
    std::string heading = type + " - " + *as_controlname;
    // A retrieve is headed by its type and control name alone; other types add the row, as in
    // "dw_emp(7)".
    if (!retrieve) heading += "(" + (al_row.isNull() ? std::string() : std::to_string(*al_row)) + ")";
    // Retrieves never pause. Other statements may, and then as_sqlsyntax can come back edited or
    // blank.
    return of_sqlsyntax(String(heading), as_sqlsyntax, Boolean(!retrieve));
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_addtohistory(const String& as_heading, const String& as_syntax)
{
    if (as_heading.isNull() || as_syntax.isNull()) return vr::null;
    // The blank line goes before an entry, not after it, so the first entry starts the history
    // directly.
    std::string entry = is_history.empty() ? std::string() : std::string("\r\n\r\n");
    entry += "/*** " + *as_heading + "    TimeStamp: " + timeStamp() + " ***/";
    if (!as_syntax->empty()) entry += "\r\n" + *as_syntax;
    is_history += entry;
    // The dereference relies on both arguments being non-null, the only case in which the call
    // does not answer null. Trimming comes before the window is told, so that it finds the final
    // text.
    is_history = *of_preventhistoryoverflow(is_history, entry);
    if (spyWindowOpen()) iw_sqlspy->Dynamic("of_updatehistory");
    // The log gets the full entry, whatever was cut from the history. Its answer is not passed on:
    // the 1 below speaks for the history alone.
    of_addtologfile(entry);
    return 1;
}

zeb_n_cst_sqlspy::String zeb_n_cst_sqlspy::of_preventhistoryoverflow(const String& as_history, const String& al_newentry)
{
    if (as_history.isNull() || al_newentry.isNull()) return vr::null;
    const std::string& history = *as_history;
    if (history.size() <= kHistoryLimit) return history;
    // The search starts at the position equal to the new entry's length (counted from 1).
    const size_t from = al_newentry->empty() ? 0 : al_newentry->size() - 1;
    // Cutting at a heading marker makes the history start with a heading. For a new entry of 100
    // characters the search begins at offset 99, so at least 99 characters are dropped from the
    // front.
    const size_t p = history.find("/***", from);
    // With no marker from there on, the history is kept whole, even above the limit.
    if (p == std::string::npos) return history;
    return history.substr(p);
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_addtologfile(const String& as_newentry)
{
    if (as_newentry.isNull()) return -1;
    // No log file named, or nothing to write, is not an error and answers 0.
    if (is_logfile.empty() || as_newentry->empty()) return 0;
    vr::SetPointer(vr::Pointer::HourGlass);
    const std::string host = vr::DriveMap::instance().toHost(is_logfile);
    // Must be asked before FileOpen, which can create the file; afterwards a new log could not be
    // told from an old one.
    const bool existed = !host.empty() && std::filesystem::exists(host);
    const int file = vr::FileOpen(is_logfile, vr::FileMode::Stream, vr::FileAccess::Write, vr::FileLock::LockWrite,
                                  vr::WriteMode::Append);
    if (file < 0) return -1;
    // A new log is readable by its owner only: statements may carry confidential data.
    if (!existed) {
        std::error_code ec;
        std::filesystem::permissions(host, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
    }
    const long written = vr::FileWrite(file, *as_newentry);
    const int closed = vr::FileClose(file);
    // Success needs every character written and the file closed; the close runs even after a short
    // write.
    return written == static_cast<long>(as_newentry->size()) && closed == 1 ? 1 : -1;
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_clearhistory()
{
    is_history.clear();
    if (spyWindowOpen()) {
        vr::Value answer = iw_sqlspy->Dynamic("of_updatehistory");
        // A window that gives no answer counts as success; otherwise its number is passed on.
        return answer.isNull() ? int16_t(1) : static_cast<int16_t>(answer.toInt64());
    }
    return 1;
}

zeb_n_cst_sqlspy::String zeb_n_cst_sqlspy::of_gethistory() { return is_history; }

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_savehistorytofile()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    std::string path, file;
    const int chosen = vr::GetFileSaveName("Save SQLSpy File", path, file, "SQL", "SQL Files (*.SQL), *.SQL");
    // A dialog that ends without a chosen file passes its own answer back, and nothing is written.
    if (chosen < 1) return static_cast<int16_t>(chosen);
    // Answer 2 is the No button: the existing file stays untouched and the call answers 1.
    if (vr::FileExists(path) &&
        vr::MessageBox("Save SQLSpy File", "Replace existing file " + path, vr::Icon::Question, vr::Button::YesNo, 1) == 2)
        return 1;
    vr::SetPointer(vr::Pointer::HourGlass);
    const int handle =
        vr::FileOpen(path, vr::FileMode::Stream, vr::FileAccess::Write, vr::FileLock::LockWrite, vr::WriteMode::Replace);
    if (handle < 0) return -1;
    const long written = vr::FileWrite(handle, is_history);
    const int closed = vr::FileClose(handle);
    return written == static_cast<long>(is_history.size()) && closed == 1 ? 1 : -1;
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_printhistory()
{
    vr::Ref<n_ds> lds_print = vr::create<n_ds>();
    int16_t answer = -1;
    if (lds_print->setDataObject("d_sqlspyprint") == 1) {
        // One row per printed line, so that the history runs over as many pages as it needs.
        answer = 1;
        for (const std::string& line : printLines(is_history, 110)) {
            const int32_t row = lds_print->InsertRow(0);
            if (row < 1 || lds_print->SetItem(row, "text", vr::Value(line)) != 1) {
                answer = -1;
                break;
            }
        }
        // Printing starts only when every line has its row, so a partly filled datastore is not
        // printed.
        if (answer == 1 && lds_print->Print() != 1) answer = -1;
    }
    // Reached on success and failure alike, as the loop leaves by break and not by return.
    vr::destroy(lds_print);
    return answer;
}

zeb_n_cst_sqlspy::Boolean zeb_n_cst_sqlspy::of_getallowinspect() { return ib_allowinspect; }

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_setallowinspect(const Boolean& ab_allowinspect)
{
    // Null is refused and the former setting stays; the other setters here follow the same rule.
    if (ab_allowinspect.isNull()) return -1;
    ib_allowinspect = *ab_allowinspect;
    return 1;
}

zeb_n_cst_sqlspy::Boolean zeb_n_cst_sqlspy::of_getbatchmode() { return ib_batchmode; }

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_setbatchmode(const Boolean& ab_batchmode)
{
    if (ab_batchmode.isNull()) return -1;
    ib_batchmode = *ab_batchmode;
    // The new mode is stored first, so that the window can read it when told to update.
    if (spyWindowOpen()) iw_sqlspy->Dynamic("of_updatebatchmode");
    return 1;
}

zeb_n_cst_sqlspy::String zeb_n_cst_sqlspy::of_getcurrentheading() { return is_currentheading; }

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_setcurrentheading(const String& as_currentheading)
{
    if (as_currentheading.isNull()) return -1;
    is_currentheading = *as_currentheading;
    return 1;
}

zeb_n_cst_sqlspy::String zeb_n_cst_sqlspy::of_getcurrentsyntax() { return is_currentsyntax; }

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_setcurrentsyntax(const String& as_currentsyntax)
{
    if (as_currentsyntax.isNull()) return -1;
    is_currentsyntax = *as_currentsyntax;
    return 1;
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_setlogfile(const String& as_logfile)
{
    if (as_logfile.isNull()) return -1;
    // An empty name switches the log file off, since of_addtologfile then answers 0 without
    // opening anything.
    is_logfile = *as_logfile;
    return 1;
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_opensqlspy(const Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    if (*ab_switch) {
        if (!vr::ClassRegistry::instance().resolve("w_sqlspy")) return -1;
        return static_cast<int16_t>(vr::Open(iw_sqlspy, "w_sqlspy"));
    }
    // Nothing to close answers 0, so the destructor can call this whether or not the window was
    // opened.
    if (!spyWindowOpen()) return 0;
    return static_cast<int16_t>(vr::Close(iw_sqlspy));
}

zeb_n_cst_sqlspy::Integer zeb_n_cst_sqlspy::of_opensqlspyinspect()
{
    // A stale number in the message object must never pass for the user's answer.
    vr::Ref<vr::Message> message = vr::globals().message;
    if (message) message->DoubleParm = -1;
    if (!vr::ClassRegistry::instance().resolve("w_sqlspyinspect")) return -1;
    // The answer is read straight after Open, so the window must have finished with the user by
    // the time Open returns.
    if (vr::Open(iw_sqlspyinspect, "w_sqlspyinspect") != 1 || !message) return -1;
    // If the window sets no answer, the -1 stored above remains and of_sqlsyntax records nothing.
    return static_cast<int16_t>(static_cast<int32_t>(message->DoubleParm));
}
