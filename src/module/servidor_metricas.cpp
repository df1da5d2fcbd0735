/*
 * Serves the station's metrics over a small HTTP endpoint on a thread of its own. Starting binds
 * the socket, creates a wake-up pipe and launches the thread, which polls both and answers one
 * client at a time. Stopping writes to the pipe, joins the thread and then closes the descriptors.
 * The free functions at the end run one process-wide server, at the address taken from the
 * environment or the settings.
 */
#include "module/servidor_metricas.h"

#include "module/log.h"
#include "module/metricas_estacao.h"
#include "module/module_settings.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korva {

namespace {

// Applies once to reading a request and again to writing its reply, so a slow client can hold the
// thread for about four seconds.
constexpr int kPrazoPedidoMs = 2000;
constexpr qsizetype kMaiorPedido = 8192;

// "host:port", "[v6]:port" or ":port" (every address).
bool separar(const QString& endereco, QByteArray* host, QByteArray* porta) {
    const QString e = endereco.trimmed();
    qsizetype dois;
    // Brackets are handled first because an IPv6 address has colons of its own: "[::1]:9100" gives
    // host "::1" and port "9100".
    if (e.startsWith(QLatin1Char('['))) {
        const qsizetype fecha = e.indexOf(QLatin1Char(']'));
        if (fecha < 0 || fecha + 1 >= e.size() || e[fecha + 1] != QLatin1Char(':'))
            return false;
        *host = e.mid(1, fecha - 1).toLatin1();
        dois = fecha + 1;
    } else {
        dois = e.lastIndexOf(QLatin1Char(':'));
        if (dois < 0)
            return false;
        *host = e.left(dois).toLatin1();
    }
    *porta = e.mid(dois + 1).toLatin1();
    bool ok = false;
    // An empty or non-numeric port fails here. Port 0 passes and lets the system choose one.
    const uint n = e.mid(dois + 1).toUInt(&ok);
    return ok && n <= 65535;
}

void escreverTudo(int fd, const QByteArray& dados) {
    qsizetype feito = 0;
    QDeadlineTimer prazo(kPrazoPedidoMs);
    while (feito < dados.size() && !prazo.hasExpired()) {
        // send may take part of the data, so the loop continues from feito. MSG_NOSIGNAL turns a
        // client that hung up into an error return; SIGPIPE would by default end the host process.
        const ssize_t n = ::send(fd, dados.constData() + feito, size_t(dados.size() - feito), MSG_NOSIGNAL);
        if (n > 0) {
            feito += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket does not block, so a full buffer is waited out here. The result of poll
            // is not needed: the loop checks the deadline and tries send again.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, int(qMax<qint64>(1, prazo.remainingTime())));
            continue;
        }
        return;
    }
}

// A HEAD reply leaves the body out yet still states its length, as HTTP allows.
QByteArray resposta(const char* estado, const char* tipo, const QByteArray& corpo, bool comCorpo) {
    QByteArray r = QByteArray("HTTP/1.1 ") + estado + "\r\nContent-Type: " + tipo +
                   "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n";
    if (comCorpo)
        r += corpo;
    return r;
}

ServidorMetricas& servidorDaEstacao() {
    static ServidorMetricas s;
    return s;
}

} // namespace

// Destroying a std::thread that is still joinable would terminate the process.
ServidorMetricas::~ServidorMetricas() { parar(); }

