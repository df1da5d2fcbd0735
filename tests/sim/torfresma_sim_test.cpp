// The Torfresma simulator against the module's side of the link: a real
// QTcpServer in the test that answers as the module does.
#include "processo_sim.h"
#include "roteiro.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <gtest/gtest.h>

using korva::test::esperarAte;
using korva::test::ProcessoSim;

namespace {

const QString kPrograma = QStringLiteral(KORVA_SIM_TORFRESMA);
const QString kErro0004 =
    QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");

// The module's server port: splits what arrives at "\r\n" into messages and
// answers each through `resposta` (nothing when it returns empty), after
// `atrasoMs`. The module writes its replies in a single-byte code page.
class ModuloTorfresma : public QObject {
public:
    // A test replaces this to choose replies per message; left alone, it accepts whatever arrives.
    std::function<QString(const QByteArray&)> resposta = [](const QByteArray&) {
        return QStringLiteral("200: Transação OK");
    };
    // Even zero goes through a timer, so a reply leaves on a later turn of the event loop and not
    // from inside the read that caused it.
    int atrasoMs = 0;

    QList<QByteArray> mensagens;         // complete messages, terminator removed
    QList<QByteArray> porConexao;        // all bytes of each connection
    QList<qint64> leituras;              // sizes of the reads of the last connection
    QList<int> mensagensAntesDaResposta; // messages received when each reply went out

    ModuloTorfresma() {
        // Port 0 lets the system pick a free port, which endereco() then reads back for the
        // simulator's arguments.
        m_servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
                porConexao << QByteArray();
                // The read sizes and the unfinished tail are shared by all connections, so
                // accepting one starts both afresh. A half message left by the previous connection
                // is never joined to the new one's first bytes.
                leituras.clear();
                m_pendente.clear();
                // Captured by value, so bytes that come late on an older connection still go to
                // that connection's own entry.
                const qsizetype indice = porConexao.size() - 1;
                // The socket frees itself once the simulator disconnects, possibly while a delayed
                // reply is still due; ler() therefore keeps only a guarded pointer to it.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, this,
                                 [this, s, indice] { ler(s, indice); });
            }
        });
    }

    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(m_servidor.serverPort()); }
    QByteArray tudo() const { return porConexao.join(); }

private:
    // TCP keeps no message borders, so raw bytes are recorded first and messages are cut from
    // m_pendente afterwards. One read of "P1\r\nP2\r\n" gives two messages, while a read of
    // "00000" gives none and waits there for the rest.
    void ler(QTcpSocket* s, qsizetype indice) {
        const QByteArray d = s->readAll();
        porConexao[indice] += d;
        leituras << d.size();
        m_pendente += d;
        qsizetype fim;
        while ((fim = m_pendente.indexOf("\r\n")) >= 0) {
            const QByteArray m = m_pendente.left(fim);
            m_pendente.remove(0, fim + 2);
            mensagens << m;
            const QString r = resposta(m);
            // A silent message stays in mensagens but adds no entry to mensagensAntesDaResposta.
            if (r.isEmpty())
                continue;
            QPointer<QTcpSocket> alvo(s);
            // The count is taken when the timer fires, not when the message came in. A simulator
            // that sent its next message without waiting would therefore show up as a higher
            // number. The count is kept even if the socket has gone by then and nothing is
            // written.
            QTimer::singleShot(atrasoMs, this, [this, alvo, r] {
                mensagensAntesDaResposta << int(mensagens.size());
                if (alvo)
                    alvo->write(r.toLatin1());
            });
        }
    }

    QTcpServer m_servidor;
    QByteArray m_pendente;
};

// Runs the simulator to its end against the module and expects exit code 0. The checks are EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value. The caller owns
// the process object, so it can still filter the output lines afterwards.
QStringList rodar(ModuloTorfresma& modulo, QStringList args, ProcessoSim& sim) {
    args << QStringLiteral("--connect") << modulo.endereco() << QStringLiteral("--linger")
         << QStringLiteral("100");
    sim.iniciar(kPrograma, args);
    EXPECT_TRUE(sim.terminar()) << "simulator did not finish";
    EXPECT_EQ(sim.codigo(), 0) << qPrintable(sim.erros());
    return sim.linhas();
}

