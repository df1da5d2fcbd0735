#pragma once
// The printer simulator as the tests' label printer: a separate process on a
// free loopback port, its jobs read back from its job folder.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace korva::test {

class SimuladorImpressora {
public:
    // mode: "store", "refuse", "stall", a fault ("paper-out", "ribbon-out",
    // "head-open", "pause", "buffer-full", "over-temperature"), "unfinished"
    // or "mute" (see korva_sim_printer --help).
    explicit SimuladorImpressora(const QString& modo = QStringLiteral("store"));
    ~SimuladorImpressora();
    SimuladorImpressora(const SimuladorImpressora&) = delete;
    SimuladorImpressora& operator=(const SimuladorImpressora&) = delete;

    quint16 porta() const { return m_porta; }
    // "tcp://127.0.0.1:PORT"
    QString endereco() const;
    QString uriSocket() const; // "socket://127.0.0.1:PORT" for a spooler queue

    // Puts the running printer in another mode through its control command and
    // waits until it is in effect. False when it refused or did not answer.
    bool mudarModo(const QString& modo);
    // Waits until the printer (in "mute" mode) has ignored `n` status
    // requests in all; false when they did not come within the guard time.
    bool aguardarConsultasIgnoradas(int n, int limiteMs = 30000);

    // The jobs stored so far, in arrival order.
    QList<QByteArray> trabalhos() const;
    // Waits (a generous guard, not a measure) until `n` jobs are stored.
    QList<QByteArray> aguardarTrabalhos(int n, int limiteMs = 30000) const;

private:
    // Lines of its stdout so far that begin with `inicio`.
    int linhas(const QByteArray& inicio) const;
    // Reads its stdout until `condicao` holds; false when it did not in time.
    bool aguardarSaida(const std::function<bool()>& condicao, int limiteMs);

    QTemporaryDir m_pasta;
    QByteArray m_saida; // everything it printed on stdout
    QProcess m_processo;
    quint16 m_porta = 0;
};

} // namespace korva::test
