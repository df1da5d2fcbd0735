// A Torfresma line: the controller (a plain TCP client here) connects to the
// console's server, sends box patterns and failure words, and gets one reply
// per box.
#include "console/controlador_fixture.h"
#include "reading/mensagens_erro.h"
#include "support/envio_caixa.h"

#include <QDeadlineTimer>

class TorfresmaTest : public ControladorTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        porta = portaLivre();
        iniciarLinhaTorfresma(porta);
        if (HasFatalFailure())
            return;
        thread = vThreadLeitura;
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(conectar(controlador));
        QObject::connect(&controlador, &QTcpSocket::readyRead, [this] { respostas += controlador.readAll(); });
    }
    void TearDown() override {
        controlador.abort();
        ConsoleTest::TearDown();
    }

    bool conectar(QTcpSocket& s) {
        s.connectToHost(QHostAddress::LocalHost, porta);
        return aguardar([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // Sends one controller message once the thread waits for it and returns
    // every reply it got.
    QString enviar(const QString& texto) {
        return korva::test::enviarCaixa(*thread, controlador, respostas, texto);
    }

    // The console must keep running its event loop (it reads the sockets),
    // so this waits with events instead of blocking in QThread::wait().
    bool threadTerminou() {
        const QPointer<TThreadLeitura> t(thread);
        return aguardar([&] { return !t || t->isFinished(); });
    }

    quint16 porta = 0;
    TThreadLeitura* thread = nullptr;
    QTcpSocket controlador;
    QByteArray respostas;
};

TEST_F(TorfresmaTest, CadaCaixaTemUmaRespostaEUmaLinhaDeErro) {
    // Box already used: an earlier row gave it a box record.
    exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, "
         "id_lote_entrada, mensagem_erro) values (nextval('korva_pcp.sq_producao_automatica'), 3, " +
         std::to_string(preEtiqueta(3, 2)) + ", 424242, 'Gerado Lote Entrada')");
    // A pre-label of an inactive line.
    exec("insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, "
         "utiliza_esteira_automatizada, fornecedor_esteira_automat) values (9, 1, 'LINHA 09 - PARADA', 0, 1, 'Torfresma') "
         "on conflict do nothing");
    exec("insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra) values "
         "(9000000001, 9, 3, 'N') on conflict do nothing");
    // A pre-label drawn for sampling whose sample was not collected.
    exec("update korva_pcp.pre_etiqueta set amostra = 'S', data_coleta_amostra = null where id_pre_etiqueta = " +
         std::to_string(preEtiqueta(3, 3)));

    const QString produto = QStringLiteral("000001003");
    struct Caso {
        QString texto;
        QString erro;            // empty: accepted
        std::string preEtiqueta; // id_pre_etiqueta of the error row ("null")
    };
    const Caso casos[] = {
        {padrao(QStringLiteral("000000000"), preEtiqueta(3, 1), QStringLiteral("05"), QStringLiteral("12345g")),
         MensagensErro::ERROR_0001, "null"},
        {padrao(produto, 0, QStringLiteral("05"), QStringLiteral("12345g")), MensagensErro::ERROR_0001, "0"},
        {padrao(produto, 9999999999LL, QStringLiteral("05"), QStringLiteral("12345g")), MensagensErro::ERROR_0004,
         "null"},
        {padrao(produto, preEtiqueta(3, 2), QStringLiteral("05"), QStringLiteral("12345g")),
         MensagensErro::ERROR_0005, std::to_string(preEtiqueta(3, 2))},
        {padrao(produto, 9000000001LL, QStringLiteral("05"), QStringLiteral("12345g")), MensagensErro::ERROR_0014,
         "9000000001"},
        {padrao(produto, preEtiqueta(3, 3), QStringLiteral("05"), QStringLiteral("12345g")),
         MensagensErro::ERROR_0018, std::to_string(preEtiqueta(3, 3))},
        {padrao(produto, preEtiqueta(3, 4), QStringLiteral("05"), QStringLiteral("0g")), MensagensErro::ERROR_0002,
         std::to_string(preEtiqueta(3, 4))},
        // Pieces "00" pass on a Torfresma line.
        {padrao(produto, preEtiqueta(3, 5), QStringLiteral("00"), QStringLiteral("12345g")), QString(), ""},
        // A failure word in lower case is the box text.
        {QStringLiteral("erro10"), MensagensErro::ERROR_0026, "null"},
        {QStringLiteral("ERRO1"), MensagensErro::ERROR_0024, "null"},
    };

    QByteArray esperado;
    for (const Caso& c : casos) {
        const QString resposta =
            c.erro.isEmpty() ? QStringLiteral("200: Transação OK") : QStringLiteral("400: ") + c.erro;
        EXPECT_EQ(enviar(c.texto), resposta) << c.texto.toStdString();
        esperado += resposta.toLatin1();
        const std::string linhas = "string_plc = " + aspas(c.texto);
        if (c.erro.isEmpty()) {
            // Its box record's log row.
            EXPECT_EQ(contar(linhas + " and mensagem_erro = 'Gerado Lote Entrada' and id_lote_entrada is not null"),
                      "1")
                << c.texto.toStdString();
            continue;
        }
        EXPECT_EQ(contar(linhas + " and mensagem_erro = " + aspas(c.erro)), "1") << c.texto.toStdString();
        const std::string pre = scalar("select coalesce(id_pre_etiqueta::text, 'null') from korva_pcp.producao_automatica "
                                       "where " + linhas);
        EXPECT_EQ(pre, c.preEtiqueta) << c.texto.toStdString();
    }
    // One reply per box, nothing more.
    EXPECT_EQ(respostas, esperado);
    EXPECT_EQ(scalar("select id_linha_producao from korva_pcp.producao_automatica where string_plc = " +
                     aspas(casos[4].texto)),
              "9");
    EXPECT_TRUE(console->processoAtivo());
    EXPECT_TRUE(aguardar([&] { return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."); }));
}

TEST_F(TorfresmaTest, CodigoNaoNumericoGravaExcecaoEPara) {
    const QString texto = padrao(QStringLiteral("ABCDEFGHI"), preEtiqueta(3, 6), QStringLiteral("05"),
                                 QStringLiteral("12345g"));
    controlador.write(texto.toLatin1());
    controlador.flush();
    ASSERT_TRUE(threadTerminou());
    EXPECT_TRUE(aguardar([&] { return !console->processoAtivo() && vThreadLeitura == nullptr; }));
    EXPECT_EQ(console->edtprogresso->text(), QStringLiteral("Parado"));
    EXPECT_EQ(console->btnInicio->text(), QStringLiteral("Iniciar"));
    EXPECT_TRUE(console->fechamentoPermitido());
    EXPECT_EQ(contar("string_plc = " + aspas(texto) + " and coalesce(mensagem_erro, '') = '' and id_pre_etiqueta is null"),
              "1");
    EXPECT_TRUE(monitor().contains(QStringLiteral("ERRO: \"except on E : Exception do\"'ABCDEFGHI'")));
    EXPECT_TRUE(monitor().contains(QStringLiteral("Finally do execute \"Terminate\"")));
    // No reply for a box that ended the automation.
    EXPECT_TRUE(respostas.isEmpty());
}

TEST_F(TorfresmaTest, ParadaDuranteEsperaEncerraAThread) {
    ASSERT_TRUE(aguardar([&] { return console->edtprogresso->text() == QStringLiteral("ERP Disponível - Aguardando..."); }));
    console->btnInicio->click();
    EXPECT_TRUE(thread->wait(QDeadlineTimer(1000)));
    EXPECT_FALSE(console->processoAtivo());
}

TEST_F(TorfresmaTest, ControladorMalComportadoNaoDerrubaOConsole) {
    // Connections that come and go, some leaving half a message behind: each
    // replaces the one before, the controller's own included.
    for (int i = 0; i < 50; ++i) {
        QTcpSocket s;
        ASSERT_TRUE(conectar(s));
        if (i % 5 == 0)
            s.write("0000010");
        s.flush();
        s.abort();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(console->processoAtivo());
    ASSERT_TRUE(aguardar([&] { return controlador.state() == QAbstractSocket::UnconnectedState; }));
    // A half left behind that reached the console is one refused text (its
    // repeats are answered, not recorded again).
    EXPECT_LE(std::stoi(contar("string_plc = '0000010'")), 1);

    // The controller connects again: only its connection is left.
    ASSERT_TRUE(conectar(controlador));
    ASSERT_TRUE(aguardar([&] {
        int abertas = 0;
        for (const QTcpSocket* s : console->findChildren<QTcpSocket*>())
            abertas += s->state() == QAbstractSocket::ConnectedState;
        return abertas == 1;
    }));

    // An oversized run of digits: one text of the longest message's length,
    // refused with one reply; the rest of the run is dropped.
    respostas.clear();
    controlador.write(QByteArray(1024 * 1024, '1'));
    EXPECT_TRUE(aguardar([&] {
        return scalar("select coalesce(max(length(string_plc)), 0) from korva_pcp.producao_automatica") == "1024";
    }));
    EXPECT_TRUE(console->processoAtivo());
    ASSERT_TRUE(aguardar([&] { return controlador.bytesToWrite() == 0; }));
    ASSERT_TRUE(consoleLeuTudo(controlador));
    EXPECT_TRUE(aguardar([&] {
        return respostas == (QStringLiteral("400: ") + MensagensErro::ERROR_0001_FORMATO).toLatin1();
    })) << respostas.constData();
    EXPECT_EQ(contar("length(string_plc) = 1024"), "1");

    // Still answering boxes once the run has ended (a line end ends it).
    const QString caixa =
        padrao(QStringLiteral("000001003"), 9999999998LL, QStringLiteral("05"), QStringLiteral("1g"));
    controlador.write("\r\n" + caixa.toLatin1());
    EXPECT_TRUE(aguardar([&] { return contar("string_plc = " + aspas(caixa)) == "1"; }));
    EXPECT_TRUE(aguardar([&] {
        return QString::fromLatin1(respostas).endsWith(QStringLiteral("400: ") + MensagensErro::ERROR_0004);
    }));

    // Letters that are no box pattern at all: refused, and the line goes on.
    controlador.write(QByteArray(1024 * 1024, 'A'));
    EXPECT_TRUE(aguardar([&] { return contar("string_plc like 'AAAA%'") == "1"; }));
    ASSERT_TRUE(aguardar([&] { return controlador.bytesToWrite() == 0; }));
    ASSERT_TRUE(consoleLeuTudo(controlador));
    const QString outra =
        padrao(QStringLiteral("000001003"), 9999999997LL, QStringLiteral("05"), QStringLiteral("1g"));
    controlador.write("\n" + outra.toLatin1());
    EXPECT_TRUE(aguardar([&] { return contar("string_plc = " + aspas(outra)) == "1"; }));
    EXPECT_TRUE(console->processoAtivo());
}
