// Network label printers asked their host status (~HS) around every label:
// the printer simulator in each fault state over real TCP, a printer that
// takes a label and never finishes it, one that never answers, the setting
// that turns the status off, and the stop path of a print waiting for it.
#include "labels/enviar_arquivo_porta.h"
#include "labels/erro_impressao.h"
#include "labels/estado_impressora.h"
#include "labels/impressora_rede.h"
#include "labels/imprimir_texto_porta.h"
#include "labels/parada_impressao.h"
#include "mensagens_capturadas.h"
#include "module/module_settings.h"
#include "simulador_impressora.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

using namespace korva::labels;
using korva::test::MensagensCapturadas;
using korva::test::SimuladorImpressora;

namespace {

const QString kEtiqueta = QStringLiteral("^XA^FO20,20^A0N,30,30^FDCaixa 1^FS^XZ");

// The operator text of a label that failed, or "" when it printed.
QString falhaAoImprimir(const QString& porta) {
    try {
        ImprimirTextoPorta(kEtiqueta, porta);
        return {};
    } catch (const ErroImpressao& e) {
        return e.message();
    }
}

class EstadoImpressoraRede : public ::testing::Test {
protected:
    void SetUp() override { definirTempoLimiteImpressoraRede(400); }
    void TearDown() override {
        definirTempoLimiteImpressoraRede(0);
        if (!m_iniAnterior.isNull())
            qputenv("KORVA_SETTINGS", m_iniAnterior);
        else
            qunsetenv("KORVA_SETTINGS");
        korva::ModuleSettings::instance().reload();
    }
    // Module settings with `conteudo` for the rest of the test.
    void usarConfiguracao(const QByteArray& conteudo) {
        const QString ini = m_pasta.filePath(QStringLiteral("korva.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        m_iniAnterior = qgetenv("KORVA_SETTINGS");
        qputenv("KORVA_SETTINGS", ini.toUtf8());
        korva::ModuleSettings::instance().reload();
    }

    QTemporaryDir m_pasta;
    QByteArray m_iniAnterior;
};

QString semResposta(const QString& porta) {
    return QStringLiteral("Etiqueta não impressa! A impressora ") + porta +
           QStringLiteral(" não respondeu à consulta de estado. Verifique se está ligada e "
                          "conectada.");
}

} // namespace

TEST(LeituraEstadoImpressora, ReadsTheFlagsAndCountersOfTheThreeLines) {
    const QByteArray pronta = "\x02"
                              "030,0,0,0609,000,0,0,0,000,0,0,0\x03\r\n\x02"
                              "001,0,0,0,1,2,6,0,00000000,1,000\x03\r\n\x02"
                              "1234,0\x03\r\n";
    const auto e = lerEstadoImpressora(pronta);
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->falhas().isEmpty());
    EXPECT_TRUE(e->concluida());

    const QByteArray ocupada = "\x02"
                               "030,1,1,0609,002,1,0,1,000,0,0,1\x03\r\n\x02"
                               "001,0,1,1,1,2,6,0,00000003,1,000\x03\r\n\x02"
                               "1234,0\x03\r\n";
    const auto o = lerEstadoImpressora(ocupada);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->falhas(),
              (QStringList{QStringLiteral("sem papel"), QStringLiteral("sem fita (ribbon)"),
                           QStringLiteral("cabeça de impressão aberta"), QStringLiteral("em pausa"),
                           QStringLiteral("memória de recepção cheia"),
                           QStringLiteral("cabeça de impressão superaquecida")}));
    EXPECT_EQ(o->formatosNoBuffer, 2);
    EXPECT_EQ(o->etiquetasRestantes, 3);
    EXPECT_TRUE(o->formatoParcial);
    EXPECT_FALSE(o->concluida());

    // Not a status: too few lines or fields, counters that are no numbers.
    for (const QByteArray& invalida :
         {pronta.left(pronta.lastIndexOf('\x02')),
          QByteArray("\x02"
                     "030,0\x03\x02"
                     "1\x03\x02"
                     "2\x03"),
          QByteArray(pronta).replace("0609,000,", "0609,0x0,"), QByteArray("OK\r\n")}) {
        SCOPED_TRACE(invalida.toStdString());
        EXPECT_FALSE(lerEstadoImpressora(invalida).has_value());
    }
}

// Each fault the printer reports keeps the label from being sent, and the
// operator is told which fault it is, on both print routines. Once the fault
// is cleared (the simulator's control command) the label prints.
TEST_F(EstadoImpressoraRede, FaultReportedByThePrinterSendsNothingAndTellsTheCause) {
    const std::pair<const char*, const char*> faltas[] = {
        {"paper-out", "sem papel"},
        {"ribbon-out", "sem fita (ribbon)"},
        {"head-open", "cabeça de impressão aberta"},
        {"pause", "em pausa"},
        {"buffer-full", "memória de recepção cheia"},
        {"over-temperature", "cabeça de impressão superaquecida"},
    };
    const QString arquivo = m_pasta.filePath(QStringLiteral("etiqueta_1"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEtiqueta.toLatin1() + "\r\n");
    }
    for (const auto& [modo, causa] : faltas) {
        SCOPED_TRACE(modo);
        SimuladorImpressora impressora{QString::fromLatin1(modo)};
        const QString esperada = QStringLiteral("Etiqueta não impressa! Impressora %1: %2. "
                                                "Verifique a impressora.")
                                     .arg(impressora.endereco(), QString::fromUtf8(causa));
        EXPECT_EQ(falhaAoImprimir(impressora.endereco()), esperada);
        MensagensCapturadas mensagens;
        EXPECT_TRUE(EnviarArquivoPorta(arquivo, impressora.endereco(), mensagens.receptor()));
        ASSERT_EQ(mensagens.lista().size(), 1);
        EXPECT_EQ(mensagens.lista()[0].texto, esperada);

        ASSERT_TRUE(impressora.mudarModo(QStringLiteral("store")));
        EXPECT_EQ(falhaAoImprimir(impressora.endereco()), QString());
        // The one job is the label sent once the printer was ready.
        EXPECT_EQ(impressora.aguardarTrabalhos(1), QList<QByteArray>{kEtiqueta.toUtf8() + "\r\n"});
    }
}

