// An Asuan line waiting for its box, as the reading thread waits: DTR's
// changes reported by the server through a subscription (--paced: DTR read
// every opc/intervalo_dtr_ms instead) against the Asuan controller simulator,
// which offers each box --wait-ms after the module's DSR = 1. Runs the line
// once on a channel without security and once on a Basic256Sha256
// SignAndEncrypt channel with a user login, and prints both side by side:
// the CPU share of one core the wait for DTR costs (the box's own 32 data
// reads apart, as CPU per box) and the time from the controller's DTR = 1 to
// the pattern read.
//
//   bench_opc_espera [--boxes N] [--wait-ms MS] [--paced]
#include "module/module_settings.h"
#include "reading/opc_biblioteca.h"
#include "reading/opc_leitura_asuan.h"
#include "reading/opc_vinculo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

[[noreturn]] void falhar(const QString& texto) {
    std::fprintf(stderr, "bench_opc_espera: %s\n", qPrintable(texto));
    std::exit(1);
}

// Counts the CPU of the calling thread alone, so work done in other threads or in the simulator's
// process never enters the figures. The value means something only as a difference between two
// calls made on the same thread.
double cpuThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Lines of the simulator's output that start with `inicio`, waiting up to `ms`.
QString esperarLinha(QProcess& p, QByteArray& saida, const QString& inicio, int ms) {
    // The caller's `saida` keeps all output since the start, so a line that arrived while the
    // bench was busy with OPC calls is still found here. Each pass searches from the beginning and
    // returns the first match, so `inicio` has to be unique: "box 1 offered at=" does not match
    // box 10. A null string means the time ran out.
    const qint64 fim = QDateTime::currentMSecsSinceEpoch() + ms;
    for (;;) {
        saida += p.readAllStandardOutput();
        for (const QByteArray& l : saida.split('\n'))
            if (QString::fromUtf8(l).startsWith(inicio))
                return QString::fromUtf8(l);
        // Tested after the search, so output already there is looked at once even when `ms` is 0.
        if (QDateTime::currentMSecsSinceEpoch() > fim)
            return QString();
        p.waitForReadyRead(100);
    }
}

void gravar(const QString& arquivo, const QByteArray& conteudo) {
    QFile f(arquivo);
    // Truncate matters for korva.ini, which is written twice: the second text has to replace the
    // first, not overlay it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        falhar(QStringLiteral("cannot write ") + arquivo);
    f.write(conteudo);
    f.close();
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
}

// Sums over all boxes of one run, in milliseconds. `cpuEspera` and `paredeEspera` cover the same
// stretches, so their quotient is the share of a core. `reacoes` is sorted when medir returns it
// and may hold fewer entries than there were boxes.
struct Figuras {
    QString modo;
    double cpuEspera = 0, paredeEspera = 0, cpuDados = 0;
    QList<double> reacoes; // DTR = 1 to pattern read, ms
};

