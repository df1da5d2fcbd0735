// Every named statement of the label path, prepared on the demo database:
// the server must accept its text, return every column the code reads from
// it, and have exactly the parameters the code binds. A misspelt column,
// table or parameter fails here rather than on a line.
#include "db/param_scanner.h"
#include "labels/catalogo_consultas.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

using korva::labels::ConsultaNomeada;

namespace {

QSet<QString> nomes(std::string_view lista) {
    QSet<QString> s;
    for (const QString& n : QString::fromLatin1(lista.data(), qsizetype(lista.size()))
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s.insert(n.toLower());
    return s;
}

QString lista(QStringList l) {
    l.sort();
    return l.join(QLatin1Char(' '));
}

class ConsultasNomeadas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_db = std::make_unique<korva::test::TestDatabase>("korva_demo_tpl");
        s_conn = s_db->connect();
        ASSERT_EQ(PQstatus(s_conn), CONNECTION_OK) << PQerrorMessage(s_conn);
    }
    static void TearDownTestSuite() {
        PQfinish(s_conn);
        s_conn = nullptr;
        s_db.reset();
    }

    // What the server makes of one statement; empty when it agrees with
    // what the code declares.
    static QString divergencia(const ConsultaNomeada& c) {
        const korva::db::ScannedSql scanned = korva::db::scanParameters(c.sql());
        const QByteArray texto = scanned.text.toUtf8();
        PGresult* r = PQprepare(s_conn, "", texto.constData(), 0, nullptr);
        const bool preparada = PQresultStatus(r) == PGRES_COMMAND_OK;
        QString falha = preparada ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!preparada)
            return QStringLiteral("not prepared: ") + falha.trimmed();

        QSet<QString> parametros;
        for (const QString& p : scanned.names)
            parametros.insert(p.toLower());
        if (parametros != nomes(c.parametros))
            falha += QStringLiteral("parameters in the text: ") + lista(parametros.values()) +
                     QStringLiteral("; bound by the code: ") + lista(nomes(c.parametros).values()) +
                     QLatin1Char('\n');

        r = PQdescribePrepared(s_conn, "");
        QSet<QString> colunas;
        for (int i = 0; i < PQnfields(r); ++i)
            colunas.insert(QString::fromUtf8(PQfname(r, i)).toLower());
        PQclear(r);
        const QSet<QString> lidas = nomes(c.colunas);
        for (const QString& coluna : lidas)
            if (!colunas.contains(coluna))
                falha += QStringLiteral("column read by the code not returned: ") + coluna +
                         QLatin1Char('\n');
        return falha;
    }

    static std::unique_ptr<korva::test::TestDatabase> s_db;
    static PGconn* s_conn;
};

std::unique_ptr<korva::test::TestDatabase> ConsultasNomeadas::s_db;
PGconn* ConsultasNomeadas::s_conn = nullptr;

TEST_F(ConsultasNomeadas, TheServerAgreesWithTheColumnsAndParametersOfEach) {
    const auto consultas = korva::labels::consultasNomeadas();
    ASSERT_FALSE(consultas.empty());
    for (const ConsultaNomeada* c : consultas) {
        SCOPED_TRACE(c->nome);
        EXPECT_EQ(divergencia(*c).toStdString(), "");
    }
}

// A statement declared in a header but left out of the catalogue would
// never be prepared here.
TEST_F(ConsultasNomeadas, TheCatalogueHoldsEveryNamedStatementOfTheLabelPath) {
    const QString fonte = QStringLiteral(KORVA_SOURCE_DIR);
    QSet<QString> declaradas;
    const QRegularExpression declaracao(
        QStringLiteral(R"(inline\s+constexpr\s+ConsultaNomeada\s+(\w+)\s*\{)"));
    const QDir pasta(fonte + QStringLiteral("/src/labels"));
    for (const QString& nome : pasta.entryList({QStringLiteral("*.h")}, QDir::Files)) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = declaracao.globalMatch(texto); m.hasNext();)
            declaradas.insert(m.next().captured(1));
    }
    ASSERT_FALSE(declaradas.isEmpty());
    QSet<QString> catalogo;
    for (const ConsultaNomeada* c : korva::labels::consultasNomeadas())
        catalogo.insert(QString::fromLatin1(c->nome));
    EXPECT_EQ(lista((declaradas - catalogo).values()).toStdString(), "");
}

} // namespace
