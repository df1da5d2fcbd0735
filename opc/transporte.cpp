/*
 * Moves bytes over a non-blocking TCP socket, with poll doing the waiting against an absolute
 * deadline, so partial sends and reads share one time limit. Received bytes go through one buffer:
 * receberExato drains it before reading the socket again, haDados looks at it first and fechar
 * empties it. Sending and receiving need a successful conectar before them and throw without one.
 * The failures thrown here all mark the connection as lost, but the socket stays open until
 * fechar, the next conectar or the destructor.
 */
#include "transporte.h"

#include "korva_opc.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korva::opc {

namespace {

// Rounded up: a wait never ends just before its deadline and spins on the rest.
int msRestantes(Prazo prazo) {
    const auto falta =
        std::chrono::duration_cast<std::chrono::microseconds>(prazo - Relogio::now()).count();
    // 1 µs left gives 1 ms and 1500 µs give 2; a deadline already past gives 0, so poll still
    // checks once without waiting. The cap keeps the value within int.
    return falta <= 0 ? 0 : static_cast<int>(std::min<long long>((falta + 999) / 1000, 600000));
}

// Waits for `eventos` on `fd` until the deadline; false when it passed.
bool esperar(int fd, short eventos, Prazo prazo) {
    // The time left is computed again on each pass, so a signal that interrupts poll does not
    // extend the deadline.
    for (;;) {
        pollfd p{fd, eventos, 0};
        const int r = ::poll(&p, 1, msRestantes(prazo));
        // Also true for an error or hang-up, which poll reports unasked; the caller's next socket
        // call finds out which.
        if (r > 0)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            throw ErroOpc(OPC_ERRO_CONEXAO, std::strerror(errno), true);
    }
}

} // namespace

bool lerUrl(const std::string& url, std::string* host, std::uint16_t* porta) {
    const std::string prefixo = "opc.tcp://";
    if (url.size() <= prefixo.size() || url.compare(0, prefixo.size(), prefixo) != 0)
        return false;
    std::string resto = url.substr(prefixo.size());
    resto = resto.substr(0, resto.find('/'));
    std::string h = resto;
    // Stays in force when the URL has no port, or has a colon with nothing after it.
    std::uint16_t p = 4840;
    if (!resto.empty() && resto[0] == '[') { // [IPv6]:port
        const std::size_t f = resto.find(']');
        if (f == std::string::npos)
            return false;
        h = resto.substr(1, f - 1);
        resto = resto.substr(f + 1);
        if (!resto.empty() && resto[0] != ':')
            return false;
        resto = resto.empty() ? std::string() : resto.substr(1);
    } else {
        // Without a colon dp is npos and the whole text is the host; "plc:4841" splits into "plc"
        // and "4841".
        const std::size_t dp = resto.rfind(':');
        h = resto.substr(0, dp);
        resto = dp == std::string::npos ? std::string() : resto.substr(dp + 1);
    }
    if (!resto.empty()) {
        auto r = std::from_chars(resto.data(), resto.data() + resto.size(), p);
        // "70000" fails as out of range, "48x" because parsing stops before the end, and "0" by
        // the last test.
        if (r.ec != std::errc() || r.ptr != resto.data() + resto.size() || p == 0)
            return false;
    }
    // The outputs are written only after this check, so a refused URL leaves the caller's values
    // as they were.
    if (h.empty())
        return false;
    *host = h;
    *porta = p;
    return true;
}

void Transporte::conectar(const std::string& host, std::uint16_t porta, Prazo prazo) {
    // Leaves m_fd at -1, which the test after the loop reads as no address having answered.
    fechar();
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    const std::string servico = std::to_string(porta);
    if (::getaddrinfo(host.c_str(), servico.c_str(), &dica, &lista) != 0 || !lista)
        throw ErroOpc(OPC_ERRO_CONEXAO, "host not found: " + host, true);
    std::string erro = "connection refused";
    // Tries the resolved addresses in order until one connects, all under the same deadline; erro
    // keeps the latest connection failure for the exception.
    for (addrinfo* a = lista; a; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r < 0 && errno == EINPROGRESS) {
            // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
            if (esperar(fd, POLLOUT, prazo)) {
                int so = 0;
                socklen_t n = sizeof so;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &n);
                r = so == 0 ? 0 : -1;
                if (so)
                    erro = std::strerror(so);
            } else {
                erro = "connection timed out";
            }
        } else if (r < 0) {
            erro = std::strerror(errno);
        }
        if (r == 0) {
            // Small requests leave at once instead of being held back until earlier data is
            // acknowledged.
            int um = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            m_fd = fd;
            break;
        }
        ::close(fd);
    }
    ::freeaddrinfo(lista);
    if (m_fd < 0)
        throw ErroOpc(OPC_ERRO_CONEXAO, erro, true);
}

