// The statement side of DataPane retrieval and update, shared by the DataPane glue entry points and the
// engine's data-source seam: the SELECT with bound arguments and query criteria, and the DELETE / INSERT /
// UPDATE statements for a list of row changes, sent all-or-nothing. Used only inside runtime/db.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/data/query_criteria.h"
#include "runtime/datapane/data_source.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/db/datapane_source.h"

namespace vr {
class Transaction;
}

namespace vr::db {

struct PaneSqlFailure {
    int32_t code = 0;
    std::string text;
    std::string textWithoutValues;  // dp::DbError::textWithoutValues
    std::string sql;
    dp::Buffer buffer = dp::Buffer::Primary;
    long row = 0;
    bool stopped = false;  // sqlpreview answered 1: no database error happened
    size_t keptChanges = 0;  // dp::DbError::keptChanges
    bool blockEnded = false;  // dp::DbError::blockEnded
    bool blockCommitted = false;
    bool inDoubt = false;
};

using PreviewHook = std::function<int(SqlPreviewFunction, SqlPreviewType, std::string& sql, dp::Buffer, long row)>;

// A row change as the engine's update sink receives it: its items in column order, owned by the caller
// for the duration of applyChanges.
using PaneChange = dp::RowChange;

// Runs the definition's SELECT and hands each row (column order, char values right-trimmed) to `row`
// until it answers false. false with `failure` filled on an error.
bool retrieveRows(Transaction& tr, const dp::PaneModel& model, const std::vector<Value>& args,
                  const std::vector<std::vector<dp::CriteriaCell>>& criteria, const PreviewHook& preview,
                  const std::function<bool(std::vector<Value>&)>& row, PaneSqlFailure& failure);

// A key the database gave a new row, read back as the row was written: the change's index, the column
// (0-based), the value.
using KeyGiven = std::function<void(size_t change, int column, const Value& value)>;

// A change whose statement sqlpreview skipped (answer 2), or whose statement a rollback to a savepoint set
// since the update began undid: the change's index.
using ChangeSkipped = std::function<void(size_t change)>;

// A statement the database holds as the changes end: dp::UpdateRequest::wrote.
using StatementWritten = std::function<void(const dp::StatementWrite&)>;

// Sends the changes in the order given; true when all went through (or there was nothing to send). A
// statement that writes no row fails them all; one sqlpreview made into a call (not an INSERT, UPDATE or
// DELETE) counts as written when it succeeds, its keys not read. A new row whose key columns hold NULL leaves
// them to the database, which gives them; they are read back in the same transaction from the row the INSERT
// wrote as its triggers left it (on SQLite the row of its row id, else its RETURNING where a row with those
// keys is still there; NULL where none is) and handed to `keyGiven`, as are the keys of a new row whose change
// asks for them (readKeys), whatever the database made of them. A change a statement of which sqlpreview skips,
// or a rollback to a savepoint set since they began undoes, is handed to `skipped`. Where the block they are sent in ends first (the application's COMMIT or ROLLBACK),
// they stop there, and `failure.keptChanges` says what its commit kept. Each statement the database then
// holds is handed to `wrote`, with what it writes.
bool applyChanges(Transaction& tr, const dp::PaneModel& model, const std::vector<PaneChange>& changes,
                  const PreviewHook& preview, PaneSqlFailure& failure, const KeyGiven& keyGiven = {},
                  const ChangeSkipped& skipped = {}, const StatementWritten& wrote = {});

}  // namespace vr::db
