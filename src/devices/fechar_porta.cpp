/*
 * Closes a serial port, a TCP socket or a TCP server handed over as a plain QObject, picking the
 * branch by qobject_cast; null or another type is left alone. An open serial port has its settings
 * saved first, and a server's direct child sockets are closed before it stops listening.
 */
#include "devices/configuracao_serial.h"
#include "devices/log.h"
#include "devices/rotinas.h"

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

namespace korva::devices {

namespace {

void fecharSocket(QTcpSocket& socket) {
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return;
    socket.flush();
    socket.close();
    // close() waits for unsent data, so the socket may still be closing here; abort() ends it at
    // once and discards what flush() could not send.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
}

} // namespace

void FecharPorta(QObject* componente) {
    if (auto* porta = qobject_cast<QSerialPort*>(componente)) {
        if (!porta->isOpen())
            return;
        SalvarConfiguracaoPorta(porta, QString(), QStringLiteral("PORT.INI"));
        // clear() works only on an open port, so it has to precede close().
        porta->clear(QSerialPort::AllDirections);
        porta->close();
        qCInfo(logDevices, "port %s closed", qUtf8Printable(porta->portName()));
        return;
    }
    try {
        if (auto* socket = qobject_cast<QTcpSocket*>(componente)) {
            fecharSocket(*socket);
        } else if (auto* servidor = qobject_cast<QTcpServer*>(componente)) {
            if (!servidor->isListening())
                return;
            // The controller's connections are the server's children.
            for (QTcpSocket* conexao :
                 servidor->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
                fecharSocket(*conexao);
            servidor->close();
        }
    } catch (...) {
        // Closing never fails for the caller.
        qCDebug(logDevices, "closing %s failed", qUtf8Printable(componente->objectName()));
    }
}

} // namespace korva::devices
