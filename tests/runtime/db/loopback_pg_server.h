// A server on a local port that plays the first moves of a PostgreSQL server and counts the connections it
// was asked for. Refusing, it declines an encryption request and answers the startup packet with a refusal
// of one message, as a server does after reading it. Silent (no message), it accepts every connection and
// never answers, as a hung server or a firewall that swallows the packets leaves a client. Its thread ends
// with the object, or by itself after two minutes should a test never end it. Beside it, a port where no
// server listens.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vr::dbtest {

// A socket bound to a free loopback port (`port`), listening where asked.
inline int loopbackSocket(bool listening, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || (listening && ::listen(fd, 8) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        ADD_FAILURE() << "no local port";
    port = ntohs(a.sin_port);
    return fd;
}

// A socket connected to the loopback port `port`; -1 where none answers.
inline int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the whole of `data`; false where the other side is gone.
inline bool sendAll(int fd, const char* data, ssize_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, data, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (w <= 0) return false;
        data += w;
        n -= w;
    }
    return true;
}

class LoopbackPgServer {
public:
    // nullopt: silent.
    explicit LoopbackPgServer(std::optional<std::string> refusal) : m_refusal(std::move(refusal))
    {
        m_listener = loopbackSocket(true, m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackPgServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    LoopbackPgServer(const LoopbackPgServer&) = delete;
    LoopbackPgServer& operator=(const LoopbackPgServer&) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    void serve()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::vector<int> held;  // the silent server's connections, open until it ends
        while (!m_stop && std::chrono::steady_clock::now() < end) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(m_listener, nullptr, nullptr);
            if (c < 0) continue;
            ++m_connections;
            if (!m_refusal) {
                held.push_back(c);
                continue;
            }
            refuse(c);
            ::close(c);
        }
        for (int c : held) ::close(c);
    }

    void refuse(int c) const
    {
        timeval t{5, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        // An SSL or GSS encryption request is declined; the startup packet is answered with the refusal.
        for (;;) {
            unsigned char head[8];
            if (::recv(c, head, 8, MSG_WAITALL) != 8) return;
            const uint32_t length = uint32_t(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
            const uint32_t code = uint32_t(head[4]) << 24 | head[5] << 16 | head[6] << 8 | head[7];
            std::string rest(length > 8 && length < 10000 ? length - 8 : 0, '\0');
            if (!rest.empty() && ::recv(c, rest.data(), rest.size(), MSG_WAITALL) != ssize_t(rest.size())) return;
            if (code == 80877103 || code == 80877104) {
                ::send(c, "N", 1, MSG_NOSIGNAL);
                continue;
            }
            std::string fields = std::string("SFATAL") + '\0' + "VFATAL" + '\0' + "C28P01" + '\0' + "M" + *m_refusal + '\0' + '\0';
            const uint32_t n = uint32_t(fields.size() + 4);
            std::string reply = "E";
            for (int shift : {24, 16, 8, 0}) reply += char((n >> shift) & 0xff);
            reply += fields;
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            return;
        }
    }

    std::optional<std::string> m_refusal;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// A loopback port that is bound and never listened on: a connection to it is refused at once, as by a machine
// where no server runs on that port, and no other program can take the port while the object lives.
class UnlistenedPort {
public:
    UnlistenedPort()
    {
        m_fd = loopbackSocket(false, m_port);
    }
    ~UnlistenedPort() { ::close(m_fd); }
    UnlistenedPort(const UnlistenedPort&) = delete;
    UnlistenedPort& operator=(const UnlistenedPort&) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace vr::dbtest
