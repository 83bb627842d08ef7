// The error service: the message forms, the display (message box, message window, unattended), the
// options, the log file and mail notification, and the predefined messages.
#include "app/n_cst_error.h"

#include <algorithm>

#include "app/gnv_app.h"
#include "runtime/builtins/convert.h"
#include "runtime/core/clock.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/db/transaction_source.h"
#include "runtime/io/file_functions.h"
#include "runtime/ui/platform_dialogs.h"
#include "services/f_setfilesrv.h"
#include "services/platform_seams.h"

// Shows messages to the user, logs them and mails them to a list of people. The of_message forms
// fill the shared record inv_errorpass and end in of_processmessage, which gets an answer from the
// default button, a message box or a message window, then logs and mails according to severity.
// Messages looked up by id come from a table that of_setpredefinedsource must have loaded from a
// file or a database first. Since the log, mail and substitution steps all read inv_errorpass, it
// must hold the current message until they are done.
VR_DEFINE(zeb_n_cst_error, zev_n_cst_error, n_cst_error)

using Integer = zeb_n_cst_error::Integer;
using String = zeb_n_cst_error::String;
using Boolean = zeb_n_cst_error::Boolean;
using NIcon = vr::Nullable<vr::Icon>;
using NButton = vr::Nullable<vr::Button>;

namespace {

// The message table's definition: nine columns, read from a tab-separated file in this order or from the
// table "messages" of the database.
const char* kDefinedMessages = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=char(80) name=msgid dbname="messages.msgid")
 column=(type=char(255) name=msgtitle dbname="messages.msgtitle")
 column=(type=char(4000) name=msgtext dbname="messages.msgtext")
 column=(type=char(20) name=msgicon dbname="messages.msgicon")
 column=(type=char(20) name=msgbutton dbname="messages.msgbutton")
 column=(type=long name=msgdefaultbutton dbname="messages.msgdefaultbutton")
 column=(type=long name=msgseverity dbname="messages.msgseverity")
 column=(type=char(1) name=msgprint dbname="messages.msgprint")
 column=(type=char(1) name=msguserinput dbname="messages.msguserinput")
 retrieve="SELECT msgid, msgtitle, msgtext, msgicon, msgbutton, msgdefaultbutton, msgseverity, msgprint, msguserinput FROM messages")
)SYN";

std::string lowerAscii(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// NULL, empty and all-space texts count as blank; a tab does not.
bool blank(const String& s) { return s.isNull() || s->find_first_not_of(' ') == std::string::npos; }

// At or above the threshold; a NULL on either side neither logs nor mails.
bool reaches(const Integer& severity, const Integer& threshold)
{
    // The threshold itself is included: with a threshold of 3, severity 3 passes and severity 2
    // does not.
    return !severity.isNull() && !threshold.isNull() && *severity >= *threshold;
}

std::string dateText(const vr::Nullable<vr::DateTime>& d) { return d.isNull() ? std::string() : vr::String(*d); }

// The whole file as bytes; false when it cannot be read.
bool readWholeFile(const std::string& name, std::string& text)
{
    if (!vr::FileExists(name)) return false;
    const int fn = vr::FileOpen(name, vr::FileMode::Stream, vr::FileAccess::Read);
    if (fn < 0) return false;
    std::string piece;
    for (;;) {
        const long r = vr::FileRead(fn, piece);
        // End of file is tested before the error check, so that its code cannot be taken for a
        // failed read.
        if (r == vr::kFileEof) break;
        if (r < 0) {
            // The file is closed on this way out too. The text may hold part of the file by now,
            // so a caller must not use it after false.
            vr::FileClose(fn);
            return false;
        }
        text += piece;
    }
    vr::FileClose(fn);
    return true;
}

}  // namespace

int32_t zeb_n_cst_error::destructor()
{
    // The message table and the file service are created here on demand, so they end here. The
    // mail session and the transaction were handed in by callers and are left alone.
    if (ids_messages.isValid()) vr::destroy(ids_messages);
    if (inv_filesrv.isValid()) f_setfilesrv(inv_filesrv, false);
    return vr::defaultAnswer();
}

// ---------------------------------------------------------------- messages given in full

