#include "headless.h"

#include "log_output.h"
#include "service_notify.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDynamicPropertyChangeEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <libpq-fe.h>
#include <memory>
#include <unistd.h>

namespace {

// The signal handler only writes a byte; the event loop does the stopping.
int g_pipeSinal[2] = {-1, -1};

void aoSinal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipeSinal[1], &c, 1);
}

bool instalarSinais() {
    if (::pipe2(g_pipeSinal, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction sa {};
    sa.sa_handler = aoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

void saida(const QString& linha) {
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void aviso(const QString& linha) {
    qCWarning(logHost, "%s", qUtf8Printable(linha));
}

// One printable output line whatever the text holds (controllers send anything).
QString numaLinha(const QString& s) {
    QString out;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

struct FechaConexao {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct LimpaResultado {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, LimpaResultado>;

// Watches korva_pcp.producao_automatica on its own connection (the module's
// connection belongs to the module) and prints each new row of the station's
// line once; other stations on the same server log their own lines' rows.
// Line 0 ("TODAS") prints every line's rows.
class ObservadorProducao {
public:
    bool abrir(const QString& connInfo, qint64 idLinha) {
        m_linha = QByteArray::number(idLinha);
        // It runs on the window's thread: a server that went away without a
        // word must not hold it for long (short connect and keep-alive times;
        // the connection string's own come later and win).
        const QByteArray info = connInfo.toUtf8();
        const char* chaves[] = {"connect_timeout", "keepalives_idle", "keepalives_interval",
                                "keepalives_count", "dbname", nullptr};
        const char* valores[] = {"2", "5", "2", "2", info.constData(), nullptr};
        m_con.reset(PQconnectdbParams(chaves, valores, 1));
        if (PQstatus(m_con.get()) != CONNECTION_OK) {
            aviso(QStringLiteral("cannot watch the production log: ") +
                  QString::fromUtf8(PQerrorMessage(m_con.get())).trimmed());
            return false;
        }
        Resultado(PQexec(m_con.get(), "SET default_transaction_read_only = on"));
        Resultado r(PQexec(
            m_con.get(),
            "SELECT coalesce(max(id_producao_automatica), 0) FROM korva_pcp.producao_automatica"));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            return false;
        m_ultimo = QByteArray(PQgetvalue(r.get(), 0, 0));
        return true;
    }

    void imprimirNovas() {
        if (!m_con)
            return;
        const char* valores[] = {m_ultimo.constData()};
        // Runs on the window thread at every status change: planned once.
        if (!m_preparada) {
            Resultado p(PQprepare(
                m_con.get(), "korva_host_novas",
                "SELECT id_producao_automatica, to_char(data_criacao, 'DD/MM/YYYY HH24:MI:SS'), "
                "coalesce(id_linha_producao::text, ''), coalesce(id_pre_etiqueta::text, ''), "
                "coalesce(id_lote_entrada::text, ''), coalesce(mensagem_erro, ''), "
                "coalesce(string_plc, '') "
                "FROM korva_pcp.producao_automatica WHERE id_producao_automatica > $1::bigint "
                "ORDER BY id_producao_automatica LIMIT 1000",
                1, nullptr));
            m_preparada = PQresultStatus(p.get()) == PGRES_COMMAND_OK;
            if (!m_preparada) {
                reabrirSePerdida();
                return;
            }
        }
        Resultado r(PQexecPrepared(m_con.get(), "korva_host_novas", 1, valores, nullptr,
                                   nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
            // A new session has no statement of ours.
            m_preparada = false;
            reabrirSePerdida();
            return;
        }
        const auto campo = [&](int i, int c) {
            return QString::fromUtf8(PQgetvalue(r.get(), i, c));
        };
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            // every row moves the mark, so other lines' rows are read once
            m_ultimo = QByteArray(PQgetvalue(r.get(), i, 0));
            if (m_linha != "0" && m_linha != PQgetvalue(r.get(), i, 2))
                continue;
            saida(QStringLiteral(
                      "producao id=%1 data=\"%2\" linha=%3 pre_etiqueta=%4 lote_entrada=%5 "
                      "mensagem=\"%6\" plc=\"%7\"")
                      .arg(campo(i, 0), campo(i, 1), campo(i, 2), campo(i, 3), campo(i, 4),
                           numaLinha(campo(i, 5)), numaLinha(campo(i, 6))));
        }
    }

private:
    // A lost session is opened again at most every few seconds while the
    // server is away, so the window's thread keeps working meanwhile.
    void reabrirSePerdida() {
        if (PQstatus(m_con.get()) != CONNECTION_BAD)
            return;
        if (m_ultimaTentativa.isValid() && !m_ultimaTentativa.hasExpired(5000))
            return;
        m_ultimaTentativa.start();
        PQreset(m_con.get());
    }

    std::unique_ptr<PGconn, FechaConexao> m_con;
    QElapsedTimer m_ultimaTentativa;
    QByteArray m_ultimo = "0";
    QByteArray m_linha = "0";
    bool m_preparada = false;
};

// The database's state changes as the line meets them (the window keeps the
// last one in its property "estadoBanco"): one "banco ..." line each, with
// its time.
class EstadoBanco : public QObject {
public:
    bool eventFilter(QObject* alvo, QEvent* e) override {
        if (e->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "estadoBanco") {
            const QString texto = alvo->property("estadoBanco").toString();
            if (!texto.isEmpty())
                saida(QStringLiteral("banco ") + numaLinha(texto));
        }
        return false;
    }
};

QWidget* janelaConsole() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada"))
            return w;
    return nullptr;
}

// The running reading thread's step count (its property "passos").
std::optional<std::pair<const void*, quint64>> passosLeitura(QWidget* janela) {
    if (!janela)
        return std::nullopt;
    for (QThread* t : janela->findChildren<QThread*>())
        if (t->isRunning())
            return std::pair<const void*, quint64>(t, t->property("passos").toULongLong());
    return std::nullopt;
}

// The reading thread is a child of the window while it exists.
bool threadRodando(QWidget* janela) {
    if (!janela)
        return false;
    for (QThread* t : janela->findChildren<QThread*>())
        if (t->isRunning())
            return true;
    return false;
}

} // namespace

bool headlessRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--headless") == 0)
            return true;
    return false;
}

HeadlessOptions takeHeadlessOptions(QStringList& arguments) {
    HeadlessOptions h;
    bool intervaloOk = true;
    for (qsizetype i = 1; i < arguments.size();) {
        const QString a = arguments[i];
        if (a == QLatin1String("--headless")) {
            h.active = true;
            arguments.removeAt(i);
        } else if (a == QLatin1String("--line") && i + 1 < arguments.size()) {
            h.line = arguments[i + 1];
            arguments.remove(i, 2);
        } else if (a.startsWith(QLatin1String("--line="))) {
            h.line = a.mid(7);
            arguments.removeAt(i);
        } else if (a == QLatin1String("--figures-interval") && i + 1 < arguments.size()) {
            h.figuresIntervalS = arguments[i + 1].toInt(&intervaloOk);
            intervaloOk = intervaloOk && h.figuresIntervalS > 0 && h.figuresIntervalS <= 86400;
            arguments.remove(i, 2);
        } else {
            if (a == QLatin1String("--help") || a == QLatin1String("-h"))
                std::printf(
                    "Headless operation (no screen needed):\n"
                    "  --headless --line ID [--station NAME]  run line ID with the console "
                    "offscreen, printing\n"
                    "      every status text (\"status ...\") and every new production-log row\n"
                    "      of line ID (\"producao ...\"), one line each, until SIGINT/SIGTERM;\n"
                    "      every minute the line's figures of the day (\"figuras ...\").\n"
                    "  --figures-interval SECONDS               seconds between two figures lines "
                    "(default 60)\n\n");
            ++i;
        }
    }
    bool ok = false;
    h.line.toLongLong(&ok);
    if (h.active && !ok) {
        std::fprintf(stderr, "korva-host: --headless needs --line ID (the production line's id)\n");
        std::exit(2);
    }
    if (!intervaloOk) {
        std::fprintf(stderr, "korva-host: --figures-interval needs 1 to 86400 seconds\n");
        std::exit(2);
    }
    if (!h.active && !h.line.isEmpty()) {
        std::fprintf(stderr, "korva-host: --line is only for --headless\n");
        std::exit(2);
    }
    return h;
}

int runHeadless(const HeadlessOptions& options, const QString& connInfo) {
    QCoreApplication::processEvents();
    QPointer<QWidget> janela = janelaConsole();
    auto* linhas =
        janela ? janela->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1")) : nullptr;
    auto* inicio = janela ? janela->findChild<QPushButton*>(QStringLiteral("btnInicio")) : nullptr;
    auto* status = janela ? janela->findChild<QLineEdit*>(QStringLiteral("edtprogresso")) : nullptr;
    if (!linhas || !inicio || !status) {
        aviso(QStringLiteral("the module did not open the production console"));
        return 1;
    }
    // Nobody sees the offscreen window: drawing it (the grid after every
    // box, the status line at every step) would only take the processor from
    // the line. Its controls, models and timers work as before.
    janela->setUpdatesEnabled(false);

    const qint64 idLinha = options.line.toLongLong();
    int indice = -1;
    QStringList disponiveis;
    for (int i = 0; i < linhas->count(); ++i) {
        disponiveis << QStringLiteral("%1 %2")
                           .arg(linhas->itemData(i).toLongLong())
                           .arg(linhas->itemText(i));
        if (linhas->itemData(i).toLongLong() == idLinha)
            indice = i;
    }
    if (indice < 0) {
        aviso(QStringLiteral("line %1 is not available to this user; lines: %2 (a line is offered to the "
                             "users korva_pcp.usuario_linha_producao lists for it, its company among "
                             "korva.empresas_permitidas: README, \"A station's database user\")")
                  .arg(idLinha)
                  .arg(disponiveis.join(QStringLiteral(", "))));
        janela->close();
        return 2;
    }
    linhas->setCurrentIndex(indice);

    ObservadorProducao producao;
    producao.abrir(connInfo, idLinha);
    // Connections to the window end with this function (the window may outlive it).
    QObject ligacoes;
    ServiceNotifier servico([janela] { return passosLeitura(janela); });
    // Rows written before a status change are printed before it.
    QObject::connect(status, &QLineEdit::textChanged, &ligacoes, [&producao, &servico](const QString& t) {
        producao.imprimirNovas();
        saida(QStringLiteral("status ") + numaLinha(t));
        servico.status(t);
    });
    EstadoBanco estadoBanco;
    janela->installEventFilter(&estadoBanco);
    if (!instalarSinais()) {
        aviso(QStringLiteral("cannot install the signal handlers"));
        return 1;
    }
    // Nobody is there to press Ok: a window the module opens for the operator
    // (a printer that failed, a warning) is printed and acknowledged, so the
    // line goes on as it would once the operator had read it. From before
    // "Iniciar": the start itself may warn (a port absent, a controller or
    // server not answering), inside the click.
    QTimer operador;
    QObject::connect(&operador, &QTimer::timeout, [&] {
        auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialogo || dialogo == janela)
            return;
        QStringList textos;
        for (const QLabel* l : dialogo->findChildren<QLabel*>())
            if (!l->text().trimmed().isEmpty())
                textos << numaLinha(l->text().trimmed());
        saida(QStringLiteral("mensagem ") + textos.join(QStringLiteral(" | ")));
        dialogo->accept();
    });
    operador.start(100);

    int codigo = 0;
    bool parando = false;
    bool iniciando = true;
    bool sinalNoInicio = false;
    QDeadlineTimer prazoParada;
    QTimer espera;
    QObject::connect(&espera, &QTimer::timeout, [&] {
        // The thread ends within a second of the request; give it some more.
        if (threadRodando(janela) && !prazoParada.hasExpired())
            return;
        if (threadRodando(janela)) {
            aviso(QStringLiteral("the reading thread did not end in time"));
            codigo = 1;
        }
        espera.stop();
        QCoreApplication::processEvents();
        producao.imprimirNovas();
        if (janela)
            janela->close();
        QCoreApplication::quit();
    });
    // The console's automatic start that waits for the database: while it is
    // pending the line is about to run again (and a stop drops it).
    const QPointer<QTimer> reinicioPendente =
        janela->findChild<QTimer*>(QStringLiteral("TimerReinicioBanco"));
    const auto parar = [&] {
        if (parando)
            return;
        parando = true;
        servico.stopping();
        if (reinicioPendente)
            reinicioPendente->stop();
        // "Parar", as the operator would press it, only while the line runs
        // (pressing it when stopped would start the line again).
        if (janela && janela->property("processoAtivo").toBool())
            inicio->click();
        prazoParada = QDeadlineTimer(10000);
        espera.start(50);
    };
    QSocketNotifier sinais(g_pipeSinal[0], QSocketNotifier::Read);
    QObject::connect(&sinais, &QSocketNotifier::activated, [&] {
        char buf[16];
        while (::read(g_pipeSinal[0], buf, sizeof buf) > 0) {
        }
        // A signal while "Iniciar" runs (its warning box open) stops the
        // line once the start has returned.
        if (iniciando)
            sinalNoInicio = true;
        else
            parar();
    });

    saida(QStringLiteral("status ") + status->text());
    inicio->click();
    iniciando = false;
    if (sinalNoInicio) {
        parar();
    } else if (!threadRodando(janela)) {
        aviso(QStringLiteral("the automation did not start: %1").arg(status->text()));
        producao.imprimirNovas();
        janela->close();
        return 1;
    } else {
        qCInfo(logHost, "running line %lld (%s) headless; Ctrl-C stops", idLinha,
               qUtf8Printable(linhas->itemText(indice)));
        servico.status(status->text());
        servico.ready();
    }

    // A line that stopped by itself (its controller could never be bound, an
    // unexpected failure without a restart, nor one waiting for the
    // database) does nothing more: the host
    // ends with a failure, so a service manager shows it and may start it
    // again. Seen twice in a row, so a restart on its way is not taken for it.
    int paradaPropria = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        producao.imprimirNovas();
        if (parando || !janela || janela->property("processoAtivo").toBool() ||
            threadRodando(janela) || (reinicioPendente && reinicioPendente->isActive())) {
            paradaPropria = 0;
            return;
        }
        if (++paradaPropria < 2)
            return;
        aviso(QStringLiteral("the line stopped by itself: %1").arg(status->text()));
        codigo = 1;
        parando = true;
        prazoParada = QDeadlineTimer(0);
        espera.start(50);
    });
    vigia.start(250);

    // The line's figures as the console computes and shows them, for the
    // current day: the console opens on the server's date, which moves on
    // when midnight passes here (a station runs through it).
    auto* dataConsole = janela->findChild<QDateEdit*>(QStringLiteral("cxDateEdit1"));
    QWidget* figuras = janela->findChild<QWidget*>(QStringLiteral("pnFiguras"));
    QDate diaLocal = QDate::currentDate();
    QTimer relogioFiguras;
    QObject::connect(&relogioFiguras, &QTimer::timeout, [&] {
        if (!janela || !figuras)
            return;
        const QDate hoje = QDate::currentDate();
        if (dataConsole && hoje != diaLocal)
            dataConsole->setDate(dataConsole->date().addDays(diaLocal.daysTo(hoje)));
        diaLocal = hoje;
        QMetaObject::invokeMethod(janela, "atualizarFiguras");
        const QString resumo = figuras->property("resumo").toString();
        const QString dia = dataConsole ? dataConsole->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
        saida(QStringLiteral("figuras linha=%1 data=%2 %3")
                  .arg(idLinha)
                  .arg(dia, resumo.isEmpty() ? QStringLiteral("indisponiveis") : resumo));
    });
    if (figuras)
        relogioFiguras.start(options.figuresIntervalS * 1000);
    else
        aviso(QStringLiteral("the console shows no line figures"));

    // The window closed some other way: nothing left to drive.
    QObject::connect(janela, &QObject::destroyed, &ligacoes, [] { QCoreApplication::quit(); });
    QApplication::setQuitOnLastWindowClosed(false);

    QApplication::exec();
    return codigo;
}
