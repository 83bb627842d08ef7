// The driver side of a connection. Every connection has its own name in the driver's registry, so that
// transactions never share state; errors are mapped here so that both backends report alike.
#include "runtime/db/qt/sql_session.h"

#include <libpq-events.h>
#include <libintl.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>


#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/ascii.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/qt/sql_value.h"

namespace vr::db {

namespace {

std::atomic<int32_t> g_nextHandle{1};

QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The name the SQLite driver is given for a database file: a URI ("file:") whose path is the file's bytes,
// each but a letter, a digit and "-._~/" written as %XX. The driver hands SQLite its name as UTF-8, so that
// a path of other bytes (a folder named in Latin-1) would reach SQLite changed, and the file would not be
// found; SQLite reads the URI back into the very bytes. ":memory:" names no file and stays as it is.
QString sqliteName(const std::string& file)
{
    if (file == ":memory:") return utf8(file);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = !file.empty() && file.front() == '/' ? "file://" : "file:";
    for (const char c : file) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                           (byte != 0 && std::strchr("-._~/", c) != nullptr);
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size()));
}

std::string toStd(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), b.size());
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

PGconn* pgHandle(const QSqlDatabase& db)
{
    QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (v.isValid() && (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0)) return *static_cast<PGconn* const*>(v.constData());
    return nullptr;
}

// A generic SQLSTATE for SQLite's primary result codes.
const char* sqliteState(int code)
{
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT: return "23000";
    case SQLITE_ERROR: return "42000";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "40001";
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB: return "08001";
    case SQLITE_READONLY: return "25006";
    case SQLITE_TOOBIG: return "22001";
    case SQLITE_MISMATCH:
    case SQLITE_RANGE: return "22000";
    default: return "HY000";
    }
}

// Where the client library shows the place a statement failed at: the line that quotes the statement (its
// label, "LINE 1: " in English, is in the person's language), followed by a line of blanks and a caret under
// the place. npos when the text shows none.
size_t statementPlace(std::string_view t)
{
    for (size_t quote = t.find('\n'); quote != std::string_view::npos;) {
        const size_t caret = t.find('\n', quote + 1);
        if (caret == std::string_view::npos) break;
        std::string_view under = t.substr(caret + 1);
        under = under.substr(0, under.find('\n'));
        while (!under.empty() && under.back() == '\r') under.remove_suffix(1);
        if (under.size() >= 1 && under.back() == '^' && under.find_first_not_of(' ') == under.size() - 1) return quote;
        quote = caret;
    }
    return std::string_view::npos;
}

// PostgreSQL's texts come as "ERROR:  message\nLINE 1: ...\n    ^\n(state)": keep the message. The place is
// found by its caret line, so that the text is cut alike in every language.
std::string cleanPgText(std::string t)
{
    size_t line = std::min(t.find("\nLINE "), statementPlace(t));
    if (line != std::string::npos) t.erase(line);
    for (const char* prefix : {"ERROR:  ", "FATAL:  ", "PANIC:  "})
        if (t.rfind(prefix, 0) == 0) t.erase(0, std::char_traits<char>::length(prefix));
    size_t open = t.rfind("\n(");
    if (open != std::string::npos && t.size() - open == 8 && t.back() == ')') t.erase(open);
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "()") == 0) t.erase(t.size() - 2);
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
    return t;
}

const char* isolationText(Isolation i)
{
    switch (i) {
    case Isolation::ReadUncommitted: return "READ UNCOMMITTED";
    case Isolation::ReadCommitted: return "READ COMMITTED";
    case Isolation::RepeatableRead: return "REPEATABLE READ";
    case Isolation::Serializable: return "SERIALIZABLE";
    default: return nullptr;
    }
}

// What the driver falls back on for a connection keyword the settings leave out (its environment's or its
// own default), "" when it has none.
std::string driverDefault(const char* keyword)
{
    std::string value;
    PQconninfoOption* options = PQconndefaults();
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (std::strcmp(o->keyword, keyword) == 0 && o->val) value = o->val;
    PQconninfoFree(options);
    return value;
}

// The words for a server that took no connection within the limit: which server, on which port, and what
// to do. The driver's own words for it are its timeout's.
std::string silentServer(const ConnectSettings& s)
{
    const std::string host = !s.host.empty() ? s.host : driverDefault("host");
    const std::string port = s.port > 0 ? std::to_string(s.port) : driverDefault("port");
    return "The database server " + (host.empty() ? std::string("on this machine") : host) + " did not answer on port " + port +
           " within " + std::to_string(s.connectTimeout) +
           " seconds: check that it is running and can be reached from here, or allow it longer with connect_timeout= in DBParm.";
}