Integer zeb_n_cst_error::of_message(const String& as_title, const String& as_message)
{
    // Two texts are a title and a message; an id with parameters uses the array form instead. The
    // defaults are the information icon, an OK button and severity 0, which is logged or mailed
    // only if a threshold is 0 or lower.
    return of_message(as_title, as_message, NIcon(vr::Icon::Information), NButton(vr::Button::OK), Integer(1),
                      Integer(0), Boolean(false), Boolean(false));
}

Integer zeb_n_cst_error::of_message(const String& as_title, const String& as_message, const NIcon& ae_icon)
{
    return of_message(as_title, as_message, ae_icon, NButton(vr::Button::OK), Integer(1), Integer(0), Boolean(false),
                      Boolean(false));
}

Integer zeb_n_cst_error::of_message(const String& as_title, const String& as_message, const NIcon& ae_icon,
                                    const NButton& ae_buttonstyle)
{
    return of_message(as_title, as_message, ae_icon, ae_buttonstyle, Integer(1), Integer(0), Boolean(false),
                      Boolean(false));
}

// The default button is also the answer in an unattended run: with ai_default 2 the caller gets 2
// and nothing is displayed.
Integer zeb_n_cst_error::of_message(const String& as_title, const String& as_message, const NIcon& ae_icon,
                                    const NButton& ae_buttonstyle, const Integer& ai_default)
{
    return of_message(as_title, as_message, ae_icon, ae_buttonstyle, ai_default, Integer(0), Boolean(false),
                      Boolean(false));
}

Integer zeb_n_cst_error::of_message(const String& as_title, const String& as_text, const NIcon& ae_icon,
                                    const NButton& ae_buttonstyle, const Integer& ai_default,
                                    const Integer& ai_severity, const Boolean& ab_print, const Boolean& ab_userinput)
{
    // Starting from a new record keeps the user, comments and clicked button of the previous
    // message out of this one.
    inv_errorpass = n_cst_errorattrib();
    inv_errorpass.is_title = as_title;
    inv_errorpass.is_text = as_text;
    inv_errorpass.ie_icon = ae_icon;
    inv_errorpass.ie_buttonstyle = ae_buttonstyle;
    inv_errorpass.ii_default = ai_default;
    inv_errorpass.ii_severity = ai_severity;
    inv_errorpass.ib_print = ab_print;
    inv_errorpass.ib_userinput = ab_userinput;
    return of_processmessage();
}

Integer zeb_n_cst_error::of_processmessage()
{
    // rec is a reference to inv_errorpass, so an answer copied into inv_errorpass further down is
    // seen through both names.
    n_cst_errorattrib& rec = inv_errorpass;
    // The time is taken before anything is displayed, so it tells when the message was raised and
    // not when it was answered.
    rec.idt_date = vr::clock().now();
    // Unattended comes before the style: no box or window opens, yet logging and mailing below
    // still take place.
    if (isTrue(ib_unattended)) {
        rec.ii_buttonclicked = rec.ii_default;
    } else if (!ii_style.isNull() && *ii_style == 0) {
        // NULL fields get their substitutes only for this call. The record keeps its NULLs, so the
        // log and the mail still see them.
        rec.ii_buttonclicked = int16_t(vr::MessageBox(rec.is_title.valueOr(""), rec.is_text.valueOr(""),
                                                      rec.ie_icon.valueOr(vr::Icon::Information),
                                                      rec.ie_buttonstyle.valueOr(vr::Button::OK),
                                                      rec.ii_default.valueOr(1)));
    } else if (!ii_style.isNull() && *ii_style == 1) {
        rec.ii_timeout = ii_timeout;
        if (isTrue(ib_beep)) vr::Beep(1);
        // The window gets its own copy of the record, which leaves inv_errorpass unchanged until
        // an answer is accepted.
        vr::Ref<n_cst_errorattrib> parm = vr::create<n_cst_errorattrib>();
        *parm.checked() = rec;
        // An object left over from an earlier call must not be read as this window's answer.
        if (vr::globals().message.isValid()) vr::globals().message->PowerObjectParm.reset();
        const int rc = platform_seams::openWithParm("w_message", parm);
        vr::Ref<n_cst_errorattrib> answer;
        if (rc > 0 && vr::globals().message.isValid())
            answer = vr::globals().message->PowerObjectParm.as<n_cst_errorattrib>();
        // Without a usable answer the record stays as it was before the window opened, and the
        // caller gets the ii_buttonclicked it already held.
        if (answer.isValid()) {
            inv_errorpass = *answer.checked();
            // The window may hand back the carrier it was given or another one. Only a different
            // one is destroyed here, because parm is destroyed below in either case.
            if (!answer.sameAs(parm)) vr::destroy(answer);
        }
        vr::destroy(parm);
    }
    // Logging waits for the answer so that a user name and comments entered in the window are
    // included. The results of logging and mailing are not passed on; the caller learns only the
    // button.
    if (reaches(inv_errorpass.ii_severity, ii_logseverity)) of_processlog();
    if (reaches(inv_errorpass.ii_severity, ii_notifyseverity)) of_processnotify();
    return inv_errorpass.ii_buttonclicked;
}

