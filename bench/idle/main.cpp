// Every kind of line waiting for its next box: the real host runs one of the
// demo's lines headless on a fresh copy of the demo database, its equipment
// played by the simulators (a serial scale streaming its weight and a barcode
// reader on ptys, the Aplipack controller's server, a connected Torfresma
// controller, the Asuan controller's OPC UA server), and this program reads
// the host's CPU time from /proc while no box comes.
//
//   scripts/pg start && scripts/pg templates
//   build/bin/bench_idle_lines --pg "$(scripts/pg env)" [--wait 20] [--kinds serial,asuan]
#include "banco_bench.h"
#include "cpu_thread.h"
#include "processos_bench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

constexpr double kMetaPorcento = 0.5;

// A child process whose standard output is read line by line; killed when
// it goes out of scope (SIGINT first, so the host stops its line cleanly).
class Filho {
public:
    Filho(const QString& programa, const QStringList& args, const QProcessEnvironment& env = {}) {
        m_p.setProcessChannelMode(QProcess::SeparateChannels);
        m_p.setProcessEnvironment(env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env);
        m_p.start(programa, args);
        if (!m_p.waitForStarted(10000))
            bench::falhar(QStringLiteral("cannot start %1").arg(programa));
    }
    ~Filho() { bench::encerrar(m_p); }
    Filho(const Filho&) = delete;
    Filho& operator=(const Filho&) = delete;

    // The first output line (from now on) that matches, or "" at the time
    // limit or when the process ended.
    QString esperar(const QRegularExpression& padrao, int ms) {
        const QDeadlineTimer prazo(ms);
        for (;;) {
            while (m_p.canReadLine()) {
                const QString l = QString::fromUtf8(m_p.readLine()).trimmed();
                if (padrao.match(l).hasMatch())
                    return l;
            }
            if (prazo.hasExpired() || m_p.state() == QProcess::NotRunning)
                return QString();
            m_p.waitForReadyRead(int(std::min<qint64>(200, std::max<qint64>(1, prazo.remainingTime()))));
        }
    }
    pid_t pid() const { return pid_t(m_p.processId()); }
    bool vivo() const { return m_p.state() == QProcess::Running; }
    // What the process wrote since the last look (keeps pipes from filling).
    QByteArray drenar() { return m_p.readAllStandardOutput() + m_p.readAllStandardError(); }

private:
    QProcess m_p;
};

QString binario(const char* nome) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(nome);
}

// A line kind: its demo line, what plays its equipment, and the host's
// environment.
struct Pares {
    std::vector<std::unique_ptr<Filho>> processos;
    std::unique_ptr<QTcpSocket> controlador; // Torfresma: the controller connects to the module
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
};

void serial(const bench::BancoBench&, Pares& p, const QString& pastaPortas) {
    p.ambiente.insert(QStringLiteral("KORVA_PORT_DIR"), pastaPortas);
    p.processos.push_back(std::make_unique<Filho>(
        binario("serial_scale"),
        QStringList{"--port", pastaPortas + "/COM3", "--stx", "--etx", "--template", "{P}", "--weights",
                    "12.500", "--decimals", "3", "--width", "6", "--interval", "200"}));
    if (p.processos.back()->esperar(QRegularExpression(QStringLiteral("^ready ")), 10000).isEmpty())
        bench::falhar(QStringLiteral("the scale simulator did not start"));
    p.processos.push_back(std::make_unique<Filho>(
        binario("barcode_reader"), QStringList{"--port", pastaPortas + "/COM4", "--suffix", "\\r", "--wait-open"}));
    if (p.processos.back()->esperar(QRegularExpression(QStringLiteral("^ready ")), 10000).isEmpty())
        bench::falhar(QStringLiteral("the reader simulator did not start"));
}

void aplipack(const bench::BancoBench& banco, Pares& p, const QString&) {
    p.processos.push_back(
        std::make_unique<Filho>(binario("aplipack"), QStringList{"--listen", "127.0.0.1:0"}));
    const QString pronto = p.processos.back()->esperar(QRegularExpression(QStringLiteral("^ready ")), 10000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(":(\\d+)$")).match(pronto);
    if (!m.hasMatch())
        bench::falhar(QStringLiteral("the Aplipack simulator did not start"));
    banco.executar(QStringLiteral("UPDATE korva_pcp.linha_producao SET host_automatizacao = '127.0.0.1', "
                                  "port_automatizacao = %1 WHERE id_linha_producao = 2")
                       .arg(m.captured(1).toInt()));
}

void torfresma(const bench::BancoBench& banco, Pares&, const QString&) {
    banco.executar(QStringLiteral("UPDATE korva_pcp.linha_producao SET port_automatizacao = %1 "
                                  "WHERE id_linha_producao = 3")
                       .arg(bench::portaLivre()));
}

