// Sorting rows by criteria: each key is an expression evaluated once per row, then rows are ordered by an
// order-preserving integer prefix of their first keys with a full comparison only where prefixes tie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/datapane/expr/row_source.h"

namespace vr::dp {

class RowSorter {
public:
    struct Key {
        std::string text;  // the key's expression
        bool ascending;
    };

    // Orders `rows` (ids of `source`) by the keys, stable for equal keys. false, with `rows` untouched, when a
    // key does not compile or the keys need more work than one operation may spend.
    static bool sort(std::vector<uint32_t>& rows, const std::vector<Key>& keys, const RowSource& source);
};

}  // namespace vr::dp
