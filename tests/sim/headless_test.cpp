// ./run --headless: the real host and module run a Torfresma line offscreen,
// fed by the simulator; status texts and production-log rows come out on
// stdout and SIGINT stops the line cleanly.
#include "porta_tcp_livre.h"
#include "processo_sim.h"
#include "support/test_database.h"

#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

using korva::test::ProcessoSim;
using korva::test::TestDatabase;

namespace {

const QString kHost = QStringLiteral(KORVA_HOST_PATH);

class Headless : public ::testing::Test {
protected:
    TestDatabase db{"korva_demo_tpl"};
    quint16 porta = korva::test::portaTcpLivre();

    void SetUp() override {
        // The line's own port, so parallel runs never meet; no error labels.
        db.exec("UPDATE korva_pcp.linha_producao SET port_automatizacao = " +
                std::to_string(porta) + ", imprime_etiqueta_erro = 0 WHERE id_linha_producao = 3");
    }
    QStringList argumentos(const QString& linha) const {
        return {"--db", QString::fromStdString(db.connInfo()), "--headless", "--line", linha};
    }
};

TEST_F(Headless, RunsTheLinePrintsStatusAndLogRowsAndStopsOnSigint) {
    ProcessoSim host;
    host.iniciar(kHost, argumentos("3"));
    ASSERT_FALSE(host.esperarLinha("status ERP Disponível - Aguardando...", 30000).isEmpty())
        << qPrintable(host.erros());

    ProcessoSim torfresma;
    torfresma.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                      {"--connect", QStringLiteral("127.0.0.1:%1").arg(porta), "--box",
                       "1003:1:1:21000", "--fail-word", "erro10", "--linger", "0"});
    ASSERT_TRUE(torfresma.terminar());
    EXPECT_EQ(torfresma.linhasCom("reply 400: ").size(), 2)
        << qPrintable(torfresma.linhas().join('\n'));

    // One line per new production-log row, in order.
    EXPECT_FALSE(host.esperarLinha("producao ", 10000).isEmpty());
    ASSERT_TRUE(korva::test::esperarAte([&] { return host.linhasCom("producao ").size() >= 2; }));
    const QStringList linhas = host.linhasCom("producao ");
    EXPECT_TRUE(linhas[0].contains("mensagem=\"ERROR_0004: ")) << qPrintable(linhas[0]);
    EXPECT_TRUE(linhas[0].contains("plc=\"0000010030000000001R1001%21000g\""))
        << qPrintable(linhas[0]);
    EXPECT_TRUE(linhas[1].contains("mensagem=\"ERROR_0026: ")) << qPrintable(linhas[1]);
    EXPECT_TRUE(linhas[1].contains("linha=3 ")) << qPrintable(linhas[1]);

    host.sinal(SIGINT);
    ASSERT_TRUE(host.terminar(20000));
    EXPECT_EQ(host.codigo(), 0) << qPrintable(host.erros());
    EXPECT_EQ(host.linhas().last(), "status Parado");
}

