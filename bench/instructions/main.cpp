// What one accepted box costs the host in instructions and in statements,
// figures that a loaded machine does not move. The real host runs line 3
// headless on a fresh copy of the demo database, its labels go to the
// printer simulator, and this program plays the Torfresma controller.
//
// First the statements: the host logs each statement with its connection
// (category korva.db at debug level) and the reading thread logs when a box
// came in and when its reply went out; the benchmark counts, per box, the
// statements on each connection before the reply and after it.
//
// Then the instructions: the host runs under callgrind with the count off;
// after the warm-up boxes the count is switched on, N boxes go through (each
// followed by a pause long enough for the window's refresh), the count is
// switched off and the host ends, which writes one file per thread. Each
// thread is told by its entry point: the reading thread, the label threads,
// the window's (the main thread), and the rest (the database watcher, Qt's).
//
//   scripts/pg start && scripts/pg templates
//   build/bin/bench_instructions --pg "$(scripts/pg env)" --boxes 100
#include "banco_bench.h"
#include "processos_bench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr qlonglong kPrimeiraPreEtiqueta = 8100000001LL;

// The host of line 3 (optionally under valgrind) and the controller's link.
class Linha {
public:
    Linha(const QString& conninfo, quint16 porta, const QStringList& antes, const QString& saidaErros,
          int prazoInicioMs)
        : m_prazoMs(antes.isEmpty() ? 30000 : 300000) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KORVA_CONFIRMACAO_PESAGEM_MS"), QStringLiteral("0"));
        if (antes.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("korva.db.debug=true\nkorva.reading.debug=true"));
        m_host.setProcessEnvironment(env);
        m_host.setStandardOutputFile(QProcess::nullDevice());
        m_host.setStandardErrorFile(saidaErros);
        QStringList args = antes;
        args << QStringLiteral(KORVA_HOST_PATH) << "--db" << conninfo << "--headless" << "--line" << "3"
             << "--station" << "ESTACAO01" << "--figures-interval" << "3600";
        const QString programa = args.takeFirst();
        m_host.start(programa, args);
        const QDeadlineTimer prazo(prazoInicioMs);
        for (;;) {
            m_controlador.connectToHost(QHostAddress::LocalHost, porta);
            if (m_controlador.waitForConnected(500))
                break;
            m_controlador.abort();
            if (prazo.hasExpired() || m_host.state() == QProcess::NotRunning)
                bench::falhar(QStringLiteral("the host did not start the line"));
            QThread::msleep(200);
        }
    }
    ~Linha() { parar(); }

    qint64 pid() const { return m_host.processId(); }

    // Sends the next box and waits for its "200: " reply; its time in ms.
    double caixa() {
        const qlonglong pre = m_proxima++;
        QElapsedTimer t;
        t.start();
        m_controlador.write(bench::padraoTorfresma(1003, pre));
        m_controlador.flush();
        QByteArray resposta;
        while (!resposta.contains(": ") && m_controlador.waitForReadyRead(m_prazoMs))
            resposta += m_controlador.readAll();
        if (!resposta.startsWith("200: "))
            bench::falhar(QStringLiteral("box %1: %2").arg(pre).arg(
                resposta.isEmpty() ? QStringLiteral("no reply") : QString::fromLatin1(resposta)));
        return double(t.nsecsElapsed()) / 1e6;
    }

    // SIGINT, as the operator's stop; a host under valgrind writes its
    // files on the way out, which takes a while.
    void parar() {
        m_controlador.abort();
        if (m_host.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_host.processId()), SIGINT);
        if (!m_host.waitForFinished(180000)) {
            m_host.kill();
            m_host.waitForFinished(5000);
        }
    }
    void continuarEm(qlonglong pre) { m_proxima = pre; }
    qlonglong proxima() const { return m_proxima; }

private:
    QProcess m_host;
    QTcpSocket m_controlador;
    qlonglong m_proxima = kPrimeiraPreEtiqueta;
    int m_prazoMs;
};

// Statements per box by connection, before and after the reply.
struct Declaracoes {
    std::map<QString, double> antes;  // connection -> per box
    std::map<QString, double> depois; // connection -> per box
    int caixas = 0;
};

