#pragma once
// A benchmark's own copy of a template database in the private cluster,
// dropped again when the benchmark ends, and small helpers around it.
#include <QList>
#include <QString>

class QCommandLineParser;

namespace bench {

[[noreturn]] void falhar(const QString& texto);

class BancoBench {
public:
    // `pg`: connection string of the cluster without a database name.
    BancoBench(const QString& pg, const QString& modelo);
    ~BancoBench();
    BancoBench(const BancoBench&) = delete;
    BancoBench& operator=(const BancoBench&) = delete;

    const QString& conninfo() const { return m_conninfo; }
    const QString& nome() const { return m_nome; }
    // Runs SQL on the cluster's maintenance database (`pg` as above).
    static void executarNoCluster(const QString& pg, const QString& sql);
    // Runs SQL (one or more statements); ends the benchmark on an error.
    void executar(const QString& sql) const;
    // First column of the first row ("" for none or null).
    QString valor(const QString& sql) const;
    // Median time of one statement's round trip ("SELECT 1" on an open
    // connection), ms.
    double idaEVoltaMs(int vezes = 2000) const;

private:
    QString m_pg;
    QString m_nome;
    QString m_conninfo;
};

// A load with nothing of the module in it, to tell this machine's share of a
// figure from the module's: one connection to the cluster's maintenance
// database (so the benchmark database's counts stay the module's) runs
// `declaracoes` statements in a row, each counting rows on the server.
class CargaServidor {
public:
    CargaServidor(const QString& pg, int declaracoes);
    ~CargaServidor();
    CargaServidor(const CargaServidor&) = delete;
    CargaServidor& operator=(const CargaServidor&) = delete;

    int declaracoes() const { return m_declaracoes; }
    int linhas() const { return m_linhas; }
    // Sizes the statements' work so that a run's median, with `pausaMs`
    // before each run, comes near `alvoMs`.
    void calibrar(double alvoMs, int pausaMs);
    // One run, ms.
    double rodada();

private:
    void* m_conexao = nullptr;
    int m_declaracoes;
    int m_linhas = 1000;
};

// --pg (the cluster) and --template, which every benchmark on a copy of the
// demo database takes.
void adicionarOpcoesBanco(QCommandLineParser& parser);
// The cluster --pg gives; ends the benchmark when there is none.
QString clusterDasOpcoes(const QCommandLineParser& parser);

quint16 portaLivre();
// The p-th fraction of the values (nearest rank).
double percentil(QList<double> v, double p);

} // namespace bench
