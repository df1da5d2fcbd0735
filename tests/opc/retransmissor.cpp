/*
 * Accepts clients on a loopback port and pairs each with its own connection to the server. One
 * thread accepts and one more per pair relays both directions, steered by the tests through atomic
 * switches. Client bytes go straight through, while server bytes are gathered into whole chunks so
 * that one can be altered without breaking the framing. Destruction raises the stop flag and waits
 * for the threads, which look at it between polls.
 */
#include "retransmissor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace korva::test {

namespace {

bool enviarTudo(int fd, const std::uint8_t* d, std::size_t n) {
    while (n > 0) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t k = ::send(fd, d, n, MSG_NOSIGNAL);
        if (k <= 0)
            return false;
        d += k;
        n -= std::size_t(k);
    }
    return true;
}

} // namespace

Retransmissor::Retransmissor(std::uint16_t portaServidor) : m_portaServidor(portaServidor) {
    m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_escuta, 8);
    // Port 0 was bound, so the kernel chose a free one; it is read back here for url().
    socklen_t n = sizeof a;
    ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &n);
    m_porta = ntohs(a.sin_port);
    m_thread = std::thread([this] { servir(); });
}

Retransmissor::~Retransmissor() {
    m_parar = true;
    // The accept thread joins the relay threads before it returns, so none of them uses this
    // object afterwards.
    m_thread.join();
    ::close(m_escuta);
}

void Retransmissor::servir() {
    std::vector<std::thread> ligacoes;
    while (!m_parar) {
        pollfd p{m_escuta, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int cliente = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        const int servidor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_portaServidor);
        if (::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(cliente);
            ::close(servidor);
            continue;
        }
        ++m_conexoes;
        ligacoes.emplace_back([this, cliente, servidor] { retransmitir(cliente, servidor); });
    }
    for (std::thread& t : ligacoes)
        t.join();
}

void Retransmissor::retransmitir(int cliente, int servidor) {
    // The server's bytes are passed on chunk by chunk, so one can be changed whole.
    std::vector<std::uint8_t> doServidor;
    std::mt19937 aleatorio(20261215);
    std::uint8_t b[65536];
    bool aberta = true;
    while (aberta && !m_parar) {
        pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        // A hangup or error also sets revents; recv then gives 0 or -1 and the pair is closed.
        if (p[0].revents) {
            const ssize_t n = ::recv(cliente, b, sizeof b, 0);
            aberta = n > 0 && enviarTudo(servidor, b, std::size_t(n));
        }
        if (aberta && p[1].revents) {
            const ssize_t n = ::recv(servidor, b, sizeof b, 0);
            aberta = n > 0;
            if (aberta && m_lixo) {
                for (ssize_t i = 0; i < n; ++i)
                    b[i] = std::uint8_t(aleatorio());
                // A half-gathered chunk is dropped, so once the noise ends framing starts afresh
                // with the next bytes received.
                doServidor.clear();
                aberta = enviarTudo(cliente, b, std::size_t(n));
                continue;
            }
            if (aberta)
                doServidor.insert(doServidor.end(), b, b + n);
            while (aberta && doServidor.size() >= 8) {
                const std::uint32_t tamanho = std::uint32_t(doServidor[4]) |
                                              std::uint32_t(doServidor[5]) << 8 |
                                              std::uint32_t(doServidor[6]) << 16 |
                                              std::uint32_t(doServidor[7]) << 24;
                if (tamanho < 8 || doServidor.size() < tamanho)
                    break;
                const bool msg = doServidor[0] == 'M' && doServidor[1] == 'S' && doServidor[2] == 'G';
                // The exchange comes last so that a chunk of another type, or one too short,
                // leaves the request pending. With m_doFim 45 a chunk needs at least 62 bytes, and
                // one of 100 has its byte 55 changed.
                if (msg && tamanho > 16 + m_doFim && m_adulterar.exchange(false)) {
                    doServidor[tamanho - m_doFim] ^= 0x01;
                    ++m_adulteradas;
                }
                aberta = enviarTudo(cliente, doServidor.data(), tamanho);
                doServidor.erase(doServidor.begin(), doServidor.begin() + tamanho);
            }
        }
    }
    ::close(cliente);
    ::close(servidor);
}

} // namespace korva::test
