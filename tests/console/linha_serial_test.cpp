// A line without conveyor automation: the console opens the station's barcode
// reader and scale (simulators on real pseudo-terminals), the reading thread
// takes each barcode and weighs the box during the line's window.
#include "../devices/portas_fixture.h"
#include "console/controlador_fixture.h"
#include "reading/mensagens_erro.h"

#include <QMessageBox>

class LinhaSerialTest : public ControladorTest {
protected:
    void SetUp() override {
        qputenv("ClientName", "ESTACAO01");
        // A window of ten of the scale's readings (one in 100 ms), so a busy
        // machine still delivers one; the scale frames its readings between
        // STX and ETX, which stay in the packet, so the weight starts after
        // the STX.
        exec("update korva_pcp.linha_producao set timeout_pesagem = 1000 where id_linha_producao = 1");
        exec("update korva_pcp.parametro_balanca set posicoes_peso = 2, terminal_sem_porta_serial = 0 "
             "where id_parametro_balanca = 1");
        ConsoleTest::SetUp();
        reabrirConsole();
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        qunsetenv("ClientName");
    }
    // `peso`: what the scale shows (the product's standard weight is 20 to 21 kg).
    void iniciar(const QString& peso = QStringLiteral("1.250")) {
        balanca = ambiente.balanca(QStringLiteral("COM3"), {"--stx", "--etx", "--template", "{P}", "--weights", peso});
        leitor = ambiente.leitor(QStringLiteral("COM4"), {"--stdin", "--suffix", "\\r"});
        selecionarLinha(1);
        console->btnInicio->click();
        ASSERT_TRUE(console->processoAtivo()) << avisos.textos().join('\n').toStdString();
        ASSERT_TRUE(aguardar([&] {
            return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando...");
        }));
    }
    // Each box starts by clearing the last reader text: a barcode is sent
    // once the thread is waiting for the n-th box (1-based).
    void lerCodigo(const QString& codigo, int caixa) {
        ASSERT_TRUE(aguardar([&] { return ocorrencias(QStringLiteral("Inicio GetValue")) >= caixa; }))
            << monitor().toStdString();
        leitor->comando(codigo);
    }
    int ocorrencias(const QString& texto) const { return int(monitor().count(texto)); }
    // Product 1001 of line 1, pre-label n, temperature R, line type 1, pieces 05.
    static QString codigoBarras(int n) {
        return QStringLiteral("000001001") + QStringLiteral("%1").arg(preEtiqueta(1, n), 10, 10, QLatin1Char('0')) +
               QStringLiteral("R1X05%");
    }

    korva::test::AmbientePortas ambiente;
    korva::test::CapturaAvisos avisos;
    std::unique_ptr<korva::test::Simulador> balanca;
    std::unique_ptr<korva::test::Simulador> leitor;
};

TEST_F(LinhaSerialTest, CodigoDoLeitorEPesoDaBalancaFormamOPadrao) {
    iniciar();
    const QString codigo = codigoBarras(21);
    ASSERT_EQ(codigo.size(), 25);
    lerCodigo(codigo, 1);
    const QString valido = QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + codigo + QStringLiteral("1250g");
    EXPECT_TRUE(monitorContem(valido)) << monitor().toStdString();
    EXPECT_TRUE(console->processoAtivo());

    // A second box with another weight on the scale: the last reading counts.
    balanca->comando(QStringLiteral("w 2.5"));
    lerCodigo(codigoBarras(22), 2);
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + codigoBarras(22) +
                              QStringLiteral("2500g")))
        << monitor().toStdString();
}

TEST_F(LinhaSerialTest, CodigoDeTamanhoErradoGravaErro0019) {
    iniciar();
    const QString base = codigoBarras(23);
    int caixa = 0;
    for (const QString& codigo : {base.left(24), base + QStringLiteral("7")}) {
        SCOPED_TRACE(codigo.toStdString());
        const QString erro = MensagensErro::ERROR_0019 + QStringLiteral(": ") + codigo;
        const std::string filtro = "mensagem_erro = " + aspas(erro);
        ASSERT_EQ(contar(filtro), "0");
        lerCodigo(codigo, ++caixa);
        ASSERT_TRUE(aguardar([&] { return contar(filtro) == "1"; })) << monitor().toStdString();
        // The zero pattern is what the row keeps; no pre-label was looked up.
        EXPECT_EQ(contar(filtro + " and string_plc = '00000000000000000000000000000g' and id_pre_etiqueta is null"), "1");
    }
    EXPECT_TRUE(console->processoAtivo());
}

