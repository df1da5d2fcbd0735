#pragma once
// Record values (variants that may be Null, numbers where 0 means "none")
// bound to statement parameters of the label steps.
#include "db/db.h"

#include <QVariant>

namespace korva::labels {

inline bool nulo(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Null stays Null; any other value is bound as a number.
inline void numeroOuNulo(db::Param& p, const QVariant& v) {
    if (nulo(v))
        p.setNull();
    else
        p.setFloat(v.toDouble());
}

// A key of the plant's tables: 0 or Null means none and binds Null.
inline void chaveOuNulo(db::Param& p, const QVariant& v) {
    if (nulo(v) || v.toDouble() == 0)
        p.setNull();
    else
        p.setFloat(v.toDouble());
}

// Blank text binds Null.
inline void textoOuNulo(db::Param& p, const QVariant& v) {
    if (nulo(v) || v.toString().trimmed().isEmpty())
        p.setNull();
    else
        p.setText(v.toString());
}

// A date-time held as a date-time, a date or a day number; invalid when Null.
inline QDateTime dataHora(const QVariant& v) {
    if (nulo(v))
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    bool ok = false;
    const double dias = v.toDouble(&ok);
    return ok ? db::Field::fromDayNumber(dias) : QDateTime();
}

inline void dataOuNulo(db::Param& p, const QVariant& v) {
    const QDateTime d = dataHora(v);
    if (d.isValid())
        p.setDateTime(d);
    else
        p.setNull();
}

} // namespace korva::labels
