// ConfigurarPortaBalanca: the scale's serial port or its TCP connection.
#include "devices/avisos.h"
#include "devices/client_socket.h"
#include "devices/configuracao_serial.h"
#include "devices/log.h"
#include "devices/mapa_portas.h"
#include "devices/rotinas.h"
#include "devices/textos_avisos.h"

#include <QDir>
#include <QSerialPort>
#include <QThread>
#include <exception>

namespace korva::devices {

namespace {

// Opens the scale's port in a fixed order: settings first, then the probe, then the real open.
// Each failure returns false, so true means that the port is open and its buffers have been
// emptied.
bool abrirPortaSerial(QSerialPort& porta, const TParametrizacaoPeriferico& p,
                      const QString& pasta) {
    if (p.Parametrizado) {
        definirNomePorta(porta, p.SerialBalanca.porta);
        aplicarConfiguracaoBalanca(porta, p);
    } else {
        carregarConfiguracaoPorta(porta, QDir(pasta).filePath(QStringLiteral("PORT.INI")));
    }
    // Without a parameter row there is no port name: nothing is opened.
    if (p.SerialBalanca.porta.isEmpty())
        return false;
    try {
        // The probe opens and closes the device through a QSerialPort of its own, so `porta` must
        // be closed by now or it would make its own port look busy.
        if (!PortaSerialExiste(p.SerialBalanca.porta)) {
            mostrarAdvertencia(textoPortaIndisponivel(p.SerialBalanca.porta));
            return false;
        }
        // Another program can take the port between the probe and this open. Such a failure goes
        // to the log only, without a warning to the operator.
        if (!porta.open(QIODevice::ReadWrite)) {
            qCWarning(logDevices, "scale port %s (%s) not opened: %s", qUtf8Printable(p.SerialBalanca.porta),
                      qUtf8Printable(porta.portName()), qUtf8Printable(porta.errorString()));
            return false;
        }
        // QSerialPort can only clear an open port. Bytes left from before are dropped, so the
        // first reading starts with new data.
        porta.clear(QSerialPort::AllDirections);
        qCInfo(logDevices, "scale port %s (%s) open", qUtf8Printable(p.SerialBalanca.porta),
               qUtf8Printable(porta.portName()));
        return true;
    } catch (const std::exception& e) {
        qCWarning(logDevices, "scale port %s not opened: %s", qUtf8Printable(p.SerialBalanca.porta), e.what());
        return false;
    }
}

void reconectarSocket(QTcpSocket& socket, const TParametrizacaoPeriferico& p) {
    const QString host = p.balancaIP;
    // The cast keeps the low 16 bits, so the parameter must already lie within 0 to 65535.
    const auto porta = quint16(p.balancaIpPorta);
    try {
        // connectToHost needs an unconnected socket. abort drops the old connection at once,
        // without waiting for unsent data.
        socket.abort();
        socket.close();
        // This blocks the calling thread, its event loop included, for a quarter of a second.
        QThread::msleep(250);
        if (auto* cliente = qobject_cast<ClientSocket*>(&socket)) {
            cliente->setHost(host);
            cliente->setPort(porta);
        }
        // The call only starts the connection and returns before its outcome is known, which is
        // why the log says "connecting".
        socket.connectToHost(host, porta);
        // Qt reports most failures later, as socket errors; an immediate one
        // (no such address, no free descriptor) leaves the socket unconnected.
        if (socket.state() == QAbstractSocket::UnconnectedState)
            mostrarAdvertencia(textoFalhaAbrirSocket(host, porta, socket.errorString()));
        else
            qCInfo(logDevices, "network scale %s:%u: connecting", qUtf8Printable(host), unsigned(porta));
    } catch (const std::exception& e) {
        mostrarAdvertencia(textoFalhaAbrirSocket(host, porta, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace

bool ConfigurarPortaBalanca(QObject* componente, TParametrizacaoPeriferico parametros) {
    const QString pasta = DiretorioTemporario();
    // Closing comes first because both paths need a released component: the serial probe must find
    // the device free, and the socket starts a new connection.
    FecharPorta(componente);
    if (auto* porta = qobject_cast<QSerialPort*>(componente))
        return abrirPortaSerial(*porta, parametros, pasta);
    if (auto* socket = qobject_cast<QTcpSocket*>(componente)) {
        reconectarSocket(*socket, parametros);
        return false;
    }
    // A component that is neither a serial port nor a TCP socket, a QTcpServer for instance, ends
    // here.
    mostrarAdvertencia(textoDispositivoDesconhecido());
    return false;
}

} // namespace korva::devices
