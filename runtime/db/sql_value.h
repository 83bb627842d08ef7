// Conversion between the runtime's values and the driver's variants at the database boundary: text is
// UTF-8, dates and times travel as ISO text or the driver's own date types.
#pragma once

#include <QMetaType>
#include <QVariant>

#include "runtime/core/value.h"

namespace vr::db {

QVariant toVariant(const Value& v);
// The value of a fetched cell; `declared` is the column's type as the driver describes it (a NULL keeps
// the matching type). A numeric text (high-precision numbers) becomes a Decimal.
Value fromVariant(const QVariant& v, QMetaType declared);

}  // namespace vr::db
