// Raw jobs, print files and plain text through the private print spooler:
// each test makes its own raw queues delivering to printer simulators.
#include "fila_cups_teste.h"
#include "labels/enviar_arquivo_porta.h"
#include "labels/enviar_arquivo_spool.h"
#include "labels/erro_impressao.h"
#include "labels/impressora_atual.h"
#include "labels/imprimir_raw.h"
#include "labels/imprimir_texto_porta.h"
#include "labels/spooler_cups.h"
#include "labels/windows1252.h"
#include "mensagens_capturadas.h"
#include "simulador_impressora.h"
#include "ui/apresentacao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva::labels;
using korva::test::executarCliente;
using korva::test::FilaCupsTeste;
using korva::test::MensagensCapturadas;
using korva::test::SimuladorImpressora;
using korva::test::VezFilaGenerica;

namespace {

// The whole text is compared, so the line break must stay a bare carriage return.
const QString kNaoLocalizada = QStringLiteral(
    "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use "
    "impressão diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!");

// Gives each test a folder of its own for print files and a start without a current printer. Tests
// that need one set it themselves or get it as a side effect of ImprimirRaw.
class Spooler : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pasta.isValid());
        // The current printer is process-wide: every test starts without one
        // (the private spooler has no default queue).
        definirImpressoraAtual(QString());
        ASSERT_TRUE(impressoraAtual().isEmpty());
    }
    // Writes the bytes as given, with no line end translation, and closes the file on return, so
    // the code under test finds it complete. A failed write is reported but does not stop the
    // test; the path is returned all the same.
    QString arquivo(const QString& nome, const QByteArray& dados) {
        const QString caminho = m_pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size());
        return caminho;
    }
    // Text of a PDF job, as the printer would show it.
    static QString textoPdf(const QByteArray& pdf) {
        QProcess p;
        // The two dashes make pdftotext read the PDF from stdin and write the text to stdout.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
        p.write(pdf);
        // Closing the channel gives pdftotext its end of input; without it the tool would wait for
        // more until the 30 seconds are over.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir m_pasta;
};

} // namespace

TEST_F(Spooler, RawJobGoesToTheFirstQueueContainingThePartAndMakesItCurrent) {
    // The simulators are declared before the queues that deliver to them, so they are destroyed
    // after them and their ports are known when the queues are made.
    SimuladorImpressora outra, primeira, segunda;
    // The process id in the name keeps queues of another test run from matching the part.
    const QString parte = QStringLiteral("Zebra%1").arg(QCoreApplication::applicationPid());
    // Queues sort by name: "a_..." without the part, then "b_..." and "c_..." with it.
    FilaCupsTeste semParte(QStringLiteral("a"), QStringLiteral("Outra"), outra.uriSocket());
    // The queue has the part in upper case and the call below passes it in lower case, so the
    // match must ignore case.
    FilaCupsTeste filaPrimeira(QStringLiteral("b"), parte.toUpper(), primeira.uriSocket());
    FilaCupsTeste filaSegunda(QStringLiteral("c"), parte, segunda.uriSocket());

    // Two queues contain the part. The job must go to the first by name, and that queue becomes
    // the current printer for the calls that follow.
    EXPECT_TRUE(ImprimirRaw(parte.toLower(), QStringLiteral("^XA^FDSuíno^FS^XZ")));
    EXPECT_EQ(impressoraAtual(), filaPrimeira.nome());
    // No queue matches: the job goes to the current printer chosen before,
    // unless a queue of that name is required.
    EXPECT_FALSE(
        ImprimirRaw(QStringLiteral("nenhuma fila tem este nome"), QStringLiteral("exigida"), true));
    EXPECT_TRUE(
        ImprimirRaw(QStringLiteral("nenhuma fila tem este nome"), QStringLiteral("segundo")));
    // Falling back to the current printer leaves it as it was.
    EXPECT_EQ(impressoraAtual(), filaPrimeira.nome());

    // Raw: UTF-8 bytes, nothing added.
    EXPECT_EQ(primeira.aguardarTrabalhos(2),
              (QList<QByteArray>{"^XA^FDSu\xC3\xADno^FS^XZ", "segundo"}));
    // Looked at after both jobs have reached the first printer. The refused text "exigida" would
    // show up in the list compared above if it had been sent.
    EXPECT_TRUE(outra.trabalhos().isEmpty());
    EXPECT_TRUE(segunda.trabalhos().isEmpty());
}

