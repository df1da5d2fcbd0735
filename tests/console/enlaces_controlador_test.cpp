// The controllers' links under the faults of a plant, with the real
// simulators as the controllers: an Aplipack controller that restarts or is
// not there yet, a Torfresma controller that leaves a stale connection open,
// splits and merges its writes and repeats a text, and peers the station
// must refuse. Each test sends boxes before and after the fault and checks
// that every box is accounted for exactly once (its record and label, or one
// error row), that the boxes after the link's return are recorded without
// anyone pressing "Iniciar", and that a Torfresma controller got one reply
// per box on its live connection.
#include "console/controlador_fixture.h"
#include "processo_sim.h"
#include "reading/mensagens_erro.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <memory>

using korva::test::ProcessoSim;

namespace {

const QString kOk = QStringLiteral("200: Transação OK");
const QString kSimAplipack = QStringLiteral(KORVA_SIM_APLIPACK);
const QString kSimTorfresma = QStringLiteral(KORVA_SIM_TORFRESMA);

} // namespace

class EnlacesControladorTest : public ControladorTest {
protected:
    void SetUp() override {
        qputenv("KORVA_CONFIRMACAO_PESAGEM_MS", "0");
        ConsoleTest::SetUp();
        porta = portaLivre();
        // No error labels: the printer's jobs are the accepted boxes' labels.
        exec("update korva_pcp.linha_producao set imprime_etiqueta_erro = 0, host_automatizacao = '127.0.0.1', "
             "port_automatizacao = " + std::to_string(porta) + " where id_linha_producao in (2, 3)");
        reabrirConsole();
        QObject::connect(console->edtprogresso, &QLineEdit::textChanged,
                         [this](const QString& t) { estados << t; });
    }
    void TearDown() override {
        if (console && console->processoAtivo()) {
            const QPointer<TThreadLeitura> t(vThreadLeitura);
            console->btnInicio->click();
            aguardar([&] { return !t || t->isFinished(); });
        }
        sims.clear();
        impressora->mudarModo(QStringLiteral("store"));
        ConsoleTest::TearDown();
        escreverIni(QByteArray());
        qunsetenv("KORVA_CONFIRMACAO_PESAGEM_MS");
    }

