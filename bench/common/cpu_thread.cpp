/*
 * Finds threads and reads their CPU time under /proc/PID/task. The figures are running totals, so
 * a caller takes the difference of two readings. A thread may end between the listing and the
 * read; its files then read as empty and it is passed over.
 */
#include "cpu_thread.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <unistd.h>

namespace {

QByteArray lerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

std::optional<pid_t> threadPorNome(pid_t pid, const QString& nome) {
    const QDir tarefas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString comm =
            QString::fromUtf8(lerArquivo(tarefas.filePath(tid + QStringLiteral("/comm"))))
                .trimmed();
        // The kernel cuts comm to 15 characters, so a longer name never matches.
        if (comm == nome)
            return pid_t(tid.toInt());
    }
    return std::nullopt;
}

std::optional<qint64> cpuDaThreadNs(pid_t pid, pid_t tid) {
    const QString base = QStringLiteral("/proc/%1/task/%2/").arg(pid).arg(tid);
    const QByteArray sched = lerArquivo(base + QStringLiteral("schedstat"));
    if (!sched.isEmpty()) {
        bool ok = false;
        const qint64 ns = sched.split(' ').value(0).toLongLong(&ok);
        if (ok)
            return ns;
    }
    // stat: fields after the parenthesised name; utime and stime are the 14th and 15th.
    const QByteArray stat = lerArquivo(base + QStringLiteral("stat"));
    // The name may itself contain a parenthesis, so the last one counts.
    const qsizetype fim = stat.lastIndexOf(')');
    if (fim < 0)
        return std::nullopt;
    const QList<QByteArray> campos = stat.mid(fim + 2).split(' ');
    if (campos.size() < 13)
        return std::nullopt;
    // The split starts at field 3, so field 14 is index 11. At 100 ticks a second, 3 ticks give
    // 30000000 ns.
    const qint64 ticks = campos[11].toLongLong() + campos[12].toLongLong();
    return ticks * 1000000000LL / sysconf(_SC_CLK_TCK);
}

qint64 cpuDoProcessoNs(pid_t pid) {
    // The scheduler's nanoseconds of every live thread: clock ticks would
    // round a quiet process to 10 ms.
    const QDir tarefas(QStringLiteral("/proc/%1/task").arg(pid));
    // The total can fall between readings, as an ended thread takes its time with it.
    qint64 total = 0;
    for (const QString& tid : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        total += cpuDaThreadNs(pid, pid_t(tid.toInt())).value_or(0);
    return total;
}
