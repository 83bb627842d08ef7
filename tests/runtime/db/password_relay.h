// A relay on a local port in front of the test database server (which trusts every local connection) that
// asks each connection for a password, as a server that checks passwords does: it declines an encryption
// request, answers the startup packet by asking for the password in the clear, and refuses a wrong or missing
// one with the server's code for it (28P01). A connection that gives the right password is handed to the
// server with its startup packet, and every byte then passes both ways. It counts the connections it let
// through. Its thread ends with the object.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/runtime/db/loopback_pg_server.h"

namespace vr::dbtest {

class PasswordRelay {
public:
    PasswordRelay(int serverPort, std::string password) : m_serverPort(serverPort), m_password(std::move(password))
    {
        m_listener = loopbackSocket(true, m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PasswordRelay()
    {
        m_stop = true;
        m_thread.join();
        for (const Pair& p : m_pairs) closePair(p);
        ::close(m_listener);
    }
    PasswordRelay(const PasswordRelay&) = delete;
    PasswordRelay& operator=(const PasswordRelay&) = delete;

    int port() const { return m_port; }
    // The connections that gave the right password.
    int letThrough() const { return m_letThrough; }

private:
    struct Pair {
        int client, server;
    };
    static void closePair(const Pair& p)
    {
        ::close(p.client);
        ::close(p.server);
    }
    static uint32_t word(const unsigned char* b) { return uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]; }
    static std::string withLength(char type, const std::string& body)
    {
        const uint32_t n = uint32_t(body.size() + 4);
        std::string out(1, type);
        for (int shift : {24, 16, 8, 0}) out += char((n >> shift) & 0xff);
        return out + body;
    }
    int connectServer() const { return connectLoopback(m_serverPort); }
    // The startup of one connection: the server's side once the right password came, or -1 (closed).
    int logOn(int c)
    {
        timeval t{10, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        std::string startup;
        for (;;) {
            unsigned char head[8];
            if (::recv(c, head, 8, MSG_WAITALL) != 8) return -1;
            const uint32_t length = word(head), code = word(head + 4);
            if (length < 8 || length > 10000) return -1;
            std::string rest(length - 8, '\0');
            if (!rest.empty() && ::recv(c, rest.data(), rest.size(), MSG_WAITALL) != ssize_t(rest.size())) return -1;
            if (code == 80877103 || code == 80877104) {  // an SSL or GSS encryption request
                if (!sendAll(c, "N", 1)) return -1;
                continue;
            }
            startup = std::string(reinterpret_cast<const char*>(head), 8) + rest;
            break;
        }
        const std::string ask = withLength('R', std::string("\0\0\0\3", 4));  // a password in the clear
        if (!sendAll(c, ask.data(), ssize_t(ask.size()))) return -1;
        unsigned char head[5];
        if (::recv(c, head, 5, MSG_WAITALL) != 5 || head[0] != 'p') return -1;
        const uint32_t length = word(head + 1);
        if (length < 5 || length > 10000) return -1;
        std::string body(length - 4, '\0');
        if (::recv(c, body.data(), body.size(), MSG_WAITALL) != ssize_t(body.size())) return -1;
        if (body != m_password + '\0') {
            const std::string fields = std::string("SFATAL") + '\0' + "VFATAL" + '\0' + "C28P01" + '\0' +
                                       "Mpassword authentication failed" + '\0' + '\0';
            const std::string refusal = withLength('E', fields);
            sendAll(c, refusal.data(), ssize_t(refusal.size()));
            return -1;
        }
        const int server = connectServer();
        if (server < 0 || !sendAll(server, startup.data(), ssize_t(startup.size()))) {
            if (server >= 0) ::close(server);
            return -1;
        }
        ++m_letThrough;
        return server;
    }
    void serve()
    {
        char buffer[16384];
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (const Pair& p : m_pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            std::vector<Pair> kept;
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client >= 0) {
                    const int server = logOn(client);
                    if (server >= 0) kept.push_back({client, server});
                    else ::close(client);
                }
            }
            for (size_t i = 0; i < m_pairs.size(); ++i) {
                const Pair p = m_pairs[i];
                bool open = true;
                for (const bool fromClient : {true, false}) {
                    const pollfd& f = fds[1 + 2 * i + (fromClient ? 0 : 1)];
                    if (!open || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const ssize_t n = ::recv(f.fd, buffer, sizeof buffer, 0);
                    if (n <= 0 || !sendAll(fromClient ? p.server : p.client, buffer, n)) {
                        closePair(p);
                        open = false;
                    }
                }
                if (open) kept.push_back(p);
            }
            m_pairs = std::move(kept);
        }
    }

    int m_serverPort = 0;
    std::string m_password;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_letThrough{0};
    std::vector<Pair> m_pairs;  // the relay's thread's own
    std::thread m_thread;
};

}  // namespace vr::dbtest
