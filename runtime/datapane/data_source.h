// The seams to a database: a data source that retrieves rows for bound arguments (and query-mode criteria),
// and an update sink that receives a pane's row changes. The engine itself never builds SQL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/data/query_criteria.h"

namespace vr::dp {

class PaneModel;
class DataPaneEvents;

struct DbError {
    long code = 0;
    std::string text;
    // The text without the parts of a database's message that may quote a row's or a key's values (the state
    // and the main message), for a person from whom some column is hidden. A source fills it with every
    // text: left empty, such a person gets nothing of the text.
    std::string textWithoutValues;
    std::string sql;
    Buffer buffer = Buffer::Primary;
    long row = 0;
    // sqlpreview stopped the operation: nothing failed in the database, so dberror is not raised.
    bool stopped = false;
    // An update stopped where the application ended its block: the changes before this index (but those
    // skipped) are in the database as the block's commit kept them; 0 where it rolled back. The statements it
    // kept are handed to UpdateRequest::wrote (of a changed key, the DELETE alone may be among them).
    size_t keptChanges = 0;
    // The update stopped there because the block ended (the words are the program's, not a database's), and
    // whether its end is in doubt: a COMMIT the connection ended before answering.
    bool blockEnded = false;
    bool blockCommitted = false;
    bool inDoubt = false;
};

struct RetrieveRequest {
    const PaneModel* model = nullptr;  // retrieval SQL, arguments, columns and db names
    std::vector<Value> arguments;  // in the order of the definition's arguments
    // Query-mode criteria: rows ORed, cells ANDed; each term a typed value to bind.
    std::vector<std::vector<CriteriaCell>> criteria;
    DataPaneEvents* events = nullptr;  // for sqlpreview
    // After sqlpreview: the statement SetSQLPreview put in place of the previewed one, if any.
    std::function<std::optional<std::string>()> takeSQLPreview;
};

class DataSource {
public:
    virtual ~DataSource() = default;
    // Calls `row` with each row's values in column order until it answers false. Answers true, or false
    // with `error` filled.
    // `row` takes the values over: it moves text out of the vector (the pane keeps the strings without
    // copying them), leaving each value unspecified. A source hands a vector that is its own to give up,
    // assigning every value again before the next row, and never the row it keeps for itself (a cache):
    // that one would be emptied.
    virtual bool retrieve(const RetrieveRequest& request, const std::function<bool(std::vector<Value>&)>& row,
                          DbError& error) = 0;
};

// A row's items lie in the lists of the request that holds the change, and live as long as it.
struct RowChange {
    enum class Kind { Delete, Update, Insert };
    Kind kind = Kind::Insert;
    Buffer buffer = Buffer::Primary;
    long row = 0;  // 1-based within `buffer`
    std::span<const Value> values;  // current values, column order
    std::span<const Value> originals;  // values as retrieved (for WHERE clauses); empty for an Insert
    std::span<const uint8_t> modified;  // per column: 1 when the item was changed
    // An Insert of a row that new rows of other panes belong to: its keys are read back as the database
    // wrote them (a trigger may change them), whatever the row held.
    bool readKeys = false;
};

// What one statement of a change writes to the update table, worked out where the statement is made: the
// row deleted, inserted or updated, and per column (the change's column order) whether the statement sets
// it, finds the row by it (its original) or reads it back as the database wrote it (a key given).
struct StatementWrite {
    enum class Kind { Delete, Insert, Update };
    enum Column : uint8_t { Sets = 1, FindsBy = 2, ReadsBack = 4 };
    Kind kind = Kind::Delete;
    size_t change = 0;  // its index in UpdateRequest::changes
    std::span<const uint8_t> columns;  // lives as long as the call it is handed to
};

struct UpdateRequest {
    UpdateRequest() = default;
    // The changes point into the request's own lists: a copy would point into the first one.
    UpdateRequest(const UpdateRequest&) = delete;
    UpdateRequest& operator=(const UpdateRequest&) = delete;

    const PaneModel* model = nullptr;  // update table, key and updatable columns, UpdateWhere
    // Deletes first, then changed and new rows in row order. New rows in the delete buffer are left out.
    std::vector<RowChange> changes;
    // The items of the changes (values and originals, flags) in blocks, each never filled past the room
    // it was made with, so that nothing a change points at moves. A change allocates nothing of its own,
    // and blocks of a moderate size are memory the heap hands out again update after update, where one
    // list of every item would be fresh memory each time.
    std::vector<std::vector<Value>> items;
    std::vector<std::vector<uint8_t>> flags;
    DataPaneEvents* events = nullptr;  // for sqlpreview
    std::function<std::optional<std::string>()> takeSQLPreview;  // as for retrieval
    // A new row's key column (0-based, in the changes' column order) that the row left NULL, or any key of
    // a change that asks for them (readKeys), as the database wrote the row: the sink reads it back in the
    // same transaction and hands it here (the change's index in `changes`): NULL for one that no longer
    // finds its row. A key it cannot read is not handed.
    std::function<void(size_t change, int column, const Value& value)> keyGiven;
    // A change the sink did not write whole, a statement of it skipped by sqlpreview or undone by a rollback
    // to a savepoint set since the update began (the change's index; a key handed for it is void): its row
    // stays as it was, still to be saved, as far as `wrote` does not say otherwise.
    std::function<void(size_t change)> skipped;
    // Each statement the database holds as apply ends, in the order sent: every one sent and not undone, or
    // where apply fails, those the block's commit kept or left in doubt. Each settles on its own: of a changed
    // key's DELETE and INSERT, one may stand without the other.
    std::function<void(const StatementWrite& statement)> wrote;
};

class UpdateSink {
public:
    virtual ~UpdateSink() = default;
    // Applies every change (one transaction is the sink's business). true, or false with `error`.
    virtual bool apply(const UpdateRequest& request, DbError& error) = 0;
    // Calls `settled` once the changes apply has just written are final: with true when their transaction
    // commits (at once when apply committed them itself), with false when it rolls back or its connection
    // goes, and then `inDoubt` where it went with a statement sent and not answered; in doubt, once more when
    // the database tells how it ended (inDoubt false). Asked just after an apply that failed in doubt, the
    // changes are those it sent. A sink without transactions of its own calls it at once.
    virtual void whenSettled(std::function<void(bool committed, bool inDoubt)> settled) { settled(true, false); }
    // Before an update: where the database can now tell how a transaction that ended in doubt ended, those
    // waiting for it are told (whenSettled).
    virtual void settleDoubts() {}
    // Whether rows held in doubt are to be told of now: once in a transaction, always outside one.
    virtual bool tellsOfDoubt() { return true; }
};

}  // namespace vr::dp