// One line run of `caixas` boxes (the simulator's boxes `primeira` on),
// secured as korva.ini now says.
Figuras medir(QProcess& sim, QByteArray& saida, const QString& url, int primeira, int caixas,
              bool compassada) {
    // The caller has just rewritten korva.ini, so the settings are read again before the channel
    // is made; otherwise the second run would keep the first run's security.
    korva::ModuleSettings::instance().reload();
    VinculoOpc opc(QStringLiteral("Asuan"),
                   &carregarBibliotecaOpc(QStringLiteral(KORVA_OPC_LIBRARY)));
    opc.definirAssinatura(!compassada);
    if (!opc.conectar(url))
        falhar(QStringLiteral("cannot connect: ") + opc.motivoFalha());
    // The types given here are the handles the loop writes through later: kTipoEscrita reaches DSR
    // and kTipoIdentificador reaches DTR. The data items below use their own index, 0 to 31, as
    // type.
    if (!opc.adicionarItem(QStringLiteral("Linha4/DSR"), VinculoOpc::kTipoEscrita) ||
        !opc.adicionarItem(QStringLiteral("Linha4/DTR"), VinculoOpc::kTipoIdentificador))
        falhar(QStringLiteral("cannot bind the simulator's items"));
    for (int i = 0; i <= 31; ++i)
        if (!opc.adicionarItem(QStringLiteral("Linha4/Data[%1]").arg(i), i))
            falhar(QStringLiteral("cannot bind a data item"));

    const int intervalo = intervaloLeituraDtrMs();
    Figuras f;
    QString anterior;
    const auto semLog = [](const QString&) {};
    const auto nuncaParar = [] { return false; };
    // Box numbers go on across the runs because one simulator process serves both. With 5 boxes
    // per run, the first run covers 1 to 5 and the second 6 to 10.
    for (int i = primeira; i < primeira + caixas; ++i) {
        // DSR = 1 is what makes the controller prepare a box. It is written before the clocks are
        // read, so the cost of the write stays out of the wait.
        opc.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("1"));
        // The wait for DTR = 1 alone: what a line costs while no box comes.
        const double cpu0 = cpuThreadMs();
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
        // A text that is not empty counts as a failed wait and ends the bench. With a stop test
        // that always answers false, the wait is never cancelled from here.
        if (!aguardarDtrAsuan(opc, semLog, nuncaParar, intervalo).isEmpty())
            falhar(QStringLiteral("DTR read failed"));
        const double cpu1 = cpuThreadMs();
        f.cpuEspera += cpu1 - cpu0;
        f.paredeEspera += double(QDateTime::currentMSecsSinceEpoch() - t0);
        // Then the box's 32 data items, which a box costs once.
        const LeituraAsuan r = lerPadraoAsuan(opc, anterior, semLog, nuncaParar, intervalo);
        // Taken right after the read and before the simulator's output is searched, so the up to
        // 10 s that search may take do not count as reaction time.
        const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
        f.cpuDados += cpuThreadMs() - cpu1;
        if (r.padrao.isEmpty())
            falhar(QStringLiteral("no box read"));
        anterior = r.padrao;
        const QString oferta =
            esperarLinha(sim, saida, QStringLiteral("box %1 offered at=").arg(i), 10000);
        // The simulator's `at=` is compared with this process's milliseconds since the epoch, so
        // both must use the same clock; they run on one machine. An offer at 1000250 and a pattern
        // read at 1000262 give 12 ms. A box whose line is missing or has no number adds no
        // reaction, but its CPU still counts.
        const QRegularExpressionMatch em =
            QRegularExpression(QStringLiteral("at=(\\d+)")).match(oferta);
        if (em.hasMatch())
            f.reacoes << double(t1 - em.captured(1).toLongLong());
        // Both signals go back to 0 so that the next round's DSR = 1 is a change again and its
        // wait does not begin on this box's DTR.
        opc.escreverItem(VinculoOpc::kTipoEscrita, QStringLiteral("0"));
        opc.escreverItem(VinculoOpc::kTipoIdentificador, QStringLiteral("0"));
    }
    // Asks the channel what it really used, while still connected, instead of repeating the
    // option: without a subscription the run is labelled as paced even if --paced was not given.
    f.modo = opc.assinaturaDisponivel() ? QStringLiteral("DTR reported by a subscription")
                                        : QStringLiteral("DTR read every %1 ms").arg(intervalo);
    opc.desconectar();
    // The median and the longest time are later picked by position, which needs ascending order.
    std::sort(f.reacoes.begin(), f.reacoes.end());
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opcoes;
    opcoes.setApplicationDescription(QStringLiteral(
        "An Asuan line waiting for its box against the controller simulator, without security and over "
        "Basic256Sha256 SignAndEncrypt: the CPU the wait for DTR costs and the time from DTR = 1 to the "
        "pattern read."));
    opcoes.addHelpOption();
    const QCommandLineOption optCaixas(QStringLiteral("boxes"), QStringLiteral("Boxes per run (default 5)."),
                                       QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption optEspera(QStringLiteral("wait-ms"),
                                       QStringLiteral("The controller offers each box this long after DSR = 1 "
                                                      "(default 2000, at least 100)."),
                                       QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption optCompassada(QStringLiteral("paced"),
                                           QStringLiteral("Read DTR every opc/intervalo_dtr_ms instead of "
                                                          "waiting for the server's reports."));
    opcoes.addOptions({optCaixas, optEspera, optCompassada});
    opcoes.process(app);
    // Text that is not a number converts to 0 and so becomes 1 box. At least one box also keeps
    // the later division by `caixas` valid.
    const int caixas = std::max(1, opcoes.value(optCaixas).toInt());
    const int esperaMs = std::max(100, opcoes.value(optEspera).toInt());
    const bool compassada = opcoes.isSet(optCompassada);
    // The controller offers None and Basic256Sha256/SignAndEncrypt, a user,
    // its own certificate; the station trusts it.
    QTemporaryDir pasta;
    const QString usuarios = pasta.filePath(QStringLiteral("usuarios"));
    // The same login in two forms: user and password for the simulator, and below the password
    // alone for the client, in the file that `arquivo_senha` names in the second korva.ini.
    gravar(usuarios, "bench:senha-do-bench\n");
    gravar(pasta.filePath(QStringLiteral("senha")), "senha-do-bench\n");
    QStringList args{QStringLiteral(KORVA_SIM_ASUAN),
                     QStringLiteral("--interval"),
                     QString::number(esperaMs),
                     QStringLiteral("--policies"),
                     QStringLiteral("None,Basic256Sha256"),
                     QStringLiteral("--modes"),
                     QStringLiteral("None,SignAndEncrypt"),
                     QStringLiteral("--users-file"),
                     usuarios,
                     QStringLiteral("--cert-dir"),
                     pasta.filePath(QStringLiteral("sim"))};
    // Enough boxes for both runs, each with its own text: 5 per run gives "001" to "010".
    for (int i = 0; i < 2 * caixas; ++i)
        args << QStringLiteral("--box") << QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'));
    QProcess sim;
    sim.start(QStringLiteral("node"), args);
    QByteArray saida;
    // Starting the process does not mean it can be used; the address to connect to is known only
    // from its ready line.
    const QString pronto = esperarLinha(sim, saida, QStringLiteral("ready "), 90000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("url=(\\S+)")).match(pronto);
    if (!m.hasMatch())
        falhar(QStringLiteral("simulator not ready"));
    const QString confiaveis = pasta.filePath(QStringLiteral("pki/trusted/certs"));
    QDir().mkpath(confiaveis);
    // The folder is new, so this certificate exists only once the simulator has started. It has to
    // be in the trusted folder before the secured run connects.
    QFile::copy(pasta.filePath(QStringLiteral("sim/own/certs/asuan_sim.pem")),
                confiaveis + QStringLiteral("/asuan.pem"));

    const QString ini = pasta.filePath(QStringLiteral("korva.ini"));
    // Set before medir first touches the settings, so that they come from the temporary file and
    // not from the machine's own korva.ini.
    qputenv("KORVA_SETTINGS", ini.toLocal8Bit());
    gravar(ini, "[opc]\n");
    // An empty [opc] section leaves security at its defaults; this is the run shown in the None
    // column.
    const Figuras nenhuma = medir(sim, saida, m.captured(1), 1, caixas, compassada);
    gravar(ini, "[opc]\npolitica_seguranca=Basic256Sha256\nmodo_seguranca=SignAndEncrypt\n"
                "pki=pki\nusuario=bench\narquivo_senha=senha\n");
    const Figuras cifrada = medir(sim, saida, m.captured(1), caixas + 1, caixas, compassada);
    sim.kill();
    sim.waitForFinished(5000);

    std::printf("boxes: %d per run, %s, controller offering each box %d ms after DSR = 1\n", caixas,
                qPrintable(nenhuma.modo), esperaMs);
    std::printf("%-36s %16s %28s\n", "", "None", "Basic256Sha256/SignAndEncrypt");
    const auto linha = [](const char* nome, const QString& a, const QString& b) {
        std::printf("%-36s %16s %28s\n", nome, qPrintable(a), qPrintable(b));
    };
    // CPU over wall time of the wait: 3 ms in 10000 ms prints as 0.030 %. The lower bound of 1 ms
    // avoids a division by zero when the waits were too short to measure.
    const auto cpu = [](const Figuras& f) {
        return QStringLiteral("%1 %").arg(100.0 * f.cpuEspera / std::max(1.0, f.paredeEspera), 0,
                                          'f', 3);
    };
    const auto cpuMs = [](const Figuras& f) {
        return QStringLiteral("%1 ms in %2 s")
            .arg(f.cpuEspera, 0, 'f', 1)
            .arg(f.paredeEspera / 1000, 0, 'f', 1);
    };
    const auto dados = [caixas](const Figuras& f) {
        return QStringLiteral("%1 ms").arg(f.cpuDados / caixas, 0, 'f', 2);
    };
    // Relies on the sorted list. The median is the element at size / 2: the third of 5 values, and
    // the upper of the two middle ones when the count is even. A run without reactions shows a
    // dash.
    const auto reacao = [](const Figuras& f, bool maximo) {
        if (f.reacoes.isEmpty())
            return QStringLiteral("-");
        return QStringLiteral("%1 ms").arg(
            maximo ? f.reacoes.last() : f.reacoes[f.reacoes.size() / 2], 0, 'f', 0);
    };
    linha("waiting for DTR = 1, share of a core", cpu(nenhuma), cpu(cifrada));
    linha("  its CPU", cpuMs(nenhuma), cpuMs(cifrada));
    linha("a box's 32 data reads, CPU per box", dados(nenhuma), dados(cifrada));
    linha("DTR = 1 to pattern read, median", reacao(nenhuma, false), reacao(cifrada, false));
    linha("DTR = 1 to pattern read, longest", reacao(nenhuma, true), reacao(cifrada, true));
    return 0;
}
