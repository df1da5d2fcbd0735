// The network scale: reconnection through ConfigurarPortaBalanca, the 600 ms
// connection check, the simulator's chunked stream framed by TBalanca, and
// closing client and server sockets.
#include "captura_avisos.h"
#include "devices/balanca.h"
#include "devices/client_socket.h"
#include "devices/rotinas.h"
#include "simulador.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace korva::devices;
using korva::test::CapturaAvisos;
using korva::test::Simulador;

namespace {

// The port field is a signed 16-bit number, so a port above 32767 is stored as negative: 40000
// becomes -25536. The socket must still end up with the original number, which the first test
// checks.
TParametrizacaoPeriferico balancaRede(quint16 porta) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = "I";
    p.balancaIP = "127.0.0.1";
    p.balancaIpPorta = qint16(porta);
    return p;
}

// Lets the system pick a free port and closes the listener again, which leaves a port number with
// no server behind it.
quint16 portaFechada() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 porta = s.serverPort();
    s.close();
    return porta;
}

TEST(SocketBalanca, ConectaELeQuadrosDoFluxoEmPedacos) {
    CapturaAvisos avisos;
    Simulador sim(KORVA_SIM_NETWORK_SCALE, {"--stx", "--etx", "--crlf", "--interval", "10",
                                            "--chunk-max", "5", "--weights", "12.345"});
    const quint16 porta = quint16(sim.endereco().section(':', -1).toUInt());
    ClientSocket socket;
    // False does not mean failure here: the connection has only been started.
    // VerificarConexaoSocket waits for the outcome.
    EXPECT_FALSE(ConfigurarPortaBalanca(&socket, balancaRede(porta)));
    EXPECT_EQ(socket.host(), "127.0.0.1");
    EXPECT_EQ(socket.port(), porta);
    ASSERT_TRUE(VerificarConexaoSocket(&socket));
    EXPECT_TRUE(avisos.avisos().isEmpty());

    // STX, then S012345 ETX CR LF: a frame is the 8 characters after STX.
    TBalanca balanca;
    // Positions count from 1. In "S012345" the state is character 1 and the weight the six from 2
    // on, so 012345 with three decimals is 12.345. The eighth character is ETX.
    balanca.setCaracterInicioString(2);
    balanca.setTamanhoBuffer(8);
    balanca.setPosicaoInicioPeso(2);
    balanca.setTamanhoPeso(6);
    balanca.setCasasDecimaisPeso(3);
    balanca.setUtilizaEstabilizacaoBalanca(1);
    balanca.setPosicaoCaracterEstabilizacao(1);
    balanca.setCaracterPesoEstavel("S");
    QStringList quadros;
    // A reading takes 11 bytes on the wire and arrives in pieces of at most 5, so most calls
    // return an empty string until a frame is complete.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        const QString quadro = balanca.geraStringLeitura(QString::fromLatin1(socket.readAll()));
        if (!quadro.isEmpty())
            quadros << quadro;
    });
    QDeadlineTimer prazo(5000);
    // The temporary spy only runs the event loop for up to 50 ms; the frames are collected by the
    // lambda above.
    while (quadros.size() < 5 && !prazo.hasExpired())
        QSignalSpy(&socket, &QTcpSocket::readyRead).wait(50);
    ASSERT_GE(quadros.size(), 5);
    for (const QString& q : quadros)
        EXPECT_EQ(q, "S012345\x03");
    balanca.processarString(QVariant(quadros.last().trimmed()));
    EXPECT_DOUBLE_EQ(balanca.Peso(), 12.345);
    EXPECT_TRUE(balanca.PesoEstavel());

    FecharPorta(&socket);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

// ConfigurarPortaBalanca returns the same false as with a server present, so the connection check
// is what tells the two apart and gives the single warning.
TEST(SocketBalanca, PortaSemServidorAvisaComHostEPorta) {
    CapturaAvisos avisos;
    const quint16 porta = portaFechada();
    ClientSocket socket;
    EXPECT_FALSE(ConfigurarPortaBalanca(&socket, balancaRede(porta)));
    EXPECT_FALSE(VerificarConexaoSocket(&socket));
    ASSERT_EQ(avisos.avisos().size(), 1);
    EXPECT_EQ(avisos.avisos().front().titulo, ".:: Advertência ::.");
    EXPECT_EQ(
        avisos.avisos().front().texto,
        QString(
            "Porta de Comunicação parametrizada \"127.0.0.1:%1\" não existe ou está indisponível.")
            .arg(porta));
}

// The connection is already taken from the queue when the server is closed, and it must be dropped
// all the same.
TEST(SocketBalanca, FecharPortaDerrubaAsConexoesDoServidor) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    QTcpSocket controlador;
    controlador.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
    ASSERT_TRUE(controlador.waitForConnected(5000));
    ASSERT_TRUE(servidor.waitForNewConnection(5000));
    QTcpSocket* conexao = servidor.nextPendingConnection();
    ASSERT_NE(conexao, nullptr);

    FecharPorta(&servidor);
    EXPECT_FALSE(servidor.isListening());
    EXPECT_EQ(conexao->state(), QAbstractSocket::UnconnectedState);
    // The other end learns of the closing a little later. Its state is looked at first because
    // waitForDisconnected returns false on a socket that is already unconnected.
    EXPECT_TRUE(controlador.state() == QAbstractSocket::UnconnectedState ||
                controlador.waitForDisconnected(5000));
    FecharPorta(&servidor); // a closed server: nothing happens
}

} // namespace
