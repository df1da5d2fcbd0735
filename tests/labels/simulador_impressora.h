#pragma once
// The printer simulator as the tests' label printer: a separate process on a
// free loopback port, its jobs read back from its job folder.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace korva::test {

class SimuladorImpressora {
public:
    // mode: "store", "refuse" or "stall".
    explicit SimuladorImpressora(const QString& modo = QStringLiteral("store"));
    ~SimuladorImpressora();
    SimuladorImpressora(const SimuladorImpressora&) = delete;
    SimuladorImpressora& operator=(const SimuladorImpressora&) = delete;

    quint16 porta() const { return m_porta; }
    // "tcp://127.0.0.1:PORT"
    QString endereco() const;
    QString uriSocket() const; // "socket://127.0.0.1:PORT" for a spooler queue

    // The jobs stored so far, in arrival order.
    QList<QByteArray> trabalhos() const;
    // Waits (a generous guard, not a measure) until `n` jobs are stored.
    QList<QByteArray> aguardarTrabalhos(int n, int limiteMs = 30000) const;

private:
    QTemporaryDir m_pasta;
    QProcess m_processo;
    quint16 m_porta = 0;
};

} // namespace korva::test
