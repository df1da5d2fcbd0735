/*
 * Turns standard input into one signal per line without blocking the event loop: a notifier
 * triggers each read, and bytes wait in a buffer until their newline arrives.
 */
#include "linhas_stdin.h"

#include <unistd.h>

namespace korva::sim {

LinhasStdin::LinhasStdin(QObject* parent)
    : QObject(parent), m_notificador(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&m_notificador, &QSocketNotifier::activated, this, &LinhasStdin::ler);
}

void LinhasStdin::ler() {
    char buf[512];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        // Input at its end stays readable, so an enabled notifier would keep firing and fim()
        // would repeat.
        m_notificador.setEnabled(false);
        emit fim();
        return;
    }
    m_pendente.append(buf, n);
    qsizetype fimLinha;
    while ((fimLinha = m_pendente.indexOf('\n')) >= 0) {
        emit linha(QString::fromLocal8Bit(m_pendente.left(fimLinha)).trimmed());
        m_pendente.remove(0, fimLinha + 1);
    }
}

} // namespace korva::sim
