#pragma once
// What a database side tells of a change it writes by one statement of the change's kind, setting the items
// changed (every item of an INSERT).
#include <cstdint>
#include <vector>

#include "runtime/datapane/data_source.h"

namespace vr::dp {

inline void tellOneStatement(const UpdateRequest& request, size_t change)
{
    const RowChange& c = request.changes[change];
    std::vector<uint8_t> uses;
    for (uint8_t m : c.modified) uses.push_back(m || c.kind == RowChange::Kind::Insert ? StatementWrite::Sets : 0);
    using Kind = StatementWrite::Kind;
    request.wrote({c.kind == RowChange::Kind::Delete   ? Kind::Delete
                   : c.kind == RowChange::Kind::Insert ? Kind::Insert
                                                       : Kind::Update,
                   change, uses});
}

}  // namespace vr::dp
