// The lines offered to a station are those listed for the database user who
// logged in. The module's own session enables its role (SET ROLE), which in
// PostgreSQL changes current_user but never session_user: a session opened
// again after a loss must keep the same lines as the host's first one.
#include "console/consultas_console.h"
#include "db/db.h"
#include "db/query.h"
#include "reading/consultas_leitura.h"
#include "support/test_database.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using korva::db::Connection;
using korva::db::Query;

class UsuarioLinhaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = std::make_unique<korva::test::TestDatabase>("korva_demo_tpl");
        login = "t_estacao_" + std::to_string(getpid());
        // Line 91 (a copy of line 1) is listed for the login only; line 92
        // for the module's role only. The demo lists its four lines for both.
        db->exec("DROP ROLE IF EXISTS " + login + "; CREATE ROLE " + login + " LOGIN; GRANT korva_user TO " + login +
                 ";"
                 "INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
                 "  utiliza_esteira_automatizada, timeout_pesagem, imprime_etiqueta_erro)"
                 " SELECT v.id, codigo_empresa, v.nome, 1, 1, timeout_pesagem, imprime_etiqueta_erro"
                 "   FROM korva_pcp.linha_producao, (VALUES (91, 'LINHA 91'), (92, 'LINHA 92')) v(id, nome)"
                 "  WHERE id_linha_producao = 1;"
                 "INSERT INTO korva_pcp.usuario_linha_producao (usuario, id_linha_producao)"
                 " VALUES ('" + login + "', 91), ('korva_user', 92);");
    }
    static void TearDownTestSuite() {
        db.reset(); // the database first: the role's grants go with it
        PGconn* c = PQconnectdb((korva::test::clusterConnInfo() + " dbname=postgres").c_str());
        PQclear(PQexec(c, ("DROP ROLE IF EXISTS " + login).c_str()));
        PQfinish(c);
    }

    // A session logged in as the station's user; `comPapel` as the module
    // sets up a session of its own.
    static std::unique_ptr<Connection> sessao(bool comPapel) {
        auto c = std::make_unique<Connection>(QStringLiteral("t_usuario_linha"));
        c->open(QString::fromStdString(db->connInfo() + " user=" + login));
        if (comPapel) {
            Query q(*c);
            q.sql().add(QStringLiteral("SET ROLE korva_user"));
            q.execSql();
        }
        return c;
    }

    static QList<qlonglong> linhasDoConsole(Connection& c) {
        Query q(c);
        for (const QString& l : ConsultasConsole::Q_Empresa())
            q.sql().add(l);
        q.open();
        QList<qlonglong> ids;
        for (; !q.eof(); q.next())
            ids << q.field(QStringLiteral("id_linha_producao")).asInteger();
        return ids;
    }

    static bool linhaDaLeitura(Connection& c, int linha) {
        Query q(c);
        for (const QString& l : ConsultasLeitura::Q_LinhaProducao())
            q.sql().add(l);
        q.setFloat(QStringLiteral("id_linha_producao"), linha);
        q.open();
        return !q.eof();
    }

    static inline std::unique_ptr<korva::test::TestDatabase> db;
    static inline std::string login;
};

TEST_F(UsuarioLinhaTest, LinesFollowTheLoginWithOrWithoutTheModulesRole) {
    for (const bool comPapel : {false, true}) {
        SCOPED_TRACE(comPapel ? "after SET ROLE" : "as logged in");
        const auto c = sessao(comPapel);
        const QList<qlonglong> ids = linhasDoConsole(*c);
        EXPECT_TRUE(ids.contains(91));
        EXPECT_FALSE(ids.contains(92));
        EXPECT_TRUE(linhaDaLeitura(*c, 91));
        EXPECT_FALSE(linhaDaLeitura(*c, 92));
    }
}

} // namespace