void Transporte::enviar(std::span<const std::uint8_t> dados, Prazo prazo) {
    if (m_fd < 0)
        throw ErroOpc(OPC_ERRO_CONEXAO, "not connected", true);
    std::size_t enviados = 0;
    while (enviados < dados.size()) {
        // send may take only part of the data, hence the running offset. MSG_NOSIGNAL turns a
        // write to a closed connection into an error instead of a SIGPIPE, which by default ends
        // the process.
        const ssize_t n =
            ::send(m_fd, dados.data() + enviados, dados.size() - enviados, MSG_NOSIGNAL);
        if (n > 0) {
            enviados += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!esperar(m_fd, POLLOUT, prazo))
                throw ErroOpc(OPC_ERRO_PRAZO, "send timed out", true);
            continue;
        }
        throw ErroOpc(OPC_ERRO_CONEXAO, std::strerror(errno), true);
    }
}

void Transporte::receberExato(std::uint8_t* destino, std::size_t n, Prazo prazo) {
    std::size_t lidos = 0;
    while (lidos < n) {
        if (m_inicio < m_fim) {
            // If one recv brought a 60-byte chunk, the header read takes 8 bytes and the body read
            // finds the other 52 here, with no system call.
            const std::size_t k = std::min(n - lidos, m_fim - m_inicio);
            std::memcpy(destino + lidos, m_entrada.data() + m_inicio, k);
            m_inicio += k;
            lidos += k;
            continue;
        }
        // An answer is never there the moment its request left: wait first,
        // then take all that arrived in one call (a response is usually one
        // segment), so a read costs a poll and a recv.
        if (!esperar(m_fd, POLLIN, prazo))
            throw ErroOpc(OPC_ERRO_PRAZO, "no answer in time", true);
        if (m_entrada.empty())
            m_entrada.resize(kTamanhoEntrada);
        // Filling from the start overwrites nothing unread, since this point is reached only with
        // the buffer drained.
        const ssize_t r = ::recv(m_fd, m_entrada.data(), m_entrada.size(), 0);
        if (r > 0) {
            m_inicio = 0;
            m_fim = static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0)
            throw ErroOpc(OPC_ERRO_CONEXAO, "server closed the connection", true);
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        throw ErroOpc(OPC_ERRO_CONEXAO, std::strerror(errno), true);
    }
}

std::pair<CabecalhoChunk, Bytes> Transporte::receberChunk(std::uint32_t maximo, Prazo prazo) {
    if (m_fd < 0)
        throw ErroOpc(OPC_ERRO_CONEXAO, "not connected", true);
    std::uint8_t oito[8];
    receberExato(oito, 8, prazo);
    CabecalhoChunk c;
    try {
        c = lerCabecalhoChunk(oito, maximo);
    } catch (const ErroDecodificacao& e) {
        throw ErroOpc(OPC_ERRO_PROTOCOLO, e.what(), true);
    }
    // tamanho counts the 8 header bytes already read: a 100-byte chunk leaves 92.
    Bytes resto(c.tamanho - 8);
    receberExato(resto.data(), resto.size(), prazo);
    return {c, std::move(resto)};
}

bool Transporte::haDados(Prazo prazo) {
    if (m_fd < 0)
        throw ErroOpc(OPC_ERRO_CONEXAO, "not connected", true);
    // The buffer comes first because poll knows nothing of bytes already taken from the socket.
    return m_inicio < m_fim || esperar(m_fd, POLLIN, prazo);
}

void Transporte::fechar() {
    // Leftover bytes belong to the old connection and would be read as the start of the next one's
    // first chunk.
    m_inicio = m_fim = 0;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace korva::opc
