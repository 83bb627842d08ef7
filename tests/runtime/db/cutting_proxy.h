// A relay on a local port between the program and the test database server, which cuts a connection where a
// test asks: after the server's answer to the next statement is on its way (the statement done, the answer
// never reaching the program), or before the next statement reaches the server (the program's connection
// ended, the server's session left open and its block running until release()). The question the program
// asks of its own just before a COMMIT (where the server's log stands) is no statement of the test's, and
// passes with its answer. Otherwise it passes every byte both ways. Its thread ends with the object.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/runtime/db/loopback_pg_server.h"

namespace vr::dbtest {

class CuttingProxy {
public:
    enum class Cut { None, Answer, Request };

    explicit CuttingProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_listener = loopbackSocket(true, m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CuttingProxy()
    {
        m_stop = true;
        m_thread.join();
        for (const Pair& p : m_pairs) closePair(p);
        for (int fd : m_held) ::close(fd);
        ::close(m_listener);
    }
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return m_port; }
    // The next bytes of the kind `c` cuts, on any connection, are the last.
    void cutNext(Cut c)
    {
        std::lock_guard lock(m_mutex);
        m_cut = c;
        m_done = false;
    }
    // Whether the cut asked for was made.
    bool cutMade() const
    {
        std::lock_guard lock(m_mutex);
        return m_done;
    }
    // The server's sessions left open by a cut of the request are ended.
    void release()
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_held) ::close(fd);
        m_held.clear();
    }

private:
    struct Pair {
        int client, server;
    };
    static void closePair(const Pair& p)
    {
        ::close(p.client);
        ::close(p.server);
    }
    int connectServer() const { return connectLoopback(m_serverPort); }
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
                const int server = client >= 0 ? connectServer() : -1;
                if (server >= 0) kept.push_back({client, server});
                else if (client >= 0) ::close(client);
            }
            for (size_t i = 0; i < m_pairs.size(); ++i) {
                const Pair p = m_pairs[i];
                bool open = true;
                for (const bool fromClient : {true, false}) {
                    const pollfd& f = fds[1 + 2 * i + (fromClient ? 0 : 1)];
                    if (!open || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const ssize_t n = ::recv(f.fd, buffer, sizeof buffer, 0);
                    std::lock_guard lock(m_mutex);
                    if (fromClient && n > 0)
                        m_passing = std::string_view(buffer, static_cast<size_t>(n)).find("pg_current_wal_insert_lsn") !=
                                    std::string_view::npos;
                    if (n > 0 && !m_passing && m_cut == (fromClient ? Cut::Request : Cut::Answer)) {
                        // The cut: the program's side ends; a statement never sent leaves the server's open.
                        m_cut = Cut::None;
                        m_done = true;
                        ::close(p.client);
                        if (fromClient) m_held.push_back(p.server);
                        else ::close(p.server);
                        open = false;
                    } else if (n <= 0 || !sendAll(fromClient ? p.server : p.client, buffer, n)) {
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
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    Cut m_cut = Cut::None;
    bool m_done = false;
    bool m_passing = false;  // the last request and its answer pass whatever the cut
    std::vector<int> m_held;  // the server's side of connections cut before a statement reached it
    std::vector<Pair> m_pairs;  // the proxy's thread's own
    std::thread m_thread;
};

}  // namespace vr::dbtest