// ---------------------------------------------------------------- options

Integer zeb_n_cst_error::of_setstyle(const Integer& ai_style)
{
    // Style 0 is the message box and 1 the message window. Any other value, or NULL, returns -1
    // and keeps the present style.
    if (ai_style.isNull() || *ai_style < 0 || *ai_style > 1) return -1;
    ii_style = ai_style;
    return 1;
}

Integer zeb_n_cst_error::of_settimeout(const Integer& ai_seconds)
{
    // The timeout is handed to the message window only; the message box gets none. Zero is
    // accepted.
    if (ai_seconds.isNull() || *ai_seconds < 0) return -1;
    ii_timeout = ai_seconds;
    return 1;
}

Integer zeb_n_cst_error::of_setbeep(const Boolean& ab_beep)
{
    if (ab_beep.isNull()) return -1;
    ib_beep = ab_beep;
    return 1;
}

Integer zeb_n_cst_error::of_setunattended(const Boolean& ab_unattended)
{
    if (ab_unattended.isNull()) return -1;
    ib_unattended = ab_unattended;
    return 1;
}

// ---------------------------------------------------------------- log file and mail

Integer zeb_n_cst_error::of_setlogfile(const String& as_filename)
{
    // An empty name is accepted and switches the log off, since of_processlog stops at a blank
    // name. NULL is refused and changes nothing.
    if (as_filename.isNull()) return -1;
    is_logfile = as_filename;
    return 1;
}

Integer zeb_n_cst_error::of_setlogseverity(const Integer& ai_severity)
{
    if (ai_severity.isNull()) return -1;
    ii_logseverity = ai_severity;
    return 1;
}

Integer zeb_n_cst_error::of_setnotifyseverity(const Integer& ai_severity)
{
    // The threshold alone sends nothing: of_processnotify also needs a mail session and at least
    // one recipient.
    if (ai_severity.isNull()) return -1;
    ii_notifyseverity = ai_severity;
    return 1;
}

Integer zeb_n_cst_error::of_setnotifywho(const vr::Array<std::string>& as_who)
{
    // The new list replaces the old one as a whole; an empty array switches the mail off.
    is_notifywho = as_who;
    return 1;
}

Integer zeb_n_cst_error::of_getnotifywho(vr::Array<std::string>& as_users)
{
    as_users = is_notifywho;
    return int16_t(is_notifywho.upperBound());
}

Integer zeb_n_cst_error::of_setnotifyconnection(const vr::Ref<mailsession>& ams_mses)
{
    // The session should already be logged on, because mailLogon is not called here and mailSend
    // refuses without it. An empty reference switches the mail off.
    ims_mses = ams_mses;
    return 1;
}

Integer zeb_n_cst_error::of_getnotifyconnection(vr::Ref<mailsession>& ams_mses)
{
    // The answer is 1 even when no session was set, so callers must test the reference itself.
    ams_mses = ims_mses;
    return 1;
}

Integer zeb_n_cst_error::of_createlogtext(String& as_text)
{
    const n_cst_errorattrib& rec = inv_errorpass;
    // One entry has five labelled parts separated by tabs. NULL fields become empty texts, so the
    // labels stay in place.
    std::string text = "DateTime: " + dateText(rec.idt_date) + "\t";
    text += "Title: " + rec.is_title.valueOr("") + "\t";
    text += "Message: " + rec.is_text.valueOr("") + "\t";
    text += "User: " + rec.is_user.valueOr("") + "\t";
    text += "Comments: " + rec.is_usertext.valueOr("");
    as_text = text;
    return 1;
}

