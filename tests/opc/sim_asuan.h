#pragma once
// The Asuan controller simulator (tools/sim/asuan, node-opcua) as a child
// process of a test: started with the given options, its endpoint URL read
// from its "ready" line.
#include "processo_sim.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace korva::test {

class SimAsuan {
public:
    // Starts the simulator; url() is empty when it did not become ready.
    explicit SimAsuan(const QStringList& opcoes);
    ~SimAsuan();

    QString url() const { return m_url; }
    QByteArray urlLatin1() const { return m_url.toLatin1(); }
    int porta() const { return m_porta; }
    ProcessoSim& processo() { return *m_processo; }
    // Kills the process at once (SIGKILL) and waits for its end.
    void matar();
    // Waits for an output line starting with `inicio`.
    QString esperarLinha(const QString& inicio, int ms = 15000) {
        return m_processo->esperarLinha(inicio, ms);
    }
    int contar(const QString& inicio) { return int(m_processo->linhasCom(inicio).size()); }
    // The lines printed between the line `inicio` and the line `fim` (both
    // whole lines); {"no such lines"} when they are not there in that order.
    QStringList linhasEntre(const QString& inicio, const QString& fim);

private:
    std::unique_ptr<ProcessoSim> m_processo;
    QString m_url;
    int m_porta = 0;
};

} // namespace korva::test
