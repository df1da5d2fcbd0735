// One accepted box on the demo's Torfresma line, measured end to end: the real
// host runs line 3 headless on a fresh copy of the demo database, its labels
// go to the printer simulator, and this program plays the controller. For
// each phase it reports the SQL statements one box costs (the server's count
// of transactions of the database: every statement of the module runs on its
// own) and the time from a box to its "200: " reply, with the label
// confirmation pause set to 0 (the line has no weighing window). A third
// demo phase runs a machine reference after each paced box: as many bare
// statements as a box's, sized to the box's median and paced alike, whose
// p99 is this machine's alone, measured in the same minutes. The history
// phase repeats the paced and back-to-back measures with ten million boxes of history (pre-labels, box
// records, production log; see historico.h); both time the console's grid.
// The last one reads the host's resident memory after 100 boxes and after
// --memory-boxes.
//
//   scripts/pg start && scripts/pg templates
//   build/bin/bench_line_box --pg "$(scripts/pg env)"
#include "banco_bench.h"
#include "grade_bench.h"
#include "historico.h"
#include "processos_bench.h"

#include <QCommandLineParser>
#include <algorithm>
#include <QCoreApplication>
#include <QDateTime>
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
constexpr int kDiasHistorico = 730;
constexpr int kVezesGrade = 200;

void imprimirGrade(const char* fase, const bench::MedidaGrade& m) {
    std::printf("console grid, %s: refresh (first page and figures) median %.2f ms, p99 %.2f ms; first page "
                "alone (%d rows) median %.2f ms, p99 %.2f ms\n",
                fase, m.atualizacaoMediana, m.atualizacaoP99, m.linhasPagina, m.paginaMediana, m.paginaP99);
    std::fflush(stdout);
}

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
    double maximo = 0;
    double declaracoes = 0;
    double servidorMs = 0; // the server's time running the box's statements
    int recusadas = 0;
    int acimaDoAlvo = 0; // boxes over the 10 ms goal
};

// Median, p90, p99, longest and the count over the 10 ms goal of `tempos`.
void distribuir(Medida& m, const QList<double>& tempos) {
    m.mediana = bench::percentil(tempos, 0.5);
    m.p90 = bench::percentil(tempos, 0.9);
    m.p99 = bench::percentil(tempos, 0.99);
    m.maximo = tempos.isEmpty() ? 0 : *std::max_element(tempos.cbegin(), tempos.cend());
    m.acimaDoAlvo = int(std::count_if(tempos.cbegin(), tempos.cend(), [](double ms) { return ms > 10.0; }));
}

// `pausaMs` between a reply and the next box: a line delivers a box every
// second or two, and the window's refresh after a box (its grid and figures)
// runs meanwhile; sent back to back, each box also waits for the previous
// box's refresh.
// With `referencia`, each box is followed by the pause and one run of the
// machine reference, whose times go to `temposReferencia`: both then see the
// same minutes of this machine.
Medida medir(const bench::BancoBench& banco, Linha& linha, int caixas, int pausaMs, QFile* registro,
             const char* fase, bench::CargaServidor* referencia = nullptr,
             QList<double>* temposReferencia = nullptr) {
    for (int i = 0; i < 20; ++i) // warm-up
        linha.caixa();
    const ContagemServidor c0 = contagem(banco);
    QList<double> tempos;
    Medida m;
    for (int i = 0; i < caixas; ++i) {
        if (pausaMs > 0)
            QThread::msleep(ulong(pausaMs));
        const double ms = linha.caixa();
        if (ms < 0)
            ++m.recusadas;
        else
            tempos << ms;
        if (referencia) {
            QThread::msleep(ulong(pausaMs));
            const double rodada = referencia->rodada();
            if (temposReferencia)
                *temposReferencia << rodada;
        }
        if (registro)
            registro->write(QStringLiteral("%1\t%2\t%3\t%4\n")
                                .arg(QLatin1String(fase))
                                .arg(i)
                                .arg(ms, 0, 'f', 3)
                                .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))
                                .toUtf8());
    }
    const ContagemServidor c1 = contagem(banco);
    // The reading of c0 is one transaction of its own.
    m.declaracoes = double(c1.transacoes - c0.transacoes - 1) / caixas;
    m.servidorMs = (c1.ativoMs - c0.ativoMs) / caixas;
    distribuir(m, tempos);
    return m;
}

