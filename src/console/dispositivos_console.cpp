// The device handlers of the console: each puts the last text received into
// its hand-over field, where the reading thread picks it up. Also the TCP
// probe.
#include "console/log.h"
#include "console/producao_automatizada.h"
#include "devices/packet_framer.h"
#include "module/exception_router.h"
#include "module/module_settings.h"
#include "reading/enlace_controlador.h"

#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>

void TF_ProducaoAutomatizada::DataPacketLeitorPacket(const QString& Str) {
    m_troca.escrever(TrocaDispositivos::vRetornoComPortLeitor, Str.trimmed());
}

void TF_ProducaoAutomatizada::DataPacketBalancaPacket(const QString& Str) {
    m_troca.escrever(TrocaDispositivos::vRetornoComPortBalanca, Str.trimmed());
}

void TF_ProducaoAutomatizada::ssClientBalancaRead(QTcpSocket* socket) {
    m_troca.escrever(TrocaDispositivos::vRetornossClientBalanca,
                     EnlaceControlador::textoRecebido(socket->readAll()));
}

void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(QTcpSocket* socket) {
    m_troca.escrever(TrocaDispositivos::vRetornossClientAutomatizacao,
                     EnlaceControlador::textoRecebido(socket->readAll()).trimmed());
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(QTcpSocket* socket) {
    m_troca.escrever(TrocaDispositivos::vRetornossServerAutomatizacao,
                     EnlaceControlador::textoRecebido(socket->readAll()));
}

void TF_ProducaoAutomatizada::ligarClienteAutomatizacao(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket] { korva::guarded(this, [this, socket] { ssClientAutomatizacaoRead(socket); }); });
    // ssClientAutomatizacaoError: socket errors are swallowed; a broken
    // controller connection shows only as the absence of new texts (and in
    // the log).
    connect(socket, &QTcpSocket::connected, this, [socket] {
        qCInfo(logConsole, "controller link up: %s:%u", qUtf8Printable(socket->peerName()),
               unsigned(socket->peerPort()));
    });
    connect(socket, &QTcpSocket::disconnected, this, [socket] {
        qCWarning(logConsole, "controller link lost: %s:%u", qUtf8Printable(socket->peerName()),
                  unsigned(socket->peerPort()));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [socket] {
        qCDebug(logConsole, "controller socket: %s", qUtf8Printable(socket->errorString()));
    });
}

void TF_ProducaoAutomatizada::ligarLeitorSerial(korva::devices::PacketFramer* framer) {
    connect(framer, &korva::devices::PacketFramer::packet, this, [this](const QString& Str) {
        korva::guarded(this, [this, &Str] { DataPacketLeitorPacket(Str); });
    });
}

void TF_ProducaoAutomatizada::ligarBalancaSerial(korva::devices::PacketFramer* framer) {
    connect(framer, &korva::devices::PacketFramer::packet, this, [this](const QString& Str) {
        korva::guarded(this, [this, &Str] { DataPacketBalancaPacket(Str); });
    });
}

void TF_ProducaoAutomatizada::ligarClienteBalanca(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket] { korva::guarded(this, [this, socket] { ssClientBalancaRead(socket); }); });
}

void TF_ProducaoAutomatizada::ligarServidorAutomatizacao(QTcpServer* servidor) {
    connect(servidor, &QTcpServer::newConnection, this, [this, servidor] {
        while (QTcpSocket* conexao = servidor->nextPendingConnection()) {
            connect(conexao, &QTcpSocket::readyRead, this, [this, conexao] {
                korva::guarded(this, [this, conexao] { ssServerAutomatizacaoClientRead(conexao); });
            });
            // ssServerAutomatizacaoClientError: swallowed like the client's.
            // A connection that goes away is released, so a controller that
            // connects and disconnects in a loop leaves nothing behind.
            const QString par = QStringLiteral("%1:%2").arg(conexao->peerAddress().toString()).arg(conexao->peerPort());
            qCInfo(logConsole, "controller connected from %s", qUtf8Printable(par));
            connect(conexao, &QTcpSocket::disconnected, this,
                    [par] { qCWarning(logConsole, "controller link lost: %s", qUtf8Printable(par)); });
            connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
        }
    });
}

bool TF_ProducaoAutomatizada::PortIsOpen(int APort, const QString& AAddress) {
    try {
        QTcpSocket cliente;
        cliente.connectToHost(AAddress, quint16(APort));
        const bool aberta = cliente.waitForConnected(200);
        cliente.abort();
        return aberta;
    } catch (const std::exception& e) {
        qCDebug(logConsole, "probe of %s:%d failed: %s", qUtf8Printable(AAddress), APort, e.what());
        return false;
    }
}

void TF_ProducaoAutomatizada::Button1Click() {
    const QString host = korva::ModuleSettings::instance()
                             .value(QStringLiteral("automacao/host_ping"), QStringLiteral("127.0.0.1"))
                             .toString();
    QMessageBox::information(this, QString(),
                             PortIsOpen(9095, host) ? QStringLiteral("OPEN") : QStringLiteral("NOT OPEN"));
}