Integer zeb_n_cst_error::of_processlog()
{
    if (blank(is_logfile)) return -1;
    String ls_text;
    of_createlogtext(ls_text);
    // The file service is switched on at the first entry and kept for later ones until the
    // destructor releases it.
    if (!inv_filesrv.isValid() && f_setfilesrv(inv_filesrv, true) != 1) return -1;
    return int16_t(inv_filesrv->of_filewrite(is_logfile, ls_text, Boolean(true)) < 0 ? -1 : 1);
}

Integer zeb_n_cst_error::of_createnotifytext(String& as_subject, String& as_text)
{
    const n_cst_errorattrib& rec = inv_errorpass;
    // The title "Disk full" gives the subject "Mail Notification - Disk full"; only a NULL title
    // gives the general subject.
    as_subject = rec.is_title.isNull() ? std::string("Application Mail Notification")
                                       : "Mail Notification - " + *rec.is_title;
    std::string body;
    if (!rec.idt_date.isNull()) body += "DateTime: " + dateText(rec.idt_date) + "\r\n\r\n";
    body += "Title: " + rec.is_title.valueOr("") + "\r\n\r\n";
    body += "Message: " + rec.is_text.valueOr("") + "\r\n\r\n";
    // Unlike the log entry, the mail leaves out the user and comments lines altogether when they
    // are NULL.
    if (!rec.is_user.isNull()) body += "User: " + *rec.is_user + "\r\n";
    if (!rec.is_usertext.isNull()) body += "Comments: " + *rec.is_usertext;
    as_text = body;
    return 1;
}

Integer zeb_n_cst_error::of_processnotify()
{
    // Zero means there was nothing to do, without a session or recipients; -1 is kept for a send
    // that failed.
    if (!ims_mses.isValid()) return 0;
    if (is_notifywho.upperBound() == 0) return 0;
    String ls_subject, ls_text;
    of_createnotifytext(ls_subject, ls_text);
    mailMessage lmm_message;
    lmm_message.Subject = ls_subject.valueOr("");
    lmm_message.NoteText = ls_text.valueOr("");
    for (long i = 1; i <= is_notifywho.upperBound(); ++i) lmm_message.Recipient[i].ref().Name = is_notifywho[i];
    // mailSend refuses the whole mail if one address in the list is unusable, so then nobody is
    // notified.
    if (ims_mses->mailSend(lmm_message) != mailReturnCode::mailReturnSuccess) {
        logMailFailure(ims_mses.isValid() ? ims_mses->lastError() : std::string());
        return -1;
    }
    return 1;
}

// Writes straight to the log file instead of raising a message. Going through of_message would
// replace inv_errorpass and could start another mail, which might fail in the same way. The entry
// has the same five parts as of_createlogtext, with the last two empty.
void zeb_n_cst_error::logMailFailure(const std::string& reason)
{
    if (blank(is_logfile)) return;
    if (!inv_filesrv.isValid() && f_setfilesrv(inv_filesrv, true) != 1) return;
    const std::string entry = "DateTime: " + vr::String(vr::clock().now()) + "\tTitle: Mail Notification\t" +
                              "Message: The mail notification of \"" + inv_errorpass.is_title.valueOr("") +
                              "\" could not be sent (" + reason + ").\tUser: \tComments: ";
    inv_filesrv->of_filewrite(is_logfile, entry, Boolean(true));
}

// ---------------------------------------------------------------- predefined messages

vr::Ref<vr::DataStore> zeb_n_cst_error::messageTable()
{
    // The table is created once, at the first load. Until then ids_messages is empty, and the
    // lookup by id treats that as a message not found.
    if (!ids_messages.isValid()) {
        ids_messages = vr::create<vr::DataStore>();
        ids_messages->Create(kDefinedMessages);
    }
    return ids_messages;
}

Integer zeb_n_cst_error::of_setpredefinedsource(const String& as_file)
{
    if (blank(as_file)) return -1;
    // The transaction is let go so that only one source is remembered at a time. The new source
    // stays set even if loading it fails.
    itr_msgdb.reset();
    is_msgsrc = std::string(ics_file);
    is_msgfile = as_file;
    return of_loadpredefinedmsg();
}

