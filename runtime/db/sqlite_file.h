// Where a transaction's SQLite database lies on this host.
#pragma once

#include <string>

namespace vr {

class Transaction;

namespace db {

// The file an SQLite connection of the transaction opens: its Database, through the drive map when it is
// named the Windows way ("c:\\data\\app.db"); "" for another DBMS, no Database, or a path on no mapped drive.
std::string sqliteFile(const Transaction& transaction);

}  // namespace db
}  // namespace vr
