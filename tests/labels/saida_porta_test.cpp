// Label texts and print files to printer ports: device or file paths and raw
// network label printers (the printer simulator over real TCP).
#include "labels/enviar_arquivo_porta.h"
#include "labels/erro_impressao.h"
#include "labels/impressora_rede.h"
#include "labels/imprimir_texto_porta.h"
#include "labels/parada_impressao.h"
#include "labels/windows1252.h"
#include "mensagens_capturadas.h"
#include "module/module_settings.h"
#include "simulador_impressora.h"
#include "support/fifo_dispositivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace korva::labels;
using korva::test::MensagensCapturadas;
using korva::test::FifoDispositivo;
using korva::test::SimuladorImpressora;

namespace {

// A file that cannot be opened gives a marker text instead of empty bytes, so a failed comparison
// tells a missing file from an empty one.
QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<não existe>");
}

// Replaces whatever the file held. The ASSERT macros need a function returning void, and on
// failure they leave only this helper, not the test that called it.
void gravarArquivo(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

// Gives each test its own temporary folder, which goes away with the fixture object, and a short
// printer time limit so that the cases with a silent printer end quickly.
class SaidaPorta : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pasta.isValid());
        definirTempoLimiteImpressoraRede(400);
    }
    // The limit is set outside the fixture object and would otherwise carry over to later tests.
    void TearDown() override { definirTempoLimiteImpressoraRede(0); }
    QString caminho(const QString& nome) const { return m_pasta.filePath(nome); }

    QTemporaryDir m_pasta;
};

// One text in three forms: as a string, as UTF-8 and as Windows-1252. "í" is C3 AD against ED and
// "€" is E2 82 AC against 80; the euro sign also tells Windows-1252 from Latin-1, which has no
// such character. When editing, keep the character after a hex escape from being a hex digit, or
// it becomes part of the escape.
const QString kTextoAcentuado = QStringLiteral("^XA^FDPaleta Suína Ç €^FS^XZ");
const QByteArray kTextoAcentuadoUtf8 =
    QByteArray("^XA^FDPaleta Su\xC3\xADna \xC3\x87 \xE2\x82\xAC^FS^XZ");
const QByteArray kTextoAcentuado1252 = QByteArray("^XA^FDPaleta Su\xEDna \xC7 \x80^FS^XZ");

} // namespace

TEST(Windows1252, ConvertsBothWaysAndKeepsEveryByte) {
    EXPECT_EQ(paraWindows1252(kTextoAcentuado), kTextoAcentuado1252);
    EXPECT_EQ(deWindows1252(kTextoAcentuado1252), kTextoAcentuado);
    // Characters the code page lacks become one question mark each, so two characters give two
    // bytes.
    EXPECT_EQ(paraWindows1252(QStringLiteral("日本")), QByteArray("??"));
    QByteArray todos;
    // The counter is an int because a one-byte type could never reach 256 and the loop would not
    // end. The round trip has to return all 256 values, including the few the code page leaves
    // undefined.
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    EXPECT_EQ(paraWindows1252(deWindows1252(todos)), todos);
}

TEST_F(SaidaPorta, LabelTextReachesFileAndNetworkPortsAsUtf8WithCrLf) {
    SimuladorImpressora impressora;
    const QString arquivo = caminho(QStringLiteral("porta.prn"));
    // The old content is longer than the label, so a port file that was overwritten but not cut
    // would still show its tail.
    gravarArquivo(arquivo, "conteúdo anterior mais longo que o novo, truncado");

    ImprimirTextoPorta(kTextoAcentuado, arquivo);
    ImprimirTextoPorta(kTextoAcentuado, impressora.endereco());

    EXPECT_EQ(lerArquivo(arquivo), kTextoAcentuadoUtf8 + "\r\n");
    const auto trabalhos = impressora.aguardarTrabalhos(1);
    ASSERT_EQ(trabalhos.size(), 1);
    EXPECT_EQ(trabalhos[0], kTextoAcentuadoUtf8 + "\r\n");
}