TEST_F(LinhaSerialTest, EstacaoSemBalancaOuSemPortaSerialNaoInicia) {
    struct Caso {
        const char* estacao;
        const char* terminalSemPorta;
        QString aviso;
    };
    const Caso casos[] = {
        {"ESTACAO99", "0", QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.")},
        {"ESTACAO01", "1", QStringLiteral("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estacao);
        exec(std::string("update korva_pcp.parametro_balanca set terminal_sem_porta_serial = ") + c.terminalSemPorta +
             " where id_parametro_balanca = 1");
        qputenv("ClientName", c.estacao);
        const qsizetype antes = avisos.avisos().size();
        selecionarLinha(1);
        console->btnInicio->click();
        EXPECT_FALSE(console->processoAtivo());
        const auto lista = avisos.avisos();
        ASSERT_EQ(lista.size(), antes + 1);
        EXPECT_EQ(lista.last().tipo, korva::devices::TipoAviso::Atencao);
        EXPECT_EQ(lista.last().texto, c.aviso);
    }
}

// A scale that sends no weight (garbage, or gone with its port while the line
// runs): each box read meanwhile gets its ERROR_0002 row and the line goes
// on; "Parar" in the middle of a long weighing window stops at once.
TEST_F(LinhaSerialTest, BalancaSemPesoOuPortaRemovidaEPararNaPesagem) {
    balanca = ambiente.balanca(QStringLiteral("COM3"), {"--stx", "--etx", "--template", "ABC"});
    leitor = ambiente.leitor(QStringLiteral("COM4"), {"--stdin", "--suffix", "\\r"});
    selecionarLinha(1);
    console->btnInicio->click();
    ASSERT_TRUE(console->processoAtivo()) << avisos.textos().join('\n').toStdString();

    // One error row per box, naming the box as read.
    const auto semPeso = [&](int n) {
        return contar("string_plc like '%" + std::to_string(preEtiqueta(1, n)) +
                      "%' and mensagem_erro like 'ERROR\\_0002%'");
    };
    lerCodigo(codigoBarras(31), 1);
    EXPECT_TRUE(aguardar([&] { return semPeso(31) == "1"; }, 30000)) << monitor().toStdString();

    // The scale and its port go away.
    balanca->comando(QStringLiteral("q"));
    balanca.reset();
    lerCodigo(codigoBarras(32), 2);
    EXPECT_TRUE(aguardar([&] { return semPeso(32) == "1"; }, 30000)) << monitor().toStdString();
    EXPECT_TRUE(console->processoAtivo());

    // A weighing window far longer than any test: "Parar" ends it.
    console->btnInicio->click();
    ASSERT_TRUE(aguardar([&] { return vThreadLeitura == nullptr && console->pnInicio->isEnabled(); }, 10000));
    exec("update korva_pcp.linha_producao set timeout_pesagem = 600000 where id_linha_producao = 1");
    balanca = ambiente.balanca(QStringLiteral("COM3"), {"--stx", "--etx", "--template", "ABC"});
    reabrirConsole();
    selecionarLinha(1);
    console->btnInicio->click();
    ASSERT_TRUE(console->processoAtivo()) << avisos.textos().join('\n').toStdString();
    const QPointer<TThreadLeitura> t(vThreadLeitura);
    lerCodigo(codigoBarras(33), 1);
    ASSERT_TRUE(aguardar([&] { return console->edtprogresso->text() == QStringLiteral("Lendo Peso..."); }))
        << monitor().toStdString();
    console->btnInicio->click();
    EXPECT_TRUE(aguardar([&] { return !t || t->isFinished(); }, 10000)) << monitor().toStdString();
    EXPECT_FALSE(console->processoAtivo());
}

// The warning boxes the console showed without waiting (a port gone), closed
// as the operator would; how many there were.
static int fecharAdvertencias(TF_ProducaoAutomatizada* console, const QString& texto) {
    int n = 0;
    for (QMessageBox* caixa : console->findChildren<QMessageBox*>()) {
        if (caixa->isVisible() && caixa->text() == texto) {
            ++n;
            caixa->close();
        }
    }
    return n;
}

// The reader's and the scale's cables come out and go back while the line
// runs (the scale's port away and back, the reader's device swapped under its
// name, then away and back): each outage is told once, the status line says
// what the line waits for, and the boxes read after the port is back are
// recorded without anyone pressing "Iniciar". Every box is accounted for once.
TEST_F(LinhaSerialTest, PortasQueSaemEVoltamSaoReabertasSemIniciar) {
    iniciar(QStringLiteral("20.500"));
    const QPointer<TThreadLeitura> thread(vThreadLeitura);
    int caixa = 0;
    const auto gravada = [&](int n) {
        return contar("string_plc like '%" + std::to_string(preEtiqueta(1, n)) +
                      "%' and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null");
    };
    const auto linhas = [&](int n) {
        return contar("string_plc like '%" + std::to_string(preEtiqueta(1, n)) + "%'");
    };
    const auto aceitar = [&](int n) {
        lerCodigo(codigoBarras(n), ++caixa);
        EXPECT_TRUE(aguardar([&] { return gravada(n) == "1"; }, 30000)) << n << monitor().toStdString();
    };
    const auto aguardarStatus = [&](const QString& s) {
        EXPECT_TRUE(aguardar([&] { return console->edtprogresso->text() == s; }, 15000))
            << console->edtprogresso->text().toStdString() << " / " << s.toStdString();
    };
    const QString esperando = QStringLiteral("ERP Disponível - Aguardando...");
    const QString avisoBalanca = QStringLiteral(
        "Porta de Comunicação parametrizada \"COM3\" não existe ou está indisponível.");
    const QString avisoLeitor = QStringLiteral(
        "Porta de Comunicação parametrizada \"COM4\" não existe ou está indisponível.");

    aceitar(51);

    // The scale's cable out: the box read meanwhile has no weight.
    balanca->comando(QStringLiteral("unplug"));
    aguardarStatus(QStringLiteral("Balança desconectada (COM3) - aguardando a porta voltar..."));
    lerCodigo(codigoBarras(52), ++caixa);
    EXPECT_TRUE(aguardar([&] { return linhas(52) == "1"; }, 30000)) << monitor().toStdString();
    EXPECT_EQ(contar("string_plc like '%" + std::to_string(preEtiqueta(1, 52)) +
                     "%' and mensagem_erro like 'ERROR\\_0002%'"),
              "1");
    // And back: the next box is weighed and recorded.
    balanca->comando(QStringLiteral("plug"));
    aguardarStatus(esperando);
    aceitar(53);

    // The reader's device replaced under its name, then its cable out and back.
    leitor->comando(QStringLiteral("!plug"));
    EXPECT_TRUE(monitorContem(QStringLiteral("Porta COM4 (leitor) perdida"), 15000));
    EXPECT_TRUE(monitorContem(QStringLiteral("Porta COM4 (leitor) aberta novamente"), 15000));
    aceitar(54);
    leitor->comando(QStringLiteral("!unplug"));
    aguardarStatus(QStringLiteral("Leitor desconectado (COM4) - aguardando a porta voltar..."));
    leitor->comando(QStringLiteral("!plug"));
    aguardarStatus(esperando);
    aceitar(55);

    // One warning per outage, the same run all along, one row per box.
    EXPECT_EQ(fecharAdvertencias(console, avisoBalanca), 1);
    EXPECT_EQ(fecharAdvertencias(console, avisoLeitor), 2);
    EXPECT_EQ(int(monitor().count(QStringLiteral(") perdida"))), 3) << monitor().toStdString();
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(vThreadLeitura, thread.data());
    for (int n = 51; n <= 55; ++n)
        EXPECT_EQ(linhas(n), "1") << n;
}

// The reader not plugged in when the line starts: the line starts anyway
// (after the one warning of the start), says it waits for the reader, and
// takes the first box once the reader is there.
TEST_F(LinhaSerialTest, LeitorAusenteNoInicioEAguardado) {
    balanca = ambiente.balanca(QStringLiteral("COM3"), {"--stx", "--etx", "--template", "{P}", "--weights", "20.500"});
    selecionarLinha(1);
    console->btnInicio->click();
    ASSERT_TRUE(console->processoAtivo());
    EXPECT_EQ(avisos.textos(), QStringList{QStringLiteral(
        "Porta de Comunicação parametrizada \"COM4\" não existe ou está indisponível.")});
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() ==
               QStringLiteral("Leitor desconectado (COM4) - aguardando a porta voltar...");
    })) << console->edtprogresso->text().toStdString();

    leitor = ambiente.leitor(QStringLiteral("COM4"), {"--stdin", "--suffix", "\\r"});
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando...");
    }, 15000)) << console->edtprogresso->text().toStdString();
    lerCodigo(codigoBarras(56), 1);
    EXPECT_TRUE(aguardar([&] {
        return contar("string_plc like '%" + std::to_string(preEtiqueta(1, 56)) +
                      "%' and mensagem_erro = 'Gerado Lote Entrada'") == "1";
    }, 30000)) << monitor().toStdString();
    // No more warnings than the start's.
    EXPECT_EQ(avisos.textos().size(), 1);
    EXPECT_TRUE(console->findChildren<QMessageBox*>().isEmpty());
}
