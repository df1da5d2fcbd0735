// A checkout in a folder no other user may enter (a clone in root's home is
// mode 0700): its private cluster and spooler still start, since their data
// lives where their service users reach it; the demo database is created
// there and a headless line records a box and prints its label; `destroy`
// removes everything they kept. Runs the clone's scripts with the programs of
// this build, so nothing is built twice.
#include "porta_tcp_livre.h"
#include "processo_sim.h"
#include "simulador_impressora.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

using korva::test::ProcessoSim;

namespace {

struct Execucao {
    int codigo = -1;
    QString saida;
};

// Runs a program to its end (at most `ms`), its output and errors together.
Execucao executar(const QString& programa, const QStringList& argumentos,
                  const QProcessEnvironment& ambiente, int ms = 240000) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    Execucao e;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        e.saida = QStringLiteral("did not end within %1 ms: ").arg(ms);
    } else if (p.exitStatus() == QProcess::NormalExit) {
        e.codigo = p.exitCode();
    }
    e.saida += QString::fromLocal8Bit(p.readAll());
    return e;
}

// One statement through its own connection; "" when it worked, else the error.
std::string executarSql(const QString& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    std::string erro;
    if (PQstatus(c) != CONNECTION_OK) {
        erro = PQerrorMessage(c);
    } else {
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            erro = PQresultErrorMessage(r);
        PQclear(r);
    }
    PQfinish(c);
    return erro;
}

} // namespace

class CheckoutPrivado : public ::testing::Test {
protected:
    QTemporaryDir pasta; // created with mode 0700
    QString checkout;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        ASSERT_EQ(QFileInfo(pasta.path()).permissions() &
                      (QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther),
                  0);
        // The clone's scripts find their own cluster and spooler, not this run's.
        for (const char* v : {"KORVA_TEST_PG", "KORVA_TEST_RUN", "CUPS_SERVER", "KORVA_PG_PORT",
                              "KORVA_PG_DIR", "KORVA_CUPS_DIR", "KORVA_STATE_DIR"})
            ambiente.remove(QString::fromLatin1(v));
        checkout = pasta.filePath(QStringLiteral("korva"));
        const QString fonte = QStringLiteral(KORVA_SOURCE_DIR);
        const Execucao clone = executar(QStringLiteral("git"),
                                        {"clone", "--quiet", "--no-hardlinks", fonte, checkout},
                                        ambiente);
        ASSERT_EQ(clone.codigo, 0) << qPrintable(clone.saida);
        // The scripts and database folders of this working copy, so what is
        // being changed is what runs.
        const Execucao copia = executar(
            QStringLiteral("cp"),
            {"-a", fonte + "/scripts", fonte + "/db", checkout},
            ambiente);
        ASSERT_EQ(copia.codigo, 0) << qPrintable(copia.saida);
    }
    void TearDown() override {
        if (!checkout.isEmpty()) {
            script(QStringLiteral("cups"), {"destroy"});
            script(QStringLiteral("pg"), {"destroy"});
        }
    }

    // The clone's scripts, as `usuario` when one is set.
    Execucao script(const QString& nome, const QStringList& argumentos) {
        const QString programa = checkout + QStringLiteral("/scripts/") + nome;
        if (usuario.isEmpty())
            return executar(programa, argumentos, ambiente);
        return executar(QStringLiteral("runuser"),
                        QStringList{"-u", usuario, "--", programa} + argumentos, ambiente);
    }
    QString usuario;
    QString saidaDe(const QString& nome, const QStringList& argumentos) {
        const Execucao e = script(nome, argumentos);
        EXPECT_EQ(e.codigo, 0) << qPrintable(e.saida);
        return e.saida.trimmed();
    }
};

