// The headless station's metrics endpoint: after accepted, refused and
// unlabelled boxes its counts are the production log's, promtool takes its
// text, and a real Prometheus server scraping it on loopback answers the
// box count.
#include "porta_tcp_livre.h"
#include "processo_sim.h"
#include "simulador_impressora.h"
#include "support/processo_filho.h"
#include "support/test_database.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <csignal>
#include <gtest/gtest.h>

using korva::test::esperarAte;
using korva::test::ProcessoSim;
using korva::test::TestDatabase;

namespace {

// KORVA_HOST_PATH has to expand to a quoted string, because QStringLiteral only takes a literal.
const QString kHost = QStringLiteral(KORVA_HOST_PATH);

// One GET, its body ("" when it failed).
QByteArray obter(QNetworkAccessManager& rede, const QUrl& url) {
    // get() returns at once with a reply that is still running, so the wait comes before its error
    // and body are read. A refused connection ends as an error and gives "", which lets the
    // polling loops below simply try again.
    QNetworkReply* r = rede.get(QNetworkRequest(url));
    esperarAte([r] { return r->isFinished(); }, 10000);
    const QByteArray corpo = r->error() == QNetworkReply::NoError ? r->readAll() : QByteArray();
    // The manager keeps a finished reply until it is itself destroyed; without this the polling
    // loops would pile up one reply per request.
    r->deleteLater();
    return corpo;
}

// The value of one sample of the text ("" when it is not there).
QString amostra(const QByteArray& texto, const QString& nome) {
    // The name is escaped because a labelled sample such as
    // korva_boxes_refused_total{code="ERROR_0004"} holds characters that mean something in a
    // pattern. Multiline mode ties ^ and $ to one line, and the space after the name keeps out
    // longer names that begin the same way, as well as the # HELP and # TYPE lines. From
    // "korva_boxes_accepted_total 3" it captures "3".
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(nome) + QStringLiteral(" (\\S+)$"),
                                QRegularExpression::MultilineOption);
    // A failed match captures a null string, which compares equal to "" but not to "0", so a
    // missing sample cannot pass for a zero count.
    return re.match(QString::fromUtf8(texto)).captured(1);
}

QString numeroDoBanco(const TestDatabase& db, const std::string& sql) {
    // The count stays text, so it compares directly with what amostra() cuts from the scrape: "3"
    // against "3".
    return QString::fromStdString(db.scalar(sql));
}

} // namespace

