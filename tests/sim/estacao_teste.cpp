#include "estacao_teste.h"

#include "support/verificacao_etiqueta.h"

#include <QMap>
#include <QSet>
#include <QTcpServer>
#include <csignal>

namespace korva::test {
namespace {

const QString kOk = QStringLiteral("200: Transação OK");

// Port 0 lets the system choose a port. The listening socket closes on return, which leaves the
// number for the host to listen on.
quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

// Only the address of `cluster` is kept, so it must outlive the station or be replaced through
// usarCluster().
EstacaoTeste::EstacaoTeste(const ClusterProprio& cluster, std::string banco, std::string connInfoHost)
    : m_cluster(&cluster), m_banco(std::move(banco)), m_connInfoHost(std::move(connInfoHost)),
      m_porta(portaLivre()) {
    // Reads m_banco because the parameter `banco` has already been moved from.
    if (m_connInfoHost.empty())
        m_connInfoHost = m_cluster->connInfo(m_banco);
    // The line's own controller port; error labels off (a refused box is
    // accounted for by its row); the station's labels to the printer.
    exec("UPDATE korva_pcp.linha_producao SET port_automatizacao = " + std::to_string(m_porta) +
         ", imprime_etiqueta_erro = 0 WHERE id_linha_producao = 3");
    // The station name must match the `--station` argument given in iniciarHost().
    exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = '" +
         m_impressora.endereco().toStdString() + "' WHERE upper(estacao) = 'ESTACAO01'");
}

// Members go in reverse order of declaration: the controller and the host before the printer, the
// state folder last.
EstacaoTeste::~EstacaoTeste() = default;

::testing::AssertionResult EstacaoTeste::iniciarHost() {
    // A new object for each start, so the "status" line awaited below can't be one left over from
    // an earlier run.
    m_host = std::make_unique<ProcessoSim>();
    // Set before the host starts. The folder belongs to the station, not to one run, so a
    // restarted host finds the journal its predecessor left.
    qputenv("STATE_DIRECTORY", estado.path().toLocal8Bit());
    qputenv("KORVA_CONFIRMACAO_PESAGEM_MS", "0");
    m_host->iniciar(QStringLiteral(KORVA_HOST_PATH),
                    {"--db", QString::fromStdString(m_connInfoHost), "--station", "ESTACAO01",
                     "--headless", "--line", "3"});
    if (m_host->esperarLinha(QStringLiteral("status ERP Disponível - Aguardando..."), 60000).isEmpty())
        return ::testing::AssertionFailure() << "the host did not start its line: "
                                             << qPrintable(m_host->linhas().join('\n') + m_host->erros());
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EstacaoTeste::pararHost() {
    // Needs an earlier iniciarHost(): m_host is null until then.
    m_host->sinal(SIGTERM);
    if (!m_host->terminar(30000))
        return ::testing::AssertionFailure() << "the host did not end on SIGTERM";
    if (m_host->codigo() != 0)
        return ::testing::AssertionFailure() << "the host ended with " << m_host->codigo() << ": "
                                             << qPrintable(m_host->erros());
    return ::testing::AssertionSuccess();
}

// Keeps the lines printed so far before the process object goes; without that copy envios() would
// lose the run. Does nothing when there is no controller.
void EstacaoTeste::coletar() {
    if (m_controlador)
        m_saidaControladores << m_controlador->linhas();
    m_controlador.reset();
}

void EstacaoTeste::enviarCaixas(int caixas, int intervaloMs) {
    coletar();
    m_controlador = std::make_unique<ProcessoSim>();
    // The simulator takes its pre-labels through the current cluster's own connection string, even
    // when the host was given a pair of servers.
    m_controlador->iniciar(
        QStringLiteral(KORVA_SIM_TORFRESMA),
        {"--connect", QStringLiteral("127.0.0.1:%1").arg(m_porta), "--from-db",
         QString::fromStdString(m_cluster->connInfo(m_banco)), "--line", "3", "--count",
         QString::number(caixas), "--interval", QString::number(intervaloMs), "--reply-timeout", "60000",
         "--linger", "0"});
}

void EstacaoTeste::enviarTexto(const QString& texto) {
    coletar();
    m_controlador = std::make_unique<ProcessoSim>();
    m_controlador->iniciar(QStringLiteral(KORVA_SIM_TORFRESMA),
                           {"--connect", QStringLiteral("127.0.0.1:%1").arg(m_porta), "--pattern", texto,
                            "--reply-timeout", "60000", "--linger", "0"});
}

::testing::AssertionResult EstacaoTeste::aguardarControlador(int ms) {
    // Nothing is running, or the run was already collected, so a repeated call succeeds.
    if (!m_controlador)
        return ::testing::AssertionSuccess();
    if (!m_controlador->terminar(ms))
        return ::testing::AssertionFailure() << "the controller did not end: "
                                             << qPrintable(m_controlador->linhas().join('\n'));
    // Exit code and errors are read first because coletar() destroys the process object.
    const int codigo = m_controlador->codigo();
    const QString erros = m_controlador->erros();
    coletar();
    if (codigo != 0)
        return ::testing::AssertionFailure() << "the controller ended with " << codigo << ": "
                                             << qPrintable(erros);
    return ::testing::AssertionSuccess();
}

// Pairs output by order: "sent A", "reply 200: x", "sent B" gives (A, "200: x") and (B, ""). A
// reply before the first box, or a second one to the same box, is dropped.
QList<QPair<QString, QString>> EstacaoTeste::envios() {
    QStringList linhas = m_saidaControladores;
    if (m_controlador)
        linhas << m_controlador->linhas();
    QList<QPair<QString, QString>> r;
    for (const QString& l : linhas) {
        if (l.startsWith(QLatin1String("sent ")))
            r << qMakePair(l.mid(5), QString());
        else if (l.startsWith(QLatin1String("reply ")) && !r.isEmpty() && r.last().second.isEmpty())
            r.last().second = l.mid(6);
    }
    return r;
}

QStringList EstacaoTeste::respostas() {
    QStringList r;
    for (const auto& e : envios())
        if (!e.second.isEmpty())
            r << e.second;
    return r;
}

// False before the first box is sent as well as while a reply is pending.
bool EstacaoTeste::entreCaixas() {
    const auto e = envios();
    return !e.isEmpty() && !e.last().second.isEmpty();
}

void EstacaoTeste::bloquearCaixas() {
    // Held by a prepared transaction: it outlives the sessions a stopping
    // server ends, so the box cannot go on when they go (its own transaction
    // is cut off with its session) and it stays in force after a restart.
    exec("BEGIN; LOCK TABLE korva_pcp.lote_entrada IN EXCLUSIVE MODE; PREPARE TRANSACTION 'trava_" + m_banco +
         "'");
}

void EstacaoTeste::liberarCaixas() {
    // Checked first because rolling back an unknown prepared transaction is an error; this way the
    // call is harmless when no lock is held.
    if (scalar("SELECT count(*) FROM pg_prepared_xacts WHERE gid = 'trava_" + m_banco + "'") != "0")
        exec("ROLLBACK PREPARED 'trava_" + m_banco + "'");
}

bool EstacaoTeste::aguardarCaixaBloqueada(int ms) {
    return esperarAte(
        [&] {
            // This query's own text also matches the ILIKE, but its session is not waiting on a
            // lock, so it doesn't count itself.
            return scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                          " AND wait_event_type = 'Lock' AND query ILIKE '%insert into korva_pcp.lote_entrada%'") !=
                   "0";
        },
        ms);
}

QStringList EstacaoTeste::etiquetas() const {
    QStringList r;
    for (const EtiquetaEsperada& e : etiquetasDosTrabalhos(m_impressora.trabalhos()))
        r << e.esperado;
    return r;
}

QStringList EstacaoTeste::conferir() {
    QStringList falhas;
    // Per pre-label: the rows its sends must have left, by their text.
    QMap<QString, QMap<QString, int>> esperadas;
    QMap<QString, int> aceitas;
    int semResposta = 0;
    for (const auto& [texto, resposta] : envios()) {
        // Characters 9 to 18 hold the pre-label, padded; the number conversion turns "0000012345"
        // into "12345", the form the database's text cast gives.
        const QString pre = QString::number(texto.mid(9, 10).toLongLong());
        if (resposta == kOk) {
            ++esperadas[pre][QStringLiteral("Gerado Lote Entrada")];
            ++aceitas[pre];
        } else if (resposta.startsWith(QLatin1String("400: ERROR_9992"))) {
            // Recorded, its label failed: the record's row and two rows of
            // the label's failure, which name the record.
            ++esperadas[pre][QStringLiteral("Gerado Lote Entrada")];
            esperadas[pre][resposta.mid(5)] += 2;
        } else if (resposta.startsWith(QLatin1String("400: "))) {
            ++esperadas[pre][resposta.mid(5)];
        } else {
            // Nothing is expected for such a box, so a row it did leave is reported below as a
            // difference too.
            ++semResposta;
        }
    }
    if (semResposta > 0)
        falhas << QStringLiteral("%1 box(es) without a reply").arg(semResposta);

    QMap<QString, QMap<QString, int>> gravadas;
    // One line per row, with tabs between pre-label, message and entry lot. A row without a
    // pre-label is filed under "-" and so shows up as unexpected.
    const QString linhas = QString::fromStdString(scalar(
        "SELECT coalesce(string_agg(coalesce(id_pre_etiqueta::text, '-') || E'\\t' || coalesce(mensagem_erro, '')"
        " || E'\\t' || coalesce(id_lote_entrada::text, ''), E'\\n' ORDER BY id_producao_automatica), '')"
        " FROM korva_pcp.producao_automatica WHERE id_linha_producao = 3"));
    QMap<QString, int> registros;
    for (const QString& l : linhas.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList c = l.split(QLatin1Char('\t'));
        ++gravadas[c.value(0)][c.value(1)];
        if (c.value(1) == QLatin1String("Gerado Lote Entrada") && !c.value(2).isEmpty())
            ++registros[c.value(0)];
    }
    // The union of both sides, so that rows missing from the log and rows no reply accounts for
    // are both found.
    QSet<QString> pres;
    for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it)
        pres.insert(it.key());
    for (auto it = gravadas.cbegin(); it != gravadas.cend(); ++it)
        pres.insert(it.key());
    for (const QString& pre : pres)
        if (esperadas.value(pre) != gravadas.value(pre)) {
            QStringList e, g;
            for (auto i = esperadas.value(pre).cbegin(); i != esperadas.value(pre).cend(); ++i)
                e << QStringLiteral("%1 x%2").arg(i.key()).arg(i.value());
            for (auto i = gravadas.value(pre).cbegin(); i != gravadas.value(pre).cend(); ++i)
                g << QStringLiteral("%1 x%2").arg(i.key()).arg(i.value());
            falhas << QStringLiteral("pre-label %1: replies say [%2], the log has [%3]")
                          .arg(pre, e.join(QStringLiteral("; ")), g.join(QStringLiteral("; ")));
        }

