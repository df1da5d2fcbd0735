/*
 * Tags each bound value with a ParamType that Query::buildStatement later turns into a server
 * type. The typed setters store type and value as a pair; setValue picks among them by the
 * QVariant's own type, so their rules on null and invalid values hold there too.
 */
#include "db/param.h"

#include "db/database_error.h"

#include <limits>

namespace korva::db {

void Param::setText(const QString& value) {
    m_type = ParamType::Text;
    // A null QString is bound as '' and stays distinct from NULL, which needs setNull.
    m_value = value.isNull() ? QString(QLatin1String("")) : value;
}

void Param::setInteger(qlonglong value) {
    m_type = ParamType::Integer;
    m_value = value;
}

void Param::setFloat(double value) {
    m_type = ParamType::Float;
    m_value = value;
}

void Param::setDateTime(const QDateTime& value) {
    if (!value.isValid()) {
        setNull();
        return;
    }
    m_type = ParamType::DateTime;
    m_value = value;
}

void Param::setBytes(const QByteArray& value) {
    m_type = ParamType::Bytes;
    m_value = value;
}

void Param::setNull() {
    m_type = ParamType::Null;
    m_value = QVariant();
}

// Back to unbound, which is not null: buildStatement raises an error for such a parameter.
void Param::clear() {
    m_type = ParamType::Unbound;
    m_value = QVariant();
}

void Param::setValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        setNull();
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        setText(value.toString());
        return;
    case QMetaType::QByteArray:
        setBytes(value.toByteArray());
        return;
    case QMetaType::Bool:
        setInteger(value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        setInteger(value.toLongLong());
        return;
    case QMetaType::ULongLong:
        // 9223372036854775808 and above would turn negative as qlonglong, so they leave the switch
        // for the error below.
        if (value.toULongLong() > quint64(std::numeric_limits<qlonglong>::max()))
            break;
        setInteger(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setFloat(value.toDouble());
        return;
    case QMetaType::QDateTime:
        setDateTime(value.toDateTime());
        return;
    case QMetaType::QDate:
        // A date is bound as its first moment in local time; an invalid one gives an invalid
        // QDateTime, hence null.
        setDateTime(value.toDate().startOfDay());
        return;
    default:
        break;
    }
    throw DatabaseError(QStringLiteral("parameter %1: a value of type %2 cannot be bound")
                            .arg(m_name, QString::fromLatin1(value.metaType().name())),
                        QString::fromLatin1(DatabaseError::kWrongType));
}

} // namespace korva::db
