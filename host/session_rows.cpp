/*
 * Runs the SQL that readies the host's session, through one helper that turns each statement into
 * an error text. The statements follow a fixed order: language settings, company, then one
 * inserted row per parameter. The first error text that is not empty ends the sequence and goes
 * back to the caller as it is.
 */
#include "session_rows.h"

#include <QByteArray>
#include <QList>
#include <vector>

namespace {

// Runs one statement with text parameters; returns the server's error text.
QString run(PGconn* conn, const char* sql, const QList<QByteArray>& params = {}) {
    // These point into the arrays of params, which outlive the call. With null lengths and formats
    // libpq reads each value as NUL-terminated text.
    std::vector<const char*> values;
    for (const QByteArray& p : params)
        values.push_back(p.constData());
    PGresult* r =
        PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    // The inserts end in COMMAND_OK, the selects in TUPLES_OK.
    const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    // Copied before PQclear, which frees the text along with the result.
    const QString err = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return err;
}

} // namespace

QString leaveSessionRows(PGconn* conn, const QStringList& lines) {
    // Incremented before use, so n_value counts from 1 in list order.
    int order = 0;
    for (const QString& line : lines) {
        // Splits at the first equals sign: "A=B=C" becomes name "*BDE*A" and value "B=C".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString err = run(
            conn, "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)",
            {("*BDE*" + line.left(eq)).toUtf8(), line.mid(eq + 1).toUtf8(),
             QByteArray::number(++order)});
        if (!err.isEmpty())
            return err;
    }
    return {};
}

QStringList sessionParameters(PGconn* conn, const HostOptions& o) {
    QStringList p;
    // Asked of the open connection, so values libpq took from its environment variables or
    // defaults appear too.
    p << QStringLiteral("SERVER NAME=") + QString::fromUtf8(PQhost(conn))
      << QStringLiteral("USER NAME=") + QString::fromUtf8(PQuser(conn))
      << QStringLiteral("DATABASE NAME=") + QString::fromUtf8(PQdb(conn))
      << QStringLiteral("OPEN MODE=READ/WRITE") << QStringLiteral("SQLQRYMODE=SERVER")
      << QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT") << QStringLiteral("MAX ROWS=-1")
      << QStringLiteral("BATCH COUNT=200") << QStringLiteral("ROWSET SIZE=20")
      << QStringLiteral("LANGUAGE=") + QString::number(o.language)
      << QStringLiteral("DEFAULT COMPANY=") + o.company;
    // Appended last: a name repeated here replaces nothing above, it becomes a further line.
    p << o.extraParams;
    return p;
}

QString prepareErpSession(PGconn* conn, const HostOptions& o) {
    if (QString err = run(conn, "select korva.set_nls_parameters()"); !err.isEmpty())
        return err;
    // The ERP works in the company the user logged into; the module's
    // EmpresaAtual, error labels and report headers read it from the session.
    if (QString err =
            run(conn, "select korva.pkg_korva_set_empresa($1::numeric)", {o.company.toUtf8()});
        !err.isEmpty())
        return err;
    return leaveSessionRows(conn, sessionParameters(conn, o));
}
