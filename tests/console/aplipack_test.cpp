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
// appears, the line keeps running and says it waits for the controller; the
// console connects again by itself (1 s later) and takes the next box,
// without anyone pressing "Iniciar".
TEST_F(AplipackTest, ControladorQueCaiEVoltaSemIniciar) {
    iniciar(2);
    const QPointer<TThreadLeitura> thread(vThreadLeitura);
    enviar(mensagem(17, QStringLiteral("10.00")));
    ASSERT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(17, QStringLiteral("10000"))));
    ASSERT_TRUE(aguardar([&] { return contar("id_pre_etiqueta = " + std::to_string(preEtiqueta(2, 17))) != "0"; }));
    ASSERT_TRUE(monitorContem(QStringLiteral("Atualiza Tela")));
    const std::string linhas = contar("id_linha_producao = 2");
    conexao->abort();
    const QString destino = QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort());
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() ==
               QStringLiteral("Aguardando o controlador Aplipack %1 (nova tentativa em 1 s)...").arg(destino);
    }, 3000)) << console->edtprogresso->text().toStdString();
    EXPECT_TRUE(monitorContem(QStringLiteral("Aplipack: conexão com o controlador %1 perdida").arg(destino)));
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_EQ(contar("id_linha_producao = 2"), linhas);

    ASSERT_TRUE(aguardar([&] { return servidor.hasPendingConnections(); }, 5000));
    conexao = servidor.nextPendingConnection();
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }));
    EXPECT_TRUE(monitorContem(QStringLiteral("Aplipack: conectado ao controlador %1").arg(destino)));
    enviar(mensagem(18, QStringLiteral("10.00")));
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(18, QStringLiteral("10000"))));
    EXPECT_TRUE(aguardar([&] { return contar("id_pre_etiqueta = " + std::to_string(preEtiqueta(2, 18))) == "1"; }));
    // The same reading thread all along.
    EXPECT_EQ(vThreadLeitura, thread.data());
}

// The controller is not there when the line starts: the line starts all the
// same (no warning box), its status says what it waits for, the pause
// between attempts grows, and the controller is taken when it appears.
TEST_F(AplipackTest, ControladorAusenteNoInicioEAguardado) {
    const quint16 porta = servidor.serverPort();
    servidor.close();
    selecionarLinha(2);
    console->btnInicio->click();
    ASSERT_TRUE(console->processoAtivo());
    const QString destino = QStringLiteral("127.0.0.1:%1").arg(porta);
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() ==
               QStringLiteral("Aguardando o controlador Aplipack %1 (nova tentativa em 2 s)...").arg(destino);
    }, 5000)) << console->edtprogresso->text().toStdString();
    EXPECT_TRUE(monitorContem(QStringLiteral("Aplipack: controlador %1 indisponível").arg(destino)));
    // 1 s, then 2 s: the third attempt comes about 3 s after the start.
    EXPECT_TRUE(monitorContem(QStringLiteral("nova tentativa em 4 s"), 6000));

    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, porta));
    ASSERT_TRUE(aguardar([&] { return servidor.hasPendingConnections(); }, 8000));
    conexao = servidor.nextPendingConnection();
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    }));
    enviar(mensagem(19, QStringLiteral("10.00")));
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(19, QStringLiteral("10000"))));
}

// Framing: two messages in one write are two boxes; one message in two
// writes is one box; a text that is no box message is refused with its
// text, and the line goes on.
TEST_F(AplipackTest, MensagensJuntasDivididasEForaDoFormato) {
    iniciar(2);
    enviar(mensagem(20, QStringLiteral("10.00")) + mensagem(21, QStringLiteral("11.00")));
    const QString terceira = mensagem(22, QStringLiteral("12.00"));
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(21, QStringLiteral("11000"))));
    ASSERT_TRUE(consoleLeuTudo(*conexao));
    enviar(terceira.left(8));
    ASSERT_TRUE(consoleLeuTudo(*conexao));
    aguardar([] { return false; }, 100);
    enviar(terceira.mid(8));
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(22, QStringLiteral("12000"))));
    enviar(QStringLiteral("RUIDO\r\n"));
    EXPECT_TRUE(aguardar([&] {
        return contar("string_plc = 'RUIDO' and mensagem_erro = " + aspas(MensagensErro::ERROR_0001_FORMATO)) == "1";
    }));
    enviar(mensagem(23, QStringLiteral("13.00")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(monitorContem(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") +
                              padraoEsperado(23, QStringLiteral("13000"))));
    for (int n : {20, 21, 22, 23})
        EXPECT_TRUE(aguardar([&] { return contar("id_pre_etiqueta = " + std::to_string(preEtiqueta(2, n))) == "1"; }))
            << n;
    EXPECT_TRUE(console->processoAtivo());
}