// Covers a null string and one made of blanks only. The check has to come before the port is
// opened, since opening alone would create the file or start a connection.
TEST_F(SaidaPorta, BlankLabelTextOpensNothing) {
    SimuladorImpressora impressora;
    const QString arquivo = caminho(QStringLiteral("nunca.prn"));
    for (const QString& branco : {QString(), QStringLiteral("  \r\n\t ")}) {
        ImprimirTextoPorta(branco, arquivo);
        ImprimirTextoPorta(branco, impressora.endereco());
    }
    EXPECT_FALSE(QFile::exists(arquivo));
    // A real job afterwards is the first and only one the printer saw.
    ImprimirTextoPorta(QStringLiteral("X"), impressora.endereco());
    // Had a blank text been sent, its job would stand before "X" in this list.
    EXPECT_EQ(impressora.aguardarTrabalhos(1), QList<QByteArray>{"X\r\n"});
}

// Label text reports failures by throwing ErroImpressao, while print files return true and use the
// message callback. A printer that accepts the connection but stays silent gets its own text; the
// other cases share the connection message.
TEST_F(SaidaPorta, LabelTextToAFailingPortRaisesTheConnectionMessage) {
    SimuladorImpressora recusa(QStringLiteral("refuse"));
    SimuladorImpressora travada(QStringLiteral("stall"));
    const QString conexao = QStringLiteral("Problemas ao abrir conexão com a porta %1 da impressora !");
    const QList<std::pair<QString, QString>> casos = {
        // cannot be created
        {caminho(QStringLiteral("sem/pasta/porta.prn")), conexao},
        {recusa.endereco(), conexao}, // connection refused
        // accepts, never reads: not even its status answer comes
        {travada.endereco(),
         QStringLiteral("Etiqueta não impressa! A impressora %1 não respondeu à consulta de "
                        "estado. Verifique se está ligada e conectada.")},
        {QStringLiteral("tcp://"), conexao}, // no host
    };
    for (const auto& [porta, mensagem] : casos) {
        try {
            ImprimirTextoPorta(QStringLiteral("^XA^XZ"), porta);
            // Reached only if the call returns normally; without it a port that wrongly succeeds
            // would pass unnoticed.
            ADD_FAILURE() << "no failure for " << porta.toStdString();
        } catch (const ErroImpressao& e) {
            // The port takes the place of %1, exactly as the caller wrote it.
            EXPECT_EQ(e.message(), mensagem.arg(porta));
        }
    }
}

// Line ends of any form (CR LF, LF or CR) are removed and the pieces joined, then one CR LF is
// added at the end. The bytes themselves pass unchanged as Windows-1252, unlike label text, which
// goes out as UTF-8.
TEST_F(SaidaPorta, PrintFileArrivesAsOneWindows1252LineOnFileAndNetworkPorts) {
    SimuladorImpressora impressora;
    const QString impressao = caminho(QStringLiteral("etiqueta_123"));
    // Three lines as the record layouts write them (CR LF), plus other line ends.
    gravarArquivo(impressao, "^XA\r\n^FD" + kTextoAcentuado1252 + "\r\n^XZ\r\n\n\rfim");
    const QByteArray esperado = "^XA^FD" + kTextoAcentuado1252 + "^XZfim\r\n";
    // Named like an old port, but it is a full path in the temporary folder and is therefore
    // written as a file. The bare name "LPT1" is refused in a later test.
    const QString porta = caminho(QStringLiteral("LPT1"));

    MensagensCapturadas mensagens;
    // The return value means failure: false is a label that went out, true one that did not.
    EXPECT_FALSE(EnviarArquivoPorta(impressao, porta, mensagens.receptor()));
    EXPECT_FALSE(EnviarArquivoPorta(impressao, impressora.endereco(), mensagens.receptor()));

    EXPECT_TRUE(mensagens.lista().isEmpty());
    EXPECT_EQ(lerArquivo(porta), esperado);
    EXPECT_EQ(impressora.aguardarTrabalhos(1), QList<QByteArray>{esperado});
}

