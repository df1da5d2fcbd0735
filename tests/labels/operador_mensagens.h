#pragma once
// Plays the operator for the standard messages a label run hands to the user
// interface: takes the place of the window (installed as the presentation for
// its lifetime), records each message (text, font size, sound flag) on the
// user-interface thread, and holds it there, as the open window would, while
// `manterAberta` says so. Gives up after a guard time (not a measure) so a
// test never hangs.
#include "labels/mensagem_sincronizada.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <functional>

namespace korva::test {

struct JanelaVista {
    QString texto;
    int tamanhoFonte = 0;
    bool som = false;
};

class OperadorMensagens {
public:
    explicit OperadorMensagens(int limiteMs = 60000) : m_limiteMs(limiteMs) {
        m_relogio.start();
        m_anterior = labels::definirApresentacaoMensagem(
            [this](const QString& texto, int tamanhoFonte, bool som) {
                ler(texto, tamanhoFonte, som);
            });
    }
    ~OperadorMensagens() { labels::definirApresentacaoMensagem(std::move(m_anterior)); }
    OperadorMensagens(const OperadorMensagens&) = delete;
    OperadorMensagens& operator=(const OperadorMensagens&) = delete;

    // While it returns true the current message stays open.
    std::function<bool()> manterAberta;
    QList<JanelaVista> janelas;

private:
    bool aberta() const {
        return manterAberta && manterAberta() && m_relogio.elapsed() < m_limiteMs;
    }

    void ler(const QString& texto, int tamanhoFonte, bool som) {
        janelas.append({texto, tamanhoFonte, som});
        if (!aberta())
            return;
        // The user-interface thread goes on with its events meanwhile, as
        // under a modal window.
        QEventLoop espera;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &espera, [&] {
            if (!aberta())
                espera.quit();
        });
        vigia.start(5);
        espera.exec();
    }

    labels::MensagemOperador m_anterior;
    QElapsedTimer m_relogio;
    int m_limiteMs;
};

} // namespace korva::test
