// The DataPane engine's database side: Retrieve runs the object's SELECT with its retrieval arguments
// bound as parameters and appends the rows; Update turns row and item status into DELETE, INSERT and
// UPDATE statements on the update table (validated, quoted identifiers; every value bound), announces each
// through sqlpreview, reports failures through dberror, and is all-or-nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/datapane/data/pane_data.h"
#include "runtime/datapane/syntax/pane_model.h"

namespace vr {
class Transaction;
}

namespace vr::db {

enum class SqlPreviewFunction { Retrieve = 1, ReselectRow = 2, Update = 3 };
enum class SqlPreviewType { Select = 1, Insert = 2, Delete = 3, Update = 4 };

// The engine's events as the glue raises them.
struct PaneSqlEvents {
    // Before every statement: 0 send, 1 stop the operation, 2 skip this statement. The handler may
    // replace `sqlsyntax` (SetSQLPreview); the bound values stay as they were.
    std::function<int(SqlPreviewFunction request, SqlPreviewType sqltype, std::string& sqlsyntax, dp::Buffer buffer,
                      long row)>
        sqlPreview;
    // A failed statement: the database's code and text, the statement, where the row was.
    std::function<int(int32_t sqldbcode, const std::string& sqlerrtext, const std::string& sqlsyntax, dp::Buffer buffer,
                      long row)>
        dbError;
};

// Runs the SELECT of `model` and appends its rows to the primary buffer of `data` (the caller clears it
// first unless it appends). `args` are the values of the declared retrieval arguments in order; unset
// values and values past the declared arguments are ignored. Answers the primary row count, or -1.
long retrievePane(Transaction& tr, const dp::PaneModel& model, dp::PaneData& data, const std::vector<Value>& args,
                  const PaneSqlEvents& events = {});

// Sends the changes of `data`: deletes first, then changed and new rows in row order (primary buffer,
// then filter buffer). 1 on success (also when there is nothing to send; flags are reset when
// `resetFlags`), -1 on failure with everything this call sent undone and the flags left as they were.
int updatePane(Transaction& tr, const dp::PaneModel& model, dp::PaneData& data, bool resetFlags = true,
               const PaneSqlEvents& events = {});

// The text SetSQLSelect accepts: exactly one statement, a SELECT. Answers "" when acceptable, else why not.
std::string checkSqlSelect(std::string_view sql);

}  // namespace vr::db