// The control command also brings a fault while the printer runs.
TEST_F(EstadoImpressoraRede, FaultAppearingWhileThePrinterRunsStopsTheNextLabel) {
    SimuladorImpressora impressora;
    EXPECT_EQ(falhaAoImprimir(impressora.endereco()), QString());
    ASSERT_TRUE(impressora.mudarModo(QStringLiteral("paper-out")));
    EXPECT_TRUE(falhaAoImprimir(impressora.endereco()).contains(QStringLiteral(": sem papel.")));
    EXPECT_FALSE(impressora.mudarModo(QStringLiteral("stall")));
    EXPECT_EQ(impressora.trabalhos().size(), 1);
}

// A printer that takes the label and never prints it: a failure with its
// own text, never "printed".
TEST_F(EstadoImpressoraRede, LabelAcceptedButNeverFinishedIsAFailure) {
    SimuladorImpressora impressora(QStringLiteral("unfinished"));
    EXPECT_EQ(falhaAoImprimir(impressora.endereco()),
              QStringLiteral("A impressora ") + impressora.endereco() +
                  QStringLiteral(" recebeu a etiqueta mas não concluiu a impressão. Etiqueta "
                                 "não impressa! Verifique a impressora."));
}

// A printer that never answers ~HS is a fault once the time limit has
// passed; with the status turned off for it, it prints as before.
TEST_F(EstadoImpressoraRede, PrinterWithoutStatusFailsUnlessItsStatusIsTurnedOff) {
    SimuladorImpressora muda(QStringLiteral("mute"));
    SimuladorImpressora outra(QStringLiteral("mute"));
    EXPECT_TRUE(consultaEstadoImpressora(QStringLiteral("127.0.0.1"), muda.porta()));
    EXPECT_EQ(falhaAoImprimir(muda.endereco()), semResposta(muda.endereco()));
    EXPECT_TRUE(muda.trabalhos().isEmpty());

    usarConfiguracao("[EstadoImpressora]\n127.0.0.1:" + QByteArray::number(muda.porta()) +
                     "=false\n");
    EXPECT_FALSE(consultaEstadoImpressora(QStringLiteral("127.0.0.1"), muda.porta()));
    EXPECT_EQ(falhaAoImprimir(muda.endereco()), QString());
    EXPECT_EQ(muda.aguardarTrabalhos(1), QList<QByteArray>{kEtiqueta.toUtf8() + "\r\n"});
    // The setting names one printer: the other one is still asked.
    EXPECT_EQ(falhaAoImprimir(outra.endereco()), semResposta(outra.endereco()));
}

// A printer that takes the connection and then reads nothing more (jammed),
// with its status turned off: the operator is told it stopped answering,
// whether the label was still being sent or waited to be taken in.
TEST_F(EstadoImpressoraRede, PrinterThatStopsAnsweringIsNamedSo) {
    SimuladorImpressora travada(QStringLiteral("stall"));
    usarConfiguracao("[EstadoImpressora]\n127.0.0.1:" + QByteArray::number(travada.porta()) +
                     "=false\n");
    const QString parou = QStringLiteral("Etiqueta não impressa! A impressora ") +
                          travada.endereco() +
                          QStringLiteral(" aceitou a conexão mas parou de responder. Verifique a "
                                         "impressora.");
    // Small enough for the socket buffers; larger than they are together.
    QString grande = QStringLiteral("^XA");
    while (grande.size() < 16 * 1024 * 1024)
        grande += QStringLiteral("^FO20,20^A0N,30,30^FDCaixa 1^FS");
    for (const QString& etiqueta : {kEtiqueta, grande}) {
        SCOPED_TRACE(etiqueta.size());
        try {
            ImprimirTextoPorta(etiqueta, travada.endereco());
            ADD_FAILURE() << "printed on a jammed printer";
        } catch (const ErroImpressao& e) {
            EXPECT_EQ(e.message(), parou);
        }
    }
    EXPECT_TRUE(travada.trabalhos().isEmpty());
}

// A print waiting for the status answer ends as soon as its run is stopped,
// long before its time limit, as a failure.
TEST_F(EstadoImpressoraRede, StopDuringTheStatusWaitEndsThePrint) {
    definirTempoLimiteImpressoraRede(600000);
    SimuladorImpressora muda(QStringLiteral("mute"));
    std::atomic<bool> parar{false};
    std::future<QString> impressao = std::async(std::launch::async, [&] {
        const ParadaImpressao parada([&] { return parar.load(); });
        return falhaAoImprimir(muda.endereco());
    });
    ASSERT_TRUE(muda.aguardarConsultasIgnoradas(1));
    parar = true;
    // A guard against a hang, not a measure: the limit is ten minutes.
    ASSERT_EQ(impressao.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(impressao.get(), QStringLiteral("Problemas ao abrir conexão com a porta ") +
                                   muda.endereco() + QStringLiteral(" da impressora !"));
    EXPECT_TRUE(muda.trabalhos().isEmpty());
}
