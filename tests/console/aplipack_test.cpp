// An Aplipack line: the console connects to the controller (a plain TCP
// server here), which sends one message per box.
#include "console/controlador_fixture.h"
#include "reading/mensagens_erro.h"

class AplipackTest : public ControladorTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
        exec("update korva_pcp.linha_producao set host_automatizacao = '127.0.0.1', port_automatizacao = " +
             std::to_string(servidor.serverPort()) + " where id_linha_producao = 2");
        reabrirConsole();
    }
    void iniciar(int idLinha) {
        selecionarLinha(idLinha);
        console->btnInicio->click();
        ASSERT_TRUE(console->processoAtivo());
        ASSERT_TRUE(aguardar([&] { return servidor.hasPendingConnections(); }, 5000));
        conexao = servidor.nextPendingConnection();
        ASSERT_NE(conexao, nullptr);
    }
    void enviar(const QString& texto) {
        conexao->write(texto.toLatin1());
        conexao->flush();
    }
    // The controller's message for pre-label n of the Aplipack line.
    static QString mensagem(int n, const QString& peso) {
        const QString alfa = QStringLiteral("A%1%2").arg(dia, 4, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
        return QStringLiteral("01") + alfa + QStringLiteral(";001002X05;") + peso;
    }
    static QString padraoEsperado(int n, const QString& gramas) {
        return padrao(QStringLiteral("000001002"), preEtiqueta(2, n), QStringLiteral("05"), gramas + QStringLiteral("g"));
    }
    int ocorrencias(const QString& texto) const { return int(monitor().count(texto)); }

    QTcpServer servidor;
    QTcpSocket* conexao = nullptr;
};

TEST_F(AplipackTest, PesoEmQuilosViraGramasNoPadrao) {
    iniciar(2);
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }));
    enviar(mensagem(11, QStringLiteral("12.34")));
    const QString valido = QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + padraoEsperado(11, QStringLiteral("12340"));
    EXPECT_TRUE(monitorContem(valido)) << monitor().toStdString();
    EXPECT_TRUE(monitorContem(QStringLiteral("Atualiza Tela")));
    EXPECT_TRUE(console->processoAtivo());
}

TEST_F(AplipackTest, MensagemRepetidaNaoEProcessadaDuasVezes) {
    iniciar(2);
    const QString primeira = mensagem(12, QStringLiteral("10.00"));
    enviar(primeira);
    const QString valido = QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + padraoEsperado(12, QStringLiteral("10000"));
    ASSERT_TRUE(monitorContem(valido));
    enviar(primeira);
    // The repeat is in the console's hands and the thread is back at its wait
    // for the next box, where it looks at it.
    ASSERT_TRUE(consoleLeuTudo(*conexao));
    ASSERT_TRUE(aguardar([&] { return ocorrencias(QStringLiteral("Inicio GetValue")) >= 2; }));
    // A different message afterwards proves the exchange went on past the repeat.
    enviar(mensagem(13, QStringLiteral("11.00")));
    ASSERT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(13, QStringLiteral("11000"))));
    EXPECT_EQ(ocorrencias(valido), 1);
}

TEST_F(AplipackTest, NoLeidoGravaUmErro) {
    iniciar(2);
    const std::string filtro = "mensagem_erro = " + aspas(MensagensErro::ERROR_0023);
    const std::string antes = contar(filtro);
    enviar(QStringLiteral("01 NO LEIDO"));
    ASSERT_TRUE(aguardar([&] { return contar(filtro) != antes; }));
    enviar(mensagem(14, QStringLiteral("12.00")));
    ASSERT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(14, QStringLiteral("12000"))));
    // Once, filed under the console's line (no pre-label was read).
    EXPECT_EQ(std::stoi(contar(filtro)) - std::stoi(antes), 1);
    EXPECT_EQ(contar(filtro + " and id_linha_producao = 2 and id_pre_etiqueta is null"), "1");
}

TEST_F(AplipackTest, PreEtiquetaDesconhecidaEPesoZero) {
    iniciar(2);
    enviar(QStringLiteral("01A999999;001002X05;12.34"));
    ASSERT_TRUE(aguardar([&] { return contar("mensagem_erro = " + aspas(MensagensErro::ERROR_0004)) != "0"; }));
    enviar(mensagem(15, QStringLiteral("00.00")));
    // Grams "0" pass the controller check and are refused by the weight check.
    ASSERT_TRUE(aguardar([&] {
        return contar("mensagem_erro = " + aspas(MensagensErro::ERROR_0002) + " and id_pre_etiqueta = " +
                      std::to_string(preEtiqueta(2, 15))) == "1";
    }));
    EXPECT_TRUE(console->processoAtivo());
}

TEST_F(AplipackTest, TodasRodaComoAplipack) {
    iniciar(0);
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }));
    enviar(mensagem(16, QStringLiteral("05.50")));
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(16, QStringLiteral("5500"))));
}

// The controller drops the connection: nothing is taken for a box, no dialog
// appears and the line keeps waiting (the module does not redial, as the
// line's exchange is defined); "Parar" stops at once and a new start connects
// again and takes the next box.
TEST_F(AplipackTest, ControladorQueCaiEVolta) {
    iniciar(2);
    const QPointer<TThreadLeitura> antigo(vThreadLeitura);
    enviar(mensagem(17, QStringLiteral("10.00")));
    ASSERT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(17, QStringLiteral("10000"))));
    // The box's own row is in before the count is taken.
    ASSERT_TRUE(aguardar([&] { return contar("id_pre_etiqueta = " + std::to_string(preEtiqueta(2, 17))) != "0"; }));
    ASSERT_TRUE(monitorContem(QStringLiteral("Atualiza Tela")));
    const std::string linhas = contar("id_linha_producao = 2");
    conexao->abort();
    aguardar([] { return false; }, 200);
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(contar("id_linha_producao = 2"), linhas);

    console->btnInicio->click();
    ASSERT_TRUE(aguardar([&] { return !antigo || antigo->isFinished(); }));
    ASSERT_TRUE(aguardar([&] { return console->pnInicio->isEnabled(); }));
    iniciar(2);
    enviar(mensagem(18, QStringLiteral("10.00")));
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(18, QStringLiteral("10000"))));
}
