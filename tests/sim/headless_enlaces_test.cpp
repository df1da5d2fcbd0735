// The headless host started before its controller and left running: it
// picks the controller up when it appears, and again after the controller
// went away and came back, with nobody pressing "Iniciar". Every box the
// simulators sent is accounted for exactly once; the host's log names every
// connection with the peer's address.
#include "processo_sim.h"
#include "simulador_impressora.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryFile>
#include <csignal>
#include <gtest/gtest.h>

using korva::test::esperarAte;
using korva::test::ProcessoSim;
using korva::test::TestDatabase;

namespace {

const QString kHost = QStringLiteral(KORVA_HOST_PATH);

quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

class HeadlessEnlaces : public ::testing::Test {
protected:
    TestDatabase db{"korva_demo_tpl"};
    korva::test::SimuladorImpressora impressora;
    quint16 porta = portaLivre();
    QString endereco = QStringLiteral("127.0.0.1:%1").arg(porta);

    void SetUp() override {
        db.exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = '" +
                impressora.endereco().toStdString() + "'");
        db.exec("UPDATE korva_pcp.linha_producao SET host_automatizacao = '127.0.0.1', imprime_etiqueta_erro = 0, "
                "port_automatizacao = " + std::to_string(porta) + " WHERE id_linha_producao IN (2, 3)");
    }
    QStringList argumentos(const QString& linha) const {
        return {"--db", QString::fromStdString(db.connInfo()), "--station", "ESTACAO01", "--headless", "--line", linha};
    }
    std::string aceitas(int linha) {
        return db.scalar("SELECT count(*) FROM korva_pcp.producao_automatica WHERE mensagem_erro = 'Gerado Lote "
                         "Entrada' AND id_linha_producao = " + std::to_string(linha));
    }
    std::string linhas(int linha) {
        return db.scalar("SELECT count(*) FROM korva_pcp.producao_automatica WHERE id_linha_producao = " +
                         std::to_string(linha));
    }
    // Each pre-label a simulator announced ("box prelabel=N ...") has one
    // record and no other row.
    ::testing::AssertionResult cadaCaixaUmaVez(const QStringList& anunciadas) {
        static const QRegularExpression pre(QStringLiteral("prelabel=(\\d+)"));
        for (const QString& l : anunciadas) {
            const QString id = pre.match(l).captured(1);
            const std::string n = db.scalar(
                "SELECT count(*) FROM korva_pcp.producao_automatica pa JOIN korva_pcp.lote_entrada le ON "
                "le.id_lote_entrada = pa.id_lote_entrada WHERE pa.mensagem_erro = 'Gerado Lote Entrada' AND "
                "pa.id_pre_etiqueta = " + id.toStdString());
            const std::string todas =
                db.scalar("SELECT count(*) FROM korva_pcp.producao_automatica WHERE id_pre_etiqueta = " + id.toStdString());
            if (n != "1" || todas != "1")
                return ::testing::AssertionFailure() << "pre-label " << id.toStdString() << ": " << n << " records, "
                                                     << todas << " rows";
        }
        return ::testing::AssertionSuccess();
    }
    void parar(ProcessoSim& host) {
        host.sinal(SIGTERM);
        ASSERT_TRUE(host.terminar(20000));
        EXPECT_EQ(host.codigo(), 0) << qPrintable(host.erros());
    }
};

// An Aplipack line whose controller is not there yet: the host starts, says
// what it waits for, takes the controller's boxes when it appears; the
// controller goes away and comes back with more boxes, taken as well.
TEST_F(HeadlessEnlaces, AplipackStartedAfterTheHostAndBackAfterItWentAway) {
    ProcessoSim host;
    host.iniciar(kHost, argumentos("2"));
    ASSERT_FALSE(host.esperarLinha(QStringLiteral("status Aguardando o controlador Aplipack ") + endereco, 30000)
                     .isEmpty())
        << qPrintable(host.linhas().join('\n') + host.erros());

    QStringList anunciadas;
    for (int rodada = 0; rodada < 2; ++rodada) {
        ProcessoSim aplipack;
        aplipack.iniciar(QStringLiteral(KORVA_SIM_APLIPACK),
                         {"--listen", endereco, "--from-db", QString::fromStdString(db.connInfo()), "--line", "2",
                          "--count", "3", "--interval", "300", "--exit-when-done", "--linger", "1000"});
        ASSERT_TRUE(aplipack.terminar(60000)) << qPrintable(aplipack.linhas().join('\n'));
        EXPECT_EQ(aplipack.codigo(), 0) << qPrintable(aplipack.erros());
        anunciadas << aplipack.linhasCom(QStringLiteral("box prelabel="));
        ASSERT_TRUE(esperarAte([&] { return aceitas(2) == std::to_string(3 * (rodada + 1)); }, 15000))
            << aceitas(2) << "\n" << qPrintable(host.linhas().join('\n'));
        // Gone: the host waits for it again.
        EXPECT_FALSE(host.esperarLinha(QStringLiteral("status Aguardando o controlador Aplipack"), 15000).isEmpty());
    }
    ASSERT_EQ(anunciadas.size(), 6);
    EXPECT_TRUE(cadaCaixaUmaVez(anunciadas));
    EXPECT_EQ(linhas(2), "6");
    EXPECT_EQ(impressora.aguardarTrabalhos(6).size(), 6);
    // The line never stopped before SIGTERM (the stop itself may show "Parado"
    // twice: once when the console stops, once when the thread has ended).
    const QStringList antesDoSinal = host.linhas();
    parar(host);
    const QString erros = host.erros();
    EXPECT_EQ(erros.count(QStringLiteral("korva.reading.enlace: Aplipack: conectado ao controlador ") + endereco), 2)
        << qPrintable(erros);
    EXPECT_FALSE(antesDoSinal.contains(QStringLiteral("status Parado"))) << qPrintable(antesDoSinal.join('\n'));
    const QStringList status = host.linhasCom(QStringLiteral("status "));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), QStringLiteral("status Parado")) << qPrintable(host.linhas().join('\n') + erros);
}

