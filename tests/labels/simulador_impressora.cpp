#include "simulador_impressora.h"

#include "support/processo_filho.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <stdexcept>

namespace korva::test {

SimuladorImpressora::SimuladorImpressora(const QString& modo) {
    m_processo.setProgram(QStringLiteral(KORVA_SIM_PRINTER));
    m_processo.setArguments({QStringLiteral("--dir"), m_pasta.path(), QStringLiteral("--port"),
                             QStringLiteral("0"), QStringLiteral("--mode"), modo});
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    encerrarComOTeste(m_processo);
    m_processo.start();
    if (!m_processo.waitForStarted(10000))
        throw std::runtime_error("printer simulator did not start");
    QByteArray saida;
    while (!saida.contains('\n') && m_processo.waitForReadyRead(10000))
        saida += m_processo.readAll();
    const int i = saida.lastIndexOf(':');
    m_porta = i > 0 ? quint16(saida.mid(i + 1).trimmed().toUInt()) : 0;
    if (m_porta == 0)
        throw std::runtime_error("printer simulator did not report its port");
}

SimuladorImpressora::~SimuladorImpressora() {
    m_processo.terminate();
    if (!m_processo.waitForFinished(5000)) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

QString SimuladorImpressora::endereco() const {
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_porta);
}

QString SimuladorImpressora::uriSocket() const {
    return QStringLiteral("socket://127.0.0.1:%1").arg(m_porta);
}

QList<QByteArray> SimuladorImpressora::trabalhos() const {
    QList<QByteArray> lista;
    const QDir pasta(m_pasta.path());
    for (const QString& nome :
         pasta.entryList({QStringLiteral("job-*.prn")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            lista.append(f.readAll());
    }
    return lista;
}

QList<QByteArray> SimuladorImpressora::aguardarTrabalhos(int n, int limiteMs) const {
    const QDeadlineTimer prazo(limiteMs);
    QList<QByteArray> lista = trabalhos();
    while (lista.size() < n && !prazo.hasExpired()) {
        QThread::msleep(20);
        lista = trabalhos();
    }
    return lista;
}

} // namespace korva::test