    // Every accepted box has its record, and a label whose barcode is its
    // box number.
    const QStringList impressas = etiquetas();
    // Only presence matters here; a label printed twice passes this check.
    const QSet<QString> etiquetas(impressas.cbegin(), impressas.cend());
    for (auto it = aceitas.cbegin(); it != aceitas.cend(); ++it) {
        const QString numero = QString::fromStdString(scalar(
            "SELECT coalesce(string_agg(le.numero_caixa, ','), '') FROM korva_pcp.lote_entrada le"
            " JOIN korva_pcp.producao_automatica pa ON pa.id_lote_entrada = le.id_lote_entrada"
            " WHERE pa.id_pre_etiqueta = " + it.key().toStdString() +
            " AND pa.mensagem_erro = 'Gerado Lote Entrada'"));
        // Skipping empty parts makes the '' of a pre-label without records count as zero, not one.
        const QStringList numeros = numero.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Compared per send: a text sent twice and accepted twice needs two records.
        if (numeros.size() != it.value())
            falhas << QStringLiteral("pre-label %1: %2 box record(s) for %3 accepted send(s)")
                          .arg(it.key())
                          .arg(numeros.size())
                          .arg(it.value());
        for (const QString& n : numeros)
            if (!etiquetas.contains(n))
                falhas << QStringLiteral("box %1 (pre-label %2) accepted without its label").arg(n, it.key());
    }
    return falhas;
}

} // namespace korva::test