    // The suite's korva.ini with more [automacao] keys.
    static void escreverIni(const QByteArray& automacao) {
        QFile f(pasta->filePath(QStringLiteral("korva.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[automacao]\nendereco_escuta=127.0.0.1\n" + automacao);
        f.close();
        korva::ModuleSettings::instance().reload();
    }

    void iniciar(int linha) {
        selecionarLinha(linha);
        console->btnInicio->click();
        ASSERT_TRUE(console->processoAtivo());
        thread = vThreadLeitura;
        ASSERT_NE(thread, nullptr);
    }
    // The line still runs on the reading thread it started with.
    bool mesmaThread() const { return console->processoAtivo() && vThreadLeitura == thread; }

    QString roteiro(const QStringList& linhas) {
        auto f = std::make_unique<QTemporaryFile>();
        EXPECT_TRUE(f->open());
        f->write(linhas.join(QLatin1Char('\n')).toUtf8() + "\n");
        f->close();
        const QString nome = f->fileName();
        arquivos.push_back(std::move(f));
        return nome;
    }
    ProcessoSim& sim(const QString& programa, const QStringList& args) {
        sims.push_back(std::make_unique<ProcessoSim>());
        sims.back()->iniciar(programa, args);
        return *sims.back();
    }
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(porta); }

    // An Aplipack controller's message for pre-label n of line 2.
    static QString mensagemAplipack(int n, const QString& kg = QStringLiteral("10.00")) {
        const QString alfa = QStringLiteral("A%1%2").arg(dia, 4, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
        return QStringLiteral("01") + alfa + QStringLiteral(";001002X05;") + kg;
    }
    static QString padraoTorfresma(qlonglong pre, const QString& gramas = QStringLiteral("21350")) {
        return padrao(QStringLiteral("000001003"), pre, QStringLiteral("05"), gramas + QStringLiteral("g"));
    }

    // Accepted once: one record, its "Gerado Lote Entrada" row and nothing else.
    static ::testing::AssertionResult aceitaUmaVez(qlonglong pre) {
        const std::string p = std::to_string(pre);
        const std::string registros = scalar(
            "select count(*) from korva_pcp.lote_entrada le join korva_pcp.producao_automatica pa on "
            "pa.id_lote_entrada = le.id_lote_entrada where pa.id_pre_etiqueta = " + p +
            " and pa.mensagem_erro = 'Gerado Lote Entrada'");
        const std::string linhas = contar("id_pre_etiqueta = " + p);
        if (registros == "1" && linhas == "1")
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pre-label " << p << ": " << registros << " records, " << linhas << " log rows";
    }
    bool aguardarAceitas(const QList<qlonglong>& pres, int ms) {
        return aguardar([&] {
            for (qlonglong p : pres)
                if (contar("id_pre_etiqueta = " + std::to_string(p) + " and mensagem_erro = 'Gerado Lote Entrada'") != "1")
                    return false;
            return true;
        }, ms);
    }
    static std::string linhasDaLinha(int linha) { return contar("id_linha_producao = " + std::to_string(linha)); }

    quint16 porta = 0;
    TThreadLeitura* thread = nullptr;
    QStringList estados; // the status line's texts, in order
    std::vector<std::unique_ptr<QTemporaryFile>> arquivos;
    std::vector<std::unique_ptr<ProcessoSim>> sims;
};

// Finding 1: the Aplipack controller restarts (its port closed for 3 s) in
// the middle of the boxes. The boxes after the restart, merged and split
// writes among them, are recorded once each, without "Iniciar", within the
// longest reconnection pause of the port's return.
TEST_F(EnlacesControladorTest, AplipackQueReiniciaVoltaSozinho) {
    const int trabalhosAntes = int(impressora->trabalhos().size());
    ProcessoSim& aplipack = sim(kSimAplipack,
                                {"--listen", endereco(), "--interval", "300", "--script",
                                 roteiro({mensagemAplipack(1), mensagemAplipack(2), mensagemAplipack(3),
                                          QStringLiteral("@restart 3000"), QStringLiteral("@merge 2"),
                                          mensagemAplipack(4), mensagemAplipack(5), QStringLiteral("@split 9 300"),
                                          mensagemAplipack(6), mensagemAplipack(7)})});
    ASSERT_FALSE(aplipack.esperarLinha(QStringLiteral("ready ")).isEmpty());
    iniciar(2);
    ASSERT_TRUE(aguardarAceitas({preEtiqueta(2, 1), preEtiqueta(2, 2), preEtiqueta(2, 3)}, 20000));

    // The restart: the status line says what the line waits for.
    ASSERT_FALSE(aplipack.esperarLinha(QStringLiteral("restarting"), 10000).isEmpty());
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text().startsWith(
            QStringLiteral("Aguardando o controlador Aplipack %1 (nova tentativa em").arg(endereco()));
    }, 5000)) << console->edtprogresso->text().toStdString();
    QElapsedTimer desdeARetomada;
    ASSERT_TRUE(aguardar([&] { return aplipack.linhasCom(QStringLiteral("ready ")).size() == 2; }, 10000));
    desdeARetomada.start();
    ASSERT_TRUE(aguardar([&] {
        return contar("id_pre_etiqueta = " + std::to_string(preEtiqueta(2, 4))) != "0";
    }, 15000));
    // Back within the longest pause between attempts (10 s) and its box's cycle.
    EXPECT_LT(desdeARetomada.elapsed(), 12000);
    ASSERT_TRUE(aguardarAceitas({preEtiqueta(2, 4), preEtiqueta(2, 5), preEtiqueta(2, 6), preEtiqueta(2, 7)}, 20000));

    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(aceitaUmaVez(preEtiqueta(2, n)));
    EXPECT_EQ(linhasDaLinha(2), "7");
    EXPECT_EQ(int(impressora->aguardarTrabalhos(trabalhosAntes + 7).size()), trabalhosAntes + 7);
    EXPECT_TRUE(mesmaThread());
    EXPECT_EQ(aplipack.linhasCom(QStringLiteral("client connected")).size(), 2);
    EXPECT_TRUE(estados.contains(QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...")));
    EXPECT_FALSE(estados.contains(QStringLiteral("Parado")));
    EXPECT_TRUE(monitorContem(QStringLiteral("Aplipack: conexão com o controlador %1 perdida").arg(endereco())));
}

// The Aplipack controller is not there when the line starts: the line starts
// and waits for it, and takes its boxes when it appears.
TEST_F(EnlacesControladorTest, AplipackAusenteNoInicioEAguardado) {
    iniciar(2);
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text().startsWith(QStringLiteral("Aguardando o controlador Aplipack %1").arg(endereco()));
    }, 5000)) << console->edtprogresso->text().toStdString();
    aguardar([] { return false; }, 1500);
    EXPECT_TRUE(mesmaThread());
    EXPECT_TRUE(operador->janelas.isEmpty());

    ProcessoSim& aplipack = sim(kSimAplipack, {"--listen", endereco(), "--interval", "200", "--script",
                                               roteiro({mensagemAplipack(8), mensagemAplipack(9)})});
    ASSERT_FALSE(aplipack.esperarLinha(QStringLiteral("ready ")).isEmpty());
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_TRUE(aguardarAceitas({preEtiqueta(2, 8), preEtiqueta(2, 9)}, 20000));
    EXPECT_LT(relogio.elapsed(), 12000);
    EXPECT_TRUE(aceitaUmaVez(preEtiqueta(2, 8)));
    EXPECT_TRUE(aceitaUmaVez(preEtiqueta(2, 9)));
    EXPECT_TRUE(mesmaThread());
}

