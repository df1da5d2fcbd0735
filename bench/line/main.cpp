// One accepted box on the demo's Torfresma line, measured end to end: the real
// host runs line 3 headless on a fresh copy of the demo database, its labels
// go to the printer simulator, and this program plays the controller. For
// each phase it reports the SQL statements one box costs (the server's count
// of transactions of the database: every statement of the module runs on its
// own) and the time from a box to its "200: " reply, with the label
// confirmation pause set to 0 (the line has no weighing window). The second
// phase repeats it with a million rows of history in the box records and the
// production log; the last one reads the host's resident memory after 100
// boxes and after --memory-boxes.
//
//   scripts/pg start && scripts/pg templates
//   build/bin/bench_line_box --pg "$(scripts/pg env)"
#include "banco_bench.h"
#include "processos_bench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

constexpr qlonglong kPrimeiraPreEtiqueta = 8000000001LL;

// The host running line 3 headless, and the controller's connection to it.
class Linha {
public:
    Linha(const QString& conninfo, quint16 porta) {
        bench::iniciarHost(m_host, conninfo, 3, QStringLiteral("ESTACAO01"));
        const QDeadlineTimer prazo(60000);
        for (;;) {
            m_controlador.connectToHost(QHostAddress::LocalHost, porta);
            if (m_controlador.waitForConnected(500))
                break;
            m_controlador.abort();
            if (prazo.hasExpired() || m_host.state() == QProcess::NotRunning)
                bench::falhar(QStringLiteral("the host did not start the line"));
            QThread::msleep(100);
        }
        QThread::msleep(500);
    }
    ~Linha() {
        m_controlador.abort();
        bench::encerrar(m_host);
    }