// After its line ends are removed nothing is left, so the port is not even created. This counts as
// success (false), not as an error.
TEST_F(SaidaPorta, PrintFileWithoutContentSendsNothing) {
    const QString impressao = caminho(QStringLiteral("vazio"));
    gravarArquivo(impressao, "\r\n\r\n");
    const QString porta = caminho(QStringLiteral("porta.prn"));
    MensagensCapturadas mensagens;
    EXPECT_FALSE(EnviarArquivoPorta(impressao, porta, mensagens.receptor()));
    EXPECT_FALSE(QFile::exists(porta));
    EXPECT_TRUE(mensagens.lista().isEmpty());
}

// A missing file and an empty file name both return true, yet the message list stays empty: the
// caller learns of it only through the return value.
TEST_F(SaidaPorta, MissingPrintFileFailsWithoutAMessage) {
    const QString porta = caminho(QStringLiteral("porta.prn"));
    MensagensCapturadas mensagens;
    EXPECT_TRUE(
        EnviarArquivoPorta(caminho(QStringLiteral("nao_existe")), porta, mensagens.receptor()));
    EXPECT_TRUE(EnviarArquivoPorta(QString(), porta, mensagens.receptor()));
    EXPECT_TRUE(mensagens.lista().isEmpty());
    EXPECT_FALSE(QFile::exists(porta));
}

