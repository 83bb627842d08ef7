// Retrieve and Update of a DataPane. The statements are generated from the definition's update settings
// and the rows' status; the only text from outside that reaches SQL is the definition's own SELECT, and
// identifiers are checked and quoted before they are used.
#include "runtime/db/datapane_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "runtime/core/number_text.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/db/pane_sql.h"
#include "runtime/db/qt/sql_session.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/transaction.h"
#include "runtime/db/qt/transaction_access.h"

namespace vr::db {

namespace {

constexpr const char* kSavepoint = "vr_pane_update";

struct ColumnUse {
    int index = 0;  // 0-based column of the definition
    std::string quoted;  // the database column, quoted
    bool update = false;
    bool key = false;
};

struct Statement {
    SqlPreviewType type;
    const std::string* sql;  // shared by every statement of the same shape
    dp::Buffer buffer;
    long row;
    // The statement's values: a run of the list every statement keeps its values in, each pointing at the
    // change's own value, which outlives the statements.
    size_t firstParam = 0, paramCount = 0;
    // The change the statement writes (its index), and for a new row's INSERT whose key columns hold NULL
    // the columns (of `uses`) whose values the database gives and the statement reads back.
    size_t change = 0;
    std::vector<size_t> givenKeys;
    size_t writesAt = 0;  // where its columns' uses begin in the list of them (dp::StatementWrite)
};

// A failure found before anything was sent, reported like one from the database.
bool fail(Transaction& tr, PaneSqlFailure& f, std::string_view state, const std::string& message, std::string sql,
          dp::Buffer buffer, long row)
{
    TransactionAccess::report(tr, SqlOutcome::failure(state, message, -1));
    f = {tr.SQLDBCode, tr.SQLErrText, TransactionAccess::errTextWithoutValues(tr), std::move(sql), buffer, row};
    return false;
}

// The transaction's last failure.
bool failed(Transaction& tr, PaneSqlFailure& f, std::string sql, dp::Buffer buffer, long row)
{
    f = {tr.SQLDBCode, tr.SQLErrText, TransactionAccess::errTextWithoutValues(tr), std::move(sql), buffer, row};
    return false;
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

// The decimal nearest to `x` with `places` fraction digits; nullopt for a non-finite or too large number.
std::optional<Decimal> decimalAtPlaces(double x, int places)
{
    if (!std::isfinite(x) || std::fabs(x) >= 1e30 || places < 0 || places > Decimal::kMaxScale) return std::nullopt;
    return Decimal::parse(numtext::fixed(x, places));
}

Value argumentValue(const Value& v, const std::string& type)
{
    if (v.isNull()) return Value::nullOf(ValueType::String);
    if (vr::lowerAscii(type) == "string" && v.type() != ValueType::String) return Value(v.toString());
    return v;
}

int countPlaceholders(std::string_view sql) { return static_cast<int>(toPositional(sql).names.size()); }

bool connectedBackend(Transaction& tr, PaneSqlFailure& f, const std::string& sql, dp::Buffer b, long row)
{
    if (tr.isConnected()) return true;
    TransactionAccess::notConnected(tr);
    return failed(tr, f, sql, b, row);
}

// The query criteria as a condition with '?' for every value; "" when there are none.
bool criteriaCondition(const dp::PaneModel& model, const std::vector<std::vector<dp::CriteriaCell>>& criteria,
                       Backend backend, std::string& condition, std::vector<Value>& params, std::string& error)
{
    std::string rows;
    for (const auto& row : criteria) {
        std::string cells;
        for (const auto& cell : row) {
            if (cell.terms.empty()) continue;
            if (cell.column < 0 || cell.column >= static_cast<int>(model.columns().size())) {
                error = "A query criterion names no column.";
                return false;
            }
            const auto& col = model.columns()[cell.column];
            std::string dbName = col.attrs.get("dbname");
            auto quoted = quoteIdentifier(dbName.empty() ? col.name : dbName, backend);
            if (!quoted) {
                error = "The database name of column \"" + col.name + "\" is not a valid name.";
                return false;
            }
            std::string terms;
            for (const auto& t : cell.terms) {
                static const char* const kOps[] = {"=", "<", ">", "<=", ">=", "<>"};
                std::string op = t.op.empty() ? "=" : t.op;
                if (std::none_of(std::begin(kOps), std::end(kOps), [&](const char* o) { return op == o; })) {
                    error = "A query criterion has an unknown operator.";
                    return false;
                }
                if (!terms.empty()) terms += vr::lowerAscii(t.connector) == "or" ? " OR " : " AND ";
                if (t.value.isNull()) {
                    terms += *quoted + (op == "<>" ? " IS NOT NULL" : " IS NULL");
                } else {
                    terms += *quoted + " " + op + " ?";
                    params.push_back(t.value);
                }
            }
            cells += (cells.empty() ? "(" : " AND (") + terms + ")";
        }
        if (!cells.empty()) rows += (rows.empty() ? "(" : " OR (") + cells + ")";
    }
    condition = rows;
    return true;
}

}  // namespace

std::string checkSqlSelect(std::string_view sql)
{
    if (!isSingleStatement(sql)) return "The text must be exactly one SQL statement.";
    if (statementKind(sql) != StatementKind::Select) return "The statement must be a SELECT.";
    return {};
}

bool retrieveRows(Transaction& tr, const dp::PaneModel& model, const std::vector<Value>& args,
                  const std::vector<std::vector<dp::CriteriaCell>>& criteria, const PreviewHook& preview,
                  const std::function<bool(std::vector<Value>&)>& row, PaneSqlFailure& f)
{
    const dp::Buffer primary = dp::Buffer::Primary;
    std::string select = model.table().get("retrieve");
    if (select.empty()) return fail(tr, f, "42000", "The DataPane object has no SELECT statement.", select, primary, 0);
    if (!connectedBackend(tr, f, select, primary, 0)) return false;
    Backend backend = TransactionAccess::session(tr)->backend();
    std::vector<std::string> names;
    for (const auto& c : model.columns()) {
        names.push_back(vr::lowerAscii(c.name));
        names.push_back(vr::lowerAscii(columnPart(c.attrs.get("dbname"))));
    }
    std::string sql = quoteReservedColumns(select, names, backend);

    std::vector<Value> criteriaParams;
    std::string condition, error;
    if (!criteriaCondition(model, criteria, backend, condition, criteriaParams, error))
        return fail(tr, f, "42000", error, sql, primary, 0);
    if (!condition.empty()) {
        // The criteria's '?' come after the SELECT's own placeholders only when the WHERE is last;
        // named placeholders keep them apart whatever the order.
        std::string named = condition;
        std::string renamed;
        int n = 0;
        for (char c : named) {
            if (c == '?') renamed += ":vr_criterion_" + std::to_string(++n);
            else renamed += c;
        }
        std::string why;
        auto withCriteria = addWhereCondition(sql, renamed, &why);
        if (!withCriteria) return fail(tr, f, "42000", "Query criteria cannot be added: " + why, sql, primary, 0);
        sql = *withCriteria;
    }
    if (preview) {
        int answer = preview(SqlPreviewFunction::Retrieve, SqlPreviewType::Select, sql, primary, 0);
        if (answer == 1 || answer == 2) return true;  // no select sent: no rows
    }

    std::vector<dp::RetrievalArgument> declared;
    try {
        declared = model.retrievalArguments();
    } catch (...) {
        return fail(tr, f, "07001", "The retrieval arguments of the DataPane object are not valid.", sql, primary, 0);
    }
    PositionalSql positional = toPositional(sql);
    std::vector<Value> params;
    for (const auto& name : positional.names) {
        if (name.rfind("vr_criterion_", 0) == 0) {
            size_t k = static_cast<size_t>(std::atoi(name.c_str() + 13));
            if (k >= 1 && k <= criteriaParams.size()) {
                params.push_back(criteriaParams[k - 1]);
                continue;
            }
        }
        auto it = std::find_if(declared.begin(), declared.end(),
                               [&](const dp::RetrievalArgument& a) { return vr::equalsIgnoreCase(a.name, name); });
        if (name.empty() || it == declared.end())
            return fail(tr, f, "07001",
                        "The SELECT uses \"" + (name.empty() ? std::string("?") : ":" + name) +
                            "\", which is not a retrieval argument.",
                        sql, primary, 0);
        size_t index = static_cast<size_t>(it - declared.begin());
        const Value& given = index < args.size() ? args[index] : Value();
        params.push_back(given.isUnset() ? Value::nullOf(ValueType::String) : argumentValue(given, it->type));
    }

    auto cursor = tr.openCursor(positional.sql, params);
    if (!cursor) return failed(tr, f, sql, primary, 0);
    const int columns = static_cast<int>(model.columns().size());
    const int fetched = std::min(cursor->columnCount(), columns);
    // Only a column the database pads (char(n)) is right-trimmed: there the trimmed and the padded text are
    // the same value to the database, so the row stays found by its key. Any other text keeps its blanks,
    // which may be all that tells two rows apart.
    std::vector<bool> padded(columns);
    std::vector<int> decimalPlaces(columns, -1);
    for (int c = 0; c < fetched; ++c) {
        const dp::ColumnType& type = model.columns()[c].type;
        padded[c] = type.isString() && cursor->columnIsBlankPadded(c + 1);
        if (type.kind == dp::ColumnType::Kind::Decimal) decimalPlaces[c] = type.size;
    }
    bool adjusted = false;
    for (int c = 0; c < fetched; ++c) adjusted = adjusted || padded[c] || decimalPlaces[c] >= 0;
    std::vector<Value> values(columns);
    int32_t rc;
    while ((rc = cursor->fetch()) == 0) {
        // The row's values are taken whole; a column the pane has and the query lacks stays unset.
        cursor->takeRow(values);
        values.resize(static_cast<size_t>(columns));
        for (int c = 0; adjusted && c < fetched; ++c) {
            Value& v = values[c];
            if (padded[c] && !v.isNull()) {
                const std::string* text = v.getIf<std::string>();
                if (text && !text->empty() && text->back() == ' ') v = Value(rtrim(*text));
            }
            // A decimal stored as a floating-point number (SQLite) is read at the column's own places, not
            // at the 15 digits a double converts with.
            if (decimalPlaces[c] >= 0 && !v.isNull() && v.type() == ValueType::Double)
                if (auto d = decimalAtPlaces(v.toDouble(), decimalPlaces[c])) v = Value(*d);
        }
        if (!row(values)) break;
    }
    if (rc < 0) return failed(tr, f, sql, primary, 0);
    return true;
}

bool applyChanges(Transaction& tr, const dp::PaneModel& model, const std::vector<PaneChange>& changes,
                  const PreviewHook& preview, PaneSqlFailure& f, const KeyGiven& keyGiven, const ChangeSkipped& skipped,
                  const StatementWritten& wrote)
{
    if (changes.empty()) {
        TransactionAccess::report(tr, SqlOutcome{});
        return true;
    }
    const dp::Buffer firstBuffer = changes[0].buffer;
    const long firstRow = changes[0].row;

    // --- the update settings
    const std::string table = model.table().get("update");
    if (!connectedBackend(tr, f, std::string(), firstBuffer, firstRow)) return false;
    SqlSession* session = TransactionAccess::session(tr);
    const Backend backend = session->backend();
    if (table.empty()) return fail(tr, f, "42000", "The DataPane object has no update table.", "", firstBuffer, firstRow);
    auto quotedTable = quoteIdentifier(table, backend);
    if (!quotedTable)
        return fail(tr, f, "42000", "The update table \"" + table + "\" is not a valid name.", "", firstBuffer, firstRow);
    std::vector<ColumnUse> uses;
    for (size_t i = 0; i < model.columns().size(); ++i) {
        const auto& col = model.columns()[i];
        ColumnUse use;
        use.index = static_cast<int>(i);
        use.update = vr::lowerAscii(col.attrs.get("update")) == "yes";
        use.key = vr::lowerAscii(col.attrs.get("key")) == "yes";
        if (!use.update && !use.key) continue;
        std::string dbName = col.attrs.get("dbname");
        if (dbName.empty()) dbName = col.name;
        size_t dot = dbName.rfind('.');
        if (dot != std::string::npos && !vr::equalsIgnoreCase(dbName.substr(0, dot), table)) continue;
        auto qc = quoteIdentifier(columnPart(dbName), backend);
        if (!qc)
            return fail(tr, f, "42000", "The database name of column \"" + col.name + "\" is not a valid name.", "",
                        firstBuffer, firstRow);
        use.quoted = *qc;
        uses.push_back(std::move(use));
    }
    if (std::none_of(uses.begin(), uses.end(), [](const ColumnUse& u) { return u.key; }))
        return fail(tr, f, "42000", "The DataPane object has no key column for its update table.", "", firstBuffer,
                    firstRow);
    const int where = std::atoi(model.table().get("updatewhere", "0").c_str());
    const bool keyInPlace = vr::lowerAscii(model.table().get("updatekeyinplace", "no")) == "yes";

    // --- the statements, in the order of the changes
    static const Value kMissing = Value::nullOf(ValueType::String);
    auto at = [](std::span<const Value> v, int i) { return i < static_cast<int>(v.size()) ? &v[i] : &kMissing; };
    auto isModified = [](const PaneChange& c, int i) { return i < static_cast<int>(c.modified.size()) && c.modified[i]; };
    auto isNullAt = [](std::span<const Value> v, int i) { return i >= static_cast<int>(v.size()) || v[i].isNull(); };
    auto inWhere = [&](const PaneChange& c, const ColumnUse& u) {
        return u.key || (where == 1 && u.update) || (where == 2 && u.update && isModified(c, u.index));
    };
    // Statements of one shape (the same columns set, the same NULLs compared) share one text, built once:
    // only the values differ from row to row, and rows in a run of one shape do not look it up again.
    std::unordered_map<std::string, std::string> texts;
    std::string shape, lastShape;
    const std::string* lastText = nullptr;
    auto textOf = [&](const auto& build) {
        if (lastText && shape == lastShape) return lastText;
        auto it = texts.find(shape);
        if (it == texts.end()) it = texts.emplace(shape, build()).first;
        lastShape = shape;
        return lastText = &it->second;
    };
    std::vector<const Value*> params;
    params.reserve(changes.size());
    // What each statement writes, as it is made: a run of `cols` uses (dp::StatementWrite::Column) each.
    const size_t cols = model.columns().size();
    std::vector<uint8_t> writes;
    if (wrote) writes.reserve(changes.size() * cols);
    auto writesOf = [&](Statement& s, const auto& use) {
        if (!wrote) return;
        s.writesAt = writes.size();
        writes.resize(writes.size() + cols, 0);
        for (size_t k = 0; k < uses.size(); ++k) writes[s.writesAt + static_cast<size_t>(uses[k].index)] = use(k);
    };
    auto paramsFrom = [&](Statement& s, size_t first) {
        s.firstParam = first;
        s.paramCount = params.size() - first;
    };
    auto addWhereShape = [&](const PaneChange& c) {
        for (const auto& u : uses) shape += !inWhere(c, u) ? '-' : isNullAt(c.originals, u.index) ? 'n' : '=';
    };
    auto whereText = [&](const PaneChange& c) {
        std::string w;
        for (const auto& u : uses) {
            if (!inWhere(c, u)) continue;
            if (!w.empty()) w += " AND ";
            w += u.quoted + (isNullAt(c.originals, u.index) ? " IS NULL" : " = ?");
        }
        return " WHERE " + w;
    };
    auto whereParams = [&](const PaneChange& c) {
        for (const auto& u : uses)
            if (inWhere(c, u) && !isNullAt(c.originals, u.index)) params.push_back(&c.originals[u.index]);
    };
    auto insertStatement = [&](const PaneChange& c) {
        Statement s{SqlPreviewType::Insert, nullptr, c.buffer, c.row};
        // A key a new row leaves empty is the database's to give (a serial, an identity, a default): it is
        // left out of the INSERT rather than sent as NULL, and read back as the row is written. Where the
        // column has no default the database puts NULL there, as if it had been sent.
        const bool isNew = c.kind == PaneChange::Kind::Insert;
        auto leftOut = [&](const ColumnUse& u) { return isNew && u.key && isNullAt(c.values, u.index); };
        // The keys of a row that others belong to are read back too, whatever the database made of them.
        if (keyGiven && isNew)
            for (size_t k = 0; k < uses.size(); ++k)
                if (uses[k].key && (c.readKeys || leftOut(uses[k]))) s.givenKeys.push_back(k);
        // The keys are read from the row the INSERT answers where the database can answer it.
        const bool returning = !s.givenKeys.empty() && session->answersReturning();
        auto given = [&](size_t k) { return std::find(s.givenKeys.begin(), s.givenKeys.end(), k) != s.givenKeys.end(); };
        shape = returning ? "R" : "I";
        for (size_t k = 0; k < uses.size(); ++k)
            shape += leftOut(uses[k]) ? 'o' : !uses[k].update ? (given(k) ? 'k' : '-') : given(k) ? 'g' : 's';
        s.sql = textOf([&] {
            std::string names, marks;
            for (const auto& u : uses) {
                if (!u.update || leftOut(u)) continue;
                names += (names.empty() ? "" : ", ") + u.quoted;
                marks += marks.empty() ? "?" : ", ?";
            }
            std::string t = "INSERT INTO " + *quotedTable;
            t += names.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")";
            if (returning) {
                t += " RETURNING ";
                for (size_t g = 0; g < s.givenKeys.size(); ++g) t += (g ? ", " : "") + uses[s.givenKeys[g]].quoted;
            }
            return t;
        });
        const size_t first = params.size();
        for (const auto& u : uses)
            if (u.update && !leftOut(u)) params.push_back(at(c.values, u.index));
        paramsFrom(s, first);
        writesOf(s, [&](size_t k) {
            return static_cast<uint8_t>((uses[k].update && !leftOut(uses[k]) ? dp::StatementWrite::Sets : 0) |
                                        (given(k) ? dp::StatementWrite::ReadsBack : 0));
        });
        return s;
    };
    auto deleteStatement = [&](const PaneChange& c) {
        shape = "D";
        addWhereShape(c);
        Statement s{SqlPreviewType::Delete, textOf([&] { return "DELETE FROM " + *quotedTable + whereText(c); }), c.buffer, c.row};
        const size_t first = params.size();
        whereParams(c);
        paramsFrom(s, first);
        writesOf(s, [&](size_t k) { return static_cast<uint8_t>(inWhere(c, uses[k]) ? dp::StatementWrite::FindsBy : 0); });
        return s;
    };
    const bool anyUpdatable = std::any_of(uses.begin(), uses.end(), [](const ColumnUse& u) { return u.update; });
    std::vector<Statement> statements;
    statements.reserve(changes.size());
    for (size_t index = 0; index < changes.size(); ++index) {
        const PaneChange& c = changes[index];
        const size_t before = statements.size();
        if (c.kind == PaneChange::Kind::Delete) {
            statements.push_back(deleteStatement(c));
        } else if (c.kind == PaneChange::Kind::Insert) {
            if (anyUpdatable) statements.push_back(insertStatement(c));
        } else {
            bool keyChanged = std::any_of(uses.begin(), uses.end(), [&](const ColumnUse& u) { return u.key && isModified(c, u.index); });
            bool changed = std::any_of(uses.begin(), uses.end(), [&](const ColumnUse& u) { return u.update && isModified(c, u.index); });
            if (keyChanged && !keyInPlace) {
                statements.push_back(deleteStatement(c));
                statements.push_back(insertStatement(c));
            } else if (changed) {
                auto isSet = [&](const ColumnUse& u) { return u.update && isModified(c, u.index); };
                shape = "U";
                for (const auto& u : uses) shape += isSet(u) ? 's' : '-';
                addWhereShape(c);
                const std::string* text = textOf([&] {
                    std::string t = "UPDATE " + *quotedTable + " SET ";
                    bool first = true;
                    for (const auto& u : uses) {
                        if (!isSet(u)) continue;
                        t += (first ? "" : ", ") + u.quoted + " = ?";
                        first = false;
                    }
                    return t + whereText(c);
                });
                Statement s{SqlPreviewType::Update, text, c.buffer, c.row};
                const size_t first = params.size();
                for (const auto& u : uses)
                    if (isSet(u)) params.push_back(at(c.values, u.index));
                whereParams(c);
                paramsFrom(s, first);
                writesOf(s, [&](size_t k) {
                    return static_cast<uint8_t>((isSet(uses[k]) ? dp::StatementWrite::Sets : 0) |
                                                (inWhere(c, uses[k]) ? dp::StatementWrite::FindsBy : 0));
                });
                statements.push_back(s);
            }
        }
        for (size_t n = before; n < statements.size(); ++n) statements[n].change = index;
    }
    if (statements.empty()) {
        TransactionAccess::report(tr, SqlOutcome{});
        return true;
    }

    // --- all or nothing: a block of its own under AutoCommit, else a savepoint in the caller's block
    const bool ownBlock = tr.AutoCommit && !session->inTransaction();
    // The session of this block, as long as no sqlpreview script disconnected or destroyed the transaction.
    const int32_t handle = session->handle();
    auto sameSession = [&] {
        const SqlSession* now = TransactionAccess::session(tr);
        return !tr.isDestroyed() && now == session && now->handle() == handle;
    };
    SqlOutcome out;
    if (ownBlock ? !session->begin(out) : tr.executeImmediate(std::string("SAVEPOINT ") + kSavepoint) != 0) {
        if (ownBlock) TransactionAccess::report(tr, out);
        return failed(tr, f, *statements[0].sql, statements[0].buffer, statements[0].row);
    }
    // Where the block the update runs in ends before the update does (the application's COMMIT or ROLLBACK,
    // sent from its sqlpreview, or a rollback to a savepoint set before this one), the update stops there: no
    // statement of it, its undo included, runs outside the block it began in. A rollback to a savepoint set
    // since it began (the application's own, or this one's) undoes the statements sent from that savepoint on.
    struct BlockEnd {
        bool watching = true, ended = false, committed = false, inDoubt = false;
        uint64_t start = 0;  // the block's point when the update began
        std::vector<uint64_t> undoneSince;  // the points of those savepoints, as they were rolled back to
    };
    const auto blockEnd = std::make_shared<BlockEnd>();
    struct StopWatching {
        BlockEnd& end;
        ~StopWatching() { end.watching = false; }
    } stopWatching{*blockEnd};
    if (tr.inBlock()) {
        blockEnd->start = tr.blockPoint();
        tr.whenBlockEnds(
            [blockEnd](bool committed, bool inDoubt) {
                if (!blockEnd->watching || blockEnd->ended) return;
                blockEnd->ended = true;
                blockEnd->committed = committed;
                blockEnd->inDoubt = inDoubt;
            },
            [blockEnd](uint64_t since) {
                if (!blockEnd->watching || blockEnd->ended) return;
                // (set before the update's own savepoint: that one is gone, and all it held)
                if (since < blockEnd->start) blockEnd->ended = true;
                else blockEnd->undoneSince.push_back(since);
            });
    }
    // The point each statement was sent at (0: not sent), and whether the database still holds it. Each
    // statement settles on its own: one a rollback to a savepoint undid is not written, and its change stays
    // to be saved as far as it is not, as for one the SQL preview skipped (of a changed key, the INSERT undone
    // after its DELETE stood is to be made anew, the DELETE never sent again).
    std::vector<uint64_t> sentAt(statements.size(), 0);
    std::vector<uint8_t> stands(statements.size(), 0);
    size_t undoneSeen = 0;
    auto noteUndone = [&](size_t sent) {
        for (; undoneSeen < blockEnd->undoneSince.size(); ++undoneSeen)
            for (size_t n = 0; n < sent; ++n)
                if (stands[n] && sentAt[n] != 0 && sentAt[n] >= blockEnd->undoneSince[undoneSeen]) {
                    stands[n] = 0;
                    if (skipped) skipped(statements[n].change);
                }
    };
    // The statements before `end` that the database holds, handed on with what each writes.
    auto handWritten = [&](size_t end) {
        if (!wrote) return;
        for (size_t n = 0; n < end; ++n) {
            if (!stands[n]) continue;
            const Statement& s = statements[n];
            using Kind = dp::StatementWrite::Kind;
            wrote({s.type == SqlPreviewType::Delete ? Kind::Delete : s.type == SqlPreviewType::Insert ? Kind::Insert : Kind::Update,
                   s.change, std::span<const uint8_t>(writes.data() + s.writesAt, cols)});
        }
    };
    // What a commit kept of the statements before `s` is written (a changed key's DELETE before its INSERT
    // included); what a rollback undid is not; what a COMMIT left unanswered is in doubt.
    auto endedEarly = [&](const Statement& s, const std::string& text) {
        fail(tr, f, "2D000", "The transaction ended during the save.", text, s.buffer, s.row);
        f.blockEnded = true;
        f.blockCommitted = blockEnd->committed;
        f.inDoubt = blockEnd->inDoubt;
        if (blockEnd->committed || blockEnd->inDoubt) {
            f.keptChanges = s.change;
            handWritten(static_cast<size_t>(&s - statements.data()));
        }
        return false;
    };
    auto undo = [&] {
        // the failure's codes stay for the caller; the undo's own answer does not matter
        if (blockEnd->ended) return false;
        int32_t code = tr.SQLCode, dbCode = tr.SQLDBCode, nrows = tr.SQLNRows;
        std::string text = tr.SQLErrText;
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
        return false;
    };

    // The keys the database gave a new row, as it left the row when the statement ended (after its triggers),
    // and only from the one row the statement wrote: a key is known only when the row it finds is that row,
    // not another a trigger left on the same key. A key that no longer finds that row, or whose row cannot
    // be told apart, is unknown and handed on empty, so that the rows that belong to the new row wait
    // (dp::PaneData::masterWait); one that cannot be read at all is not handed on.
    // PostgreSQL, read where a new row's keys are first read back: whether an INSERT into the update table runs
    // anything that could move its row or leave another on its key (a trigger or a rule, on the table, on a
    // partition of it, or on what a view writes; a foreign table, whose own server's triggers are not seen
    // here), and whether every table its row can land in keeps it at a
    // physical place (a plain table, a partitioned one and its partitions). Where something could move the row
    // and it has a place, the program's own INSERT answers that place after its keys (`place`), in the text it
    // runs, never in the text the SQL preview sees. Read again where a sqlpreview script ran statements since
    // (it may have made a trigger).
    struct TableFacts {
        bool movers = true, stored = false, place = false;
    };
    std::optional<TableFacts> facts;
    bool factsStale = false;
    auto readFacts = [&](const Statement& s) {
        static const std::string query =
            "SELECT pg_catalog.bool_or(c.relkind = 'f' OR EXISTS (SELECT 1 FROM pg_catalog.pg_trigger t WHERE t.tgrelid = "
            "c.oid AND NOT t.tgisinternal AND t.tgtype & 4 <> 0) OR EXISTS (SELECT 1 FROM pg_catalog.pg_rewrite w "
            "WHERE w.ev_class = c.oid AND w.ev_type = '3')), pg_catalog.bool_and(c.relkind IN ('r', 'p')) FROM (WITH "
            "RECURSIVE rel(oid) AS (SELECT CAST(pg_catalog.to_regclass(?) AS oid) UNION SELECT e.child FROM rel "
            "JOIN (SELECT i.inhparent AS parent, i.inhrelid AS child FROM pg_catalog.pg_inherits i JOIN "
            "pg_catalog.pg_class p ON p.oid = i.inhparent WHERE p.relkind = 'p' UNION ALL SELECT r.ev_class, d.refobjid "
            "FROM pg_catalog.pg_rewrite r JOIN pg_catalog.pg_depend d ON d.classid = CAST('pg_catalog.pg_rewrite' AS "
            "pg_catalog.regclass) AND d.objid = r.oid WHERE r.ev_type = '1' AND d.refclassid = "
            "CAST('pg_catalog.pg_class' AS pg_catalog.regclass) AND d.refobjid <> r.ev_class) e ON e.parent = rel.oid) "
            "SELECT oid FROM rel) rel JOIN pg_catalog.pg_class c ON c.oid = rel.oid";
        const Value name(*quotedTable);
        const Value* param = &name;
        TransactionAccess::trace(tr, query);
        std::vector<Value> found;
        SqlOutcome out;
        if (!session->runPreparedRow(query, std::span<const Value* const>(&param, 1), found, out)) {
            TransactionAccess::report(tr, out);
            return failed(tr, f, query, s.buffer, s.row);
        }
        TableFacts now;  // (a relation not found: nothing known)
        if (found.size() == 2) {
            now.movers = found[0].isNull() || found[0].toBool();
            now.stored = !found[1].isNull() && found[1].toBool();
        }
        if (facts) {
            facts->movers = now.movers;
            return true;
        }
        now.place = now.stored && now.movers;
        facts = now;
        return true;
    };
    // The text the program runs for its own INSERT: where the row is followed, the place it wrote answered too.
    std::unordered_map<const std::string*, std::string> placedTexts;
    auto runText = [&](const Statement& s) -> const std::string& {
        if (!facts || !facts->place || s.givenKeys.empty()) return *s.sql;
        auto [it, made] = placedTexts.try_emplace(s.sql);
        if (made) it->second = *s.sql + ", tableoid, ctid";
        return it->second;
    };
    auto handOn = [&](const Statement& s, std::span<const Value> keys) {
        for (size_t g = 0; g < s.givenKeys.size(); ++g)
            keyGiven(s.change, uses[s.givenKeys[g]].index, g < keys.size() ? keys[g] : kMissing);
    };
    // The condition that a row holds every key of the table, those read (`row`) and those sent, its values
    // added to `params`; `alias` names the row.
    auto keysHeld = [&](const Statement& s, std::span<const Value> row, const std::string& alias,
                        std::vector<const Value*>& params) {
        const PaneChange& c = changes[s.change];
        std::string held;
        for (size_t k = 0; k < uses.size(); ++k) {
            if (!uses[k].key) continue;
            const auto g = std::find(s.givenKeys.begin(), s.givenKeys.end(), k);
            const Value* v = g != s.givenKeys.end() ? &row[static_cast<size_t>(g - s.givenKeys.begin())] : at(c.values, uses[k].index);
            held += (held.empty() ? "" : " AND ") + alias + uses[k].quoted;
            held += v->isNull() ? " IS NULL" : " = ?";
            if (!v->isNull()) params.push_back(v);
        }
        return held;
    };
    // Whether a row holding every key of the table is there; on PostgreSQL `where` narrows it to one
    // physical row.
    auto rowHolds = [&](const Statement& s, std::span<const Value> row, const std::string& where,
                        std::vector<const Value*> params) {
        const std::string check =
            "SELECT 1 FROM " + *quotedTable + " WHERE " + where + (where.empty() ? "" : " AND ") + keysHeld(s, row, "", params);
        TransactionAccess::trace(tr, check);
        std::vector<Value> found;
        SqlOutcome ignored;
        return session->runPreparedRow(check, params, found, ignored) ? std::optional<bool>(!found.empty()) : std::nullopt;
    };
    // PostgreSQL: the new rows followed from their place, checked together before the block ends. A row
    // still at the place its INSERT wrote it and holding
    // every key is the row written, as the INSERT answered it; one a trigger or a rule changed since is
    // followed on its own to its latest version, which must still hold them.
    struct Placed {
        const Statement* s;
        std::vector<Value> row;  // the keys read, then the table and the place the INSERT wrote
    };
    std::vector<Placed> placedRows;
    auto checkPlaced = [&] {
        constexpr size_t kAtOnce = 64;
        for (size_t first = 0; first < placedRows.size(); first += kAtOnce) {
            const size_t end = std::min(placedRows.size(), first + kAtOnce);
            std::string check = "SELECT pg_catalog.string_agg(CAST(x.tableoid AS text) || ' ' || CAST(x.ctid AS text), "
                                "',') FROM " + *quotedTable + " x WHERE ";
            std::vector<const Value*> values;
            for (size_t n = first; n < end; ++n) {
                const Placed& p = placedRows[n];
                const size_t keys = p.s->givenKeys.size();
                values.push_back(&p.row[keys]);
                values.push_back(&p.row[keys + 1]);
                check += (n == first ? "(x.tableoid = ? AND x.ctid = ? AND " : " OR (x.tableoid = ? AND x.ctid = ? AND ") +
                         keysHeld(*p.s, p.row, "x.", values) + ")";
            }
            TransactionAccess::trace(tr, check);
            std::vector<Value> found;
            SqlOutcome out;
            if (!session->runPreparedRow(check, values, found, out)) {
                TransactionAccess::report(tr, out);
                return failed(tr, f, check, placedRows[first].s->buffer, placedRows[first].s->row);
            }
            if (found.size() != 1) continue;
            const std::string there = found[0].isNull() ? std::string() : "," + found[0].toString() + ",";
            for (size_t n = first; n < end; ++n) {
                const Placed& p = placedRows[n];
                const size_t count = p.s->givenKeys.size();
                const std::span<const Value> keys(p.row.data(), count);
                const Value& table = p.row[count];
                const Value& place = p.row[count + 1];
                if (there.find("," + table.toString() + " " + place.toString() + ",") != std::string::npos) {
                    handOn(*p.s, keys);
                    continue;
                }
                const std::optional<bool> held = rowHolds(
                    *p.s, keys,
                    "tableoid = ? AND ctid = pg_catalog.currtid2(CAST(CAST(CAST(? AS oid) AS pg_catalog.regclass) AS text), "
                    "CAST(? AS tid))",
                    {&table, &table, &place});
                if (held) handOn(*p.s, *held ? keys : std::span<const Value>());
            }
        }
        placedRows.clear();
        return true;
    };
    // The block ended before the update did: a new row not yet followed from its place cannot be, outside
    // the block, and its key is unknown.
    auto endedBeforeFollowing = [&](const Statement& s, const std::string& text) {
        for (const Placed& p : placedRows) handOn(*p.s, {});
        placedRows.clear();
        return endedEarly(s, text);
    };
    // Before the application sends a statement of its own (from its sqlpreview, or one it made of the pane's),
    // which may end the block, the new rows not yet followed are followed: outside the block they cannot be.
    // The pane's own statements leave the block open, and the rows wait for the end of the update.
    bool followFailed = false;
    auto followFirst = [&](bool on) {
        if (!on) session->beforeNextStatement(nullptr);
        else if (!placedRows.empty()) session->beforeNextStatement([&] { followFailed = !checkPlaced() || followFailed; });
    };
    auto readGivenKeys = [&](const Statement& s, std::vector<Value> row, int64_t written, bool ours,
                             const std::vector<SqlSession::RowWrite>& writes, int64_t changed) {
        if (written != 1) return;
        if (backend == Backend::SQLite) {
            // SQLite knows a row by its row id, which a trigger may move and give to another row: the row id
            // the INSERT wrote is still the row written where no other row was written there since and no
            // row of the table moved (a row changed at another row id may be this one moved away).
            using Kind = SqlSession::RowWrite::Kind;
            const std::optional<int64_t> rowid = session->lastInsertRowId();
            bool tableWritten = false;
            int inserted = 0;      // rows written at that row id
            bool gone = false;     // a row deleted there
            bool touched = false;  // the row changed after it was written (a trigger giving its keys)
            bool moved = false;    // a row of the table changed at another row id
            for (const auto& w : writes) {
                if (!vr::equalsIgnoreCase(w.table, columnPart(table))) continue;
                tableWritten = true;
                const bool there = rowid && w.rowid == *rowid;
                if (w.kind == Kind::Inserted) inserted += there ? 1 : 0;
                else if (w.kind == Kind::Deleted) gone = gone || there;
                else if (there) touched = true;
                else moved = true;
            }
            const bool one = inserted == 1 && !gone && !moved;
            if (one) {
                // untouched since it was written: the INSERT's own answer is the row as left
                if (ours && !touched && row.size() == s.givenKeys.size()) return handOn(s, row);
                std::string select;
                for (size_t k : s.givenKeys) select += (select.empty() ? "SELECT " : ", ") + uses[k].quoted;
                select += " FROM " + *quotedTable + " WHERE rowid = ?";
                const Value id(static_cast<int64_t>(*rowid));
                const Value* idParam = &id;
                TransactionAccess::trace(tr, select);
                std::vector<Value> found;
                SqlOutcome ignored;
                if (!session->runPreparedRow(select, std::span<const Value* const>(&idParam, 1), found, ignored)) return;
                return handOn(s, found.size() == s.givenKeys.size() ? found : std::vector<Value>());
            }
            // No row id told (a table without row ids, a view, or a statement the SQL preview made write
            // elsewhere): the answer stands only where the statement itself wrote its one row into a table and
            // nothing else was written (a view's trigger writes elsewhere, and the statement itself writes none).
            if (tableWritten || changed != 1) return handOn(s, {});
            std::vector<Value> direct;
            SqlOutcome ignored;
            TransactionAccess::trace(tr, "SELECT changes()");
            if (!session->runPreparedRow("SELECT changes()", {}, direct, ignored) || direct.size() != 1) return;
            if (direct[0].toInt64() != 1) return handOn(s, {});
            if (row.size() != s.givenKeys.size()) return;
            if (ours) return handOn(s, row);
            if (std::any_of(row.begin(), row.end(), [](const Value& v) { return v.isNull(); })) return handOn(s, {});
            const std::optional<bool> there = rowHolds(s, row, "", {});
            if (there) handOn(s, *there ? row : std::vector<Value>());
            return;
        }
        // PostgreSQL answers the row as the INSERT wrote it, before its AFTER triggers and rules ran. Where
        // nothing could move it and it lies in a table, the answer is the row as left. Where something could,
        // the program's own INSERT is followed from the place it wrote; a statement the SQL preview rewrote,
        // or a relation without places (a view, a foreign table), cannot show which row it wrote: unknown.
        // Where nothing could move a row that has no place, the keys must still find a row.
        const bool placed = ours && facts->place;
        if (facts->movers && !placed) return handOn(s, {});
        if (row.size() != s.givenKeys.size() + (placed ? 2 : 0)) return;
        const std::span<const Value> keys(row.data(), s.givenKeys.size());
        if (std::any_of(keys.begin(), keys.end(), [](const Value& v) { return v.isNull(); })) return handOn(s, {});
        if (placed) return placedRows.push_back({&s, std::move(row)});
        if (facts->stored) return handOn(s, keys);
        const std::optional<bool> there = rowHolds(s, keys, "", {});
        if (there) handOn(s, *there ? keys : std::span<const Value>());
    };

    std::string sql;  // the statement as sqlpreview leaves it
    for (const Statement& s : statements) {
        const size_t index = static_cast<size_t>(&s - statements.data());
        const std::span<const Value* const> values(params.data() + s.firstParam, s.paramCount);
        const bool readsKeys = !s.givenKeys.empty() && backend == Backend::PostgreSQL;
        if (readsKeys && !facts && !readFacts(s)) return undo();
        const std::string& generated = *s.sql;
        sql.assign(generated);
        if (preview) {
            int answer = 0;
            const uint64_t statementsBefore = session->statementsRun();
            followFirst(true);
            try {
                answer = preview(SqlPreviewFunction::Update, s.type, sql, s.buffer, s.row);
            } catch (...) {
                // a run-time error in the handler travels on, but nothing of this update may stay sent
                if (sameSession()) {
                    followFirst(false);
                    undo();
                }
                throw;
            }
            // The script may have disconnected or destroyed the transaction: its connection, and with it
            // what this update sent, is gone (the database rolls it back), and the session must not be used.
            if (!sameSession())
                return fail(tr, f, "08003", "The transaction was disconnected during the update.", sql, s.buffer, s.row);
            followFirst(false);
            if (session->statementsRun() != statementsBefore) factsStale = true;
            if (blockEnd->ended) return endedBeforeFollowing(s, sql);
            if (followFailed) return undo();
            noteUndone(index);
            if (answer == 1) {
                fail(tr, f, "HY008", "The update was stopped before all changes were sent.", sql, s.buffer, s.row);
                f.stopped = true;
                return undo();
            }
            if (answer == 2) {
                // Skipped: the change is not written, and its row stays as it was.
                if (skipped) skipped(s.change);
                continue;
            }
        }
        sentAt[index] = tr.blockPoint();
        stands[index] = 1;
        int32_t rc;
        std::vector<Value> answered;  // the first row the statement answered (an INSERT's RETURNING)
        // SQLite: the rows the statement wrote, its triggers' included, where a new row's keys are read back
        std::vector<SqlSession::RowWrite> writes;
        struct Recording {
            SqlSession* session;
            ~Recording()
            {
                if (session) session->recordRowWrites(nullptr);
            }
        } recording{!s.givenKeys.empty() && backend == Backend::SQLite ? session : nullptr};
        if (recording.session) recording.session->recordRowWrites(&writes);
        const int64_t changedBefore = recording.session ? session->rowsChangedInAll() : 0;
        // A statement the SQL preview made into one that is not an INSERT, UPDATE or DELETE (a function's
        // call) cannot say what it wrote: the application answers for it, and it is written when it succeeds.
        bool call = false;
        if (sql == generated) {
            // generated text: positional already, and the same statement again for every row
            const std::string& run = runText(s);
            TransactionAccess::trace(tr, run);
            SqlOutcome result;
            if (s.givenKeys.empty()) session->runPrepared(run, values, result);
            else session->runPreparedRow(run, values, answered, result);
            rc = TransactionAccess::report(tr, result);
        } else {
            const int placeholders = countPlaceholders(sql);
            if (placeholders != 0 && placeholders != static_cast<int>(values.size())) {
                fail(tr, f, "07001", "The replaced statement does not take the row's values.", sql, s.buffer, s.row);
                return undo();
            }
            followFirst(true);
            const StatementKind kind = statementKind(sql);
            if ((kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete) &&
                isSingleStatement(sql)) {
                // The statement as the application's sqlpreview left it, run so that the rows it wrote are
                // known, those it answered (RETURNING) included.
                TransactionAccess::trace(tr, sql);
                SqlOutcome result;
                session->runPreparedRow(toPositional(sql).sql, placeholders ? values : std::span<const Value* const>(),
                                        answered, result);
                rc = TransactionAccess::report(tr, result);
            } else {
                call = kind != StatementKind::Insert && kind != StatementKind::Update && kind != StatementKind::Delete;
                std::vector<Value> copies;
                if (placeholders) {
                    copies.reserve(values.size());
                    for (const Value* v : values) copies.push_back(*v);
                }
                rc = tr.execute(sql, copies);
            }
            followFirst(false);
        }
        // Its answer never came: the block is in doubt, whatever the statement said.
        if (rc < 0 && blockEnd->inDoubt) return endedEarly(s, sql);
        if (rc < 0) {
            failed(tr, f, sql, s.buffer, s.row);
            return undo();
        }
        if (blockEnd->ended) return endedBeforeFollowing(s, sql);
        if (followFailed) return undo();
        noteUndone(index + 1);
        // A statement that wrote no row fails the update, a new row's INSERT as an UPDATE or DELETE that
        // finds no row does (a trigger or an INSERT OR IGNORE that skips it).
        if (!call && (rc == 100 || tr.SQLNRows == 0)) {
            fail(tr, f, "02000",
                 s.type == SqlPreviewType::Insert ? "The database wrote no row for the new row."
                                                  : "Row changed between retrieve and update.",
                 sql, s.buffer, s.row);
            return undo();
        }
        if (!s.givenKeys.empty() && !call) {
            if (recording.session) recording.session->recordRowWrites(nullptr);
            const int64_t changed = session->rowsChangedInAll() - changedBefore;
            if (readsKeys && factsStale) {
                factsStale = false;
                if (!readFacts(s)) return undo();
            }
            // the statement's own answer stays the transaction's
            const int32_t code = tr.SQLCode, nrows = tr.SQLNRows;
            readGivenKeys(s, std::move(answered), nrows, sql == generated, writes, changed);
            tr.SQLCode = code;
            tr.SQLNRows = nrows;
        }
    }
    if (!placedRows.empty() && !checkPlaced()) return undo();
    bool finished = ownBlock ? session->commit(out)
                             : session->execDirect(std::string("RELEASE SAVEPOINT ") + kSavepoint, out);
    if (!finished) {
        TransactionAccess::report(tr, out);
        failed(tr, f, std::string(), firstBuffer, firstRow);
        // Its own COMMIT unanswered: every change sent is in doubt.
        if (blockEnd->inDoubt) {
            f.blockEnded = f.inDoubt = true;
            f.keptChanges = changes.size();
            handWritten(statements.size());
        }
        return undo();
    }
    handWritten(statements.size());
    TransactionAccess::report(tr, SqlOutcome{});
    return true;
}

long retrievePane(Transaction& tr, const dp::PaneModel& model, dp::PaneData& data, const std::vector<Value>& args,
                  const PaneSqlEvents& ev)
{
    PaneSqlFailure f;
    bool badRow = false;
    bool ok = retrieveRows(tr, model, args, {}, ev.sqlPreview,
                           [&](std::vector<Value>& values) {
                               if (data.takeRetrieved(values)) return true;
                               badRow = true;
                               return false;
                           },
                           f);
    if (badRow) {
        ok = fail(tr, f, "22000", "A retrieved value does not fit its column.", model.table().get("retrieve"),
                  dp::Buffer::Primary, data.rowCount() + 1);
    }
    if (!ok) {
        if (ev.dbError) ev.dbError(f.code, f.text, f.sql, f.buffer, f.row);
        return -1;
    }
    return data.rowCount();
}

int updatePane(Transaction& tr, const dp::PaneModel& model, dp::PaneData& data, bool resetFlags, const PaneSqlEvents& ev)
{
    struct Row {
        std::vector<Value> values, originals;
        std::vector<uint8_t> modified;
    };
    std::vector<PaneChange> changes;
    std::deque<Row> rows;  // stable addresses for the changes' pointers
    const int cols = data.columnCount();
    auto add = [&](PaneChange::Kind kind, dp::Buffer b, long row) {
        Row& r = rows.emplace_back();
        uint32_t id = data.rowId(row, b);
        r.values.reserve(static_cast<size_t>(cols));
        r.originals.reserve(static_cast<size_t>(cols));
        r.modified.reserve(static_cast<size_t>(cols));
        for (int i = 0; i < cols; ++i) {
            r.values.push_back(data.itemById(id, i, false));
            r.originals.push_back(data.itemById(id, i, true));
            r.modified.push_back(static_cast<uint8_t>(data.getItemStatus(row, i + 1, b) == 1));
        }
        changes.push_back({kind, b, row, r.values, r.originals, r.modified});
    };
    for (long r = 1; r <= data.deletedCount(); ++r) {
        dp::RowStatus s = data.rowStatus(r, dp::Buffer::Delete);
        if (s == dp::RowStatus::NotModified || s == dp::RowStatus::DataModified) add(PaneChange::Kind::Delete, dp::Buffer::Delete, r);
    }
    for (dp::Buffer b : {dp::Buffer::Primary, dp::Buffer::Filter})
        for (long r = 1; r <= data.count(b); ++r) {
            dp::RowStatus s = data.rowStatus(r, b);
            if (s == dp::RowStatus::NewModified) add(PaneChange::Kind::Insert, b, r);
            else if (s == dp::RowStatus::DataModified) add(PaneChange::Kind::Update, b, r);
        }
    PaneSqlFailure f;
    std::vector<dp::PaneData::RowKey> unwritten;
    auto skipped = [&](size_t change) {
        unwritten.push_back(data.rowKey(changes[change].row, changes[change].buffer));
    };
    if (!applyChanges(tr, model, changes, ev.sqlPreview, f, {}, skipped)) {
        if (ev.dbError && !f.stopped) ev.dbError(f.code, f.text, f.sql, f.buffer, f.row);
        return -1;
    }
    data.keepUnwritten(model.table().get("update"), std::move(unwritten));
    if (resetFlags) data.resetUpdate();
    return 1;
}

}  // namespace vr::db