// Whether the client library's words for a failed connection are its timeout's. The library speaks the
// language of the process's locale: its words are looked for in its own message catalogue (named after its
// major version) as well as in English.
bool timedOut(std::string_view words)
{
    const std::string english = "timeout expired";
    if (words.find(english) != std::string_view::npos) return true;
    static const std::string domain = "libpq5-" + std::to_string(PQlibVersion() / 10000);
    // Its catalogue holds the words with their line end in some versions, without in others.
    for (const std::string& id : {english + "\n", english}) {
        std::string translated = dgettext(domain.c_str(), id.c_str());
        while (!translated.empty() && translated.back() == '\n') translated.pop_back();
        if (!translated.empty() && translated != english && words.find(translated) != std::string_view::npos) return true;
    }
    return false;
}

// The SQLSTATE of a connection the server refused, read from the refusal's message (the driver keeps the
// message of a failed connection but drops the server's code): 28P01 for a wrong password, 3D000 for an
// unknown database, ... Nothing when the message is not one of the server's known refusals (a server that
// answers in another language, say): the caller then reports the client's 08001. The message is all there
// is: asking the server again would be a second login for one connect.
std::optional<std::string> refusedConnectionState(std::string_view message)
{
    const size_t at = message.find("FATAL:  ");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view primary = message.substr(at + 8);
    primary = primary.substr(0, primary.find('\n'));
    auto starts = [&](std::string_view s) { return primary.substr(0, s.size()) == s; };
    auto has = [&](std::string_view s) { return primary.find(s) != std::string_view::npos; };
    if (starts("password authentication failed for user ")) return "28P01";
    if (has(" authentication failed for user ") || starts("no pg_hba.conf entry for ") ||
        starts("pg_hba.conf rejects connection ") || (starts("role \"") && has("\" is not permitted to log in")) ||
        (starts("role \"") && has("\" does not exist")))
        return "28000";
    if (starts("database \"") && has("\" does not exist")) return "3D000";
    if (starts("database \"") && has("\" is not currently accepting connections")) return "55000";
    if (starts("permission denied for database ")) return "42501";
    if (starts("too many connections for ") || starts("sorry, too many clients already") ||
        starts("remaining connection slots are reserved"))
        return "53300";
    if (starts("the database system is ")) return "57P03";
    return std::nullopt;
}

// The first line of a message: where a message's parts cannot be told apart, the main message, without
// the lines below it that may quote values (the server's words for them differ with its language).
std::string firstLine(std::string_view message)
{
    std::string_view line = message.substr(0, message.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    return std::string(line);
}

}  // namespace

// The client library calls on() for every result it makes, before the driver reads or frees it.
struct PgEvents {
    static int on(PGEventId event, void* info, void* passThrough)
    {
        if (event != PGEVT_RESULTCREATE) return 1;
        PGresult* result = static_cast<PGEventResultCreate*>(info)->result;
        auto* session = static_cast<SqlSession*>(passThrough);
        if (result && PQresultStatus(result) == PGRES_COMMAND_OK) {
            // The server's word for how a statement ended the block: COMMIT, or ROLLBACK (also the answer to a
            // COMMIT of a block that failed, and to ROLLBACK TO SAVEPOINT).
            const char* tag = PQcmdStatus(result);
            using EndSeen = SqlSession::EndSeen;
            if (std::strcmp(tag, "COMMIT") == 0) session->m_endSeen = EndSeen::Commit;
            else if (std::strcmp(tag, "ROLLBACK") == 0) session->m_endSeen = EndSeen::Rollback;
            else if (std::strcmp(tag, "BEGIN") == 0 && session->m_endSeen == EndSeen::Commit)
                session->m_endSeen = EndSeen::CommitThenBegun;
        }
        if (!result || PQresultStatus(result) != PGRES_FATAL_ERROR) return 1;
        auto field = [&](int code) {
            const char* v = PQresultErrorField(result, code);
            return std::string(v ? v : "");
        };
        session->m_lastServerError =
            SqlSession::ServerError{field(PG_DIAG_SQLSTATE), field(PG_DIAG_SEVERITY), field(PG_DIAG_MESSAGE_PRIMARY)};
        return 1;
    }
};

SqlOutcome SqlOutcome::failure(std::string_view state, std::string_view message, int32_t dbCode)
{
    SqlOutcome o;
    o.code = -1;
    o.dbCode = dbCode;
    o.text = "SQLSTATE = " + std::string(state) + "\r\n" + std::string(message);
    return o;
}

