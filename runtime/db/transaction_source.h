// SetTransObject: the DataPane engine's data source and update sink over a transaction. The engine hands
// over the rows' changes; this object turns them into statements on the transaction it was given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/ref.h"
#include "runtime/datapane/data_source.h"
#include "runtime/datapane/datapane.h"

namespace vr {
class Transaction;
class DataStore;
class PaneFunctions;
}

namespace vr::db {

class TransactionSource : public dp::DataSource, public dp::UpdateSink {
public:
    TransactionSource() = default;
    explicit TransactionSource(Transaction& tr) { setTransObject(tr); }
    // The transaction the pane uses from now on. One the runtime owns (vr::create) that is destroyed later
    // is reported, not used; any other must outlive this object.
    void setTransObject(Transaction& tr);
    void clearTransObject();
    Transaction* transObject() const;

    // SetSQLPreview: inside the pane's sqlpreview event, replaces the statement about to be sent (its
    // values stay bound as they were): 1, or -1 outside the event.
    int setSqlPreview(std::string_view sql);

    bool retrieve(const dp::RetrieveRequest& request, const std::function<bool(std::vector<Value>&)>& row,
                  dp::DbError& error) override;
    bool apply(const dp::UpdateRequest& request, dp::DbError& error) override;
    // What apply wrote is final when the transaction's open block commits, at once where apply committed
    // it itself (AutoCommit with no block open).
    void whenSettled(std::function<void(bool committed, bool inDoubt)> settled) override;
    void settleDoubts() override;
    bool tellsOfDoubt() override;

private:
    std::string* m_previewSql = nullptr;  // the statement being announced, during sqlpreview
    Transaction* m_tr = nullptr;
    Ref<Transaction> m_ref;  // set when the runtime owns the transaction
    bool m_owned = false;
};

// GetSQLSelect: the pane's SELECT.
std::string getSqlSelect(const dp::DataPane& pane);
// SetSQLSelect: one SELECT statement, checked before it replaces the pane's own: 1 or -1 (pane unchanged).
int setSqlSelect(dp::DataPane& pane, std::string_view sql);

}  // namespace vr::db

namespace vr {

// The datastore's database functions. SetTransObject (a datastore's or a DataPane control's engine): from
// now on it retrieves and updates through `tr` (one the runtime owns and later destroys is reported at the next retrieve or update, not used): 1,
// or -1 for a null or destroyed reference.
int32_t SetTransObject(PaneFunctions& ds, Transaction& tr);
int32_t SetTransObject(PaneFunctions& ds, const Ref<Transaction>& tr);
std::string GetSQLSelect(const DataStore& ds);
// One SELECT statement, checked before it replaces the store's own: 1 or -1 (definition unchanged).
int32_t SetSQLSelect(DataStore& ds, std::string_view sql);

}  // namespace vr
