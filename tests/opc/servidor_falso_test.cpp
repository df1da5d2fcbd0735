// Servers that misbehave, on a real socket of the test: every connection
// attempt must end in a failure, in bounded time and memory, with no crash.
#include "korva_opc.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Each value picks one branch of atender(). The two beginning with Ack first complete the
// acknowledge, so the fault arrives at the client's next step.
enum class Modo { Lixo1MB, ChunkEnorme, Erro, Silencio, AckEntaoChunkEnorme, AckEntaoLixo };

// Builds a well-formed acknowledge: four type bytes, the length 28 in little-endian order and five
// 32-bit numbers, 8 + 5 * 4 = 28 bytes. The shifts put the low byte first, so 65535 goes out as FF
// FF 00 00. The length is written by hand and must follow any change to the list of numbers.
std::vector<uint8_t> ack() {
    std::vector<uint8_t> m = {'A', 'C', 'K', 'F', 28, 0, 0, 0};
    for (uint32_t v : {0u, 65535u, 65535u, 0u, 0u})
        for (int i = 0; i < 4; ++i)
            m.push_back(uint8_t(v >> (8 * i)));
    return m;
}

// Listens on 127.0.0.1 and serves every connection as `modo` says, until destroyed.
class ServidorFalso {
public:
    // The port stays 0 in the bound address, so the kernel picks a free one and getsockname()
    // reads it back. Binding, listening and storing the port come before the thread starts: url()
    // is right as soon as the object exists, and a client that connects early waits in the listen
    // queue.
    explicit ServidorFalso(Modo modo) : m_modo(modo) {
        m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_escuta, 4);
        socklen_t n = sizeof a;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &n);
        m_porta = ntohs(a.sin_port);
        m_thread = std::thread([this] { servir(); });
    }
    // The flag comes first, since the loops of the thread end on it, and the socket is closed only
    // after the join. Closed earlier, its number could be reused while the thread still polls it.
    ~ServidorFalso() {
        m_parar = true;
        m_thread.join();
        ::close(m_escuta);
    }
    std::string url() const { return "opc.tcp://127.0.0.1:" + std::to_string(m_porta); }
    int conexoes() const { return m_conexoes; }

private:
    // Polls in slices of 50 ms so that a stop request is noticed without traffic. A hang-up also
    // makes poll() return more than 0, so true can mean that the peer is gone, and recv() then
    // tells. False only means that the server is stopping.
    bool esperarLeitura(int fd) {
        while (!m_parar) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }
    // Reads what one message of the client brought (or its end).
    bool receber(int fd) {
        if (!esperarLeitura(fd))
            return false;
        char b[4096];
        return ::recv(fd, b, sizeof b, 0) > 0;
    }
    void enviar(int fd, const std::vector<uint8_t>& d) {
        size_t feito = 0;
        while (feito < d.size() && !m_parar) {
            // A client that gives up in the middle of the garbage closes its end. MSG_NOSIGNAL
            // turns that into an error return, where SIGPIPE would end the whole test process.
            // send() may also take just a part, hence the loop over the rest.
            const ssize_t n = ::send(fd, d.data() + feito, d.size() - feito, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            feito += size_t(n);
        }
    }
    std::vector<uint8_t> lixo(size_t n) {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 g(42);
        std::vector<uint8_t> v(n);
        for (auto& b : v)
            b = uint8_t(g());
        return v;
    }
    // Plays one connection to its end. After the branch has sent its part the socket is held open,
    // so the client must fail on what it received or on its own timeout and not on a closed
    // connection.
    void atender(int fd) {
        if (!receber(fd)) // the client's hello
            return;
        switch (m_modo) {
        case Modo::Lixo1MB:
            enviar(fd, lixo(1 << 20));
            break;
        case Modo::ChunkEnorme:
            // The length bytes F0 FF FF FF read as 4294967280 in little-endian order, while only
            // 11 bytes are sent. A client that allocates or waits for the announced size would
            // break the bounds on memory and time.
            enviar(fd, {'A', 'C', 'K', 'F', 0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3});
            break;
        case Modo::Erro: {
            std::vector<uint8_t> m = {'E', 'R', 'R', 'F', 0, 0, 0, 0, 0, 0, 0x07, 0x80, 3, 0, 0, 0,
                                      'n', 'o', '!'};
            // The length field is filled in once the size is known: 16 bytes of header, code and
            // text length plus 3 of text, 19 in all. This message is well formed, so the client
            // fails on its content.
            m[4] = uint8_t(m.size());
            enviar(fd, m);
            break;
        }
        case Modo::Silencio:
            break;
        case Modo::AckEntaoChunkEnorme:
            enviar(fd, ack());
            // Waits for the client's next message after the acknowledge, so the bad chunk comes as
            // the reply to it. Its length bytes 00 00 00 80 read as 2147483648, with 12 bytes
            // really sent.
            if (receber(fd))
                enviar(fd, {'O', 'P', 'N', 'F', 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0});
            break;
        case Modo::AckEntaoLixo:
            enviar(fd, ack());
            if (receber(fd))
                enviar(fd, lixo(1 << 20));
            break;
        }
        // Keep the connection until the client drops it.
        while (receber(fd)) {
        }
    }
    // Serves one connection at a time; another one waits in the listen queue until the client
    // drops the current one.
    void servir() {
        while (!m_parar) {
            if (!esperarLeitura(m_escuta))
                break;
            const int fd = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Counted before anything is answered, so the count already includes a connection
            // whose client has failed on the reply.
            ++m_conexoes;
            atender(fd);
            ::close(fd);
        }
    }

    Modo m_modo;
    int m_escuta = -1;
    uint16_t m_porta = 0;
    // Atomic, as the test's thread sets it while the server's thread reads it; m_conexoes crosses
    // the threads the other way.
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_conexoes{0};
    std::thread m_thread;
};

