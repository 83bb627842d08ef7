// The definition as the data layer and the expression compiler see it: the column specs of a definition's
// table, and a row source without rows that binds names to the definition's columns and computed fields, so
// that an expression can be checked against a definition that is still being changed.
#pragma once

#include <vector>

#include "runtime/datapane/data/column_definition.h"
#include "runtime/datapane/expr/row_source.h"
#include "runtime/datapane/syntax/pane_model.h"

namespace vr::dp {

// The data layer's spec of each table column, in column order.
std::vector<ColumnSpec> specsOf(const PaneModel& model);

class DefinitionSource : public RowSource {
public:
    // `model` must outlive the source.
    explicit DefinitionSource(const PaneModel& model) : m_model(model) {}

    NameBinding bind(std::string_view name) const override;
    NameBinding bindNumber(long n) const override;
    void gather(int column, const uint32_t* rows, size_t n, ColumnVector& out) const override;

private:
    const PaneModel& m_model;
};

}  // namespace vr::dp
