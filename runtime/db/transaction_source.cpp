// The engine's seams mapped onto the shared statement code; sqlpreview goes to the pane's events.
#include "runtime/db/transaction_source.h"

#include <memory>

#include "runtime/datapane/datapane_events.h"
#include "runtime/datapane/datastore.h"
#include "runtime/db/pane_sql.h"
#include "runtime/db/transaction.h"

namespace vr::db {

namespace {

dp::SqlPreviewType enginePreviewType(SqlPreviewType t)
{
    switch (t) {
    case SqlPreviewType::Select: return dp::SqlPreviewType::Select;
    case SqlPreviewType::Insert: return dp::SqlPreviewType::Insert;
    case SqlPreviewType::Delete: return dp::SqlPreviewType::Delete;
    default: return dp::SqlPreviewType::Update;
    }
}

dp::SqlPreviewFunction engineFunction(SqlPreviewFunction f)
{
    switch (f) {
    case SqlPreviewFunction::Retrieve: return dp::SqlPreviewFunction::Retrieve;
    case SqlPreviewFunction::ReselectRow: return dp::SqlPreviewFunction::ReselectRow;
    default: return dp::SqlPreviewFunction::Update;
    }
}

void copyFailure(const PaneSqlFailure& f, dp::DbError& error)
{
    error.code = f.code;
    error.text = f.text;
    error.textWithoutValues = f.textWithoutValues;
    error.sql = f.sql;
    error.buffer = f.buffer;
    error.row = f.row;
    error.stopped = f.stopped;
    error.keptChanges = f.keptChanges;
    error.blockEnded = f.blockEnded;
    error.blockCommitted = f.blockCommitted;
    error.inDoubt = f.inDoubt;
}

}  // namespace

namespace {

// sqlpreview through the pane's events. The handler may change the statement three ways: through the
// reference it is given, through this source's setSqlPreview (`slot` points at the statement while the
// event runs), or through the pane's own setSQLPreview, which the request hands over afterwards.
PreviewHook hookFor(dp::DataPaneEvents* events, const std::function<std::optional<std::string>()>& takeReplacement,
                    std::string** slot)
{
    if (!events) return {};
    return [events, takeReplacement, slot](SqlPreviewFunction request, SqlPreviewType type, std::string& sql,
                                           dp::Buffer buffer, long row) {
        struct Slot {
            std::string** at;
            ~Slot() { *at = nullptr; }
        } guard{slot};
        *slot = &sql;
        if (takeReplacement) takeReplacement();  // a leftover from outside the event must not count
        long answer = events->sqlPreview(engineFunction(request), enginePreviewType(type), sql, buffer, row);
        if (takeReplacement)
            if (auto replaced = takeReplacement(); replaced && !replaced->empty()) sql = *replaced;
        // only the documented answers steer; anything else sends the statement
        return answer == 1 || answer == 2 ? static_cast<int>(answer) : 0;
    };
}

}  // namespace

int TransactionSource::setSqlPreview(std::string_view sql)
{
    if (!m_previewSql || sql.empty()) return -1;
    *m_previewSql = std::string(sql);
    return 1;
}

std::string getSqlSelect(const dp::DataPane& pane)
{
    return pane.model().table().get("retrieve");
}

int setSqlSelect(dp::DataPane& pane, std::string_view sql)
{
    if (!checkSqlSelect(sql).empty()) return -1;
    return pane.setAttribute("datapane.table.select", sql).empty() ? 1 : -1;
}

void TransactionSource::setTransObject(Transaction& tr)
{
    m_tr = &tr;
    m_ref = tr.refAs<Transaction>();
    m_owned = m_ref.get() != nullptr;
}

void TransactionSource::clearTransObject()
{
    m_tr = nullptr;
    m_ref = Ref<Transaction>();
    m_owned = false;
}

Transaction* TransactionSource::transObject() const
{
    if (!m_owned) return m_tr;
    Transaction* t = m_ref.get();
    return t && !t->isDestroyed() ? t : nullptr;
}

bool TransactionSource::retrieve(const dp::RetrieveRequest& request, const std::function<bool(std::vector<Value>&)>& row,
                                 dp::DbError& error)
{
    Transaction* tr = transObject();
    if (!tr || !request.model) {
        error.code = -1;
        error.text = "SQLSTATE = 08003\r\nThe DataPane has no transaction object (SetTransObject).";
        error.textWithoutValues = error.text;
        return false;
    }
    // The sqlpreview and retrieverow scripts run meanwhile and may destroy the transaction object: it stays in
    // memory until the retrieval ends (destroyed, it is disconnected, and its next statement fails).
    const std::shared_ptr<Transaction> held = m_owned ? m_ref.lockEvenIfDying() : nullptr;
    PaneSqlFailure f;
    if (retrieveRows(*tr, *request.model, request.arguments, request.criteria, hookFor(request.events, request.takeSQLPreview, &m_previewSql), row, f)) return true;
    copyFailure(f, error);
    return false;
}

bool TransactionSource::apply(const dp::UpdateRequest& request, dp::DbError& error)
{
    if (request.changes.empty()) return true;
    Transaction* tr = transObject();
    if (!tr || !request.model) {
        error.code = -1;
        error.text = "SQLSTATE = 08003\r\nThe DataPane has no transaction object (SetTransObject).";
        error.textWithoutValues = error.text;
        return false;
    }
    // As for a retrieval: each statement's sqlpreview script may destroy the transaction object.
    const std::shared_ptr<Transaction> held = m_owned ? m_ref.lockEvenIfDying() : nullptr;
    PaneSqlFailure f;
    if (applyChanges(*tr, *request.model, request.changes, hookFor(request.events, request.takeSQLPreview, &m_previewSql), f,
                     request.keyGiven, request.skipped, request.wrote))
        return true;
    copyFailure(f, error);
    return false;
}

void TransactionSource::whenSettled(std::function<void(bool committed, bool inDoubt)> settled)
{
    Transaction* tr = transObject();
    if (!tr) {
        // gone with its connection: nothing it wrote in a block of the caller's stands
        settled(false, false);
        return;
    }
    tr->whenBlockEnds(std::move(settled));
}

void TransactionSource::settleDoubts()
{
    if (Transaction* tr = transObject()) tr->settleDoubts();
}

bool TransactionSource::tellsOfDoubt()
{
    Transaction* tr = transObject();
    return !tr || tr->tellsOfDoubt();
}

}  // namespace vr::db

namespace vr {

int32_t SetTransObject(PaneFunctions& ds, Transaction& tr)
{
    if (tr.isDestroyed()) return -1;
    if (auto* current = dynamic_cast<db::TransactionSource*>(ds.database())) {
        current->setTransObject(tr);
        return 1;
    }
    auto source = std::make_shared<db::TransactionSource>(tr);
    ds.setDatabase(source, source.get());
    return 1;
}

int32_t SetTransObject(PaneFunctions& ds, const Ref<Transaction>& tr)
{
    Transaction* t = tr.get();
    return t ? SetTransObject(ds, *t) : -1;
}

std::string GetSQLSelect(const DataStore& ds) { return db::getSqlSelect(ds.pane()); }

int32_t SetSQLSelect(DataStore& ds, std::string_view sql) { return db::setSqlSelect(ds.pane(), sql); }

}  // namespace vr
