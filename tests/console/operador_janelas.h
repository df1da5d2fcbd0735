#pragma once
// Plays the operator for the standard message windows the console opens for a
// label run: records each one as the label tests' operator does (JanelaVista)
// and closes it with Enter, or keeps it open until `manterAberta` says it may
// close. Gives up after a guard time (not a measure) so a test never hangs.
#include "operador_mensagens.h"
#include "ui/mensagem_padrao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QTest>
#include <QTimer>
#include <functional>

namespace korva::test {

class OperadorJanelas : public QObject {
public:
    explicit OperadorJanelas(int limiteMs = 60000) : m_limiteMs(limiteMs) {
        m_relogio.start();
        connect(&m_timer, &QTimer::timeout, this, [this] { observar(); });
        m_timer.start(5);
    }
    // While it returns true the current window stays open.
    std::function<bool()> manterAberta;
    QList<JanelaVista> janelas;

private:
    void observar() {
        auto* janela = qobject_cast<ui::TF_MensagemPadrao*>(QApplication::activeModalWidget());
        if (!janela)
            return;
        if (!janela->property("vistaPeloOperador").toBool()) {
            janela->setProperty("vistaPeloOperador", true);
            janelas.append({janela->lblMsg->text(), janela->lblMsg->font().pointSize(),
                            janela->DisparaSomErro});
        }
        if (manterAberta && manterAberta() && m_relogio.elapsed() < m_limiteMs)
            return;
        QTest::keyClick(janela, Qt::Key_Return);
    }

    QTimer m_timer;
    QElapsedTimer m_relogio;
    int m_limiteMs;
};

} // namespace korva::test
