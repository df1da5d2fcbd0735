/*
 * Runs the printer simulator as a child process and gives tests a way to steer it and see what it
 * received. The constructor starts it on a port the system picks and blocks until the first stdout
 * line tells that port, so a constructed object has an address to connect to. Stdout then gathers
 * in m_saida, which is never trimmed, and the mode and status waits work by counting lines in it.
 * Jobs take another path: they are read as files from the temporary folder, without touching the
 * process.
 */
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
    // Stderr goes to the test's own stderr, so m_saida holds stdout alone and the line counts are
    // not disturbed.
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    encerrarComOTeste(m_processo);
    m_processo.start();
    if (!m_processo.waitForStarted(10000))
        throw std::runtime_error("printer simulator did not start");
    // The port line may arrive in pieces, so reading goes on until a line end; a silent or ended
    // process leaves the loop too and is caught by the port test below.
    while (!m_saida.contains('\n') && m_processo.waitForReadyRead(10000))
        m_saida += m_processo.readAll();
    const QByteArray primeira = m_saida.left(m_saida.indexOf('\n'));
    const int i = primeira.lastIndexOf(':');
    // The port is what follows the last colon: a line ending in ":9100" gives 9100. Text that is
    // not a number converts to 0, which counts as no port.
    m_porta = i > 0 ? quint16(primeira.mid(i + 1).trimmed().toUInt()) : 0;
    if (m_porta == 0)
        throw std::runtime_error("printer simulator did not report its port");
}

SimuladorImpressora::~SimuladorImpressora() {
    // The process must be gone before the members are destroyed, since its job folder is removed
    // with m_pasta.
    m_processo.terminate();
    if (!m_processo.waitForFinished(5000)) {
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }
}

int SimuladorImpressora::linhas(const QByteArray& inicio) const {
    int c = 0;
    // An unfinished last line counts as well, once its beginning matches.
    for (const QByteArray& l : m_saida.split('\n'))
        c += l.startsWith(inicio) ? 1 : 0;
    return c;
}

bool SimuladorImpressora::aguardarSaida(const std::function<bool()>& condicao, int limiteMs) {
    const QDeadlineTimer prazo(limiteMs);
    // Bytes already buffered are taken first, because waitForReadyRead reports new data only and
    // the condition might already hold.
    m_saida += m_processo.readAllStandardOutput();
    while (!condicao()) {
        if (prazo.hasExpired() || !m_processo.waitForReadyRead(int(prazo.remainingTime())))
            return false;
        m_saida += m_processo.readAllStandardOutput();
    }
    return true;
}

bool SimuladorImpressora::mudarModo(const QString& modo) {
    const QByteArray comando = "mode " + modo.toUtf8();
    const QByteArray recusa = "error:";
    // m_saida keeps old answers, so success means one more echo of the command than before, not
    // merely its presence. Counting "error:" lines too lets a refusal end the wait early instead
    // of using up the 10 seconds.
    const int aceitos = linhas(comando);
    const int recusados = linhas(recusa);
    m_processo.write(comando + '\n');
    if (!m_processo.waitForBytesWritten(10000))
        return false;
    int agora = 0;
    aguardarSaida(
        [&] {
            agora = linhas(comando);
            return agora > aceitos || linhas(recusa) > recusados;
        },
        10000);
    return agora > aceitos;
}

bool SimuladorImpressora::aguardarConsultasIgnoradas(int n, int limiteMs) {
    return aguardarSaida([&] { return linhas("~HS ignored") >= n; }, limiteMs);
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
        // A file that cannot be opened is left out, so the list can be shorter than the folder.
        QFile f(pasta.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            lista.append(f.readAll());
    }
    return lista;
}

QList<QByteArray> SimuladorImpressora::aguardarTrabalhos(int n, int limiteMs) const {
    const QDeadlineTimer prazo(limiteMs);
    QList<QByteArray> lista = trabalhos();
    // On timeout the shorter list is returned without an error; callers must check its size or
    // contents.
    while (lista.size() < n && !prazo.hasExpired()) {
        QThread::msleep(20);
        lista = trabalhos();
    }
    return lista;
}

} // namespace korva::test
