/*
 * Runs a simulator or host as a child process and lets a test wait on its output. Waits go through
 * one polling loop that keeps Qt events flowing, so process state and pipes advance meanwhile.
 * Standard output accumulates and is searched from the start each time, while standard error is
 * drained by reading.
 */
#include "processo_sim.h"

#include "support/processo_filho.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <csignal>

namespace korva::test {

bool esperarAte(const std::function<bool()>& condicao, int ms) {
    const QDeadlineTimer prazo(ms);
    while (!condicao()) {
        // Checked after the condition, so even a zero timeout tests it once.
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

ProcessoSim::~ProcessoSim() {
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

void ProcessoSim::iniciar(const QString& programa, const QStringList& argumentos) {
    m_processo.setProgram(programa);
    m_processo.setArguments(argumentos);
    encerrarComOTeste(m_processo);
    m_processo.start();
    m_processo.waitForStarted(5000);
}

bool ProcessoSim::terminar(int ms) {
    const bool ok = esperarAte([&] { return m_processo.state() == QProcess::NotRunning; }, ms);
    // Collects the last output even on timeout; the child is left running then.
    coletar();
    return ok;
}

void ProcessoSim::sinal(int numero) {
    // With no process the id is 0, and kill would signal the test's own process group.
    if (m_processo.state() != QProcess::NotRunning)
        ::kill(pid_t(m_processo.processId()), numero);
}

QString ProcessoSim::erros() {
    // A second call returns only what arrived since the first.
    return QString::fromUtf8(m_processo.readAllStandardError());
}

void ProcessoSim::coletar() {
    // Kept as bytes, so a UTF-8 character split between reads still decodes whole.
    m_saida += m_processo.readAllStandardOutput();
}

QStringList ProcessoSim::linhas() {
    coletar();
    QStringList out = QString::fromUtf8(m_saida).split(QLatin1Char('\n'));
    out.removeLast(); // empty after the last newline, or a line not complete yet
    return out;
}

QStringList ProcessoSim::linhasCom(const QString& inicio) {
    QStringList out;
    for (const QString& l : linhas())
        if (l.startsWith(inicio))
            out << l;
    return out;
}

QString ProcessoSim::esperarLinha(const QString& inicio, int ms) {
    QString achada;
    esperarAte(
        [&] {
            const QStringList l = linhasCom(inicio);
            // May be a line printed before this call.
            if (!l.isEmpty())
                achada = l.first();
            return !l.isEmpty();
        },
        ms);
    return achada;
}

} // namespace korva::test
