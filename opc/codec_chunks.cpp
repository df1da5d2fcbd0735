// Chunks: their header, the Hello, channel and service messages built
// around a body, and a received message taken apart by its type.
#include "codec.h"

#include "cabecalho_seguranca.h"
#include "codec_interno.h"

#include <cstring>

namespace korva::opc {

namespace interno {

// Must be the first write into an empty writer: fecharChunk patches the size at a fixed offset, so
// anything written before these 8 bytes would be overwritten or shift the field.
void escreverCabecalhoChunk(Escritor& e, const char* tipo) {
    e.u8(static_cast<std::uint8_t>(tipo[0]));
    e.u8(static_cast<std::uint8_t>(tipo[1]));
    e.u8(static_cast<std::uint8_t>(tipo[2]));
    // The chunk is marked as the last of its message, so the body written after it has to be
    // whole; nothing here splits a long one.
    e.u8('F');
    e.u32(0); // size, fixed at the end
}

Bytes fecharChunk(Escritor& e) {
    // Offset 4 is past the three type letters and the chunk letter. The size counts the header
    // too: a MSG with a 10-byte body gives 8 + 16 + 10 = 34.
    e.corrigirU32(4, static_cast<std::uint32_t>(e.tamanho()));
    // Moves the buffer out of the writer, so a chunk is closed once and the writer is not used
    // again.
    return std::move(e.dados());
}

// `corpo` is already encoded and is copied as is behind four 32-bit fields, in the order
// lerChunkMsg reads the first two.
Bytes mensagemSimetrica(const char* tipo, const Sequencia& s, std::span<const std::uint8_t> corpo) {
    Escritor e;
    escreverCabecalhoChunk(e, tipo);
    e.u32(s.canal);
    e.u32(s.token);
    e.u32(s.numero);
    e.u32(s.pedido);
    e.bruto(corpo);
    return fecharChunk(e);
}

} // namespace interno

using namespace interno;

Bytes mensagemHello(const Hello& h) {
    Escritor e;
    escreverCabecalhoChunk(e, "HEL");
    e.u32(0);
    e.u32(h.bufferRecepcao);
    e.u32(h.bufferEnvio);
    e.u32(h.mensagemMaxima);
    e.u32(h.chunksMaximos);
    e.texto(h.url);
    return fecharChunk(e);
}

Bytes mensagemAbrirCanal(const Sequencia& s, const CabecalhoPedido& c, bool renovar,
                         std::uint32_t vidaMs) {
    Escritor e;
    escreverCabecalhoChunk(e, "OPN");
    e.u32(s.canal);
    // An OPN chunk has this security header where MSG and CLO have the token, so `s.token` is not
    // sent.
    escreverCabecalhoAssimetrico(e, CabecalhoAssimetrico{kPoliticaNone, {}, {}});
    e.u32(s.numero);
    e.u32(s.pedido);
    // Mode 1 (None) and an empty nonce agree with the None policy written above.
    e.bruto(corpoAbrirCanal(c, renovar, vidaMs, 1, {}));
    return fecharChunk(e);
}

Bytes mensagemFecharCanal(const Sequencia& s, const CabecalhoPedido& c) {
    return mensagemSimetrica("CLO", s, corpoFecharCanal(c));
}

Bytes mensagemServico(const Sequencia& s, std::span<const std::uint8_t> corpo) {
    return mensagemSimetrica("MSG", s, corpo);
}

// ---- Responses ----

CabecalhoChunk lerCabecalhoChunk(std::span<const std::uint8_t> oito, std::uint32_t maximo) {
    Leitor l(oito);
    CabecalhoChunk c;
    auto t = l.tomar(3);
    // `tipo` has no terminating zero; compare it with tipoE, not as a C string.
    std::memcpy(c.tipo, t.data(), 3);
    c.final = static_cast<char>(l.u8());
    c.tamanho = l.u32();
    const bool conhecido = c.tipoE("ACK") || c.tipoE("ERR") || c.tipoE("OPN") ||
                           c.tipoE("MSG") || c.tipoE("CLO") || c.tipoE("HEL") ||
                           c.tipoE("RHE");
    if (!conhecido)
        throw ErroDecodificacao("unknown message type");
    if (c.final != 'F' && c.final != 'C' && c.final != 'A')
        throw ErroDecodificacao("unknown chunk type");
    // The size includes these 8 bytes, so a smaller one cannot be real, and a caller may subtract
    // 8 without wrapping around.
    if (c.tamanho < 8 || c.tamanho > maximo)
        throw ErroDecodificacao("chunk size out of bounds");
    return c;
}

ChunkSimetrico lerChunkMsg(std::span<const std::uint8_t> resto) {
    Leitor l(resto);
    const std::uint32_t canal = l.u32();
    const std::uint32_t token = l.u32();
    // restante() comes after the two reads so that it starts at the sequence fields; channel and
    // token are then filled into the result.
    ChunkSimetrico c = lerSequenciaECorpo(l.restante());
    c.canal = canal;
    c.token = token;
    return c;
}

ChunkSimetrico lerChunkOpn(std::span<const std::uint8_t> resto) {
    ChunkAssimetrico a = lerChunkAssimetrico(resto);
    if (a.seguranca.politicaUri != kPoliticaNone)
        throw ErroDecodificacao("secured OPN without the channel's keys");
    ChunkSimetrico c = lerSequenciaECorpo(a.protegido);
    c.canal = a.canal;
    return c;
}

Ack lerAck(std::span<const std::uint8_t> resto) {
    Leitor l(resto);
    Ack a;
    a.versao = l.u32();
    a.bufferRecepcao = l.u32();
    a.bufferEnvio = l.u32();
    a.mensagemMaxima = l.u32();
    a.chunksMaximos = l.u32();
    return a;
}

Erro lerErro(std::span<const std::uint8_t> resto) {
    Leitor l(resto);
    Erro e;
    e.codigo = l.u32();
    e.motivo = l.textoOuVazio();
    // The server chooses this text, so its length is capped. The cut counts bytes and can split a
    // multibyte character.
    if (e.motivo.size() > 1024)
        e.motivo.resize(1024);
    return e;
}

Mensagem lerMensagem(std::span<const std::uint8_t> bytes, std::uint32_t maximo) {
    // Needed before first(8), which is undefined on a shorter span.
    if (bytes.size() < 8)
        throw ErroDecodificacao("message shorter than its header");
    const CabecalhoChunk c = lerCabecalhoChunk(bytes.first(8), maximo);
    // Exactly one chunk is accepted: an ACK of 8 + 20 bytes must declare 28, and a trailing byte
    // makes it throw.
    if (c.tamanho != bytes.size())
        throw ErroDecodificacao("chunk size differs from the message");
    auto resto = bytes.subspan(8);
    Mensagem m;
    if (c.tipoE("ACK"))
        m.conteudo = lerAck(resto);
    else if (c.tipoE("ERR"))
        m.conteudo = lerErro(resto);
    else if (c.tipoE("OPN")) {
        // Not done through lerChunkOpn, which throws on a secured policy; here such a chunk is a
        // valid result, reported by its sizes.
        ChunkAssimetrico a = lerChunkAssimetrico(resto);
        if (a.seguranca.politicaUri == kPoliticaNone)
            m.conteudo = lerResposta(lerSequenciaECorpo(a.protegido).corpo);
        else
            m.conteudo = ChunkOpnProtegido{
                a.canal, a.seguranca.politicaUri,
                a.seguranca.certificado ? a.seguranca.certificado->size() : 0, a.protegido.size()};
    }
    else if (c.tipoE("MSG") && c.final == 'F')
        m.conteudo = lerResposta(lerChunkMsg(resto).corpo);
    else
        throw ErroDecodificacao("message a client does not receive");
    return m;
}

} // namespace korva::opc
