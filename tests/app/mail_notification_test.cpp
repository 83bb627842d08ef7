// Mail notification sent for real over SMTP to a local server (python3 -m aiosmtpd on a free loopback
// port, started and killed by the test), and the cases that send nothing or fail without holding up
// the message.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/n_cst_error.h"
#include "app_fixture.h"
#include "runtime/core/clock.h"
#include "runtime/io/profile.h"

namespace {

using Integer = vr::types::Integer;
using NIcon = vr::Nullable<vr::Icon>;
using NButton = vr::Nullable<vr::Button>;

int freeLoopbackPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

bool accepts(int port)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The local SMTP server, writing every mail it receives into a mailbox folder.
class SmtpServer {
public:
    SmtpServer(int port, const std::string& mailbox)
    {
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Debian's interpreter, which has the python3-aiosmtpd package (a PATH python may not). Named by
            // its path in argv[0] too: from a bare "python3" it would look itself up on PATH and take the
            // modules of the first python3 there.
            ::execl("/usr/bin/python3", "/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l", listen.c_str(), "-c",
                     "aiosmtpd.handlers.Mailbox", mailbox.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until it listens or has ended; however long its start takes on a busy machine. Only a server that
        // does neither for two minutes is given up on.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!accepts(port) && running() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~SmtpServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

private:
    // False once the server has ended (it is then reaped).
    bool running()
    {
        if (m_pid <= 0) return false;
        if (::waitpid(m_pid, nullptr, WNOHANG) == 0) return true;
        m_pid = -1;
        return false;
    }

    pid_t m_pid = -1;
};

class MailNotification : public AppFixture {
protected:
    vr::Ref<n_cst_error> err;
    vr::Ref<mailsession> session;
    int port = 0;
    void SetUp() override
    {
        AppFixture::SetUp();
        vr::setClock(std::make_shared<vr::ManualClock>(vr::DateTime(*vr::Date::fromYmd(2026, 3, 4), *vr::Time::fromHms(5, 6, 7))));
        port = freeLoopbackPort();
        vr::SetProfileString(path("app.ini"), "Mail", "Server", "127.0.0.1");
        vr::SetProfileString(path("app.ini"), "Mail", "Port", std::to_string(port));
        vr::SetProfileString(path("app.ini"), "Mail", "Sender", "scanner@vrelmont.test");
        app->of_setappinifile(path("app.ini"));
        app->of_seterror(true);
        err = app->inv_error;
        err->of_setunattended(true);
        err->of_setnotifyseverity(int16_t(10));
        err->of_setlogfile(path("errorlog.txt"));
        err->of_setlogseverity(int16_t(100));
        session = vr::create<mailsession>();
        ASSERT_EQ(session->mailLogon(*app->of_getappinifile()), mailReturnCode::mailReturnSuccess);
    }
    void TearDown() override
    {
        vr::destroy(session);
        AppFixture::TearDown();
    }
    Integer send(const vr::types::String& title, int16_t severity)
    {
        return err->of_message(title, std::string("Disk full.\r\n.Second line"), NIcon(vr::Icon::StopSign),
                               NButton(vr::Button::OKCancel), Integer(2), Integer(severity), vr::Boolean(false),
                               vr::Boolean(false));
    }
    std::string mailbox() const
    {
        std::string all;
        for (const char* sub : {"new", "cur"}) {
            if (!std::filesystem::exists(dir / "mail" / sub)) continue;
            for (const auto& f : std::filesystem::directory_iterator(dir / "mail" / sub)) {
                std::ifstream in(f.path(), std::ios::binary);
                std::stringstream ss;
                ss << in.rdbuf();
                all += ss.str();
            }
        }
        return all;
    }
};

TEST_F(MailNotification, SendsOneMailToEveryRecipientAboveTheThreshold)
{
    SmtpServer server(port, (dir / "mail").string());
    ASSERT_TRUE(accepts(port)) << "python3 -m aiosmtpd did not start";
    err->of_setnotifywho(vr::Array<std::string>{"ops@vrelmont.test", "lead@vrelmont.test"});
    err->of_setnotifyconnection(session);
    EXPECT_EQ(*send(std::string("Scanner"), 9), 2);
    EXPECT_EQ(mailbox(), "");
    EXPECT_EQ(*send(std::string("Scanner"), 10), 2);
    const std::string mail = mailbox();
    EXPECT_NE(mail.find("Subject: Mail Notification - Scanner"), std::string::npos) << mail;
    EXPECT_NE(mail.find("To: ops@vrelmont.test, lead@vrelmont.test"), std::string::npos) << mail;
    EXPECT_NE(mail.find("From: <scanner@vrelmont.test>"), std::string::npos) << mail;
    EXPECT_NE(mail.find("DateTime: 2026-03-04 05:06:07"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Message: Disk full."), std::string::npos) << mail;
    EXPECT_NE(mail.find("\n.Second line"), std::string::npos) << mail;  // a leading dot survives the transfer
    EXPECT_NE(mail.find("User: "), std::string::npos) << mail;

    EXPECT_EQ(*send(vr::null, 10), 2);
    EXPECT_NE(mailbox().find("Subject: Application Mail Notification"), std::string::npos);
}

// The header's value in a mail as stored (folded lines joined), "" when it has no such header.
std::string headerOf(const std::string& mail, const std::string& name)
{
    const size_t end = mail.find("\n\n");
    std::istringstream in(mail.substr(0, end));
    std::string line, value;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inside && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            value += line;
            continue;
        }
        if (inside) break;
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            inside = true;
            value = line.substr(name.size() + 1);
        }
    }
    return value;
}

// "a, b" split into its trimmed parts.
std::vector<std::string> addressList(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const size_t b = part.find_first_not_of(" \t");
        const size_t e = part.find_last_not_of(" \t");
        if (b != std::string::npos) out.push_back(part.substr(b, e - b + 1));
    }
    return out;
}

// What the server received for each mail is its envelope: every recipient named in the message is one
// the server delivers to (the local server records the envelope's RCPT TO list as X-RcptTo).
TEST_F(MailNotification, TheEnvelopeNamesEveryRecipient)
{
    SmtpServer server(port, (dir / "mail").string());
    ASSERT_TRUE(accepts(port)) << "python3 -m aiosmtpd did not start";
    const std::vector<std::vector<std::string>> cases = {
        {"ops@vrelmont.test"},
        {"ops@vrelmont.test", "lead@vrelmont.test"},
        {"ops@vrelmont.test", "lead@vrelmont.test", "night.shift.operator@vrelmont.test", "audit@vrelmont.test"},
    };
    for (const auto& recipients : cases) {
        SCOPED_TRACE(recipients.back());
        mailMessage msg;
        msg.Subject = "To " + std::to_string(recipients.size());
        msg.NoteText = "Disk full.";
        for (const std::string& r : recipients) msg.Recipient.append(mailRecipient{r});
        EXPECT_EQ(session->mailSend(msg), mailReturnCode::mailReturnSuccess) << session->lastError();
        // Each delivered mail is taken out of the mailbox, so that the next case finds only its own.
        std::vector<std::filesystem::path> files;
        for (const char* sub : {"new", "cur"}) {
            if (!std::filesystem::exists(dir / "mail" / sub)) continue;
            for (const auto& f : std::filesystem::directory_iterator(dir / "mail" / sub)) files.push_back(f.path());
        }
        std::vector<std::string> mails;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            mails.push_back(ss.str());
            std::filesystem::remove(file);
        }
        EXPECT_EQ(mails.size(), 1u) << "mails the server delivered";
        if (mails.size() != 1) continue;
        EXPECT_EQ(addressList(headerOf(mails[0], "X-RcptTo")), recipients) << mails[0];
        EXPECT_EQ(addressList(headerOf(mails[0], "To")), recipients) << mails[0];
    }
}

