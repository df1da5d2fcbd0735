// Many stations on one server: N real host processes (default 20), each
// running a Torfresma line of its own headless, fed by its own controller
// (played here over TCP) and printing to its own printer simulator, against
// one copy of the demo database. One station runs alone first, with the same
// pacing, as the reference; then all N run together. It prints the time from
// a box to its reply for both and their ratio, the server's lock waits and
// deadlocks during the N-station phase, the accounting of every box (sent,
// answered, logged in producao_automatica, labelled) and the separation lots
// the stations opened, the first ones at the same moment.
//
//   scripts/pg start && scripts/pg templates
//   build/bin/bench_stations --pg "$(scripts/pg env)" [--stations 20] [--boxes 100] [--interval-ms
//   2000]
//
// The lock waits come from the server's log (--server-log; by default the
// private cluster's, beside its data folder), which the benchmark reads
// through pg_read_file: it needs a superuser, as the private cluster's is.
#include "banco_bench.h"
#include "controlador.h"
#include "esperas_servidor.h"
#include "montagem.h"
#include "processos_bench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What the exit handler puts back: the server's settings, the database.
std::unique_ptr<bench::BancoBench> g_banco;
std::unique_ptr<EsperasServidor> g_esperas;

// The order matters: EsperasServidor holds the BancoBench by reference and desligar runs SQL
// through it, so the settings go back and that object goes before the database. Both pointers are
// null afterwards, so a further call does nothing.
void limparServidor() {
    if (g_esperas)
        g_esperas->desligar();
    g_esperas.reset();
    g_banco.reset();
}

// The command line overwrites each of these. `caixas` leaves out the warm-up, so a station sends
// caixas + aquecimento boxes in a phase, 103 with the defaults.
struct Opcoes {
    int estacoes = 20;
    int caixas = 100;
    int aquecimento = 3;
    int intervaloMs = 2000;
    int limiteRespostaMs = 30000;
    double loteKg = 100;
};

// Keeps the first three fields of the file: "0.52 0.58 0.59 1/467 12345" gives "0.52 0.58 0.59".
// Where the file cannot be opened the report shows "?" and the run goes on.
QString cargaDaMaquina() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
               : QStringLiteral("?");
}

// Runs the controllers' schedules until each has sent and seen answered its
// boxes, or has stopped; false when the phase's time ran out.
// With `rajada`, the first boxes of all stations go at the same moment, and
// `aposRajada` runs once all of them are answered.
bool rodarFase(const std::vector<Controlador*>& controladores, const Opcoes& o, bool rajada,
               const std::function<void()>& aposRajada = {}) {
    // One clock for all stations, so that their phases and the common first box count from the
    // same zero.
    QElapsedTimer relogio;
    relogio.start();
    // The first boxes of all stations at the same moment: the stations open
    // their first separation lot of the day together.
    const qint64 inicioMs = 200;
    for (Controlador* c : controladores) {
        Controlador::Plano p;
        p.caixas = o.caixas + o.aquecimento;
        p.aquecimento = o.aquecimento;
        p.intervaloMs = o.intervaloMs;
        // bounded() leaves out its upper end: with an interval of 2000 the phase falls in
        // 200..2199 ms. The random phase spreads the stations over the interval, so the paced
        // boxes do not all arrive together.
        p.faseMs = inicioMs + QRandomGenerator::global()->bounded(o.intervaloMs);
        // In a burst the first box ignores the station's phase and goes at 200 ms; the later ones
        // still follow faseMs. Otherwise the first box is due at the phase as well.
        p.primeiraMs = rajada ? inicioMs : p.faseMs;
        p.limiteRespostaMs = o.limiteRespostaMs;
        c->iniciar(p, relogio);
    }
    QEventLoop laco;
    // Starts as true when there is no burst, so aposRajada is then never called.
    bool rajadaRespondida = !rajada;
    // Runs at every change of any controller. It first looks for the end of the burst, then leaves
    // the loop once no station has boxes pending. A stopped station counts as done in both tests;
    // otherwise one broken station would hold the whole phase until the deadline.
    const auto verificar = [&] {
        if (!rajadaRespondida &&
            std::all_of(controladores.begin(), controladores.end(), [](const Controlador* c) {
                return c->respondidasNaFase() >= 1 || c->parou();
            })) {
            // Set before the call, so aposRajada runs once per phase however many changes follow.
            rajadaRespondida = true;
            if (aposRajada)
                aposRajada();
        }
        for (const Controlador* c : controladores)
            if (!c->terminou() && !c->parou())
                return;
        laco.quit();
    };
    // The loop is the receiver of these connections, which lets the code after exec() remove just
    // them and leave a controller's other connections alone.
    for (Controlador* c : controladores)
        QObject::connect(c, &Controlador::mudou, &laco, verificar);
    bool noPrazo = true;
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, &laco, [&] {
        noPrazo = false;
        laco.quit();
    });
    // Time for the whole schedule plus two intervals, one full reply timeout and 30 s to spare.
    // With the defaults: (100 + 3 + 2) * 2000 + 30000 + 30000 = 270000 ms. The product is taken in
    // 64 bits, since boxes times interval can pass the range of int.
    prazo.start(
        int(qint64(o.caixas + o.aquecimento + 2) * o.intervaloMs + o.limiteRespostaMs + 30000));
    // Checks once from inside the loop. If every controller had already finished or stopped, no
    // further signal would come, and a quit() before exec() has no effect.
    QTimer::singleShot(0, &laco, verificar);
    laco.exec();
    // `verificar` holds this function's locals by reference, while the controllers live on into
    // the next phase, so the connections must end here.
    for (Controlador* c : controladores)
        QObject::disconnect(c, &Controlador::mudou, &laco, nullptr);
    return noPrazo;
}