void asuan(const bench::BancoBench& banco, Pares& p, const QString&) {
    p.processos.push_back(std::make_unique<Filho>(
        QStringLiteral("node"), QStringList{QStringLiteral(KORVA_SIM_ASUAN), "--line", "4"}));
    const QString pronto = p.processos.back()->esperar(QRegularExpression(QStringLiteral("^ready ")), 90000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("url=(\\S+)")).match(pronto);
    if (!m.hasMatch())
        bench::falhar(QStringLiteral("the Asuan simulator did not start"));
    banco.executar(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET plc_tag_server = '%1', "
                                  "plc_tag_identificador = 'Linha4/DTR', plc_tag_read_item1 = 'Linha4/Data', "
                                  "plc_tag_write_item1 = 'Linha4/DSR' WHERE estacao = 'ESTACAO01'")
                       .arg(m.captured(1)));
}

struct Tipo {
    const char* nome;
    int linha;
    void (*preparar)(const bench::BancoBench&, Pares&, const QString&);
};

const Tipo kTipos[] = {
    {"serial", 1, serial},
    {"aplipack", 2, aplipack},
    {"torfresma", 3, torfresma},
    {"asuan", 4, asuan},
};

bool medir(const Tipo& tipo, const bench::BancoBench& banco, int segundos) {
    QTemporaryDir pastaPortas;
    Pares pares;
    tipo.preparar(banco, pares, pastaPortas.path());
    pares.ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Filho host(QStringLiteral(KORVA_HOST_PATH),
               {"--db", banco.conninfo(), "--station", "ESTACAO01", "--headless", "--line",
                QString::number(tipo.linha)},
               pares.ambiente);
    const QString status =
        host.esperar(QRegularExpression(QStringLiteral("^status .*Aguardando")), 120000);
    if (status.isEmpty()) {
        std::printf("%-9s the line did not reach its wait for a box\n%s\n", tipo.nome, host.drenar().constData());
        return false;
    }
    if (tipo.linha == 3) {
        const int porta =
            banco.valor(QStringLiteral("SELECT port_automatizacao FROM korva_pcp.linha_producao "
                                       "WHERE id_linha_producao = 3"))
                .toInt();
        pares.controlador = std::make_unique<QTcpSocket>();
        const QDeadlineTimer prazo(30000);
        for (;;) {
            pares.controlador->connectToHost(QHostAddress::LocalHost, quint16(porta));
            if (pares.controlador->waitForConnected(500))
                break;
            pares.controlador->abort();
            if (prazo.hasExpired()) {
                std::printf("%-9s the controller could not connect to the module\n", tipo.nome);
                return false;
            }
            QThread::msleep(100);
        }
    }
    // Let the start settle: the first grid refresh, the connections made.
    QThread::sleep(2);
    host.drenar();
    const std::optional<pid_t> tid = threadPorNome(host.pid(), QStringLiteral("TThreadLeitura"));
    const qint64 proc0 = cpuDoProcessoNs(host.pid());
    const qint64 thr0 = tid ? cpuDaThreadNs(host.pid(), *tid).value_or(0) : 0;
    QElapsedTimer relogio;
    relogio.start();
    QThread::sleep(unsigned(segundos));
    const double paredeNs = double(relogio.nsecsElapsed());
    const qint64 proc1 = cpuDoProcessoNs(host.pid());
    const qint64 thr1 = tid ? cpuDaThreadNs(host.pid(), *tid).value_or(0) : 0;
    const QByteArray saida = host.drenar();
    if (!host.vivo() || saida.contains("status Parado")) {
        std::printf("%-9s the line stopped while waiting\n%s\n", tipo.nome, saida.constData());
        return false;
    }
    const double porcento = 100.0 * double(proc1 - proc0) / paredeNs;
    std::printf("%-9s line %d waiting %.1f s: host %.3f %% of one core (target <= %.1f %%: %s), "
                "reading thread %s\n",
                tipo.nome, tipo.linha, paredeNs / 1e9, porcento, kMetaPorcento,
                porcento <= kMetaPorcento ? "met" : "MISSED",
                tid ? qPrintable(QStringLiteral("%1 %").arg(100.0 * double(thr1 - thr0) / paredeNs, 0, 'f', 3))
                    : "not found");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The host's CPU while a line of each kind waits for its next box."));
    parser.addHelpOption();
    bench::adicionarOpcoesBanco(parser);
    parser.addOption({"wait", "Seconds each line is watched while it waits.", "s", "20"});
    parser.addOption({"kinds", "Line kinds to measure, comma separated.", "list",
                      "serial,aplipack,torfresma,asuan"});
    parser.process(app);
    const QString pg = bench::clusterDasOpcoes(parser);
    const int segundos = std::max(1, parser.value("wait").toInt());
    const QStringList pedidos = parser.value("kinds").split(QLatin1Char(','), Qt::SkipEmptyParts);

    const bench::BancoBench banco(pg, parser.value("template"));
    // Nothing is printed while the lines wait; the printer address only has
    // to be one nobody else uses.
    banco.executar(QStringLiteral("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = "
                                  "'tcp://127.0.0.1:%1'")
                       .arg(bench::portaLivre()));
    bool tudoMedido = true;
    for (const Tipo& t : kTipos)
        if (pedidos.contains(QLatin1String(t.nome)))
            tudoMedido = medir(t, banco, segundos) && tudoMedido;
    return tudoMedido ? 0 : 1;
}
