// The engine's seams mapped onto the shared statement code; sqlpreview goes to the pane's events.
#include "runtime/db/transaction_source.h"

#include "runtime/datapane/datapane_events.h"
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

void copyFailure(const PaneSqlFailure& f, dp::DbError& error)
{
    error.code = f.code;
    error.text = f.text;
    error.sql = f.sql;
    error.buffer = f.buffer;
    error.row = f.row;
}

}  // namespace

namespace {

// sqlpreview through the pane's events; `slot` points at the statement while the event runs, so that
// SetSQLPreview can replace it.
PreviewHook hookFor(dp::DataPaneEvents* events, std::string** slot)
{
    if (!events) return {};
    return [events, slot](SqlPreviewFunction, SqlPreviewType type, std::string& sql, dp::Buffer buffer, long row) {
        *slot = &sql;
        long answer = events->sqlPreview(enginePreviewType(type), sql, buffer, row);
        *slot = nullptr;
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
        return false;
    }
    PaneSqlFailure f;
    if (retrieveRows(*tr, *request.model, request.arguments, request.criteria, hookFor(request.events, &m_previewSql), row, f)) return true;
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
        return false;
    }
    std::vector<PaneChange> changes;
    changes.reserve(request.changes.size());
    for (const auto& c : request.changes) {
        PaneChange p;
        p.kind = c.kind == dp::RowChange::Kind::Delete   ? PaneChange::Kind::Delete
                 : c.kind == dp::RowChange::Kind::Update ? PaneChange::Kind::Update
                                                         : PaneChange::Kind::Insert;
        p.buffer = c.buffer;
        p.row = c.row;
        p.values = &c.values;
        p.originals = &c.originals;
        p.modified = &c.modified;
        changes.push_back(std::move(p));
    }
    PaneSqlFailure f;
    if (applyChanges(*tr, *request.model, changes, hookFor(request.events, &m_previewSql), f)) return true;
    copyFailure(f, error);
    return false;
}

}  // namespace vr::db
