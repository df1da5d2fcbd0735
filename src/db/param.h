#pragma once
// A named statement parameter with its bound type and value.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {

enum class ParamType { Unbound, Null, Text, Integer, Float, DateTime, Bytes };

class Param {
public:
    explicit Param(QString name) : m_name(std::move(name)) {}

    // Name as written in the statement's first occurrence (without ':').
    const QString& name() const { return m_name; }
    ParamType type() const { return m_type; }
    bool isBound() const { return m_type != ParamType::Unbound; }
    bool isNull() const { return m_type == ParamType::Null; }
    // The bound value (invalid QVariant for null or unbound).
    const QVariant& value() const { return m_value; }

    // A bound value is typed the way the server types a literal of it, so a
    // statement behaves as if the value were written in it:
    // Text travels untyped ('abc' is of unknown type too): the server converts
    // it to what the context needs (a numeric column compared with a text key
    // works, as the ERP expects); where the context says nothing, it is text.
    void setText(const QString& value);
    // integer (int4) when it fits, else bigint, like 42 and 5000000000.
    void setInteger(qlonglong value);
    // numeric, like 12.5: exact for the shortest decimal form of the double,
    // and accepted by routines declared with numeric arguments.
    void setFloat(double value);
    // timestamp without time zone (local time). A null QDateTime binds null.
    void setDateTime(const QDateTime& value);
    // bytea, sent in binary form.
    void setBytes(const QByteArray& value);
    // Untyped, like NULL; text where the context says nothing.
    void setNull();
    // By the QVariant's type: invalid/null -> null; QString, QChar -> text;
    // QByteArray -> bytes; integral types and bool (0/1) -> integer; double,
    // float -> float; QDateTime, QDate -> date-time. Any other type raises
    // DatabaseError.
    void setValue(const QVariant& value);
    void clear();
    // Takes the other parameter's type and value (not its name).
    void copyValue(const Param& other) {
        m_type = other.m_type;
        m_value = other.m_value;
    }

private:
    QString m_name;
    ParamType m_type = ParamType::Unbound;
    QVariant m_value;
};

} // namespace korva::db