TEST_F(CheckoutPrivado, ClusterSpoolerDemoDatabaseAndAHeadlessBox) {
    for (const QStringList& passo : {QStringList{"pg", "start"}, QStringList{"cups", "start"},
                                     QStringList{"cups", "status"},
                                     QStringList{"pg", "ensure-db", "korva"}}) {
        const Execucao e = script(passo[0], passo.mid(1));
        ASSERT_EQ(e.codigo, 0) << qPrintable(passo.join(' ') + ": " + e.saida);
    }
    const QString estado = saidaDe(QStringLiteral("state-dir"), {});
    const QString conninfo = saidaDe(QStringLiteral("pg"), {"env", "korva"});
    ASSERT_TRUE(conninfo.contains(QStringLiteral("host=") + estado)) << qPrintable(conninfo);
    if (::geteuid() == 0) {
        EXPECT_FALSE(estado.startsWith(pasta.path())) << qPrintable(estado);
    }

    // The demo station's labels go to a printer simulator; line 3 listens on a
    // port of its own.
    korva::test::SimuladorImpressora impressora;
    const quint16 porta = korva::test::portaTcpLivre();
    ASSERT_EQ(executarSql(conninfo, "update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
                                        impressora.endereco().toStdString() + "'"),
              "");
    ASSERT_EQ(executarSql(conninfo, "update korva_pcp.linha_producao set port_automatizacao = " +
                                        std::to_string(porta) + " where id_linha_producao = 3"),
              "");

    ProcessoSim host;
    host.iniciar(QStringLiteral(KORVA_HOST_PATH),
                 {"--db", conninfo, "--station", "ESTACAO01", "--headless", "--line", "3"});
    ASSERT_FALSE(host.esperarLinha("status ERP Disponível - Aguardando...", 60000).isEmpty())
        << qPrintable(host.erros());
    ProcessoSim torfresma;
    torfresma.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                      {"--connect", QStringLiteral("127.0.0.1:%1").arg(porta), "--from-db", conninfo,
                       "--line", "3", "--count", "1", "--reply-timeout", "30000", "--linger", "0"});
    ASSERT_TRUE(torfresma.terminar(60000));
    EXPECT_EQ(torfresma.linhasCom("reply ").value(0), QStringLiteral("reply 200: Transação OK"))
        << qPrintable(torfresma.linhas().join('\n') + torfresma.erros());
    const QString linha = host.esperarLinha("producao ", 20000);
    EXPECT_TRUE(linha.contains("mensagem=\"Gerado Lote Entrada\"")) << qPrintable(linha);
    const QList<QByteArray> etiquetas = impressora.aguardarTrabalhos(1);
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_TRUE(etiquetas[0].startsWith("^XA")) << etiquetas[0].left(80).toStdString();
    host.sinal(SIGINT);
    ASSERT_TRUE(host.terminar(20000));
    EXPECT_EQ(host.codigo(), 0) << qPrintable(host.erros());

    // destroy: the services stop and what they kept is gone
    for (const char* servico : {"cups", "pg"}) {
        const Execucao e = script(QString::fromLatin1(servico), {"destroy"});
        EXPECT_EQ(e.codigo, 0) << servico << ": " << qPrintable(e.saida);
    }
    EXPECT_FALSE(QFileInfo::exists(estado + QStringLiteral("/pg"))) << qPrintable(estado);
    EXPECT_FALSE(QFileInfo::exists(estado + QStringLiteral("/cups"))) << qPrintable(estado);
    if (::geteuid() == 0) {
        EXPECT_FALSE(QFileInfo::exists(estado)) << qPrintable(estado);
    }
}

// Anyone but root runs the cluster and the spooler as themselves, with their
// data in the checkout's var/.
TEST_F(CheckoutPrivado, AnotherUserRunsTheServicesAsItself) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "this whole run is not root: every other test runs as another user";
    const Execucao dono = executar(QStringLiteral("chown"), {"-R", "nobody", pasta.path()}, ambiente);
    ASSERT_EQ(dono.codigo, 0) << qPrintable(dono.saida);
    usuario = QStringLiteral("nobody");
    for (const QStringList& passo : {QStringList{"pg", "start"}, QStringList{"cups", "start"},
                                     QStringList{"cups", "status"}}) {
        const Execucao e = script(passo[0], passo.mid(1));
        ASSERT_EQ(e.codigo, 0) << qPrintable(passo.join(' ') + ": " + e.saida);
    }
    EXPECT_EQ(saidaDe(QStringLiteral("state-dir"), {}), checkout + QStringLiteral("/var"));
    const QString dados = checkout + QStringLiteral("/var/pg/data");
    EXPECT_EQ(QFileInfo(dados).owner(), QStringLiteral("nobody"));
    const QString conninfo = saidaDe(QStringLiteral("pg"), {"env", "postgres"});
    EXPECT_EQ(executarSql(conninfo, "create table ok (x int)"), "");

    for (const char* servico : {"cups", "pg"}) {
        const Execucao e = script(QString::fromLatin1(servico), {"destroy"});
        EXPECT_EQ(e.codigo, 0) << servico << ": " << qPrintable(e.saida);
    }
    EXPECT_FALSE(QFileInfo::exists(dados));
}
