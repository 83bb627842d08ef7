// Values cross the driver boundary here and only here.
#include "runtime/db/qt/sql_value.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QTime>

#include <cstdio>

namespace vr::db {

namespace {

// Turns runtime values into QVariants and fetched cells back into runtime values. Going out,
// toVariant switches on the value's own type; coming back, fromVariant switches on the type the
// driver delivered and consults the declared column type for NULLs, byte arrays and numeric text.
// fromPostgresText is a second way in, for text, built from small readers that share one cursor:
// each starts where the one before it stopped, so the order of the calls is the grammar. Nothing
// is kept between calls, and a date or time that Date or Time refuses comes back as nullopt.
QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Used for NULLs, where there is no value to judge by. A NULL therefore follows its column while a
// number follows its size: in a LongLong column a NULL is LongLong, but a fetched 5 becomes an
// int32_t.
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

std::optional<Value> fromQDate(const QDate& d)
{
    // The range check is left to Date::fromYmd; its refusal is passed on as nullopt rather than
    // replaced by some other date.
    if (auto ours = Date::fromYmd(d.year(), d.month(), d.day())) return Value(*ours);
    return std::nullopt;
}

std::optional<Value> fromQTime(const QTime& t)
{
    // QTime counts milliseconds and Time microseconds, so 250 ms is handed over as 250000.
    if (auto ours = Time::fromHms(t.hour(), t.minute(), t.second(), t.msec() * 1000)) return Value(*ours);
    return std::nullopt;
}

// The date part as PostgreSQL counts years, which has no year 0: year 0 is 1 BC, so 0000-03-01 is written
// "0001-03-01" and the caller adds " BC" at the end of the whole value.
std::string postgresDate(const Date& d)
{
    if (d.year() > 0) return d.toIso();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 1 - d.year(), d.month(), d.day());
    return buf;
}

// Reads `digits` decimal digits at `i`; false when fewer are there.
bool readNumber(std::string_view s, size_t& i, size_t digits, int& out)
{
    // Checked before any byte is read. On failure `i` stays where it was, but `out` may hold part
    // of a number, so a caller must not use it then.
    if (i + digits > s.size()) return false;
    out = 0;
    for (size_t k = 0; k < digits; ++k) {
        char c = s[i + k];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    i += digits;
    return true;
}

bool readDate(std::string_view s, size_t& i, int& y, int& m, int& d)
{
    // The year has no fixed width, so its digits are counted first and the cursor is then set back
    // for readNumber to read exactly that many.
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    size_t yearDigits = i - start;
    i = start;
    // At least four digits are required, and at most seven keep the number well inside an int.
    // Years that are too large for Date still pass here and are left to Date::fromYmd.
    if (yearDigits < 4 || yearDigits > 7 || !readNumber(s, i, yearDigits, y)) return false;
    // The bounds test must come first, as the comparison both reads the separator and steps over
    // it.
    if (i >= s.size() || s[i++] != '-' || !readNumber(s, i, 2, m)) return false;
    if (i >= s.size() || s[i++] != '-' || !readNumber(s, i, 2, d)) return false;
    return true;
}

// "hh:mm:ss[.f...]" to the microsecond; more than six fraction digits are not written by the server.
bool readTime(std::string_view s, size_t& i, int& h, int& mi, int& sec, int& micro)
{
    // The chain stops at the first part that fails, so no byte past the end is read. Only the
    // shape is checked here: 99 minutes pass and are left to Time::fromHms.
    if (!readNumber(s, i, 2, h) || i >= s.size() || s[i++] != ':' || !readNumber(s, i, 2, mi) || i >= s.size() ||
        s[i++] != ':' || !readNumber(s, i, 2, sec))
        return false;
    micro = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        int digits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // A seventh digit fails the whole value instead of being rounded or dropped.
            if (digits == 6) return false;
            micro = micro * 10 + (s[i++] - '0');
            ++digits;
        }
        if (digits == 0) return false;
        // Scales a short fraction up to microseconds: ".5" gives 5 after one digit, and five more
        // multiplications make it 500000.
        for (; digits < 6; ++digits) micro *= 10;
    }
    return true;
}

// A zone offset after a time ("+00", "-05:30", "+05:30:15"), skipped.
void skipOffset(std::string_view s, size_t& i)
{
    // An offset is optional: without a sign the cursor does not move, and the caller decides
    // whether what stands there is acceptable.
    if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return;
    size_t j = i + 1;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ':')) ++j;
    i = j;
}

// " BC" at the end of a date or timestamp: the year counts backwards from 1 BC = year 0.
bool readEra(std::string_view s, size_t& i, int& year)
{
    // The era must be all that is left of the text. Since the result is true only at the end of
    // the text, this is also the caller's check for trailing characters when there is no era.
    if (s.substr(i) == " BC") {
        year = 1 - year;
        i = s.size();
    }
    return i == s.size();
}

}  // namespace