Integer zeb_n_cst_error::of_setpredefinedsource(const vr::Ref<vr::Transaction>& atr_trans)
{
    // A transaction without a database handle is refused before anything changes, so the earlier
    // source stays in force.
    if (!atr_trans.isValid() || atr_trans->DBHandle() == 0) return -1;
    is_msgfile = std::string();
    is_msgsrc = std::string(ics_database);
    itr_msgdb = atr_trans;
    return of_loadpredefinedmsg();
}

Integer zeb_n_cst_error::of_getpredefinedsource(vr::Ref<vr::Transaction>& atr_trans)
{
    // Answers only while the database is the current source; otherwise the caller's reference is
    // left untouched.
    if (is_msgsrc.isNull() || *is_msgsrc != ics_database) return -1;
    atr_trans = itr_msgdb;
    return 1;
}

Integer zeb_n_cst_error::of_getpredefinedsource(String& as_source)
{
    if (is_msgsrc.isNull() || *is_msgsrc != ics_file) return -1;
    as_source = is_msgfile;
    return 1;
}

Integer zeb_n_cst_error::of_loadpredefinedmsg()
{
    vr::Ref<vr::DataStore> lds = messageTable();
    // The old rows go first, so a failed load leaves an empty table and not the messages of the
    // previous source.
    lds->Reset();
    const std::string src = is_msgsrc.valueOr("");
    if (src == ics_database) {
        if (!itr_msgdb.isValid()) return -1;
        // The table must be tied to the transaction before Retrieve can use it.
        vr::SetTransObject(*lds.checked(), itr_msgdb);
        // No rows counts as a failure, just like an error; the file branch does the same.
        return int16_t(lds->Retrieve() > 0 ? 1 : -1);
    }
    if (src == ics_file) {
        std::string text;
        // The file's columns must follow the order in kDefinedMessages, because ImportString fills
        // them by position.
        if (!readWholeFile(is_msgfile.valueOr(""), text)) return -1;
        return int16_t(lds->ImportString(text) > 0 ? 1 : -1);
    }
    return -1;
}

Integer zeb_n_cst_error::of_message(const String& as_msgid)
{
    // The override title is empty and not NULL: empty means the title comes from the table, while
    // NULL keeps the title NULL.
    return of_message(as_msgid, vr::Array<std::string>(), String(std::string()));
}

Integer zeb_n_cst_error::of_message(const String& as_msgid, const vr::Array<std::string>& as_msgparms)
{
    return of_message(as_msgid, as_msgparms, String(std::string()));
}

