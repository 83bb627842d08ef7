// Values cross the driver boundary here and only here.
#include "runtime/db/sql_value.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QTime>

namespace vr::db {

namespace {

QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Picks the type that a NULL cell keeps; fromVariant calls it for nothing else. A type not listed
// here becomes String.
ValueType typeOf(QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return ValueType::Long;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ValueType::LongLong;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueType::Double;
    case QMetaType::Bool:
        return ValueType::Boolean;
    case QMetaType::QDate:
        return ValueType::Date;
    case QMetaType::QTime:
        return ValueType::Time;
    case QMetaType::QDateTime:
        return ValueType::DateTime;
    case QMetaType::QByteArray:
        return ValueType::Blob;
    default:
        return ValueType::String;
    }
}

// The driver's date is rebuilt from its parts through fromYmd; when that yields nothing, the
// result is a NULL that still has the type Date, not an error.
Value fromQDate(const QDate& d)
{
    if (auto ours = Date::fromYmd(d.year(), d.month(), d.day())) return Value(*ours);
    return Value::nullOf(ValueType::Date);
}

Value fromQTime(const QTime& t)
{
    // Milliseconds are scaled by 1000 for the last argument: 250 ms is passed as 250000.
    if (auto ours = Time::fromHms(t.hour(), t.minute(), t.second(), t.msec() * 1000)) return Value(*ours);
    return Value::nullOf(ValueType::Time);
}

}  // namespace

QVariant toVariant(const Value& v)
{
    // NULLs must leave here, because the second switch dereferences getIf without testing it. Each
    // becomes a null variant that carries only a type; dates, times, booleans and characters fall
    // under the text default.
    if (v.isNull()) {
        switch (v.type()) {
        case ValueType::Integer:
        case ValueType::UInt:
        case ValueType::Long:
        case ValueType::ULong:
        case ValueType::LongLong:
            return QVariant(QMetaType(QMetaType::LongLong));
        case ValueType::Real:
        case ValueType::Double:
        case ValueType::Decimal:
            return QVariant(QMetaType(QMetaType::Double));
        case ValueType::Blob:
            return QVariant(QMetaType(QMetaType::QByteArray));
        default:
            return QVariant(QMetaType(QMetaType::QString));
        }
    }
    switch (v.type()) {
    case ValueType::Integer:
    case ValueType::UInt:
    case ValueType::Long:
    case ValueType::ULong:
    case ValueType::LongLong:
        return QVariant(static_cast<qlonglong>(v.toInt64()));
    case ValueType::Real:
    case ValueType::Double:
        return QVariant(v.toDouble());
    case ValueType::Decimal:
        // Sent as text so that the digits are not rounded through a double, although a NULL
        // Decimal goes out typed as Double.
        return QVariant(QString::fromLatin1(v.toDecimal().toString()));
    case ValueType::Boolean:
        return QVariant(v.toBool());
    case ValueType::Char:
        return QVariant(utf8(std::string(1, *v.getIf<char>())));
    case ValueType::Date:
        return QVariant(QString::fromLatin1(v.getIf<Date>()->toIso()));
    case ValueType::Time:
        return QVariant(QString::fromLatin1(v.getIf<Time>()->toText()));
    case ValueType::DateTime:
        return QVariant(QString::fromLatin1(v.getIf<DateTime>()->toText()));
    case ValueType::Blob: {
        const std::string& b = v.getIf<Blob>()->bytes;
        return QVariant(QByteArray(b.data(), static_cast<qsizetype>(b.size())));
    }
    default:
        return QVariant(utf8(v.toString()));
    }
}

Value fromVariant(const QVariant& v, QMetaType declared)
{
    // The column's declared type decides the type of the NULL; the variant's own type serves only
    // when the declared one is invalid.
    if (v.isNull()) return Value::nullOf(typeOf(declared.isValid() ? declared : v.metaType()));
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Value(static_cast<int32_t>(v.toInt()));
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // The value, not the column, decides the width: 2147483647 comes back as int32_t and
        // 2147483648 as int64_t, so cells of one column can differ in type.
        qlonglong n = v.toLongLong();
        if (n >= INT32_MIN && n <= INT32_MAX) return Value(static_cast<int32_t>(n));
        return Value(static_cast<int64_t>(n));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::QDate:
        return fromQDate(v.toDate());
    case QMetaType::QTime:
        return fromQTime(v.toTime());
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        Value d = fromQDate(dt.date());
        Value t = fromQTime(dt.time());
        // Also protects the dereferences below: if either half could not be represented, the whole
        // value becomes a DateTime NULL.
        if (d.isNull() || t.isNull()) return Value::nullOf(ValueType::DateTime);
        return Value(DateTime(*d.getIf<Date>(), *t.getIf<Time>()));
    }
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        // Bytes become a Blob only in a column declared as bytes; otherwise the same bytes are
        // taken as a string.
        if (declared.id() == QMetaType::QByteArray) return Value(Blob{std::string(b.constData(), b.size())});
        return Value(std::string(b.constData(), b.size()));
    }
    default: {
        // straight into the std::string: one allocation per cell
        const QString text = v.toString();
        std::string s;
        QStringEncoder encoder(QStringEncoder::Utf8);
        // requiredSpace is an upper bound, so the string is cut to the encoder's real end
        // afterwards; without that second resize it would keep filler bytes.
        s.resize(static_cast<size_t>(encoder.requiredSpace(text.size())));
        char* end = encoder.appendToBuffer(s.data(), text);
        s.resize(static_cast<size_t>(end - s.data()));
        // Reached when a column declared Double delivers text: "12.50" becomes a Decimal. Text
        // that does not parse falls through and stays a string.
        if (declared.id() == QMetaType::Double) {
            if (auto d = Decimal::parse(s)) return Value(*d);
        }
        return Value(std::move(s));
    }
    }
}

}  // namespace vr::db
