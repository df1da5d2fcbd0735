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

// Widgets live on the user-interface thread: a routine running on the reading
// thread waits there until the operator closed the box.
void caixaDeMensagem(const Aviso& aviso) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        qWarning("%s: %s", qUtf8Printable(aviso.titulo), qUtf8Printable(aviso.texto));
        return;
    }
    auto mostrar = [aviso] {
        QMessageBox caixa(QMessageBox::Warning, aviso.titulo, aviso.texto, QMessageBox::Ok);
        caixa.exec();
    };
    if (QThread::currentThread() == app->thread())
        mostrar();
    else
        QMetaObject::invokeMethod(app, mostrar, Qt::BlockingQueuedConnection);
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
