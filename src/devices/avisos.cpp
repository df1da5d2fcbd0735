#include "devices/avisos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>
#include <mutex>

namespace korva::devices {

namespace {

std::mutex g_mutex;
TratadorAvisos g_tratador;

// Widgets live on the user-interface thread. Called there, the box waits for
// the operator as any warning does; a routine running on another thread (the
// reading thread) only hands the box over and goes on, so it never waits on
// the user-interface thread (which may itself be waiting for it to end).
void caixaDeMensagem(const Aviso& aviso) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        qWarning("%s: %s", qUtf8Printable(aviso.titulo), qUtf8Printable(aviso.texto));
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        QMessageBox caixa(QMessageBox::Warning, aviso.titulo, aviso.texto, QMessageBox::Ok);
        caixa.exec();
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [aviso] {
            auto* caixa =
                new QMessageBox(QMessageBox::Warning, aviso.titulo, aviso.texto, QMessageBox::Ok);
            caixa->setAttribute(Qt::WA_DeleteOnClose);
            caixa->setWindowModality(Qt::ApplicationModal);
            caixa->show();
        },
        Qt::QueuedConnection);
}

void emitir(Aviso aviso) {
    TratadorAvisos tratador;
    {
        std::lock_guard lock(g_mutex);
        tratador = g_tratador;
    }
    if (tratador)
        tratador(aviso);
    else
        caixaDeMensagem(aviso);
}

} // namespace

TratadorAvisos definirTratadorAvisos(TratadorAvisos tratador) {
    std::lock_guard lock(g_mutex);
    std::swap(g_tratador, tratador);
    return tratador;
}

void mostrarAdvertencia(const QString& texto) {
    emitir({TipoAviso::Advertencia, QStringLiteral(".:: Advertência ::."), texto});
}

void mostrarAtencao(const QString& texto) {
    emitir({TipoAviso::Atencao, QCoreApplication::translate("Rotinas", "Aviso"), texto});
}

} // namespace korva::devices