// A Torfresma line left running: controllers connect, leave, connect again,
// one of them leaving its old connection open; each box gets its one reply on
// the live connection, and the host's log names each peer.
TEST_F(HeadlessEnlaces, TorfresmaControllersComeAndGoWhileTheHostRuns) {
    ProcessoSim host;
    host.iniciar(kHost, argumentos("3"));
    ASSERT_FALSE(host.esperarLinha(QStringLiteral("status ERP Disponível - Aguardando..."), 30000).isEmpty())
        << qPrintable(host.erros());

    const qlonglong dia = std::stoll(db.scalar("SELECT current_date - date '2020-01-01'"));
    const auto padrao = [dia](int n) {
        return QStringLiteral("000001003%1R1005%21350g").arg(dia * 1000000 + 3 * 10000 + n, 10, 10, QLatin1Char('0'));
    };
    QTemporaryFile roteiro;
    ASSERT_TRUE(roteiro.open());
    roteiro.write((padrao(50) + "\n@stale\n" + padrao(51) + "\n@repeat\n").toUtf8());
    roteiro.close();

    ProcessoSim primeiro;
    primeiro.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                     {"--connect", endereco, "--from-db", QString::fromStdString(db.connInfo()), "--line", "3",
                      "--count", "2", "--reply-timeout", "30000", "--linger", "0"});
    ASSERT_TRUE(primeiro.terminar(60000));
    EXPECT_EQ(primeiro.linhasCom(QStringLiteral("reply ")),
              QStringList(2, QStringLiteral("reply 200: Transação OK")))
        << qPrintable(primeiro.linhas().join('\n'));

    ProcessoSim segundo;
    segundo.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA), {"--connect", endereco, "--script", roteiro.fileName(),
                                                          "--reply-timeout", "30000", "--linger", "300"});
    ASSERT_TRUE(segundo.terminar(60000));
    // Three texts, the last a repeat: three replies, all on the live connection.
    EXPECT_EQ(segundo.linhasCom(QStringLiteral("reply ")),
              QStringList(3, QStringLiteral("reply 200: Transação OK")))
        << qPrintable(segundo.linhas().join('\n'));
    EXPECT_TRUE(segundo.linhasCom(QStringLiteral("stale reply")).isEmpty());
    EXPECT_EQ(segundo.linhasCom(QStringLiteral("stale connection closed by peer")).size(), 1);

    ASSERT_TRUE(esperarAte([&] { return aceitas(3) == "4"; }, 15000)) << aceitas(3);
    QStringList anunciadas = primeiro.linhasCom(QStringLiteral("box prelabel="));
    anunciadas << QStringLiteral("box prelabel=%1").arg(dia * 1000000 + 3 * 10000 + 50)
               << QStringLiteral("box prelabel=%1").arg(dia * 1000000 + 3 * 10000 + 51);
    EXPECT_TRUE(cadaCaixaUmaVez(anunciadas));
    EXPECT_EQ(linhas(3), "4");
    parar(host);
    const QString erros = host.erros();
    EXPECT_EQ(erros.count(QRegularExpression(QStringLiteral("Torfresma: conexão \\d+ do controlador 127\\.0\\.0\\.1:\\d+ aceita"))), 3)
        << qPrintable(erros);
    EXPECT_EQ(erros.count(QStringLiteral("substituída pela conexão")), 1) << qPrintable(erros);
}

} // namespace
