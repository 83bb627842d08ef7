// One open connection of a transaction, over the driver: opening with the resolved settings, statement
// execution with bound values, the transaction block, and the mapping of driver errors onto the
// transaction's codes. Used only inside runtime/db.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/db/connection_settings.h"

namespace vr::db {

// The answer of one operation, as the transaction reports it.
struct SqlOutcome {
    int32_t code = 0;  // 0, 100, -1
    int32_t dbCode = 0;
    std::string text;  // "SQLSTATE = xxxxx\r\n<message>" on failure
    // The text without the parts of a database's message that may quote a row's or a key's values (its
    // detail, hint and context): the SQLSTATE line and the main message. Empty when the text quotes no
    // value (the system's own words).
    std::string textWithoutValues;
    int64_t rows = 0;

    bool ok() const { return code >= 0; }
    static SqlOutcome failure(std::string_view state, std::string_view message, int32_t dbCode = -1);
};

// What a statement did to the connection's block, as the connection tells it: the block ended (committed or
// rolled back, whichever statement or road ended it), or a savepoint of the block was set, rolled back to or
// released (named as the database compares names).
struct BlockChange {
    enum class Kind { Ended, SavepointSet, RolledBackTo, Released };
    Kind kind = Kind::Ended;
    bool committed = false;  // Ended
    std::string savepoint;  // the others
    // Ended by a statement sent in the block that the connection ended before answering (whatever its words):
    // the database may have kept the block or not, and only it can tell, by the block's transaction
    // (`blockId`, 0 where it was not learned) and the point its server's log of changes had reached in the
    // block (`blockPoint`, 0 where it was not learned).
    bool inDoubt = false;
    int64_t blockId = 0;
    uint64_t blockPoint = 0;
};

class SqlSession {
public:
    // Opens the connection; null with `out` describing the failure.
    static std::unique_ptr<SqlSession> open(const ConnectSettings& settings, SqlOutcome& out);
    ~SqlSession();
    SqlSession(const SqlSession&) = delete;
    SqlSession& operator=(const SqlSession&) = delete;

    Backend backend() const { return m_backend; }
    int32_t handle() const { return m_handle; }
    // False once the server has gone (PostgreSQL).
    bool isAlive() const;
    QSqlDatabase& database() { return m_db; }

    // Whether a block is open, as the connection said after the last statement (whoever sent it: a COMMIT
    // or ROLLBACK run as a plain statement ends it, a BEGIN opens one).
    bool inTransaction() const { return m_inTransaction; }
    // Told of each change to the block that a statement of this session makes, as the statement ends.
    void watchBlock(std::function<void(const BlockChange&)> watcher) { m_blockWatcher = std::move(watcher); }
    // PostgreSQL: learn the open block's transaction as soon as it has one (after a statement that wrote), and
    // the point the server's log of changes has reached (again just before the COMMIT is sent), so that an end
    // in doubt can be asked about later (BlockChange::blockId, blockPoint). Until the block ends.
    void learnBlockId();
    // PostgreSQL, outside a block: how the transaction `blockId` ended, as the server tells. Its answer is about
    // that transaction only where its log reaches `point`, which the block's own writes had passed: a server
    // that stands before it (restarted from a copy taken earlier, or having lost the block's writes) may give
    // the number again, and its answer, now or later, is never the block's (Never). NotYet while it cannot
    // tell (still running, too old, no connection, another backend, a standby not yet there).
    enum class BlockAnswer { Committed, RolledBack, NotYet, Never };
    BlockAnswer blockAnswer(int64_t blockId, uint64_t point);
    // PostgreSQL: the server the connection reached, as its cluster names itself (its system identifier and
    // the timeline it writes on), read as the connection opened; "" where it could not tell, and elsewhere.
    // Only the server that held a block can tell how it ended: another one (a second server, a backup restored,
    // a standby promoted) may have given the block's number to a transaction of its own.
    const std::string& serverIdentity() const { return m_serverIdentity; }
    // Runs `run` once, before the next statement this session sends, whoever sends it (empty: nothing).
    void beforeNextStatement(std::function<void()> run) { m_beforeNext = std::move(run); }
    bool begin(SqlOutcome& out);
    // Begins a transaction that holds the write lock of `tables` from its start (SQLite: of the whole file),
    // so that what it reads of them stays as read until it ends; another writer of them waits for it.
    bool beginWriting(const std::vector<std::string>& tables, SqlOutcome& out);
    bool commit(SqlOutcome& out);
    bool rollback(SqlOutcome& out);
    // Runs a statement with no parameters and no result (savepoints, settings).
    bool execDirect(std::string_view sql, SqlOutcome& out);