// Two stations on one server, each running its own line: both lines write to
// the same production log, and each station's stream holds only its line's rows.
TEST_F(Headless, EachStationPrintsOnlyItsOwnLinesRows) {
    const quint16 porta2 = korva::test::portaTcpLivre();
    db.exec("UPDATE korva_pcp.linha_producao SET fornecedor_esteira_automat = 'Torfresma', "
            "host_automatizacao = '127.0.0.1', imprime_etiqueta_erro = 0, port_automatizacao = " +
            std::to_string(porta2) + " WHERE id_linha_producao = 2");
    ProcessoSim linha3;
    ProcessoSim linha2;
    linha3.iniciar(kHost, argumentos("3"));
    linha2.iniciar(kHost, argumentos("2"));
    for (ProcessoSim* host : {&linha3, &linha2})
        ASSERT_FALSE(host->esperarLinha("status ERP Disponível - Aguardando...", 30000).isEmpty())
            << qPrintable(host->erros());

    // One refused box (a pre-label that does not exist) from the line's controller.
    const auto caixa = [](quint16 portaLinha) -> ::testing::AssertionResult {
        ProcessoSim torfresma;
        torfresma.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                          {"--connect", QStringLiteral("127.0.0.1:%1").arg(portaLinha), "--box",
                           "1003:1:1:21000", "--linger", "0"});
        if (torfresma.terminar(60000) && torfresma.linhasCom("reply 400: ").size() == 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << qPrintable(torfresma.linhas().join('\n') + torfresma.erros());
    };
    ASSERT_TRUE(caixa(porta2));
    ASSERT_TRUE(caixa(porta));
    for (ProcessoSim* host : {&linha3, &linha2})
        ASSERT_FALSE(host->esperarLinha("producao ", 15000).isEmpty());

    // Both rows are in the log now; stopping, each station reads the log
    // once more before it ends, past the other line's row.
    for (auto [host, linha] : {std::pair{&linha3, 3}, std::pair{&linha2, 2}}) {
        host->sinal(SIGINT);
        ASSERT_TRUE(host->terminar(20000));
        const QStringList linhas = host->linhasCom("producao ");
        for (const QString& l : linhas)
            EXPECT_TRUE(l.contains(QStringLiteral(" linha=%1 ").arg(linha))) << qPrintable(l);
        EXPECT_EQ(std::to_string(linhas.size()),
                  db.scalar("SELECT count(*) FROM korva_pcp.producao_automatica "
                            "WHERE id_linha_producao = " + std::to_string(linha)))
            << qPrintable(linhas.join('\n'));
    }
}

// The line's figures, as the console computes them, come out as one line at
// the interval asked for (a minute unless told).
TEST_F(Headless, PrintsTheLinesFiguresAtItsInterval) {
    ProcessoSim host;
    host.iniciar(kHost, argumentos("3") << "--figures-interval" << "1");
    ASSERT_FALSE(host.esperarLinha("status ERP Disponível - Aguardando...", 30000).isEmpty())
        << qPrintable(host.erros());
    // Nothing produced yet.
    const QString vazio = host.esperarLinha("figuras ", 15000);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^figuras linha=3 data=\\d\\d/\\d\\d/\\d{4} aceitas=0 "
                                                  "sem_etiqueta=0 recusadas=0 caixas_min=0\\.0 ciclo_mediano_s=-$"))
                    .match(vazio)
                    .hasMatch())
        << qPrintable(vazio);

    // Two refused boxes: a pre-label that does not exist and a scale failure.
    ProcessoSim torfresma;
    torfresma.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                      {"--connect", QStringLiteral("127.0.0.1:%1").arg(porta), "--box",
                       "1003:1:1:21000", "--fail-word", "erro10", "--linger", "0"});
    ASSERT_TRUE(torfresma.terminar());
    ASSERT_EQ(torfresma.linhasCom("reply 400: ").size(), 2) << qPrintable(torfresma.linhas().join('\n'));

    const QRegularExpression contadas(QStringLiteral(
        "^figuras linha=3 data=\\d\\d/\\d\\d/\\d{4} aceitas=0 sem_etiqueta=0 recusadas=2 ERROR_0004=1 ERROR_0026=1 "
        "caixas_min=0\\.2 ciclo_mediano_s=\\d+\\.\\d{3}$"));
    EXPECT_TRUE(korva::test::esperarAte([&] {
        const QStringList linhas = host.linhasCom("figuras ");
        return !linhas.isEmpty() && contadas.match(linhas.last()).hasMatch();
    })) << qPrintable(host.linhasCom("figuras ").join('\n'));

    host.sinal(SIGINT);
    ASSERT_TRUE(host.terminar(20000));
    EXPECT_EQ(host.codigo(), 0) << qPrintable(host.erros());
}

TEST_F(Headless, ALineNotOfferedToTheUserIsRefused) {
    ProcessoSim host;
    host.iniciar(kHost, argumentos("77"));
    ASSERT_TRUE(host.terminar(30000));
    EXPECT_EQ(host.codigo(), 2);
    EXPECT_TRUE(host.erros().contains("line 77 is not available")) << qPrintable(host.erros());
}

} // namespace
