// Internal access to a transaction's connection for the DataPane glue of runtime/db: opening a block of
// its own and reporting an outcome into the transaction's codes.
#pragma once

#include "runtime/db/qt/sql_session.h"
#include "runtime/db/transaction.h"

namespace vr {

class TransactionAccess {
public:
    static db::SqlSession* session(Transaction& tr) { return tr.m_session.get(); }
    static int32_t report(Transaction& tr, const db::SqlOutcome& o) { return tr.report(o); }
    static int32_t notConnected(Transaction& tr) { return tr.notConnected(); }
    static const std::string& errTextWithoutValues(const Transaction& tr) { return tr.m_errTextWithoutValues; }
    static void trace(Transaction& tr, std::string_view sql)
    {
        if (tr.m_trace) tr.trace("EXECUTE " + std::string(sql));
    }
};

}  // namespace vr