    // Prepares `sql` (positional '?' placeholders) on `query`, binds `params` in order and executes.
    // Rows affected go to out.rows for INSERT/UPDATE/DELETE.
    bool run(QSqlQuery& query, std::string_view sql, const std::vector<Value>& params, SqlOutcome& out);
    // Like run() for a statement without a result, keeping the prepared statement for the next call with
    // the same text (updates send the same statement for many rows).
    bool runPrepared(std::string_view sql, const std::vector<Value>& params, SqlOutcome& out);
    // The same with the values left where the caller keeps them (an update's rows), none copied per row.
    bool runPrepared(std::string_view sql, std::span<const Value* const> params, SqlOutcome& out);
    // The same for a statement that may answer rows (an INSERT's RETURNING, a SELECT of one row): the values
    // of the first in `row`, empty when it answered none or a value cannot be represented; out.rows the rows
    // it answered where it answers any (as an INSERT's RETURNING does for the rows it wrote), else those it
    // changed.
    bool runPreparedRow(std::string_view sql, std::span<const Value* const> params, std::vector<Value>& row, SqlOutcome& out);
    // Whether an INSERT can answer the row it wrote (RETURNING): PostgreSQL, and SQLite from 3.35.
    bool answersReturning() const;
    // SQLite: the rowid of the last row an INSERT of this connection wrote into a table that has one
    // (unchanged by an INSERT into one without, or one that wrote no row); nullopt elsewhere.
    std::optional<int64_t> lastInsertRowId() const;
    // SQLite: each row the statements run while `into` is set write into a table with row ids, those their
    // triggers write included, in the order written (nullptr stops). A table without row ids reports none.
    struct RowWrite {
        enum class Kind { Inserted, Updated, Deleted };
        Kind kind;
        std::string table;  // as the database holds its name
        int64_t rowid;      // where the row is once written (a changed row id: where it went)
    };
    void recordRowWrites(std::vector<RowWrite>* into) { m_rowWrites = into; }
    // SQLite: the rows this connection's statements have written, changed or deleted so far, those of
    // their triggers included; 0 elsewhere.
    int64_t rowsChangedInAll() const;
    // How many statements the session has run, whoever sent them.
    uint64_t statementsRun() const { return m_statementsRun; }
    // Binds and executes an already prepared query again.
    bool rerun(QSqlQuery& query, const std::vector<Value>& params, SqlOutcome& out);

    SqlOutcome errorOf(const QSqlError& e) const;

    // PostgreSQL only (0 / null elsewhere): the type of a result column (the server's type number), and
    // the server's own text of the current row's cell, null for NULL. The driver reads times only to the
    // millisecond; the text has them to the microsecond.
    static unsigned postgresColumnType(const QSqlQuery& query, int column);
    static const char* postgresCellText(const QSqlQuery& query, int column);
    // Keeps a failed query alive until the next end of block or direct statement (see m_parked).
    void park(QSqlQuery&& query);

private:
    SqlSession() = default;

    // The parts of the server's last error, as the client library hands them over one by one, whatever
    // language the server speaks: the driver keeps only the whole text (and drops the result of a failed
    // COMMIT), so they are taken as each result is made.
    struct ServerError {
        std::string state, severity, primary;
    };
    friend struct PgEvents;
    std::optional<ServerError> m_lastServerError;

    // After each statement: the block as the connection now holds it, and what the statement did to it
    // (watchBlock). `sql` is the statement's text, read only for the savepoint it names; `query` the driver's
    // query that ran it, where there is one.
    void noteBlock(std::string_view sql, bool succeeded, const QSqlQuery* query = nullptr);
    // Whether the connection holds an open block; nullopt while it cannot tell (a statement still running).
    std::optional<bool> connectionInBlock() const;
    // How the last statement that ended a block ended it: the server's word for it (PostgreSQL's command
    // tag), or which of SQLite's commit and rollback hooks ran. Taken by noteBlock.
    // CommitThenBegun: a COMMIT, then a BEGIN in the same text (PostgreSQL), so that a connection gone after it
    // took the later block.
    enum class EndSeen { None, Commit, Rollback, CommitThenBegun };
    EndSeen m_endSeen = EndSeen::None;
    // The open block's transaction and the point the server's log had reached in it (0: not known yet), and
    // whether they are to be learned.
    int64_t m_blockId = 0;
    uint64_t m_blockPoint = 0;
    bool m_wantBlockId = false;
    void readBlockId();
    void readBlockPoint();
    // A statement's answer still held rows when it ended, so that the block could not be read then (an
    // INSERT's RETURNING): it is read before the next statement.
    bool m_blockUnread = false;
    std::function<void()> m_beforeNext;
    // Before each statement is sent.
    void aboutToSend();
    // Lets go of the rows a statement answered that the caller has read.
    void finishRows(QSqlQuery& query);
    std::function<void(const BlockChange&)> m_blockWatcher;
    std::string m_serverIdentity;
    // Whether the connection may ask where the server's log stands within a block: a question refused there
    // would end the block, so it is asked only where the server said at the connect that it would answer.
    bool m_pointReadable = false;
    void readServerIdentity();
    std::vector<RowWrite>* m_rowWrites = nullptr;
    uint64_t m_statementsRun = 0;

    Backend m_backend = Backend::SQLite;
    int32_t m_handle = 0;
    QString m_name;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
    // A statement that failed inside a PostgreSQL block: freeing it there would fail too, so it is kept
    // until the block has been rolled back.
    std::optional<QSqlQuery> m_parked;
    std::unordered_map<std::string, QSqlQuery> m_prepared;
    template <class Params>
    bool runPreparedOf(std::string_view sql, const Params& params, SqlOutcome& out, std::vector<Value>* row = nullptr);
    template <class Params>
    bool rerunOf(QSqlQuery& query, const Params& params, SqlOutcome& out);
    const std::string* m_lastKey = nullptr;  // the statement of the last runPrepared, for the next one
    QSqlQuery* m_lastPrepared = nullptr;
};

}  // namespace vr::db