TEST(TorfresmaSim, SendsBuiltPatternsAndPrintsEachReplyDecoded) {
    ModuloTorfresma modulo;
    // Only product 1003 is accepted, so one run covers both a 200 and a 400 reply.
    modulo.resposta = [](const QByteArray& m) {
        return m.startsWith("000001003") ? QStringLiteral("200: Transação OK")
                                         : QStringLiteral("400: ") + kErro0004;
    };
    ProcessoSim sim;
    const QStringList saida = rodar(modulo,
                                    {"--box", "1003:2030030001:2:21350", "--box", "77:5:0:0",
                                     "--temperature", "C", "--line-type", "2"},
                                    sim);
    // 1-9 product, 10-19 pre-label, 20 temperature, 21 line type, 22 unused,
    // 23-24 pieces, 25 separator, 26.. grams and "g".
    ASSERT_EQ(modulo.mensagens.size(), 2);
    // Product 1003 is padded to nine digits and 2 pieces to two; the pre-label already fills its
    // ten. The weight has no fixed width, so 21350 goes as it is, followed by "g".
    EXPECT_EQ(modulo.mensagens[0], QByteArray("000001003"
                                              "2030030001"
                                              "C"
                                              "2"
                                              "0"
                                              "02"
                                              "%"
                                              "21350g"));
    // Zero pieces still take their two digits, but zero grams is the single digit "0".
    EXPECT_EQ(modulo.mensagens[1], QByteArray("000000077"
                                              "0000000005"
                                              "C"
                                              "2"
                                              "0"
                                              "00"
                                              "%"
                                              "0g"));
    // Comparing the raw bytes also shows that each message ends in exactly one "\r\n" and that
    // nothing else was sent.
    EXPECT_EQ(modulo.tudo(), modulo.mensagens[0] + "\r\n" + modulo.mensagens[1] + "\r\n");
    // The module sends these accented letters as one byte each, so the lines match only if the
    // simulator decodes them that way and prints them in the encoding the test reads.
    EXPECT_EQ(sim.linhasCom("reply "),
              QStringList({"reply 200: Transação OK", "reply 400: " + kErro0004}));
    EXPECT_TRUE(saida.contains("done sent=2 replies=2 timeouts=0")) << qPrintable(saida.join('\n'));
}

TEST(TorfresmaSim, WaitsForTheReplyBeforeTheNextBoxAndSplitsJoinedReplies) {
    ModuloTorfresma modulo;
    // Long enough for a message sent too early to arrive before the reply leaves, which would make
    // the first count below 2 instead of 1.
    modulo.atrasoMs = 400;
    // Two replies that reach the simulator in one read are told apart.
    modulo.resposta = [](const QByteArray& m) {
        // P1 gets two replies with nothing between them, so the start of "400: " is the only
        // border. The other reply has "400: " at the end of a run of digits, where it must not be
        // taken for a new reply.
        return m == "P1"
                   ? QStringLiteral(
                         "200: Transação OK400: ERROR_9992: Erro na impressão da etiqueta testeira")
                   : QStringLiteral("400: ERROR_0019: Layout: 0000000000000400: x");
    };
    ProcessoSim sim;
    rodar(modulo, {"--pattern", "P1", "--pattern", "P2", "--pattern", "P3"}, sim);
    ASSERT_EQ(modulo.mensagens, QList<QByteArray>({"P1", "P2", "P3"}));
    // When each reply left, only its own message had arrived.
    EXPECT_EQ(modulo.mensagensAntesDaResposta, QList<int>({1, 2, 3}));
    // Four lines for three messages: P1 gives two, P2 and P3 one each.
    EXPECT_EQ(sim.linhasCom("reply "),
              QStringList({"reply 200: Transação OK",
                           "reply 400: ERROR_9992: Erro na impressão da etiqueta testeira",
                           "reply 400: ERROR_0019: Layout: 0000000000000400: x",
                           "reply 400: ERROR_0019: Layout: 0000000000000400: x"}));
}

TEST(TorfresmaSim, ReportsATimeoutAndGoesOnWhenTheModuleDoesNotAnswer) {
    ModuloTorfresma modulo;
    // Only CALADO goes unanswered, so the 300 ms limit runs out once and FALA must still be sent
    // and answered.
    modulo.resposta = [](const QByteArray& m) {
        return m == "CALADO" ? QString() : QStringLiteral("200: Transação OK");
    };
    ProcessoSim sim;
    const QStringList saida =
        rodar(modulo, {"--pattern", "CALADO", "--pattern", "FALA", "--reply-timeout", "300"}, sim);
    EXPECT_EQ(modulo.mensagens, QList<QByteArray>({"CALADO", "FALA"}));
    EXPECT_EQ(sim.linhasCom("timeout").size(), 1);
    EXPECT_TRUE(saida.contains("done sent=2 replies=1 timeouts=1")) << qPrintable(saida.join('\n'));
}

// Bad messages reach the module exactly as given.
struct CasoRuim {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nome;
    QStringList args;
    QByteArray esperado; // every byte the module receives, all connections
    // Counts accepted connections, including those that carry no bytes.
    int conexoes;
};