TEST_F(Spooler, GenericPortSendsLabelTextAndPrintFileAsRawJobs) {
    VezFilaGenerica vez;
    // The turn is taken before the queue is made and held to the end of the test, as the failure
    // test below needs a spooler with no "Generic" queue.
    ASSERT_TRUE(vez.obtida());
    SimuladorImpressora impressora;
    FilaCupsTeste generica(QStringLiteral("a"), QStringLiteral("Generic_Text_Only"),
                           impressora.uriSocket());
    // Stops here if the spooler does not list the queue, since the sends below would then fail for
    // another reason.
    ASSERT_TRUE(filasImpressao().contains(generica.nome()));

    // The port is written "generic" here and "GENERIC" for the file; either spelling must find the
    // queue Generic_Text_Only.
    ImprimirTextoPorta(QStringLiteral("Ração"), QStringLiteral("generic"));
    const QString impressao =
        arquivo(QStringLiteral("etiqueta_1"),
                "linha 1\r\n" + paraWindows1252(QStringLiteral("Ração")) + "\r\n");
    MensagensCapturadas mensagens;
    // EnviarArquivoPorta returns false when the file was sent and true when it failed, the reverse
    // of ImprimirRaw.
    EXPECT_FALSE(EnviarArquivoPorta(impressao, QStringLiteral("GENERIC"), mensagens.receptor()));

    // Sending through a GENERIC port sets the current printer, unlike a port that names a queue
    // directly.
    EXPECT_EQ(impressoraAtual(), generica.nome());
    EXPECT_TRUE(mensagens.lista().isEmpty());
    // The print file's ANSI text goes out as UTF-8 on this path, joined, without a line end.
    EXPECT_EQ(impressora.aguardarTrabalhos(2),
              (QList<QByteArray>{"Ra\xC3\xA7\xC3\xA3o", "linha 1Ra\xC3\xA7\xC3\xA3o"}));
}

// Each way a raw job can fail to print is a failure the caller sees, never a
// printed label: no printer at all, no "Generic" queue behind a GENERIC port,
// a queue that refuses jobs.
TEST_F(Spooler, RawJobsThatDoNotPrintAreFailures) {
    // Holding the turn keeps a "Generic" queue of the test above from appearing while this one
    // runs.
    VezFilaGenerica vez;
    ASSERT_TRUE(vez.obtida());
    SimuladorImpressora impressora;
    FilaCupsTeste recusa(QStringLiteral("recusa"), QStringLiteral("fila"), impressora.uriSocket());
    // The queue stays listed but refuses new jobs, so it is found by name and the failure comes at
    // the moment of sending.
    executarCliente(QStringLiteral("cupsreject"), {recusa.nome()});
    // A current printer exists: a GENERIC port still needs a queue of its own.
    definirImpressoraAtual(recusa.nome());
    // With such a queue present the GENERIC case would find a printer and prove nothing, so the
    // test stops instead.
    for (const QString& fila : filasImpressao())
        ASSERT_FALSE(fila.contains(QLatin1String("GENERIC"), Qt::CaseInsensitive))
            << qPrintable(fila);

    const QString impressao = arquivo(QStringLiteral("etiqueta_3"), "^XA^XZ\r\n");
    struct Caso {
        QString porta;
        QString mensagemArquivo;
    };
    const QList<Caso> casos = {
        {QStringLiteral("GENERIC"),
         QStringLiteral("Problemas ao enviar dados para a impressora !")},
        {recusa.nome(), QStringLiteral("Problemas ao enviar dados para a impressora !")},
    };
    // The same failure shows in two ways: the text call throws ErroImpressao, while the file call
    // returns true and tells the user in exactly one message.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.toStdString());
        EXPECT_THROW(ImprimirTextoPorta(QStringLiteral("^XA^XZ"), c.porta), ErroImpressao);
        MensagensCapturadas mensagens;
        EXPECT_TRUE(EnviarArquivoPorta(impressao, c.porta, mensagens.receptor()));
        ASSERT_EQ(mensagens.lista().size(), 1);
        EXPECT_EQ(mensagens.lista()[0].texto, c.mensagemArquivo);
    }
    EXPECT_FALSE(ImprimirRaw(recusa.nome(), QStringLiteral("^XA^XZ")));
    // Without a current printer an unknown name has nothing to fall back on, so the raw job must
    // fail even though no queue of that name was required.
    definirImpressoraAtual(QString());
    EXPECT_FALSE(ImprimirRaw(QStringLiteral("nenhuma fila"), QStringLiteral("^XA^XZ")));
    // The simulator runs in its storing mode, so a job that got through to it could be seen here.
    EXPECT_TRUE(impressora.trabalhos().isEmpty());
}

