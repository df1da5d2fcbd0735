#pragma once
// The security of one secure channel: how its chunks are framed, signed and
// encrypted under its policy and mode, and how the chunks that arrive are
// checked and opened. Without a policy (None) the chunks go as they are.
//
// OPN chunks are asymmetric: signed with the station's private key and
// encrypted with the server's public key (in Sign mode too), and the
// server's the other way round. MSG and CLO chunks are symmetric: HMAC-SHA256
// with the keys both sides derive from the OpenSecureChannel nonces, and
// AES-CBC in SignAndEncrypt. A chunk whose signature, padding or token does
// not check throws ErroOpc (the connection is given up): nothing of it is used.
#include "cabecalho_seguranca.h"
#include "cripto.h"
#include "pki.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace korva::opc {

class SegurancaCanal {
public:
    // No security.
    SegurancaCanal() = default;
    SegurancaCanal(const Politica& politica, ModoSeguranca modo,
                   std::shared_ptr<const IdentidadePropria> propria, cripto::Certificado servidor);

    bool protegido() const { return !m_politica->nenhuma(); }
    const Politica& politica() const { return *m_politica; }
    ModoSeguranca modo() const { return m_modo; }
    const IdentidadePropria* propria() const { return m_propria.get(); }
    const cripto::Certificado* servidor() const { return m_servidor.get(); }

    // The client nonce of the next OpenSecureChannel (none without security),
    // kept for the keys of the token it brings.
    Bytes novoNonce();
    // The OPN chunk of an OpenSecureChannel request body.
    Bytes chunkAbrirCanal(std::uint32_t canal, std::uint32_t numero, std::uint32_t pedido,
                          std::span<const std::uint8_t> corpo) const;
    // A received OPN chunk, whole (header included): checked and opened.
    ChunkSimetrico abrirChunkAbrirCanal(std::span<const std::uint8_t> chunk) const;
    // Derives the keys of the token an OpenSecureChannel response issued with
    // this server nonce. The token before it stays usable for what arrives.
    void instalarToken(std::uint32_t token, const Bytes& nonceServidor);

    // The body of a message that fits one chunk of `tamanhoChunk` bytes.
    std::size_t corpoMaximo(std::size_t tamanhoChunk) const;
    // The chunks of one MSG or CLO message; `numero` gives each its sequence number.
    std::vector<Bytes> chunksMensagem(const char* tipo, std::uint32_t canal, std::uint32_t token,
                                      std::uint32_t pedido, std::span<const std::uint8_t> corpo,
                                      std::size_t tamanhoChunk,
                                      const std::function<std::uint32_t()>& numero) const;
    // A received MSG chunk, whole: checked and opened with its token's keys.
    ChunkSimetrico abrirChunk(std::span<const std::uint8_t> chunk) const;

private:
    // A token's keys, set up for use: the client's to sign and encrypt what
    // it sends, the server's to check and decrypt what arrives.
    struct Chaves {
        std::unique_ptr<cripto::Hmac> assinarEnvio, assinarRecepcao;
        std::unique_ptr<cripto::CifraCbc> cifrarEnvio, decifrarRecepcao;
        Bytes ivEnvio, ivRecepcao;
    };
    bool cifra() const { return m_modo == ModoSeguranca::AssinarCifrar; }
    const Chaves& chaves(std::uint32_t token) const;

    const Politica* m_politica = &politicaNone();
    ModoSeguranca m_modo = ModoSeguranca::Nenhum;
    std::shared_ptr<const IdentidadePropria> m_propria;
    std::shared_ptr<const cripto::Certificado> m_servidor;
    Bytes m_nonceCliente;
    std::map<std::uint32_t, Chaves> m_chaves; // the current token and the one before
    std::uint32_t m_tokenAtual = 0;
};

// The whole chunk from its header and the bytes after it, as the transport
// hands them over.
Bytes chunkInteiro(const CabecalhoChunk& c, std::span<const std::uint8_t> resto);

} // namespace korva::opc
