// The platform's transaction object: the connection properties a script sets, the statements it issues
// on them (CONNECT, DISCONNECT, COMMIT, ROLLBACK, EXECUTE IMMEDIATE, dynamic SQL with bound values and
// cursors) and the answers it reads back (SQLCode 0 / 100 / -1, SQLDBCode, SQLErrText, SQLNRows).
// DBMS "SQLite" (the embedded default; Database names the file) or "PostgreSQL" (ServerName is the host;
// port, the seconds a server has to answer a connection (connect_timeout, 10 when not given) and driver
// options come from DBParm key=value entries), in any case, optionally after "trace ".
// No password (LogPass, DBPass, DBParm's password) ever appears in SQLErrText or in a trace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/object.h"
#include "runtime/core/value.h"

namespace vr {

namespace db {
class SqlSession;
class Cursor;
struct SqlOutcome;
struct BlockChange;
}  // namespace db

class Transaction : public NonVisualObject {
    VR_CLASS_EX(Transaction, NonVisualObject, "transaction", ObjectKind::Transaction)
public:
    Transaction();
    ~Transaction() override;

    std::string DBMS;
    std::string Database;
    std::string LogID;
    std::string LogPass;
    std::string ServerName;
    std::string UserID;
    std::string DBPass;
    std::string Lock;  // isolation level: "RU", "RC", "RR", "SS" (or the level's name); "" = the server's
    std::string DBParm;
    // FALSE: statements run inside a transaction that COMMIT or ROLLBACK ends.
    bool AutoCommit = false;

    int32_t SQLCode = 0;
    int32_t SQLNRows = 0;
    int32_t SQLDBCode = 0;
    std::string SQLErrText;
    std::string SQLReturnData;

    // A positive number identifying the open connection; 0 while not connected (or once the server has
    // dropped the connection).
    int32_t DBHandle() const;

    // The statements. Each sets SQLCode, SQLDBCode and SQLErrText and answers SQLCode.
    int32_t connect();
    // Commits pending work, then closes the connection.
    int32_t disconnect();
    int32_t commit();
    int32_t rollback();
    // Begins a transaction that will write to `tables`, taking their write lock at once (on SQLite the
    // whole file's), so that what it reads before it writes stays true until COMMIT or ROLLBACK ends it: a
    // second writer waits for that end, up to the connection's lock wait, instead of failing part-way.
    // Fails (SQLCode -1) while a transaction is open, or a cursor of the connection is open and not yet
    // fetched to its end (with AutoCommit on it reads the database as it was when it opened).
    int32_t beginWriting(const std::vector<std::string>& tables);
    int32_t executeImmediate(std::string_view sql);
    // A statement with '?' or ':name' placeholders, bound in order to `params`. UPDATE and DELETE that
    // touch no row answer 100. SQLNRows is the number of rows affected.
    int32_t execute(std::string_view sql, const std::vector<Value>& params);
    // Runs a query and answers its cursor positioned before the first row, or null (SQLCode -1).
    std::unique_ptr<db::Cursor> openCursor(std::string_view sql, const std::vector<Value>& params = {});

    bool isConnected() const;
    // Whether statements run inside an open block, which COMMIT or ROLLBACK ends.
    bool inBlock() const;
    // Calls `ended` once when the open block ends: with true when it commits, with false when it rolls back
    // or the connection goes without a commit (a failed COMMIT that leaves the block open ends nothing
    // yet), and with false too when the block is rolled back to a savepoint set before the call. The block
    // ends where the connection says it ended, by whatever statement (this object's COMMIT or ROLLBACK, the
    // same sent by executeImmediate or a cursor, a statement the database rolls back with its block); a
    // COMMIT sent with no block open ends nothing. What a save wrote in the block is final only with its
    // commit: the rows it wrote wait here. Called at once, with true, while no block is open.
    void whenBlockEnds(std::function<void(bool committed)> ended);
    // The same, told too whether the end is in doubt: a statement sent in the block that the connection ended
    // before answering, whatever its words (committed is then false, though the database may have kept the
    // block). A wait told in doubt is told once more, with inDoubt false, when the database tells how the block
    // ended (settleDoubts). Asked just after a block ended in doubt, with no statement since, the wait is that
    // block's: told in doubt at once, and then its end.
    void whenBlockEnds(std::function<void(bool committed, bool inDoubt)> ended);
    // The same for one that follows the block statement by statement: besides its end, `rolledBackTo` is told
    // of each rollback to a savepoint of the block, whenever that savepoint was set (before or after this
    // call), with the blockPoint() it was set at: what was sent while blockPoint() answered that point or
    // later is undone, what was sent before stays. The wait stays until the block ends.
    void whenBlockEnds(std::function<void(bool committed, bool inDoubt)> ended,
                       std::function<void(uint64_t since)> rolledBackTo);
    // Asks the database how each block that ended in doubt ended, where it can tell (PostgreSQL, connected to
    // the server that held the block, its log come as far as the block's, no block open): the waits of those it
    // answers for are told. Done at each connect and before a block is begun for writing; the others stay in
    // doubt, those of another server until a connect to theirs, and for good those whose server was seen
    // standing before the block's point (SqlSession::blockAnswer).
    void settleDoubts();
    // Whether the words for rows held in doubt are still to be said in the open block (once per block; always
    // where none is open), and from now on said.
    bool tellsOfDoubt();
    // Where the open block stands, for what a rollback to a savepoint undoes (whenBlockEnds): the point a
    // statement is sent at.
    uint64_t blockPoint() const { return m_blockPoints; }
    // The backend's name ("SQLite", "PostgreSQL") while connected, else "".
    std::string backendName() const;
    // Validates each dot-separated part of `name` as an identifier and quotes it for this connection's
    // backend; "" when the name is not a valid identifier.
    std::string quoteIdentifier(std::string_view name) const;

