#pragma once
// A simulator run as a child process while the test's own sockets keep
// working: every wait runs the event loop.
#include <QProcess>
#include <QStringList>
#include <functional>

namespace korva::test {

// Runs the event loop until `condicao` holds or `ms` pass; true when it held.
bool esperarAte(const std::function<bool()>& condicao, int ms = 10000);

class ProcessoSim {
public:
    ProcessoSim() = default;
    ~ProcessoSim();
    ProcessoSim(const ProcessoSim&) = delete;
    ProcessoSim& operator=(const ProcessoSim&) = delete;

    void iniciar(const QString& programa, const QStringList& argumentos);
    // Waits for the process to exit; false when it did not within `ms`.
    bool terminar(int ms = 30000);
    int codigo() const { return m_processo.exitCode(); }
    // Sends a signal (SIGINT, SIGTERM) to the running process.
    void sinal(int numero);
    QString erros();

    // Standard output lines received so far.
    QStringList linhas();
    // Waits for a line starting with `inicio` and returns it ("" on timeout).
    QString esperarLinha(const QString& inicio, int ms = 10000);
    // Lines starting with `inicio`.
    QStringList linhasCom(const QString& inicio);

private:
    void coletar();

    QProcess m_processo;
    QByteArray m_saida;
};

} // namespace korva::test