TEST(MetricasHost, CountsAreTheLogsAndPrometheusScrapesThem) {
    TestDatabase db{"korva_demo_tpl"};
    korva::test::SimuladorImpressora impressora;
    const quint16 portaLinha = korva::test::portaTcpLivre();
    db.exec("UPDATE korva_pcp.linha_producao SET port_automatizacao = " + std::to_string(portaLinha) +
            ", imprime_etiqueta_erro = 0 WHERE id_linha_producao = 3");
    // There is no WHERE, so every row of the table points at the simulated printer, whichever one
    // the station reads.
    db.exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = '" + impressora.endereco().toStdString() +
            "'");
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const quint16 portaMetricas = korva::test::portaTcpLivre();
    const QString ini = pasta.filePath(QStringLiteral("korva.ini"));
    {
        // The block closes the file, which flushes it to disk before the station is started and
        // reads it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[metricas]\nendereco=127.0.0.1:%1\n").arg(portaMetricas).toUtf8());
    }

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVA_SETTINGS"), ini);
    // The test's own environment is inherited, so a KORVA_METRICAS set there is dropped; the ini
    // file is meant to decide the address.
    env.remove(QStringLiteral("KORVA_METRICAS"));
    host.setProcessEnvironment(env);
    host.setProgram(kHost);
    host.setArguments({QStringLiteral("--db"), QString::fromStdString(db.connInfo()), QStringLiteral("--station"),
                       QStringLiteral("ESTACAO01"), QStringLiteral("--headless"), QStringLiteral("--line"),
                       QStringLiteral("3")});
    korva::test::encerrarComOTeste(host);
    host.start();
    QByteArray saida;
    ASSERT_TRUE(esperarAte(
        [&] {
            // The output is gathered over several reads, since the status text may arrive in
            // pieces. The wait also ends when the process dies, so a failed start shows up at once
            // and not after 60 seconds; the check on Running below tells the two outcomes apart.
            saida += host.readAllStandardOutput();
            return saida.contains("status ERP Disponível - Aguardando...") || host.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_EQ(host.state(), QProcess::Running) << host.readAllStandardError().toStdString();

    QNetworkAccessManager rede;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/metrics").arg(portaMetricas));
    QByteArray texto = obter(rede, url);
    // A first scrape before any box fixes the starting point: the accepted counter must already be
    // present with "0", not appear with the first box.
    EXPECT_EQ(amostra(texto, QStringLiteral("korva_line_running")), QStringLiteral("1")) << texto.toStdString();
    EXPECT_EQ(amostra(texto, QStringLiteral("korva_boxes_accepted_total")), QStringLiteral("0"));

    // Three good boxes, one of a pre-label that does not exist, one scale failure...
    const QString conn = QString::fromStdString(db.connInfo());
    const QString controlador = QStringLiteral("127.0.0.1:%1").arg(portaLinha);
    ProcessoSim torfresma;
    // Five boxes come from this one run: three good ones answered 200, then the unknown pre-label
    // and the fail word answered 400. The reply counts are asserted first, so a wrong metric later
    // cannot be blamed on the boxes sent.
    torfresma.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                      {"--connect", controlador, "--box", "1003:1:1:21000", "--from-db", conn, "--line", "3",
                       "--count", "3", "--fail-word", "erro10", "--reply-timeout", "30000", "--linger", "0"});
    ASSERT_TRUE(torfresma.terminar(120000));
    ASSERT_EQ(torfresma.linhasCom("reply 200: ").size(), 3) << qPrintable(torfresma.linhas().join('\n'));
    ASSERT_EQ(torfresma.linhasCom("reply 400: ").size(), 2) << qPrintable(torfresma.linhas().join('\n'));
    // ...and one recorded while the printer is out of paper: no label.
    ASSERT_TRUE(impressora.mudarModo(QStringLiteral("paper-out")));
    // The printer is switched before this box is sent. The box is answered 400 like a refusal, but
    // the log ties it to an id_lote_entrada, and that is what sets unlabelled apart from refused
    // in the queries below.
    ProcessoSim semPapel;
    semPapel.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA), {"--connect", controlador, "--from-db", conn, "--line",
                                                           "3", "--count", "1", "--reply-timeout", "60000",
                                                           "--linger", "0"});
    ASSERT_TRUE(semPapel.terminar(120000));
    ASSERT_EQ(semPapel.linhasCom("reply 400: ERROR_9992").size(), 1) << qPrintable(semPapel.linhas().join('\n'));

    // The box is counted once the cycle has answered and logged it.
    ASSERT_TRUE(esperarAte(
        [&] {
            // Six cycles are the 3 accepted, 2 refused and 1 unlabelled boxes. Each poll
            // overwrites texto, so the scrape that reached six is the one all the checks on texto
            // below use, promtool's included.
            texto = obter(rede, url);
            return amostra(texto, QStringLiteral("korva_box_cycle_seconds_count")) == QStringLiteral("6");
        },
        30000))
        << texto.toStdString();

    // The production log's view of the same boxes.
    const std::string linha = "FROM korva_pcp.producao_automatica WHERE id_linha_producao = 3";
    // DISTINCT counts boxes and not log rows, should one lot have several error rows. The
    // backslash makes the underscore literal; bare, it would match any character in LIKE.
    const QString semEtiqueta = numeroDoBanco(
        db, "SELECT count(DISTINCT id_lote_entrada) " + linha +
                " AND id_lote_entrada IS NOT NULL AND mensagem_erro LIKE 'ERROR\\_%'");
    // A lot with both a success row and an error row counts as unlabelled, not accepted. The IS
    // NOT NULL inside the subquery is essential: one null in a NOT IN list keeps the condition
    // from ever being true, and the count would drop to 0.
    const QString aceitas = numeroDoBanco(
        db, "SELECT count(*) " + linha +
                " AND mensagem_erro = 'Gerado Lote Entrada' AND id_lote_entrada IS NOT NULL AND id_lote_entrada NOT IN "
                "(SELECT id_lote_entrada " + linha + " AND id_lote_entrada IS NOT NULL AND mensagem_erro LIKE 'ERROR\\_%')");
    // The log is pinned to fixed numbers before the metrics are compared with it, so two zeros
    // cannot agree by accident.
    EXPECT_EQ(aceitas, QStringLiteral("3"));
    EXPECT_EQ(semEtiqueta, QStringLiteral("1"));
    EXPECT_EQ(amostra(texto, QStringLiteral("korva_boxes_accepted_total")), aceitas) << texto.toStdString();
    EXPECT_EQ(amostra(texto, QStringLiteral("korva_boxes_unlabelled_total")), semEtiqueta);
    // Refusals have no lot, hence IS NULL here. The code is matched as a prefix because the logged
    // message may go on after it.
    for (const char* codigo : {"ERROR_0004", "ERROR_0026"})
        EXPECT_EQ(amostra(texto, QStringLiteral("korva_boxes_refused_total{code=\"%1\"}").arg(QLatin1String(codigo))),
                  numeroDoBanco(db, "SELECT count(*) " + linha + " AND id_lote_entrada IS NULL AND mensagem_erro LIKE '" +
                                        codigo + "%'"))
            << codigo;
    // The printer simulator is still in its paper-out mode, so it must read as down.
    EXPECT_EQ(amostra(texto, QStringLiteral("korva_printer_up")), QStringLiteral("0"));
    EXPECT_EQ(amostra(texto, QStringLiteral("korva_database_up")), QStringLiteral("1"));
    EXPECT_EQ(amostra(texto, QStringLiteral("korva_journal_rows_waiting")), QStringLiteral("0"));
    // This value changes with time, so only its presence is checked.
    EXPECT_FALSE(amostra(texto, QStringLiteral("korva_seconds_since_last_box")).isEmpty());

    // The controllers have gone (the station sees it once their connection's
    // end reaches it): the link is down; one that stays connected brings it up.
    EXPECT_TRUE(esperarAte(
        [&] { return amostra(obter(rede, url), QStringLiteral("korva_controller_link_up")) == QStringLiteral("0"); },
        30000));
    {
        const QString espera = pasta.filePath(QStringLiteral("espera.txt"));
        QFile f(espera);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One refusal (a reader timeout) opens the connection, which then stays.
        f.write("ERRO1\n@wait 120000\n");
        // f is still in scope, so it has to be closed for the simulator to find the script on
        // disk.
        f.close();
        ProcessoSim conectado;
        conectado.iniciar(QStringLiteral(KORVA_SIM_TORFRESMA), {"--connect", controlador, "--script", espera});
        EXPECT_TRUE(esperarAte(
            [&] { return amostra(obter(rede, url), QStringLiteral("korva_controller_link_up")) == QStringLiteral("1"); },
            30000));
    }
    // The end of the block destroyed conectado. Its script waits 120 seconds, longer than the two
    // 30-second limits together, so the link falls because the process ended and not because the
    // script ran out.
    EXPECT_TRUE(esperarAte(
        [&] { return amostra(obter(rede, url), QStringLiteral("korva_controller_link_up")) == QStringLiteral("0"); },
        30000));

    // What Prometheus's own checker says of the text.
    QProcess promtool;
    promtool.start(QStringLiteral("promtool"), {QStringLiteral("check"), QStringLiteral("metrics")});
    ASSERT_TRUE(promtool.waitForStarted(10000)) << "promtool (Debian package prometheus) is missing";
    promtool.write(texto);
    // promtool reads its standard input to the end; with the channel left open it would keep
    // waiting until the 30-second limit.
    promtool.closeWriteChannel();
    ASSERT_TRUE(promtool.waitForFinished(30000));
    EXPECT_EQ(promtool.exitCode(), 0) << promtool.readAll().toStdString();

    // A real Prometheus server scrapes the station every second.
    const quint16 portaPrometheus = korva::test::portaTcpLivre();
    const QString config = pasta.filePath(QStringLiteral("prometheus.yml"));
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The indentation inside the literal is YAML structure. The job name becomes the
        // job="korva" label used by the query below, and the path is left out because Prometheus
        // scrapes /metrics by default.
        f.write(QStringLiteral("global:\n  scrape_interval: 1s\nscrape_configs:\n  - job_name: korva\n"
                               "    static_configs:\n      - targets: ['127.0.0.1:%1']\n")
                    .arg(portaMetricas)
                    .toUtf8());
    }
    QProcess prometheus;
    prometheus.setProcessChannelMode(QProcess::MergedChannels);
    prometheus.setProgram(QStringLiteral("prometheus"));
    // The data directory lies in pasta and is removed with it. pasta is declared earlier than the
    // process, so it is also destroyed later.
    prometheus.setArguments({QStringLiteral("--config.file=") + config,
                             QStringLiteral("--storage.tsdb.path=") + pasta.filePath(QStringLiteral("tsdb")),
                             QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(portaPrometheus)});
    korva::test::encerrarComOTeste(prometheus);
    prometheus.start();
    ASSERT_TRUE(prometheus.waitForStarted(10000)) << "prometheus (Debian package prometheus) is missing";
    QUrl consulta(QStringLiteral("http://127.0.0.1:%1/api/v1/query").arg(portaPrometheus));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("query"), QStringLiteral("korva_boxes_accepted_total{job=\"korva\"}"));
    consulta.setQuery(q);
    QString valor;
    esperarAte(
        [&] {
            // Until the server listens and has scraped once, the body or the result list is empty,
            // each step of the chain yields an empty value, and the poll goes on. A vector
            // sample's value is a pair of timestamp and text, so the count is at index 1.
            const QJsonArray resultado =
                QJsonDocument::fromJson(obter(rede, consulta)).object().value(QStringLiteral("data")).toObject().value(
                    QStringLiteral("result")).toArray();
            if (!resultado.isEmpty())
                valor = resultado.first().toObject().value(QStringLiteral("value")).toArray().at(1).toString();
            return !valor.isEmpty() || prometheus.state() == QProcess::NotRunning;
        },
        90000);
    // No box was accepted since the log was read, so the stored value must still be "3". A timeout
    // leaves valor empty and fails here with the server's output.
    EXPECT_EQ(valor, aceitas) << prometheus.readAll().toStdString();
    prometheus.terminate();
    prometheus.waitForFinished(30000);

    ::kill(pid_t(host.processId()), SIGTERM);
    // SIGTERM has to lead to an orderly stop with exit code 0.
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitCode(), 0);
}