struct Tempos {
    double mediana = 0, p90 = 0, p99 = 0, maximo = 0;
    qsizetype n = 0;
};
// The percentile at 1.0 is the maximum.
Tempos tempos(const QList<double>& v) {
    return {bench::percentil(v, 0.5), bench::percentil(v, 0.9), bench::percentil(v, 0.99),
            bench::percentil(v, 1.0), v.size()};
}
void imprimirTempos(const char* fase, const Tempos& t) {
    std::printf("%s: %lld boxes timed, box to reply: median %.2f ms, p90 %.2f ms, p99 %.2f ms, max "
                "%.2f ms\n",
                fase, qlonglong(t.n), t.mediana, t.p90, t.p99, t.maximo);
}

} // namespace

// Sets up the database, printers and station rows, runs one station alone and then all of them,
// and checks the results against the database and the printers. Problems found from the first
// phase on are gathered as text in `falhas`, so that one run reports all of them; only setup
// errors and a station that does not start end it earlier.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "N stations (host processes, each a Torfresma line with its own controller and printer) "
        "against one PostgreSQL: time per box against one station alone, lock waits, deadlocks, "
        "every box accounted for, separation lots opened at the same moment."));
    parser.addHelpOption();
    bench::adicionarOpcoesBanco(parser);
    parser.addOption({"stations", "Stations (host processes).", "n", "20"});
    parser.addOption({"boxes", "Boxes timed per station in each phase.", "n", "100"});
    parser.addOption(
        {"warmup", "Boxes per station and phase sent before the timed ones.", "n", "3"});
    parser.addOption(
        {"interval-ms", "A box every this many ms per station (random phase).", "ms", "2000"});
    parser.addOption(
        {"lot-kg", "Separation lot limit of the stations' export destination (a box is 20.55 kg).",
         "kg", "100"});
    parser.addOption({"reply-timeout-ms", "Longest wait for a box's reply.", "ms", "30000"});
    parser.addOption(
        {"server-log", "The server's log file (default: the private cluster's).", "path"});
    parser.process(app);
    const QString pg = bench::clusterDasOpcoes(parser);
    Opcoes o;
    o.estacoes = parser.value("stations").toInt();
    o.caixas = parser.value("boxes").toInt();
    o.aquecimento = parser.value("warmup").toInt();
    o.intervaloMs = parser.value("interval-ms").toInt();
    o.limiteRespostaMs = parser.value("reply-timeout-ms").toInt();
    o.loteKg = parser.value("lot-kg").toDouble();
    if (o.estacoes < 1 || o.estacoes > 99 || o.caixas < 1 || o.aquecimento < 1 ||
        o.intervaloMs < 1 || o.limiteRespostaMs < 1 || o.loteKg <= 0)
        bench::falhar(QStringLiteral(
            "bad option value (stations 1..99; boxes, warmup, times and lot above 0)"));

    // The cleanup is registered before the objects it cleans exist; limparServidor copes with null
    // pointers, so a failure at any point from here on can run it.
    bench::instalarLimpeza();
    bench::aoSair(limparServidor);
    g_banco = std::make_unique<bench::BancoBench>(pg, parser.value("template"));
    const bench::BancoBench& banco = *g_banco;
    // Made before the slow setup, because its constructor stops the run when the server's log
    // cannot be read.
    g_esperas = std::make_unique<EsperasServidor>(banco, parser.value("server-log"));

    // The printers come before the stations, since montarEstacoes writes their ports into the
    // station rows. Printer i belongs to station i in all the lists below.
    std::vector<std::unique_ptr<bench::Impressora>> impressoras;
    QList<quint16> portasImpressora;
    for (int i = 0; i < o.estacoes; ++i) {
        impressoras.push_back(std::make_unique<bench::Impressora>());
        portasImpressora << impressoras.back()->porta();
    }
    // Each station: its warm-up and timed boxes of both phases, and spare ones.
    const int porEstacao = 2 * (o.caixas + o.aquecimento) + 10;
    // With the defaults a station gets 2 * (100 + 3) + 10 = 216 pre-labels. Only the first station
    // uses up both phases' share, but all get the same number.
    const QList<EstacaoMontada> estacoes =
        montarEstacoes(banco, portasImpressora, porEstacao, o.loteKg);
    const QString linhas = listaLinhas(estacoes);

    std::printf("%d stations on one server, each its own host process, line, controller and "
                "printer; a box every "
                "%d ms per station (random phase), %d timed boxes per station after %d warm-up "
                "boxes; machine "
                "load (1, 5, 15 min) %s, %d cores\n",
                o.estacoes, o.intervaloMs, o.caixas, o.aquecimento, qPrintable(cargaDaMaquina()),
                QThread::idealThreadCount());
    // Output to a pipe or file is buffered; flushing shows the progress before a phase that can
    // take minutes.
    std::fflush(stdout);

    QTemporaryDir saidas; // the hosts' standard output, kept when something fails
    bench::apagarNaSaida(saidas.path());
    std::vector<std::unique_ptr<QProcess>> hosts;
    std::vector<std::unique_ptr<Controlador>> controladores;
    // Adds a host and its controller together, and must be called in the order of `estacoes`: the
    // checks further down use one index for the host, controller, printer and station.
    const auto iniciar = [&](const EstacaoMontada& e) {
        hosts.push_back(std::make_unique<QProcess>());
        bench::iniciarHost(*hosts.back(), banco.conninfo(), e.linha, e.nome,
                           saidas.filePath(e.nome + QStringLiteral(".log")));
        controladores.push_back(std::make_unique<Controlador>(
            e.nome, e.portaControlador, e.codigoProduto, e.primeiraPreEtiqueta));
    };
    // Connects the controllers from index `de` on, so that the second phase skips the station
    // already connected. Each has up to 180000 ms, three minutes, for its host to open the port.
    // If it does not, the folder is kept first, because the message points to a log inside it.
    const auto conectar = [&](std::size_t de) {
        for (std::size_t i = de; i < controladores.size(); ++i) {
            if (controladores[i]->conectar(180000))
                continue;
            const EstacaoMontada& e = estacoes[qsizetype(i)];
            bench::manterPasta(saidas.path());
            bench::falhar(QStringLiteral("%1 (line %2) did not start its line; its output: %3")
                              .arg(e.nome)
                              .arg(e.linha)
                              .arg(saidas.filePath(e.nome + QStringLiteral(".log"))));
        }
    };
    QStringList falhas;
    // Called once, after both phases, so no controller's text enters the list twice.
    const auto recolherFalhas = [&] {
        for (const auto& c : controladores)
            for (const QString& f : c->falhas())
                falhas << c->nome() + QStringLiteral(": ") + f;
    };
    // Plain pointers to the controllers that exist at the time of the call: one in the first
    // phase, all N in the second. Ownership stays with `controladores`.
    const auto todos = [&] {
        std::vector<Controlador*> v;
        for (const auto& c : controladores)
            v.push_back(c.get());
        return v;
    };

    // One station alone, paced as the N will be.
    iniciar(estacoes[0]);
    conectar(0);
    // No burst here: a single station has nobody to meet, so its first box follows its phase like
    // the others.
    if (!rodarFase(todos(), o, false))
        falhas << QStringLiteral("one station alone: the phase did not end in time");
    // Taken now, because this controller runs again in the next phase and keeps only the times of
    // its last one.
    const Tempos sozinha = tempos(controladores[0]->temposMs());
    imprimirTempos("one station alone", sozinha);
    std::fflush(stdout);

    // All N: the others start, then every station sends its first box at
    // the same moment.
    for (qsizetype i = 1; i < estacoes.size(); ++i)
        iniciar(estacoes[i]);
    conectar(1);
    // Switched on only after every line is up, so that waits from the hosts' start do not count
    // towards the phase.
    g_esperas->ligar();
    const QString cargaAntes = cargaDaMaquina();
    // The mark is set when every station has its first reply or has stopped. It parts the log into
    // the burst and the paced boxes.
    if (!rodarFase(todos(), o, true, [] { g_esperas->marcar(); }))
        falhas << QStringLiteral("%1 stations: the phase did not end in time").arg(o.estacoes);
    const QString cargaDepois = cargaDaMaquina();
    const auto [esperasRajada, esperas] = g_esperas->medir();
    g_esperas->desligar();
    recolherFalhas();

    // The times of all stations go into one list, so the p99 is that of every box and not a mean
    // of each station's p99. With 20 stations and 100 boxes that is 2000 values.
    QList<double> juntos;
    for (const auto& c : controladores)
        juntos += c->temposMs();
    const Tempos todas = tempos(juntos);
    imprimirTempos(qPrintable(QStringLiteral("%1 stations together").arg(o.estacoes)), todas);
    // The ratio is all stations over one alone: 12 ms against 8 ms prints 1.50. If the first phase
    // timed nothing, its percentile is not above 0 and the ratio prints as 0.00 instead of
    // dividing by zero. The goal is only printed; missing it adds no failure.
    std::printf("  p99 %d stations / one alone: %.2f (goal: within 2), median: %.2f; machine load "
                "before %s, "
                "after %s\n",
                o.estacoes, sozinha.p99 > 0 ? todas.p99 / sozinha.p99 : 0.0,
                sozinha.mediana > 0 ? todas.mediana / sozinha.mediana : 0.0, qPrintable(cargaAntes),
                qPrintable(cargaDepois));

    // Lock waits and deadlocks while the N ran.
    const auto imprimirEsperas = [](const char* quando, const EsperasServidor::Resultado& e) {
        // The count comes from the "still waiting" reports, the longest and the total from the
        // waits that ended. A wait with no "acquired" line, such as one cut short by a deadlock,
        // is therefore in the count but not in the times.
        double soma = 0;
        for (double ms : e.esperasMs)
            soma += ms;
        QStringList tipos;
        for (auto it = e.porTipo.cbegin(); it != e.porTipo.cend(); ++it)
            tipos << QStringLiteral("%1 x %2 (longest %3 ms)")
                         .arg(it.value())
                         .arg(it.key())
                         .arg(e.maisLonga.value(it.key()), 0, 'f', 2);
        std::printf("lock waits over 1 ms %s: %d, longest %.2f ms, total %.1f ms%s%s\n", quando,
                    e.aindaEsperando, bench::percentil(e.esperasMs, 1.0), soma,
                    tipos.isEmpty() ? "" : ": ", qPrintable(tipos.join(QStringLiteral("; "))));
    };
    imprimirEsperas("while the first boxes of all stations went at the same moment", esperasRajada);
    imprimirEsperas("in the paced boxes after them", esperas);
    // medir splits the log lines between the two parts, so they are added; the pg_stat_database
    // figure covers the whole phase and sits in the first part alone.
    const int deadlocksLog = esperasRajada.deadlocksLog + esperas.deadlocksLog;
    std::printf("deadlocks: %lld (pg_stat_database), %d in the server log\n",
                esperasRajada.deadlocks, deadlocksLog);
    // Both sources report the same deadlocks, so the larger figure is taken and not the sum: 2 in
    // each gives 2.
    if (esperasRajada.deadlocks > 0 || deadlocksLog > 0)
        falhas << QStringLiteral("%1 deadlocks")
                      .arg(std::max<qlonglong>(esperasRajada.deadlocks, deadlocksLog));

    // Every box: sent, answered, logged as a box record, labelled.
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if (hosts[i]->state() != QProcess::Running)
            falhas << QStringLiteral("the host of %1 ended during the run (%2)")
                          .arg(estacoes[qsizetype(i)].nome,
                               hosts[i]->exitStatus() == QProcess::CrashExit
                                   ? QStringLiteral("killed by a signal")
                                   : QStringLiteral("exit code %1").arg(hosts[i]->exitCode()));
    // A label can reach the printer after the controller has its reply, so the count is given up
    // to 15 s to catch up. Running out of time is no failure by itself; the comparison per station
    // below reports what is missing.
    QDeadlineTimer prazoEtiquetas(15000);
    const auto etiquetasCompletas = [&] {
        // Only too few labels keep the wait going. Too many also end it, and are caught below by
        // the test for equality.
        for (std::size_t i = 0; i < controladores.size(); ++i)
            if (impressoras[i]->trabalhos() < controladores[i]->aceitas())
                return false;
        return true;
    };
    while (!etiquetasCompletas() && !prazoEtiquetas.hasExpired())
        QThread::msleep(50);
    int enviadas = 0, aceitas = 0, registros = 0, outros = 0, etiquetas = 0;
    for (std::size_t i = 0; i < controladores.size(); ++i) {
        const Controlador& c = *controladores[i];
        const EstacaoMontada& e = estacoes[qsizetype(i)];
        // Two counts in one text, such as "206 0": rows with the success message and a lot, and
        // all other rows. IS DISTINCT FROM also counts a row without a message among the others,
        // so every row of the line falls in exactly one of them.
        const QStringList r =
            banco
                .valor(QStringLiteral(
                           "SELECT count(*) FILTER (WHERE mensagem_erro = 'Gerado Lote "
                           "Entrada' AND id_lote_entrada IS NOT NULL) || ' ' || "
                           "count(*) FILTER (WHERE mensagem_erro IS DISTINCT FROM "
                           "'Gerado Lote Entrada' OR id_lote_entrada IS NULL)"
                           " FROM korva_pcp.producao_automatica WHERE id_linha_producao = %1")
                           .arg(e.linha))
                .split(QLatin1Char(' '));
        const int reg = r.value(0).toInt(), out = r.value(1).toInt(),
                  lab = impressoras[i]->trabalhos();
        // The counts cover both phases, as the rows of the line do. With the defaults the first
        // station sends 206 boxes and each other one 103, so 20 stations send 2163.
        enviadas += c.enviadas();
        aceitas += c.aceitas();
        registros += reg;
        outros += out;
        etiquetas += lab;
        // Compared station by station, since in the totals one box too many on a line could hide
        // one missing on another.
        const bool certo =
            c.enviadas() == c.aceitas() && reg == c.aceitas() && out == 0 && lab == c.aceitas();
        if (!certo)
            falhas
                << QStringLiteral(
                       "%1 (line %2): sent %3, answered 200 %4, box records %5, other log rows %6, "
                       "labels %7")
                       .arg(e.nome)
                       .arg(e.linha)
                       .arg(c.enviadas())
                       .arg(c.aceitas())
                       .arg(reg)
                       .arg(out)
                       .arg(lab);
    }
    std::printf("boxes (both phases, %d lines): sent %d, answered \"200\" %d, box records in "
                "producao_automatica %d, other log rows %d, labels printed %d%s\n",
                o.estacoes, enviadas, aceitas, registros, outros, etiquetas,
                enviadas == aceitas && aceitas == registros && outros == 0 && etiquetas == aceitas
                    ? ": every box accounted for on every line"
                    : ": MISMATCH");

    // Separation lots: distinct numbers per date, and the ones the first,
    // simultaneous boxes opened.
    QStringList primeiras;
    // The first box of the last phase, so for the first station it is the one from the burst and
    // not the one it sent alone.
    for (const auto& c : controladores)
        primeiras << QString::number(c->primeiraDaFase());
    // One text of eight numbers, used by position: 0 lots, 1 distinct date and number pairs, 2
    // products, 3 lowest and 4 highest number, 5 dates, 6 lots of the burst's boxes, 7 weighed
    // boxes without a lot. A change of order in the query must be followed in the indexes below.
    const QStringList lotes =
        banco
            .valor(QStringLiteral(
                       "SELECT count(*) || ' ' || count(DISTINCT (data_lote, sequencia_lote)) || ' "
                       "' ||"
                       " count(DISTINCT sequencial_produto) || ' ' || "
                       "coalesce(min(sequencia_lote), 0) || ' ' ||"
                       " coalesce(max(sequencia_lote), 0) || ' ' || count(DISTINCT data_lote) || ' "
                       "' ||"
                       " (SELECT count(DISTINCT id_lote_separacao) FROM korva_pcp.pre_etiqueta"
                       "   WHERE id_pre_etiqueta IN (%1) AND sequencia_etiqueta = 1) || ' ' ||"
                       " (SELECT count(*) FROM korva_pcp.pre_etiqueta p WHERE p.id_linha_producao "
                       "IN (%2)"
                       "   AND p.peso_liquido IS NOT NULL AND p.id_lote_separacao IS NULL)"
                       " FROM korva_pcp.lote_separacao")
                       .arg(primeiras.join(QStringLiteral(", ")), linhas))
            .split(QLatin1Char(' '));
    // 45 lots with 45 distinct pairs pass; 45 with 44 means that two share a number on one date.
    // The test above 0 is needed because an empty table would also give equal counts.
    const bool lotesDistintos = lotes.value(0) == lotes.value(1) && lotes.value(0).toInt() > 0;
    std::printf("separation lots: %s lots of %s products on %s date(s), numbers %s..%s, %s; the "
                "first boxes of "
                "the %d stations, sent at the same moment, opened %s lots (a station whose lot had "
                "room kept it); "
                "weighed boxes without a lot: %s\n",
                qPrintable(lotes.value(0)), qPrintable(lotes.value(2)), qPrintable(lotes.value(5)),
                qPrintable(lotes.value(3)), qPrintable(lotes.value(4)),
                lotesDistintos ? "every (date, number) distinct" : "NUMBERS REPEATED OR NO LOT",
                o.estacoes, qPrintable(lotes.value(6)), qPrintable(lotes.value(7)));
    if (!lotesDistintos || lotes.value(7) != QLatin1String("0"))
        falhas << QStringLiteral("separation lots are not right");
    // Tests nothing itself but reads `falhas`, so it has to come after the last check that adds to
    // it.
    std::printf("reading threads: %s\n",
                falhas.isEmpty() ? "every station answered every box, no exception row: none ended"
                                 : "see the failures below");

    // Comes before limparServidor, which gives up the database the hosts were started on.
    bench::encerrarTodos();
    if (!falhas.isEmpty()) {
        std::fflush(stdout);
        // QTemporaryDir would delete the folder in its destructor, and its path was also handed to
        // apagarNaSaida; both have to be told to keep it, since the message names it.
        saidas.setAutoRemove(false);
        bench::manterPasta(saidas.path());
        for (const QString& f : falhas)
            std::fprintf(stderr, "FAILED: %s\n", qPrintable(f));
        bench::falhar(QStringLiteral("%1 failures; the hosts' output is in %2")
                          .arg(falhas.size())
                          .arg(saidas.path()));
    }
    // The controllers go first, then the server is put back while the QCoreApplication still
    // exists; left to themselves, the two globals would be destroyed only after main returns.
    controladores.clear();
    limparServidor();
    return 0;
}