// Reads the host's debug log: "korva.reading: box received", then the
// statements ("korva.db: SQL: N ms [CONNECTION]") up to "korva.reading: reply
// sent: ...", then those after it until the next box. The first
// `aquecimento` boxes are skipped.
Declaracoes contarDeclaracoes(const QString& arquivo, int aquecimento) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        bench::falhar(QStringLiteral("cannot read %1").arg(arquivo));
    Declaracoes d;
    std::map<QString, qlonglong> antes, depois;
    int caixa = -1;
    bool respondida = false;
    const QByteArray prefixoDb = "korva.db: ";
    while (!f.atEnd()) {
        const QByteArray l = f.readLine();
        if (l.startsWith("korva.reading: box received")) {
            ++caixa;
            respondida = false;
        } else if (l.startsWith("korva.reading: reply sent")) {
            respondida = true;
        } else if (l.startsWith(prefixoDb) && caixa >= aquecimento) {
            const QByteArray linha = l.trimmed();
            const qsizetype inicio = linha.lastIndexOf(" [");
            if (inicio < 0 || !linha.endsWith(']'))
                continue;
            const QString conexao = QString::fromUtf8(linha.mid(inicio + 2, linha.size() - inicio - 3));
            ++(respondida ? depois : antes)[conexao];
        }
    }
    d.caixas = std::max(0, caixa + 1 - aquecimento);
    if (d.caixas == 0)
        bench::falhar(QStringLiteral("the host logged no box (korva.reading debug lines)"));
    for (const auto& [c, n] : antes)
        d.antes[c] = double(n) / d.caixas;
    for (const auto& [c, n] : depois)
        d.depois[c] = double(n) / d.caixas;
    return d;
}

struct Fio {
    QString tipo;
    qulonglong instrucoes = 0;
};

// One callgrind file of one thread: its instruction total and its kind, told
// by the functions it ran.
Fio lerFio(const QString& arquivo, bool principal) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        bench::falhar(QStringLiteral("cannot read %1").arg(arquivo));
    Fio fio;
    fio.tipo = principal ? QStringLiteral("window") : QStringLiteral("other");
    while (!f.atEnd()) {
        const QByteArray l = f.readLine();
        if (l.startsWith("totals:") || l.startsWith("summary:")) {
            fio.instrucoes = std::max(fio.instrucoes, l.mid(l.indexOf(':') + 1).trimmed().split(' ')[0].toULongLong());
        } else if (!principal && (l.startsWith("fn=") || l.startsWith("cfn="))) {
            // Thread slots are reused: one file may hold every label run.
            if (l.contains("TThreadLeitura::cicloCaixa()"))
                fio.tipo = QStringLiteral("reading");
            else if (l.contains("TGeraEtiquetaTesteira::run()") && fio.tipo != QLatin1String("reading"))
                fio.tipo = QStringLiteral("label");
        }
    }
    return fio;
}

// The `top` functions with the most instructions of their own (not counting
// what they call) over all threads, summed from callgrind_annotate's report
// of each file.
void imprimirFuncoes(const QStringList& arquivos, int top, int caixas) {
    QHash<QString, qulonglong> porFuncao;
    const QRegularExpression linha(QStringLiteral("^\\s*([0-9,]+)\\s+(?:\\([^)]*\\)\\s+)?(.+)$"));
    for (const QString& a : arquivos) {
        QProcess p;
        p.start(QStringLiteral("callgrind_annotate"), {"--threshold=100", "--auto=no", a});
        if (!p.waitForFinished(120000))
            continue;
        for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
            const auto m = linha.match(QString::fromUtf8(l));
            if (!m.hasMatch() || m.captured(2).startsWith(QLatin1String("PROGRAM TOTALS")) ||
                !m.captured(2).contains(QLatin1Char(':')))
                continue;
            QString nome = m.captured(2);
            nome.remove(QRegularExpression(QStringLiteral("^[^:]*:(?!:)")));
            nome.remove(QRegularExpression(QStringLiteral("\\s*\\[[^\\]]*\\]$")));
            porFuncao[nome] += QString(m.captured(1)).remove(QLatin1Char(',')).toULongLong();
        }
    }
    std::vector<std::pair<qulonglong, QString>> lista;
    for (auto it = porFuncao.cbegin(); it != porFuncao.cend(); ++it)
        lista.emplace_back(it.value(), it.key());
    std::sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("functions with the most instructions of their own per box (all threads):\n");
    for (int i = 0; i < top && i < int(lista.size()); ++i)
        std::printf("  %10llu  %s\n", lista[std::size_t(i)].first / qulonglong(caixas),
                    qPrintable(lista[std::size_t(i)].second));
}

