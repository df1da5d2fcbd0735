#pragma once
// A PostgreSQL cluster of a test's own, for the tests that stop, crash or
// promote a server: in a folder of its own on a free loopback port, started
// and stopped by the test through scripts/pg (as the postgres OS user when
// the tests run as root), removed at the end.
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace korva::test {

class ClusterProprio {
public:
    // Nothing runs yet.
    ClusterProprio();
    ~ClusterProprio();
    ClusterProprio(const ClusterProprio&) = delete;
    ClusterProprio& operator=(const ClusterProprio&) = delete;

    // A new cluster with the database `banco` (schema, routines and the demo
    // plant of today), running. Raises std::runtime_error on failure.
    void criarComDemo(const std::string& banco);
    // A new cluster streaming from `primario` (pg_basebackup -R), running.
    void criarStandbyDe(const ClusterProprio& primario);

    // Start; stop as an administrator does (sessions ended, a clean
    // shutdown); stop at once as a server that dies; promote a standby.
    void iniciar();
    void parar();
    void derrubar();
    void promover();

    // A standby that stops taking its primary's changes for a while (its
    // WAL receiver held still), as one that lags behind does; and goes on.
    void suspenderRecepcao();
    void retomarRecepcao();

    quint16 porta() const { return m_porta; }
    // "host=127.0.0.1 port=P user=postgres dbname=BANCO"
    std::string connInfo(const std::string& banco) const;
    // The same without a database.
    std::string servidor() const;
    // Statements through a short-lived connection; raise std::runtime_error.
    void exec(const std::string& banco, const std::string& sql) const;
    std::string scalar(const std::string& banco, const std::string& sql) const;

private:
    void pg(const QStringList& argumentos) const;

    QTemporaryDir m_pasta;
    quint16 m_porta = 0;
    long m_receptor = 0; // the WAL receiver held still
    bool m_criado = false;
};

} // namespace korva::test
