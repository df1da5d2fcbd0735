/*
 * Encodes and decodes the binary messages a client exchanges with an OPC UA server. On the way
 * out, a corpo* function builds a service body (type id, request header, fields), and
 * mensagemSimetrica or the HEL and OPN builders wrap it in a chunk whose size is patched in last.
 * On the way in, lerMensagem or the lerChunk* functions strip the chunk layers and lerResposta
 * picks a body decoder by type id. Decoders share one Leitor that moves forward through the bytes,
 * so a field nobody wants must still be read, in wire order. Malformed input throws
 * ErroDecodificacao; text that does not parse as a value gives an empty optional.
 */
#include "codec.h"

#include "cabecalho_seguranca.h"
#include "codec_interno.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace korva::opc {

// The helpers the other decoders of the library share (codec_interno.h)
// live in `interno`; the rest is only this file's.
namespace interno {

// Callers start at 0 and the checks use `>`, so depths 0 to 8 decode and depth 9 throws. The
// decoders recurse on what the input says, and this limit keeps nested input from exhausting the
// stack.
constexpr int kProfundidadeMaxima = 8;     // nesting of variants, data values, diagnostics
// Counted in bytes. It limits the text kept, not the input read: a longer value is still consumed
// whole so that the reader stands at the next field.
constexpr std::size_t kTextoValorMax = 4096; // text of one value handed to callers

// Reads what follows the form byte. The caller passes that byte because an ExpandedNodeId carries
// flags in its upper bits and has to mask them off first. The two short numeric forms exist to
// save bytes: 00 55 is i=85, and 01 01 E8 03 is ns=1;i=1000.
NodeId lerCorpoNodeId(Leitor& l, std::uint8_t forma) {
    NodeId id;
    switch (forma) {
    case 0x00:
        id.numero = l.u8();
        break;
    case 0x01:
        id.ns = l.u8();
        id.numero = l.u16();
        break;
    case 0x02:
        id.ns = l.u16();
        id.numero = l.u32();
        break;
    case 0x03:
        id.ns = l.u16();
        id.forma = NodeId::Forma::Texto;
        id.texto = l.textoOuVazio();
        break;
    case 0x04: {
        id.ns = l.u16();
        id.forma = NodeId::Forma::Guid;
        // The 16 bytes are kept in wire order, with the first three groups little-endian.
        // textoNodeId and lerNodeId do the swapping, so comparing or resending the id needs no
        // conversion.
        auto g = l.tomar(16);
        id.texto.assign(reinterpret_cast<const char*>(g.data()), g.size());
        break;
    }
    case 0x05:
        id.ns = l.u16();
        id.forma = NodeId::Forma::Opaco;
        id.texto = l.textoOuVazio();
        break;
    default:
        throw ErroDecodificacao("unknown NodeId form");
    }
    return id;
}

// No mask is applied here: a plain NodeId with either ExpandedNodeId flag set falls to the default
// case and throws.
NodeId lerNodeIdBin(Leitor& l) { return lerCorpoNodeId(l, l.u8()); }

// ExpandedNodeId: `local` is false when it names another server.
NodeId lerExpandedNodeId(Leitor& l, bool* local) {
    const std::uint8_t b = l.u8();
    // The low six bits select the form; 0x80 announces a namespace URI and 0x40 a server index.
    // Both come after the id body, URI first, so the body has to be read before either flag is
    // acted on.
    NodeId id = lerCorpoNodeId(l, b & 0x3F);
    *local = true;
    if (b & 0x80) {
        l.texto();
        *local = false; // known only by namespace URI: not resolved here
    }
    if (b & 0x40) {
        // Server index 0 is the server being talked to, so an explicit 0 leaves the id local.
        if (l.u32() != 0)
            *local = false;
    }
    return id;
}

NomeQualificado lerNomeQualificado(Leitor& l) {
    NomeQualificado n;
    n.ns = l.u16();
    n.nome = l.textoOuVazio();
    return n;
}

std::string lerTextoLocalizado(Leitor& l) {
    // The mask says which parts are present, locale before text. The locale is dropped but must be
    // read, or its length would be taken for that of the text.
    const std::uint8_t m = l.u8();
    if (m & 0x01)
        l.texto();
    return (m & 0x02) ? l.textoOuVazio() : std::string();
}

// Reads a DiagnosticInfo and discards it; the reader has to get past it because other fields may
// follow. Bit 0x40 means another one is nested inside, which is where the depth limit applies.
void pularDiagnostico(Leitor& l, int profundidade) {
    if (profundidade > kProfundidadeMaxima)
        throw ErroDecodificacao("diagnostics nested too deep");
    const std::uint8_t m = l.u8();
    // Four independent 32-bit indexes into the response's string table. They have the same size,
    // so the order in which the bits are tested makes no difference to the position reached.
    for (std::uint8_t bit : {0x01, 0x02, 0x08, 0x04})
        if (m & bit)
            l.i32();
    if (m & 0x10)
        l.texto();
    if (m & 0x20)
        l.u32();
    if (m & 0x40)
        pularDiagnostico(l, profundidade + 1);
}

void pularDiagnosticos(Leitor& l) {
    const std::size_t n = l.contagem();
    for (std::size_t i = 0; i < n; ++i)
        pularDiagnostico(l, 0);
}

void pularExtensionObject(Leitor& l) {
    // The type id is not needed: an encoded body carries its own length, so an object of an
    // unknown type can be skipped as well.
    lerNodeIdBin(l);
    const std::uint8_t codificacao = l.u8();
    if (codificacao == 0)
        return;
    if (codificacao > 2)
        throw ErroDecodificacao("unknown ExtensionObject encoding");
    // Encoding 1 is a ByteString and 2 an XML element. Both are a 32-bit length followed by that
    // many bytes, the layout of a string, so one read covers the two.
    l.texto();
}

// Common start of each response. `resultado` is the status of the whole service call; the bodies
// carry further status codes per item. The diagnostics, the string table and the additional header
// are read only to reach the body.
CabecalhoResposta lerCabecalhoResposta(Leitor& l) {
    CabecalhoResposta c;
    c.horario = l.i64();
    c.handle = l.u32();
    c.resultado = l.u32();
    pularDiagnostico(l, 0);
    // The 4 is the smallest size of one element: a string takes at least its length field. The
    // other counts below pass such a per-element minimum too.
    const std::size_t n = l.contagem(4);
    for (std::size_t i = 0; i < n; ++i)
        l.texto();
    pularExtensionObject(l);
    return c;
}

std::string hex(std::span<const std::uint8_t> b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t x : b) {
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

template <typename T> std::string numeroTexto(T v) {
    char buf[64];
    // to_chars ignores the locale, so the decimal separator is a point on any machine, and for
    // floating point it writes the shortest text that reads back as the same number. 8-bit
    // integers come out as digits, not as a character.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string textoFlutuante(double v) {
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "INF" : "-INF";
    return numeroTexto(v);
}

// Appends as much of `parte` as still fits. With 4090 bytes in `destino`, a 10-byte part
// contributes its first 6; once 4096 is reached, further calls change nothing.
void anexarLimitado(std::string& destino, const std::string& parte) {
    if (destino.size() < kTextoValorMax)
        destino.append(parte, 0, kTextoValorMax - destino.size());
}

// One scalar of a Variant; its text, or for a NodeId the id as well.
std::string lerEscalar(Leitor& l, std::uint8_t tipo, int profundidade, NodeId* comoNodeId);

// Decodes a Variant to text: array elements are joined with ";", as in "1;2;3". `tipoLido` and
// `comoNodeId` may be null. `comoNodeId` is filled for a scalar NodeId and left untouched for an
// array or another type.
std::string lerVariante(Leitor& l, int profundidade, std::uint8_t* tipoLido, NodeId* comoNodeId) {
    if (profundidade > kProfundidadeMaxima)
        throw ErroDecodificacao("variant nested too deep");
    const std::uint8_t m = l.u8();
    // The low six bits are the type, 0x80 marks an array and 0x40 says its dimensions follow. For
    // example 0x86 is type 6 with the array bit, a list of Int32.
    const std::uint8_t tipo = m & 0x3F;
    if (tipoLido)
        *tipoLido = tipo;
    if (tipo > 25)
        throw ErroDecodificacao("unknown variant type");
    // Type 0 is a null value: it has no content, so either array flag on it is a contradiction.
    if (tipo == 0) {
        if (m & 0xC0)
            throw ErroDecodificacao("array of nothing");
        return std::string();
    }
    std::string texto;
    if (m & 0x80) {
        const std::size_t n = l.contagem();
        for (std::size_t i = 0; i < n; ++i) {
            if (i)
                anexarLimitado(texto, ";");
            // Runs for each element even when the text is already full, because the elements have
            // no common length prefix that would let the rest be skipped at once.
            anexarLimitado(texto, lerEscalar(l, tipo, profundidade, nullptr));
        }
        // The dimensions come after the elements, and the array is shown flat, so a 2x3 matrix
        // reads as six values in a row.
        if (m & 0x40) {
            const std::size_t d = l.contagem(4);
            for (std::size_t i = 0; i < d; ++i)
                l.i32();
        }
    } else {
        if (m & 0x40)
            throw ErroDecodificacao("dimensions without an array");
        texto = lerEscalar(l, tipo, profundidade, comoNodeId);
    }
    return texto;
}

void lerValorDado(Leitor& l, int profundidade, ValorDado* v);

// Reads exactly one value of the built-in type `tipo` and returns its text. Only the types that
// can contain others (23, 24 and 25) go one level deeper. An ExtensionObject or a DiagnosticInfo
// is consumed and gives empty text.
std::string lerEscalar(Leitor& l, std::uint8_t tipo, int profundidade, NodeId* comoNodeId) {
    switch (tipo) {
    case 1:
        return l.u8() ? "1" : "0";
    case 2:
        return numeroTexto(static_cast<std::int8_t>(l.u8()));
    case 3:
        return numeroTexto(l.u8());
    case 4:
        return numeroTexto(static_cast<std::int16_t>(l.u16()));
    case 5:
        return numeroTexto(l.u16());
    case 6:
        return numeroTexto(l.i32());
    case 7:
        return numeroTexto(l.u32());
    case 8:
        return numeroTexto(l.i64());
    case 9:
        return numeroTexto(l.u64());
    case 10:
        return textoFlutuante(static_cast<double>(l.f32()));
    case 11:
        return textoFlutuante(l.f64());
    case 12:
    case 16: {
        // String and XmlElement share an encoding. The whole string is read before it is cut to
        // the limit, so the cut does not affect what is decoded next.
        std::string s = l.textoOuVazio();
        if (s.size() > kTextoValorMax)
            s.resize(kTextoValorMax);
        return s;
    }
    case 13:
        // A DateTime stays a raw count of 100-nanosecond ticks since 1601; it is not formatted as
        // a date.
        return numeroTexto(l.i64());
    case 14:
        return hex(l.tomar(16));
    case 15: {
        // The length is read signed because -1 means a null ByteString. Null and empty both give
        // empty text; anything below -1 is malformed.
        const std::int32_t n = l.i32();
        if (n < -1)
            throw ErroDecodificacao("negative ByteString length");
        if (n <= 0)
            return std::string();
        auto b = l.tomar(static_cast<std::size_t>(n));
        // Each byte becomes two hex digits, so at most 2048 bytes are converted to stay within
        // 4096 characters. The full `n` bytes have already been taken from the reader.
        return hex(b.first(std::min<std::size_t>(b.size(), kTextoValorMax / 2)));
    }
    case 17: {
        NodeId id = lerNodeIdBin(l);
        if (comoNodeId)
            *comoNodeId = id;
        return textoNodeId(id);
    }
    case 18: {
        bool local = true;
        return textoNodeId(lerExpandedNodeId(l, &local));
    }
    case 19:
        return numeroTexto(l.u32());
    case 20:
        return lerNomeQualificado(l).nome;
    case 21:
        return lerTextoLocalizado(l);
    case 22:
        pularExtensionObject(l);
        return std::string();
    case 23: {
        ValorDado v;
        // Only the text of the nested data value survives; its status and timestamps are dropped.
        lerValorDado(l, profundidade + 1, &v);
        return v.valor.texto;
    }
    case 24:
        return lerVariante(l, profundidade + 1, nullptr, nullptr);
    case 25:
        pularDiagnostico(l, profundidade + 1);
        return std::string();
    default:
        throw ErroDecodificacao("unknown variant type");
    }
}

// Fills `v` with the fields whose mask bit is set and leaves the others as the caller initialised
// them, so pass a fresh ValorDado. The variant is read at the same depth; the level rises when a
// variant contains a data value, which is enough to bound the alternation of the two.
void lerValorDado(Leitor& l, int profundidade, ValorDado* v) {
    if (profundidade > kProfundidadeMaxima)
        throw ErroDecodificacao("data value nested too deep");
    const std::uint8_t m = l.u8();
    if (m & 0x01) {
        NodeId id;
        bool eNodeId = false;
        std::uint8_t tipo = 0;
        v->valor.texto = lerVariante(l, profundidade, &tipo, &id);
        v->valor.tipo = tipo;
        eNodeId = tipo == 17;
        if (eNodeId)
            v->valorNodeId = id;
    }
    if (m & 0x02)
        v->status = l.u32();
    if (m & 0x04)
        v->horarioFonte = l.i64();
    // The picoseconds of the source timestamp travel before the server timestamp, although their
    // bit (0x10) is higher than 0x08. Testing the bits in numeric order would read the server time
    // two bytes off.
    if (m & 0x10)
        l.u16();
    if (m & 0x08)
        v->horarioServidor = l.i64();
    if (m & 0x20)
        l.u16();
}

// One browsed node: a status, a continuation point to hand to corpoBrowseNext when references
// remain, and the references. The reference type, direction, display name and type definition are
// read just to get past them.
ResultadoBrowse lerResultadoBrowse(Leitor& l) {
    ResultadoBrowse r;
    r.status = l.u32();
    r.continuacao = l.texto();
    // 12 bytes is a lower bound on the size of a reference; checked field by field, the shortest
    // one takes 18.
    const std::size_t n = l.contagem(12);
    r.referencias.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Referencia ref;
        lerNodeIdBin(l); // reference type
        l.u8();          // forward
        ref.no = lerExpandedNodeId(l, &ref.local);
        ref.nome = lerNomeQualificado(l);
        lerTextoLocalizado(l);
        ref.classe = l.u32();
        bool local = true;
        lerExpandedNodeId(l, &local); // type definition
        r.referencias.push_back(std::move(ref));
    }
    return r;
}

// Decodes Browse and BrowseNext responses alike, since the two have the same layout. A result is
// at least 12 bytes: status, continuation length and reference count, 4 each.
RespostaBrowse lerBrowse(Leitor& l) {
    RespostaBrowse r;
    const std::size_t n = l.contagem(12);
    r.resultados.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        r.resultados.push_back(lerResultadoBrowse(l));
    pularDiagnosticos(l);
    return r;
}

RespostaTraduzir lerTraduzir(Leitor& l) {
    RespostaTraduzir r;
    const std::size_t n = l.contagem(8);
    r.resultados.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ResultadoTraducao t;
        t.status = l.u32();
        const std::size_t alvos = l.contagem(6);
        for (std::size_t j = 0; j < alvos; ++j) {
            bool local = true;
            NodeId id = lerExpandedNodeId(l, &local);
            // Index of the first path element left unresolved; 0xFFFFFFFF means the whole path was
            // followed. Partial matches and targets on another server are dropped, so `alvos` can
            // be empty even when the status is good.
            const std::uint32_t resto = l.u32();
            if (local && resto == 0xFFFFFFFFu)
                t.alvos.push_back(std::move(id));
        }
        r.resultados.push_back(std::move(t));
    }
    pularDiagnosticos(l);
    return r;
}