void callgrindControl(qint64 pid, const QString& opcao) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("callgrind_control"), {opcao, QString::number(pid)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        bench::falhar(QStringLiteral("callgrind_control %1 failed").arg(opcao));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Instructions (callgrind) and statements one accepted box costs the host on the demo's "
        "Torfresma line, in total and per thread."));
    parser.addHelpOption();
    bench::adicionarOpcoesBanco(parser);
    parser.addOption({"boxes", "Boxes measured.", "n", "100"});
    parser.addOption({"warm-up", "Boxes sent before the measure.", "n", "20"});
    parser.addOption({"statement-boxes", "Boxes of the statement count (0: skip it).", "n", "40"});
    parser.addOption({"top", "Functions to list with the most instructions (0: none).", "n", "25"});
    parser.addOption({"keep", "Keep the callgrind files in this folder.", "folder"});
    parser.process(app);
    const QString pg = bench::clusterDasOpcoes(parser);
    const int caixas = std::max(1, parser.value("boxes").toInt());
    const int aquecimento = std::max(0, parser.value("warm-up").toInt());
    const int caixasDeclaracoes = std::max(0, parser.value("statement-boxes").toInt());

    const bench::BancoBench banco(pg, parser.value("template"));
    bench::instalarLimpeza();
    const bench::Impressora impressora;
    const quint16 porta = bench::portaLivre();
    const int preEtiquetas = 2 * (aquecimento + caixas) + caixasDeclaracoes + 100;
    banco.executar(QStringLiteral(
        "UPDATE korva_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
        " WHERE id_linha_producao = 3;"
        "UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = 'tcp://127.0.0.1:%2';"
        "UPDATE korva_pcp.item_tabela_pcp i SET quantidade_produzir = 1e9 FROM korva_pcp.tabela_pcp t"
        " WHERE t.id_tabela_pcp = i.id_tabela_pcp AND t.id_linha_producao = 3 AND i.situacao = 'A';"
        "INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra,"
        " data_criacao) SELECT %3 + n, 3, 3, 'N', LOCALTIMESTAMP(0) FROM generate_series(0, %4) n;")
                       .arg(porta)
                       .arg(impressora.porta())
                       .arg(kPrimeiraPreEtiqueta)
                       .arg(preEtiquetas));
    banco.executar(QStringLiteral("VACUUM ANALYZE korva_pcp.pre_etiqueta"));

    QTemporaryDir pasta;
    const QString dir = parser.isSet("keep") ? parser.value("keep") : pasta.path();
    QDir().mkpath(dir);
    qlonglong proxima = kPrimeiraPreEtiqueta;

    if (caixasDeclaracoes > 0) {
        const QString log = dir + QStringLiteral("/host-statements.log");
        {
            Linha linha(banco.conninfo(), porta, {}, log, 60000);
            QThread::msleep(500);
            for (int i = 0; i < 5 + caixasDeclaracoes; ++i) {
                linha.caixa();
                QThread::msleep(300); // the window's refresh after the box
            }
            proxima = linha.proxima();
        }
        const Declaracoes d = contarDeclaracoes(log, 5);
        double antes = 0, total = 0;
        std::printf("statements per box (%d boxes), by connection:\n", d.caixas);
        std::map<QString, std::pair<double, double>> porConexao;
        for (const auto& [c, n] : d.antes)
            porConexao[c].first = n;
        for (const auto& [c, n] : d.depois)
            porConexao[c].second = n;
        for (const auto& [c, n] : porConexao) {
            std::printf("  %s: %.1f before the reply, %.1f after it\n", qPrintable(c), n.first, n.second);
            total += n.first + n.second;
        }
        antes = d.antes.count(QStringLiteral("Data_Base")) ? d.antes.at(QStringLiteral("Data_Base")) : 0;
        std::printf("statements before the reply: %.1f\n", antes);
        std::printf("statements per box in all: %.1f\n", total);
        std::fflush(stdout);
    }

    const QString prefixo = dir + QStringLiteral("/callgrind.out");
    for (const QString& velho : QDir(dir).entryList({QStringLiteral("callgrind.out*")}, QDir::Files))
        QFile::remove(dir + QLatin1Char('/') + velho);
    {
        Linha linha(banco.conninfo(), porta,
                    {QStringLiteral("valgrind"), QStringLiteral("--tool=callgrind"), QStringLiteral("--instr-atstart=no"),
                     QStringLiteral("--separate-threads=yes"), QStringLiteral("--dump-instr=no"),
                     QStringLiteral("--callgrind-out-file=") + prefixo},
                    dir + QStringLiteral("/host-valgrind.log"), 600000);
        linha.continuarEm(proxima);
        QThread::msleep(2000);
        double maisLonga = 0;
        for (int i = 0; i < aquecimento; ++i) {
            maisLonga = std::max(maisLonga, linha.caixa());
            QThread::msleep(ulong(std::max(500.0, 3 * maisLonga)));
        }
        QThread::msleep(2000);
        callgrindControl(linha.pid(), QStringLiteral("--instr=on"));
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < caixas; ++i) {
            const double ms = linha.caixa();
            // Until the window has refreshed after the box (it runs far slower
            // under valgrind); a refresh still running is counted with the next box.
            QThread::msleep(ulong(std::max(500.0, 3 * ms)));
        }
        QThread::msleep(3000);
        callgrindControl(linha.pid(), QStringLiteral("--instr=off"));
        std::printf("%d boxes under callgrind in %.0f s\n", caixas, double(t.elapsed()) / 1000.0);
        linha.parar();
    }

    // callgrind.out-01 is the main thread; callgrind.out-NN the others.
    QStringList arquivos;
    for (const QString& a : QDir(dir).entryList({QStringLiteral("callgrind.out-*")}, QDir::Files, QDir::Name))
        arquivos << dir + QLatin1Char('/') + a;
    if (arquivos.isEmpty())
        bench::falhar(QStringLiteral("callgrind wrote no file (see %1/host-valgrind.log)").arg(dir));
    std::map<QString, qulonglong> porTipo;
    std::map<QString, int> fios;
    qulonglong total = 0;
    for (const QString& a : arquivos) {
        const Fio f = lerFio(a, a.endsWith(QLatin1String("-01")));
        porTipo[f.tipo] += f.instrucoes;
        if (f.instrucoes > 0)
            ++fios[f.tipo];
        total += f.instrucoes;
    }
    const auto porCaixa = [&](qulonglong n) { return qulonglong(double(n) / caixas + 0.5); };
    std::printf("instructions per box: %llu\n", porCaixa(total));
    std::printf("instructions per box on the reply path: %llu\n",
                porCaixa(porTipo[QStringLiteral("reading")] + porTipo[QStringLiteral("label")]));
    for (const char* tipo : {"reading", "label", "window", "other"})
        std::printf("  %s thread%s: %llu (%d thread%s)\n", tipo, std::strcmp(tipo, "label") == 0 ? "s" : "",
                    porCaixa(porTipo[QString::fromLatin1(tipo)]), fios[QString::fromLatin1(tipo)],
                    fios[QString::fromLatin1(tipo)] == 1 ? "" : "s");
    std::fflush(stdout);
    const int top = parser.value("top").toInt();
    if (top > 0)
        imprimirFuncoes(arquivos, top, caixas);
    if (parser.isSet("keep"))
        std::printf("callgrind files kept in %s\n", qPrintable(dir));
    return 0;
}
