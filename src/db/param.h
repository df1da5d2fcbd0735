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

    // Text travels untyped so the server converts it to what the context needs
    // (a numeric column compared with a text key works, as the ERP expects).
    void setText(const QString& value);
    void setInteger(qlonglong value);
    // Sent as numeric: exact for the shortest decimal form of the double, and
    // accepted by routines declared with numeric arguments.
    void setFloat(double value);
    // A null QDateTime binds null. Sent as timestamp without time zone.
    void setDateTime(const QDateTime& value);
    void setBytes(const QByteArray& value);
    void setNull();
    // By the QVariant's type: invalid/null -> null; QString/QByteArray... see
    // param.cpp. Any other type raises DatabaseError.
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