// The values come back in the order of the nodes in the request, which is how a caller matches
// them: the response does not repeat the node ids.
RespostaLeitura lerLeitura(Leitor& l) {
    RespostaLeitura r;
    const std::size_t n = l.contagem();
    r.valores.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ValorDado v;
        lerValorDado(l, 0, &v);
        r.valores.push_back(std::move(v));
    }
    pularDiagnosticos(l);
    return r;
}

// A list of status codes followed by diagnostics. lerResposta also uses it for the deletion of
// subscriptions and of monitored items, which answer with the same layout.
RespostaEscrita lerEscrita(Leitor& l) {
    RespostaEscrita r;
    const std::size_t n = l.contagem(4);
    r.status.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        r.status.push_back(l.u32());
    pularDiagnosticos(l);
    return r;
}

RespostaCriarAssinatura lerCriarAssinatura(Leitor& l) {
    RespostaCriarAssinatura r;
    r.id = l.u32();
    // The interval, lifetime and keep-alive count are the ones the server settled on and may
    // differ from those sent by corpoCriarAssinatura. Timing should follow these values.
    r.intervaloMs = l.f64();
    r.vida = l.u32();
    r.keepAlive = l.u32();
    return r;
}

RespostaCriarItens lerCriarItens(Leitor& l) {
    RespostaCriarItens r;
    // 23 is the smallest result: two 32-bit fields, a double, another 32-bit field and an empty
    // ExtensionObject of 3 bytes, so 4+4+8+4+3.
    const std::size_t n = l.contagem(23);
    r.resultados.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ResultadoItemMonitorado m;
        m.status = l.u32();
        // The server's id for the item, the one corpoApagarItemMonitorado takes. It is distinct
        // from the client handle, which comes back in notifications.
        m.id = l.u32();
        l.f64(); // revised sampling interval
        l.u32(); // revised queue size
        pularExtensionObject(l);
        r.resultados.push_back(m);
    }
    pularDiagnosticos(l);
    return r;
}

