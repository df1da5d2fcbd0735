/*
 * Routes an operator message to the installed presentation function, or to the log when there is
 * none or no application object exists. Text is trimmed and blank text dropped before either route
 * is chosen. A worker thread blocks until the presentation returns.
 */
#include "labels/mensagem_sincronizada.h"

#include "labels/log.h"
#include "labels/tratador_instalado.h"

#include <QCoreApplication>
#include <QThread>

namespace korva::labels {

namespace {

TratadorInstalado<MensagemOperador> g_apresentacao;

} // namespace

MensagemOperador definirApresentacaoMensagem(MensagemOperador apresentacao) {
    return g_apresentacao.trocar(std::move(apresentacao));
}

void mostrarMensagemSincronizada(const QString& texto, int tamanhoFonte, bool disparaSomErro) {
    const QString mensagem = texto.trimmed();
    if (mensagem.isEmpty())
        return;
    // A local copy, so replacing the presentation meanwhile does not affect the message being
    // shown.
    const MensagemOperador apresentacao = g_apresentacao.atual();
    QCoreApplication* app = QCoreApplication::instance();
    if (!apresentacao || !app) {
        // Nobody to show it to.
        qCWarning(logLabels, "Mensagem: %s", qUtf8Printable(mensagem));
        return;
    }
    // A blocking queued call to the current thread would deadlock, so the function is called
    // directly here.
    if (QThread::currentThread() == app->thread()) {
        apresentacao(mensagem, tamanhoFonte, disparaSomErro);
        return;
    }
    // Capturing locals by reference is sound because this call returns after the lambda has run.
    QMetaObject::invokeMethod(
        app, [&] { apresentacao(mensagem, tamanhoFonte, disparaSomErro); },
        Qt::BlockingQueuedConnection);
}

MensagemOperador mensagemNaJanelaPadrao() {
    return &mostrarMensagemSincronizada;
}

} // namespace korva::labels
