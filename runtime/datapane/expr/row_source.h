// What an expression needs of the rows it runs over: names resolved to columns or computed fields, typed
// batch reads of a column, and the row context that form functions (IsRowNew, GetRow, Page ...) ask for.
// The data layer implements it; rows are the implementer's row handles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datapane/expr/expr_types.h"

namespace vr::dp {

// Handle of "no row" (Evaluate with row 0): column reads give NULL.
inline constexpr uint32_t kNoRow = UINT32_MAX;

struct NameBinding {
    enum class Kind { None, Column, Computed };
    Kind kind = Kind::None;
    int column = -1;  // 0-based, for Column
    XType type = XType::Any;
    std::string expression;  // for Computed: its expression text
};

// Direct read access to one column's storage, for the fused comparison of a column with a literal. Exactly
// one of the value arrays is set; `nullBits` has one bit per row id (1 = NULL); ids >= size read as NULL.
struct ColumnData {
    const double* reals = nullptr;
    const int64_t* ints = nullptr;  // integers (read as Number), day numbers, microseconds
    const std::string* texts = nullptr;
    const uint64_t* nullBits = nullptr;
    size_t size = 0;
};

class RowSource {
public:
    virtual ~RowSource() = default;

    // Case-insensitive name of a column or computed field.
    virtual NameBinding bind(std::string_view name) const = 0;
    // "#n": column n, 1-based.
    virtual NameBinding bindNumber(long n) const = 0;
    // Values of `column` for rows[0..n) (n <= ColumnVector::kBatch); kNoRow reads NULL.
    virtual void gather(int column, const uint32_t* rows, size_t n, ColumnVector& out) const = 0;

    // Storage of a column for the fast paths; false when the column cannot be read directly.
    virtual bool columnData(int column, ColumnData& out) const
    {
        (void)column, (void)out;
        return false;
    }

    // The rows aggregates run over, in row order (the primary buffer).
    virtual void allRows(std::vector<uint32_t>& out) const { out.clear(); }
    // Group of each of `rows` (in row order) at group level `level`: rows of one group carry one key and a
    // new group starts wherever the key changes. A level the definition does not group by is one group.
    virtual void groupKeys(int level, const std::vector<uint32_t>& rows, std::vector<long>& keys) const
    {
        (void)level;
        keys.assign(rows.size(), 0);
    }
    // 1-based row number of a row in the primary buffer, 0 when it is elsewhere.
    virtual long rowNumber(uint32_t row) const
    {
        (void)row;
        return 0;
    }
    virtual long rowCount() const { return 0; }
    virtual long currentRow() const { return 0; }
    virtual bool isSelected(uint32_t row) const
    {
        (void)row;
        return false;
    }
    virtual bool isRowNew(uint32_t row) const
    {
        (void)row;
        return false;
    }
    virtual bool isRowModified(uint32_t row) const
    {
        (void)row;
        return false;
    }
    // Displayed value of a code-table / drop-down / check-box column; nullopt = the value itself.
    virtual std::optional<std::string> lookUpDisplay(int column, uint32_t row) const
    {
        (void)column, (void)row;
        return std::nullopt;
    }
    virtual std::string describe(std::string_view request) const
    {
        (void)request;
        return "!";
    }
    virtual std::string editText() const { return ""; }
    // Virtual page layout: the page a row falls on and the count of pages (down and across). 0 for a page or
    // count not known yet (a view drawing while its pages are laid out), which reads as NULL.
    virtual long page(uint32_t row) const
    {
        (void)row;
        return 1;
    }
    virtual long pageCount() const { return 1; }
    virtual long pageAcross() const { return 1; }
    virtual long pageCountAcross() const { return 1; }
    virtual long rowHeight(uint32_t row) const
    {
        (void)row;
        return 0;
    }
};

}  // namespace vr::dp
