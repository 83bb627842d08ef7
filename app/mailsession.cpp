// SMTP sending for the mail session through libcurl.
#include "app/mailsession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "runtime/builtins/calendar.h"
#include "runtime/core/clock.h"
#include "runtime/io/profile.h"

// Sends plain-text mail over SMTP with settings read from an INI file. mailLogon loads the
// settings and judges only their form, without contacting the server; the flag it sets is what
// mailSend requires. mailSend checks the recipients, builds the complete message in memory and
// lets libcurl pull it out through readUpload. The reason for a failed send stays in is_lasterror
// until the next one starts.
VR_DEFINE(mailsession)

namespace {

std::string lower(std::string s)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    // Text made only of blanks becomes "", which mailLogon then treats as a setting that is not
    // there.
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// An address may not carry what would end the SMTP command or the header it goes into.
bool plainAddress(const std::string& a)
{
    if (a.empty()) return false;
    // The form is tested, not whether the address exists: "ann@host" passes, "Ann <ann@host>" does
    // not. The comma is refused because mailSend joins the recipients with ", " in the To header.
    return a.find_first_of("\r\n<>,\"") == std::string::npos && a.find('@') != std::string::npos;
}

// A header text on one line: line breaks become blanks, so that the subject cannot add headers.
std::string oneLine(std::string s)
{
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// The body with every line ended by CR LF, as SMTP wants it (libcurl escapes lines that start with ".").
std::string crlfBody(const std::string& s)
{
    std::string out;
    out.reserve(s.size() + 16);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += "\r\n";
            // A CR LF pair counts as one line end, so "a\r\nb\n" becomes "a\r\nb\r\n" without an
            // extra empty line.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] == '\n') {
            out += "\r\n";
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Upload {
    std::string data;
    size_t pos = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const size_t room = size * count;
    // Returning 0 tells libcurl that the upload is complete. Ten bytes read with room for four go
    // out as 4, 4, 2 and then 0.
    const size_t n = std::min(room, up->data.size() - up->pos);
    std::memcpy(buffer, up->data.data() + up->pos, n);
    up->pos += n;
    return n;
}

}  // namespace

mailReturnCode mailsession::mailLogon(const std::string& as_inifile)
{
    is_server = trim(vr::ProfileString(as_inifile, "Mail", "Server", ""));
    il_port = vr::ProfileInt(as_inifile, "Mail", "Port", 25);
    is_sender = trim(vr::ProfileString(as_inifile, "Mail", "Sender", ""));
    is_tls = lower(trim(vr::ProfileString(as_inifile, "Mail", "TLS", "")));
    // A failed logon also clears the flag left by an earlier good one. Ports 1 to 65535 are
    // accepted.
    ib_loggedon = !is_server.empty() && plainAddress(is_sender) && il_port > 0 && il_port < 65536;
    return ib_loggedon ? mailReturnCode::mailReturnSuccess : mailReturnCode::mailReturnLoginFailure;
}

mailReturnCode mailsession::mailLogoff()
{
    ib_loggedon = false;
    return mailReturnCode::mailReturnSuccess;
}

mailReturnCode mailsession::mailSend(const mailMessage& msg)
{
    is_lasterror.clear();
    if (!ib_loggedon) {
        is_lasterror = "The mail session is not logged on";
        return mailReturnCode::mailReturnLoginFailure;
    }
    if (msg.Recipient.upperBound() == 0) {
        is_lasterror = "The mail has no recipient";
        return mailReturnCode::mailReturnFailure;
    }
    std::string to;
    // One unusable address stops the whole mail before any connection is made.
    for (long i = 1; i <= msg.Recipient.upperBound(); ++i) {
        const std::string& name = msg.Recipient[i].Name;
        if (!plainAddress(name)) {
            is_lasterror = "The recipient \"" + oneLine(name) + "\" is not a mail address";
            return mailReturnCode::mailReturnFailure;
        }
        to += (to.empty() ? "" : ", ") + name;
    }

    Upload up;
    // The empty line after Content-Type ends the headers; what follows it is the body.
    up.data = "From: <" + is_sender + ">\r\nTo: " + to + "\r\nSubject: " + oneLine(msg.Subject) +
              "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n" + crlfBody(msg.NoteText) +
              "\r\n";

    CURL* curl = curl_easy_init();
    if (!curl) {
        is_lasterror = "The mail library cannot start";
        return mailReturnCode::mailReturnFailure;
    }
    const std::string scheme = is_tls == "smtps" ? "smtps://" : "smtp://";
    const std::string url = scheme + is_server + ":" + std::to_string(il_port);
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the text, so the temporary string may go at once.
    for (long i = 1; i <= msg.Recipient.upperBound(); ++i)
        rcpt = curl_slist_append(rcpt, ("<" + msg.Recipient[i].Name + ">").c_str());
    const std::string from = "<" + is_sender + ">";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &up);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(il_timeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(il_timeout));
    // CURLUSESSL_ALL makes the send fail when the server offers no STARTTLS, instead of going on
    // in plain text.
    if (is_tls == "starttls") curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const CURLcode res = curl_easy_perform(curl);
    if (res != CURLE_OK) is_lasterror = curl_easy_strerror(res);
    // libcurl does not copy the recipient list, so it can be freed only after the transfer has
    // run.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return res == CURLE_OK ? mailReturnCode::mailReturnSuccess : mailReturnCode::mailReturnFailure;
}
