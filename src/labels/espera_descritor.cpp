/*
 * Waits on a descriptor in short slices, looking at the stop request and the deadline before each
 * one, and gives the descriptor a single owner that closes it.
 */
#include "labels/espera_descritor.h"

#include "labels/parada_impressao.h"

#include <QThread>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace korva::labels {

namespace {
// The longest one wait looks away from the stop path.
constexpr int kFatiaMs = 50;
} // namespace

Espera aguardarDescritor(int fd, short eventos, const QDeadlineTimer& prazo) {
    for (;;) {
        // Tested before the deadline, so Parada wins when both apply.
        if (ParadaImpressao::solicitada())
            return Espera::Parada;
        if (prazo.hasExpired())
            return Espera::TempoEsgotado;
        // With 120 ms left the slices are about 50, 50 and 20 ms.
        const int fatia = int(qMin<qint64>(prazo.remainingTime(), kFatiaMs));
        if (eventos == 0) {
            QThread::msleep(ulong(fatia));
            continue;
        }
        pollfd p{fd, eventos, 0};
        const int r = ::poll(&p, 1, fatia);
        // Also true for POLLERR or POLLHUP, so Pronto does not promise a successful transfer.
        if (r > 0)
            return Espera::Pronto;
        if (r < 0 && errno != EINTR)
            return Espera::TempoEsgotado;
    }
}

QString textoEspera(const char* etapa, Espera e) {
    return QStringLiteral("%1: %2").arg(QLatin1String(etapa),
                                        e == Espera::Parada ? QStringLiteral("interrompido")
                                                            : QStringLiteral("tempo esgotado"));
}

QString erroSistema(const char* etapa, int codigo) {
    return QStringLiteral("%1: %2").arg(QLatin1String(etapa),
                                        QString::fromLocal8Bit(std::strerror(codigo)));
}

void Descritor::reset(int fd) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int Descritor::fechar() {
    if (m_fd < 0)
        return 0;
    const int r = ::close(m_fd);
    // Cleared even when close fails, so the destructor cannot close a number that may since belong
    // to another file.
    m_fd = -1;
    return r == 0 ? 0 : errno;
}

} // namespace korva::labels