TEST(ServidorFalso, EveryMisbehaviourEndsInAFailedConnect) {
    // A short limit keeps the silent case quick, since only the timeout ends it. The option names
    // no connection, so the 5000 at the end is there for the tests that follow.
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 500), OPC_OK);
    const struct {
        Modo modo;
        const char* nome;
    } casos[] = {{Modo::Lixo1MB, "1 MB of garbage"},
                 {Modo::ChunkEnorme, "huge chunk length"},
                 {Modo::Erro, "ERR"},
                 {Modo::Silencio, "silence"},
                 {Modo::AckEntaoChunkEnorme, "acknowledge, then a 2 GB chunk"},
                 {Modo::AckEntaoLixo, "acknowledge, then garbage"}};
    for (const auto& c : casos) {
        // A new server for each case, on its own port and with its count at 0; it is stopped
        // before the next case starts.
        ServidorFalso s(c.modo);
        EXPECT_EQ(ConnectOPC("", s.url().c_str(), -1), -1) << c.nome;
        // Exactly one connection: the client neither fails before reaching the server nor tries
        // again by itself.
        EXPECT_EQ(s.conexoes(), 1) << c.nome;
    }
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 5000), OPC_OK);
}

TEST(ServidorFalso, SettingsOutsideTheirRangeAreRefused) {
    EXPECT_EQ(SetOPCOption("request_timeout_ms", 0), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCOption("channel_lifetime_ms", 10), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCOption("max_message_bytes", 1), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCOption("nothing", 1000), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(SetOPCOption(nullptr, 1000), OPC_ERRO_ARGUMENTO);
}

TEST(ServidorFalso, CallsOnUnknownHandlesFail) {
    OpcVariant v{};
    OpcFileTime t = 1;
    // Starts at 1 so that the check of the bad quality proves that the failed read wrote it.
    int32_t q = 1;
    EXPECT_EQ(ReadOPCItem(12345, 1, 1, &v, &t, &q), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(q, OPC_QUALIDADE_RUIM);
    EXPECT_EQ(WriteOPCItem(12345, 1, 1, &v, 0), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(NumberOfOPCItems(12345), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(AddOPCItem(12345, 1, "x"), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(RemoveOPCItem(12345, 1, 1), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(RemoveOPCGroup(12345, 1), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(DisconnectOPC(12345), OPC_ERRO_ARGUMENTO);
}

} // namespace