// The body of one ExtensionObject of a notification message, by its type.
void lerNotificacao(Leitor& l, RespostaPublicar* r) {
    // A binary body starts after the type id, the encoding byte and a 32-bit length. With encoding
    // 0 there is no length either, so the function has to return before trying to read one.
    const NodeId tipo = lerNodeIdBin(l);
    const std::uint8_t codificacao = l.u8();
    if (codificacao == 0)
        return;
    if (codificacao > 2)
        throw ErroDecodificacao("unknown ExtensionObject encoding");
    const std::int32_t n = l.i32();
    if (n < 0)
        throw ErroDecodificacao("negative ExtensionObject length");
    // The body gets a reader of its own, limited to its declared length. `l` is then already past
    // the object, so unknown types can be ignored and a bad count inside the body cannot reach
    // into the next notification.
    Leitor corpo(l.tomar(static_cast<std::size_t>(n)));
    if (codificacao != 1 || tipo.ns != 0 || tipo.forma != NodeId::Forma::Numerico)
        return;
    if (tipo.numero == NotificacaoMudanca) {
        // A change takes at least 5 bytes: the 4-byte client handle and the mask byte of its data
        // value.
        const std::size_t itens = corpo.contagem(5);
        for (std::size_t i = 0; i < itens; ++i) {
            Notificacao m;
            // The number passed as `handleCliente` to corpoCriarItemMonitorado. It is what links a
            // change to the item that was asked for, as the node id is not sent again.
            m.handleCliente = corpo.u32();
            lerValorDado(corpo, 0, &m.valor);
            r->mudancas.push_back(std::move(m));
        }
        pularDiagnosticos(corpo);
    } else if (tipo.numero == NotificacaoEstado) {
        r->estadoAssinatura = corpo.u32();
        pularDiagnostico(corpo, 0);
    }
    // Events and other notifications are not asked for: skipped.
}