    // DataPane source text for one read-only SELECT: a column per result column, named and typed from the
    // result's description, laid out as `presentation` (the clause form "DataPane(...) Column(...) Text(...)
    // Style(...)") asks. "" with the reason in `errorBuffer` for anything else. Built with the DataPane
    // glue (library vr_db_datapane).
    std::string SyntaxFromSQL(std::string_view select, std::string_view presentation, std::string& errorBuffer);

    // Where traced connections ("trace " before the DBMS name) write their lines; the default writes to
    // standard error. Passwords are masked before a line reaches the sink.
    using TraceSink = std::function<void(std::string_view line)>;
    static void setTraceSink(TraceSink sink);

protected:
    void onDestroyed() override;

private:
    friend class db::Cursor;
    friend class TransactionAccess;

    int32_t report(const db::SqlOutcome& outcome);
    // Whether the texts are SQLite's: the open connection's backend, else the one DBMS names.
    bool speaksSqlite() const;
    int32_t notConnected();
    bool ensureTransaction();
    std::vector<std::string> secrets() const;
    void trace(std::string_view text) const;
    void closeCursors();
    // Drops the connection without committing (the database rolls back what is pending).
    void dropSession();
    // The open block ended (committed, rolled back or in doubt): what waits for it is told, once.
    void blockEnded(bool committed, bool inDoubt = false, int64_t blockId = 0, uint64_t blockPoint = 0);
    // What a statement did to the block, as the connection told it.
    void blockChanged(const db::BlockChange& change);
    static void closeOpenConnectionsAtExit();

    std::unique_ptr<db::SqlSession> m_session;
    std::vector<db::Cursor*> m_cursors;
    bool m_trace = false;
    std::vector<std::string> m_connectSecrets;  // the secrets of the open connection
    // SQLErrText without the parts of the database's message that may quote a row's or a key's values, for a
    // person who may not see them (SqlOutcome::textWithoutValues); the program keeps the whole text.
    std::string m_errTextWithoutValues;
    // whenBlockEnds, in the order asked, each numbered by the point it was asked at, so that a savepoint knows
    // those asked after it was set
    struct BlockWait {
        uint64_t number;
        std::function<void(bool committed, bool inDoubt)> ended;
        std::function<void(uint64_t since)> rolledBackTo;
    };
    std::vector<BlockWait> m_blockEnds;
    // The blocks that ended in doubt and the waits told so, until the database tells how they ended: each by
    // its transaction (0: unknown, never answered) and the point the server's log had reached in it, the
    // connection and the statement it ended at, and the server that alone can answer
    // (SqlSession::serverIdentity; "": none can).
    struct Doubt {
        int64_t blockId = 0;
        uint64_t point = 0;
        int32_t handle = 0;
        uint64_t statement = 0;
        std::string server;
        std::vector<std::function<void(bool committed, bool inDoubt)>> waits;
    };
    std::vector<Doubt> m_doubts;
    bool m_doubtTold = false;  // in the open block
    // The last point of the block: each wait asked and each savepoint set takes the next.
    uint64_t m_blockPoints = 0;
    // The savepoints of the open block, oldest first: the name and the point it was set at.
    struct Savepoint {
        std::string name;
        uint64_t at;
    };
    std::vector<Savepoint> m_savepoints;
};

namespace db {

// What kind of value a result column holds.
enum class ColumnKind { String, Number, Date, Time, DateTime, Blob, Boolean, Other };

// An open query of a transaction. Fetch moves to the next row and sets the transaction's SQLCode
// (0 a row, 100 after the last, -1 error). Closed by close(), its destruction, or the transaction's
// disconnect.
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    int32_t fetch();
    bool isOpen() const;
    int columnCount() const;
    // 1-based column numbers.
    std::string columnName(int column) const;
    ColumnKind columnKind(int column) const;
    // Declared width of a text column, 0 when the backend does not tell.
    int columnWidth(int column) const;
    bool columnIsInteger(int column) const;
    // True for a fixed-width text column that the database pads with blanks (PostgreSQL's char(n)); false
    // where values come back as they were stored.
    bool columnIsBlankPadded(int column) const;
    // The current row's value (a NULL of the column's type for NULL); unset outside 1..columnCount.
    Value value(int column) const;
    // The same value moved out of the row, for a reader that takes each column once: value() and take()
    // of that column answer unset afterwards, until the next fetch.
    Value take(int column);
    // The whole current row moved into `row` (columnCount() values; empty when not on a row), for a reader
    // that takes every column at once; value() and take() answer unset afterwards, until the next fetch.
    void takeRow(std::vector<Value>& row);
    void close();

private:
    struct Impl;  // the driver's query, behind the header
    friend class vr::Transaction;
    explicit Cursor(std::unique_ptr<Impl> impl);
    // Converts the fetched row into m->row; false when a value cannot be represented.
    bool convertRow();
    std::unique_ptr<Impl> m;
};

}  // namespace db
}  // namespace vr
