// A headless station under a service manager: the test plays systemd's side
// of the notify protocol (a datagram socket named by NOTIFY_SOCKET, a
// watchdog interval in WATCHDOG_USEC) and sees READY, STATUS and watchdog
// pings, no ping while the reading thread is held in one step (a statement
// waiting for a lock), pings again once it moves on, and STOPPING at the stop.
#include "porta_tcp_livre.h"
#include "processo_sim.h"
#include "support/processo_filho.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using korva::test::esperarAte;
using korva::test::ProcessoSim;
using korva::test::TestDatabase;

namespace {

const QString kHost = QStringLiteral(KORVA_HOST_PATH);
constexpr int kWatchdogMs = 2000;

// The service manager's end: every datagram the station sends, one state per line.
class GerenteServico {
public:
    explicit GerenteServico(const QString& caminho) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray c = QFile::encodeName(caminho);
        std::memcpy(a.sun_path, c.constData(), std::min<size_t>(c.size(), sizeof a.sun_path - 1));
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~GerenteServico() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_ok; }

    // Reads what arrived; every state with the time it was read.
    void ler() {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            for (const QByteArray& l : QByteArray(buf, n).split('\n'))
                if (!l.isEmpty())
                    m_estados.push_back(QString::fromUtf8(l));
        }
    }
    int contar(const QString& estado) {
        ler();
        return int(std::count(m_estados.begin(), m_estados.end(), estado));
    }
    bool aguardar(const QString& estado, int vezes, int ms) {
        return esperarAte([&] { return contar(estado) >= vezes; }, ms);
    }
    QStringList estados() {
        ler();
        return QStringList(m_estados.begin(), m_estados.end());
    }

private:
    int m_fd = -1;
    bool m_ok = false;
    std::vector<QString> m_estados;
};

} // namespace

TEST(ServicoHost, NotifiesReadyStatusAndPingsOnlyWhileTheReadingThreadMoves) {
    TestDatabase db{"korva_demo_tpl"};
    const quint16 porta = korva::test::portaTcpLivre();
    db.exec("UPDATE korva_pcp.linha_producao SET port_automatizacao = " + std::to_string(porta) +
            ", imprime_etiqueta_erro = 0 WHERE id_linha_producao = 3");
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("notify"));
    GerenteServico gerente(caminho);
    ASSERT_TRUE(gerente.ok());

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NOTIFY_SOCKET"), caminho);
    env.insert(QStringLiteral("WATCHDOG_USEC"), QString::number(kWatchdogMs * 1000));
    env.remove(QStringLiteral("WATCHDOG_PID"));
    host.setProcessEnvironment(env);
    host.setProgram(kHost);
    // The figures are read on the window's thread: not while this test holds a lock.
    host.setArguments({QStringLiteral("--db"), QString::fromStdString(db.connInfo()), QStringLiteral("--headless"),
                       QStringLiteral("--line"), QStringLiteral("3"), QStringLiteral("--figures-interval"),
                       QStringLiteral("3600")});
    korva::test::encerrarComOTeste(host);
    host.start();
    const auto erros = [&] { return host.readAllStandardError().toStdString(); };

    ASSERT_TRUE(gerente.aguardar(QStringLiteral("READY=1"), 1, 60000)) << erros();
    EXPECT_TRUE(gerente.aguardar(QStringLiteral("STATUS=ERP Disponível - Aguardando..."), 1, 30000))
        << qPrintable(gerente.estados().join('\n'));
    // Waiting for a box is being alive.
    ASSERT_TRUE(gerente.aguardar(QStringLiteral("WATCHDOG=1"), 3, 30000)) << qPrintable(gerente.estados().join('\n'));

    // The box's second statement waits for a lock this test holds: the
    // reading thread is stuck in that step.
    PGconn* trava = db.connect();
    ASSERT_EQ(PQstatus(trava), CONNECTION_OK);
    PQclear(PQexec(trava, "BEGIN"));
    PGresult* r = PQexec(trava, "LOCK TABLE korva_pcp.pre_etiqueta IN ACCESS EXCLUSIVE MODE");
    ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(trava);
    PQclear(r);
    ProcessoSim torfresma;
    torfresma.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                      {"--connect", QStringLiteral("127.0.0.1:%1").arg(porta), "--box", "1003:1:1:21000",
                       "--linger", "0"});
    ASSERT_TRUE(esperarAte(
        [&] {
            return db.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                             "AND wait_event_type = 'Lock' AND query ILIKE '%pre_etiqueta%'") == "1";
        },
        60000));
    const int antes = gerente.contar(QStringLiteral("WATCHDOG=1"));
    // Three watchdog intervals stuck: at most the one ping of steps made
    // just before the statement.
    esperarAte([] { return false; }, 3 * kWatchdogMs);
    const int parado = gerente.contar(QStringLiteral("WATCHDOG=1")) - antes;
    EXPECT_LE(parado, 1) << qPrintable(gerente.estados().join('\n'));

    // Released, the thread answers the box and pings again.
    PQclear(PQexec(trava, "COMMIT"));
    PQfinish(trava);
    ASSERT_TRUE(torfresma.terminar(60000));
    EXPECT_EQ(torfresma.linhasCom("reply 400: ERROR_0004").size(), 1) << qPrintable(torfresma.linhas().join('\n'));
    const int depois = gerente.contar(QStringLiteral("WATCHDOG=1"));
    EXPECT_TRUE(gerente.aguardar(QStringLiteral("WATCHDOG=1"), depois + 2, 30000));

    ::kill(pid_t(host.processId()), SIGTERM);
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitCode(), 0) << erros();
    EXPECT_EQ(gerente.contar(QStringLiteral("STOPPING=1")), 1) << qPrintable(gerente.estados().join('\n'));
    EXPECT_EQ(gerente.estados().last(), QStringLiteral("STATUS=Parado"));
}