TEST_F(MailNotification, NothingToSendOrNoServerNeverChangesTheAnswer)
{
    // No session, then no recipients: nothing is tried.
    EXPECT_EQ(*send(std::string("t"), 10), 2);
    err->of_setnotifyconnection(session);
    EXPECT_EQ(*send(std::string("t"), 10), 2);
    EXPECT_FALSE(std::filesystem::exists(path("errorlog.txt")));

    // A server that is not there, and a recipient that would break the envelope: the message is answered
    // all the same and the failure is written to the log file.
    err->of_setnotifywho(vr::Array<std::string>{"ops@vrelmont.test"});
    EXPECT_EQ(*send(std::string("Down"), 10), 2);
    err->of_setnotifywho(vr::Array<std::string>{"ops@vrelmont.test>\r\nRCPT TO:<x@y.test"});
    EXPECT_EQ(*send(std::string("Injected"), 10), 2);
    std::ifstream in(path("errorlog.txt"), std::ios::binary);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("The mail notification of \"Down\" could not be sent"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("The mail notification of \"Injected\" could not be sent (The recipient"), std::string::npos)
        << log.str();
}

TEST_F(MailNotification, SessionWithoutServerOrSenderIsRefused)
{
    mailsession s;
    EXPECT_EQ(s.mailLogon(path("none.ini")), mailReturnCode::mailReturnLoginFailure);
    EXPECT_EQ(s.mailSend(mailMessage{}), mailReturnCode::mailReturnLoginFailure);
}

}  // namespace