RespostaPublicar lerPublicar(Leitor& l) {
    RespostaPublicar r;
    r.assinatura = l.u32();
    // Sequence numbers the server still holds for republishing; they are read past and not kept.
    const std::size_t disponiveis = l.contagem(4);
    for (std::size_t i = 0; i < disponiveis; ++i)
        l.u32();
    l.u8(); // more notifications
    // Pass this number back through corpoPublicar to acknowledge the message, so that the server
    // can free it.
    r.sequencia = l.u32();
    l.i64(); // publish time
    const std::size_t n = l.contagem(3);
    // An empty notification list is a keep-alive. The flag goes by the count alone, so it is also
    // true when the notifications are of kinds that lerNotificacao skips.
    r.comDados = n > 0;
    for (std::size_t i = 0; i < n; ++i)
        lerNotificacao(l, &r);
    const std::size_t resultados = l.contagem(4);
    for (std::size_t i = 0; i < resultados; ++i)
        l.u32(); // acknowledgement results: an unknown sequence number is harmless
    pularDiagnosticos(l);
    return r;
}

// Common start of each request, right after the service type id. The fixed fields are: no
// diagnostics asked for (0), a null audit entry and an empty additional header, that is a null
// NodeId with encoding 0.
void escreverCabecalhoPedido(Escritor& e, const CabecalhoPedido& c) {
    e.nodeId(c.autenticacao);
    e.i64(c.horario);
    e.u32(c.handle);
    e.u32(0);
    e.textoNulo();
    e.u32(c.prazoMs);
    e.nodeId(NodeId{});
    e.u8(0);
}

// Writes the 8-byte chunk header. `tipo` must have at least three characters. The 'F' marks a
// final chunk: the messages built here go out as one chunk and are not split, so a body has to fit
// the negotiated buffer.
void escreverCabecalhoChunk(Escritor& e, const char* tipo) {
    e.u8(static_cast<std::uint8_t>(tipo[0]));
    e.u8(static_cast<std::uint8_t>(tipo[1]));
    e.u8(static_cast<std::uint8_t>(tipo[2]));
    e.u8('F');
    e.u32(0); // size, fixed at the end
}

Bytes fecharChunk(Escritor& e) {
    // Offset 4 is the size field, after three type letters and the chunk letter. The size counts
    // the header too, so this must come after the last byte is written. The writer's buffer is
    // moved out and `e` should not be used afterwards.
    e.corrigirU32(4, static_cast<std::uint32_t>(e.tamanho()));
    return std::move(e.dados());
}

// Wraps a body for an open channel without signing or encrypting it: header, channel and token,
// then sequence number and request id, then the body. lerChunkMsg reads the same order.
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

template <typename T> std::optional<T> lerInteiro(const std::string& t) {
    T v{};
    const char* ini = t.data();
    const char* fim = t.data() + t.size();
    // from_chars accepts neither leading spaces nor a plus sign, so both are removed by hand. What
    // remains must be consumed whole: " +42 " gives 42, while "42x" and an empty text give
    // nothing. A value out of range for T is refused, not wrapped.
    while (ini < fim && *ini == ' ')
        ++ini;
    while (fim > ini && fim[-1] == ' ')
        --fim;
    if (ini < fim && *ini == '+')
        ++ini;
    auto r = std::from_chars(ini, fim, v);
    if (r.ec != std::errc() || r.ptr != fim || ini == fim)
        return std::nullopt;
    return v;
}

std::optional<double> lerDouble(const std::string& t) {
    std::string s = t;
    // A comma is taken as the decimal separator, so "3,5" reads as 3.5. Thousands separators are
    // not supported: "1.234,5" becomes "1.234.5", parsing stops at the second point and the text
    // is refused.
    for (char& c : s)
        if (c == ',')
            c = '.';
    const char* ini = s.c_str();
    while (*ini == ' ')
        ++ini;
    std::string limpo(ini);
    while (!limpo.empty() && limpo.back() == ' ')
        limpo.pop_back();
    if (limpo.empty())
        return std::nullopt;
    double v = 0;
    auto r = std::from_chars(limpo.data(), limpo.data() + limpo.size(), v);
    if (r.ec != std::errc() || r.ptr != limpo.data() + limpo.size())
        return std::nullopt;
    return v;
}

template <typename T> std::optional<T> inteiroNaFaixa(const std::string& texto) {
    // Accepts "1", "-3" and also "1.0" (a whole number written as a real).
    if (auto v = lerInteiro<std::int64_t>(texto)) {
        // The limits of T are compared as int64, so T must fit in one. For uint64 the maximum
        // would turn into -1, which is why varianteDeTexto parses that type directly.
        if (*v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            *v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(*v);
    }
    if (auto d = lerDouble(texto)) {
        // Reached when the text is not an integer. "2.5" fails the floor test and so does NaN,
        // which is unequal to itself. The range has to be checked before the cast, because
        // converting an out-of-range double to an integer is undefined.
        if (std::floor(*d) != *d || *d < static_cast<double>(std::numeric_limits<T>::min()) ||
            *d > static_cast<double>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(*d);
    }
    return std::nullopt;
}

// The Variant `e` (its type byte written) completed with `texto` as a T,
// little-endian; nothing when the text is not a T.
template <typename T> std::optional<Bytes> inteiroVariante(Escritor e, const std::string& texto) {
    const std::optional<T> v = inteiroNaFaixa<T>(texto);
    if (!v)
        return std::nullopt;
    // Going through the unsigned type gives the two's complement bits for negatives: -2 as Int16
    // is 0xFFFE and is written FE FF.
    const auto u = static_cast<std::make_unsigned_t<T>>(*v);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        e.u8(static_cast<std::uint8_t>(u >> (8 * i)));
    return std::move(e.dados());
}

} // namespace interno

using namespace interno;

std::string textoStatus(std::uint32_t s) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", s);
    return b;
}

// The top two bits of a status code are its severity: 0 good, 1 uncertain, the rest bad.
// 0x801F0000 >> 30 is 2, so it gives 0x00; the lower bits, which tell the precise reason, do not
// matter here.
std::int32_t qualidadeDoStatus(std::uint32_t status) {
    switch (status >> 30) {
    case 0:
        return 0xC0;
    case 1:
        return 0x40;
    default:
        return 0x00;
    }
}

// ---- NodeId text ----