std::unique_ptr<SqlSession> SqlSession::open(const ConnectSettings& s, SqlOutcome& out)
{
    std::unique_ptr<SqlSession> session(new SqlSession);
    session->m_backend = s.backend;
    session->m_handle = g_nextHandle.fetch_add(1);
    session->m_name = QStringLiteral("vr_db_%1").arg(session->m_handle);

    QString options;
    bool readOnly = false;
    if (s.backend == Backend::SQLite) {
        if (s.database.empty()) {
            out = SqlOutcome::failure("08001", "No database file is named (Database is empty).");
            return nullptr;
        }
        options += QStringLiteral("QSQLITE_OPEN_URI;");
        // The options were checked with the transaction's other settings (dbParmFault).
        for (const auto& o : s.options) {
            if (o.key == "timeout") {
                options += QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + utf8(o.value) + u';';
            } else if (o.key == "readonly" && (o.value == "1" || o.value == "yes" || o.value == "true")) {
                options += QStringLiteral("QSQLITE_OPEN_READONLY;");
                readOnly = true;
            }
        }
    } else {
        for (const auto& o : s.options) options += utf8(o.key) + u'=' + utf8(o.value) + u';';
        options += QStringLiteral("connect_timeout=%1;").arg(s.connectTimeout);
    }

    session->m_db = QSqlDatabase::addDatabase(s.backend == Backend::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"),
                                              session->m_name);
    if (!session->m_db.isValid()) {
        out = SqlOutcome::failure("08001", std::string("The ") + backendName(s.backend) + " driver is not available.");
        return nullptr;
    }
    QSqlDatabase& db = session->m_db;
    db.setDatabaseName(s.backend == Backend::SQLite ? sqliteName(s.database) : utf8(s.database));
    if (s.backend == Backend::PostgreSQL) {
        if (!s.host.empty()) db.setHostName(utf8(s.host));
        if (s.port > 0) db.setPort(s.port);
        if (!s.user.empty()) db.setUserName(utf8(s.user));
        if (!s.password.empty()) db.setPassword(utf8(s.password));
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        QSqlError e = db.lastError();
        if (s.backend == Backend::PostgreSQL) {
            const std::string text = toStd(e.databaseText().isEmpty() ? e.text() : e.databaseText());
            std::optional<std::string> state;
            if (!e.nativeErrorCode().isEmpty()) state = toStd(e.nativeErrorCode());
            else state = refusedConnectionState(text);
            out = SqlOutcome::failure(state.value_or("08001"),
                                      timedOut(text) ? silentServer(s) : cleanPgText(text));
        }
        else
            out = session->errorOf(e);
        if (out.text.size() <= 19) out = SqlOutcome::failure("08001", "The connection could not be opened.");
        return nullptr;
    }
    if (s.backend == Backend::SQLite) {
        if (sqlite3* h = sqliteHandle(db)) {
            sqlite3_extended_result_codes(h, 1);
            // Which way the connection ends a block, whatever statement ends it (a COMMIT, a ROLLBACK, a
            // RELEASE of the savepoint that began it, a statement whose conflict or trigger rolls it back).
            // A COMMIT of a block that wrote nothing runs no commit hook: only the rollback hook says
            // "rolled back".
            sqlite3_commit_hook(
                h,
                [](void* self) {
                    static_cast<SqlSession*>(self)->m_endSeen = EndSeen::Commit;
                    return 0;
                },
                session.get());
            sqlite3_rollback_hook(
                h, [](void* self) { static_cast<SqlSession*>(self)->m_endSeen = EndSeen::Rollback; }, session.get());
            sqlite3_update_hook(
                h,
                [](void* self, int op, const char*, const char* table, sqlite3_int64 rowid) {
                    std::vector<RowWrite>* into = static_cast<SqlSession*>(self)->m_rowWrites;
                    if (!into) return;
                    const RowWrite::Kind kind = op == SQLITE_INSERT   ? RowWrite::Kind::Inserted
                                                : op == SQLITE_UPDATE ? RowWrite::Kind::Updated
                                                                      : RowWrite::Kind::Deleted;
                    into->push_back({kind, table ? table : "", static_cast<int64_t>(rowid)});
                },
                session.get());
        }
        // Two programs may share the file: in the write-ahead journal a reader never holds up another's
        // commit, nor a commit a reader. The mode stays with the file. Where it cannot be set (another
        // connection in the middle of a transaction, a file that is no database) the file keeps its mode
        // and any fault shows at the first statement, as before.
        if (!readOnly) {
            SqlOutcome ignored;
            session->execDirect("PRAGMA journal_mode = WAL", ignored);
        }
        if (s.isolation == Isolation::ReadUncommitted && !session->execDirect("PRAGMA read_uncommitted = 1", out))
            return nullptr;
    } else {
        // Server notices ("table does not exist, skipping") are not errors and must not reach stderr.
        if (PGconn* c = pgHandle(db)) {
            PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
            session->readServerIdentity();
            PQregisterEventProc(c, &PgEvents::on, "vr_db_errors", session.get());
        }
    }
    if (s.backend == Backend::PostgreSQL) {
        const char* level = isolationText(s.isolation);
        if (level && !session->execDirect(std::string("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL ") + level, out))
            return nullptr;
    }
    out = SqlOutcome{};
    return session;
}

