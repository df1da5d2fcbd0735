#pragma once
// Column description and one value of the current row of a query.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {

// Kinds of result columns, from the server's type:
// Integer: int2/int4/int8/oid; Float: numeric/float4/float8;
// DateTime: timestamp/timestamptz/date; Boolean: bool; Bytes: bytea;
// Text: everything else (text, varchar, char, json, time, ...).
enum class FieldType { Text, Integer, Float, DateTime, Boolean, Bytes };

// A value of one column in the current row. Conversions follow the ERP's data
// access: a null reads as "" / 0 / invalid date-time; a value that cannot be
// converted raises DatabaseError.
class Field {
public:
    Field(QString name, FieldType type, QVariant value)
        : m_name(std::move(name)), m_type(type), m_value(std::move(value)) {}

    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    const QVariant& value() const { return m_value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }

    QString asString() const;
    double asFloat() const;
    qlonglong asInteger() const; // floating values are rounded
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;

    // Day-based date-time number (whole days since 1899-12-30 plus the
    // fraction of the day), as the ERP's date arithmetic uses.
    static double toDayNumber(const QDateTime& value);
    static QDateTime fromDayNumber(double days);

private:
    QString m_name;
    FieldType m_type;
    QVariant m_value;
};

// Shortest text that reads back as the same double: plain digits from 1e-5 up
// to 1e15 ("0.0001", "123456789012"), exponent form outside ("1e+20").
QString formatFloat(double value);

// The kind of a column of the given server type OID.
FieldType fieldTypeOf(unsigned int oid);
// A value as the server sends it in text form, read as the column's kind;
// raises DatabaseError when the text does not fit (e.g. a non-ISO DateStyle).
QVariant decodeValue(const char* text, int length, unsigned int oid);

} // namespace korva::db