TEST_F(Spooler, PortNamingAQueueSendsARawJobToIt) {
    SimuladorImpressora impressora;
    FilaCupsTeste fila(QStringLiteral("porta"), QStringLiteral("LPT1"), impressora.uriSocket());
    // The port is the full queue name, and the text must arrive as UTF-8 with a line end added.
    ImprimirTextoPorta(QStringLiteral("^XA^FDSuíno^FS^XZ"), fila.nome());
    const QString impressao =
        arquivo(QStringLiteral("etiqueta_4"), "^XA\r\n" + paraWindows1252(QStringLiteral("Ração")));
    MensagensCapturadas mensagens;
    EXPECT_FALSE(EnviarArquivoPorta(impressao, fila.nome(), mensagens.receptor()));
    EXPECT_TRUE(mensagens.lista().isEmpty());
    // The file's two lines "^XA" and "Ração" arrive joined, with one line end after them and still
    // in Windows-1252. On the GENERIC path the same kind of file goes out as UTF-8 and gets no
    // line end.
    EXPECT_EQ(impressora.aguardarTrabalhos(2),
              (QList<QByteArray>{"^XA^FDSu\xC3\xADno^FS^XZ\r\n",
                                 "^XA" + paraWindows1252(QStringLiteral("Ração")) + "\r\n"}));
    // The current printer is not changed by a port.
    EXPECT_TRUE(impressoraAtual().isEmpty());
}

TEST_F(Spooler, PrintFileIsSpooledUnchangedToTheNamedOrCurrentPrinter) {
    SimuladorImpressora impressora;
    FilaCupsTeste fila(QStringLiteral("spool"), QStringLiteral("etq"), impressora.uriSocket());
    // The accented letter and the euro sign are not ASCII, and the line ends are significant, so
    // re-encoding or joining lines would change the bytes.
    const QByteArray conteudo =
        "^XA\r\n^FD" + paraWindows1252(QStringLiteral("Coxão Mole €")) + "\r\n^XZ\r\n";
    const QString impressao = arquivo(QStringLiteral("etiqueta_77"), conteudo);

    MensagensCapturadas mensagens;
    EXPECT_EQ(EnviarArquivoSpool(impressao, fila.nome(), mensagens.receptor()), 0);
    // An empty name stands for the current printer, so it has to be set before the second send.
    definirImpressoraAtual(fila.nome());
    EXPECT_EQ(EnviarArquivoSpool(impressao, QString(), mensagens.receptor()), 0);

    EXPECT_TRUE(mensagens.lista().isEmpty());
    // Both sends carry the same bytes, so the order of arrival does not matter.
    EXPECT_EQ(impressora.aguardarTrabalhos(2), (QList<QByteArray>{conteudo, conteudo}));
}

