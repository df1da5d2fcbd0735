// The OPC UA binary decoder with any bytes a server (or whatever answers on
// its port) can send: every input decodes or is refused with
// ErroDecodificacao; any other exception, a crash, an allocation beyond the
// limit or undefined behaviour is a fault.
//
// The input is taken as the byte stream of a connection and read the way the
// client reads it: chunk headers, then ACK, ERR, OPN and MSG chunks (MSG
// bodies put together up to their final chunk), the security header of OPN
// chunks and the sequence numbers a receiver checks, and the service
// responses in them. What a secured channel hands on after decrypting (the
// plaintext's padding, sequence header and body) is fed from the same bytes
// under each padding form. The same bytes go through the single-message
// entry point, and, as text, through the NodeId parser (a NodeId it reads
// must come back the same from its own text), the security policy and mode
// names and the text-to-Variant conversion of written values.
#include "cabecalho_seguranca.h"
#include "codec.h"

#include "entrada_fuzz.h"

#include <span>
#include <string>

using namespace korva::opc;

namespace {

constexpr std::uint32_t kMaximo = 1 << 20;

template <typename F> void recusavel(F&& f) {
    try {
        f();
    } catch (const ErroDecodificacao&) {
    }
}

void fluxo(std::span<const std::uint8_t> b) {
    Bytes corpo;
    SequenciaRecebida sequencia;
    while (b.size() >= 8) {
        CabecalhoChunk c;
        try {
            c = lerCabecalhoChunk(b.first(8), kMaximo);
        } catch (const ErroDecodificacao&) {
            return; // the client closes the connection here
        }
        if (c.tamanho > b.size())
            return; // the rest never came
        const auto resto = b.subspan(8, c.tamanho - 8);
        b = b.subspan(c.tamanho);
        recusavel([&] {
            if (c.tipoE("ACK")) {
                lerAck(resto);
            } else if (c.tipoE("ERR")) {
                lerErro(resto);
            } else if (c.tipoE("OPN")) {
                const ChunkAssimetrico a = lerChunkAssimetrico(resto);
                politicaPorUri(a.seguranca.politicaUri);
                recusavel([&] { sequencia.aceitar(lerSequenciaECorpo(a.protegido).numero); });
                recusavel([&] { lerResposta(lerSequenciaECorpo(a.protegido).corpo); });
                lerResposta(lerChunkOpn(resto).corpo);
            } else if (c.tipoE("MSG") || c.tipoE("CLO")) {
                const ChunkSimetrico ch = lerChunkMsg(resto);
                sequencia.aceitar(ch.numero);
                if (c.final == 'A') {
                    corpo.clear();
                    lerErro(ch.corpo);
                    return;
                }
                corpo.insert(corpo.end(), ch.corpo.begin(), ch.corpo.end());
                if (corpo.size() > kMaximo)
                    corpo.clear();
                if (c.final == 'F') {
                    Bytes inteiro;
                    inteiro.swap(corpo);
                    lerResposta(inteiro);
                }
            }
        });
    }
}

// A decrypted chunk: padding (with and without the extra byte, under the
// signature sizes of the policies) and then sequence header and body.
void decifrado(std::span<const std::uint8_t> plano) {
    for (const std::size_t assinatura : {std::size_t(0), std::size_t(32), std::size_t(256)})
        for (const bool extra : {false, true})
            recusavel([&] {
                const ChunkSimetrico ch =
                    lerSequenciaECorpo(semPreenchimento(plano, assinatura, extra));
                lerResposta(ch.corpo);
            });
}

void nodeIdTexto(const std::string& t) {
    const std::optional<NodeId> id = lerNodeId(t);
    if (!id)
        return;
    const std::string escrito = textoNodeId(*id);
    const std::optional<NodeId> relido = lerNodeId(escrito);
    EXIGIR(relido && *relido == *id,
           QString::fromStdString("\"" + t + "\" -> \"" + escrito + "\" reads back differently"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::span<const std::uint8_t> b(dados, tamanho);
    recusavel([&] { lerMensagem(b, kMaximo); });
    fluxo(b);
    recusavel([&] { lerResposta(b); });
    decifrado(b);
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
    nodeIdTexto(texto);
    politicaPorNome(texto);
    politicaPorUri(texto);
    modoPorNome(texto);
    if (tamanho > 0)
        varianteDeTexto(dados[0], texto.substr(1));
    return 0;
}
