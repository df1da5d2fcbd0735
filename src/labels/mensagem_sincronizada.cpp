#include "labels/mensagem_sincronizada.h"

#include "labels/mensagem_padrao.h"

#include <QCoreApplication>
#include <QThread>

namespace korva::labels {

void mostrarMensagemSincronizada(const QString& texto, int tamanhoFonte, bool disparaSomErro) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return; // no user interface to show it on
    if (QThread::currentThread() == app->thread()) {
        MostrarMensagemPadrao(texto, tamanhoFonte, disparaSomErro);
        return;
    }
    QMetaObject::invokeMethod(
        app, [&] { MostrarMensagemPadrao(texto, tamanhoFonte, disparaSomErro); },
        Qt::BlockingQueuedConnection);
}

MensagemOperador mensagemNaJanelaPadrao() {
    return &mostrarMensagemSincronizada;
}

} // namespace korva::labels
