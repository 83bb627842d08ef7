// Retrieve and Update of a DataPane. The statements are generated from the definition's update settings
// and the rows' status; the only text from outside that reaches SQL is the definition's own SELECT, and
// identifiers are checked and quoted before they are used.
#include "runtime/db/datapane_source.h"

#include <algorithm>
#include <optional>

#include "runtime/datapane/syntax/escape.h"
#include "runtime/db/sql_session.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_access.h"

namespace vr::db {

namespace {

constexpr const char* kSavepoint = "vr_pane_update";

struct ColumnUse {
    int data = 0;  // 0-based column of the pane data
    std::string quoted;  // the database column, quoted
    bool update = false;
    bool key = false;
};

struct Statement {
    SqlPreviewType type;
    std::string sql;
    std::vector<Value> params;
    dp::Buffer buffer;
    long row;
};

// Reports a failure that did not come from the database (no statement sent) the same way as one that did.
int fail(Transaction& tr, const PaneSqlEvents& ev, std::string_view state, const std::string& message,
         const std::string& sql, dp::Buffer buffer, long row)
{
    TransactionAccess::report(tr, SqlOutcome::failure(state, message, -1));
    if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, sql, buffer, row);
    return -1;
}

std::string columnPart(const std::string& dbName)
{
    size_t dot = dbName.rfind('.');
    return dot == std::string::npos ? dbName : dbName.substr(dot + 1);
}

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

Value argumentValue(const Value& v, const std::string& type)
{
    if (v.isNull()) return Value::nullOf(ValueType::String);
    std::string t = dp::lowerAscii(type);
    if (t == "string" && v.type() != ValueType::String) return Value(v.toString());
    return v;
}

int countPlaceholders(std::string_view sql) { return static_cast<int>(toPositional(sql).names.size()); }

}  // namespace

std::string checkSqlSelect(std::string_view sql)
{
    if (!isSingleStatement(sql)) return "The text must be exactly one SQL statement.";
    if (statementKind(sql) != StatementKind::Select) return "The statement must be a SELECT.";
    return {};
}

long retrievePane(Transaction& tr, const dp::PaneModel& model, dp::PaneData& data, const std::vector<Value>& args,
                  const PaneSqlEvents& ev)
{
    std::string select = model.table().get("retrieve");
    if (select.empty())
        return fail(tr, ev, "42000", "The DataPane object has no SELECT statement.", select, dp::Buffer::Primary, 0);
    if (!tr.isConnected()) {
        TransactionAccess::notConnected(tr);
        if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, select, dp::Buffer::Primary, 0);
        return -1;
    }
    Backend backend = TransactionAccess::session(tr)->backend();
    std::vector<std::string> names;
    for (const auto& c : model.columns()) {
        names.push_back(dp::lowerAscii(c.name));
        names.push_back(dp::lowerAscii(columnPart(c.attrs.get("dbname"))));
    }
    std::string sql = quoteReservedColumns(select, names, backend);
    if (ev.sqlPreview) {
        int answer = ev.sqlPreview(SqlPreviewFunction::Retrieve, SqlPreviewType::Select, sql, dp::Buffer::Primary, 0);
        if (answer == 1) return -1;
        if (answer == 2) return data.rowCount();
    }

    PositionalSql positional = toPositional(sql);
    std::vector<dp::RetrievalArgument> declared;
    try {
        declared = model.retrievalArguments();
    } catch (...) {
        return fail(tr, ev, "07001", "The retrieval arguments of the DataPane object are not valid.", sql,
                    dp::Buffer::Primary, 0);
    }
    std::vector<Value> params;
    for (const auto& name : positional.names) {
        auto it = std::find_if(declared.begin(), declared.end(),
                               [&](const dp::RetrievalArgument& a) { return dp::equalsIgnoreCase(a.name, name); });
        if (name.empty() || it == declared.end())
            return fail(tr, ev, "07001",
                        "The SELECT uses \"" + (name.empty() ? std::string("?") : ":" + name) +
                            "\", which is not a retrieval argument.",
                        sql, dp::Buffer::Primary, 0);
        size_t index = static_cast<size_t>(it - declared.begin());
        const Value& given = index < args.size() ? args[index] : Value();
        params.push_back(given.isUnset() ? Value::nullOf(ValueType::String) : argumentValue(given, it->type));
    }

    auto cursor = tr.openCursor(positional.sql, params);
    if (!cursor) {
        if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, sql, dp::Buffer::Primary, 0);
        return -1;
    }
    const int columns = std::min(cursor->columnCount(), data.columnCount());
    std::vector<bool> isChar(columns);
    for (int c = 0; c < columns; ++c) isChar[c] = data.columns()[c].kind == dp::ColumnKind::Char;
    std::vector<Value> row(data.columnCount());
    int32_t rc;
    while ((rc = cursor->fetch()) == 0) {
        for (int c = 0; c < columns; ++c) {
            Value v = cursor->value(c + 1);
            // char(n) pads with blanks; values must compare equal to what was stored
            if (isChar[c] && v.type() == ValueType::String && !v.isNull()) v = Value(rtrim(v.toString()));
            row[c] = std::move(v);
        }
        if (!data.appendRetrieved(row)) {
            cursor.reset();
            return fail(tr, ev, "22000",
                        "A retrieved value does not fit its column in row " + std::to_string(data.rowCount() + 1) + ".",
                        sql, dp::Buffer::Primary, data.rowCount() + 1);
        }
    }
    if (rc < 0) {
        if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, sql, dp::Buffer::Primary, 0);
        return -1;
    }
    return data.rowCount();
}