SqlSession::~SqlSession()
{
    m_blockWatcher = nullptr;
    if (m_backend == Backend::SQLite && m_db.isOpen())
        if (sqlite3* h = sqliteHandle(m_db)) {
            sqlite3_commit_hook(h, nullptr, nullptr);
            sqlite3_rollback_hook(h, nullptr, nullptr);
            sqlite3_update_hook(h, nullptr, nullptr);
        }
    m_parked.reset();
    m_lastKey = nullptr;
    m_lastPrepared = nullptr;
    m_prepared.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool SqlSession::isAlive() const
{
    if (!m_db.isOpen()) return false;
    if (m_backend == Backend::PostgreSQL) {
        PGconn* c = pgHandle(m_db);
        return c && PQstatus(c) == CONNECTION_OK;
    }
    return true;
}

SqlOutcome SqlSession::errorOf(const QSqlError& e) const
{
    std::string message = toStd(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    if (m_backend == Backend::SQLite) {
        bool okNum = false;
        int code = e.nativeErrorCode().toInt(&okNum);
        QSqlDatabase db = m_db;
        if (sqlite3* h = sqliteHandle(db)) {
            // A failed COMMIT comes without the driver's code: the connection still has it ("database is
            // locked" is BUSY, not a generic error). The connection keeps the code of its last failed call,
            // so it is taken only when its message is the error's own: the driver's errors of its own (no
            // message of the database's) would otherwise answer the code of an earlier statement.
            int ext = sqlite3_extended_errcode(h);
            const bool same = ext != SQLITE_OK && message == sqlite3_errmsg(h);
            if ((!okNum || code == 0) && same) code = ext;
            else if (okNum && code != 0 && (ext & 0xff) == (code & 0xff)) code = ext;
        }
        if (code == 0) code = SQLITE_ERROR;
        return SqlOutcome::failure(sqliteState(code), message, code);
    }
    std::string state = toStd(e.nativeErrorCode());
    if (state.size() != 5) state = isAlive() ? "HY000" : "08006";
    message = cleanPgText(message);
    // The parts the server gave are this error's when its state is the driver's and its main message is in
    // the driver's text; anything else (the driver's own errors) is told by its first line.
    const ServerError* parts = m_lastServerError && m_lastServerError->state == state && !m_lastServerError->primary.empty() &&
                                       message.find(m_lastServerError->primary) != std::string::npos
                                   ? &*m_lastServerError
                                   : nullptr;
    // The severity leads the text in the server's language ("ERROR" is taken off above).
    if (parts && !parts->severity.empty() && message.starts_with(parts->severity + ":  "))
        message.erase(0, parts->severity.size() + 3);
    if (message.empty()) message = "The statement failed.";
    SqlOutcome out = SqlOutcome::failure(state, message, -1);
    out.textWithoutValues = "SQLSTATE = " + state + "\r\n" + (parts ? parts->primary : firstLine(message));
    return out;
}

namespace {
const PGresult* pgResult(const QSqlQuery& query)
{
    const QSqlResult* r = query.result();
    QVariant v = r ? r->handle() : QVariant();
    if (v.isValid() && (qstrcmp(v.typeName(), "PGresult*") == 0 || qstrcmp(v.typeName(), "pg_result*") == 0))
        return *static_cast<PGresult* const*>(v.constData());
    return nullptr;
}
}  // namespace

unsigned SqlSession::postgresColumnType(const QSqlQuery& query, int column)
{
    const PGresult* res = pgResult(query);
    if (!res || column < 0 || column >= PQnfields(res)) return 0;
    return PQftype(res, column);
}

const char* SqlSession::postgresCellText(const QSqlQuery& query, int column)
{
    const PGresult* res = pgResult(query);
    if (!res || !query.isValid() || column < 0 || column >= PQnfields(res)) return nullptr;
    // A forward-only query holds one row at a time (the driver's single-row mode); otherwise the whole result.
    const int rows = PQntuples(res);
    const int row = rows == 1 ? 0 : query.at();
    if (row < 0 || row >= rows || PQgetisnull(res, row, column)) return nullptr;
    return PQgetvalue(res, row, column);
}

void SqlSession::park(QSqlQuery&& query)
{
    if (m_backend == Backend::PostgreSQL && m_inTransaction) m_parked.emplace(std::move(query));
}

namespace {
SqlOutcome lostConnection()
{
    return SqlOutcome::failure("08006", "The connection to the server was lost.");
}

SqlOutcome commitInDoubt()
{
    return SqlOutcome::failure("08007", "The connection to the server was lost before it answered the COMMIT: "
                                        "whether the database kept the transaction is not known.");
}

}  // namespace

bool SqlSession::execDirect(std::string_view sql, SqlOutcome& out)
{
    if (!isAlive()) {
        out = lostConnection();
        return false;
    }
    aboutToSend();
    QSqlQuery q(m_db);
    const bool ok = q.exec(utf8(sql));
    if (!ok) out = errorOf(q.lastError());
    noteBlock(sql, ok, &q);
    if (!ok) return false;
    m_parked.reset();
    out = SqlOutcome{};
    return true;
}

std::optional<bool> SqlSession::connectionInBlock() const
{
    if (m_backend == Backend::PostgreSQL) {
        PGconn* c = pgHandle(m_db);
        if (!c || PQstatus(c) != CONNECTION_OK) return false;
        switch (PQtransactionStatus(c)) {
        case PQTRANS_INTRANS:
        case PQTRANS_INERROR: return true;
        case PQTRANS_ACTIVE: return std::nullopt;
        default: return false;
        }
    }
    sqlite3* h = m_db.isOpen() ? sqliteHandle(m_db) : nullptr;
    return h && sqlite3_get_autocommit(h) == 0;
}

void SqlSession::noteBlock(std::string_view sql, bool succeeded, const QSqlQuery* query)
{
    ++m_statementsRun;
    // The driver reads a statement's answer only as far as its first result: the server's word that it is
    // ready again, which says whether a block is open, is read here, where no rows remain to be read.
    if (query && m_backend == Backend::PostgreSQL && !query->isSelect())
        if (PGconn* c = pgHandle(m_db))
            while (PGresult* rest = PQgetResult(c)) PQclear(rest);
    const std::optional<bool> now = connectionInBlock();
    m_blockUnread = !now;
    if (!now) return;
    const bool was = std::exchange(m_inTransaction, *now);
    const EndSeen end = std::exchange(m_endSeen, EndSeen::None);
    if (!was && !*now) return;
    if (*now && end == EndSeen::None) readBlockId();
    const SavepointStatement sp = succeeded ? savepointStatement(sql, m_backend) : SavepointStatement{};
    auto tell = [&](BlockChange::Kind kind, bool committed, const std::string& name) {
        if (m_blockWatcher) m_blockWatcher(BlockChange{kind, committed, name});
    };
    // The savepoint first: the RELEASE of the savepoint that began a SQLite block then ends the block.
    switch (sp.kind) {
    case SavepointStatement::Kind::Set:
        if (*now) tell(BlockChange::Kind::SavepointSet, false, sp.name);
        break;
    case SavepointStatement::Kind::RollBackTo: tell(BlockChange::Kind::RolledBackTo, false, sp.name); break;
    case SavepointStatement::Kind::Release: tell(BlockChange::Kind::Released, false, sp.name); break;
    case SavepointStatement::Kind::None: break;
    }
    // SQLite runs its rollback hook for every block it rolls back; its commit hook only for one that wrote.
    // PostgreSQL names the end in its answer, also where a block follows at once (COMMIT AND CHAIN): a COMMIT
    // it answered is committed, whatever became of the connection after. A connection gone took the block it
    // was in with it, uncommitted: one begun after the COMMIT; or, where no end was answered, the block a
    // statement was sent in and never answered, whatever its words (a COMMIT, END, a procedure's own commit),
    // which the database may have kept or not.
    const bool alive = isAlive();
    const bool committed = m_backend == Backend::SQLite
                               ? alive && end != EndSeen::Rollback
                               : end == EndSeen::Commit || (alive && end == EndSeen::CommitThenBegun);
    const bool inDoubt = m_backend == Backend::PostgreSQL && !alive && end == EndSeen::None;
    const bool chained = *now && m_backend == Backend::PostgreSQL && end != EndSeen::None &&
                         sp.kind != SavepointStatement::Kind::RollBackTo;
    if (was && (!*now || chained)) {
        if (!*now) m_parked.reset();
        const int64_t blockId = std::exchange(m_blockId, 0);
        const uint64_t blockPoint = std::exchange(m_blockPoint, 0);
        m_wantBlockId = false;
        if (m_blockWatcher)
            m_blockWatcher(BlockChange{BlockChange::Kind::Ended, committed, std::string(), inDoubt, inDoubt ? blockId : 0,
                                       inDoubt ? blockPoint : 0});
    }
}

void SqlSession::aboutToSend()
{
    // The block's transaction is learned before the statement that may end it is sent, so that an end left
    // unanswered can be asked about.
    if (std::exchange(m_blockUnread, false) && m_inTransaction) readBlockId();
    if (m_beforeNext) std::exchange(m_beforeNext, nullptr)();
}

void SqlSession::finishRows(QSqlQuery& query)
{
    query.finish();
    // The rows are let go: the rest of the answer, the server's word that it is ready again included, is read
    // now, so that the block can be read before the next statement.
    if (m_blockUnread && m_backend == Backend::PostgreSQL)
        if (PGconn* c = pgHandle(m_db))
            while (PGresult* rest = PQgetResult(c)) PQclear(rest);
}

void SqlSession::learnBlockId()
{
    if (m_backend != Backend::PostgreSQL || !m_inTransaction) return;
    m_wantBlockId = true;
    readBlockId();
}

namespace {
// A position in the server's log ("16/B374D848"), as one number; 0 for anything else.
uint64_t logPosition(std::string_view text)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return 0;
    uint32_t high = 0, low = 0;
    const char* end = text.data() + text.size();
    const auto h = std::from_chars(text.data(), text.data() + slash, high, 16);
    const auto l = std::from_chars(text.data() + slash + 1, end, low, 16);
    if (h.ec != std::errc() || h.ptr != text.data() + slash || l.ec != std::errc() || l.ptr != end) return 0;
    return (uint64_t(high) << 32) | low;
}
}  // namespace

void SqlSession::readBlockId()
{
    if (!m_wantBlockId || m_blockId != 0) return;
    PGconn* c = pgHandle(m_db);
    // Only between statements, the block in good order: no result is pending, and the question cannot fail.
    if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_INTRANS) return;
    // The block has its transaction once it has written; asked before, it is given none. The log has then
    // passed the block's first write.
    PGresult* r = PQexec(c, m_pointReadable ? "SELECT txid_current_if_assigned(), pg_catalog.pg_current_wal_insert_lsn()"
                                            : "SELECT txid_current_if_assigned(), NULL");
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)) {
        m_blockId = std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
        m_blockPoint = PQgetisnull(r, 0, 1) ? 0 : logPosition(PQgetvalue(r, 0, 1));
    }
    PQclear(r);
}