// The count 3 and seed 7 must stay equal to the arguments of the Garbage case, because the
// expected bytes come from generating the same sequence again.
QByteArray lixoEsperado() {
    QByteArray out;
    for (const QByteArray& m : korva::sim::mensagensLixo(3, 7))
        out += m + "\r\n";
    return out;
}

class TorfresmaMensagensRuins : public ::testing::TestWithParam<CasoRuim> {};

TEST_P(TorfresmaMensagensRuins, ArriveAsGiven) {
    const CasoRuim& caso = GetParam();
    ModuloTorfresma modulo;
    ProcessoSim sim;
    // The module answers only what ends in "\r\n". The case that ends its message with \x04 never
    // completes one here, so it runs with --no-wait and is checked through the raw bytes.
    rodar(modulo, caso.args + QStringList{"--reply-timeout", "2000"}, sim);
    EXPECT_EQ(modulo.porConexao.size(), caso.conexoes);
    // Sizes are compared first and the contents through a plain bool, so a failure of the
    // one-megabyte case prints two numbers and at most 200 bytes, not both whole messages.
    EXPECT_EQ(modulo.tudo().size(), caso.esperado.size());
    EXPECT_TRUE(modulo.tudo() == caso.esperado) << modulo.tudo().left(200).toStdString();
}

