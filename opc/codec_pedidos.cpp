// The service requests the client sends: the request header and each
// service's body, ready for a chunk.
#include "codec.h"

#include "codec_interno.h"

namespace korva::opc {

namespace interno {

// Builds the bytes of each request the client sends. Each body function fills its own Escritor
// with the service's type id, then the shared request header, then its own fields, and returns the
// buffer. The encoding has no field names, so position is the only thing that identifies a field:
// fields the client does not use are still written as null or zero, and the order cannot change.
// Arrays are a 32-bit count followed by that many elements.
void escreverCabecalhoPedido(Escritor& e, const CabecalhoPedido& c) {
    e.nodeId(c.autenticacao);
    e.i64(c.horario);
    e.u32(c.handle);
    e.u32(0);
    e.textoNulo();
    e.u32(c.prazoMs);
    // A null node id and a zero encoding byte form an ExtensionObject without a body, the shape
    // pularExtensionObject accepts as ending there.
    e.nodeId(NodeId{});
    e.u8(0);
}

} // namespace interno

using namespace interno;

Bytes corpoAbrirCanal(const CabecalhoPedido& c, bool renovar, std::uint32_t vidaMs,
                      std::uint32_t modo, std::span<const std::uint8_t> nonce) {
    Escritor e;
    e.tipoServico(AbrirCanalPedido);
    escreverCabecalhoPedido(e, c);
    e.u32(0);
    e.u32(renovar ? 1 : 0);
    e.u32(modo);
    // An empty nonce is sent as a null value, not as a byte string of length 0.
    if (nonce.empty())
        e.textoNulo();
    else
        e.bytes(nonce);
    e.u32(vidaMs);
    // The writer is local and not used again, so its buffer is moved out instead of copied.
    return std::move(e.dados());
}

Bytes corpoFecharCanal(const CabecalhoPedido& c) {
    Escritor corpo;
    corpo.tipoServico(FecharCanalPedido);
    escreverCabecalhoPedido(corpo, c);
    return std::move(corpo.dados());
}

Bytes corpoFecharSessao(const CabecalhoPedido& c) {
    Escritor e;
    e.tipoServico(FecharSessaoPedido);
    escreverCabecalhoPedido(e, c);
    e.u8(1);
    return std::move(e.dados());
}

Bytes corpoBrowse(const CabecalhoPedido& c, const NodeId& no, std::uint32_t maxReferencias) {
    Escritor e;
    e.tipoServico(BrowsePedido);
    escreverCabecalhoPedido(e, c);
    // These three fields are unused here, but the count below is found only by its position after
    // them.
    e.nodeId(NodeId{});
    e.i64(0);
    e.u32(0);
    e.u32(maxReferencias);
    // One node to browse: the fields from the node id to the end form a single array element.
    e.i32(1);
    e.nodeId(no);
    e.u32(0);
    e.nodeId(nodeNumerico(33));
    e.u8(1);
    e.u32(0);
    e.u32(0x3F);
    return std::move(e.dados());
}

Bytes corpoBrowseNext(const CabecalhoPedido& c, const std::string& continuacao, bool liberar) {
    Escritor e;
    e.tipoServico(BrowseNextPedido);
    escreverCabecalhoPedido(e, c);
    e.u8(liberar ? 1 : 0);
    e.i32(1);
    // The continuation point is raw bytes kept in a string by lerResultadoBrowse. Byte strings and
    // strings share one layout, length then bytes, so texto sends it back unchanged.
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
    // One element per step of the path; the names are followed in order from inicio, and a path of
    // two names writes a count of 2 and two such groups.
    for (const NomeQualificado& n : caminho) {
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
    e.f64(0);
    e.u32(0);
    // The answer's values carry no node ids, so the order of `nos` is what ties each value to its
    // node.
    e.i32(static_cast<std::int32_t>(nos.size()));
    for (const NodeId& no : nos) {
        e.nodeId(no);
        e.u32(atributo);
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
    e.u32(13);
    e.textoNulo();
    // The data value's mask: just the value is present, so no status or timestamp may follow the
    // variant.
    e.u8(0x01);
    // The variant already starts with its own type byte, as varianteDeTexto builds it, and goes in
    // without a length.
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
    e.u32(13);
    e.textoNulo();
    e.u16(0);
    e.textoNulo();
    e.u32(2); // monitoring mode: reporting
    // Comes back with each change that lerNotificacao reads, where no node id is given, so it must
    // tell the client's items apart.
    e.u32(handleCliente);
    e.f64(amostragemMs);
    e.nodeId(NodeId{}); // no filter: any change of the value
    // Ends the filter's ExtensionObject: no body follows.
    e.u8(0);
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
    // Nothing to confirm is a count of 0. Each confirmation repeats the subscription id, so three
    // sequence numbers add 24 bytes.
    e.i32(static_cast<std::int32_t>(confirmar.size()));
    for (std::uint32_t sequencia : confirmar) {
        e.u32(assinatura);
        e.u32(sequencia);
    }
    return std::move(e.dados());
}

} // namespace korva::opc