void SqlSession::readBlockPoint()
{
    PGconn* c = pgHandle(m_db);
    if (!m_pointReadable || m_blockId == 0 || !c || PQstatus(c) != CONNECTION_OK ||
        PQtransactionStatus(c) != PQTRANS_INTRANS)
        return;
    PGresult* r = PQexec(c, "SELECT pg_catalog.pg_current_wal_insert_lsn()");
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
        if (const uint64_t point = logPosition(PQgetvalue(r, 0, 0)); point > m_blockPoint) m_blockPoint = point;
    PQclear(r);
}

void SqlSession::readServerIdentity()
{
    PGconn* c = pgHandle(m_db);
    if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_IDLE) return;
    // Any role may ask, unless the server's administrator took the functions from it: then nothing is known.
    // The timeline is the one the server writes on now (a standby just promoted is on its new one before its
    // next checkpoint records it); a standby, which writes nothing, answers its last checkpoint's. The
    // database's name adds nothing: a cluster's databases share its transactions.
    static const char* const query =
        "SELECT CAST(s.system_identifier AS text) || ':' || CASE WHEN pg_catalog.pg_is_in_recovery() THEN "
        "CAST(k.timeline_id AS text) ELSE CAST(CAST(CAST('x' || pg_catalog.left(pg_catalog.pg_walfile_name("
        "pg_catalog.pg_current_wal_lsn()), 8) AS bit(32)) AS integer) AS text) END, NOT pg_catalog.pg_is_in_recovery() "
        "AND pg_catalog.has_function_privilege('pg_catalog.pg_current_wal_insert_lsn()', 'EXECUTE') "
        "FROM pg_catalog.pg_control_system() s, pg_catalog.pg_control_checkpoint() k";
    PGresult* r = PQexec(c, query);
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)) {
        m_serverIdentity = PQgetvalue(r, 0, 0);
        m_pointReadable = !PQgetisnull(r, 0, 1) && std::string_view(PQgetvalue(r, 0, 1)) == "t";
    }
    PQclear(r);
}

