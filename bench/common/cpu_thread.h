#pragma once
// CPU time of another process or one of its threads, from /proc: the scheduler's
// nanoseconds on CPU (schedstat) when the kernel keeps them, else user plus
// system clock ticks (stat).
#include <QString>
#include <optional>
#include <sys/types.h>

// The id of the first thread of `pid` whose name (comm) is `nome`.
std::optional<pid_t> threadPorNome(pid_t pid, const QString& nome);

// Nanoseconds the thread has spent on a CPU so far.
std::optional<qint64> cpuDaThreadNs(pid_t pid, pid_t tid);

// Nanoseconds the live threads of the process have spent on a CPU so far;
// 0 when the process is gone.
qint64 cpuDoProcessoNs(pid_t pid);