// Finding 2: the Torfresma controller reboots and connects again while its
// old connection stays open and silent. The new connection replaces the old
// one (closed by the station); every reply goes to the live connection.
TEST_F(EnlacesControladorTest, TorfresmaComConexaoObsoletaRespondeNaConexaoViva) {
    iniciar(3);
    QStringList passos;
    for (int n = 1; n <= 3; ++n)
        passos << padraoTorfresma(preEtiqueta(3, n));
    passos << QStringLiteral("@stale");
    for (int n = 4; n <= 6; ++n)
        passos << padraoTorfresma(preEtiqueta(3, n));
    passos << QStringLiteral("@stale") << padraoTorfresma(preEtiqueta(3, 7));
    ProcessoSim& torfresma =
        sim(kSimTorfresma, {"--connect", endereco(), "--reply-timeout", "15000", "--linger", "300", "--script", roteiro(passos)});
    ASSERT_TRUE(torfresma.terminar(60000));
    EXPECT_EQ(torfresma.linhasCom(QStringLiteral("reply ")), QStringList(7, QStringLiteral("reply ") + kOk))
        << qPrintable(torfresma.linhas().join('\n'));
    EXPECT_TRUE(torfresma.linhasCom(QStringLiteral("stale reply")).isEmpty());
    // Each connection left open was closed by the station when the next came.
    EXPECT_EQ(torfresma.linhasCom(QStringLiteral("stale connection closed by peer")).size(), 2)
        << qPrintable(torfresma.linhas().join('\n'));
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(aceitaUmaVez(preEtiqueta(3, n)));
    EXPECT_EQ(linhasDaLinha(3), "7");
    EXPECT_TRUE(mesmaThread());
    EXPECT_TRUE(monitorContem(QStringLiteral("substituída pela conexão")));
}