SqlSession::BlockAnswer SqlSession::blockAnswer(int64_t blockId, uint64_t point)
{
    if (m_backend != Backend::PostgreSQL || blockId <= 0) return BlockAnswer::NotYet;
    // (no point learned: nothing the server says can be shown to be about the block)
    if (point == 0) return BlockAnswer::Never;
    PGconn* c = pgHandle(m_db);
    // Outside a block only: a question the server refuses (a transaction it no longer knows) ends nothing then.
    if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_IDLE) return BlockAnswer::NotYet;
    const std::string id = std::to_string(blockId);
    const char* values[] = {id.c_str()};
    // A standby stands where it has replayed to, and may still come to the point.
    PGresult* r = PQexecParams(c,
                               "SELECT pg_catalog.txid_status($1::bigint), pg_catalog.pg_is_in_recovery(), CASE WHEN "
                               "pg_catalog.pg_is_in_recovery() THEN pg_catalog.pg_last_wal_replay_lsn() ELSE "
                               "pg_catalog.pg_current_wal_insert_lsn() END",
                               1, nullptr, values, nullptr, nullptr, 0);
    BlockAnswer answer = BlockAnswer::NotYet;
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 2)) {
        const uint64_t at = logPosition(PQgetvalue(r, 0, 2));
        const std::string_view status = PQgetisnull(r, 0, 0) ? std::string_view() : PQgetvalue(r, 0, 0);
        const bool standby = std::string_view(PQgetvalue(r, 0, 1)) == "t";
        if (at == 0) answer = BlockAnswer::NotYet;
        else if (at < point) answer = standby ? BlockAnswer::NotYet : BlockAnswer::Never;
        else if (status == "committed") answer = BlockAnswer::Committed;
        else if (status == "aborted") answer = BlockAnswer::RolledBack;
    }
    PQclear(r);
    return answer;
}

