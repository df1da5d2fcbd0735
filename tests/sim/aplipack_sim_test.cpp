// The Aplipack simulator is the server; the test connects as the module does
// and reads the box messages.
#include "processo_sim.h"
#include "roteiro.h"

#include <QTcpSocket>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using korva::test::esperarAte;
using korva::test::ProcessoSim;

namespace {

const QString kPrograma = QStringLiteral(KORVA_SIM_APLIPACK);

// The module's client socket: connects to the address the simulator printed.
class ModuloAplipack {
public:
    bool conectar(ProcessoSim& sim) {
        const QString pronto = sim.esperarLinha(QStringLiteral("ready "));
        const QString endereco = pronto.mid(6);
        const qsizetype dp = endereco.lastIndexOf(':');
        if (dp < 0)
            return false;
        // The simulator may drop the link at once: having been connected is what counts.
        bool conectou = false;
        QObject::connect(&m_socket, &QTcpSocket::connected, [&conectou] { conectou = true; });
        m_socket.connectToHost(endereco.left(dp), quint16(endereco.mid(dp + 1).toUInt()));
        const bool ok = esperarAte([&] { return conectou; }, 5000);
        m_socket.disconnect(); // the lambda above must not outlive `conectou`
        return ok;
    }
    // Reads until `n` bytes arrived or the simulator closed the connection.
    QByteArray receber(qsizetype n, int ms = 10000) {
        esperarAte(
            [&] {
                m_recebido += m_socket.readAll();
                return m_recebido.size() >= n ||
                       m_socket.state() != QAbstractSocket::ConnectedState;
            },
            ms);
        m_recebido += m_socket.readAll();
        return m_recebido;
    }
    QTcpSocket& socket() { return m_socket; }
    void limpar() { m_recebido.clear(); }

private:
    QTcpSocket m_socket;
    QByteArray m_recebido;
};

QStringList base() {
    return {"--listen", "127.0.0.1:0", "--interval", "0", "--exit-when-done", "--linger", "200"};
}

TEST(AplipackSim, BoxMessageHasTheControllersLayout) {
    ProcessoSim sim;
    sim.iniciar(kPrograma,
                base() + QStringList{"--box", "A203002:1002:3:21.35", "--box", "B000001:7:12:5"});
    ModuloAplipack modulo;
    ASSERT_TRUE(modulo.conectar(sim));
    const QByteArray primeira("01A203002;001002003;21.35");
    const QByteArray tudo = modulo.receber(2 * 28);
    ASSERT_EQ(tudo, primeira + "\r\n" + "01B000001;000007012;05.00\r\n");
    // Positions counted from 1: 3-9 pre-label, 11-16 product, 17-19 pieces, 21-25 kg.
    EXPECT_EQ(primeira.mid(2, 7), "A203002");
    EXPECT_EQ(primeira.mid(10, 6), "001002");
    EXPECT_EQ(primeira.mid(16, 3), "003");
    EXPECT_EQ(primeira.mid(20, 5), "21.35");
    ASSERT_TRUE(sim.terminar());
    EXPECT_EQ(sim.codigo(), 0) << qPrintable(sim.erros());
    EXPECT_EQ(sim.linhasCom("sent ").size(), 2);
}

TEST(AplipackSim, ScriptedAndBadMessagesArriveAsGivenAcrossAReconnection) {
    QTemporaryFile roteiro;
    ASSERT_TRUE(roteiro.open());
    roteiro.write("01A203002;001002003;21.35\n"
                  "01A203002;001002003;21.35\n" // the same message twice
                  "@wait 300\n"
                  "@disconnect\n"
                  "@split 4 200\n"
                  "01A203003;001002001;20.90\n");
    roteiro.close();
    ProcessoSim sim;
    sim.iniciar(kPrograma, base() + QStringList{"--no-leido", "2", "--garbage", "1", "--seed", "3",
                                                "--script", roteiro.fileName()});
    ModuloAplipack modulo;
    ASSERT_TRUE(modulo.conectar(sim));
    QByteArray lixo = korva::sim::mensagensLixo(1, 3).first() + "\r\n";
    const QByteArray esperado1 = "01NO LEIDO 001\r\n01NO LEIDO 002\r\n" + lixo +
                                 "01A203002;001002003;21.35\r\n01A203002;001002003;21.35\r\n";
    // The module's own bytes are printed by the controller.
    modulo.socket().write("ack");
    EXPECT_EQ(modulo.receber(esperado1.size() + 1), esperado1); // then the simulator drops the link
    EXPECT_FALSE(sim.esperarLinha("received ack").isEmpty());
    ASSERT_TRUE(
        esperarAte([&] { return modulo.socket().state() == QAbstractSocket::UnconnectedState; }));

    // The module reconnects; the rest of the script goes to the new link.
    ModuloAplipack outra;
    ASSERT_TRUE(outra.conectar(sim));
    EXPECT_EQ(outra.receber(27), QByteArray("01A203003;001002001;20.90\r\n"));
    ASSERT_TRUE(sim.terminar());
    EXPECT_EQ(sim.codigo(), 0) << qPrintable(sim.erros());
    EXPECT_EQ(sim.linhasCom("client connected").size(), 2);
}

// A controller that restarts: the connection is dropped, the port refuses
// connections for the pause, then the same port listens again; merged
// messages arrive in one write.
TEST(AplipackSim, RestartsOnTheSamePortAndMergesWrites) {
    QTemporaryFile roteiro;
    ASSERT_TRUE(roteiro.open());
    roteiro.write("01A203002;001002003;21.35\n"
                  "@restart 800\n"
                  "@merge 2\n"
                  "01A203003;001002001;20.90\n"
                  "01A203004;001002001;20.80\n");
    roteiro.close();
    ProcessoSim sim;
    sim.iniciar(kPrograma, base() + QStringList{"--script", roteiro.fileName()});
    const QString pronto = sim.esperarLinha(QStringLiteral("ready "));
    ModuloAplipack modulo;
    ASSERT_TRUE(modulo.conectar(sim));
    EXPECT_EQ(modulo.receber(27), QByteArray("01A203002;001002003;21.35\r\n"));
    ASSERT_TRUE(
        esperarAte([&] { return modulo.socket().state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_FALSE(sim.esperarLinha(QStringLiteral("restarting 800")).isEmpty());
    // While it restarts, nobody listens on its port.
    const qsizetype dp = pronto.lastIndexOf(':');
    QTcpSocket recusada;
    recusada.connectToHost(QStringLiteral("127.0.0.1"), quint16(pronto.mid(dp + 1).toUInt()));
    EXPECT_FALSE(recusada.waitForConnected(300));
    ASSERT_TRUE(esperarAte([&] { return sim.linhasCom(QStringLiteral("ready ")).size() == 2; }));
    EXPECT_EQ(sim.linhasCom(QStringLiteral("ready ")).last(), pronto);
    ModuloAplipack depois;
    ASSERT_TRUE(depois.conectar(sim));
    EXPECT_EQ(depois.receber(54),
              QByteArray("01A203003;001002001;20.90\r\n01A203004;001002001;20.80\r\n"));
    ASSERT_TRUE(sim.terminar());
    EXPECT_EQ(sim.codigo(), 0) << qPrintable(sim.erros());
    EXPECT_EQ(sim.linhasCom("sent ").size(), 3);
}

TEST(AplipackSim, DisconnectLoopAcceptsAndDropsEachConnection) {
    ProcessoSim sim;
    sim.iniciar(kPrograma, base() + QStringList{"--disconnect-loop", "3", "--message", "FIM"});
    for (int i = 0; i < 3; ++i) {
        ModuloAplipack m;
        ASSERT_TRUE(m.conectar(sim));
        ASSERT_TRUE(
            esperarAte([&] { return m.socket().state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_TRUE(m.receber(1, 100).isEmpty());
    }
    ModuloAplipack ultima;
    ASSERT_TRUE(ultima.conectar(sim));
    EXPECT_EQ(ultima.receber(5), QByteArray("FIM\r\n"));
    ASSERT_TRUE(sim.terminar());
    EXPECT_EQ(sim.linhasCom("client dropped").size(), 4);
}

TEST(AplipackSim, RefusesMessagesThatDoNotFitTheLayout) {
    for (const char* caixa :
         {"A20300:1002:3:21.35", "A203002:1234567:3:21.35", "A203002:1002:3:100.00"}) {
        ProcessoSim sim;
        sim.iniciar(kPrograma, base() + QStringList{"--box", caixa});
        ASSERT_TRUE(sim.terminar());
        EXPECT_EQ(sim.codigo(), 2) << caixa;
    }
}

} // namespace
