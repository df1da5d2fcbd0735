// The demo plant end to end: boxes from the equipment simulators (a Torfresma
// controller, a serial barcode reader and scale) through the real console and
// reading thread to the database and the printer simulator, and the
// controller's reply.
#include "support/verificacao_etiqueta.h"
#include "../devices/portas_fixture.h"
#include "console/editor_data.h"
#include "console/figuras_linha.h"
#include "console/painel_figuras.h"
#include "console/controlador_fixture.h"
#include "reading/mensagens_erro.h"
#include "support/processo_filho.h"

#include <QLabel>
#include <QProcess>

namespace {

// The controller simulator sending the given boxes (PRODUCT:PRELABEL:PIECES:GRAMS)
// one after the other, each after the reply to the previous one.
class ControladorTorfresma {
public:
    ControladorTorfresma(quint16 porta, const QStringList& caixas) {
        QStringList args{QStringLiteral("--connect"), QStringLiteral("127.0.0.1:%1").arg(porta),
                         QStringLiteral("--reply-timeout"), QStringLiteral("30000")};
        for (const QString& c : caixas)
            args << QStringLiteral("--box") << c;
        m_processo.setProcessChannelMode(QProcess::MergedChannels);
        korva::test::encerrarComOTeste(m_processo);
        m_processo.start(QStringLiteral(KORVA_SIM_TORFRESMA), args);
    }
    ~ControladorTorfresma() {
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000))
            m_processo.kill();
        m_processo.waitForFinished(5000);
    }
    // Everything the simulator printed so far.
    QString saida() {
        m_saida += QString::fromUtf8(m_processo.readAll());
        return m_saida;
    }
    QStringList respostas() {
        QStringList r;
        for (const QString& l : saida().split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("reply ")))
                r << l.mid(6).trimmed();
        return r;
    }

private:
    QProcess m_processo;
    QString m_saida;
};

} // namespace

class LinhaCompletaTest : public ControladorTest {
protected:
    void SetUp() override {
        qputenv("KORVA_CONFIRMACAO_PESAGEM_MS", "0");
        exec("update korva_pcp.parametro_balanca set posicoes_peso = 2, terminal_sem_porta_serial = 0");
        // Log row ids as a plant's log has them, not the fresh demo's 1, 2,
        // ...: the renderer that checks the labels draws a one-digit Code 128
        // wrongly (a printer and zint encode it fine).
        exec("select setval('korva_pcp.sq_producao_automatica',"
             " greatest(100000, (select last_value from korva_pcp.sq_producao_automatica)))");
        ConsoleTest::SetUp();
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        qunsetenv("KORVA_CONFIRMACAO_PESAGEM_MS");
    }

    void iniciarLinha(int idLinha) {
        reabrirConsole();
        selecionarLinha(idLinha);
        console->btnInicio->click();
        ASSERT_TRUE(console->processoAtivo());
    }

    // The production-log row of a pre-label with its box record, as
    // "message|box number|net weight|pieces".
    static std::string registroDaCaixa(qlonglong preEtiqueta) {
        return scalar("select pa.mensagem_erro || '|' || le.numero_caixa || '|' || le.peso || '|' || le.quantidade"
                      "  from korva_pcp.producao_automatica pa"
                      "  join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
                      " where pa.id_pre_etiqueta = " + std::to_string(preEtiqueta));
    }
    static std::string numeroCaixa(qlonglong preEtiqueta) {
        return scalar("select le.numero_caixa from korva_pcp.producao_automatica pa"
                      "  join korva_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada"
                      " where pa.id_pre_etiqueta = " + std::to_string(preEtiqueta));
    }
    // The first job received by the printer that carries `texto`.
    static QByteArray trabalhoCom(const QString& texto) {
        for (const QByteArray& t : impressora->trabalhos())
            if (t.contains(texto.toLatin1()))
                return t;
        return QByteArray();
    }
    bool impressoraRecebeu(const QString& texto, int ms = 30000) {
        return aguardar([&] { return !trabalhoCom(texto).isEmpty(); }, ms);
    }
};

