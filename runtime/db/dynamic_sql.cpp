// Dynamic SQL over the transaction's cursors. The statement text comes from the caller (who builds it
// from checked, quoted identifiers); every value travels as a bound parameter.
#include "runtime/db/dynamic_sql.h"

#include <algorithm>
#include <cstdio>

#include "runtime/db/qt/sql_session.h"
#include "runtime/db/sql_text.h"
#include "runtime/db/qt/transaction_access.h"

// Runs SQL known only at run time: a staging area holds the statement and its transaction, a
// description area holds inputs, column types and the last row fetched, and the cursor works
// between the two. The usual order is prepare, describe, SetDynamicParm, open, fetch and the typed
// getters, then close. Describe discards inputs set earlier, so values go in after it. Apart from
// the early -1 when no transaction is left, results travel as the transaction's SQL code.
VR_DEFINE(vr::DynamicStagingArea, vr::DynamicDescriptionArea)

namespace vr {

namespace {

// Only Number looks at `integer`: a whole-number column becomes TypeLong, any other numeric column
// TypeDouble.
ParmType parmTypeOf(db::ColumnKind kind, bool integer)
{
    switch (kind) {
    case db::ColumnKind::String: return ParmType::TypeString;
    case db::ColumnKind::Date: return ParmType::TypeDate;
    case db::ColumnKind::Time: return ParmType::TypeTime;
    case db::ColumnKind::DateTime: return ParmType::TypeDateTime;
    case db::ColumnKind::Number: return integer ? ParmType::TypeLong : ParmType::TypeDouble;
    case db::ColumnKind::Boolean: return ParmType::TypeBoolean;
    default: return ParmType::TypeUnknown;
    }
}

}  // namespace

int32_t DynamicStagingArea::prepare(std::string_view sql, Transaction& tr)
{
    // Text and transaction are stored before the checks, so even a failed prepare replaces the
    // previous statement.
    m_sql = std::string(sql);
    m_tr = &tr;
    m_ref = tr.refAs<Transaction>();
    // Remembers that a reference was obtained, so transaction() can tell a reference that has
    // since gone empty from one that never existed and does not fall back to the plain pointer.
    m_owned = m_ref.get() != nullptr;
    if (!tr.isConnected()) return TransactionAccess::notConnected(tr);
    if (!db::isSingleStatement(sql))
        return TransactionAccess::report(tr, db::SqlOutcome::failure("42000", "The statement to prepare is not one statement."));
    return TransactionAccess::report(tr, db::SqlOutcome{});
}

// Null means the referenced transaction is gone or destroyed; the cursor methods test for it
// before using the result.
Transaction* DynamicStagingArea::transaction() const
{
    if (!m_owned) return m_tr;
    Transaction* t = m_ref.get();
    return t && !t->isDestroyed() ? t : nullptr;
}

int32_t DynamicDescriptionArea::SetDynamicParm(int32_t index, const Value& value)
{
    if (index < 1 || index > NumInputs) return -1;
    // Grows the list to NumInputs and pads with NULL strings, keeping values already set. With
    // NumInputs 3 and nothing stored, setting index 2 gives NULL, value, NULL.
    if (m_inputs.size() < static_cast<size_t>(NumInputs)) m_inputs.resize(NumInputs, Value::nullOf(ValueType::String));
    m_inputs[index - 1] = value;
    return 1;
}

// Folds an index outside the row and a NULL column into one nullptr, so the getters answer null
// for both. The row is empty before the first fetch.
const Value* DynamicDescriptionArea::output(int32_t index) const
{
    if (index < 1 || index > static_cast<int32_t>(m_row.size())) return nullptr;
    const Value& v = m_row[index - 1];
    return v.isNull() ? nullptr : &v;
}

Nullable<std::string> DynamicDescriptionArea::GetDynamicString(int32_t index) const
{
    const Value* v = output(index);
    if (!v) return Nullable<std::string>(null);
    return v->toString();
}

Nullable<double> DynamicDescriptionArea::GetDynamicNumber(int32_t index) const
{
    const Value* v = output(index);
    if (!v) return Nullable<double>(null);
    if (v->isNumeric()) return v->toDouble();
    // Text goes through Decimal, so "12.50" answers 12.5 and text that does not parse answers
    // null.
    if (const auto* s = v->getIf<std::string>())
        if (auto d = Decimal::parse(*s)) return Value(*d).toDouble();
    return Nullable<double>(null);
}

Nullable<Date> DynamicDescriptionArea::GetDynamicDate(int32_t index) const
{
    const Value* v = output(index);
    if (v) {
        if (const auto* d = v->getIf<Date>()) return *d;
        if (const auto* dt = v->getIf<DateTime>()) return dt->date();
        if (const auto* s = v->getIf<std::string>()) {
            int y, m, d;
            char tail;
            // A bare "2024-03-05" converts three fields; with " 10:20" after it the tail character
            // makes four. Both pass, and fromYmd still rejects impossible dates.
            if (std::sscanf(s->c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) >= 3)
                if (auto date = Date::fromYmd(y, m, d)) return *date;
        }
    }
    return Nullable<Date>(null);
}

Nullable<Time> DynamicDescriptionArea::GetDynamicTime(int32_t index) const
{
    const Value* v = output(index);
    if (v) {
        if (const auto* t = v->getIf<Time>()) return *t;
        if (const auto* dt = v->getIf<DateTime>()) return dt->time();
        if (const auto* s = v->getIf<std::string>()) {
            int h, m, sec;
            // All three parts are required: "10:20" converts only two and answers null.
            if (std::sscanf(s->c_str(), "%2d:%2d:%2d", &h, &m, &sec) == 3)
                if (auto t = Time::fromHms(h, m, sec)) return *t;
        }
    }
    return Nullable<Time>(null);
}

Nullable<DateTime> DynamicDescriptionArea::GetDynamicDateTime(int32_t index) const
{
    const Value* v = output(index);
    if (v) {
        if (const auto* dt = v->getIf<DateTime>()) return *dt;
        if (const auto* d = v->getIf<Date>()) return DateTime(*d, Time());
        if (const auto* s = v->getIf<std::string>()) {
            int y, mo, d, h = 0, mi = 0, sec = 0;
            // The time parts start at zero and may be missing: "2024-03-05" converts three fields
            // and gives 00:00:00, "2024-03-05 10:20" converts five and gives 10:20:00.
            if (std::sscanf(s->c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &sec) >= 3) {
                auto date = Date::fromYmd(y, mo, d);
                auto time = Time::fromHms(h, mi, sec);
                if (date && time) return DateTime(*date, *time);
            }
        }
    }
    return Nullable<DateTime>(null);
}

// Resets both sides of the description. Input types stay TypeUnknown because only the parameter
// count is taken from the text; a statement other than SELECT ends with zero outputs and is not
// run.
int32_t DynamicCursor::describe(DynamicDescriptionArea& da)
{
    Transaction* tr = m_staging->transaction();
    if (!tr) return -1;
    const std::string& sql = m_staging->statement();
    int inputs = static_cast<int>(db::toPositional(sql).names.size());
    da.NumInputs = inputs;
    da.InParmType.clear();
    for (int i = 1; i <= inputs; ++i) da.InParmType[i] = ParmType::TypeUnknown;
    da.m_inputs.assign(inputs, Value::nullOf(ValueType::String));
    da.NumOutputs = 0;
    da.OutParmType.clear();
    if (db::statementKind(sql) != db::StatementKind::Select) return TransactionAccess::report(*tr, db::SqlOutcome{});
    // The description comes from running the query with every input NULL; no row is read.
    auto probe = tr->openCursor(sql, da.m_inputs);
    // The code is read straight from the transaction, so the failed open is not overwritten by the
    // success report below.
    if (!probe) return tr->SQLCode;
    da.NumOutputs = probe->columnCount();
    for (int i = 1; i <= da.NumOutputs; ++i) da.OutParmType[i] = parmTypeOf(probe->columnKind(i), probe->columnIsInteger(i));
    probe.reset();
    return TransactionAccess::report(*tr, db::SqlOutcome{});
}

int32_t DynamicCursor::open(DynamicDescriptionArea& da)
{
    std::vector<Value> params = da.m_inputs;
    // Fits the copy to NumInputs in either direction: with NumInputs 3 and one stored value, two
    // NULLs are added; with NumInputs 1 and three stored, only the first is sent. A negative count
    // is treated as 0 before the unsigned cast.
    params.resize(static_cast<size_t>(std::max(da.NumInputs, 0)), Value::nullOf(ValueType::String));
    int32_t rc = open(params);
    if (m_cursor) {
        da.NumOutputs = m_cursor->columnCount();
        da.OutParmType.clear();
        for (int i = 1; i <= da.NumOutputs; ++i)
            da.OutParmType[i] = parmTypeOf(m_cursor->columnKind(i), m_cursor->columnIsInteger(i));
    }
    return rc;
}

// Drops the previous cursor first, so a failed reopen never leaves the old result set behind.
int32_t DynamicCursor::open(const std::vector<Value>& params)
{
    m_cursor.reset();
    Transaction* tr = m_staging->transaction();
    if (!tr) return -1;
    m_cursor = tr->openCursor(m_staging->statement(), params);
    return tr->SQLCode;
}

int32_t DynamicCursor::fetch(DynamicDescriptionArea& da)
{
    Transaction* tr = m_staging->transaction();
    // Cleared before anything can fail, so after the last row or an error the getters answer null
    // instead of the previous row's values.
    da.m_row.clear();
    if (!m_cursor || !m_cursor->isOpen()) {
        if (tr) return TransactionAccess::report(*tr, db::SqlOutcome::failure("24000", "The cursor is not open."));
        return -1;
    }
    int32_t rc = m_cursor->fetch();
    if (rc == 0)
        for (int i = 1; i <= m_cursor->columnCount(); ++i) da.m_row.push_back(m_cursor->value(i));
    return rc;
}

int32_t DynamicCursor::close()
{
    Transaction* tr = m_staging->transaction();
    // Noted before the reset, which would lose it; closing a cursor that was not open reports
    // 24000.
    bool wasOpen = m_cursor && m_cursor->isOpen();
    m_cursor.reset();
    if (!tr) return -1;
    if (!wasOpen) return TransactionAccess::report(*tr, db::SqlOutcome::failure("24000", "The cursor is not open."));
    return TransactionAccess::report(*tr, db::SqlOutcome{});
}

}  // namespace vr
