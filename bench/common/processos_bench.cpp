/*
 * Starts the benchmark's child processes and cleans up after them. Children and temporary folders
 * are entered in two lists; once instalarLimpeza has run, a normal end, falhar and a signal all
 * pass through exit() into limparNaSaida, which works through both lists and then calls the
 * function given to aoSair.
 */
#include "processos_bench.h"
#include "banco_bench.h"

#include <QDir>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace bench {

namespace {

// Does not own the processes: a QPointer turns null when its QProcess is destroyed, and such
// entries are skipped.
QList<QPointer<QProcess>>& filhos() {
    static QList<QPointer<QProcess>> lista;
    return lista;
}

QStringList& pastas() {
    static QStringList lista;
    return lista;
}

void (*g_depois)() = nullptr;

void aoSinal(int) {
    // The main thread is in the middle of anything: leave through exit()
    // once, so the children and the database are cleaned up.
    static volatile std::sig_atomic_t saindo = 0;
    if (saindo)
        return;
    saindo = 1;
    const char texto[] = "bench: interrupted\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, texto, sizeof texto - 1);
    // 130 is the shell's 128 plus SIGINT's 2, used for SIGTERM too.
    std::exit(130);
}

// The children go first, so that none still writes into a folder being removed or holds a database
// connection when g_depois runs.
void limparNaSaida() {
    encerrarTodos();
    for (const QString& p : pastas())
        QDir(p).removeRecursively();
    pastas().clear();
    if (g_depois) {
        auto f = g_depois;
        g_depois = nullptr;
        f();
    }
}

} // namespace

// Can block for about 20 s: 15 after SIGINT, then 5 after the kill.
void encerrar(QProcess& processo) {
    if (processo.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(processo.processId()), SIGINT);
    if (!processo.waitForFinished(15000))
        processo.kill();
    processo.waitForFinished(5000);
}

void encerrarTodos() {
    // Every child is asked at once; then each one is waited for.
    for (const QPointer<QProcess>& p : filhos())
        if (p && p->state() != QProcess::NotRunning)
            ::kill(pid_t(p->processId()), SIGINT);
    for (const QPointer<QProcess>& p : filhos())
        if (p)
            encerrar(*p);
    filhos().clear();
}

void instalarLimpeza() {
    // The lists must outlive the exit handler: made before it is registered.
    filhos();
    pastas();
    // exit() goes through handlers and static destructors in reverse order, so the handler still
    // finds both lists alive.
    std::atexit(limparNaSaida);
    std::signal(SIGINT, aoSinal);
    std::signal(SIGTERM, aoSinal);
}

// Holds one function; a second call replaces the first.
void aoSair(void (*depois)()) {
    g_depois = depois;
}

void apagarNaSaida(const QString& pasta) {
    pastas() << pasta;
}

void manterPasta(const QString& pasta) {
    pastas().removeAll(pasta);
}

Impressora::Impressora() {
    filhos() << &m_processo;
    apagarNaSaida(m_pasta.path());
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_processo.start(QStringLiteral(KORVA_SIM_PRINTER),
                     {"--dir", m_pasta.path(), "--port", "0", "--mode", "store"});
    QByteArray saida;
    // Each wait is up to 10 s; on a timeout or an early end the text holds no port, which the
    // check for 0 catches.
    while (!saida.contains('\n') && m_processo.waitForReadyRead(10000))
        saida += m_processo.readAll();
    m_porta = quint16(saida.mid(saida.lastIndexOf(':') + 1).trimmed().toUInt());
    if (m_porta == 0)
        falhar(QStringLiteral("the printer simulator did not start"));
}

Impressora::~Impressora() {
    m_processo.terminate();
    m_processo.waitForFinished(5000);
}

int Impressora::trabalhos() const {
    return int(QDir(m_pasta.path()).entryList({QStringLiteral("job-*")}, QDir::Files).size());
}

// Returns without waiting for the host to start, so the caller has to find out whether it did.
void iniciarHost(QProcess& host, const QString& conninfo, int linha, const QString& estacao,
                 const QString& saida) {
    filhos() << &host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.setStandardOutputFile(saida.isEmpty() ? QProcess::nullDevice() : saida);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVA_CONFIRMACAO_PESAGEM_MS"), QStringLiteral("0"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(KORVA_HOST_PATH), {"--db", conninfo, "--headless", "--line",
                                                 QString::number(linha), "--station", estacao});
}

// Product 1003 and pre-label 8100000001 give "000001003" and "8100000001" before the fixed tail.
// Longer numbers are not cut, so they would shift the fields.
QByteArray padraoTorfresma(int codigoProduto, qlonglong preEtiqueta) {
    return QByteArray::number(codigoProduto).rightJustified(9, '0') +
           QByteArray::number(preEtiqueta).rightJustified(10, '0') + "R1X02%21350g";
}

} // namespace bench