bool SqlSession::begin(SqlOutcome& out)
{
    if (m_inTransaction) {
        out = SqlOutcome{};
        return true;
    }
    const bool ok = m_db.transaction();
    if (!ok) out = errorOf(m_db.lastError());
    noteBlock("BEGIN", ok);
    if (!ok) return false;
    out = SqlOutcome{};
    return true;
}

bool SqlSession::beginWriting(const std::vector<std::string>& tables, SqlOutcome& out)
{
    if (m_inTransaction) {
        out = SqlOutcome::failure("25001", "A transaction is already open: commit or roll it back first.");
        return false;
    }
    if (m_backend == Backend::SQLite) {
        // IMMEDIATE takes the file's write lock now, waiting out another writer's transaction (the busy
        // timeout); a transaction that has read first cannot wait for it when it comes to write.
        if (!execDirect("BEGIN IMMEDIATE", out)) return false;
        m_inTransaction = true;
        return true;
    }
    std::string sql;
    for (const std::string& t : tables) {
        const std::optional<std::string> quoted = quoteIdentifier(t, m_backend);
        if (!quoted) {
            out = SqlOutcome::failure("42602", "\"" + t + "\" is not a table name.");
            return false;
        }
        sql += (sql.empty() ? "LOCK TABLE " : ", ") + *quoted;
    }
    if (!begin(out)) return false;
    // Self-exclusive, readers let through: a second writer of these tables waits for this one's end.
    if (!sql.empty() && !execDirect(sql + " IN SHARE ROW EXCLUSIVE MODE", out)) {
        SqlOutcome ignored;
        rollback(ignored);
        return false;
    }
    return true;
}

bool SqlSession::commit(SqlOutcome& out)
{
    out = SqlOutcome{};
    if (!m_inTransaction) return true;
    if (!isAlive()) {
        out = lostConnection();
        noteBlock({}, false);
        return false;
    }
    aboutToSend();
    readBlockPoint();
    // A failed COMMIT leaves PostgreSQL without a transaction; SQLite may still hold one.
    const bool ok = m_db.commit();
    if (!ok) out = isAlive() ? errorOf(m_db.lastError()) : commitInDoubt();
    noteBlock("COMMIT", ok);
    return ok;
}

bool SqlSession::rollback(SqlOutcome& out)
{
    out = SqlOutcome{};
    if (!m_inTransaction) return true;
    if (!isAlive()) {
        out = lostConnection();
        noteBlock({}, false);
        return false;
    }
    aboutToSend();
    const bool ok = m_db.rollback();
    m_parked.reset();
    if (!ok) out = errorOf(m_db.lastError());
    noteBlock("ROLLBACK", ok);
    return ok;
}

bool SqlSession::run(QSqlQuery& query, std::string_view sql, const std::vector<Value>& params, SqlOutcome& out)
{
    aboutToSend();
    query.setForwardOnly(true);
    if (m_backend == Backend::PostgreSQL) query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (params.empty()) {
        // Sent as it is: the server prepares only some kinds of statement.
        const bool ok = query.exec(utf8(sql));
        if (!ok) out = errorOf(query.lastError());
        noteBlock(sql, ok, &query);
        if (!ok) return false;
        out = SqlOutcome{};
        if (!query.isSelect()) out.rows = std::max(query.numRowsAffected(), 0);
        return true;
    }
    if (!query.prepare(utf8(sql))) {
        out = errorOf(query.lastError());
        return false;
    }
    const bool ok = rerun(query, params, out);
    noteBlock(sql, ok, &query);
    return ok;
}