TEST_F(SaidaPorta, PrintFileFailuresAreToldWithFont20AndSound) {
    SimuladorImpressora recusa(QStringLiteral("refuse"));
    SimuladorImpressora travada(QStringLiteral("stall"));
    const QString impressao = caminho(QStringLiteral("etiqueta_1"));
    gravarArquivo(impressao, "^XA^XZ\r\n");
    const QString semPasta = caminho(QStringLiteral("sem/pasta/porta.prn"));
    // A folder in place of the print file exists but cannot be read as one. That is told to the
    // operator, whereas a file that does not exist is not.
    const QString pasta = caminho(QStringLiteral("uma_pasta"));
    ASSERT_TRUE(QDir().mkpath(pasta));

    struct Caso {
        QString arquivo;
        QString porta;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {impressao, semPasta,
         QStringLiteral("Problemas ao abrir a porta ") + semPasta +
             QStringLiteral(" da impressora !")},
        {impressao, recusa.endereco(),
         QStringLiteral("Problemas ao abrir a porta ") + recusa.endereco() +
             QStringLiteral(" da impressora !")},
        {impressao, travada.endereco(),
         QStringLiteral("Etiqueta não impressa! A impressora ") + travada.endereco() +
             QStringLiteral(" não respondeu à consulta de estado. Verifique se está ligada e "
                            "conectada.")},
        {pasta, caminho(QStringLiteral("porta.prn")),
         QStringLiteral("Problemas ao acessar o arquivo de impressão \"") + pasta +
             QStringLiteral("\"!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.toStdString());
        // A new collector for each case, so the size of 1 counts the messages of this call alone.
        MensagensCapturadas mensagens;
        EXPECT_TRUE(EnviarArquivoPorta(c.arquivo, c.porta, mensagens.receptor()));
        ASSERT_EQ(mensagens.lista().size(), 1);
        EXPECT_EQ(mensagens.lista()[0].texto, c.mensagem);
        EXPECT_EQ(mensagens.lista()[0].tamanhoFonte, 20);
        EXPECT_TRUE(mensagens.lista()[0].som);
    }
}

// A port of an old station ("LPT1", "COM2", a relative name) is not opened as
// a file in the working folder: the label is refused with a message, unless
// the module settings say which printer the name stands for.
TEST_F(SaidaPorta, PortNamingNoPrinterIsRefusedUnlessConfigured) {
    SimuladorImpressora impressora;
    const QString configurada = caminho(QStringLiteral("lp0"));
    const QString ini = caminho(QStringLiteral("korva.ini"));
    {
        // The inner block closes the file before the settings are read again, so the text is on
        // disk by then.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Impressoras]\nLPT2=" + configurada.toUtf8() +
                "\nCOM5=" + impressora.endereco().toUtf8() + "\n");
    }
    // The settings object is shared by the whole process. The earlier value of the variable is
    // kept here so that the end of the test can put it back.
    const QByteArray anterior = qgetenv("KORVA_SETTINGS");
    qputenv("KORVA_SETTINGS", ini.toUtf8());
    korva::ModuleSettings::instance().reload();
    const QString impressao = caminho(QStringLiteral("etiqueta_8"));
    gravarArquivo(impressao, "^XA\r\n^XZ\r\n");
    const QString pastaAtual = QDir::currentPath();
    // A name wrongly opened as a relative path would now create its file in this folder, where the
    // listing below finds it. All paths used later are full ones, so the change does not affect
    // them.
    ASSERT_TRUE(QDir::setCurrent(m_pasta.path()));

    for (const QString& porta : {QStringLiteral("LPT1"), QStringLiteral("PRN"),
                                 QStringLiteral("saida/lpt"), QStringLiteral(" ")}) {
        SCOPED_TRACE(porta.toStdString());
        const QString esperada =
            QStringLiteral("A porta da impressora \"") + porta +
            QStringLiteral("\" não é um dispositivo, uma fila de impressão nem uma impressora de "
                           "rede (tcp://). Etiqueta não impressa! Verifique a porta da impressora "
                           "da estação.");
        try {
            ImprimirTextoPorta(QStringLiteral("^XA^XZ"), porta);
            ADD_FAILURE() << "no failure";
        } catch (const ErroImpressao& e) {
            EXPECT_EQ(e.message(), esperada);
        }
        if (porta == QLatin1String("PRN"))
            continue; // for print files PRN is the current printer
        MensagensCapturadas mensagens;
        // Label text and print file must refuse the port with the same words, one as an exception
        // and the other as a message with return value true.
        EXPECT_TRUE(EnviarArquivoPorta(impressao, porta, mensagens.receptor()));
        ASSERT_EQ(mensagens.lista().size(), 1);
        EXPECT_EQ(mensagens.lista()[0].texto, esperada);
        EXPECT_EQ(mensagens.lista()[0].tamanhoFonte, 20);
    }
    // Nothing was written in the working folder.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("etiqueta_8"), QStringLiteral("korva.ini")}));

    // Configured names reach the device or printer they stand for (any case).
    ImprimirTextoPorta(QStringLiteral("^XA^XZ"), QStringLiteral("lpt2"));
    MensagensCapturadas mensagens;
    EXPECT_FALSE(EnviarArquivoPorta(impressao, QStringLiteral("COM5"), mensagens.receptor()));
    EXPECT_TRUE(mensagens.lista().isEmpty());
    EXPECT_EQ(lerArquivo(configurada), QByteArray("^XA^XZ\r\n"));
    // COM5 stands for the simulator's address, so the print file goes over the network although
    // the port name looks like a local one.
    EXPECT_EQ(impressora.aguardarTrabalhos(1), QList<QByteArray>{"^XA^XZ\r\n"});

    // The folder and the variable are put back before the reload; reloading earlier would read the
    // test's settings again. An earlier value that was empty is treated as not set.
    QDir::setCurrent(pastaAtual);
    if (anterior.isEmpty())
        qunsetenv("KORVA_SETTINGS");
    else
        qputenv("KORVA_SETTINGS", anterior);
    korva::ModuleSettings::instance().reload();
}


// A printer device that does not take the label holds neither the run nor
// the printer lock past the printer time limit, tells the operator why, and
// never gets the label late: once it reads again, not a byte of it comes out.
// "Parar" ends the wait at once.
TEST_F(SaidaPorta, DevicePortThatTakesNothingFailsInTimeAndNeverPrintsLate) {
    // With its line end the label takes 28 bytes, more than the 8 the full device has room for.
    // The fixture's limit of 400 ms appears in the message as 1 s.
    const QString texto = QStringLiteral("^XA^FDcaixa recusada^FS^XZ");
    const QString naoRecebeu =
        QStringLiteral("Etiqueta não impressa! A impressora %1 não recebeu a etiqueta em 1 s. "
                       "Verifique se está ligada, conectada e com papel.");
    struct Caso {
        const char* nome;
        bool encher;  // a reader that holds the FIFO full
        bool parar;   // the print is stopped instead of running out of time
    };
    const Caso casos[] = {
        {"ninguém lê", false, false},
        {"cheio, ninguém lê", true, false},
        {"cheio, parado", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FifoDispositivo fifo(caminho(QString::fromLatin1(c.nome).replace(' ', '_')));
        if (c.encher) {
            fifo.encherSemLer();
            fifo.liberar(8); // room for a piece of the label, not for all of it
        }
        // Written by the stopping thread and read by the print through the callback below, so it
        // must be atomic. It is declared before paradaImpressao and so outlives the callback that
        // refers to it.
        std::atomic<bool> parar{false};
        std::thread parada;
        if (c.parar)
            parada = std::thread([&] {
                // 100 ms lies well inside the 400 ms limit. The stop therefore comes first, and
                // the connection message is expected instead of the one about the time running
                // out.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                parar = true;
            });
        const ParadaImpressao paradaImpressao([&] { return parar.load(); });
        try {
            ImprimirTextoPorta(texto, fifo.caminho());
            ADD_FAILURE() << "the label counted as printed";
        } catch (const ErroImpressao& e) {
            EXPECT_EQ(e.message(),
                      c.parar ? QStringLiteral("Problemas ao abrir conexão com a porta %1 da "
                                               "impressora !")
                                    .arg(fifo.caminho())
                              : naoRecebeu.arg(fifo.caminho()));
        }
        // A std::thread destroyed while still joinable ends the program, and this one also refers
        // to the local flag. In the cases without a stop no thread was started and there is
        // nothing to join.
        if (parada.joinable())
            parada.join();
        if (c.encher) {
            // What was there before still prints, and nothing of the label.
            const qsizetype antes = fifo.cheio();
            // The waiting bytes are counted before they are read out. If the rest of the label
            // were written once there is room again, the result would be longer than that count.
            const QByteArray impresso = fifo.drenar();
            EXPECT_EQ(impresso.size(), antes);
            EXPECT_FALSE(impresso.contains("caixa")) << impresso.right(64).toStdString();
        }
    }
}

// A device that prints, behind a FIFO: the label arrives whole, once, also
// after the device was briefly full.
TEST_F(SaidaPorta, DevicePortThatReadsGetsTheWholeLabel) {
    // Raised from the fixture's 400 ms so that the 150 ms pause on a slow machine cannot turn into
    // a failure; TearDown sets it back.
    definirTempoLimiteImpressoraRede(30000);
    FifoDispositivo fifo(caminho(QStringLiteral("lp0")));
    fifo.encherSemLer();
    std::thread leitura([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // Frees as many bytes as the device holds at that moment, so the old content is taken out
        // and the whole label fits.
        fifo.liberar(fifo.cheio());
    });
    ImprimirTextoPorta(QStringLiteral("^XA^FDcaixa aceita^FS^XZ"), fifo.caminho());
    // Joined before draining, so that the two do not read the FIFO at the same time and only the
    // label is left in it. An exact match then also rules out a second copy.
    leitura.join();
    EXPECT_EQ(fifo.drenar(), QByteArray("^XA^FDcaixa aceita^FS^XZ\r\n"));
}
