#pragma once
// A headless station on a test's own PostgreSQL cluster, as a plant runs it:
// the real host on the demo's Torfresma line 3 (its controller port, its
// labels to a printer simulator, a state folder of its own for the journal),
// fed by the Torfresma simulator with the day's pre-labels; and the
// accounting of the reliability tests: every box sent is accepted (its
// record, its "Gerado Lote Entrada" row and its label) or refused with one
// error row, as its reply said.
#include "processo_sim.h"
#include "support/cluster_proprio.h"
#include "simulador_impressora.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <memory>
#include <string>

namespace korva::test {

class EstacaoTeste {
public:
    // `banco` on `cluster` gets line 3 set up for the station; the host
    // connects with `connInfoHost` (the cluster's own when empty: a pair of
    // servers for a failover).
    EstacaoTeste(const ClusterProprio& cluster, std::string banco, std::string connInfoHost = {});
    ~EstacaoTeste();

    // Starts the host and waits until the line waits for boxes.
    ::testing::AssertionResult iniciarHost();
    // SIGTERM, as a service manager stops it; true when it ended with 0.
    ::testing::AssertionResult pararHost();
    // `caixas` boxes of unused pre-labels, `intervaloMs` apart after each reply.
    void enviarCaixas(int caixas, int intervaloMs);
    // One text as it was sent before (a box sent again).
    void enviarTexto(const QString& texto);
    // Waits for the controller to end; its output is kept for conferir().
    ::testing::AssertionResult aguardarControlador(int ms = 180000);

    // Replies the controller has got so far (all its runs).
    QStringList respostas();
    // The last box sent has its reply (the controller pauses before the next).
    bool entreCaixas();
    // The module's session waits on a lock another session holds, writing
    // the record of its box (the box is in flight).
    bool aguardarCaixaBloqueada(int ms = 30000);
    // A lock on the box records: the next box's writes wait for it until
    // liberarCaixas(), also across a restart of the server (a prepared
    // transaction holds it; the cluster needs max_prepared_transactions).
    void bloquearCaixas();
    void liberarCaixas();

    // What the barcodes of the labels printed so far read (box numbers).
    QStringList etiquetas() const;
    // Every box sent is accounted for as its reply says; the failures.
    QStringList conferir();
    // Sent texts (all runs) with their replies ("" when none came).
    QList<QPair<QString, QString>> envios();

    // The running host (a new one at each start).
    ProcessoSim& host() { return *m_host; }
    // The station's state folder (its journal).
    QTemporaryDir estado;
    std::string scalar(const std::string& sql) const { return m_cluster->scalar(m_banco, sql); }
    void exec(const std::string& sql) const { m_cluster->exec(m_banco, sql); }
    // Statements and the accounting go to `cluster` from now on (the
    // standby that took over).
    void usarCluster(const ClusterProprio& cluster) { m_cluster = &cluster; }

private:
    void coletar();

    const ClusterProprio* m_cluster;
    std::string m_banco;
    std::string m_connInfoHost;
    quint16 m_porta = 0;
    SimuladorImpressora m_impressora;
    std::unique_ptr<ProcessoSim> m_host;
    std::unique_ptr<ProcessoSim> m_controlador;
    QStringList m_saidaControladores; // lines of the runs that ended
};

} // namespace korva::test
