// The platform's dynamic SQL: the staging area (`sqlsa`) holds a prepared statement and its transaction,
// the description area (`sqlda`) describes its inputs and outputs and carries the values of the current
// row, and a dynamic cursor runs it: DECLARE FOR sqlsa, PREPARE, DESCRIBE, OPEN USING DESCRIPTOR, FETCH
// USING DESCRIPTOR while SQLCode = 0, CLOSE. Each step sets the transaction's SQLCode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/array.h"
#include "runtime/core/nullable.h"
#include "runtime/core/object.h"
#include "runtime/db/transaction.h"

namespace vr {

// The type of a described input or output.
enum class ParmType { TypeUnknown, TypeString, TypeDate, TypeTime, TypeDateTime, TypeDouble, TypeLong, TypeDecimal, TypeBoolean };

class DynamicStagingArea : public NonVisualObject {
    VR_CLASS_EX(DynamicStagingArea, NonVisualObject, "dynamicstagingarea", ObjectKind::DynamicStagingArea)
public:
    // PREPARE sqlsa FROM sql USING tr: remembers the statement and checks its placeholders.
    int32_t prepare(std::string_view sql, Transaction& tr);
    const std::string& statement() const { return m_sql; }
    // The transaction of the last PREPARE; null before one, or once it was destroyed (a transaction the
    // runtime does not own must outlive the area).
    Transaction* transaction() const;

private:
    std::string m_sql;
    Transaction* m_tr = nullptr;
    Ref<Transaction> m_ref;
    bool m_owned = false;
};

class DynamicDescriptionArea : public NonVisualObject {
    VR_CLASS_EX(DynamicDescriptionArea, NonVisualObject, "dynamicdescriptionarea", ObjectKind::DynamicDescriptionArea)
public:
    int32_t NumInputs = 0;
    Array<ParmType> InParmType;
    int32_t NumOutputs = 0;
    Array<ParmType> OutParmType;

    // The value of input `index` (1-based) for the next OPEN: 1, or -1 outside 1..NumInputs.
    int32_t SetDynamicParm(int32_t index, const Value& value);

    // The fetched row's output `index` (1-based) converted to the asked type; NULL for a NULL value, an
    // index outside the row or a value of another kind.
    Nullable<std::string> GetDynamicString(int32_t index) const;
    Nullable<double> GetDynamicNumber(int32_t index) const;
    Nullable<Date> GetDynamicDate(int32_t index) const;
    Nullable<Time> GetDynamicTime(int32_t index) const;
    Nullable<DateTime> GetDynamicDateTime(int32_t index) const;

private:
    friend class DynamicCursor;
    const Value* output(int32_t index) const;

    std::vector<Value> m_inputs;
    std::vector<Value> m_row;
};

// DECLARE cursor DYNAMIC CURSOR FOR sqlsa.
class DynamicCursor {
public:
    explicit DynamicCursor(DynamicStagingArea& staging) : m_staging(&staging) {}

    // DESCRIBE sqlsa INTO sqlda: the inputs (placeholders) and the outputs' types.
    int32_t describe(DynamicDescriptionArea& da);
    // OPEN cursor USING DESCRIPTOR sqlda: runs the statement with the area's input values.
    int32_t open(DynamicDescriptionArea& da);
    // OPEN cursor USING values.
    int32_t open(const std::vector<Value>& params);
    // FETCH cursor USING DESCRIPTOR sqlda: 0 and the row in the area, 100 after the last, -1 on error or
    // when the cursor is not open.
    int32_t fetch(DynamicDescriptionArea& da);
    int32_t close();

private:
    DynamicStagingArea* m_staging;
    std::unique_ptr<db::Cursor> m_cursor;
};

}  // namespace vr
