// A second PostgreSQL server beside the test server, for a test that points a connection at another server: a
// throw-away cluster of its own, started by scripts/postgres.sh (its database named as the test server's),
// stopped and removed with the object. The script runs in a process of its own that inherits none of the
// test's descriptors, so that the server holds none of them (a relay's port, say).
#pragma once

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {

// Runs bash with `args` (a script and its arguments, none read by a shell): what it wrote on its output, and
// whether it ended well.
inline bool runBash(const std::vector<std::string>& args, std::string& output)
{
    std::vector<char*> argv{const_cast<char*>("bash")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::syscall(SYS_close_range, 3u, ~0u, 0u);
        ::execv("/bin/bash", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) output.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR) break;
    }
    ::close(out[0]);
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SecondPgServer {
public:
    SecondPgServer()
    {
        const std::string script = envText("VR_SOURCE_DIR") + "/scripts/postgres.sh";
        std::string said;
        const bool started = runBash({"-c", "source \"$1\" && vr_pg_start '' \"$2\" >&2 && printf '%s\\n%s\\n' \"$VR_PG_DIR\" "
                                            "\"$VR_PG_PORT\"",
                                      "start", script, envText("VR_PG_DB")},
                                     said);
        const size_t eol = said.find('\n');
        if (started && eol != std::string::npos) {
            m_dir = said.substr(0, eol);
            m_port = std::atoi(said.c_str() + eol + 1);
        }
        EXPECT_GT(m_port, 0) << "the second server did not start";
    }
    ~SecondPgServer()
    {
        run("vr_pg_started_here=$VR_PG_DIR && vr_pg_stop");
    }
    SecondPgServer(const SecondPgServer&) = delete;
    SecondPgServer& operator=(const SecondPgServer&) = delete;

    int port() const { return m_port; }
    // Runs `sql` there as another program would, committing by itself: the first value a SELECT answers.
    std::string query(const std::string& sql) const
    {
        Transaction t;
        configure(t);
        t.AutoCommit = true;
        EXPECT_EQ(t.connect(), 0) << t.SQLErrText;
        std::string value;
        if (sql.starts_with("SELECT")) {
            auto c = t.openCursor(sql);
            EXPECT_TRUE(c) << sql << "\n" << t.SQLErrText;
            if (c && c->fetch() == 0) value = c->value(1).toString();
        } else {
            EXPECT_EQ(t.executeImmediate(sql), 0) << sql << "\n" << t.SQLErrText;
        }
        t.disconnect();
        return value;
    }
    // Commits transactions there until the next one is given the number `next`.
    void giveNumbersUpTo(int64_t next) const
    {
        query("DO 'BEGIN WHILE txid_current() < " + std::to_string(next - 1) + " LOOP COMMIT; END LOOP; END'");
    }
    // Stops the server: at once where `crash` (what its log holds in memory only is lost, as in a crash), else
    // as its administrator would, its log written whole.
    bool stop(bool crash) { return run("vr_pg_as_owner \"$VR_PG_BINDIR/pg_ctl\" -D \"$VR_PG_DIR/data\" -m " +
                                       std::string(crash ? "immediate" : "fast") + " -w stop >&2"); }
    // Starts the stopped server again on a free port (port() then), recovering what its files hold.
    bool start()
    {
        std::string said;
        const bool started =
            run("for try in 1 2 3; do port=$(vr_pg_free_port); if vr_pg_server_start \"$VR_PG_BINDIR\" \"-c "
                "listen_addresses=127.0.0.1 -c lc_messages=C -c fsync=off -k $VR_PG_DIR -p $port\" >&2; then echo "
                "$port; exit 0; fi; done; exit 1",
                &said);
        m_port = started ? std::atoi(said.c_str()) : 0;
        return m_port > 0;
    }
    // A copy of the stopped server's files under `name` beside them, as an administrator keeps a backup; and
    // the server's files made that copy again.
    bool copyFiles(const std::string& name)
    {
        return run("rm -rf \"$VR_PG_DIR/$3\" && cp -a \"$VR_PG_DIR/data\" \"$VR_PG_DIR/$3\"", nullptr, name);
    }
    bool restoreFiles(const std::string& name)
    {
        return run("rm -rf \"$VR_PG_DIR/data\" && cp -a \"$VR_PG_DIR/$3\" \"$VR_PG_DIR/data\"", nullptr, name);
    }
    // `tr` set to reach this server's database in the test's schema, as configure() sets it for the test
    // server's.
    void configure(Transaction& tr) const
    {
        vr::dbtest::configure(tr, "PostgreSQL");
        tr.DBParm = "port=" + std::to_string(m_port) + ", options=-csearch_path=" + schemaName();
    }

private:
    // Runs `script` in bash with scripts/postgres.sh read and this server's folder set ($3: `arg`).
    bool run(const std::string& script, std::string* output = nullptr, const std::string& arg = {}) const
    {
        if (m_dir.empty()) return false;
        std::string ignored;
        return runBash({"-c",
                        "source \"$1\" && VR_PG_DIR=$2 && VR_PG_OWNER=$(vr_pg_owner) && VR_PG_BINDIR=$(vr_pg_bindir) && " +
                            script,
                        "server", envText("VR_SOURCE_DIR") + "/scripts/postgres.sh", m_dir, arg},
                       output ? *output : ignored);
    }
    std::string m_dir;
    int m_port = 0;
};

}  // namespace vr::dbtest
