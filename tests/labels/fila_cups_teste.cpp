/*
 * Drives the CUPS command-line clients to create, query and delete a print queue, and takes turns
 * between processes through a lock file. Queue operations go through executarCliente, whose
 * exception escapes the constructor and the job count but not the destructor.
 */
#include "fila_cups_teste.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <stdexcept>

namespace korva::test {

QString executarCliente(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    // waitForFinished is false both when the program cannot start and after 30 seconds; merged
    // channels put stderr in the message.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                     .arg(programa, argumentos.join(QLatin1Char(' ')),
                                          QString::fromLocal8Bit(p.readAll()))
                                     .toStdString());
    return QString::fromLocal8Bit(p.readAll());
}

VezFilaGenerica::VezFilaGenerica()
    : m_trava(QDir(QDir::tempPath()).filePath(QStringLiteral("korva_fila_generic.lock"))) {
    // Zero stops a lock from expiring by age, so a long test keeps its turn.
    m_trava.setStaleLockTime(0);
    // Blocks without a time limit; false means an error, not a busy lock.
    m_obtida = m_trava.lock();
}

FilaCupsTeste::FilaCupsTeste(const QString& prefixo, const QString& sufixo,
                             const QString& uriDispositivo)
    : m_nome(QStringLiteral("%1_%2_%3")
                 .arg(prefixo)
                 .arg(QCoreApplication::applicationPid())
                 .arg(sufixo)) {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        throw std::runtime_error("CUPS_SERVER is not set: run the tests through ./test");
    executarCliente(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_nome, QStringLiteral("-E"),
                                                QStringLiteral("-v"), uriDispositivo});
}

FilaCupsTeste::~FilaCupsTeste() {
    // Destructors are noexcept: an escaping exception would terminate the test program.
    try {
        executarCliente(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_nome});
    } catch (const std::exception&) {
        // a queue left behind is removed with the spooler's folder
    }
}

int FilaCupsTeste::trabalhosNaoConcluidos() const {
    const QString saida = executarCliente(QStringLiteral("lpstat"), {QStringLiteral("-o"), m_nome});
    // Counts one job per line: "a\nb\n" gives 2, empty output 0.
    return int(saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

} // namespace korva::test