std::optional<NodeId> lerNodeId(const std::string& texto) {
    NodeId id;
    std::string resto = texto;
    if (resto.rfind("ns=", 0) == 0) {
        // The split is at the first ';', so a string identifier may contain further ones:
        // "ns=2;s=a;b" gives namespace 2 and text "a;b". Without a prefix the namespace keeps its
        // default.
        const std::size_t p = resto.find(';');
        if (p == std::string::npos)
            return std::nullopt;
        auto ns = lerInteiro<std::uint16_t>(resto.substr(3, p - 3));
        if (!ns)
            return std::nullopt;
        id.ns = *ns;
        resto = resto.substr(p + 1);
    }
    // The identifier needs one letter and '='. The rest may be empty, so "s=" is accepted as an
    // empty string id while "i=" fails in the integer parse.
    if (resto.size() < 2 || resto[1] != '=')
        return std::nullopt;
    const std::string valor = resto.substr(2);
    switch (resto[0]) {
    case 'i': {
        auto n = lerInteiro<std::uint32_t>(valor);
        if (!n)
            return std::nullopt;
        id.numero = *n;
        return id;
    }
    case 's':
        id.forma = NodeId::Forma::Texto;
        id.texto = valor;
        return id;
    case 'g': {
        // 8-4-4-4-12 hex digits; binary form: Data1..3 little-endian, Data4 as is.
        std::string h;
        for (char c : valor)
            if (c != '-')
                h += c;
        if (h.size() != 32 || valor.size() != 36)
            return std::nullopt;
        std::array<std::uint8_t, 16> g{};
        for (int i = 0; i < 16; ++i) {
            unsigned v = 0;
            if (std::from_chars(h.data() + 2 * i, h.data() + 2 * i + 2, v, 16).ec != std::errc())
                return std::nullopt;
            g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
        }
        std::array<std::uint8_t, 16> bin = g;
        // Swaps the first 4, next 2 and next 2 bytes into little-endian order:
        // "01020304-0506-0708-..." is stored as 04 03 02 01 06 05 08 07. The swap is its own
        // inverse, and textoNodeId applies the same one.
        const int ordem[8] = {3, 2, 1, 0, 5, 4, 7, 6};
        for (int i = 0; i < 8; ++i)
            bin[static_cast<std::size_t>(i)] = g[static_cast<std::size_t>(ordem[i])];
        id.forma = NodeId::Forma::Guid;
        id.texto.assign(reinterpret_cast<const char*>(bin.data()), bin.size());
        return id;
    }
    case 'b': {
        // base64
        static const std::string alfabeto =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string saida;
        unsigned acumulado = 0;
        int bits = 0;
        for (char c : valor) {
            if (c == '=')
                break;
            const std::size_t p = alfabeto.find(c);
            if (p == std::string::npos)
                return std::nullopt;
            // Each character adds six bits and a byte leaves as soon as eight are pending. For
            // "TQ==", T is 19 and Q is 16: 19*64+16 = 1232 with 12 bits, and 1232 >> 4 = 77 is the
            // byte 'M'. The 4 bits left over are padding and are dropped. Old bits shifted out at
            // the top have already been written.
            acumulado = (acumulado << 6) | static_cast<unsigned>(p);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                saida += static_cast<char>((acumulado >> bits) & 0xFF);
            }
        }
        id.forma = NodeId::Forma::Opaco;
        id.texto = saida;
        return id;
    }
    default:
        return std::nullopt;
    }
}

// The inverse of lerNodeId: the namespace prefix is left out when it is 0, so ids in the standard
// namespace read as "i=85".
std::string textoNodeId(const NodeId& id) {
    std::string s = id.ns ? "ns=" + numeroTexto(id.ns) + ";" : std::string();
    switch (id.forma) {
    case NodeId::Forma::Numerico:
        return s + "i=" + numeroTexto(id.numero);
    case NodeId::Forma::Texto:
        return s + "s=" + id.texto;
    case NodeId::Forma::Guid: {
        const auto* b = reinterpret_cast<const std::uint8_t*>(id.texto.data());
        // The size test must stay ahead of the indexing below, which reads 16 bytes. A Guid id
        // with any other size gives "g=" with nothing after it.
        if (id.texto.size() != 16)
            return s + "g=";
        const std::uint8_t g[16] = {b[3], b[2], b[1],  b[0],  b[5],  b[4],  b[7],  b[6],
                                    b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
        const std::string h = hex(std::span<const std::uint8_t>(g, 16));
        std::string t = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" +
                        h.substr(16, 4) + "-" + h.substr(20);
        for (char& c : t)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s + "g=" + t;
    }
    case NodeId::Forma::Opaco: {
        static const char* alfabeto =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string t;
        std::size_t i = 0;
        const auto* b = reinterpret_cast<const std::uint8_t*>(id.texto.data());
        const std::size_t n = id.texto.size();
        // Encodes whole groups of three bytes as four characters. Writing the bound as i + 2 < n,
        // not i < n - 2, keeps the unsigned arithmetic from wrapping when there are fewer than two
        // bytes.
        for (; i + 2 < n; i += 3) {
            const unsigned v = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
            t += alfabeto[(v >> 18) & 63];
            t += alfabeto[(v >> 12) & 63];
            t += alfabeto[(v >> 6) & 63];
            t += alfabeto[v & 63];
        }
        // One byte left gives two characters and "==", two bytes give three and "=". The single
        // byte 77 becomes T (19) and Q (16), so "TQ==".
        if (i + 1 == n) {
            const unsigned v = b[i] << 16;
            t += alfabeto[(v >> 18) & 63];
            t += alfabeto[(v >> 12) & 63];
            t += "==";
        } else if (i + 2 == n) {
            const unsigned v = (b[i] << 16) | (b[i + 1] << 8);
            t += alfabeto[(v >> 18) & 63];
            t += alfabeto[(v >> 12) & 63];
            t += alfabeto[(v >> 6) & 63];
            t += "=";
        }
        return s + "b=" + t;
    }
    }
    return s;
}

// ---- Values from text ----

std::optional<Bytes> varianteDeTexto(std::uint8_t tipo, const std::string& texto) {
    // The result is a complete Variant, type byte first, ready for corpoEscrita. Numbers are
    // checked against the type, and text that does not fit gives nothing instead of a clipped
    // value. Types other than 1 to 12 are not supported.
    Escritor e;
    e.u8(tipo);
    switch (tipo) {
    case 1: {
        // Booleans ignore case and spaces. Other text must be a whole number, and any nonzero one
        // counts as true, so "2" and "1.0" are written as 1.
        std::string t;
        for (char c : texto)
            if (c != ' ')
                t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (t == "true")
            e.u8(1);
        else if (t == "false")
            e.u8(0);
        else if (auto n = inteiroNaFaixa<std::int64_t>(texto))
            e.u8(*n != 0 ? 1 : 0);
        else
            return std::nullopt;
        break;
    }
    case 2:
        return inteiroVariante<std::int8_t>(std::move(e), texto);
    case 3:
        return inteiroVariante<std::uint8_t>(std::move(e), texto);
    case 4:
        return inteiroVariante<std::int16_t>(std::move(e), texto);
    case 5:
        return inteiroVariante<std::uint16_t>(std::move(e), texto);
    case 6:
        return inteiroVariante<std::int32_t>(std::move(e), texto);
    case 7:
        return inteiroVariante<std::uint32_t>(std::move(e), texto);
    case 8: {
        // Parsed only as an integer, unlike the narrower types, so "1.0" is refused here. A double
        // cannot hold every 64-bit integer exactly: above 2^53 neighbouring values merge.
        auto v = lerInteiro<std::int64_t>(texto);
        if (!v)
            return std::nullopt;
        e.i64(*v);
        break;
    }
    case 9: {
        auto v = lerInteiro<std::uint64_t>(texto);
        if (!v)
            return std::nullopt;
        // The cast keeps the bit pattern, so values above the signed maximum are written correctly
        // as unsigned.
        e.i64(static_cast<std::int64_t>(*v));
        break;
    }
    case 10: {
        auto v = lerDouble(texto);
        // The range is checked before narrowing to float, since converting a double beyond the
        // float range is undefined. Infinity fails this test as well.
        if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max()))
            return std::nullopt;
        e.u32(std::bit_cast<std::uint32_t>(static_cast<float>(*v)));
        break;
    }
    case 11: {
        auto v = lerDouble(texto);
        if (!v)
            return std::nullopt;
        e.f64(*v);
        break;
    }
    case 12:
        e.texto(texto);
        break;
    default:
        return std::nullopt;
    }
    return std::move(e.dados());
}