void imprimir(const char* fase, const Medida& m, int caixas, double idaEVoltaMs) {
    std::printf("%s: %d boxes, %.1f SQL statements per box, box to reply: median %.2f ms, p90 %.2f ms, "
                "p99 %.2f ms, longest %.2f ms, over 10 ms: %d%s\n",
                fase, caixas, m.declaracoes, m.mediana, m.p90, m.p99, m.maximo, m.acimaDoAlvo,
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
        "ten million boxes of history and the console grid, host memory over many boxes."));
    parser.addHelpOption();
    bench::adicionarOpcoesBanco(parser);
    parser.addOption({"boxes", "Boxes measured in each timing phase.", "n", "200"});
    parser.addOption({"history", "Boxes of history added before the second phase.", "n", "10000000"});
    parser.addOption({"pause-ms", "Pause between a reply and the next box in the paced measure.", "ms", "250"});
    parser.addOption({"save-history", "Keep a copy of the database with its history under this name.", "name"});
    parser.addOption({"times", "Write each timed box's phase, number, time in ms and UTC time of its reply to this file.", "file"});
    parser.addOption({"memory-boxes", "Boxes of the memory phase (0: skip it).", "n", "10000"});
    parser.process(app);
    const QString pg = bench::clusterDasOpcoes(parser);
    const int caixas = parser.value("boxes").toInt();
    const qlonglong historico = parser.value("history").toLongLong();
    const int pausa = std::max(0, parser.value("pause-ms").toInt());
    std::unique_ptr<QFile> registro;
    if (parser.isSet("times")) {
        registro = std::make_unique<QFile>(parser.value("times"));
        if (!registro->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            bench::falhar(QStringLiteral("cannot write %1").arg(parser.value("times")));
    }
    const int caixasMemoria = parser.value("memory-boxes").toInt();

    const bench::BancoBench banco(pg, parser.value("template"));
    bench::instalarLimpeza();
    const bench::Impressora impressora;
    const quint16 porta = bench::portaLivre();
    const int preEtiquetas = 5 * (caixas + 20) + caixasMemoria + 100;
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
        demo = medir(banco, linha, caixas, pausa, registro.get(), "demo, paced");
        imprimir(qPrintable(QStringLiteral("demo database, a box every %1 ms after the reply").arg(pausa)), demo,
                 caixas, idaEVolta);
        imprimir("demo database, boxes back to back", medir(banco, linha, caixas, 0, registro.get(), "demo, back to back"),
                 caixas, idaEVolta);
        if (pausa > 0 && demo.mediana > 0) {
            // This machine's share of the paced figures: a load of bare
            // statements, as many as a box's and sized to the box's median,
            // run after each box with the same pause.
            bench::CargaServidor referencia(pg, int(demo.declaracoes + 0.5));
            referencia.calibrar(demo.mediana, pausa);
            QList<double> tempos;
            const Medida alternada = medir(banco, linha, caixas, pausa, registro.get(), "demo, paced, with reference",
                                           &referencia, &tempos);
            imprimir(qPrintable(QStringLiteral("demo database, a box every %1 ms, the reference between").arg(pausa)),
                     alternada, caixas, idaEVolta);
            Medida r;
            distribuir(r, tempos);
            std::printf("  machine reference between those boxes, no module: %d statements in a row on one "
                        "connection, each counting %d rows on the server (sized for a median of %.2f ms): "
                        "median %.2f ms, p90 %.2f ms, p99 %.2f ms, longest %.2f ms, over 10 ms: %d\n",
                        referencia.declaracoes(), referencia.linhas(), demo.mediana, r.mediana, r.p90, r.p99,
                        r.maximo, r.acimaDoAlvo);
            std::fflush(stdout);
        }
        proxima = linha.proxima();
    }

    const bench::MedidaGrade gradeDemo = bench::medirGrade(banco.conninfo(), QDate::currentDate(), 3, kVezesGrade);
    imprimirGrade("demo database, today", gradeDemo);

    std::printf("adding %lld boxes of history over %d days (pre-labels, box records, production log)...\n",
                historico, kDiasHistorico);
    std::fflush(stdout);
    const bench::ResumoHistorico resumo = bench::gerarHistorico(banco.conninfo(), historico, kDiasHistorico);
    std::printf("history written in %.0f s: %lld boxes, %lld of them refused (error rows only)\n", resumo.segundos,
                resumo.caixas, resumo.recusadas);
    // Left to autovacuum, the new rows would be vacuumed during the measure
    // and its transactions counted as the module's.
    for (const char* tabela : {"tabela_pcp", "pre_etiqueta", "lote_entrada", "producao_automatica"})
        banco.executar(QStringLiteral("VACUUM ANALYZE korva_pcp.%1").arg(QLatin1String(tabela)));
    if (parser.isSet("save-history")) {
        // A copy to study the statements' plans on: the template must have no session.
        const QString copia = parser.value("save-history");
        banco.executar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                      "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        bench::BancoBench::executarNoCluster(pg,
                                             QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copia));
        bench::BancoBench::executarNoCluster(
            pg, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copia, banco.nome()));
        std::printf("database with the history saved as %s\n", qPrintable(copia));
    }
    // Today's grid before the boxes with history add to today: the same rows
    // of today as the demo figure had, so the ratio is the history's alone
    // (the day's figures read every row of the day, whatever the history).
    const bench::MedidaGrade gradeHistorico =
        bench::medirGrade(banco.conninfo(), QDate::currentDate(), 3, kVezesGrade);
    imprimirGrade("with history, today", gradeHistorico);
    std::printf("grid refresh with history: %.2fx the demo figure, first page %.2fx (target: within 1.2x)\n",
                gradeDemo.atualizacaoMediana > 0 ? gradeHistorico.atualizacaoMediana / gradeDemo.atualizacaoMediana : 0.0,
                gradeDemo.paginaMediana > 0 ? gradeHistorico.paginaMediana / gradeDemo.paginaMediana : 0.0);
    std::fflush(stdout);
    Medida comHistorico;
    {
        Linha linha(banco.conninfo(), porta);
        linha.continuarEm(proxima);
        comHistorico = medir(banco, linha, caixas, pausa, registro.get(), "history, paced");
        imprimir(qPrintable(QStringLiteral("with history, a box every %1 ms after the reply").arg(pausa)),
                 comHistorico, caixas, idaEVolta);
        imprimir("with history, boxes back to back",
                 medir(banco, linha, caixas, 0, registro.get(), "history, back to back"), caixas, idaEVolta);
        proxima = linha.proxima();
    }
    std::printf("time per box with history: %+.1f %% of the demo figure (target: within 1.2x, +20 %%)\n",
                demo.mediana > 0 ? 100.0 * (comHistorico.mediana - demo.mediana) / demo.mediana : 0.0);
    std::fflush(stdout);
    if (historico > 0)
        imprimirGrade("with history, yesterday (a full day of history)",
                      bench::medirGrade(banco.conninfo(), QDate::currentDate().addDays(-1), 3, kVezesGrade));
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
