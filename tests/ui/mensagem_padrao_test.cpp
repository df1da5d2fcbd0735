// The standard message window, shown for real (offscreen) and closed the way
// an operator closes it, also when the label thread's message reaches it.
#include "labels/mensagem_sincronizada.h"
#include "ui/apresentacao.h"
#include "ui/mensagem_padrao.h"
#include "ui/som_erro.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace korva::ui;
using korva::labels::mensagemNaJanelaPadrao;

namespace {

// What the window looked like while it was open.
struct Vista {
    bool abriu = false;
    QString titulo;
    QString texto;
    QString familia;
    int tamanho = 0;
    bool negrito = false;
    QColor cor;
    // The defaults are the reverse of what the first test expects, so a window that was not
    // recorded cannot pass for a correct one.
    bool okVisivel = false, okPadrao = false, simVisivel = true, naoVisivel = true;
    bool noTopo = false;
    QSize tamanhoJanela;
    SomTocado som = SomTocado::Nenhum;
    QThread* thread = nullptr;
};

// Watches for the modal window, records it and presses Enter on it. Stops
// after `limiteMs` whether or not a window came (a guard, not a measure).
class Operador : public QObject {
public:
    // Construct it before the call that shows the message: that call holds its thread until the
    // window closes, and the timer then ticks inside the window's own event loop. The timer
    // belongs to the thread that creates the object, so that must be the user interface thread.
    explicit Operador(int limiteMs = 20000) {
        m_relogio.start();
        m_limiteMs = limiteMs;
        connect(&m_timer, &QTimer::timeout, this, [this] { observar(); });
        m_timer.start(10);
    }
    Vista vista;
    int janelas = 0;

private:
    void observar() {
        // The cast gives null both when no modal window is open and when the open one is of
        // another class, so a foreign dialog is neither recorded nor closed.
        auto* janela = qobject_cast<TF_MensagemPadrao*>(QApplication::activeModalWidget());
        if (!janela) {
            // The limit is checked just on ticks without a window. Once the timer has stopped, a
            // window opened later gets no Enter from here.
            if (m_relogio.elapsed() > m_limiteMs)
                m_timer.stop();
            return;
        }
        // Counts ticks that found a window, and each of them overwrites `vista`. One window closed
        // by the first Enter gives 1.
        ++janelas;
        vista.abriu = true;
        vista.titulo = janela->windowTitle();
        vista.texto = janela->lblMsg->text();
        vista.familia = janela->lblMsg->font().family();
        vista.tamanho = janela->lblMsg->font().pointSize();
        vista.negrito = janela->lblMsg->font().bold();
        vista.cor = janela->lblMsg->palette().color(QPalette::WindowText);
        // isVisible() depends on the parent being shown, so the buttons have to be read before the
        // key press closes the window.
        vista.okVisivel = janela->btnOk->isVisible();
        vista.okPadrao = janela->btnOk->isDefault();
        vista.simVisivel = janela->btnSim->isVisible();
        vista.naoVisivel = janela->btnNao->isVisible();
        vista.noTopo = janela->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        vista.tamanhoJanela = janela->size();
        vista.som = janela->somTocado();
        vista.thread = janela->thread();
        // The key goes to the window, not to btnOk, so closing relies on the window's own handling
        // of Enter.
        QTest::keyClick(janela, Qt::Key_Return);
    }

    QTimer m_timer;
    QElapsedTimer m_relogio;
    int m_limiteMs = 0;
};

class MensagemPadrao : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pasta.isValid());
        instalarApresentacao();
        // Nothing creates this file in the fresh folder, so each test starts with a sound path
        // that leads nowhere.
        definirArquivoSomErro(m_pasta.filePath(QStringLiteral("sem_som.wav")));
        definirTocadorSomErro(QString());
    }
    // The sound settings outlive the fixture while m_pasta is deleted with it; resetting them
    // keeps a later test from using a path into a removed folder.
    void TearDown() override {
        definirArquivoSomErro(QString());
        definirTocadorSomErro(QString());
    }
    QTemporaryDir m_pasta;
};

} // namespace