TEST_F(LinhaCompletaTest, CaixaTorfresmaAceitaERecusada) {
    const quint16 porta = portaLivre();
    exec("update korva_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
         " where id_linha_producao = 3");
    iniciarLinha(3);
    const FigurasLinha antes = FigurasLinha::ler(console->cxDateEdit1->dataSelecionada(), 3);
    const qlonglong aceita = preEtiqueta(3, 31);
    const qlonglong inexistente = 9999999999LL;
    ControladorTorfresma controlador(
        porta, {QStringLiteral("1003:%1:02:21350").arg(aceita), QStringLiteral("1003:%1:02:21350").arg(inexistente)});
    ASSERT_TRUE(aguardar([&] { return controlador.respostas().size() >= 2; }, 60000))
        << controlador.saida().toStdString() << monitor().toStdString();

    // The accepted box: its record, its log row, its label and the reply.
    const QStringList r = controlador.respostas();
    EXPECT_EQ(r.value(0), QStringLiteral("200: Transação OK"));
    const std::string registro = registroDaCaixa(aceita);
    EXPECT_NE(registro.find("Gerado Lote Entrada|"), std::string::npos) << registro;
    const QString caixa = QString::fromStdString(numeroCaixa(aceita));
    ASSERT_FALSE(caixa.isEmpty());
    EXPECT_TRUE(impressoraRecebeu(caixa)) << monitor().toStdString();
    const QByteArray zpl = trabalhoCom(caixa);
    EXPECT_TRUE(zpl.startsWith("^XA")) << zpl.left(80).toStdString();
    EXPECT_EQ(korva::test::verificarEtiqueta(zpl, caixa), "");

    // The refused box: its error row and the reply naming the error.
    EXPECT_EQ(r.value(1), QStringLiteral("400: ") + MensagensErro::ERROR_0004);
    const std::string erro = scalar("select id_producao_automatica from korva_pcp.producao_automatica "
                                    "where string_plc like '%" + std::to_string(inexistente) +
                                    "%' and mensagem_erro = " + aspas(MensagensErro::ERROR_0004));
    ASSERT_FALSE(erro.empty());
    // Its error label carries the error row's id as a field of its own (a
    // short id also stands inside other labels' texts), drawn and read back.
    const QString campoErro = QStringLiteral("^FD%1^FS").arg(QString::fromStdString(erro));
    EXPECT_TRUE(impressoraRecebeu(campoErro)) << monitor().toStdString();
    EXPECT_EQ(korva::test::verificarEtiqueta(trabalhoCom(campoErro), QString::fromStdString(erro)), "");

    // Each box has its cycle time (received to reply) on one row.
    const auto comTempo = [&](const std::string& filtro) {
        return scalar("select count(*) from korva_pcp.producao_automatica where tempo_ciclo_ms >= 0 and " + filtro);
    };
    EXPECT_TRUE(aguardar([&] {
        return comTempo("id_pre_etiqueta = " + std::to_string(aceita)) == "1" &&
               comTempo("string_plc like '%" + std::to_string(inexistente) + "%'") == "1";
    })) << monitor().toStdString();
    // The console's figures, refreshed after each box, count both.
    PainelFiguras* figuras = console->pnFiguras;
    EXPECT_TRUE(aguardar([&] {
        return figuras->lbAceitas->text() == QString::number(antes.aceitas + 1) &&
               figuras->lbRecusadas->text() == QString::number(antes.recusadas() + 1);
    })) << figuras->property("resumo").toString().toStdString();
    EXPECT_TRUE(figuras->lbRecusasCodigo->text().contains(QStringLiteral("ERROR_0004: ")));
    EXPECT_NE(figuras->lbCicloMediano->text(), QStringLiteral("—"));
}

TEST_F(LinhaCompletaTest, CaixaDaLinhaSerialComLeitorEBalanca) {
    korva::test::AmbientePortas ambiente;
    // Ten of the scale's readings (one in 100 ms): a busy machine still delivers one.
    exec("update korva_pcp.linha_producao set timeout_pesagem = 1000 where id_linha_producao = 1");
    auto balanca = ambiente.balanca(QStringLiteral("COM3"), {"--stx", "--etx", "--template", "{P}", "--weights", "12.340"});
    auto leitor = ambiente.leitor(QStringLiteral("COM4"), {"--stdin", "--suffix", "\\r"});
    iniciarLinha(1);
    ASSERT_TRUE(aguardar([&] { return monitor().contains(QStringLiteral("Inicio GetValue")); }));
    const qlonglong pre = preEtiqueta(1, 31);
    leitor->comando(QStringLiteral("000001001") + QStringLiteral("%1").arg(pre, 10, 10, QLatin1Char('0')) +
                    QStringLiteral("R1X03%"));
    ASSERT_TRUE(aguardar([&] { return !registroDaCaixa(pre).empty(); }, 30000)) << monitor().toStdString();
    const std::string registro = registroDaCaixa(pre);
    EXPECT_EQ(registro.rfind("Gerado Lote Entrada|", 0), 0u) << registro;
    EXPECT_NE(registro.find("|3"), std::string::npos) << registro; // three pieces
    const QString caixa = QString::fromStdString(numeroCaixa(pre));
    EXPECT_TRUE(impressoraRecebeu(caixa)) << monitor().toStdString();
    EXPECT_EQ(korva::test::verificarEtiqueta(trabalhoCom(caixa), caixa), "");
    EXPECT_TRUE(console->processoAtivo());
}
