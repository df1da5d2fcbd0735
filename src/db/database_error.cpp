/*
 * Turns a failed libpq result into the layer's exception. The fields are copied into QStrings, so
 * the error stays readable after the result is cleared, which is left to the caller.
 */
#include "db/database_error.h"

#include <libpq-fe.h>

namespace korva::db {

DatabaseError::DatabaseError(const QString& message, const QString& sqlState, const QString& detail)
    : korva::Error(Kind::Database, message, sqlState), m_detail(detail) {}

DatabaseError DatabaseError::fromResult(const PGresult* result, const QString& fallback) {
    // With no result the error gets 08006, which is in class 08, so connectionLost() answers true
    // for it.
    if (!result)
        return DatabaseError(fallback, QString::fromLatin1(kConnectionFailure));
    auto text = [result](int code) {
        const char* v = PQresultErrorField(result, code);
        return v ? QString::fromUtf8(v) : QString();
    };
    QString message = text(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (message.isEmpty())
        message = fallback;
    return DatabaseError(message, text(PG_DIAG_SQLSTATE), text(PG_DIAG_MESSAGE_DETAIL));
}

bool DatabaseError::connectionLost() const {
    const QString& s = code();
    return s.startsWith(QLatin1String("08")) || s == QLatin1String("57P01") ||
           s == QLatin1String("57P02") || s == QLatin1String("57P03");
}

} // namespace korva::db