std::optional<Value> fromPostgresText(std::string_view s, ValueType type)
{
    size_t i = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, micro = 0;
    // A time has no date part and no era, so it is finished here and must check the end of the
    // text itself.
    if (type == ValueType::Time) {
        if (!readTime(s, i, h, mi, sec, micro)) return std::nullopt;
        skipOffset(s, i);
        if (i != s.size()) return std::nullopt;
        if (auto t = Time::fromHms(h, mi, sec, micro)) return Value(*t);
        return std::nullopt;
    }
    if (!readDate(s, i, y, mo, d)) return std::nullopt;
    if (type == ValueType::DateTime) {
        if (i >= s.size() || (s[i] != ' ' && s[i] != 'T')) return std::nullopt;
        ++i;
        if (!readTime(s, i, h, mi, sec, micro)) return std::nullopt;
        // The offset stands between the time and the era, so it has to be skipped before readEra
        // looks for " BC".
        skipOffset(s, i);
    }
    // The era must be applied before the date is built: "0001-01-01 BC" is read as year 1 and
    // becomes year 0 only here.
    if (!readEra(s, i, y)) return std::nullopt;
    auto date = Date::fromYmd(y, mo, d);
    if (!date) return std::nullopt;
    if (type == ValueType::Date) return Value(*date);
    auto time = Time::fromHms(h, mi, sec, micro);
    if (!time) return std::nullopt;
    return Value(DateTime(*date, *time));
}

QVariant toVariant(const Value& v, Backend backend)
{
    // A NULL still carries a type. Those without a case of their own, dates and Booleans among
    // them, go as a null string, which matches the text form in which dates are sent.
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
        // Sent as text, because a double could not hold every decimal digit exactly.
        return QVariant(QString::fromLatin1(v.toDecimal().toString()));
    case ValueType::Boolean:
        return QVariant(v.toBool());
    case ValueType::Char:
        return QVariant(utf8(std::string(1, *v.getIf<char>())));
    case ValueType::Date: {
        const Date& d = *v.getIf<Date>();
        if (backend == Backend::PostgreSQL && d.year() == 0) return QVariant(QString::fromLatin1(postgresDate(d) + " BC"));
        return QVariant(QString::fromLatin1(d.toIso()));
    }
    case ValueType::Time:
        return QVariant(QString::fromLatin1(v.getIf<Time>()->toText()));
    case ValueType::DateTime: {
        const DateTime& dt = *v.getIf<DateTime>();
        // The era belongs after the time, so it is added to the whole text here and not inside
        // postgresDate.
        if (backend == Backend::PostgreSQL && dt.date().year() == 0)
            return QVariant(QString::fromLatin1(postgresDate(dt.date()) + " " + dt.time().toText() + " BC"));
        return QVariant(QString::fromLatin1(dt.toText()));
    }
    case ValueType::Blob: {
        const std::string& b = v.getIf<Blob>()->bytes;
        // The length is passed along, so zero bytes inside the blob do not end it.
        return QVariant(QByteArray(b.data(), static_cast<qsizetype>(b.size())));
    }
    default:
        // Text is converted where it lies, not copied out first.
        if (const auto* text = v.getIf<std::string>()) return QVariant(utf8(*text));
        return QVariant(utf8(v.toString()));
    }
}

std::optional<Value> fromVariant(const QVariant& v, QMetaType declared)
{
    // The declared type wins because a null variant's own type may say less about the column; it
    // is the fallback when the driver declares nothing valid.
    if (v.isNull()) return Value::nullOf(typeOf(declared.isValid() ? declared : v.metaType()));
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Value(static_cast<int32_t>(v.toInt()));
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        qlonglong n = v.toLongLong();
        // The size of the number picks the type, not the column: 2147483647 stays an int32_t,
        // 2147483648 becomes an int64_t.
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
        auto d = fromQDate(dt.date());
        auto t = fromQTime(dt.time());
        if (!d || !t) return std::nullopt;
        return Value(DateTime(*d->getIf<Date>(), *t->getIf<Time>()));
    }
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        // Bytes become a Blob only when the column is declared as bytes; otherwise the same bytes
        // are taken as text, unconverted.
        if (declared.id() == QMetaType::QByteArray) return Value(Blob{std::string(b.constData(), b.size())});
        return Value(std::string(b.constData(), b.size()));
    }
    default: {
        // straight into the std::string: at most one allocation per cell, none for short ASCII text; a
        // string the driver gave is read where it lies
        QString converted;
        // This pointer may be used as a QString only if the variant really holds one. For other
        // types it is replaced below, and `converted` is declared outside the `if` so that it
        // outlives the reading.
        const QString* textAt = static_cast<const QString*>(v.constData());
        if (v.metaType().id() != QMetaType::QString) {
            converted = v.toString();
            textAt = &converted;
        }
        const QString& text = *textAt;
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype length = text.size();
        std::string s(static_cast<size_t>(length), '\0');
        qsizetype ascii = 0;
        for (; ascii < length && units[ascii] < 0x80; ++ascii) s[static_cast<size_t>(ascii)] = static_cast<char>(units[ascii]);
        // One non-ASCII unit has the whole text encoded again from its start. For "aé" the loop
        // stops at 1 of 2 units; the buffer grows to the encoder's upper bound and is then cut to
        // the 3 bytes written.
        if (ascii != length) {
            QStringEncoder encoder(QStringEncoder::Utf8);
            s.resize(static_cast<size_t>(encoder.requiredSpace(length)));
            char* end = encoder.appendToBuffer(s.data(), text);
            s.resize(static_cast<size_t>(end - s.data()));
        }
        // Text from a column declared as Double is a number the driver did not squeeze into a
        // double. If it does not parse as a Decimal, it is returned as plain text.
        if (declared.id() == QMetaType::Double) {
            if (auto d = Decimal::parse(s)) return Value(*d);
        }
        return Value(std::move(s));
    }
    }
}

}  // namespace vr::db
