// An Asuan line waiting for its box, as the reading thread waits: DTR's
// changes reported by the server through a subscription (--paced: DTR read
// every opc/intervalo_dtr_ms instead) against the Asuan controller simulator,
// which offers each box --wait-ms after the module's DSR = 1. Prints the CPU
// share of one core the wait for DTR costs (the box's own 32 data reads
// apart, as CPU per box) and the time from the controller's DTR = 1 to the
// pattern read.
//
//   bench_opc_espera [--boxes N] [--wait-ms MS] [--paced]
#include "reading/opc_biblioteca.h"
#include "reading/opc_leitura_asuan.h"
#include "reading/opc_vinculo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

[[noreturn]] void falhar(const char* texto) {
    std::fprintf(stderr, "bench_opc_espera: %s\n", texto);
    std::exit(1);
}

double cpuThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Lines of the simulator's output that start with `inicio`, waiting up to `ms`.
QString esperarLinha(QProcess& p, QByteArray& saida, const QString& inicio, int ms) {
    const qint64 fim = QDateTime::currentMSecsSinceEpoch() + ms;
    for (;;) {
        saida += p.readAllStandardOutput();
        for (const QByteArray& l : saida.split('\n'))
            if (QString::fromUtf8(l).startsWith(inicio))
                return QString::fromUtf8(l);
        if (QDateTime::currentMSecsSinceEpoch() > fim)
            return QString();
        p.waitForReadyRead(100);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int caixas = 5;
    int esperaMs = 2000;
    bool compassada = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--paced") == 0)
            compassada = true;
        else if (qstrcmp(argv[i], "--boxes") == 0 && i + 1 < argc)
            caixas = std::max(1, atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--wait-ms") == 0 && i + 1 < argc)
            esperaMs = std::max(100, atoi(argv[++i]));
    }
    QStringList args{QStringLiteral(KORVA_SIM_ASUAN), QStringLiteral("--interval"),
                     QString::number(esperaMs)};
    for (int i = 0; i < caixas; ++i)
        args << QStringLiteral("--box") << QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    QProcess sim;
    sim.start(QStringLiteral("node"), args);
    QByteArray saida;
    const QString pronto = esperarLinha(sim, saida, QStringLiteral("ready "), 90000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("url=(\\S+)")).match(pronto);
    if (!m.hasMatch())
        falhar("simulator not ready");

    VinculoOpc opc(QStringLiteral("Asuan"),
                   &carregarBibliotecaOpc(QStringLiteral(KORVA_OPC_LIBRARY)));
    opc.definirAssinatura(!compassada);
    if (!opc.conectar(m.captured(1)) ||
        !opc.adicionarItem(QStringLiteral("Linha4/DSR"), VinculoOpc::kTipoEscrita) ||
        !opc.adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador))
        falhar("cannot bind the simulator's items");
    for (int i = 0; i <= 31; ++i)
        if (!opc.adicionarItem(QStringLiteral("Linha4/Data[%1]").arg(i), i))
            falhar("cannot bind a data item");

    const int intervalo = intervaloLeituraDtrMs();
    double cpuEspera = 0, paredeEspera = 0, cpuDados = 0;
    QList<double> reacoes;
    QString anterior;
    const auto semLog = [](const QString&) {};
    const auto nuncaParar = [] { return false; };
    for (int i = 1; i <= caixas; ++i) {
        opc.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("1"));
        // The wait for DTR = 1 alone: what a line costs while no box comes.
        const double cpu0 = cpuThreadMs();
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
        if (!aguardarDtrAsuan(opc, semLog, nuncaParar, intervalo).isEmpty())
            falhar("DTR read failed");
        const double cpu1 = cpuThreadMs();
        cpuEspera += cpu1 - cpu0;
        paredeEspera += double(QDateTime::currentMSecsSinceEpoch() - t0);
        // Then the box's 32 data items, which a box costs once.
        const LeituraAsuan r = lerPadraoAsuan(opc, anterior, semLog, nuncaParar, intervalo);
        const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
        cpuDados += cpuThreadMs() - cpu1;
        if (r.padrao.isEmpty())
            falhar("no box read");
        anterior = r.padrao;
        const QString oferta =
            esperarLinha(sim, saida, QStringLiteral("box %1 offered at=").arg(i), 10000);
        const QRegularExpressionMatch em =
            QRegularExpression(QStringLiteral("at=(\\d+)")).match(oferta);
        if (em.hasMatch())
            reacoes << double(t1 - em.captured(1).toLongLong());
        opc.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("0"));
        opc.escreverItem(VinculoOpc::kTipoIdentificador, QStringLiteral("0"));
    }
    opc.desconectar();
    sim.kill();
    sim.waitForFinished(5000);

    std::sort(reacoes.begin(), reacoes.end());
    const QString modo = opc.assinaturaDisponivel()
                             ? QStringLiteral("DTR reported by a subscription")
                             : QStringLiteral("DTR read every %1 ms").arg(intervalo);
    std::printf("boxes: %d, %s, controller offering each box %d ms after DSR = 1\n", caixas,
                qPrintable(modo), esperaMs);
    std::printf("waiting for DTR = 1: %.3f %% of one core (%.1f ms CPU in %.0f ms)\n",
                100.0 * cpuEspera / std::max(1.0, paredeEspera), cpuEspera, paredeEspera);
    std::printf("reading a box's 32 data items: %.2f ms CPU per box\n", cpuDados / caixas);
    if (!reacoes.isEmpty())
        std::printf("DTR = 1 to pattern read: median %.0f ms, max %.0f ms\n",
                    reacoes[reacoes.size() / 2], reacoes.last());
    return 0;
}
