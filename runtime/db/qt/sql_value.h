// Conversion between the runtime's values and the driver's variants at the database boundary: text is
// UTF-8, dates and times travel as ISO text or the driver's own date types.
#pragma once

#include <QMetaType>
#include <QVariant>

#include <optional>
#include <string_view>

#include "runtime/core/value.h"
#include "runtime/db/connection_settings.h"

namespace vr::db {

// PostgreSQL writes year 0 as "0001-01-01 BC": dates and datetimes are sent in the backend's own form.
QVariant toVariant(const Value& v, Backend backend = Backend::SQLite);
// The value of a fetched cell; `declared` is the column's type as the driver describes it (a NULL keeps
// the matching type). A numeric text (high-precision numbers) becomes a Decimal. nullopt when the value
// cannot be represented (a date outside years 0-9999).
std::optional<Value> fromVariant(const QVariant& v, QMetaType declared);

// PostgreSQL's own text (ISO date style) of a date, time or timestamp, read to the microsecond:
// "2024-01-31", "0001-01-01 BC", "13:45:00.123456", "9999-12-31 23:59:59.999999". A zone offset after the
// time is skipped: the value is the wall-clock time of the session's zone, as the server wrote it.
// nullopt when malformed or not representable ("infinity", years after 9999 or before 1 BC, "24:00:00").
std::optional<Value> fromPostgresText(std::string_view text, ValueType type);

}  // namespace vr::db
