// The error service: shows a message (given in full, or named by a message id and looked up in a table of
// predefined messages) in the platform's message box or the framework's message window w_message, or
// answers it unattended with its default button; then writes it to the log file and mails it when its
// severity reaches the thresholds. The application manager switches it on (of_seterror) and keeps it in
// inv_error.
#pragma once

#include "app/mailsession.h"
#include "app/n_cst_errorattrib.h"
#include "foundation/n_cst_conversion.h"
#include "foundation/n_cst_string.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/datapane/datastore.h"
#include "runtime/db/transaction.h"
#include "services/n_cst_filesrv.h"

class zeb_n_cst_error : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_error, vr::NonVisualObject)
public:
    VR_SCRIPT(int32_t, destructor, ()) override;

    // --- messages given in full: every shorter form fills the rest as the eight-argument form's defaults
    VR_FUNC(Integer, of_message, (const String& as_title, const String& as_message));
    VR_FUNC(Integer, of_message, (const String& as_title, const String& as_message, const vr::Nullable<vr::Icon>& ae_icon));
    VR_FUNC(Integer, of_message, (const String& as_title, const String& as_message, const vr::Nullable<vr::Icon>& ae_icon,
                                  const vr::Nullable<vr::Button>& ae_buttonstyle));
    VR_FUNC(Integer, of_message, (const String& as_title, const String& as_message, const vr::Nullable<vr::Icon>& ae_icon,
                                  const vr::Nullable<vr::Button>& ae_buttonstyle, const Integer& ai_default));
    VR_FUNC(Integer, of_message, (const String& as_title, const String& as_text, const vr::Nullable<vr::Icon>& ae_icon,
                                  const vr::Nullable<vr::Button>& ae_buttonstyle, const Integer& ai_default,
                                  const Integer& ai_severity, const Boolean& ab_print, const Boolean& ab_userinput));

    // --- predefined messages
    VR_FUNC(Integer, of_message, (const String& as_msgid));
    VR_FUNC(Integer, of_message, (const String& as_msgid, const vr::Array<std::string>& as_msgparms));
    VR_FUNC(Integer, of_message, (const String& as_msgid, const vr::Array<std::string>& as_msgparms,
                                  const String& as_overridetitle));
    VR_FUNC(Integer, of_setpredefinedsource, (const String& as_file));
    VR_FUNC(Integer, of_setpredefinedsource, (const vr::Ref<vr::Transaction>& atr_trans));
    VR_FUNC(String, of_getpredefinedsourcetype, ()) { return is_msgsrc; }
    VR_FUNC(Integer, of_getpredefinedsource, (vr::Ref<vr::Transaction>& atr_trans));
    VR_FUNC(Integer, of_getpredefinedsource, (String& as_source));
    VR_FUNC(Integer, of_loadpredefinedmsg, ());

    // --- display options
    VR_FUNC(Integer, of_setstyle, (const Integer& ai_style));
    VR_FUNC(Integer, of_getstyle, ()) { return ii_style; }
    VR_FUNC(Integer, of_settimeout, (const Integer& ai_seconds));
    VR_FUNC(Integer, of_gettimeout, ()) { return ii_timeout; }
    VR_FUNC(Integer, of_setbeep, (const Boolean& ab_beep));
    VR_FUNC(Boolean, of_getbeep, ()) { return ib_beep; }
    VR_FUNC(Integer, of_setunattended, (const Boolean& ab_unattended));
    VR_FUNC(Boolean, of_getunattended, ()) { return ib_unattended; }

    // --- log file and mail notification
    VR_FUNC(Integer, of_setlogfile, (const String& as_filename));
    VR_FUNC(String, of_getlogfile, ()) { return is_logfile; }
    VR_FUNC(Integer, of_setlogseverity, (const Integer& ai_severity));
    VR_FUNC(Integer, of_getlogseverity, ()) { return ii_logseverity; }
    VR_FUNC(Integer, of_setnotifyseverity, (const Integer& ai_severity));
    VR_FUNC(Integer, of_getnotifyseverity, ()) { return ii_notifyseverity; }
    VR_FUNC(Integer, of_setnotifywho, (const vr::Array<std::string>& as_who));
    VR_FUNC(Integer, of_getnotifywho, (vr::Array<std::string>& as_users));
    VR_FUNC(Integer, of_setnotifyconnection, (const vr::Ref<mailsession>& ams_mses));
    VR_FUNC(Integer, of_getnotifyconnection, (vr::Ref<mailsession>& ams_mses));

    // The current message (the last one, with its answer, until the next of_message).
    const n_cst_errorattrib& currentMessage() const { return inv_errorpass; }

protected:
    static constexpr const char* ics_database = "database";
    static constexpr const char* ics_file = "file";

    virtual Integer of_processmessage();
    virtual Integer of_processlog();
    virtual Integer of_processnotify();
    virtual Integer of_processmessagesubstitution(const vr::Array<std::string>& as_parms);
    virtual Integer of_createlogtext(String& as_text);
    virtual Integer of_createnotifytext(String& as_subject, String& as_text);

    String is_msgsrc = std::string();
    String is_msgfile = std::string();
    vr::Ref<vr::Transaction> itr_msgdb;
    String is_logfile = std::string("errorlog.txt");
    Integer ii_logseverity = integer_t{32000};
    vr::Ref<mailsession> ims_mses;
    Integer ii_notifyseverity = integer_t{32000};
    vr::Array<std::string> is_notifywho;
    Boolean ib_beep = false;
    Boolean ib_unattended = false;
    Integer ii_timeout = integer_t{0};
    Integer ii_style = integer_t{0};
    n_cst_errorattrib inv_errorpass;
    vr::Ref<vr::DataStore> ids_messages;
    vr::Ref<n_cst_filesrv> inv_filesrv;
    n_cst_string inv_string;
    n_cst_conversion inv_conversion;

private:
    // Appends a line about a mail that could not be sent to the log file (never the message's comment).
    void logMailFailure(const std::string& reason);
    // The predefined-message table, made with its definition on first use.
    vr::Ref<vr::DataStore> messageTable();
};
VR_LAYER(zev_n_cst_error, zeb_n_cst_error);
VR_LAYER(n_cst_error, zev_n_cst_error);