TEST_F(Spooler, NoPrinterGivesTheDefaultPrinterMessage) {
    const QString impressao = arquivo(QStringLiteral("etiqueta_9"), "^XA^XZ\r\n");
    // SetUp left no current printer and the spooler has no default, so the empty name finds
    // nothing; a name unknown to the spooler must end in the same message rather than in an error
    // code.
    for (const QString& nome : {QString(), QStringLiteral("fila_que_nao_existe")}) {
        SCOPED_TRACE(nome.toStdString());
        MensagensCapturadas mensagens;
        EXPECT_NE(EnviarArquivoSpool(impressao, nome, mensagens.receptor()), 0);
        ASSERT_EQ(mensagens.lista().size(), 1);
        EXPECT_EQ(mensagens.lista()[0].texto, kNaoLocalizada);
        EXPECT_EQ(mensagens.lista()[0].tamanhoFonte, 9);
        EXPECT_TRUE(mensagens.lista()[0].som);
    }
}

TEST_F(Spooler, MissingPrintFileIsATransferFailureAndLeavesNoJob) {
    SimuladorImpressora impressora;
    FilaCupsTeste fila(QStringLiteral("spool"), QStringLiteral("falta"), impressora.uriSocket());
    MensagensCapturadas mensagens;
    // The queue itself works, so the failure can come from the file alone. The returned code is
    // kept because the message must end with that same number.
    const int codigo = EnviarArquivoSpool(m_pasta.filePath(QStringLiteral("nao_existe")),
                                          fila.nome(), mensagens.receptor());
    EXPECT_NE(codigo, 0);
    ASSERT_EQ(mensagens.lista().size(), 1);
    EXPECT_EQ(
        mensagens.lista()[0].texto,
        QStringLiteral("Problemas ao transferir dados da impressão para fila de Impressão!\r\r"
                       "Código Técnico do Erro => ") +
            QString::number(codigo));
    EXPECT_EQ(mensagens.lista()[0].tamanhoFonte, 9);
    // A job opened for the file must not stay behind in the queue.
    EXPECT_EQ(fila.trabalhosNaoConcluidos(), 0);
}

TEST_F(Spooler, TsprnAndPrnPrintPlainTextOnTheCurrentPrinter) {
    korva::ui::instalarApresentacao(); // the toolkit prints the text
    SimuladorImpressora impressora;
    FilaCupsTeste fila(QStringLiteral("texto"), QStringLiteral("atual"), impressora.uriSocket());
    // TSPRN and PRN name no queue, so both sends depend on this current printer.
    definirImpressoraAtual(fila.nome());

    ImprimirTextoPorta(QStringLiteral("Etiqueta de teste Suíno"), QStringLiteral("TSPRN"));
    const QString impressao = arquivo(QStringLiteral("etiqueta_5"),
                                      "Caixa\r\n" + paraWindows1252(QStringLiteral("Nº 123")));
    MensagensCapturadas mensagens;
    EXPECT_FALSE(EnviarArquivoPorta(impressao, QStringLiteral("PRN"), mensagens.receptor()));

    const auto trabalhos = impressora.aguardarTrabalhos(2);
    // Stops before the indexing below if a job did not arrive in time.
    ASSERT_EQ(trabalhos.size(), 2);
    // A graphic job (the toolkit sends PDF), not the raw text.
    EXPECT_TRUE(trabalhos[0].startsWith("%PDF"));
    EXPECT_TRUE(textoPdf(trabalhos[0]).contains(QStringLiteral("Etiqueta de teste Suíno")));
    // The two lines of the file are joined before printing, as on the raw paths, so "Caixa" and
    // "Nº 123" come out as one text.
    EXPECT_TRUE(textoPdf(trabalhos[1]).contains(QStringLiteral("CaixaNº 123")));
}

TEST_F(Spooler, TsprnWithoutAnyPrinterRaisesTheConnectionMessage) {
    // The port needs a current printer and SetUp has cleared it. An exception type derived from
    // std::runtime_error satisfies this check too.
    EXPECT_THROW(ImprimirTextoPorta(QStringLiteral("x"), QStringLiteral("TSPRN")),
                 std::runtime_error);
}
