// The platform's mail session for this program: sends a mail message over SMTP. Where to send it comes from
// the application INI file, section "Mail": "Server" (host name), "Port" (25 by default), "Sender" (the
// From address) and "TLS" ("starttls" to require STARTTLS, "smtps" for TLS from the start, anything else
// plain). No credentials are built in or read; certificates are always verified when TLS is used.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/array.h"
#include "runtime/core/object.h"

enum class mailReturnCode : int16_t { mailReturnSuccess = 0, mailReturnFailure = 1, mailReturnLoginFailure = 2 };

struct mailRecipient {
    std::string Name;  // the address the mail goes to
    bool operator==(const mailRecipient&) const = default;
};

struct mailMessage {
    std::string Subject;
    std::string NoteText;
    vr::Array<mailRecipient> Recipient;
};

class mailsession : public vr::NonVisualObject {
    VR_CLASS_EX(mailsession, vr::NonVisualObject, "mailsession", vr::ObjectKind::MailSession)
public:
    std::string is_server;
    int32_t il_port = 25;
    std::string is_sender;
    std::string is_tls;  // "", "starttls" or "smtps"
    // Seconds allowed to connect, and for the whole send: a dead server never holds the program for long.
    int32_t il_timeout = 20;

    // Reads the settings from that INI file's "Mail" section: success, or failure without a server or sender.
    mailReturnCode mailLogon(const std::string& as_inifile);
    mailReturnCode mailLogoff();
    // Sends one message to every recipient. Failure when not logged on, without recipients, when a
    // recipient or the subject would break the mail's envelope or headers, or when the server refuses.
    mailReturnCode mailSend(const mailMessage& msg);
    // Why the last send failed ("" after a success).
    const std::string& lastError() const { return is_lasterror; }

private:
    bool ib_loggedon = false;
    std::string is_lasterror;
};
