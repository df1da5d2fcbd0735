#pragma once
// A statement of the module prepared on a test database: what the server
// says of its text, its parameters (as the database layer finds them) and
// the columns it returns, all in lower case.
#include "db/param_scanner.h"
#include "support/test_database.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

namespace korva::test {

struct Preparo {
    QString erro; // empty when the server accepted the text
    QSet<QString> parametros;
    QSet<QString> colunas;
};

inline Preparo prepararNoServidor(PGconn* conexao, const QString& sql) {
    Preparo p;
    const korva::db::ScannedSql scanned = korva::db::scanParameters(sql);
    for (const QString& nome : scanned.names)
        p.parametros.insert(nome.toLower());
    const QByteArray texto = scanned.text.toUtf8();
    PGresult* r = PQprepare(conexao, "", texto.constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        p.erro = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (!p.erro.isEmpty())
        return p;
    r = PQdescribePrepared(conexao, "");
    for (int i = 0; i < PQnfields(r); ++i)
        p.colunas.insert(QString::fromUtf8(PQfname(r, i)).toLower());
    PQclear(r);
    return p;
}

// A suite that prepares statements on one copy of the demo database.
class ConsultasNoBancoDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_db = std::make_unique<TestDatabase>("korva_demo_tpl");
        s_conn = s_db->connect();
        ASSERT_EQ(PQstatus(s_conn), CONNECTION_OK) << PQerrorMessage(s_conn);
    }
    static void TearDownTestSuite() {
        PQfinish(s_conn);
        s_conn = nullptr;
        s_db.reset();
    }
    static Preparo preparar(const QString& sql) { return prepararNoServidor(s_conn, sql); }

    static inline std::unique_ptr<TestDatabase> s_db;
    static inline PGconn* s_conn = nullptr;
};

} // namespace korva::test