bool ServidorMetricas::iniciar(const QString& endereco, QString* erro) {
    // A running server is stopped first, even if the new address then turns out to be unusable.
    parar();
    QByteArray host;
    QByteArray porta;
    if (!separar(endereco, &host, &porta)) {
        *erro = QStringLiteral("not an address (host:port, [v6]:port or :port): %1").arg(endereco);
        return false;
    }
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    // A given host must be a numeric address, so no name lookup can delay the start and
    // "localhost" is refused. With no host, AI_PASSIVE yields the wildcard addresses.
    dica.ai_flags = AI_PASSIVE | AI_NUMERICSERV | (host.isEmpty() ? 0 : AI_NUMERICHOST);
    addrinfo* lista = nullptr;
    if (const int r = ::getaddrinfo(host.isEmpty() ? nullptr : host.constData(), porta.constData(), &dica, &lista);
        r != 0) {
        *erro = QStringLiteral("%1: %2").arg(endereco, QString::fromLocal8Bit(gai_strerror(r)));
        return false;
    }
    // Every address of the station: the IPv6 wildcard takes IPv4 too.
    addrinfo* escolhido = lista;
    for (addrinfo* a = lista; a && host.isEmpty(); a = a->ai_next)
        if (a->ai_family == AF_INET6)
            escolhido = a;
    int fd = ::socket(escolhido->ai_family, escolhido->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int um = 1;
    const int zero = 0;
    if (fd >= 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        // Has to be set before bind; the system's default may limit the socket to IPv6.
        if (escolhido->ai_family == AF_INET6 && host.isEmpty())
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    }
    if (fd < 0 || ::bind(fd, escolhido->ai_addr, escolhido->ai_addrlen) != 0 || ::listen(fd, 16) != 0) {
        *erro = QStringLiteral("%1: %2").arg(endereco, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        ::freeaddrinfo(lista);
        return false;
    }
    ::freeaddrinfo(lista);
    // Asks for the port really bound, which differs from the requested one when that was 0.
    sockaddr_storage local{};
    socklen_t tamanho = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &tamanho);
    m_porta = local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                          : ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
    if (::pipe2(m_despertar, O_CLOEXEC | O_NONBLOCK) != 0) {
        *erro = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    // Set before the thread starts, since executar() reads it, and after every step that can fail:
    // parar() takes a negative value to mean that nothing runs.
    m_escuta = fd;
    m_thread = std::thread([this] { executar(); });
    return true;
}

void ServidorMetricas::parar() {
    if (m_escuta < 0)
        return;
    // The byte wakes the poll in executar(). The descriptors are closed after the join, or the
    // thread could poll a number already reused for something else. The join may wait for a client
    // being served.
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_despertar[1], &c, 1);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_escuta);
    ::close(m_despertar[0]);
    ::close(m_despertar[1]);
    m_escuta = -1;
    m_despertar[0] = m_despertar[1] = -1;
}

void ServidorMetricas::executar() {
    for (;;) {
        pollfd p[2] = {{m_escuta, POLLIN, 0}, {m_despertar[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            qCWarning(logModule, "metrics endpoint stops: %s", std::strerror(errno));
            return;
        }
        // Looked at before the listening socket, so a stop wins over a waiting client.
        if (p[1].revents)
            return;
        const int conexao = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // The client may have gone between poll and accept4; the non-blocking socket then returns
        // an error instead of hanging the thread.
        if (conexao < 0)
            continue;
        atender(conexao);
        ::close(conexao);
    }
}

void ServidorMetricas::atender(int conexao) {
    // The request's head, within a short time: a client that says nothing
    // does not keep the next scrape waiting.
    QByteArray pedido;
    // One deadline covers the whole head, so a client sending a byte at a time gains no extra
    // time.
    QDeadlineTimer prazo(kPrazoPedidoMs);
    while (!pedido.contains("\r\n\r\n") && !pedido.contains("\n\n") && pedido.size() < kMaiorPedido) {
        pollfd p{conexao, POLLIN, 0};
        const int r = ::poll(&p, 1, int(qMax<qint64>(0, prazo.remainingTime())));
        // On a timeout or an error the connection is closed without a reply.
        if (r <= 0)
            return;
        char buf[2048];
        const ssize_t n = ::recv(conexao, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        pedido.append(buf, n);
    }
    // "GET /metrics?x=1 HTTP/1.1" gives the method "GET" and the path "/metrics". value() returns
    // an empty array for a missing part, so a malformed line ends in the 405 or 404 reply.
    const QList<QByteArray> partes = pedido.left(pedido.indexOf('\n')).trimmed().split(' ');
    const QByteArray metodo = partes.value(0);
    const QByteArray caminho = partes.value(1).split('?').value(0);
    const bool cabeca = metodo == "HEAD";
    if (metodo != "GET" && !cabeca) {
        escreverTudo(conexao, resposta("405 Method Not Allowed", "text/plain", "GET /metrics\n", true));
        return;
    }
    if (caminho != "/metrics") {
        escreverTudo(conexao, resposta("404 Not Found", "text/plain", "GET /metrics\n", !cabeca));
        return;
    }
    escreverTudo(conexao, resposta("200 OK", "text/plain; version=0.0.4; charset=utf-8",
                                   MetricasEstacao::instancia().texto(), !cabeca));
}

void iniciarMetricasDaEstacao() {
    // The environment variable wins over the settings file; with both blank no endpoint is
    // started. A failed start is logged and the caller carries on without metrics.
    QString endereco = qEnvironmentVariable("KORVA_METRICAS");
    if (endereco.trimmed().isEmpty())
        endereco = ModuleSettings::instance().value(QStringLiteral("metricas/endereco")).toString();
    if (endereco.trimmed().isEmpty())
        return;
    QString erro;
    if (servidorDaEstacao().iniciar(endereco, &erro))
        qCInfo(logModule, "metrics on http://%s/metrics (port %u)", qUtf8Printable(endereco.trimmed()),
               unsigned(servidorDaEstacao().porta()));
    else
        qCWarning(logModule, "no metrics endpoint: %s", qUtf8Printable(erro));
}

void pararMetricasDaEstacao() { servidorDaEstacao().parar(); }

} // namespace korva