    // Sends the next box and waits for its reply; the time in ms, or a
    // negative value when the box was refused or got no reply.
    double caixa() {
        const qlonglong pre = m_proxima++;
        const QByteArray padrao = bench::padraoTorfresma(1003, pre);
        QElapsedTimer t;
        t.start();
        m_controlador.write(padrao);
        m_controlador.flush();
        QByteArray resposta;
        while (!resposta.contains(": ") && m_controlador.waitForReadyRead(30000))
            resposta += m_controlador.readAll();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!resposta.startsWith("200: ")) {
            std::fprintf(stderr, "box %lld: %s\n", pre, resposta.isEmpty() ? "no reply" : resposta.constData());
            return -1;
        }
        // A refused label would follow with "400: ERROR_9992...".
        if (m_controlador.waitForReadyRead(5)) {
            std::fprintf(stderr, "box %lld: %s\n", pre, m_controlador.readAll().constData());
            return -1;
        }
        return ms;
    }
    qlonglong proxima() const { return m_proxima; }
    void continuarEm(qlonglong pre) { m_proxima = pre; }
    // Resident memory of the host, kB.
    qlonglong rssKb() const {
        QFile f(QStringLiteral("/proc/%1/status").arg(m_host.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (l.startsWith("VmRSS:"))
                return l.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

private:
    QProcess m_host;
    QTcpSocket m_controlador;
    qlonglong m_proxima = kPrimeiraPreEtiqueta;
};

// What the server has counted for the database so far: transactions (every
// statement of the module is one) and the time spent running statements.
// The server publishes another backend's counts once it has been idle,
// hence the pause.
struct ContagemServidor {
    qlonglong transacoes = 0;
    double ativoMs = 0;
};
ContagemServidor contagem(const bench::BancoBench& banco) {
    QThread::sleep(11);
    const QStringList v = banco.valor(QStringLiteral("SELECT (xact_commit + xact_rollback) || ' ' || active_time "
                                                     "FROM pg_stat_database WHERE datname = current_database()"))
                              .split(QLatin1Char(' '));
    return {v.value(0).toLongLong(), v.value(1).toDouble()};
}

struct Medida {
    double mediana = 0;
    double p90 = 0;
    double p99 = 0;
    double declaracoes = 0;
    double servidorMs = 0; // the server's time running the box's statements
    int recusadas = 0;
};

Medida medir(const bench::BancoBench& banco, Linha& linha, int caixas) {
    for (int i = 0; i < 20; ++i) // warm-up
        linha.caixa();
    const ContagemServidor c0 = contagem(banco);
    QList<double> tempos;
    Medida m;
    for (int i = 0; i < caixas; ++i) {
        const double ms = linha.caixa();
        if (ms < 0)
            ++m.recusadas;
        else
            tempos << ms;
    }
    const ContagemServidor c1 = contagem(banco);
    // The reading of c0 is one transaction of its own.
    m.declaracoes = double(c1.transacoes - c0.transacoes - 1) / caixas;
    m.servidorMs = (c1.ativoMs - c0.ativoMs) / caixas;
    m.mediana = bench::percentil(tempos, 0.5);
    m.p90 = bench::percentil(tempos, 0.9);
    m.p99 = bench::percentil(tempos, 0.99);
    return m;
}

void imprimir(const char* fase, const Medida& m, int caixas, double idaEVoltaMs) {
    std::printf("%s: %d boxes, %.1f SQL statements per box, box to reply: median %.2f ms, p90 %.2f ms, "
                "p99 %.2f ms%s\n",
                fase, caixas, m.declaracoes, m.mediana, m.p90, m.p99,
                m.recusadas ? qPrintable(QStringLiteral(" (%1 refused)").arg(m.recusadas)) : "");
    // Where a box's time goes: the statements' round trips, the server
    // running them, and the rest (the module's own work, its waits, the label).
    const double idas = m.declaracoes * idaEVoltaMs;
    std::printf("  per box: round trips %.2f ms (%.1f x %.3f ms), server running statements %.2f ms, "
                "the rest %.2f ms (median); p99 / round trips = %.1f\n",
                idas, m.declaracoes, idaEVoltaMs, m.servidorMs, std::max(0.0, m.mediana - idas - m.servidorMs),
                idas > 0 ? m.p99 / idas : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "One accepted box on the demo's Torfresma line: statements, time per box, effect of a "
        "million rows of history, host memory over many boxes."));
    parser.addHelpOption();
    parser.addOption({"pg", "libpq connection string of the cluster, without dbname (default $KORVA_TEST_PG).",
                      "conninfo", qEnvironmentVariable("KORVA_TEST_PG")});
    parser.addOption({"template", "Template database with the demo plant.", "name", "korva_demo_tpl"});
    parser.addOption({"boxes", "Boxes measured in each timing phase.", "n", "200"});
    parser.addOption({"history", "Rows of history added to the box records and the production log.", "n",
                      "1000000"});
    parser.addOption({"memory-boxes", "Boxes of the memory phase (0: skip it).", "n", "10000"});
    parser.process(app);
    if (parser.value("pg").isEmpty())
        bench::falhar(QStringLiteral("give --pg \"$(scripts/pg env)\" (the private cluster must be running)"));
    const int caixas = parser.value("boxes").toInt();
    const int historico = parser.value("history").toInt();
    const int caixasMemoria = parser.value("memory-boxes").toInt();

    const bench::BancoBench banco(parser.value("pg"), parser.value("template"));
    bench::instalarLimpeza();
    const bench::Impressora impressora;
    const quint16 porta = bench::portaLivre();
    const int preEtiquetas = 2 * (caixas + 20) + caixasMemoria + 100;
    banco.executar(QStringLiteral(
        "UPDATE korva_pcp.linha_producao SET port_automatizacao = %1, imprime_etiqueta_erro = 0 "
        " WHERE id_linha_producao = 3;"
        "UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = 'tcp://127.0.0.1:%2';"
        // Enough to produce for every box of the run.
        "UPDATE korva_pcp.item_tabela_pcp i SET quantidade_produzir = 1e9 FROM korva_pcp.tabela_pcp t"
        " WHERE t.id_tabela_pcp = i.id_tabela_pcp AND t.id_linha_producao = 3 AND i.situacao = 'A';"
        "INSERT INTO korva_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, amostra,"
        " data_criacao) SELECT %3 + n, 3, 3, 'N', LOCALTIMESTAMP(0) FROM generate_series(0, %4) n;")
                       .arg(porta)
                       .arg(impressora.porta())
                       .arg(kPrimeiraPreEtiqueta)
                       .arg(preEtiquetas));

    banco.executar(QStringLiteral("VACUUM ANALYZE korva_pcp.pre_etiqueta"));

    const double idaEVolta = banco.idaEVoltaMs();
    std::printf("one statement's round trip to the server: %.3f ms (median)\n", idaEVolta);
    qlonglong proxima = kPrimeiraPreEtiqueta;
    Medida demo;
    {
        Linha linha(banco.conninfo(), porta);
        demo = medir(banco, linha, caixas);
        proxima = linha.proxima();
    }
    imprimir("demo database", demo, caixas, idaEVolta);

    std::printf("adding %d rows of history to korva_pcp.lote_entrada and korva_pcp.producao_automatica...\n",
                historico);
    std::fflush(stdout);
    banco.executar(QStringLiteral(
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,"
        " peso, quantidade, tipo_movimento, especie_movimento, estorno, segunda_via, reprocessamento, reimpressao,"
        " producao, liberado, cancelado, utiliza_processo_producao, id_linha_producao, data_etiqueta)"
        " SELECT 900000000000 + n, lpad(n::text, 11, '0'), current_date - 1 - n % 730, 1 + n % 4, 20, 2, 1, 'PRD',"
        " 0, 0, 0, 0, 1, 0, 0, 0, 1 + n % 4, current_date - 1 - n % 730 FROM generate_series(1, %1) n;"
        "INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta,"
        " id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro,"
        " origem_automatica) SELECT 900000000000 + n, 1 + n % 4, 7000000000 + n, 900000000000 + n,"
        " current_date - 1 - n % 730, current_date - 1 - n % 730 + interval '8 hours', 'korva',"
        " '000001003' || lpad((7000000000 + n)::text, 10, '0') || 'R1X02%21350g', 'Gerado Lote Entrada', 1"
        " FROM generate_series(1, %1) n;"
        )
                       .arg(historico));
    // Left to autovacuum, the new rows would be vacuumed during the measure
    // and its transactions counted as the module's.
    banco.executar(QStringLiteral("VACUUM ANALYZE korva_pcp.lote_entrada"));
    banco.executar(QStringLiteral("VACUUM ANALYZE korva_pcp.producao_automatica"));
    Medida comHistorico;
    {
        Linha linha(banco.conninfo(), porta);
        linha.continuarEm(proxima);
        comHistorico = medir(banco, linha, caixas);
        proxima = linha.proxima();
    }
    imprimir("with history", comHistorico, caixas, idaEVolta);
    std::printf("time per box with history: %+.1f %% of the demo figure (target: within 20 %%)\n",
                demo.mediana > 0 ? 100.0 * (comHistorico.mediana - demo.mediana) / demo.mediana : 0.0);
    std::fflush(stdout);

    if (caixasMemoria > 100) {
        Linha linha(banco.conninfo(), porta);
        linha.continuarEm(proxima);
        int recusadas = 0;
        for (int i = 0; i < 100; ++i)
            recusadas += linha.caixa() < 0;
        const qlonglong rss100 = linha.rssKb();
        for (int i = 100; i < caixasMemoria; ++i)
            recusadas += linha.caixa() < 0;
        const qlonglong rssN = linha.rssKb();
        std::printf("host resident memory: %lld kB after 100 boxes, %lld kB after %d boxes: %+.1f %% "
                    "(target: within 10 %%)%s\n",
                    rss100, rssN, caixasMemoria, rss100 > 0 ? 100.0 * double(rssN - rss100) / double(rss100) : 0.0,
                    recusadas ? qPrintable(QStringLiteral(", %1 boxes refused").arg(recusadas)) : "");
    }
    return 0;
}
