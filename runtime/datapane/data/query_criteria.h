// Query mode's criteria grid: one text cell per column and row, each parsed by a strict grammar
//   cell := term { (and | or) term }      term := [ = | < | > | <= | >= ] literal
// with every literal converted to its column's type. The database side receives typed terms to bind as
// parameters; no criteria text ever becomes SQL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/datapane/data/column_definition.h"

namespace vr::dp {

struct CriterionTerm {
    std::string connector;  // "" for the first term, else "and" / "or"
    std::string op;  // "=", "<", ">", "<=", ">="
    Value value;  // of the column's type
};

struct CriteriaCell {
    int column = 0;  // 0-based
    std::vector<CriterionTerm> terms;
};

class QueryCriteria {
public:
    explicit QueryCriteria(std::vector<ColumnSpec> columns = {}) : m_columns(std::move(columns)) {}
    void setColumns(std::vector<ColumnSpec> columns);

    long rowCount() const { return static_cast<long>(m_rows.size()); }
    void clear() { m_rows.clear(); }
    // Appends an empty criteria row; answers its number.
    long insertRow();
    // Sets a cell after checking it: 1, or -1 with `error` (the cell keeps its old text).
    int setText(long row, int column, std::string_view text, std::string* error = nullptr);
    std::string text(long row, int column) const;

    static bool parseCell(const ColumnSpec& column, std::string_view text, std::vector<CriterionTerm>& terms,
                          std::string& error);
    // Rows (ORed) of non-empty cells (ANDed within a row); rows without criteria are left out.
    std::vector<std::vector<CriteriaCell>> criteria() const;

    // Tab-separated rows as Describe("datapane.data") gives them in query mode; import reads them back,
    // all or nothing: answers the rows read, or -4 with `error` when a cell is not valid, or -5 when a cell
    // of a column marked in `closed` (one flag per column) holds a criterion.
    std::string exportText() const;
    long importText(std::string_view text, std::string* error = nullptr, const std::vector<uint8_t>* closed = nullptr);

private:
    std::vector<ColumnSpec> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};

}  // namespace vr::dp
