// What a row handed to the list-selection dialog as data gives: its members' values in the list's column
// order (a structure of the platform lists its members in declaration order; here the row says them).
#pragma once

#include <vector>

#include "runtime/core/value.h"

class selection_row {
public:
    virtual ~selection_row() = default;
    virtual std::vector<vr::Value> selectionValues() const = 0;
};
