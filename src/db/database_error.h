#pragma once
// The one exception type of the database layer. Server errors keep the server's
// primary message (what()), its SQLSTATE and detail; the layer's own errors
// (unknown parameter, missing field, lost connection ...) carry a plain text and
// one of the SQLSTATE codes below, so callers can tell them apart.
#include "db/error.h"

#include <QString>

struct pg_result;

namespace korva::db {

class DatabaseError : public korva::Error {
public:
    explicit DatabaseError(const QString& message, const QString& sqlState = {},
                           const QString& detail = {});

    // Builds the error from a failed libpq result (message, SQLSTATE, detail);
    // `fallback` is used when the result carries no message (e.g. no result).
    static DatabaseError fromResult(const pg_result* result, const QString& fallback);

    // The server's SQLSTATE, or one of the layer's own below: the error's code.
    QString sqlState() const { return code(); }
    QString detail() const { return m_detail; }
    // True for errors that mean the session is gone (class 08, or the server
    // ending the session: 57P01..57P03).
    bool connectionLost() const;

    // SQLSTATE codes of the layer's own errors.
    static constexpr const char* kConnectionFailure = "08006";
    static constexpr const char* kNotConnected = "08003";
    static constexpr const char* kUndefinedParameter = "42P02";
    static constexpr const char* kUndefinedColumn = "42703";
    static constexpr const char* kWrongType = "42804";
    static constexpr const char* kUsage = "55000";

private:
    QString m_detail;
};

} // namespace korva::db
