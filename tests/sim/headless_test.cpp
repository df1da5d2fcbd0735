// ./run --headless: the real host and module run a Torfresma line offscreen,
// fed by the simulator; status texts and production-log rows come out on
// stdout and SIGINT stops the line cleanly.
#include "porta_tcp_livre.h"
#include "processo_sim.h"
#include "support/test_database.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

namespace {

// A station's environment for one host: the plant's port names in a folder
// of their own, the temporary folder, the station name and the settings file.
class AmbienteEstacao {
public:
    explicit AmbienteEstacao(const QString& estacao = QStringLiteral("ESTACAO01"),
                             const QByteArray& configuracao = {}) {
        EXPECT_TRUE(m_portas.isValid() && m_tmp.isValid());
        definir("KORVA_PORT_DIR", m_portas.path().toLocal8Bit());
        definir("TMPDIR", m_tmp.path().toLocal8Bit());
        definir("ClientName", estacao.toLocal8Bit());
        QFile ini(m_tmp.filePath(QStringLiteral("korva.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(configuracao);
        ini.close();
        definir("KORVA_SETTINGS", ini.fileName().toLocal8Bit());
    }
    ~AmbienteEstacao() {
        for (auto it = m_anteriores.crbegin(); it != m_anteriores.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first);
            else
                qputenv(it->first, it->second);
        }
    }
    QString porta(const QString& nome) const { return m_portas.filePath(nome); }
    QString arquivo(const QString& nome) const { return m_tmp.filePath(nome); }

private:
    void definir(const char* nome, const QByteArray& valor) {
        m_anteriores.emplace_back(nome, qEnvironmentVariableIsSet(nome) ? qgetenv(nome) : QByteArray());
        qputenv(nome, valor);
    }
    QTemporaryDir m_portas;
    QTemporaryDir m_tmp;
    std::vector<std::pair<const char*, QByteArray>> m_anteriores;
};

} // namespace

// Started with the line's equipment absent, the host never hangs in the
// start: the warning of the start is printed and acknowledged, the line's
// error row is written where there is one, the line runs and says what it
// waits for, and SIGTERM ends it. Only absent, the equipment is waited for.
TEST_F(Headless, StartedWithItsEquipmentAbsentPrintsWhyWaitsAndEndsOnSigterm) {
    const QString opc = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(korva::test::portaTcpLivre());
    db.exec("UPDATE korva_pcp.parametro_balanca SET plc_tag_server = '" + opc.toStdString() + "'");
    db.exec("UPDATE korva_pcp.linha_producao SET host_automatizacao = '127.0.0.1', port_automatizacao = " +
            std::to_string(korva::test::portaTcpLivre()) + " WHERE id_linha_producao = 2");
    struct Caso {
        const char* linha;
        QString mensagem; // printed, then acknowledged (empty: any)
        QString status;   // the line's status while it waits (empty: any)
        QString erro;     // the line's row, when one is written
    };
    const Caso casos[] = {
        {"1", QStringLiteral("mensagem Porta de Comunicação parametrizada \\\"COM4\\\" não existe ou está indisponível."),
         QStringLiteral("status Leitor desconectado (COM4) - aguardando a porta voltar..."), QString()},
        {"2", QString(), QString(), QString()},
        {"4", QStringLiteral("mensagem ERROR_9995: Tag referente ao servidor divergente ou não parametrizada"),
         QStringLiteral("status Servidor OPC indisponível (%1) - aguardando...").arg(opc),
         QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        AmbienteEstacao estacao;
        ProcessoSim host;
        host.iniciar(kHost, argumentos(QString::fromLatin1(c.linha)));
        ASSERT_FALSE(host.esperarLinha("status Aguardando a pesagem...", 30000).isEmpty())
            << qPrintable(host.linhas().join('\n') + host.erros());
        if (!c.mensagem.isEmpty()) {
            EXPECT_FALSE(host.esperarLinha(c.mensagem, 30000).isEmpty()) << qPrintable(host.linhas().join('\n'));
        }
        if (!c.status.isEmpty()) {
            EXPECT_FALSE(host.esperarLinha(c.status, 30000).isEmpty()) << qPrintable(host.linhas().join('\n'));
        }
        if (!c.erro.isEmpty()) {
            EXPECT_FALSE(host.esperarLinha("producao ", 30000).isEmpty());
        }
        host.sinal(SIGTERM);
        ASSERT_TRUE(host.terminar(30000)) << qPrintable(host.linhas().join('\n'));
        EXPECT_EQ(host.codigo(), 0) << qPrintable(host.erros());
        EXPECT_EQ(host.linhas().last(), "status Parado");
        const QStringList linhas = host.linhasCom("producao ");
        if (c.erro.isEmpty()) {
            EXPECT_TRUE(linhas.isEmpty()) << qPrintable(linhas.join('\n'));
        } else {
            ASSERT_EQ(linhas.size(), 1) << qPrintable(linhas.join('\n'));
            EXPECT_TRUE(linhas[0].contains(QStringLiteral("linha=%1 ").arg(c.linha)));
            EXPECT_TRUE(linhas[0].contains(QStringLiteral("mensagem=\"%1\"").arg(c.erro))) << qPrintable(linhas[0]);
        }
    }
}

// A configuration that can never work ends the host by itself, with a
// failure a service manager shows, once it has said why (and written the
// line's row where there is one).
TEST_F(Headless, AConfigurationThatCanNeverWorkEndsTheHostWithAFailure) {
    struct Caso {
        const char* nome;
        const char* linha;
        QString estacao;
        QByteArray configuracao;
        QString mensagem; // printed before the end (empty: none)
        QString erro;     // the line's row (empty: none)
    };
    const Caso casos[] = {
        {"no scale for the station", "1", QStringLiteral("ESTACAO99"), {},
         QStringLiteral("mensagem ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."), QString()},
        {"no OPC parameters", "4", QStringLiteral("ESTACAO99"), {}, QString(),
         QStringLiteral("ERROR_9994: ")},
        {"no OPC library", "4", QStringLiteral("ESTACAO01"), "[opc]\nbiblioteca=/nao/existe/libkorva_opc.so\n",
         QString(), QStringLiteral("ERROR_9994: ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbienteEstacao estacao(c.estacao, c.configuracao);
        ProcessoSim host;
        host.iniciar(kHost, argumentos(QString::fromLatin1(c.linha)));
        ASSERT_TRUE(host.terminar(60000)) << qPrintable(host.linhas().join('\n'));
        EXPECT_NE(host.codigo(), 0) << qPrintable(host.linhas().join('\n'));
        const QString erros = host.erros();
        EXPECT_TRUE(erros.contains(QStringLiteral("the automation did not start")) ||
                    erros.contains(QStringLiteral("the line stopped by itself")))
            << qPrintable(erros);
        if (!c.mensagem.isEmpty()) {
            EXPECT_FALSE(host.linhasCom(c.mensagem).isEmpty()) << qPrintable(host.linhas().join('\n'));
        }
        const QStringList linhas = host.linhasCom("producao ");
        if (c.erro.isEmpty()) {
            EXPECT_TRUE(linhas.isEmpty()) << qPrintable(linhas.join('\n'));
        } else {
            ASSERT_EQ(linhas.size(), 1) << qPrintable(host.linhas().join('\n'));
            EXPECT_TRUE(linhas[0].contains(QStringLiteral("mensagem=\"%1").arg(c.erro))) << qPrintable(linhas[0]);
        }
    }
}

// Started before the serial line's scale and reader are plugged in and left
// running: it opens them once they appear and records the first box.
TEST_F(Headless, PicksUpTheSerialEquipmentWhenItAppears) {
    AmbienteEstacao estacao;
    db.exec("UPDATE korva_pcp.linha_producao SET timeout_pesagem = 1000 WHERE id_linha_producao = 1");
    db.exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = '" +
            estacao.arquivo(QStringLiteral("etiqueta.prn")).toStdString() + "'");
    ProcessoSim host;
    host.iniciar(kHost, argumentos("1"));
    ASSERT_FALSE(host.esperarLinha("status Leitor desconectado (COM4)", 30000).isEmpty())
        << qPrintable(host.linhas().join('\n') + host.erros());

    const qlonglong dia = std::stoll(db.scalar("SELECT current_date - date '2020-01-01'"));
    const QString codigo =
        QStringLiteral("000001001%1R1X05%").arg(dia * 1000000 + 10000 + 88, 10, 10, QLatin1Char('0'));
    ProcessoSim balanca;
    balanca.iniciar(QStringLiteral(KORVA_SIM_SERIAL_SCALE),
                    {"--port", estacao.porta(QStringLiteral("COM3")), "--stx", "--etx", "--template",
                     "{P}", "--weights", "20.500", "--interval", "50"});
    ProcessoSim leitor;
    leitor.iniciar(QStringLiteral(KORVA_SIM_BARCODE_READER),
                   {"--port", estacao.porta(QStringLiteral("COM4")), "--suffix", "\\r", "--wait-open",
                    "--initial-delay", "1500", codigo});
    const QString gravada = host.esperarLinha("producao ", 60000);
    EXPECT_TRUE(gravada.contains(QStringLiteral("mensagem=\"Gerado Lote Entrada\""))) << qPrintable(gravada);
    EXPECT_TRUE(gravada.contains(codigo)) << qPrintable(gravada);
    host.sinal(SIGTERM);
    ASSERT_TRUE(host.terminar(30000));
    EXPECT_EQ(host.codigo(), 0) << qPrintable(host.erros());
}