TEST_F(MensagemPadrao, ShowsTheTrimmedTextBigAndRedAndClosesWithEnter) {
    struct Caso {
        QString texto;
        int tamanho;
        QString mostrado;
    };
    // The first case loses its outer line breaks and the two leading spaces, the second keeps the
    // \r between its sentences, and the third loses one space at each end. The sizes 9, 20 and 35
    // must reach the label unchanged.
    const QList<Caso> casos = {
        {QStringLiteral("\r\n\r\n  Etiqueta não impressa!\r\n\r\n"), 20,
         QStringLiteral("Etiqueta não impressa!")},
        {QStringLiteral("Impressora Padrão não localizada !\rCaso não exista"), 9,
         QStringLiteral("Impressora Padrão não localizada !\rCaso não exista")},
        {QStringLiteral(" Peso fora da faixa "), 35, QStringLiteral("Peso fora da faixa")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // A new one for each case, so that nothing recorded for the previous text can satisfy the
        // checks.
        Operador operador;
        MostrarMensagemPadrao(c.texto, c.tamanho, false);
        ASSERT_TRUE(operador.vista.abriu);
        const Vista& v = operador.vista;
        EXPECT_EQ(v.titulo, QStringLiteral("Mensagem"));
        EXPECT_EQ(v.texto, c.mostrado);
        EXPECT_EQ(v.tamanho, c.tamanho);
        EXPECT_EQ(v.familia, QStringLiteral("Verdana"));
        EXPECT_TRUE(v.negrito);
        EXPECT_EQ(v.cor, QColor(Qt::red));
        EXPECT_TRUE(v.okVisivel);
        EXPECT_TRUE(v.okPadrao);
        EXPECT_FALSE(v.simVisivel);
        EXPECT_FALSE(v.naoVisivel);
        EXPECT_TRUE(v.noTopo);
        EXPECT_EQ(v.tamanhoJanela, QSize(710, 295));
        EXPECT_EQ(v.som, SomTocado::Nenhum);
    }
}

TEST_F(MensagemPadrao, BlankTextOpensNothing) {
    // If a window did open, its event loop would run this timer, which counts it and presses
    // Enter. The failure then shows as a count above 0 instead of a test that hangs.
    Operador operador(300);
    for (const QString& branco : {QString(), QStringLiteral(" \r\n\t ")})
        MostrarMensagemPadrao(branco, 20, true);
    // A window would have held the call until the operator closed it.
    EXPECT_EQ(operador.janelas, 0);
}

TEST_F(MensagemPadrao, ErrorSoundBeepsWithoutAFileAndPlaysTheFileWhenPresent) {
    {
        Operador operador;
        MostrarMensagemPadrao(QStringLiteral("Sem arquivo de som"), 20, true);
        EXPECT_EQ(operador.vista.som, SomTocado::Beep);
    }
    // A player that records what it was asked to play.
    const QString wav = m_pasta.filePath(QStringLiteral("Erro.wav"));
    // The script writes to a .tmp name and renames it, so once this file exists its content is
    // complete.
    const QString registro = m_pasta.filePath(QStringLiteral("tocado.txt"));
    const QString tocador = m_pasta.filePath(QStringLiteral("tocador.sh"));
    {
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the literal holds zero bytes: 4 + 4 + 4 = 12, where a plain
        // C string would end after "RIFF".
        f.write("RIFF\0\0\0\0WAVE", 12);
        QFile s(tocador);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                    .arg(registro)
                    .toUtf8());
        // Without the execute bit the script could not be started as a program. Both files are
        // closed at the end of this block, which also flushes them before the window needs them.
        s.setPermissions(s.permissions() | QFileDevice::ExeOwner);
    }
    definirArquivoSomErro(wav);
    definirTocadorSomErro(tocador);
    {
        Operador operador;
        MostrarMensagemPadrao(QStringLiteral("Com arquivo de som"), 20, true);
        EXPECT_EQ(operador.vista.som, SomTocado::Arquivo);
    }
    QFile tocado(registro);
    // The player is a separate process and may finish after the window has closed, so the test
    // polls for up to 500 x 20 ms = 10 s.
    for (int i = 0; i < 500 && !tocado.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(tocado.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(tocado.readAll()).trimmed(), wav);
}

TEST_F(MensagemPadrao, LabelThreadMessageOpensOnTheUserInterfaceThreadAndWaits) {
    Operador operador;
    // Set after the message call returns on the label thread, so it also shows that the caller was
    // held until the window closed.
    std::atomic<bool> terminou{false};
    std::thread etiqueta([&] {
        mensagemNaJanelaPadrao()(QStringLiteral("Problemas ao enviar dados para a impressora !"),
                                 20, true);
        terminou = true;
    });
    QElapsedTimer guarda;
    guarda.start();
    // This thread has to keep processing events, since the window opens here. Going straight to
    // join() would leave both threads waiting for each other.
    while (!terminou && guarda.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    etiqueta.join();
    // Checked after the join, because a fatal assertion returns from the test and destroying a
    // thread that is still joinable ends the program.
    ASSERT_TRUE(operador.vista.abriu);
    EXPECT_EQ(operador.vista.thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(operador.vista.texto,
              QStringLiteral("Problemas ao enviar dados para a impressora !"));
    EXPECT_EQ(operador.vista.som, SomTocado::Beep);
}
