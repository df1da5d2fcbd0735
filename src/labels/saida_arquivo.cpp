#include "labels/saida_arquivo.h"

#include "labels/espera_descritor.h"
#include "labels/impressora_rede.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <ctime>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace korva::labels {

namespace {

// Between two looks at a device that is not ready yet.
constexpr int kIntervaloMs = 20;

ResultadoSaida naoRecebeu(const QString& caminho, const QString& detalhe, Espera e, int limiteMs) {
    // A stop is the operator's own doing: no message of ours on top of it.
    if (e == Espera::Parada)
        return {FalhaSaida::Escrever, detalhe};
    return {FalhaSaida::Escrever, detalhe,
            QCoreApplication::translate("SaidaArquivo",
                                        "Etiqueta não impressa! A impressora %1 não recebeu a "
                                        "etiqueta em %2 s. Verifique se está ligada, conectada e "
                                        "com papel.")
                .arg(caminho)
                .arg((limiteMs + 999) / 1000)};
}

// A pause of one interval (or up to the deadline); Pronto when it passed.
Espera pausar(const QDeadlineTimer& prazo) {
    if (prazo.hasExpired())
        return Espera::TempoEsgotado;
    const Espera e = aguardarDescritor(
        -1, 0, QDeadlineTimer(qMin<qint64>(kIntervaloMs, prazo.remainingTime())));
    return e == Espera::Parada ? e : Espera::Pronto;
}

// A FIFO that does not have room for the whole label now; false when it has
// (or when the label is larger than the FIFO can ever hold: it then goes in
// parts).
bool semEspacoNoFifo(int fd, qsizetype tamanho) {
    const int capacidade = ::fcntl(fd, F_GETPIPE_SZ);
    int naFila = 0;
    if (capacidade <= 0 || tamanho > capacidade || ::ioctl(fd, FIONREAD, &naFila) != 0)
        return false;
    return capacidade - naFila < tamanho;
}

// A serial line writes after the write call returns: waits until its output
// queue is empty.
Espera aguardarSaidaSerial(int fd, const QDeadlineTimer& prazo) {
    for (;;) {
        int pendente = 0;
        if (::ioctl(fd, TIOCOUTQ, &pendente) != 0 || pendente <= 0)
            return Espera::Pronto;
        if (prazo.hasExpired())
            return Espera::TempoEsgotado;
        if (pausar(prazo) == Espera::Parada)
            return Espera::Parada;
    }
}

// A FIFO whose reader went away answers a write with SIGPIPE, which would end
// the process: blocked for this thread while it writes, and a SIGPIPE raised
// meanwhile taken back (the write's EPIPE says it all).
class SemSigpipe {
public:
    SemSigpipe() {
        sigemptyset(&m_sigpipe);
        sigaddset(&m_sigpipe, SIGPIPE);
        sigset_t pendentes;
        sigpending(&pendentes);
        m_jaPendente = sigismember(&pendentes, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_sigpipe, &m_anterior);
    }
    ~SemSigpipe() {
        sigset_t pendentes;
        sigpending(&pendentes);
        if (!m_jaPendente && sigismember(&pendentes, SIGPIPE) == 1) {
            const timespec zero{0, 0};
            sigtimedwait(&m_sigpipe, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &m_anterior, nullptr);
    }
    SemSigpipe(const SemSigpipe&) = delete;
    SemSigpipe& operator=(const SemSigpipe&) = delete;

private:
    sigset_t m_sigpipe;
    sigset_t m_anterior;
    bool m_jaPendente = false;
};

} // namespace

ResultadoSaida escreverArquivoPorta(const QString& caminho, const QByteArray& dados) {
    if (caminho.isEmpty())
        return {FalhaSaida::Abrir, QStringLiteral("open: caminho vazio")};
    const int limite = tempoLimiteImpressoraRede();
    const QDeadlineTimer prazo(limite);
    const QByteArray nome = QFile::encodeName(caminho);

    // Non-blocking: a FIFO without a reader (ENXIO) or a device that is busy
    // is tried again until the limit instead of holding the run.
    Descritor fd;
    for (;;) {
        fd.reset(::open(nome.constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.get() >= 0)
            break;
        const int erro = errno;
        if (erro == EINTR)
            continue;
        if (erro != ENXIO && erro != EAGAIN && erro != EBUSY)
            return {FalhaSaida::Abrir, erroSistema("open", erro)};
        if (const Espera e = pausar(prazo); e != Espera::Pronto)
            return naoRecebeu(caminho, textoEspera("open", e), e, limite);
    }
    struct stat info {};
    ::fstat(fd.get(), &info);
    const bool fifo = S_ISFIFO(info.st_mode);
    const bool serial = S_ISCHR(info.st_mode) && ::isatty(fd.get());

    const SemSigpipe semSigpipe;
    qsizetype escrito = 0;
    while (escrito < dados.size()) {
        if (fifo && escrito == 0 && semEspacoNoFifo(fd.get(), dados.size())) {
            if (const Espera e = pausar(prazo); e != Espera::Pronto)
                return naoRecebeu(caminho, textoEspera("write", e), e, limite);
            continue;
        }
        const ssize_t n = ::write(fd.get(), dados.constData() + escrito,
                                  std::size_t(dados.size() - escrito));
        if (n > 0) {
            escrito += n;
            continue;
        }
        const int erro = n < 0 ? errno : EAGAIN;
        if (erro == EINTR)
            continue;
        if (erro != EAGAIN && erro != EWOULDBLOCK) {
            if (serial)
                ::tcflush(fd.get(), TCOFLUSH);
            return {FalhaSaida::Escrever, erroSistema("write", erro)};
        }
        if (const Espera e = aguardarDescritor(fd.get(), POLLOUT, prazo); e != Espera::Pronto) {
            // What a serial line has not sent yet is thrown away, not sent late.
            if (serial)
                ::tcflush(fd.get(), TCOFLUSH);
            return naoRecebeu(caminho, textoEspera("write", e), e, limite);
        }
    }
    if (serial) {
        if (const Espera e = aguardarSaidaSerial(fd.get(), prazo); e != Espera::Pronto) {
            ::tcflush(fd.get(), TCOFLUSH);
            return naoRecebeu(caminho, textoEspera("tcdrain", e), e, limite);
        }
    }
    if (const int erro = fd.fechar(); erro != 0)
        return {FalhaSaida::Fechar, erroSistema("close", erro)};
    return {};
}

} // namespace korva::labels
