// What a successful Create or Modify changed in a definition, handed to the definition's listener.
#pragma once

#include <string>
#include <vector>

namespace vr::dp {

struct ChangeSet {
    bool replaced = false;        // Create: the whole definition is new
    bool columnsChanged = false;  // a table column or a column object was created or destroyed
    bool objectsChanged = false;  // an object was created or destroyed
    bool tableChanged = false;    // retrieval, update, sort, filter or argument settings or a column's table attributes
    bool computesChanged = false; // a computed field was created or destroyed or given another expression
    std::vector<std::string> attributes;  // lower-case paths set, in order ("datapane.zoom", "name.protect")
};

}  // namespace vr::dp
