#include "labels/mensagem_sincronizada.h"

#include <QCoreApplication>
#include <QThread>
#include <mutex>

namespace korva::labels {

namespace {

std::mutex g_mutex;
MensagemOperador g_apresentacao;

MensagemOperador apresentacaoAtual() {
    std::lock_guard lock(g_mutex);
    return g_apresentacao;
}

} // namespace

MensagemOperador definirApresentacaoMensagem(MensagemOperador apresentacao) {
    std::lock_guard lock(g_mutex);
    std::swap(g_apresentacao, apresentacao);
    return apresentacao;
}

void mostrarMensagemSincronizada(const QString& texto, int tamanhoFonte, bool disparaSomErro) {
    const QString mensagem = texto.trimmed();
    if (mensagem.isEmpty())
        return;
    const MensagemOperador apresentacao = apresentacaoAtual();
    QCoreApplication* app = QCoreApplication::instance();
    if (!apresentacao || !app) {
        qWarning("Mensagem: %s", qUtf8Printable(mensagem));
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        apresentacao(mensagem, tamanhoFonte, disparaSomErro);
        return;
    }
    QMetaObject::invokeMethod(
        app, [&] { apresentacao(mensagem, tamanhoFonte, disparaSomErro); },
        Qt::BlockingQueuedConnection);
}

MensagemOperador mensagemNaJanelaPadrao() {
    return &mostrarMensagemSincronizada;
}

} // namespace korva::labels