// Finding 4: without line ends, a pattern split over two reads (20 + 11
// bytes), patterns and failure words merged into one write, and a text that
// is no box: each message is a box with its own reply, in order.
TEST_F(EnlacesControladorTest, TorfresmaEnquadramentoSemFimDeLinha) {
    const int antes = std::stoi(linhasDaLinha(3));
    iniciar(3);
    const qlonglong p8 = preEtiqueta(3, 8), p9 = preEtiqueta(3, 9), p10 = preEtiqueta(3, 10),
                    p11 = preEtiqueta(3, 11), p12 = preEtiqueta(3, 12), p13 = preEtiqueta(3, 13);
    ProcessoSim& torfresma = sim(
        kSimTorfresma,
        {"--connect", endereco(), "--terminator", "", "--reply-timeout", "15000", "--linger", "300", "--script",
         roteiro({QStringLiteral("@split 20 300"), padraoTorfresma(p8), QStringLiteral("@merge 2"), padraoTorfresma(p9),
                  padraoTorfresma(p10), QStringLiteral("ERRO2"), QStringLiteral("RUIDO"), QStringLiteral("@merge 3"),
                  padraoTorfresma(p11), QStringLiteral("erro10"), padraoTorfresma(p12), QStringLiteral("ERRO1"),
                  padraoTorfresma(p13)})});
    ASSERT_TRUE(torfresma.terminar(60000));
    const QString r = QStringLiteral("reply ");
    EXPECT_EQ(torfresma.linhasCom(r),
              QStringList({r + kOk, r + kOk, r + kOk, r + "400: " + MensagensErro::ERROR_0025,
                           r + "400: " + MensagensErro::ERROR_0001_FORMATO, r + kOk,
                           r + "400: " + MensagensErro::ERROR_0026, r + kOk, r + "400: " + MensagensErro::ERROR_0024,
                           r + kOk}))
        << qPrintable(torfresma.linhas().join('\n'));
    EXPECT_TRUE(torfresma.linhasCom(QStringLiteral("timeout")).isEmpty());
    for (qlonglong p : {p8, p9, p10, p11, p12, p13})
        EXPECT_TRUE(aceitaUmaVez(p));
    EXPECT_EQ(contar("string_plc = 'erro10' and mensagem_erro = " + aspas(MensagensErro::ERROR_0026)), "1");
    EXPECT_EQ(contar("string_plc = 'ERRO1' and mensagem_erro = " + aspas(MensagensErro::ERROR_0024)), "1");
    EXPECT_EQ(contar("string_plc = 'RUIDO' and mensagem_erro = " + aspas(MensagensErro::ERROR_0001_FORMATO)), "1");
    EXPECT_EQ(std::stoi(linhasDaLinha(3)) - antes, 10);
    EXPECT_TRUE(mesmaThread());
}

