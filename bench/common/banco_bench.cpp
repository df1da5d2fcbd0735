/*
 * Makes a throwaway copy of a template database and times work on the server, both over libpq. A
 * failed connection or statement goes to falhar, which ends the process, so callers go on without
 * checking. BancoBench opens a new connection for each call on its copy, while CargaServidor keeps
 * one for its whole life, and its calibrar sets the row count that later calls of rodada use.
 */
#include "banco_bench.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTcpServer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <unistd.h>

namespace bench {

namespace {

using Conexao = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Resultado = std::unique_ptr<PGresult, decltype(&PQclear)>;

Conexao conectar(const QString& conninfo) {
    Conexao c(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK)
        falhar(QString::fromUtf8(PQerrorMessage(c.get())).trimmed());
    return c;
}

// Several statements in one string run as one transaction and only the last result comes back, so
// CREATE DATABASE or VACUUM has to be sent alone.
Resultado rodar(PGconn* c, const QString& sql) {
    Resultado r(PQexec(c, sql.toUtf8().constData()), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        falhar(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    return r;
}

} // namespace

// exit() runs the atexit handlers but does not unwind the stack: a local BancoBench is not
// destroyed, so its database stays unless an exit handler drops it.
void falhar(const QString& texto) {
    std::fprintf(stderr, "bench: %s\n", qPrintable(texto));
    std::exit(1);
}

// Process 4321 gets korva_bench_4321, so benchmarks running side by side do not collide. m_nome
// must stay declared before m_conninfo, which is built from it.
BancoBench::BancoBench(const QString& pg, const QString& modelo)
    : m_pg(pg), m_nome(QStringLiteral("korva_bench_%1").arg(::getpid())),
      m_conninfo(pg + QStringLiteral(" dbname=") + m_nome) {
    Conexao c = conectar(m_pg + QStringLiteral(" dbname=postgres"));
    rodar(c.get(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_nome, modelo));
}

BancoBench::~BancoBench() {
    Conexao c = conectar(m_pg + QStringLiteral(" dbname=postgres"));
    // FORCE ends sessions still open on the copy, which would otherwise block the drop.
    rodar(c.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome));
}

void BancoBench::executarNoCluster(const QString& pg, const QString& sql) {
    Conexao c = conectar(pg + QStringLiteral(" dbname=postgres"));
    rodar(c.get(), sql);
}

void BancoBench::executar(const QString& sql) const {
    Conexao c = conectar(m_conninfo);
    rodar(c.get(), sql);
}

QString BancoBench::valor(const QString& sql) const {
    Conexao c = conectar(m_conninfo);
    Resultado r = rodar(c.get(), sql);
    if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
        return QString();
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

double BancoBench::idaEVoltaMs(int vezes) const {
    Conexao c = conectar(m_conninfo);
    QList<double> tempos;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        rodar(c.get(), QStringLiteral("SELECT 1"));
        tempos << double(t.nsecsElapsed()) / 1e6;
    }
    return percentil(tempos, 0.5);
}

CargaServidor::CargaServidor(const QString& pg, int declaracoes)
    : m_declaracoes(std::max(1, declaracoes)) {
    Conexao c = conectar(pg + QStringLiteral(" dbname=postgres"));
    Resultado p(PQprepare(c.get(), "carga", "SELECT count(*) FROM generate_series(1, $1::int)", 1, nullptr),
                &PQclear);
    if (PQresultStatus(p.get()) != PGRES_COMMAND_OK)
        falhar(QString::fromUtf8(PQerrorMessage(c.get())).trimmed());
    // From here the destructor has to close the connection; the void pointer keeps libpq's types
    // out of the header.
    m_conexao = c.release();
}

CargaServidor::~CargaServidor() {
    PQfinish(static_cast<PGconn*>(m_conexao));
}

double CargaServidor::rodada() {
    auto* c = static_cast<PGconn*>(m_conexao);
    const QByteArray n = QByteArray::number(m_linhas);
    const char* valores[] = {n.constData()};
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < m_declaracoes; ++i) {
        Resultado r(PQexecPrepared(c, "carga", 1, valores, nullptr, nullptr, 0), &PQclear);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            falhar(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    }
    return double(t.nsecsElapsed()) / 1e6;
}

void CargaServidor::calibrar(double alvoMs, int pausaMs) {
    // A run's time grows with the rows counted, over a floor of round trips:
    // each step moves the median towards the target. The last steps keep the
    // pause, which itself changes the median.
    for (int passo = 0; passo < 4; ++passo) {
        const bool pausada = passo >= 2 && pausaMs > 0;
        QList<double> tempos;
        for (int v = 0; v < (pausada ? 40 : 30); ++v) {
            if (pausada)
                ::usleep(useconds_t(pausaMs) * 1000);
            tempos << rodada();
        }
        const double ms = percentil(tempos, 0.5);
        // The fixed floor makes a step fall short: with 4 ms plus 1 ms per 1000 rows and a target
        // of 20 ms, the rows go 1000, 4000, 10000, 14285, 15624. A median of 0 leaves them
        // unchanged.
        if (ms > 0)
            m_linhas = std::clamp(int(double(m_linhas) * alvoMs / ms), 1, 10000000);
    }
}

void adicionarOpcoesBanco(QCommandLineParser& parser) {
    parser.addOption({"pg", "libpq connection string of the cluster, without dbname (default $KORVA_TEST_PG).",
                      "conninfo", qEnvironmentVariable("KORVA_TEST_PG")});
    parser.addOption({"template", "Template database with the demo plant.", "name", "korva_demo_tpl"});
}

QString clusterDasOpcoes(const QCommandLineParser& parser) {
    const QString pg = parser.value("pg");
    if (pg.isEmpty())
        falhar(QStringLiteral("give --pg \"$(scripts/pg env)\" (the private cluster must be running)"));
    return pg;
}

// Port 0 lets the system choose; the socket closes on return, so the port is free but not
// reserved.
quint16 portaLivre() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Sorts its own copy. With p from 0 to 1, the median of 4 values is index int(0.5 * 3 + 0.5) = 2,
// the third smallest; an empty list gives 0.
double percentil(QList<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size() - 1) + 0.5))];
}

} // namespace bench
