/*
 * Shows warnings as message boxes, either run in place on the application's thread or queued to
 * the event loop of the context's thread.
 */
#include "console/avisos_operador.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace korva::console {

void mostrarSemEsperar(QObject* contexto, QMessageBox::Icon icone, const QString& titulo,
                       const QString& texto) {
    const QPointer<QObject> alvo = contexto;
    QMetaObject::invokeMethod(
        contexto,
        [alvo, icone, titulo, texto] {
            // A context that is not a widget casts to null and the box has no parent, as with the
            // application object passed below.
            auto* caixa = new QMessageBox(icone, titulo, texto, QMessageBox::Ok,
                                          qobject_cast<QWidget*>(alvo.data()));
            // show returns at once, so the box outlives this call and must delete itself on
            // closing.
            caixa->setAttribute(Qt::WA_DeleteOnClose);
            caixa->setWindowModality(Qt::ApplicationModal);
            caixa->show();
        },
        Qt::QueuedConnection);
}

void mostrarAvisoEmCaixa(const korva::devices::Aviso& aviso) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        // The device layer has logged it already.
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        QMessageBox caixa(QMessageBox::Warning, aviso.titulo, aviso.texto, QMessageBox::Ok);
        caixa.exec();
        return;
    }
    mostrarSemEsperar(app, QMessageBox::Warning, aviso.titulo, aviso.texto);
}

} // namespace korva::console