namespace {
const Value& paramAt(const std::vector<Value>& params, size_t i) { return params[i]; }
const Value& paramAt(std::span<const Value* const> params, size_t i) { return *params[i]; }
}  // namespace

bool SqlSession::runPrepared(std::string_view sql, const std::vector<Value>& params, SqlOutcome& out)
{
    return runPreparedOf(sql, params, out);
}

bool SqlSession::runPrepared(std::string_view sql, std::span<const Value* const> params, SqlOutcome& out)
{
    return runPreparedOf(sql, params, out);
}

bool SqlSession::runPreparedRow(std::string_view sql, std::span<const Value* const> params, std::vector<Value>& row,
                                SqlOutcome& out)
{
    row.clear();
    return runPreparedOf(sql, params, out, &row);
}

std::optional<int64_t> SqlSession::lastInsertRowId() const
{
    if (m_backend != Backend::SQLite) return std::nullopt;
    sqlite3* h = sqliteHandle(m_db);
    if (!h) return std::nullopt;
    return static_cast<int64_t>(sqlite3_last_insert_rowid(h));
}

int64_t SqlSession::rowsChangedInAll() const
{
    if (m_backend != Backend::SQLite) return 0;
    sqlite3* h = sqliteHandle(m_db);
    return h ? static_cast<int64_t>(sqlite3_total_changes64(h)) : 0;
}

bool SqlSession::answersReturning() const
{
    return m_backend == Backend::PostgreSQL || sqlite3_libversion_number() >= 3035000;
}

namespace {
// The first row a statement answered, read before its result is let go, and how many rows it answered (an
// INSERT's RETURNING: the rows it wrote).
int64_t readRow(QSqlQuery& query, std::vector<Value>& row)
{
    if (!query.isSelect() || !query.next()) return 0;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        std::optional<Value> v = fromVariant(query.value(i), record.field(i).metaType());
        if (!v) {
            row.clear();
            break;
        }
        row.push_back(std::move(*v));
    }
    int64_t rows = 1;
    while (query.next()) ++rows;
    return rows;
}
}  // namespace

template <class Params>
bool SqlSession::runPreparedOf(std::string_view sql, const Params& params, SqlOutcome& out, std::vector<Value>* row)
{
    aboutToSend();
    if (m_lastPrepared && *m_lastKey == sql) {
        bool ok = rerunOf(*m_lastPrepared, params, out);
        noteBlock(sql, ok, m_lastPrepared);
        if (ok && row && m_lastPrepared->isSelect()) out.rows = readRow(*m_lastPrepared, *row);
        if (m_lastPrepared->isSelect()) finishRows(*m_lastPrepared);
        return ok;
    }
    std::string key(sql);
    auto it = m_prepared.find(key);
    if (it == m_prepared.end()) {
        if (m_prepared.size() >= 64) {
            m_prepared.clear();
            m_lastKey = nullptr;
            m_lastPrepared = nullptr;
        }
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (m_backend == Backend::PostgreSQL) q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.prepare(utf8(sql))) {
            out = errorOf(q.lastError());
            park(std::move(q));
            return false;
        }
        it = m_prepared.emplace(std::move(key), std::move(q)).first;
    }
    m_lastKey = &it->first;
    m_lastPrepared = &it->second;
    bool ok = rerunOf(it->second, params, out);
    noteBlock(sql, ok, &it->second);
    if (ok && row && it->second.isSelect()) out.rows = readRow(it->second, *row);
    if (it->second.isSelect()) finishRows(it->second);
    return ok;
}

bool SqlSession::rerun(QSqlQuery& query, const std::vector<Value>& params, SqlOutcome& out)
{
    return rerunOf(query, params, out);
}

template <class Params>
bool SqlSession::rerunOf(QSqlQuery& query, const Params& params, SqlOutcome& out)
{
    for (size_t i = 0; i < params.size(); ++i) query.bindValue(static_cast<int>(i), toVariant(paramAt(params, i), m_backend));
    if (!query.exec()) {
        out = errorOf(query.lastError());
        return false;
    }
    out = SqlOutcome{};
    if (!query.isSelect()) {
        int n = query.numRowsAffected();
        out.rows = n > 0 ? n : 0;
    }
    return true;
}

}  // namespace vr::db
