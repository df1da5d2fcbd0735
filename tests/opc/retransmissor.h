#pragma once
// A TCP relay between the client and an OPC UA server, on real sockets: it
// passes every byte on; told to, it flips one byte of the next MSG chunk the
// server sends, or sends the client random bytes in place of the server's,
// as a faulty or hostile link between the station and the controller would.
#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>
#include <thread>

namespace korva::test {

class Retransmissor {
public:
    explicit Retransmissor(std::uint16_t portaServidor);
    ~Retransmissor();
    Retransmissor(const Retransmissor&) = delete;
    Retransmissor& operator=(const Retransmissor&) = delete;

    QByteArray url() const { return "opc.tcp://127.0.0.1:" + QByteArray::number(m_porta); }
    // The next MSG chunk from the server gets its byte `doFim` bytes before
    // its end flipped.
    void adulterarProxima(std::size_t doFim) {
        m_doFim = doFim;
        m_adulterar = true;
    }
    // Random bytes instead of what the server sends, while on.
    void lixo(bool ligado) { m_lixo = ligado; }
    // Chunks flipped so far, connections relayed so far.
    int adulteradas() const { return m_adulteradas; }
    int conexoes() const { return m_conexoes; }

private:
    void servir();
    void retransmitir(int cliente, int servidor);

    std::uint16_t m_portaServidor;
    std::uint16_t m_porta = 0;
    int m_escuta = -1;
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_adulterar{false};
    std::atomic<std::size_t> m_doFim{0};
    std::atomic<bool> m_lixo{false};
    std::atomic<int> m_adulteradas{0};
    std::atomic<int> m_conexoes{0};
    std::thread m_thread;
};

} // namespace korva::test