int updatePane(Transaction& tr, const dp::PaneModel& model, dp::PaneData& data, bool resetFlags, const PaneSqlEvents& ev)
{
    // --- what has to be sent
    struct Pending {
        dp::Buffer buffer;
        long row;
        uint32_t id;
        bool insert, update, remove;
        std::vector<int> modified;  // 0-based data columns
    };
    std::vector<Pending> pending;
    const auto& deleted = data.rowIds(dp::Buffer::Delete);
    for (size_t i = 0; i < deleted.size(); ++i) {
        dp::RowStatus s = data.statusById(deleted[i]);
        if (s == dp::RowStatus::NotModified || s == dp::RowStatus::DataModified)
            pending.push_back({dp::Buffer::Delete, static_cast<long>(i + 1), deleted[i], false, false, true, {}});
    }
    for (dp::Buffer b : {dp::Buffer::Primary, dp::Buffer::Filter}) {
        const auto& ids = data.rowIds(b);
        for (size_t i = 0; i < ids.size(); ++i) {
            dp::RowStatus s = data.statusById(ids[i]);
            if (s == dp::RowStatus::NewModified) {
                pending.push_back({b, static_cast<long>(i + 1), ids[i], true, false, false, {}});
            } else if (s == dp::RowStatus::DataModified) {
                Pending p{b, static_cast<long>(i + 1), ids[i], false, true, false, {}};
                for (int c = 1; c <= data.columnCount(); ++c)
                    if (data.getItemStatus(p.row, c, b) == 1) p.modified.push_back(c - 1);
                pending.push_back(std::move(p));
            }
        }
    }

    // --- the update settings
    const std::string table = model.table().get("update");
    std::vector<ColumnUse> uses;
    std::string firstSql = pending.empty() ? std::string() : "UPDATE " + table;
    auto settingsError = [&](const std::string& message) {
        return fail(tr, ev, "42000", message, std::string(), pending.empty() ? dp::Buffer::Primary : pending[0].buffer,
                    pending.empty() ? 0 : pending[0].row);
    };
    Backend backend = tr.isConnected() ? TransactionAccess::session(tr)->backend() : Backend::SQLite;
    std::string quotedTable;
    if (!pending.empty()) {
        if (table.empty()) return settingsError("The DataPane object has no update table.");
        auto q = quoteIdentifier(table, backend);
        if (!q) return settingsError("The update table \"" + table + "\" is not a valid name.");
        quotedTable = *q;
        for (size_t i = 0; i < model.columns().size(); ++i) {
            const auto& col = model.columns()[i];
            ColumnUse use;
            use.update = dp::lowerAscii(col.attrs.get("update")) == "yes";
            use.key = dp::lowerAscii(col.attrs.get("key")) == "yes";
            if (!use.update && !use.key) continue;
            std::string dbName = col.attrs.get("dbname");
            if (dbName.empty()) dbName = col.name;
            size_t dot = dbName.rfind('.');
            if (dot != std::string::npos && !dp::equalsIgnoreCase(dbName.substr(0, dot), table)) continue;
            auto qc = quoteIdentifier(columnPart(dbName), backend);
            if (!qc) return settingsError("The database name of column \"" + col.name + "\" is not a valid name.");
            use.quoted = *qc;
            use.data = data.columnNumber(col.name) - 1;
            if (use.data < 0) continue;
            uses.push_back(std::move(use));
        }
        if (std::none_of(uses.begin(), uses.end(), [](const ColumnUse& u) { return u.key; }))
            return settingsError("The DataPane object has no key column for its update table.");
    }
    const int where = std::atoi(model.table().get("updatewhere", "0").c_str());
    const bool keyInPlace = dp::lowerAscii(model.table().get("updatekeyinplace", "no")) == "yes";

    // --- the statements, in order
    auto isModified = [](const Pending& p, int dataColumn) {
        return std::find(p.modified.begin(), p.modified.end(), dataColumn) != p.modified.end();
    };
    auto whereClause = [&](const Pending& p, std::vector<Value>& params) {
        std::string w;
        for (const auto& u : uses) {
            bool include = u.key || (where == 1 && u.update) || (where == 2 && u.update && isModified(p, u.data));
            if (!include) continue;
            if (!w.empty()) w += " AND ";
            Value original = data.itemById(p.id, u.data, true);
            if (original.isNull()) {
                w += u.quoted + " IS NULL";
            } else {
                w += u.quoted + " = ?";
                params.push_back(std::move(original));
            }
        }
        return " WHERE " + w;
    };
    auto insertStatement = [&](const Pending& p) {
        Statement s{SqlPreviewType::Insert, "INSERT INTO " + quotedTable + " (", {}, p.buffer, p.row};
        std::string values;
        for (const auto& u : uses) {
            if (!u.update) continue;
            if (!values.empty()) {
                s.sql += ", ";
                values += ", ";
            }
            s.sql += u.quoted;
            values += '?';
            s.params.push_back(data.itemById(p.id, u.data, false));
        }
        s.sql += ") VALUES (" + values + ")";
        return s;
    };
    auto deleteStatement = [&](const Pending& p) {
        Statement s{SqlPreviewType::Delete, "DELETE FROM " + quotedTable, {}, p.buffer, p.row};
        s.sql += whereClause(p, s.params);
        return s;
    };

    std::vector<Statement> statements;
    for (const auto& p : pending) {
        if (p.remove) {
            statements.push_back(deleteStatement(p));
        } else if (p.insert) {
            if (std::any_of(uses.begin(), uses.end(), [](const ColumnUse& u) { return u.update; }))
                statements.push_back(insertStatement(p));
        } else {
            bool keyChanged = std::any_of(uses.begin(), uses.end(), [&](const ColumnUse& u) { return u.key && isModified(p, u.data); });
            bool anyUpdatable = std::any_of(uses.begin(), uses.end(), [&](const ColumnUse& u) { return u.update && isModified(p, u.data); });
            if (keyChanged && !keyInPlace) {
                statements.push_back(deleteStatement(p));
                statements.push_back(insertStatement(p));
                statements.back().buffer = p.buffer;
            } else if (anyUpdatable) {
                Statement s{SqlPreviewType::Update, "UPDATE " + quotedTable + " SET ", {}, p.buffer, p.row};
                bool first = true;
                for (const auto& u : uses) {
                    if (!u.update || !isModified(p, u.data)) continue;
                    s.sql += (first ? "" : ", ") + u.quoted + " = ?";
                    s.params.push_back(data.itemById(p.id, u.data, false));
                    first = false;
                }
                s.sql += whereClause(p, s.params);
                statements.push_back(std::move(s));
            }
        }
    }
    if (statements.empty()) {
        if (resetFlags) data.resetUpdate();
        TransactionAccess::report(tr, SqlOutcome{});
        return 1;
    }
    if (!tr.isConnected()) {
        TransactionAccess::notConnected(tr);
        if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, statements[0].sql, statements[0].buffer, statements[0].row);
        return -1;
    }

    // --- all or nothing: a block of our own under AutoCommit, else a savepoint in the caller's block
    SqlSession* session = TransactionAccess::session(tr);
    const bool ownBlock = tr.AutoCommit && !session->inTransaction();
    SqlOutcome out;
    if (ownBlock ? !session->begin(out) : tr.executeImmediate(std::string("SAVEPOINT ") + kSavepoint) != 0) {
        if (ownBlock) TransactionAccess::report(tr, out);
        if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, statements[0].sql, statements[0].buffer, statements[0].row);
        return -1;
    }
    auto undo = [&] {
        // keep the failure's codes for the caller; the undo's own answer does not matter
        int32_t code = tr.SQLCode, dbCode = tr.SQLDBCode;
        std::string text = tr.SQLErrText;
        int32_t nrows = tr.SQLNRows;
        SqlOutcome ignored;
        if (ownBlock) {
            session->rollback(ignored);
        } else if (session->isAlive()) {
            session->execDirect(std::string("ROLLBACK TO SAVEPOINT ") + kSavepoint, ignored);
            session->execDirect(std::string("RELEASE SAVEPOINT ") + kSavepoint, ignored);
        }
        tr.SQLCode = code;
        tr.SQLDBCode = dbCode;
        tr.SQLErrText = text;
        tr.SQLNRows = nrows;
        return -1;
    };

    for (auto& s : statements) {
        std::string sql = s.sql;
        if (ev.sqlPreview) {
            int answer = ev.sqlPreview(SqlPreviewFunction::Update, s.type, sql, s.buffer, s.row);
            if (answer == 1) {
                TransactionAccess::report(tr, SqlOutcome{});
                return undo();
            }
            if (answer == 2) continue;
        }
        std::vector<Value> noParams;
        const std::vector<Value>* params = &s.params;
        if (sql != s.sql && countPlaceholders(sql) != static_cast<int>(s.params.size())) {
            if (countPlaceholders(sql) != 0) {
                fail(tr, ev, "07001", "The replaced statement does not take the row's values.", sql, s.buffer, s.row);
                return undo();
            }
            params = &noParams;
        }
        int32_t rc = tr.execute(sql, *params);
        if (rc < 0) {
            if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, sql, s.buffer, s.row);
            return undo();
        }
        if (rc == 100 || (s.type != SqlPreviewType::Insert && tr.SQLNRows == 0)) {
            fail(tr, ev, "02000", "Row changed between retrieve and update.", sql, s.buffer, s.row);
            return undo();
        }
    }
    bool finished = ownBlock ? session->commit(out)
                             : session->execDirect(std::string("RELEASE SAVEPOINT ") + kSavepoint, out);
    if (!finished) {
        TransactionAccess::report(tr, out);
        if (ev.dbError) ev.dbError(tr.SQLDBCode, tr.SQLErrText, std::string(), dp::Buffer::Primary, 0);
        return undo();
    }
    TransactionAccess::report(tr, SqlOutcome{});
    if (resetFlags) data.resetUpdate();
    return 1;
}

}  // namespace vr::db
