// The events a DataPane raises, with the answer codes the engine honours. The owner (the framework's
// control or datastore) implements the sink; every default answers as an unhandled event would.
#pragma once

#include <string>

#include "runtime/datapane/data/pane_data.h"

namespace vr::dp {

// The platform's sqlpreviewfunction and sqlpreviewtype numbers.
enum class SqlPreviewFunction { Retrieve = 1, ReselectRow = 2, Update = 3 };
enum class SqlPreviewType { Select = 1, Insert = 2, Delete = 3, Update = 4 };

class DataPaneEvents {
public:
    virtual ~DataPaneEvents() = default;

    // Before SetRow moves the current row: 0 let it move; 1 keep the current row (SetRow answers -1).
    virtual long rowFocusChanging(long currentRow, long newRow)
    {
        (void)currentRow, (void)newRow;
        return 0;
    }
    // Synchronous inside SetRow, inserts and clicks; never for the row that is already current.
    virtual long rowFocusChanged(long currentRow)
    {
        (void)currentRow;
        return 0;
    }
    virtual long itemFocusChanged(long row, const std::string& column)
    {
        (void)row, (void)column;
        return 0;
    }
    // 0 accept; 1 reject the value and keep the focus; 2 reject the value, the focus may move.
    virtual long itemChanged(long row, const std::string& column, const std::string& data)
    {
        (void)row, (void)column, (void)data;
        return 0;
    }
    // 0 reject with the engine's message; 1 reject silently; 2 accept the value; 3 reject the text, the cell
    // holds NULL and the focus may move.
    virtual long itemError(long row, const std::string& column, const std::string& data)
    {
        (void)row, (void)column, (void)data;
        return 0;
    }
    virtual long editChanged(long row, const std::string& column, std::string& data)
    {
        (void)row, (void)column, (void)data;
        return 0;
    }
    // 0 clear the rows and retrieve; 1 do not retrieve; 2 keep the rows and append.
    virtual long retrieveStart() { return 0; }
    // 0 go on; 1 stop retrieving.
    virtual long retrieveRow(long row)
    {
        (void)row;
        return 0;
    }
    virtual long retrieveEnd(long rowCount)
    {
        (void)rowCount;
        return 0;
    }
    // 0 go on; 1 do not update.
    virtual long updateStart() { return 0; }
    virtual long updateEnd(long inserted, long updated, long deleted)
    {
        (void)inserted, (void)updated, (void)deleted;
        return 0;
    }
    // Before every statement: 0 send it; 1 stop the operation; 2 skip this statement and go on. The handler
    // may replace `sql` (SetSQLPreview); the statement's bound values stay as they were.
    virtual long sqlPreview(SqlPreviewFunction request, SqlPreviewType type, std::string& sql, Buffer buffer, long row)
    {
        (void)request, (void)type, (void)sql, (void)buffer, (void)row;
        return 0;
    }
    // A failed statement (never raised for an operation sqlpreview stopped): 0 the engine shows its own
    // message; 1 it shows none.
    virtual long dbError(long code, const std::string& text, const std::string& sql, Buffer buffer, long row)
    {
        (void)code, (void)text, (void)sql, (void)buffer, (void)row;
        return 0;
    }
};

}  // namespace vr::dp
