/*
 * Starts a simulator process and talks to it through its standard streams. The constructor returns
 * only once a "ready " line has arrived and keeps the address after it; if the start or that line
 * fails, it throws. Output is gathered in one buffer that is never emptied, so waiting for a line
 * that was already printed succeeds at once.
 */
#include "simulador.h"

#include "support/processo_filho.h"

#include <QDeadlineTimer>
#include <stdexcept>

namespace korva::test {

Simulador::Simulador(const QString& programa, const QStringList& argumentos) {
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    encerrarComOTeste(m_processo);
    m_processo.start(programa, argumentos);
    if (!m_processo.waitForStarted(5000))
        throw std::runtime_error("simulator did not start: " + programa.toStdString());
    if (!esperarLinha("ready ", 10000))
        throw std::runtime_error("simulator not ready: " + programa.toStdString());
    const qsizetype i = m_saida.indexOf("ready ");
    m_endereco = QString::fromLocal8Bit(m_saida.mid(i + 6, m_saida.indexOf('\n', i) - i - 6));
}

Simulador::~Simulador() {
    m_processo.kill();
    m_processo.waitForFinished(5000);
}

void Simulador::comando(const QString& linha) {
    m_processo.write((linha + '\n').toLocal8Bit());
    m_processo.waitForBytesWritten(1000);
}

bool Simulador::esperarLinha(const QString& prefixo, int ms) {
    const QByteArray p = prefixo.toLocal8Bit();
    QDeadlineTimer prazo(ms);
    for (;;) {
        m_saida += m_processo.readAllStandardOutput();
        if (m_saida.startsWith(p) || m_saida.contains("\n" + p))
            return true;
        // The wait is at least 1 ms. When it fails, the buffer is checked one last time.
        if (prazo.hasExpired() ||
            !m_processo.waitForReadyRead(int(std::max<qint64>(1, prazo.remainingTime()))))
            return m_saida.startsWith(p) || m_saida.contains("\n" + p);
    }
}

} // namespace korva::test
