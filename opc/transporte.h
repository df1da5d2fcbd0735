#pragma once
// A TCP connection to an OPC UA server where every operation has a deadline
// and every chunk read is bounded in size before anything is allocated.
#include "codec.h"
#include "korva_opc.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace korva::opc {

using Relogio = std::chrono::steady_clock;
using Prazo = Relogio::time_point;

// A failed request: `codigo` is one of the library's OPC_ERRO_* results.
// `perdida` tells that the connection is no longer usable. A refusal the
// operator must act on (a certificate, a login, the endpoint) also carries
// its OPC_MOTIVO_* and what to name (a file, the server's reason).
class ErroOpc : public std::runtime_error {
public:
    ErroOpc(std::int32_t codigo, const std::string& texto, bool perdida, std::uint32_t status = 0)
        : std::runtime_error(texto), codigo(codigo), perdida(perdida), status(status) {}
    static ErroOpc recusa(std::int32_t motivo, const std::string& detalhe,
                          const std::string& texto, std::uint32_t status = 0) {
        ErroOpc e(OPC_ERRO_SEGURANCA, texto, true, status);
        e.motivo = motivo;
        e.detalhe = detalhe;
        return e;
    }
    std::int32_t codigo;
    bool perdida;
    std::uint32_t status; // the server's Bad status code, when it gave one
    std::int32_t motivo = 0; // OPC_MOTIVO_*
    std::string detalhe;
};

// host and port of "opc.tcp://host:port[/path]"; false when the text is not such a URL.
bool lerUrl(const std::string& url, std::string* host, std::uint16_t* porta);

class Transporte {
public:
    Transporte() = default;
    ~Transporte() { fechar(); }
    Transporte(const Transporte&) = delete;
    Transporte& operator=(const Transporte&) = delete;

    void conectar(const std::string& host, std::uint16_t porta, Prazo prazo);
    void enviar(std::span<const std::uint8_t> dados, Prazo prazo);
    // One chunk: its header and the bytes after it (at most `maximo` in all).
    std::pair<CabecalhoChunk, Bytes> receberChunk(std::uint32_t maximo, Prazo prazo);
    // Waits until bytes are there to read (or already taken in); false when
    // `prazo` passed first. Nothing is consumed.
    bool haDados(Prazo prazo);
    void fechar();
    bool aberto() const { return m_fd >= 0; }

private:
    void receberExato(std::uint8_t* destino, std::size_t n, Prazo prazo);

    static constexpr std::size_t kTamanhoEntrada = 64 * 1024;

    int m_fd = -1;
    // Bytes received and not yet taken: m_entrada[m_inicio, m_fim).
    Bytes m_entrada;
    std::size_t m_inicio = 0;
    std::size_t m_fim = 0;
};

} // namespace korva::opc
