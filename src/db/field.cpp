/*
 * Decodes the server's text form of a column and converts the decoded value to the type a caller
 * asks for. The OID selects a FieldType, decodeValue stores the matching C++ type in a QVariant,
 * and the Field accessors switch on that same FieldType, so both sides must agree on what the
 * value holds. Where an accessor has no direct conversion, it takes asString() and parses that.
 * Text refused by a reader goes to cannotRead, which throws.
 */
#include "db/field.h"

#include "db/database_error.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <libpq-fe.h>
#include <limits>
#include <optional>

namespace korva::db {

namespace {

// Server type OIDs (pg_type.dat); stable across releases.
enum : unsigned int {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// Julian day of day number 0, so 1899-12-31 is day 1. Both directions of the day-number conversion
// use it.
const int kDayNumberBase = int(QDate(1899, 12, 30).toJulianDay());

// Being noreturn, it lets a switch case or a function end with this call, without a break or a
// return after it.
[[noreturn]] void cannotRead(const QByteArray& text, const char* what) {
    throw DatabaseError(QStringLiteral("cannot read \"%1\" as %2")
                            .arg(QString::fromUtf8(text), QString::fromLatin1(what)),
                        QString::fromLatin1(DatabaseError::kWrongType));
}

double parseDouble(const QByteArray& t) {
    // A number as the server writes it starts with a digit or a sign and
    // one: read as it is, without the copies the names below need.
    const auto digito = [&t](qsizetype i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    if (digito(0) || ((t.startsWith('-') || t.startsWith('+')) && digito(1))) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
    }
    const QByteArray lower = t.trimmed().toLower();
    if (lower == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (lower == "infinity" || lower == "inf")
        return std::numeric_limits<double>::infinity();
    if (lower == "-infinity" || lower == "-inf")
        return -std::numeric_limits<double>::infinity();
    // Padded text such as " 12 " and forms such as ".5" get here and are accepted. An empty text
    // fails, so asFloat() on an empty text column throws, while a null gives 0.
    bool ok = false;
    const double d = lower.toDouble(&ok);
    if (!ok)
        cannotRead(t, "a number");
    return d;
}

// Digits t[at, at + n) as a number; -1 when one is not a digit.
int digits(const QByteArray& t, qsizetype at, qsizetype n) {
    // A range running past the end also gives -1, so callers may probe a position before checking
    // the length.
    if (at + n > t.size())
        return -1;
    int v = 0;
    for (qsizetype i = at; i < at + n; ++i) {
        const char c = t[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The server's own form, "2024-05-06[ 07:08:09[.ffffff][+-hh[:mm[:ss]]]]",
// read digit by digit; nullopt for anything else (the general reader below
// then decides).
std::optional<QDateTime> parseServerDateTime(const QByteArray& t) {
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    // The length is tested first because t[4] and t[7] are read directly.
    if (t.size() < 10 || year < 0 || month < 0 || day < 0 || t[4] != '-' || t[7] != '-')
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    if (t.size() == 10)
        return QDateTime(date, QTime(0, 0));
    const int hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
    if (t[10] != ' ' || hour < 0 || minute < 0 || second < 0 || t.size() < 19 || t[13] != ':' ||
        t[16] != ':')
        return std::nullopt;
    QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    qsizetype i = 19;
    if (i < t.size() && t[i] == '.') {
        const qsizetype from = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        const qsizetype n = i - from;
        if (n == 0 || n > 6)
            return std::nullopt;
        // QTime holds milliseconds, so further digits are cut, not rounded: .123456 gives 123. A
        // short fraction is scaled up: .5 reads as 5 and becomes 500.
        int ms = digits(t, from, std::min<qsizetype>(n, 3));
        for (qsizetype k = n; k < 3; ++k)
            ms *= 10;
        time = time.addMSecs(ms);
    }
    // Without an offset the value is taken as local time.
    if (i == t.size())
        return QDateTime(date, time);
    if (t[i] != '+' && t[i] != '-')
        return std::nullopt;
    const bool negative = t[i] == '-';
    int offsetSecs = 0;
    const int mult[] = {3600, 60, 1};
    ++i;
    // Adds up hours, minutes and seconds, the last two optional: +05:30 gives 5 * 3600 + 30 * 60 =
    // 19800. The sign is applied afterwards to the whole sum, so the minutes of a negative offset
    // count the same way as its hours.
    for (int part = 0; part < 3; ++part) {
        const int v = digits(t, i, 2);
        if (v < 0)
            return std::nullopt;
        offsetSecs += v * mult[part];
        i += 2;
        if (i == t.size())
            break;
        if (t[i] != ':' || part == 2)
            return std::nullopt;
        ++i;
    }
    if (i != t.size())
        return std::nullopt;
    // The instant is moved to local time, so values with and without an offset both end up as
    // local date-times and can be compared or formatted alike.
    return QDateTime(date, time, QTimeZone(negative ? -offsetSecs : offsetSecs)).toLocalTime();
}

// ISO forms: "2024-05-06", "2024-05-06 07:08:09[.ffffff][+-hh[:mm[:ss]]]".
QDateTime parseDateTime(const QByteArray& t) {
    if (std::optional<QDateTime> server = parseServerDateTime(t))
        return *server;
    // More lenient than the reader above: surrounding blanks and a T separator are accepted, which
    // matters for text columns read through asDateTime().
    const QString s = QString::fromLatin1(t).trimmed();
    const QDate date = QDate::fromString(s.left(10), Qt::ISODate);
    if (!date.isValid() ||
        (s.size() > 10 && s[10] != QLatin1Char(' ') && s[10] != QLatin1Char('T')))
        cannotRead(t, "a date-time");
    if (s.size() == 10)
        return QDateTime(date, QTime(0, 0));
    QString rest = s.mid(11);
    int offsetSecs = 0;
    bool hasOffset = false;
    // The date is already cut off, so its hyphens cannot be taken for an offset sign. In
    // "07:08:09-03" the sign is at 8 and the offset becomes -10800 seconds.
    const auto sign =
        std::max(rest.lastIndexOf(QLatin1Char('+')), rest.lastIndexOf(QLatin1Char('-')));
    if (sign > 0) {
        const QStringList parts = rest.mid(sign + 1).split(QLatin1Char(':'));
        const int mult[] = {3600, 60, 1};
        for (int i = 0; i < parts.size() && i < 3; ++i)
            offsetSecs += parts[i].toInt() * mult[i];
        if (rest[sign] == QLatin1Char('-'))
            offsetSecs = -offsetSecs;
        hasOffset = true;
        rest = rest.left(sign);
    }
    // Seconds are required: "07:08" is refused.
    QTime time = QTime::fromString(rest.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        cannotRead(t, "a date-time");
    if (rest.size() > 9 && rest[8] == QLatin1Char('.'))
        time = time.addMSecs(rest.mid(9, 3).leftJustified(3, QLatin1Char('0')).toInt());
    if (hasOffset)
        return QDateTime(date, time, QTimeZone(offsetSecs)).toLocalTime();
    return QDateTime(date, time);
}

} // namespace

QString formatFloat(double d) {
    // Zero needs its own test, being below 1e-5. NaN fails the comparisons and infinity the upper
    // bound, so both take 'g' and come out as "nan" and "inf", spellings parseDouble also reads.
    const double a = std::fabs(d);
    // plain digits in the range people read as numbers, exponent outside it
    const char format = (a == 0.0 || (a >= 1e-5 && a < 1e15)) ? 'f' : 'g';
    return QString::number(d, format, QLocale::FloatingPointShortest);
}

FieldType fieldTypeOf(unsigned int oid) {
    switch (oid) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return FieldType::Integer;
    case kFloat4:
    case kFloat8:
    // Numeric is held as a double, so digits beyond roughly the fifteenth significant one may not
    // survive.
    case kNumeric:
        return FieldType::Float;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return FieldType::DateTime;
    case kBool:
        return FieldType::Boolean;
    case kBytea:
        return FieldType::Bytes;
    default:
        return FieldType::Text;
    }
}

QVariant decodeValue(const char* text, int length, unsigned int oid) {
    // A view of the caller's buffer without a copy. The values returned below do not point into
    // it, so they stay valid once the result is cleared.
    const QByteArray t = QByteArray::fromRawData(text, length);
    switch (fieldTypeOf(oid)) {
    case FieldType::Integer: {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (!ok)
            cannotRead(t, "an integer");
        return v;
    }
    case FieldType::Float:
        return parseDouble(t);
    case FieldType::DateTime:
        return parseDateTime(t);
    case FieldType::Boolean:
        // The server writes t or f; any text other than t reads as false instead of raising an
        // error.
        return t == "t";
    case FieldType::Bytes: {
        size_t n = 0;
        // This call takes no length and reads up to the terminating zero, so text must be
        // zero-terminated, as libpq's field values are.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        if (!raw)
            cannotRead(t.left(20), "bytes");
        // The bytes are copied first, because the buffer belongs to libpq and is released next
        // with PQfreemem.
        QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return bytes;
    }
    case FieldType::Text:
        break;
    }
    return QString::fromUtf8(text, length);
}

double Field::toDayNumber(const QDateTime& value) {
    // A day number carries no zone, so it is built from the local date and clock time: 2024-05-06
    // 18:00 gives 45418.75.
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    return double(local.date().toJulianDay() - kDayNumberBase) +
           local.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime Field::fromDayNumber(double days) {
    // Floor, not truncation, keeps the fraction counting forward from midnight before day 0 too:
    // -1.25 splits into day -2 and 0.75, that is 1899-12-28 18:00. Rounding to whole milliseconds
    // absorbs the double's error.
    const double whole = std::floor(days);
    const auto msecs = qint64(std::llround((days - whole) * 86400000.0));
    return QDateTime(QDate::fromJulianDay(qint64(whole) + kDayNumberBase), QTime(0, 0))
        .addMSecs(msecs);
}

QString Field::asString() const {
    // The text for a null is empty but not a null QString, so isNull() on it is false; use
    // Field::isNull() to tell a null from an empty text.
    if (isNull())
        return QString(QLatin1String(""));
    switch (m_type) {
    case FieldType::Float:
        return formatFloat(m_value.toDouble());
    case FieldType::DateTime:
        // Milliseconds are dropped from the text but kept in value() and asDateTime(). A date
        // column shows 00:00:00.
        return m_value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FieldType::Boolean:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Bytes:
        return QString::fromUtf8(m_value.toByteArray());
    case FieldType::Integer:
    case FieldType::Text:
        break;
    }
    return m_value.toString();
}

double Field::asFloat() const {
    if (isNull())
        return 0.0;
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Float:
        return m_value.toDouble();
    case FieldType::Boolean:
        return m_value.toBool() ? 1.0 : 0.0;
    case FieldType::DateTime:
        return toDayNumber(m_value.toDateTime());
    case FieldType::Text:
    case FieldType::Bytes:
        break;
    }
    return parseDouble(asString().toUtf8());
}

qlonglong Field::asInteger() const {
    if (isNull())
        return 0;
    switch (m_type) {
    case FieldType::Integer:
        return m_value.toLongLong();
    case FieldType::Float: {
        const double d = m_value.toDouble();
        // The bound lies just below 2^63, about 9.22e18; past that llround has no defined result.
        // NaN and infinity are refused for the same reason. Halves round away from zero: 2.5 gives
        // 3 and -2.5 gives -3.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            cannotRead(asString().toUtf8(), "an integer");
        return std::llround(d);
    }
    case FieldType::Boolean:
        return m_value.toBool() ? 1 : 0;
    case FieldType::DateTime:
        // Date-times have no integer form here, although asFloat() gives their day number.
        cannotRead(asString().toUtf8(), "an integer");
    case FieldType::Text:
    case FieldType::Bytes:
        break;
    }
    // Text must be a whole number: "12.5" raises an error, whereas 12.5 from a Float column is
    // rounded.
    bool ok = false;
    const qlonglong v = asString().trimmed().toLongLong(&ok);
    if (!ok)
        cannotRead(asString().toUtf8(), "an integer");
    return v;
}

QDateTime Field::asDateTime() const {
    if (isNull())
        return QDateTime();
    switch (m_type) {
    case FieldType::DateTime:
        return m_value.toDateTime();
    case FieldType::Integer:
    case FieldType::Float:
        // Numbers are read as day numbers, so 45418 gives 2024-05-06 at midnight.
        return fromDayNumber(m_value.toDouble());
    case FieldType::Boolean:
        cannotRead(asString().toUtf8(), "a date-time");
    case FieldType::Text:
    case FieldType::Bytes:
        break;
    }
    return parseDateTime(asString().toUtf8());
}

bool Field::asBoolean() const {
    if (isNull())
        return false;
    switch (m_type) {
    case FieldType::Boolean:
        return m_value.toBool();
    case FieldType::Integer:
    case FieldType::Float:
        return m_value.toDouble() != 0.0;
    case FieldType::DateTime:
        cannotRead(asString().toUtf8(), "a Boolean");
    case FieldType::Text:
    case FieldType::Bytes:
        break;
    }
    // Case is ignored, so the "True" and "False" that asString() writes are read back. Other
    // words, such as "yes", and an empty text raise an error.
    const QString s = asString().trimmed().toLower();
    if (s == QLatin1String("t") || s == QLatin1String("true") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("f") || s == QLatin1String("false") || s == QLatin1String("0"))
        return false;
    cannotRead(asString().toUtf8(), "a Boolean");
}

QByteArray Field::asBytes() const {
    if (isNull())
        return QByteArray();
    if (m_type == FieldType::Bytes)
        return m_value.toByteArray();
    // Other kinds give the UTF-8 of their text, not a binary form: the integer 5 becomes the
    // single character "5".
    return asString().toUtf8();
}

} // namespace korva::db