// The connect loop makes five empty connections and a sixth for "X". The oversized case expects
// 1048576 bytes plus the two of the terminator. In the last case the literal is split after "\x02"
// because C++ would otherwise read the A and B as further hex digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, TorfresmaMensagensRuins,
    ::testing::Values(
        CasoRuim{"FailureWordsInAnyCase",
                 {"--fail-word", "erro10", "--fail-word", "ERRO1", "--fail-word", "eRrO11"},
                 "erro10\r\nERRO1\r\neRrO11\r\n",
                 1},
        CasoRuim{"Garbage", {"--garbage", "3", "--seed", "7"}, lixoEsperado(), 1},
        CasoRuim{"OversizedOneMegabyte",
                 {"--oversized", "1048576", "--no-wait"},
                 korva::sim::mensagemGrande(1048576) + "\r\n",
                 1},
        CasoRuim{"ConnectDisconnectLoop", {"--connect-loop", "5", "--pattern", "X"}, "X\r\n", 6},
        CasoRuim{"EscapesAndOtherTerminator",
                 {"--pattern", "\\x02AB\\x03", "--terminator", "\\x04", "--no-wait"},
                 "\x02"
                 "AB\x03\x04",
                 1}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(TorfresmaSim, PartialMessageArrivesInTwoReadsAfterThePause) {
    ModuloTorfresma modulo;
    ProcessoSim sim;
    rodar(modulo, {"--pattern", "0000010032030030001R10", "--partial", "5:400"}, sim);
    ASSERT_EQ(modulo.mensagens, QList<QByteArray>({"0000010032030030001R10"}));
    // At least two, since the part after the 400 ms pause may itself arrive in pieces; only the
    // first read has a fixed size of 5 bytes.
    ASSERT_GE(modulo.leituras.size(), 2);
    EXPECT_EQ(modulo.leituras.first(), 5);
}

TEST(TorfresmaSim, ScriptStepsRunInOrder) {
    QTemporaryFile roteiro;
    ASSERT_TRUE(roteiro.open());
    roteiro.write("# a script\n"
                  "\n"
                  "ERRO2\n"
                  "@noreply\n"
                  "\\@literal\n"
                  "@wait 100\n"
                  "@disconnect\n"
                  "@big 7 ab\n"
                  "@split 2 200\n"
                  "erro11\n");
    // Closing writes the buffered text to disk before the simulator opens the file. The file
    // itself stays until the object is destroyed at the end of the test.
    roteiro.close();
    ModuloTorfresma modulo;
    // The message sent after @noreply gets no answer; the final line must still say timeouts=0, so
    // the simulator did not wait for one.
    modulo.resposta = [](const QByteArray& m) {
        return m == "@literal" ? QString() : QStringLiteral("400: x");
    };
    ProcessoSim sim;
    const QStringList saida = rodar(modulo, {"--script", roteiro.fileName()}, sim);
    ASSERT_EQ(modulo.porConexao.size(), 2);
    // The comment and the blank line send nothing, and the backslash makes "@literal" a message
    // instead of a step.
    EXPECT_EQ(modulo.porConexao[0], QByteArray("ERRO2\r\n@literal\r\n"));
    // "@big 7 ab" repeats "ab" and cuts it at seven characters, giving "abababa". It goes on a
    // second connection because of the @disconnect before it.
    EXPECT_EQ(modulo.porConexao[1], QByteArray("abababa\r\nerro11\r\n"));
    // Entry 0 is the read of the big message, entry 1 the first two bytes of "erro11". The default
    // of -1 makes a missing read fail the check without going out of range.
    EXPECT_EQ(modulo.leituras.value(1, -1), 2)
        << "the first part of the split write arrives on its own";
    EXPECT_TRUE(saida.contains("done sent=4 replies=3 timeouts=0")) << qPrintable(saida.join('\n'));
}

// A controller that merges writes, repeats a text and leaves a stale
// connection open: the module sees two messages in one read, the same text
// again, and a second connection while the first is still open; replies that
// come on the stale connection are reported as such.
TEST(TorfresmaSim, MergesRepeatsAndLeavesAStaleConnection) {
    QTemporaryFile roteiro;
    ASSERT_TRUE(roteiro.open());
    roteiro.write("@merge 2\n"
                  "P1\n"
                  "P2\n"
                  "P3\n"
                  "@repeat\n"
                  "@stale\n"
                  "P4\n");
    roteiro.close();
    ModuloTorfresma modulo;
    modulo.atrasoMs = 50;
    ProcessoSim sim;
    const QStringList saida = rodar(modulo, {"--script", roteiro.fileName()}, sim);
    // "@merge 2" covers P1 and P2 only, and @repeat sends P3 again, which makes five messages from
    // four texts.
    EXPECT_EQ(modulo.mensagens, QList<QByteArray>({"P1", "P2", "P3", "P3", "P4"}));
    ASSERT_EQ(modulo.porConexao.size(), 2);
    EXPECT_EQ(modulo.porConexao[0], QByteArray("P1\r\nP2\r\nP3\r\nP3\r\n"));
    EXPECT_EQ(modulo.porConexao[1], QByteArray("P4\r\n"));
    EXPECT_EQ(sim.linhasCom("sent ").size(), 5);
    EXPECT_EQ(sim.linhasCom("reply ").size(), 5);
    EXPECT_EQ(sim.linhasCom("stale connection left open ").size(), 1);
    // All four replies of the first connection came before @stale, so none counts as stale
    // although that connection stays open.
    EXPECT_TRUE(saida.contains("done sent=5 replies=5 timeouts=0 stale_replies=0"))
        << qPrintable(saida.join('\n'));
}

TEST(TorfresmaSim, AReplyOnTheStaleConnectionIsReported) {
    QTemporaryFile roteiro;
    ASSERT_TRUE(roteiro.open());
    roteiro.write("@noreply\n"
                  "P1\n"
                  "@stale\n"
                  "@wait 600\n");
    roteiro.close();
    ModuloTorfresma modulo;
    // The @wait 600 keeps the simulator running past these 200 ms, so it is still there to receive
    // the reply on the old connection.
    modulo.atrasoMs = 200; // the reply comes after the controller moved on
    ProcessoSim sim;
    const QStringList saida = rodar(modulo, {"--script", roteiro.fileName()}, sim);
    EXPECT_EQ(sim.linhasCom("stale reply ").size(), 1) << qPrintable(saida.join('\n'));
    // The late reply counts only as stale: replies stays 0, and no timeout is counted because
    // @noreply asked for none.
    EXPECT_TRUE(saida.contains("done sent=1 replies=0 timeouts=0 stale_replies=1"))
        << qPrintable(saida.join('\n'));
}

TEST(TorfresmaSim, RefusesBadArgumentsAndUnreachableModule) {
    ProcessoSim semNada;
    // Eleven digits do not fit the nine of the product field. Bad arguments end with code 2, a
    // failed connection with code 1.
    semNada.iniciar(kPrograma, {"--box", "12345678901:1:1:1"});
    ASSERT_TRUE(semNada.terminar());
    EXPECT_EQ(semNada.codigo(), 2);
    EXPECT_TRUE(semNada.erros().contains("product code"));

    QTcpServer fechado; // a port nobody listens on any more
    fechado.listen(QHostAddress::LocalHost, 0);
    // Read before close(), because a server that is not listening reports port 0.
    const quint16 porta = fechado.serverPort();
    fechado.close();
    ProcessoSim sim;
    sim.iniciar(kPrograma, {"--connect", QStringLiteral("127.0.0.1:%1").arg(porta),
                            "--connect-timeout", "300", "--pattern", "X"});
    ASSERT_TRUE(sim.terminar());
    EXPECT_EQ(sim.codigo(), 1);
    EXPECT_EQ(sim.linhasCom("connect failed").size(), 1);
}

} // namespace