Integer zeb_n_cst_error::of_message(const String& as_msgid, const vr::Array<std::string>& as_msgparms,
                                    const String& as_overridetitle)
{
    inv_errorpass = n_cst_errorattrib();
    n_cst_errorattrib& rec = inv_errorpass;
    rec.is_title = as_overridetitle;
    // These buttons and this icon are used when the id is blank or not found; a row that is found
    // replaces both.
    rec.ie_buttonstyle = vr::Button::YesNoCancel;
    rec.ie_icon = vr::Icon::StopSign;
    // A blank id is still processed as a message, but its parameters are not added. Past this line
    // as_msgid is known not to be NULL.
    if (blank(as_msgid)) return of_processmessage();

    const std::string notFound = "Predefined Message \"" + *as_msgid + "\" not found.";
    // The id is compared directly, letter case ignored, so that any id (a quote included) is looked up
    // as it is rather than spliced into an expression.
    long found = 0;
    if (ids_messages.isValid()) {
        const std::string wanted = lowerAscii(*as_msgid);
        const long rows = ids_messages->RowCount();
        // The search ends at the first match, so of two rows with the same id the upper one is
        // used. Rows with a NULL id are passed over.
        for (long row = 1; row <= rows && found == 0; ++row) {
            vr::Nullable<std::string> id = ids_messages->GetItemString(int32_t(row), "msgid");
            if (!id.isNull() && lowerAscii(*id) == wanted) found = row;
        }
    }
    if (found > 0) {
        vr::DataStore& ds = *ids_messages.checked();
        const int32_t row = int32_t(found);
        vr::Beep(1);
        // An override with text in it is kept, an empty one is replaced by the row's title, and a
        // NULL one stays NULL.
        if (blank(as_overridetitle) && !as_overridetitle.isNull()) rec.is_title = ds.GetItemString(row, "msgtitle");
        String text = ds.GetItemString(row, "msgtext");
        // The table spells control characters as ~r, ~n and ~t. "One~nTwo" thus becomes two lines,
        // though a line of the message file cannot hold a real line break or tab inside a field.
        text = inv_string.of_globalreplace(text, std::string("~r"), std::string("\r"));
        text = inv_string.of_globalreplace(text, std::string("~n"), std::string("\n"));
        text = inv_string.of_globalreplace(text, std::string("~t"), std::string("\t"));
        rec.is_text = text;
        vr::Icon icon = vr::Icon::StopSign;
        rec.ie_icon = isTrue(inv_conversion.of_icon(ds.GetItemString(row, "msgicon"), icon) == 1) ? icon : vr::Icon::StopSign;
        vr::Button button = vr::Button::OK;
        // A button name that is not recognised gives a single OK, not the YesNoCancel set above.
        rec.ie_buttonstyle =
            isTrue(inv_conversion.of_button(ds.GetItemString(row, "msgbutton"), button) == 1) ? button : vr::Button::OK;
        vr::Nullable<double> def = ds.GetItemNumber(row, "msgdefaultbutton");
        // NULL is kept apart from 0: the message box then uses button 1, while an unattended run
        // returns NULL.
        rec.ii_default = def.isNull() ? Integer(vr::null) : Integer(int16_t(*def));
        vr::Nullable<double> sev = ds.GetItemNumber(row, "msgseverity");
        // A NULL severity means this message is neither logged nor mailed, whatever the thresholds
        // are.
        rec.ii_severity = sev.isNull() ? Integer(vr::null) : Integer(int16_t(*sev));
        vr::Nullable<std::string> print = ds.GetItemString(row, "msgprint");
        // "Y" and "y" mean yes and other text means no, while NULL stays NULL.
        rec.ib_print = print.isNull() ? Boolean(vr::null) : Boolean(lowerAscii(*print) == "y");
        vr::Nullable<std::string> input = ds.GetItemString(row, "msguserinput");
        rec.ib_userinput = input.isNull() ? Boolean(vr::null) : Boolean(lowerAscii(*input) == "y");
    } else {
        rec.is_text = notFound;
    }
    // Parameters are kept even when no table was ever loaded: a run-time error's details must reach
    // the user whether or not the messages were set up.
    if (as_msgparms.upperBound() > 0) of_processmessagesubstitution(as_msgparms);
    return of_processmessage();
}

Integer zeb_n_cst_error::of_processmessagesubstitution(const vr::Array<std::string>& as_parms)
{
    n_cst_errorattrib& rec = inv_errorpass;
    if (rec.is_text.isNull()) return 0;
    const long p = as_parms.upperBound();
    const vr::Nullable<int32_t> count = inv_string.of_countoccurrences(rec.is_text, std::string("%s"));
    const long c = count.isNull() ? 0 : *count;
    if (p == 0 && c == 0) return 1;
    // When the numbers differ, the text keeps its placeholders and the parameters are added at the
    // end, so none is lost: "Cannot open %s" with a and b becomes "Cannot open %s (a, b) ". The
    // not-found text has its parameters added this way too, unless the id itself brings matching
    // placeholders.
    if (p != c) {
        std::string list;
        for (long i = 1; i <= p; ++i) list += (i > 1 ? ", " : "") + as_parms[i];
        rec.is_text = *rec.is_text + " (" + list + ") ";
        return 0;
    }
    vr::Array<std::string> pieces;
    const vr::Array<std::string>& parms = as_parms;
    // The text is split once and then joined, so a "%s" inside a parameter is not replaced in its
    // turn. "File %s not in %s now" gives "File ", " not in " and " now"; with A and B it becomes
    // "File A not in B now".
    const vr::Nullable<int32_t> n = inv_string.of_parsetoarray(rec.is_text, std::string("%s"), pieces);
    if (n.isNull() || *n <= 0) return 0;
    std::string text;
    for (long i = 1; i <= c; ++i) text += std::string(pieces[i]) + parms[i];
    // There is one more piece than there are placeholders; this adds the text after the last one.
    text += std::string(pieces[c + 1]);
    rec.is_text = text;
    return 1;
}