// Finding 5: the controller sends the identical text again. A box with a
// final answer (accepted, or refused by its own check) is answered again and
// not processed again; failure words are events of their own; a box whose
// label failed is processed again when it comes back, and labelled then.
TEST_F(EnlacesControladorTest, TorfresmaTextoRepetido) {
    iniciar(3);
    const qlonglong aceita = preEtiqueta(3, 14);
    const qlonglong inexistente = 9999999990LL;
    const QString recusa = QStringLiteral("400: ") + MensagensErro::ERROR_0004;
    ProcessoSim& primeira =
        sim(kSimTorfresma, {"--connect", endereco(), "--reply-timeout", "15000", "--linger", "300", "--script",
                            roteiro({padraoTorfresma(aceita), QStringLiteral("@repeat 2"), padraoTorfresma(inexistente),
                                     QStringLiteral("@repeat"), QStringLiteral("ERRO11"), QStringLiteral("@repeat")})});
    ASSERT_TRUE(primeira.terminar(60000));
    const QString r = QStringLiteral("reply ");
    EXPECT_EQ(primeira.linhasCom(r), QStringList({r + kOk, r + kOk, r + kOk, r + recusa, r + recusa,
                                                  r + "400: " + MensagensErro::ERROR_0027,
                                                  r + "400: " + MensagensErro::ERROR_0027}))
        << qPrintable(primeira.linhas().join('\n'));
    EXPECT_TRUE(aceitaUmaVez(aceita));
    EXPECT_EQ(contar("string_plc = " + aspas(padraoTorfresma(inexistente))), "1");
    EXPECT_EQ(contar("string_plc = 'ERRO11'"), "2");

    // Its label fails: the box is refused with ERROR_9992; sent again once
    // the printer is back, it is processed again (not answered from memory).
    const qlonglong semEtiqueta = preEtiqueta(3, 15);
    ASSERT_TRUE(impressora->mudarModo(QStringLiteral("paper-out")));
    ProcessoSim& falha = sim(kSimTorfresma, {"--connect", endereco(), "--reply-timeout", "30000", "--linger", "0",
                                             "--box", QStringLiteral("1003:%1:5:21350").arg(semEtiqueta)});
    ASSERT_TRUE(falha.terminar(60000));
    EXPECT_EQ(falha.linhasCom(r), QStringList({r + "400: " + MensagensErro::ERROR_9992}))
        << qPrintable(falha.linhas().join('\n'));
    const std::string linhasAntes = contar("id_pre_etiqueta = " + std::to_string(semEtiqueta));
    ASSERT_TRUE(impressora->mudarModo(QStringLiteral("store")));
    ProcessoSim& outra = sim(kSimTorfresma, {"--connect", endereco(), "--reply-timeout", "30000", "--linger", "0",
                                             "--box", QStringLiteral("1003:%1:5:21350").arg(semEtiqueta)});
    ASSERT_TRUE(outra.terminar(60000));
    // Processed again: the recorded box whose label never printed is
    // labelled now, and the controller gets its "200".
    EXPECT_EQ(outra.linhasCom(r), QStringList({r + kOk})) << qPrintable(outra.linhas().join('\n'));
    EXPECT_GT(std::stoi(contar("id_pre_etiqueta = " + std::to_string(semEtiqueta))), std::stoi(linhasAntes));
    EXPECT_TRUE(mesmaThread());
}

// Finding 10: with automacao/controladores_permitidos set, a peer from
// another address is refused (and logged with its address); one from an
// allowed address is the controller.
TEST_F(EnlacesControladorTest, TorfresmaRecusaQuemNaoEstaNaLista) {
    escreverIni("controladores_permitidos=127.0.0.2, 10.9.0.0/16\n");
    iniciar(3);
    QTcpSocket intruso;
    quint16 portaIntruso = 0;
    QObject::connect(&intruso, &QTcpSocket::connected, [&] { portaIntruso = intruso.localPort(); });
    intruso.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(aguardar([&] { return portaIntruso != 0; }, 5000));
    const QString enderecoIntruso = QStringLiteral("127.0.0.1:%1").arg(portaIntruso);
    // The station drops it at once.
    EXPECT_TRUE(aguardar([&] { return intruso.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(monitorContem(QStringLiteral("Torfresma: conexão de %1 recusada").arg(enderecoIntruso)));

    QTcpSocket controlador;
    ASSERT_TRUE(controlador.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    controlador.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(aguardar([&] { return controlador.state() == QAbstractSocket::ConnectedState; }, 5000));
    EXPECT_TRUE(monitorContem(QStringLiteral("do controlador 127.0.0.2:%1 aceita").arg(controlador.localPort())));
    QByteArray respostas;
    QObject::connect(&controlador, &QTcpSocket::readyRead, [&] { respostas += controlador.readAll(); });
    const qlonglong pre = preEtiqueta(3, 16);
    controlador.write(padraoTorfresma(pre).toLatin1() + "\r\n");
    EXPECT_TRUE(aguardar([&] { return QString::fromLatin1(respostas) == kOk; }, 15000)) << respostas.constData();
    EXPECT_TRUE(aceitaUmaVez(pre));
    // The refused peer took nothing from the controller's connection.
    EXPECT_EQ(controlador.state(), QAbstractSocket::ConnectedState);
}
