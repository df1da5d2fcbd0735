#pragma once
// What a suite that runs a line needs around the reading thread: the module's
// settings with the controller server on loopback, waits that keep the event
// loop running (the controller sockets and the thread's queued steps live on
// the test's thread) and free loopback ports.
#include "module/module_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

namespace korva::test {

// Points the module at a settings file in `pasta` whose Torfresma server
// listens on loopback only; false when the file could not be written.
inline bool escutarSoNoLoopback(const QTemporaryDir& pasta) {
    const QString ini = pasta.filePath(QStringLiteral("korva.ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("[automacao]\nendereco_escuta=127.0.0.1\n");
    f.close();
    qputenv("KORVA_SETTINGS", ini.toLocal8Bit());
    korva::ModuleSettings::instance().reload();
    return true;
}

// Runs the event loop until `condicao` holds; false when it never did.
inline bool aguardarComEventos(const std::function<bool()>& condicao, int ms = 10000) {
    QDeadlineTimer limite(ms);
    while (!condicao()) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // deleteLater() outside a running event loop needs this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

inline quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace korva::test
