// The reading thread of a Torfresma line, measured end to end: the real host
// runs line 3 headless on a fresh copy of the demo database (its own port);
// this program reads the reading thread's CPU time from /proc while it waits
// 10 s for a box, then sends boxes whose pre-label does not exist and times
// each "400: ..." reply (the error path: error row, no error label unless
// --error-labels).
//
//   scripts/pg start && scripts/pg templates
//   build/bin/bench_reading_torfresma --pg "$(scripts/pg env)"
#include "banco_bench.h"
#include "cpu_thread.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reading thread of a Torfresma line: CPU while waiting for a "
                       "box, and the time from a box to the module's reply."));
    parser.addHelpOption();
    bench::adicionarOpcoesBanco(parser);
    parser.addOption({"wait", "Seconds to watch the idle reading thread.", "s", "10"});
    parser.addOption({"boxes", "Boxes sent on the error path.", "n", "50"});
    parser.addOption(
        {"error-labels", "Keep the line's error labels (prints to the demo printer address)."});
    parser.process(app);
    const QString pg = bench::clusterDasOpcoes(parser);
    const int segundos = parser.value("wait").toInt();
    const int caixas = parser.value("boxes").toInt();

    const bench::BancoBench banco(pg, parser.value("template"));
    const QString bancoInfo = banco.conninfo();
    const quint16 porta = bench::portaLivre();
    banco.executar(QStringLiteral("UPDATE korva_pcp.linha_producao SET port_automatizacao = %1%2 "
                                  "WHERE id_linha_producao = 3")
                       .arg(porta)
                       .arg(parser.isSet("error-labels")
                                ? QString()
                                : QStringLiteral(", imprime_etiqueta_erro = 0")));

    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KORVA_HOST_PATH), {"--db", bancoInfo, "--headless", "--line", "3"});
    auto encerrar = [&](int codigo) {
        if (host.state() != QProcess::NotRunning) {
            ::kill(pid_t(host.processId()), SIGINT);
            if (!host.waitForFinished(15000))
                host.kill();
            host.waitForFinished(5000);
        }
        return codigo;
    };

    // The line runs once the module listens on the line's port.
    QTcpSocket controlador;
    const QDeadlineTimer prazo(60000);
    for (;;) {
        controlador.connectToHost(QHostAddress::LocalHost, porta);
        if (controlador.waitForConnected(500))
            break;
        controlador.abort();
        if (prazo.hasExpired() || host.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "the host did not start the line\n");
            return encerrar(1);
        }
        QThread::msleep(100);
    }
    const pid_t pid = pid_t(host.processId());
    const std::optional<pid_t> tid = threadPorNome(pid, QStringLiteral("TThreadLeitura"));
    if (!tid) {
        std::fprintf(stderr, "no thread named TThreadLeitura in the host\n");
        return encerrar(1);
    }
    QThread::msleep(500); // let the start settle

    const qint64 cpu0 = cpuDaThreadNs(pid, *tid).value_or(0);
    const qint64 proc0 = cpuDoProcessoNs(pid);
    QElapsedTimer relogio;
    relogio.start();
    QThread::sleep(segundos);
    const double paredeNs = double(relogio.nsecsElapsed());
    const qint64 cpu1 = cpuDaThreadNs(pid, *tid).value_or(0);
    const qint64 proc1 = cpuDoProcessoNs(pid);
    std::printf("reading thread waiting for a box: %.2f s wall, %.3f ms CPU = %.4f %% of one core "
                "(target < 1 %%)\n",
                paredeNs / 1e9, (cpu1 - cpu0) / 1e6, 100.0 * double(cpu1 - cpu0) / paredeNs);
    std::printf("whole host process meanwhile: %.3f ms CPU = %.4f %% of one core\n",
                (proc1 - proc0) / 1e6, 100.0 * double(proc1 - proc0) / paredeNs);
    std::fflush(stdout);

    // Error path: a pre-label that does not exist (ERROR_0004); every pattern
    // differs, as repeated texts are not processed again.
    QList<double> tempos;
    int semResposta = 0;
    for (int i = 1; i <= caixas; ++i) {
        const QByteArray padrao =
            QByteArrayLiteral("000001003") + QByteArray::number(9000000000LL + i) + "R1001%21000g";
        QElapsedTimer t;
        t.start();
        controlador.write(padrao);
        controlador.flush();
        QByteArray resposta;
        while (!resposta.startsWith("400: ") && controlador.waitForReadyRead(5000))
            resposta += controlador.readAll();
        if (!resposta.startsWith("400: ")) {
            ++semResposta;
            continue;
        }
        tempos << t.nsecsElapsed() / 1e6;
        // Replies arrive whole; a short pause keeps each box on its own.
        QThread::msleep(20);
        controlador.readAll();
    }
    std::printf(
        "error path, message to \"400: \" reply (%s error label), %lld boxes: min %.2f ms, median "
        "%.2f ms, "
        "p90 %.2f ms, max %.2f ms%s\n",
        parser.isSet("error-labels") ? "with" : "no", qint64(tempos.size()), bench::percentil(tempos, 0),
        bench::percentil(tempos, 0.5), bench::percentil(tempos, 0.9), bench::percentil(tempos, 1),
        semResposta ? qPrintable(QStringLiteral(", %1 without reply").arg(semResposta)) : "");
    return encerrar(0);
}
