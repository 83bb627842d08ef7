// What of a database's error message may be shown to a person who may not see every value of the row it
// is about.
#pragma once

#include <string>
#include <string_view>

namespace vr::db {

// The message without the parts that quote a row's or a key's values: PostgreSQL's "Failing row contains
// (...)" and "Key (...)=(...) ..." details, with whatever follows them. The SQLSTATE line and the main
// message stay; a message that quotes no values (SQLite's never do) comes back as it is.
std::string withoutQuotedValues(std::string_view text);

}  // namespace vr::db