// ---- Writer ----

void Escritor::u16(std::uint16_t v) {
    m_b.push_back(static_cast<std::uint8_t>(v));
    m_b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Escritor::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m_b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Escritor::i64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    // The low half goes first, which together with u32 makes the 64 bits little-endian.
    u32(static_cast<std::uint32_t>(u));
    u32(static_cast<std::uint32_t>(u >> 32));
}

void Escritor::f64(double v) { i64(std::bit_cast<std::int64_t>(v)); }

void Escritor::texto(const std::string& v) {
    // An empty string is written with length 0, which on the wire differs from a null string; use
    // textoNulo where null is meant.
    i32(static_cast<std::int32_t>(v.size()));
    m_b.insert(m_b.end(), v.begin(), v.end());
}

void Escritor::bytes(std::span<const std::uint8_t> v) {
    i32(static_cast<std::int32_t>(v.size()));
    bruto(v);
}

void Escritor::nodeId(const NodeId& id) {
    switch (id.forma) {
    case NodeId::Forma::Numerico:
        // Picks the shortest form that holds both numbers: i=85 takes 2 bytes, ns=1;i=1000 takes
        // 4, and ns=2;i=70000 needs the full 7. The namespace must be 0 for the shortest form
        // because that form has no place for it.
        if (id.ns == 0 && id.numero <= 0xFF) {
            u8(0x00);
            u8(static_cast<std::uint8_t>(id.numero));
        } else if (id.ns <= 0xFF && id.numero <= 0xFFFF) {
            u8(0x01);
            u8(static_cast<std::uint8_t>(id.ns));
            u16(static_cast<std::uint16_t>(id.numero));
        } else {
            u8(0x02);
            u16(id.ns);
            u32(id.numero);
        }
        break;
    case NodeId::Forma::Texto:
        u8(0x03);
        u16(id.ns);
        texto(id.texto);
        break;
    case NodeId::Forma::Guid:
        u8(0x04);
        u16(id.ns);
        // Writes 16 bytes whatever the text holds, padding with zeros or cutting, because this
        // form has no length field and another size would shift the fields after it.
        for (std::size_t i = 0; i < 16; ++i)
            u8(i < id.texto.size() ? static_cast<std::uint8_t>(id.texto[i]) : 0);
        break;
    case NodeId::Forma::Opaco:
        u8(0x05);
        u16(id.ns);
        texto(id.texto);
        break;
    }
}

void Escritor::tipoServico(std::uint32_t id) {
    // A service type id in the four-byte form with namespace 0. Only the low 16 bits of `id` are
    // written, so it must not exceed 65535.
    u8(0x01);
    u8(0x00);
    u16(static_cast<std::uint16_t>(id));
}

void Escritor::nomeQualificado(const NomeQualificado& n) {
    u16(n.ns);
    texto(n.nome);
}

