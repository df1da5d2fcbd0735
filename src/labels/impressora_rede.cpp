#include "labels/impressora_rede.h"

#include <QDeadlineTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korva::labels {

namespace {

constexpr int kTempoLimitePadraoMs = 10000;
std::atomic<int> g_tempoLimiteMs{0};

QString erroSistema(const char* etapa, int codigo) {
    return QStringLiteral("%1: %2").arg(QLatin1String(etapa),
                                        QString::fromLocal8Bit(std::strerror(codigo)));
}

// Waits for `eventos` on the socket until the deadline; false on time-out.
bool aguardar(int fd, short eventos, const QDeadlineTimer& prazo) {
    for (;;) {
        pollfd p{fd, eventos, 0};
        const int r = ::poll(&p, 1, int(prazo.remainingTime()));
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

class Descritor {
public:
    explicit Descritor(int fd = -1) : m_fd(fd) {}
    ~Descritor() { reset(); }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

ResultadoSaida conectar(const QString& host, quint16 porta, Descritor& sock, int limiteMs) {
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    const QByteArray nomeHost = host.toUtf8();
    const QByteArray servico = QByteArray::number(porta);
    if (host.isEmpty() || porta == 0)
        return {FalhaSaida::Abrir, QStringLiteral("endereço de impressora inválido")};
    const int r = ::getaddrinfo(nomeHost.constData(), servico.constData(), &dicas, &enderecos);
    if (r != 0)
        return {FalhaSaida::Abrir, QString::fromLocal8Bit(::gai_strerror(r))};
    QString causa;
    for (addrinfo* a = enderecos; a; a = a->ai_next) {
        sock.reset(
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (sock.get() < 0) {
            causa = erroSistema("socket", errno);
            continue;
        }
        if (::connect(sock.get(), a->ai_addr, a->ai_addrlen) == 0)
            break;
        if (errno != EINPROGRESS) {
            causa = erroSistema("connect", errno);
            sock.reset();
            continue;
        }
        if (!aguardar(sock.get(), POLLOUT, QDeadlineTimer(limiteMs))) {
            causa = QStringLiteral("connect: tempo esgotado");
            sock.reset();
            continue;
        }
        int erro = 0;
        socklen_t len = sizeof erro;
        ::getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &erro, &len);
        if (erro == 0)
            break;
        causa = erroSistema("connect", erro);
        sock.reset();
    }
    ::freeaddrinfo(enderecos);
    if (sock.get() < 0)
        return {FalhaSaida::Abrir, causa};
    return {};
}

ResultadoSaida enviar(int fd, const QByteArray& dados, int limiteMs) {
    const QDeadlineTimer prazo(limiteMs);
    qsizetype enviado = 0;
    while (enviado < dados.size()) {
        const ssize_t n = ::send(fd, dados.constData() + enviado,
                                 std::size_t(dados.size() - enviado), MSG_NOSIGNAL);
        if (n > 0) {
            enviado += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return {FalhaSaida::Escrever, erroSistema("send", errno)};
        if (!aguardar(fd, POLLOUT, prazo))
            return {FalhaSaida::Escrever,
                    QStringLiteral("send: tempo esgotado, a impressora não lê")};
    }
    return {};
}

// The end of the job: our side is closed for writing, and the printer closes
// its side once it has taken everything. Bytes it sends back (status) are
// dropped. A reset means it threw data away.
ResultadoSaida aguardarConfirmacao(int fd, int limiteMs) {
    if (::shutdown(fd, SHUT_WR) != 0)
        return {FalhaSaida::Escrever, erroSistema("shutdown", errno)};
    const QDeadlineTimer prazo(limiteMs);
    char descarte[512];
    for (;;) {
        const ssize_t n = ::recv(fd, descarte, sizeof descarte, 0);
        if (n == 0)
            return {};
        if (n > 0 || errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return {FalhaSaida::Escrever, erroSistema("recv", errno)};
        if (!aguardar(fd, POLLIN, prazo))
            return {FalhaSaida::Escrever,
                    QStringLiteral("a impressora não confirmou o recebimento (tempo esgotado)")};
    }
}

} // namespace

int tempoLimiteImpressoraRede() {
    const int definido = g_tempoLimiteMs.load();
    if (definido > 0)
        return definido;
    bool ok = false;
    const int ambiente = qEnvironmentVariableIntValue("KORVA_PRINTER_TIMEOUT_MS", &ok);
    return ok && ambiente > 0 ? ambiente : kTempoLimitePadraoMs;
}

void definirTempoLimiteImpressoraRede(int milissegundos) {
    g_tempoLimiteMs.store(milissegundos);
}

ResultadoSaida enviarImpressoraRede(const QString& host, quint16 porta, const QByteArray& dados) {
    const int limite = tempoLimiteImpressoraRede();
    Descritor sock;
    ResultadoSaida r = conectar(host, porta, sock, limite);
    if (!r.ok())
        return r;
    r = enviar(sock.get(), dados, limite);
    if (!r.ok())
        return r;
    r = aguardarConfirmacao(sock.get(), limite);
    if (!r.ok())
        return r;
    sock.reset();
    return {};
}

} // namespace korva::labels
