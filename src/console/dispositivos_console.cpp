// The device handlers of the console: each puts the last text received into
// its hand-over field (the controllers' messages into its queue), where the
// reading thread picks it up. Also the TCP probe.
#include "console/log.h"
#include "console/producao_automatizada.h"
#include "devices/packet_framer.h"
#include "module/exception_router.h"
#include "module/module_settings.h"
#include "reading/enlace_controlador.h"
#include "reading/regras_thread.h"

#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>

// Blanks and line ends around the packet are cut here, so the reading thread gets the bare reader
// text. The framer connected in ligarLeitorSerial calls this.
void TF_ProducaoAutomatizada::DataPacketLeitorPacket(const QString& Str) {
    m_troca.escrever(TrocaDispositivos::vRetornoComPortLeitor, Str.trimmed());
}

void TF_ProducaoAutomatizada::DataPacketBalancaPacket(const QString& Str) {
    m_troca.escrever(TrocaDispositivos::vRetornoComPortBalanca, Str.trimmed());
}

// Takes all the socket has buffered at this moment as one text. Unlike the serial scale's text, it
// passes through no framer and is not trimmed here.
void TF_ProducaoAutomatizada::ssClientBalancaRead(QTcpSocket* socket) {
    m_troca.escrever(TrocaDispositivos::vRetornossClientBalanca,
                     EnlaceControlador::textoRecebido(socket->readAll()));
}

// Controller messages are queued because each one counts, where a reader or scale text is only of
// use as the latest value. The connection number travels with the text. When the queue refuses the
// message, it is dropped and only the monitor log keeps it.
void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(const QString& mensagem, quint64 conexao) {
    if (!m_troca.entregarMensagem({mensagem, conexao}))
        Monitoragem(QStringLiteral("Mensagem do controlador descartada (fila cheia): ") + mensagem);
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(const QString& mensagem, quint64 conexao) {
    if (!m_troca.entregarMensagem({mensagem, conexao}))
        Monitoragem(QStringLiteral("Mensagem do controlador descartada (fila cheia): ") + mensagem);
}

void TF_ProducaoAutomatizada::ligarClienteAutomatizacao(EnlaceAplipack* enlace) {
    KORVA_METODO_UI(this);
    // Each call adds a new connection, so a link passed in twice would deliver every message
    // twice. With this window as context, Qt drops the connection when either side is destroyed.
    // The inner lambda can borrow its arguments because guarded runs it before returning.
    connect(enlace, &EnlaceAplipack::mensagem, this, [this](const QString& m, quint64 conexao) {
        korva::guarded(this, [&] { ssClientAutomatizacaoRead(m, conexao); });
    });
    // ssClientAutomatizacaoError: the link reconnects by itself; what
    // happens to the connection is in the monitor log and the status line.
    connect(enlace, &EnlaceAplipack::registro, this, [this](const QString& l) { Monitoragem(l); });
}

void TF_ProducaoAutomatizada::ligarLeitorSerial(korva::devices::PacketFramer* framer) {
    KORVA_METODO_UI(this);
    connect(framer, &korva::devices::PacketFramer::packet, this, [this](const QString& Str) {
        korva::guarded(this, [this, &Str] { DataPacketLeitorPacket(Str); });
    });
}

void TF_ProducaoAutomatizada::ligarBalancaSerial(korva::devices::PacketFramer* framer) {
    KORVA_METODO_UI(this);
    connect(framer, &korva::devices::PacketFramer::packet, this, [this](const QString& Str) {
        korva::guarded(this, [this, &Str] { DataPacketBalancaPacket(Str); });
    });
}

void TF_ProducaoAutomatizada::ligarClienteBalanca(QTcpSocket* socket) {
    KORVA_METODO_UI(this);
    // The handler must empty the socket's buffer, since readyRead is emitted again only when more
    // data arrives.
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket] { korva::guarded(this, [this, socket] { ssClientBalancaRead(socket); }); });
}

void TF_ProducaoAutomatizada::ligarServidorAutomatizacao(EnlaceTorfresma* enlace) {
    KORVA_METODO_UI(this);
    connect(enlace, &EnlaceTorfresma::mensagem, this, [this](const QString& m, quint64 conexao) {
        korva::guarded(this, [&] { ssServerAutomatizacaoClientRead(m, conexao); });
    });
    // ssServerAutomatizacaoClientError: a connection that goes away is
    // released by the link, which accepts the controller's next one.
    connect(enlace, &EnlaceTorfresma::registro, this, [this](const QString& l) { Monitoragem(l); });
}

// Blocks its caller while it tries to connect. A refused connection, an unknown host and a timeout
// all give false. The port is narrowed to 16 bits, so a value past 65535 wraps: 74631 would probe
// 9095.
bool TF_ProducaoAutomatizada::PortIsOpen(int APort, const QString& AAddress) {
    try {
        QTcpSocket cliente;
        cliente.connectToHost(AAddress, quint16(APort));
        // The wait is kept to 200 ms because Button1Click runs it on the window's own thread,
        // which paints nothing meanwhile.
        const bool aberta = cliente.waitForConnected(200);
        // Drops the connection at once, without the orderly close that could wait for the other
        // side.
        cliente.abort();
        return aberta;
    } catch (const std::exception& e) {
        qCDebug(logConsole, "probe of %s:%d failed: %s", qUtf8Printable(AAddress), APort, e.what());
        return false;
    }
}

// Only the host can be configured, with the local machine as default; the port is fixed.
void TF_ProducaoAutomatizada::Button1Click() {
    const QString host = korva::ModuleSettings::instance()
                             .value(QStringLiteral("automacao/host_ping"), QStringLiteral("127.0.0.1"))
                             .toString();
    QMessageBox::information(this, QString(),
                             PortIsOpen(9095, host) ? QStringLiteral("OPEN") : QStringLiteral("NOT OPEN"));
}
