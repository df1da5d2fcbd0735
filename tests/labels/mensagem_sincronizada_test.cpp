// A label thread's operator message and text print with no user interface
// installed: neither is lost (both reach the log) and the worker goes on
// instead of waiting for a window nobody can show.
#include "labels/mensagem_sincronizada.h"
#include "labels/texto_impressora_atual.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <future>

using namespace korva::labels;

namespace {

QMutex g_mutex;
QStringList g_log;

void capturar(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo != QtWarningMsg)
        return;
    QMutexLocker trava(&g_mutex);
    g_log << texto;
}

class SemInterface : public ::testing::Test {
protected:
    void SetUp() override {
        m_apresentacao = definirApresentacaoMensagem({});
        m_impressao = definirImpressaoTextoAtual({});
        g_log.clear();
        m_anterior = qInstallMessageHandler(capturar);
    }
    void TearDown() override {
        qInstallMessageHandler(m_anterior);
        definirApresentacaoMensagem(std::move(m_apresentacao));
        definirImpressaoTextoAtual(std::move(m_impressao));
    }
    static QStringList log() {
        QMutexLocker trava(&g_mutex);
        return g_log;
    }
    MensagemOperador m_apresentacao;
    ImpressaoTexto m_impressao;
    QtMessageHandler m_anterior = nullptr;
};

} // namespace

TEST_F(SemInterface, MessageOfAWorkerGoesToTheLogAndTheWorkerGoesOn) {
    // From a worker: a window would have waited on the user-interface thread,
    // which is not processing events here, so a wait would never end.
    auto fim = std::async(std::launch::async, [] {
        mensagemNaJanelaPadrao()(
            QStringLiteral("  Problemas ao enviar dados para a impressora !\r\n"), 20, true);
    });
    ASSERT_EQ(fim.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    mostrarMensagemSincronizada(QStringLiteral("Etiqueta não impressa!"), 20, false);
    mostrarMensagemSincronizada(QStringLiteral(" \r\n "), 20, false); // blank: nothing at all
    EXPECT_EQ(log(), (QStringList{
                         QStringLiteral("Mensagem: Problemas ao enviar dados para a impressora !"),
                         QStringLiteral("Mensagem: Etiqueta não impressa!")}));
}

TEST_F(SemInterface, InstalledPresentationGetsTheTrimmedTextOnTheUserInterfaceThread) {
    struct Vista {
        QString texto;
        int tamanho = 0;
        bool som = false;
        bool naThreadDaInterface = false;
    };
    QList<Vista> vistas;
    definirApresentacaoMensagem([&](const QString& texto, int tamanho, bool som) {
        vistas.append({texto, tamanho, som,
                       QThread::currentThread() == QCoreApplication::instance()->thread()});
    });
    auto fim = std::async(std::launch::async, [] {
        mostrarMensagemSincronizada(QStringLiteral("\r\n Peso fora da faixa \r\n"), 35, true);
    });
    QElapsedTimer guarda; // a guard, not a measure
    guarda.start();
    while (fim.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           guarda.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(fim.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_EQ(vistas[0].texto, QStringLiteral("Peso fora da faixa"));
    EXPECT_EQ(vistas[0].tamanho, 35);
    EXPECT_TRUE(vistas[0].som);
    EXPECT_TRUE(vistas[0].naThreadDaInterface);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(SemInterface, TextOnTheCurrentPrinterFailsToOpenAndIsLogged) {
    const ResultadoSaida r = imprimirTextoImpressoraAtual(QStringLiteral("Etiqueta"));
    EXPECT_EQ(r.falha, FalhaSaida::Abrir);
    ASSERT_EQ(log().size(), 1);
}