void Escritor::corrigirU32(std::size_t pos, std::uint32_t v) {
    // Overwrites four bytes already written; it does not grow the buffer. at() throws
    // std::out_of_range if the position lies beyond the end.
    for (int i = 0; i < 4; ++i)
        m_b.at(pos + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
}

// ---- Requests ----

Bytes mensagemHello(const Hello& h) {
    Escritor e;
    escreverCabecalhoChunk(e, "HEL");
    // The protocol version. HEL precedes any secure channel, so it has neither channel id nor
    // sequence header.
    e.u32(0);
    e.u32(h.bufferRecepcao);
    e.u32(h.bufferEnvio);
    e.u32(h.mensagemMaxima);
    e.u32(h.chunksMaximos);
    e.texto(h.url);
    return fecharChunk(e);
}

// The body alone, without chunk or security header, so that a secured channel can sign and encrypt
// it before sending. `modo` carries a ModoSeguranca value.
Bytes corpoAbrirCanal(const CabecalhoPedido& c, bool renovar, std::uint32_t vidaMs,
                      std::uint32_t modo, std::span<const std::uint8_t> nonce) {
    Escritor e;
    e.tipoServico(AbrirCanalPedido);
    escreverCabecalhoPedido(e, c);
    e.u32(0);
    // 0 asks for a new channel and 1 renews the token of the existing one.
    e.u32(renovar ? 1 : 0);
    e.u32(modo);
    if (nonce.empty())
        e.textoNulo();
    else
        e.bytes(nonce);
    e.u32(vidaMs);
    return std::move(e.dados());
}

Bytes mensagemAbrirCanal(const Sequencia& s, const CabecalhoPedido& c, bool renovar,
                         std::uint32_t vidaMs) {
    // An OPN chunk carries the asymmetric security header where a MSG chunk has its token. This
    // variant is for policy None: no certificates, mode 1 (Nenhum) and an empty nonce.
    Escritor e;
    escreverCabecalhoChunk(e, "OPN");
    e.u32(s.canal);
    escreverCabecalhoAssimetrico(e, CabecalhoAssimetrico{kPoliticaNone, {}, {}});
    e.u32(s.numero);
    e.u32(s.pedido);
    e.bruto(corpoAbrirCanal(c, renovar, vidaMs, 1, {}));
    return fecharChunk(e);
}

Bytes corpoFecharCanal(const CabecalhoPedido& c) {
    Escritor corpo;
    corpo.tipoServico(FecharCanalPedido);
    escreverCabecalhoPedido(corpo, c);
    return std::move(corpo.dados());
}

Bytes mensagemFecharCanal(const Sequencia& s, const CabecalhoPedido& c) {
    return mensagemSimetrica("CLO", s, corpoFecharCanal(c));
}

Bytes mensagemServico(const Sequencia& s, std::span<const std::uint8_t> corpo) {
    return mensagemSimetrica("MSG", s, corpo);
}

Bytes corpoFecharSessao(const CabecalhoPedido& c) {
    Escritor e;
    e.tipoServico(FecharSessaoPedido);
    escreverCabecalhoPedido(e, c);
    // Asks the server to delete the session's subscriptions along with it.
    e.u8(1);
    return std::move(e.dados());
}

Bytes corpoBrowse(const CabecalhoPedido& c, const NodeId& no, std::uint32_t maxReferencias) {
    Escritor e;
    e.tipoServico(BrowsePedido);
    escreverCabecalhoPedido(e, c);
    // The three fields from here are the view: a null id, timestamp and version 0 mean the whole
    // address space.
    e.nodeId(NodeId{});
    e.i64(0);
    e.u32(0);
    e.u32(maxReferencias);
    e.i32(1);
    e.nodeId(no);
    e.u32(0);
    // i=33 is HierarchicalReferences and the 1 after it includes its subtypes. The browse
    // therefore goes down the tree (direction 0, forward) and leaves out links such as type
    // definitions.
    e.nodeId(nodeNumerico(33));
    e.u8(1);
    // Node class mask 0 lets all classes through. 0x3F then asks for all six result fields;
    // lerResultadoBrowse uses the names and the class among them.
    e.u32(0);
    e.u32(0x3F);
    return std::move(e.dados());
}

Bytes corpoBrowseNext(const CabecalhoPedido& c, const std::string& continuacao, bool liberar) {
    Escritor e;
    e.tipoServico(BrowseNextPedido);
    escreverCabecalhoPedido(e, c);
    // With 1 the server just frees the continuation point and returns no references. Use it to
    // abandon a browse early, as servers keep a limited number of these points.
    e.u8(liberar ? 1 : 0);
    e.i32(1);
    e.texto(continuacao);
    return std::move(e.dados());
}

Bytes corpoTraduzir(const CabecalhoPedido& c, const NodeId& inicio,
                    const std::vector<NomeQualificado>& caminho) {
    Escritor e;
    e.tipoServico(TraduzirPedido);
    escreverCabecalhoPedido(e, c);
    e.i32(1);
    e.nodeId(inicio);
    e.i32(static_cast<std::int32_t>(caminho.size()));
    for (const NomeQualificado& n : caminho) {
        // Each step follows a hierarchical reference or a subtype of it, forward (the 0), to the
        // child with the given qualified name. The name's namespace has to match too.
        e.nodeId(nodeNumerico(33));
        e.u8(0);
        e.u8(1);
        e.nomeQualificado(n);
    }
    return std::move(e.dados());
}

Bytes corpoLeitura(const CabecalhoPedido& c, const std::vector<NodeId>& nos,
                   std::uint32_t atributo) {
    Escritor e;
    e.tipoServico(LeituraPedido);
    escreverCabecalhoPedido(e, c);
    // Maximum age 0 asks for a fresh value instead of a cached one. The 0 that follows asks for
    // source timestamps.
    e.f64(0);
    e.u32(0);
    e.i32(static_cast<std::int32_t>(nos.size()));
    for (const NodeId& no : nos) {
        e.nodeId(no);
        e.u32(atributo);
        // No index range, so arrays are read whole; the namespace and null name after it form an
        // empty data encoding, which selects the default.
        e.textoNulo();
        e.u16(0);
        e.textoNulo();
    }
    return std::move(e.dados());
}

Bytes corpoEscrita(const CabecalhoPedido& c, const NodeId& no,
                   std::span<const std::uint8_t> variante) {
    Escritor e;
    e.tipoServico(EscritaPedido);
    escreverCabecalhoPedido(e, c);
    e.i32(1);
    e.nodeId(no);
    // 13 is the Value attribute. The null after it means no index range, so the whole value is
    // replaced.
    e.u32(13);
    e.textoNulo();
    // Mask of the data value: 0x01 alone means a Variant follows, with no status or timestamps.
    // `variante` must already start with its type byte, as varianteDeTexto returns it.
    e.u8(0x01);
    e.bruto(variante);
    return std::move(e.dados());
}

Bytes corpoCriarAssinatura(const CabecalhoPedido& c, double intervaloMs, std::uint32_t vida,
                           std::uint32_t keepAlive) {
    Escritor e;
    e.tipoServico(CriarAssinaturaPedido);
    escreverCabecalhoPedido(e, c);
    e.f64(intervaloMs);
    e.u32(vida);
    e.u32(keepAlive);
    e.u32(0); // notifications per publish: no limit
    e.u8(1);  // publishing enabled
    e.u8(0);  // priority
    return std::move(e.dados());
}

Bytes corpoCriarItemMonitorado(const CabecalhoPedido& c, std::uint32_t assinatura,
                               const NodeId& no, std::uint32_t handleCliente,
                               double amostragemMs) {
    Escritor e;
    e.tipoServico(CriarItensMonitoradosPedido);
    escreverCabecalhoPedido(e, c);
    e.u32(assinatura);
    e.u32(0); // timestamps: source
    e.i32(1);
    e.nodeId(no);
    // The Value attribute, with no index range and the default data encoding.
    e.u32(13);
    e.textoNulo();
    e.u16(0);
    e.textoNulo();
    e.u32(2); // monitoring mode: reporting
    e.u32(handleCliente);
    e.f64(amostragemMs);
    e.nodeId(NodeId{}); // no filter: any change of the value
    e.u8(0);
    // With a queue of one, discarding the oldest means that a publish delivers the latest value;
    // changes in between are lost when the value moves faster than the publishing interval.
    e.u32(1); // queue size
    e.u8(1);  // discard oldest
    return std::move(e.dados());
}

Bytes corpoApagarItemMonitorado(const CabecalhoPedido& c, std::uint32_t assinatura,
                                std::uint32_t item) {
    Escritor e;
    e.tipoServico(ApagarItensMonitoradosPedido);
    escreverCabecalhoPedido(e, c);
    e.u32(assinatura);
    e.i32(1);
    e.u32(item);
    return std::move(e.dados());
}

Bytes corpoApagarAssinatura(const CabecalhoPedido& c, std::uint32_t assinatura) {
    Escritor e;
    e.tipoServico(ApagarAssinaturasPedido);
    escreverCabecalhoPedido(e, c);
    e.i32(1);
    e.u32(assinatura);
    return std::move(e.dados());
}

Bytes corpoPublicar(const CabecalhoPedido& c, std::uint32_t assinatura,
                    const std::vector<std::uint32_t>& confirmar) {
    Escritor e;
    e.tipoServico(PublicarPedido);
    escreverCabecalhoPedido(e, c);
    // One pair of subscription and sequence number per message acknowledged, all for the same
    // subscription. An empty list is valid and simply asks for the next notification.
    e.i32(static_cast<std::int32_t>(confirmar.size()));
    for (std::uint32_t sequencia : confirmar) {
        e.u32(assinatura);
        e.u32(sequencia);
    }
    return std::move(e.dados());
}

// ---- Responses ----

CabecalhoChunk lerCabecalhoChunk(std::span<const std::uint8_t> oito, std::uint32_t maximo) {
    Leitor l(oito);
    CabecalhoChunk c;
    auto t = l.tomar(3);
    std::memcpy(c.tipo, t.data(), 3);
    c.final = static_cast<char>(l.u8());
    c.tamanho = l.u32();
    const bool conhecido = c.tipoE("ACK") || c.tipoE("ERR") || c.tipoE("OPN") ||
                           c.tipoE("MSG") || c.tipoE("CLO") || c.tipoE("HEL") ||
                           c.tipoE("RHE");
    if (!conhecido)
        throw ErroDecodificacao("unknown message type");
    // F is the final chunk, C an intermediate one and A an abort. All three are accepted here;
    // what to do with C and A is left to the caller.
    if (c.final != 'F' && c.final != 'C' && c.final != 'A')
        throw ErroDecodificacao("unknown chunk type");
    // The size includes these 8 bytes, so a smaller one is impossible, and subtracting 8 from an
    // accepted size cannot wrap.
    if (c.tamanho < 8 || c.tamanho > maximo)
        throw ErroDecodificacao("chunk size out of bounds");
    return c;
}

ChunkSimetrico lerChunkMsg(std::span<const std::uint8_t> resto) {
    Leitor l(resto);
    const std::uint32_t canal = l.u32();
    const std::uint32_t token = l.u32();
    // Channel and token come before the sequence header and are set on the result afterwards,
    // since lerSequenciaECorpo sees only the bytes after them.
    ChunkSimetrico c = lerSequenciaECorpo(l.restante());
    c.canal = canal;
    c.token = token;
    return c;
}

ChunkSimetrico lerChunkOpn(std::span<const std::uint8_t> resto) {
    ChunkAssimetrico a = lerChunkAssimetrico(resto);
    // Under another policy the rest is encrypted, and reading a sequence header from it would give
    // meaningless numbers.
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
    // The reason is free text from the peer; it is cut to 1024 bytes to keep what is passed on
    // short.
    if (e.motivo.size() > 1024)
        e.motivo.resize(1024);
    return e;
}

Resposta lerResposta(std::span<const std::uint8_t> corpo) {
    Leitor l(corpo);
    const NodeId tipo = lerNodeIdBin(l);
    // The service ids compared below are numbers of namespace 0; the same number in another
    // namespace would be a different type.
    if (tipo.ns != 0 || tipo.forma != NodeId::Forma::Numerico)
        throw ErroDecodificacao("response type is not a standard one");
    Resposta r;
    r.tipo = tipo.numero;
    r.cabecalho = lerCabecalhoResposta(l);
    switch (r.tipo) {
    // A fault has a header and no body: the error is in cabecalho.resultado. Callers should check
    // r.tipo before taking the body they expect from `corpo`.
    case ServiceFault:
        r.corpo = RespostaSimples{};
        break;
    case AbrirCanalResposta: {
        RespostaAbrirCanal a;
        l.u32(); // protocol version
        a.canal = l.u32();
        a.token = l.u32();
        a.criado = l.i64();
        a.vidaMs = l.u32();
        // The server's nonce may be null, in which case a.nonce stays empty.
        if (std::optional<std::string> nonce = l.texto())
            a.nonce.assign(nonce->begin(), nonce->end());
        r.corpo = a;
        break;
    }
    case CriarSessaoResposta:
        r.corpo = lerCriarSessao(l);
        break;
    case ObterEndpointsResposta:
        r.corpo = lerEndpoints(l);
        break;
    case AtivarSessaoResposta: {
        l.texto(); // server nonce
        const std::size_t n = l.contagem(4);
        for (std::size_t i = 0; i < n; ++i)
            l.u32();
        pularDiagnosticos(l);
        r.corpo = RespostaSimples{};
        break;
    }
    case FecharSessaoResposta:
        r.corpo = RespostaSimples{};
        break;
    case BrowseResposta:
    case BrowseNextResposta:
        r.corpo = lerBrowse(l);
        break;
    case TraduzirResposta:
        r.corpo = lerTraduzir(l);
        break;
    case LeituraResposta:
        r.corpo = lerLeitura(l);
        break;
    case EscritaResposta:
    case ApagarAssinaturasResposta:
    case ApagarItensMonitoradosResposta:
        r.corpo = lerEscrita(l);
        break;
    case CriarAssinaturaResposta:
        r.corpo = lerCriarAssinatura(l);
        break;
    case CriarItensMonitoradosResposta:
        r.corpo = lerCriarItens(l);
        break;
    case PublicarResposta:
        r.corpo = lerPublicar(l);
        break;
    default:
        throw ErroDecodificacao("unexpected response type");
    }
    return r;
}

// Decodes one complete message held in memory. Besides ACK and ERR it takes an OPN, or a MSG made
// of a single final chunk. HEL, RHE and CLO are known to lerCabecalhoChunk but end in the last
// error here.
Mensagem lerMensagem(std::span<const std::uint8_t> bytes, std::uint32_t maximo) {
    if (bytes.size() < 8)
        throw ErroDecodificacao("message shorter than its header");
    const CabecalhoChunk c = lerCabecalhoChunk(bytes.first(8), maximo);
    if (c.tamanho != bytes.size())
        throw ErroDecodificacao("chunk size differs from the message");
    auto resto = bytes.subspan(8);
    Mensagem m;
    if (c.tipoE("ACK"))
        m.conteudo = lerAck(resto);
    else if (c.tipoE("ERR"))
        m.conteudo = lerErro(resto);
    else if (c.tipoE("OPN")) {
        // With policy None the OPN is decoded down to the response. Under another policy just the
        // channel, the policy URI and the sizes of the certificate and of the protected part are
        // reported, as no keys are at hand here.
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

std::int64_t ticksDeUnixMs(std::int64_t ms) {
    // Shifts the epoch from 1970 back to 1601, which is 11644473600000 ms, and then scales to
    // ticks of 100 ns, 10000 per ms. Unix time 0 becomes 116444736000000000. The shift is in
    // milliseconds, so it has to come before the multiplication.
    return (ms + 11644473600000LL) * 10000LL;
}

} // namespace korva::opc
