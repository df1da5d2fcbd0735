#include "session_rows.h"

QString leaveSessionRows(PGconn* conn, const QStringList& lines) {
    int order = 0;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QByteArray name = ("*BDE*" + line.left(eq)).toUtf8();
        const QByteArray value = line.mid(eq + 1).toUtf8();
        const QByteArray n = QByteArray::number(++order);
        const char* values[] = {name.constData(), value.constData(), n.constData()};
        PGresult* r = PQexecParams(
            conn, "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)",
            3, nullptr, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString err = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        if (!ok)
            return err;
    }
    return {};
}
