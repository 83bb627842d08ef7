// The transaction object's statements. Every answer goes through report(), which is where passwords are
// masked out of the error text and where the trace sees the outcome.
#include "runtime/db/transaction.h"

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/db/connection_settings.h"
#include "runtime/db/sqlite_file.h"
#include "runtime/io/drive_map.h"
#include "runtime/db/qt/sql_session.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/qt/sql_value.h"

VR_DEFINE(vr::Transaction)

namespace vr {

namespace {

std::mutex g_traceMutex;
Transaction::TraceSink& traceSink()
{
    static Transaction::TraceSink sink = [](std::string_view line) { std::cerr << line << '\n'; };
    return sink;
}

// The transactions holding a connection. Never destroyed: a transaction of the object store or a static
// one may go after every other static.
std::vector<Transaction*>& openConnections()
{
    static auto* list = new std::vector<Transaction*>();
    return *list;
}

}  // namespace

struct db::Cursor::Impl {
    Transaction* tr = nullptr;
    QSqlQuery query;
    std::vector<QMetaType> types;
    std::vector<int> widths;
    std::vector<std::string> names;
    std::vector<unsigned> postgresTypes;  // the server's type of each column (PostgreSQL), else empty
    std::vector<Value> row;  // the current row, converted at fetch
    bool open = false;
    bool onRow = false;
    bool atEnd = false;  // fetch has answered 100: the query holds nothing of the database any more
};

Transaction::Transaction() = default;

Transaction::~Transaction()
{
    dropSession();
}

void Transaction::onDestroyed()
{
    dropSession();
    m_doubts.clear();
}

void Transaction::dropSession()
{
    closeCursors();
    // Whatever was not committed is gone with the connection.
    blockEnded(false);
    if (!m_session) return;
    m_session.reset();
    auto& open = openConnections();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void Transaction::closeOpenConnectionsAtExit()
{
    const std::vector<Transaction*> open = openConnections();
    for (Transaction* tr : open) tr->dropSession();
}

void Transaction::setTraceSink(TraceSink sink)
{
    std::lock_guard lock(g_traceMutex);
    traceSink() = sink ? std::move(sink) : [](std::string_view line) { std::cerr << line << '\n'; };
}

std::vector<std::string> Transaction::secrets() const
{
    std::vector<std::string> s = m_connectSecrets;
    s.push_back(LogPass);
    s.push_back(DBPass);
    std::string ignored;
    if (auto parm = db::parseDbParm(DBParm, &ignored))
        for (const auto& e : *parm)
            if (e.key == "password") s.push_back(e.value);
    // longest first, so that a secret containing another is masked whole
    std::sort(s.begin(), s.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return s;
}

void Transaction::trace(std::string_view text) const
{
    if (!m_trace) return;
    std::string line = db::maskSecrets("(" + std::to_string(DBHandle()) + ") " + std::string(text), secrets());
    std::lock_guard lock(g_traceMutex);
    traceSink()(line);
}

int32_t Transaction::report(const db::SqlOutcome& o)
{
    SQLCode = o.code;
    SQLDBCode = o.code < 0 ? o.dbCode : 0;
    SQLErrText = o.code < 0 ? db::maskSecrets(o.text, secrets()) : std::string();
    m_errTextWithoutValues = o.code < 0 && !o.textWithoutValues.empty() ? db::maskSecrets(o.textWithoutValues, secrets()) : SQLErrText;
    // The "SQLSTATE = xxxxx" line leads PostgreSQL's texts only; SQLite's is its message, its code being in
    // SQLDBCode.
    for (std::string* text : {&SQLErrText, &m_errTextWithoutValues}) {
        if (!speaksSqlite() || text->rfind("SQLSTATE = ", 0) != 0) continue;
        const size_t eol = text->find("\r\n");
        if (eol != std::string::npos) text->erase(0, eol + 2);
    }
    SQLNRows = static_cast<int32_t>(std::min<int64_t>(o.rows, INT32_MAX));
    if (m_trace && o.code < 0) trace("ERROR " + std::to_string(SQLDBCode) + " " + SQLErrText);
    return SQLCode;
}

bool Transaction::speaksSqlite() const
{
    if (m_session) return m_session->backend() == db::Backend::SQLite;
    // value_or, not ==: the comparison with an empty optional (an unknown DBMS) was compiled into a test of
    // its unset value.
    const std::optional<db::Backend> named = db::parseDbms(DBMS);
    return named.value_or(db::Backend::PostgreSQL) == db::Backend::SQLite;
}

int32_t Transaction::notConnected()
{
    return report(db::SqlOutcome::failure("08003", "Transaction not connected."));
}

int32_t Transaction::DBHandle() const
{
    return m_session && m_session->isAlive() ? m_session->handle() : 0;
}

bool Transaction::isConnected() const
{
    return m_session != nullptr;
}

std::string Transaction::backendName() const
{
    return m_session ? db::backendName(m_session->backend()) : std::string();
}

std::string Transaction::quoteIdentifier(std::string_view name) const
{
    auto q = db::quoteIdentifier(name, m_session ? m_session->backend() : db::Backend::SQLite);
    return q ? *q : std::string();
}

std::string db::sqliteFile(const Transaction& t)
{
    const std::string& Database = t.Database;
    if (db::parseDbms(t.DBMS) != db::Backend::SQLite || Database.empty()) return "";
    // An embedded database named the Windows way ("c:\\data\\app.db") lives where the drive map says.
    const bool windowsShaped = Database.find('\\') != std::string::npos ||
                               (Database.size() >= 2 && Database[1] == ':' && std::isalpha(static_cast<unsigned char>(Database[0])));
    return windowsShaped ? DriveMap::instance().toHost(Database) : Database;
}

int32_t Transaction::connect()
{
    bool traced = false;
    auto backend = db::parseDbms(DBMS, &traced);
    m_trace = traced;
    if (!backend) {
        m_trace = false;
        return report(db::SqlOutcome::failure("08001", "Unknown DBMS \"" + DBMS + "\": use SQLite or PostgreSQL."));
    }
    if (m_session) {
        trace("CONNECT (already connected)");
        return report(db::SqlOutcome::failure("08002", "Transaction already connected."));
    }
    db::ConnectSettings s;
    s.backend = *backend;
    s.trace = traced;
    s.database = Database;
    if (s.backend == db::Backend::SQLite && !Database.empty()) {
        s.database = db::sqliteFile(*this);
        if (s.database.empty())
            return report(db::SqlOutcome::failure("08001", "The database path \"" + Database + "\" is on no mapped drive."));
    }
    s.host = ServerName;
    s.user = !LogID.empty() ? LogID : UserID;
    s.password = !LogPass.empty() ? LogPass : DBPass;
    auto lock = db::parseLock(Lock);
    if (!lock) return report(db::SqlOutcome::failure("08001", "Unknown Lock \"" + Lock + "\": use RU, RC, RR or SS."));
    s.isolation = *lock;
    std::string parmError;
    auto parm = db::parseDbParm(DBParm, &parmError);
    if (!parm) return report(db::SqlOutcome::failure("08001", parmError));
    const bool postgres = s.backend == db::Backend::PostgreSQL;
    for (auto& e : *parm) {
        if (auto fault = db::dbParmFault(s.backend, e))
            return report(db::SqlOutcome::failure("08001", "DBParm " + fault->problem + ": " + fault->todo + "."));
        if (e.key == "password") {
            if (s.password.empty()) s.password = e.value;
        } else if (e.key == "port" && postgres) {
            s.port = std::stoi(e.value);
        } else if (e.key == "connect_timeout" && postgres) {
            s.connectTimeout = std::stoi(e.value);
        } else if (e.key == "user" && postgres) {
            if (s.user.empty()) s.user = e.value;
        } else {
            s.options.push_back(e);
        }
    }
    m_connectSecrets = {s.password};
    trace("CONNECT TO " + std::string(db::backendName(s.backend)) + " database=" + s.database +
          (s.host.empty() ? "" : " host=" + s.host) + (s.user.empty() ? "" : " user=" + s.user));
    db::SqlOutcome out;
    m_session = db::SqlSession::open(s, out);
    int32_t rc = report(out);
    if (m_session) {
        m_session->watchBlock([this](const db::BlockChange& change) { blockChanged(change); });
        trace("CONNECTED handle " + std::to_string(m_session->handle()));
        settleDoubts();
        // The toolkit's registry of connections is a static made by the first open, and the object store,
        // made before it, ends its transactions at exit after that registry is gone, so they would close
        // their connections too late. A handler registered now runs before the registry goes: the
        // connections still open are closed then. The toolkit's empty query and connection are statics too,
        // made on first use, that its queries need to free themselves: made here first, they outlast the
        // handler.
        static const bool closedAtExit = [] {
            liveObjectCount();
            { QSqlQuery none; QSqlDatabase nothing; }
            return std::atexit(&Transaction::closeOpenConnectionsAtExit) == 0;
        }();
        (void)closedAtExit;
        openConnections().push_back(this);
    }
    return rc;
}

int32_t Transaction::disconnect()
{
    trace("DISCONNECT");
    if (!m_session) return notConnected();
    db::SqlOutcome out;
    closeCursors();
    if (m_session->inTransaction()) {
        // A connection already gone still tells how its block ended, where the server said (a COMMIT it
        // answered before it went).
        db::SqlOutcome gone;
        m_session->commit(m_session->isAlive() ? out : gone);
    }
    dropSession();
    m_connectSecrets.clear();
    return report(out);
}

int32_t Transaction::commit()
{
    trace("COMMIT");
    if (!m_session) return notConnected();
    // What waits for the block is told by the session as the block ends. A COMMIT that fails may leave
    // SQLite's block open: it ends with the rollback that follows.
    db::SqlOutcome out;
    m_session->commit(out);
    return report(out);
}

int32_t Transaction::rollback()
{
    trace("ROLLBACK");
    if (!m_session) return notConnected();
    db::SqlOutcome out;
    m_session->rollback(out);
    return report(out);
}

bool Transaction::inBlock() const
{
    return m_session && m_session->inTransaction();
}

void Transaction::whenBlockEnds(std::function<void(bool committed)> ended)
{
    if (!ended) return;
    // told once: a block in doubt counts as not committed
    whenBlockEnds([ended = std::move(ended), told = std::make_shared<bool>(false)](bool committed, bool) {
        if (!std::exchange(*told, true)) ended(committed);
    }, {});
}

void Transaction::whenBlockEnds(std::function<void(bool committed, bool inDoubt)> ended)
{
    whenBlockEnds(std::move(ended), {});
}

void Transaction::whenBlockEnds(std::function<void(bool committed, bool inDoubt)> ended,
                                std::function<void(uint64_t since)> rolledBackTo)
{
    if (!ended) return;
    if (!inBlock()) {
        // (the block that has just ended in doubt, no statement sent since)
        if (m_session && !m_doubts.empty() && m_doubts.back().handle == m_session->handle() &&
            m_doubts.back().statement == m_session->statementsRun()) {
            m_doubts.back().waits.push_back(ended);
            ended(false, true);
            return;
        }
        ended(true, false);
        return;
    }
    m_blockEnds.push_back({++m_blockPoints, std::move(ended), std::move(rolledBackTo)});
    m_session->learnBlockId();
}

void Transaction::blockEnded(bool committed, bool inDoubt, int64_t blockId, uint64_t blockPoint)
{
    m_savepoints.clear();
    m_doubtTold = false;
    // Taken first: what is told may not add to the list it is told from.
    const std::vector<BlockWait> waiting = std::exchange(m_blockEnds, {});
    if (inDoubt && m_session) {
        Doubt d{blockId, blockPoint, m_session->handle(), m_session->statementsRun(), m_session->serverIdentity(), {}};
        for (const BlockWait& w : waiting) d.waits.push_back(w.ended);
        m_doubts.push_back(std::move(d));
    }
    for (const BlockWait& w : waiting) w.ended(committed, inDoubt);
}

void Transaction::settleDoubts()
{
    if (m_doubts.empty() || !m_session || m_session->inTransaction()) return;
    // Taken first: what is told may run statements, and end other blocks in doubt.
    std::vector<Doubt> asked = std::exchange(m_doubts, {});
    std::vector<std::pair<bool, Doubt>> answered;
    using Answer = db::SqlSession::BlockAnswer;
    for (Doubt& d : asked) {
        // (the same number on another server is another transaction)
        const bool itsServer = m_session && !d.server.empty() && d.server == m_session->serverIdentity();
        const Answer answer = itsServer ? m_session->blockAnswer(d.blockId, d.point) : Answer::NotYet;
        if (answer == Answer::Committed || answer == Answer::RolledBack) {
            answered.emplace_back(answer == Answer::Committed, std::move(d));
            continue;
        }
        // Its server went on from before the block: no answer of it will be the block's.
        if (answer == Answer::Never) d.server.clear();
        m_doubts.push_back(std::move(d));
    }
    for (const auto& [committed, d] : answered)
        for (const auto& w : d.waits) w(committed, false);
}

bool Transaction::tellsOfDoubt()
{
    if (!inBlock()) return true;
    return !std::exchange(m_doubtTold, true);
}

void Transaction::blockChanged(const db::BlockChange& change)
{
    using Kind = db::BlockChange::Kind;
    if (change.kind == Kind::Ended) {
        blockEnded(change.committed, change.inDoubt, change.blockId, change.blockPoint);
        return;
    }
    if (change.kind == Kind::SavepointSet) {
        m_savepoints.push_back({change.savepoint, ++m_blockPoints});
        return;
    }
    // The latest savepoint of the name; one not seen set (none should be) counts as set when the block began.
    auto named = std::find_if(m_savepoints.rbegin(), m_savepoints.rend(),
                              [&](const Savepoint& s) { return s.name == change.savepoint; });
    const size_t at = named == m_savepoints.rend() ? 0 : static_cast<size_t>(m_savepoints.rend() - named) - 1;
    if (change.kind == Kind::Released) {
        if (named != m_savepoints.rend()) m_savepoints.resize(at);
        return;
    }
    // Rolled back to it: the savepoint stays, those set after it go, and what was written after it is undone,
    // whoever set it: a wait that follows the block statement by statement is told where its undoing begins.
    const uint64_t since = named == m_savepoints.rend() ? 0 : named->at;
    m_savepoints.resize(named == m_savepoints.rend() ? 0 : at + 1);
    std::vector<BlockWait> kept, undone;
    std::vector<std::function<void(uint64_t)>> told;
    for (BlockWait& w : m_blockEnds) {
        if (w.rolledBackTo) told.push_back(w.rolledBackTo);
        (w.rolledBackTo || w.number < since ? kept : undone).push_back(std::move(w));
    }
    m_blockEnds = std::move(kept);
    for (const BlockWait& w : undone) w.ended(false, false);
    for (const auto& t : told) t(since);
}

int32_t Transaction::beginWriting(const std::vector<std::string>& tables)
{
    trace("BEGIN WRITING");
    if (!m_session) return notConnected();
    // A cursor not yet read to its end holds the database as it was when it opened. SQLite cannot write from
    // there once another connection has committed (it answers "database is locked" though no one holds a
    // lock), and PostgreSQL would drop the rows still to come. Closing it here would take them from the
    // script that reads them, so the script is asked to.
    const bool reading = std::any_of(m_cursors.begin(), m_cursors.end(), [](const db::Cursor* c) { return !c->m->atEnd; });
    if (reading && !m_session->inTransaction())
        return report(db::SqlOutcome::failure(
            "25001", "A cursor of this connection is still being read: fetch it to its end or close it first."));
    settleDoubts();
    db::SqlOutcome out;
    m_session->beginWriting(tables, out);
    return report(out);
}

bool Transaction::ensureTransaction()
{
    if (AutoCommit || m_session->inTransaction()) return true;
    db::SqlOutcome out;
    if (m_session->begin(out)) return true;
    report(out);
    return false;
}

int32_t Transaction::executeImmediate(std::string_view sql)
{
    return execute(sql, {});
}

int32_t Transaction::execute(std::string_view sql, const std::vector<Value>& params)
{
    trace("EXECUTE " + std::string(sql));
    if (!m_session) return notConnected();
    // One statement at a time, on both backends alike (one driver would run only the first of several); a
    // SQLite trigger is one, the ';' of its body's statements included.
    if (!db::isSingleStatement(sql) && !(m_session->backend() == db::Backend::SQLite && db::isSqliteTrigger(sql)))
        return report(db::SqlOutcome::failure("42000", "The text must be exactly one SQL statement."));
    if (!ensureTransaction()) return SQLCode;
    db::PositionalSql p = db::toPositional(sql);
    if (p.names.size() != params.size())
        return report(db::SqlOutcome::failure("07001", "The statement has " + std::to_string(p.names.size()) +
                                                           " placeholders but " + std::to_string(params.size()) +
                                                           " values were given."));
    QSqlQuery q(m_session->database());
    db::SqlOutcome out;
    bool ok = params.empty() ? m_session->run(q, p.sql, params, out) : m_session->runPrepared(p.sql, params, out);
    if (ok) {
        db::StatementKind kind = db::statementKind(sql);
        if (kind == db::StatementKind::Insert || kind == db::StatementKind::Update || kind == db::StatementKind::Delete) {
            if (out.rows == 0 && kind != db::StatementKind::Insert) out.code = 100;
        } else {
            out.rows = 0;
        }
    } else {
        m_session->park(std::move(q));
    }
    return report(out);
}

std::unique_ptr<db::Cursor> Transaction::openCursor(std::string_view sql, const std::vector<Value>& params)
{
    trace("OPEN CURSOR " + std::string(sql));
    if (!m_session) {
        notConnected();
        return nullptr;
    }
    if (!ensureTransaction()) return nullptr;
    db::PositionalSql p = db::toPositional(sql);
    if (p.names.size() != params.size()) {
        report(db::SqlOutcome::failure("07001", "The statement has " + std::to_string(p.names.size()) +
                                                    " placeholders but " + std::to_string(params.size()) +
                                                    " values were given."));
        return nullptr;
    }
    auto impl = std::make_unique<db::Cursor::Impl>();
    impl->tr = this;
    impl->query = QSqlQuery(m_session->database());
    db::SqlOutcome out;
    if (!m_session->run(impl->query, p.sql, params, out)) {
        m_session->park(std::move(impl->query));
        report(out);
        return nullptr;
    }
    out.rows = 0;
    QSqlRecord rec = impl->query.record();
    for (int i = 0; i < rec.count(); ++i) {
        impl->types.push_back(rec.field(i).metaType());
        impl->widths.push_back(std::max(rec.field(i).length(), 0));
        QByteArray n = rec.fieldName(i).toUtf8();
        impl->names.emplace_back(n.constData(), n.size());
    }
    if (m_session->backend() == db::Backend::PostgreSQL)
        for (int i = 0; i < rec.count(); ++i) impl->postgresTypes.push_back(db::SqlSession::postgresColumnType(impl->query, i));
    impl->open = true;
    report(out);
    std::unique_ptr<db::Cursor> cursor(new db::Cursor(std::move(impl)));
    m_cursors.push_back(cursor.get());
    return cursor;
}

void Transaction::closeCursors()
{
    auto cursors = m_cursors;
    for (db::Cursor* c : cursors) c->close();
    m_cursors.clear();
}

namespace db {

Cursor::Cursor(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

Cursor::~Cursor()
{
    close();
}

void Cursor::close()
{
    if (!m || !m->tr) return;
    m->query.finish();
    m->query = QSqlQuery();
    m->open = false;
    m->onRow = false;
    auto& list = m->tr->m_cursors;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m->tr = nullptr;
}

bool Cursor::isOpen() const
{
    return m && m->open;
}

int32_t Cursor::fetch()
{
    if (!isOpen()) return -1;
    Transaction* tr = m->tr;
    if (m->query.next()) {
        if (!convertRow()) {
            m->onRow = false;
            return tr->report(SqlOutcome::failure("22008", "Column \"" + m->names[m->row.size()] +
                                                             "\" holds a value that cannot be represented."));
        }
        m->onRow = true;
        SqlOutcome ok;
        ok.rows = 1;
        return tr->report(ok);
    }
    m->onRow = false;
    QSqlError e = m->query.lastError();
    if (e.isValid() && e.type() != QSqlError::NoError) return tr->report(tr->m_session->errorOf(e));
    m->atEnd = true;
    SqlOutcome end;
    end.code = 100;
    return tr->report(end);
}

namespace {
constexpr unsigned kPgBpchar = 1042, kPgDate = 1082, kPgTime = 1083, kPgTimestamp = 1114, kPgTimestampTz = 1184,
                   kPgTimeTz = 1266;
}  // namespace

bool Cursor::convertRow()
{
    m->row.clear();
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        const unsigned pgType = i < static_cast<int>(m->postgresTypes.size()) ? m->postgresTypes[i] : 0;
        const ValueType temporal = pgType == kPgDate                                  ? ValueType::Date
                                   : pgType == kPgTime || pgType == kPgTimeTz         ? ValueType::Time
                                   : pgType == kPgTimestamp || pgType == kPgTimestampTz ? ValueType::DateTime
                                                                                      : ValueType::Unset;
        if (temporal == ValueType::Unset) {
            // made where it is returned and moved once, into the row
            std::optional<Value> v = fromVariant(m->query.value(i), m->types[i]);
            if (!v) return false;
            m->row.push_back(std::move(*v));
            continue;
        }
        std::optional<Value> v;
        const char* text = SqlSession::postgresCellText(m->query, i);
        if (text) v = fromPostgresText(text, temporal);
        else if (m->query.isNull(i)) v = Value::nullOf(temporal);
        else v = fromVariant(m->query.value(i), m->types[i]);  // the driver's reading, to the millisecond
        if (!v) return false;
        m->row.push_back(std::move(*v));
    }
    return true;
}

bool Cursor::columnIsBlankPadded(int column) const
{
    if (column < 1 || column > columnCount() || column > static_cast<int>(m->postgresTypes.size())) return false;
    return m->postgresTypes[column - 1] == kPgBpchar;
}

int Cursor::columnCount() const
{
    return m ? static_cast<int>(m->types.size()) : 0;
}

std::string Cursor::columnName(int column) const
{
    if (column < 1 || column > columnCount()) return std::string();
    return m->names[column - 1];
}

ColumnKind Cursor::columnKind(int column) const
{
    if (column < 1 || column > columnCount()) return ColumnKind::Other;
    switch (m->types[column - 1].id()) {
    case QMetaType::QString: return ColumnKind::String;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return ColumnKind::Number;
    case QMetaType::QDate: return ColumnKind::Date;
    case QMetaType::QTime: return ColumnKind::Time;
    case QMetaType::QDateTime: return ColumnKind::DateTime;
    case QMetaType::QByteArray: return ColumnKind::Blob;
    case QMetaType::Bool: return ColumnKind::Boolean;
    default: return ColumnKind::Other;
    }
}

int Cursor::columnWidth(int column) const
{
    if (column < 1 || column > columnCount()) return 0;
    return m->widths[column - 1];
}

bool Cursor::columnIsInteger(int column) const
{
    if (column < 1 || column > columnCount()) return false;
    switch (m->types[column - 1].id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

Value Cursor::value(int column) const
{
    if (!m || !m->onRow || column < 1 || column > static_cast<int>(m->row.size())) return Value();
    return m->row[column - 1];
}

void Cursor::takeRow(std::vector<Value>& row)
{
    if (!m || !m->onRow) {
        row.clear();
        return;
    }
    // The vectors trade places: the row's storage is reused by the next fetch.
    std::swap(m->row, row);
    m->row.clear();
}

Value Cursor::take(int column)
{
    if (!m || !m->onRow || column < 1 || column > static_cast<int>(m->row.size())) return Value();
    return std::exchange(m->row[column - 1], Value());
}

}  // namespace db
}  // namespace vr
