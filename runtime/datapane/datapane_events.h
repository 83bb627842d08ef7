// The events a DataPane raises, with the answer codes the engine honours. The owner (the framework's
// control or datastore) implements the sink; every default answers as an unhandled event would.
#pragma once

#include <string>

#include "runtime/datapane/data/pane_data.h"

namespace vr::dp {

enum class SqlPreviewType { Select, Insert, Delete, Update };

class DataPaneEvents {
public:
    virtual ~DataPaneEvents() = default;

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
    // Before every statement: 0 send it; 1 stop the operation; 2 skip this statement and go on.
    virtual long sqlPreview(SqlPreviewType type, const std::string& sql, Buffer buffer, long row)
    {
        (void)type, (void)sql, (void)buffer, (void)row;
        return 0;
    }
    // 0 the engine shows its own message; 1 it shows none.
    virtual long dbError(long code, const std::string& text, const std::string& sql, Buffer buffer, long row)
    {
        (void)code, (void)text, (void)sql, (void)buffer, (void)row;
        return 0;
    }
};

}  // namespace vr::dp
