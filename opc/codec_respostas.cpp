// The service responses the client decodes: the response header, the
// diagnostics and extension objects it skips, and each service's body.
#include "codec.h"

#include "codec_interno.h"

namespace korva::opc {

namespace interno {

// Decodes a response body into a Resposta: lerResposta reads the type id, then the common header,
// then lets the type choose the body's reader. They share one Leitor that just moves forward, so
// fields the client has no use for are still read, in wire order, to reach the next one. Array
// counts go through contagem with a lower bound on an element's size, which refuses an impossible
// count before memory is reserved. Malformed input leaves as ErroDecodificacao.
void pularDiagnostico(Leitor& l, int profundidade) {
    if (profundidade > kProfundidadeMaxima)
        throw ErroDecodificacao("diagnostics nested too deep");
    const std::uint8_t m = l.u8();
    // These four optional fields have the same size and are dropped, so their order among
    // themselves does not matter; the ones after them differ in size and must be taken in wire
    // order.
    for (std::uint8_t bit : {0x01, 0x02, 0x08, 0x04})
        if (m & bit)
            l.i32();
    if (m & 0x10)
        l.texto();
    if (m & 0x20)
        l.u32();
    // The inner diagnostic has this same layout. Depths 0 to 8 are accepted; without the limit a
    // run of 0x40 bytes would recurse once per byte.
    if (m & 0x40)
        pularDiagnostico(l, profundidade + 1);
}

void pularDiagnosticos(Leitor& l) {
    const std::size_t n = l.contagem();
    for (std::size_t i = 0; i < n; ++i)
        pularDiagnostico(l, 0);
}

void pularExtensionObject(Leitor& l) {
    lerNodeIdBin(l);
    const std::uint8_t codificacao = l.u8();
    // Without a body there is not even a length to read.
    if (codificacao == 0)
        return;
    if (codificacao > 2)
        throw ErroDecodificacao("unknown ExtensionObject encoding");
    // Both encodings put a length before the body, so reading it as a string steps over either.
    l.texto();
}

CabecalhoResposta lerCabecalhoResposta(Leitor& l) {
    CabecalhoResposta c;
    c.horario = l.i64();
    c.handle = l.u32();
    c.resultado = l.u32();
    pularDiagnostico(l, 0);
    const std::size_t n = l.contagem(4);
    for (std::size_t i = 0; i < n; ++i)
        l.texto();
    pularExtensionObject(l);
    return c;
}

ResultadoBrowse lerResultadoBrowse(Leitor& l) {
    ResultadoBrowse r;
    r.status = l.u32();
    // Stays optional, so a null continuation point differs from an empty one.
    r.continuacao = l.texto();
    // A lower bound: the shortest reference takes 18 bytes (2 + 1 + 2 + 6 + 1 + 4 + 2), so 12
    // refuses no valid message and still limits the reserve.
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
        // lerExpandedNodeId writes through its pointer, so the type definition needs a separate
        // flag; ref.local must keep the answer for the target node.
        bool local = true;
        lerExpandedNodeId(l, &local); // type definition
        r.referencias.push_back(std::move(ref));
    }
    return r;
}

RespostaBrowse lerBrowse(Leitor& l) {
    RespostaBrowse r;
    // The shortest result is a status, a null continuation point and an empty array: 4 + 4 + 4
    // bytes.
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
        // A target is at least a two-byte id and a four-byte index.
        const std::size_t alvos = l.contagem(6);
        for (std::size_t j = 0; j < alvos; ++j) {
            bool local = true;
            NodeId id = lerExpandedNodeId(l, &local);
            const std::uint32_t resto = l.u32();
            // Keeps a target on this server whose path was followed to its end, which the largest
            // 32-bit index marks. `alvos` may thus be empty although the server listed targets.
            if (local && resto == 0xFFFFFFFFu)
                t.alvos.push_back(std::move(id));
        }
        r.resultados.push_back(std::move(t));
    }
    pularDiagnosticos(l);
    return r;
}

RespostaLeitura lerLeitura(Leitor& l) {
    RespostaLeitura r;
    // A data value can be a lone mask byte, so the default minimum of 1 applies.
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
    r.intervaloMs = l.f64();
    r.vida = l.u32();
    r.keepAlive = l.u32();
    return r;
}

RespostaCriarItens lerCriarItens(Leitor& l) {
    RespostaCriarItens r;
    // 4 + 4 + 8 + 4 for the numbers and 3 for an ExtensionObject without a body.
    const std::size_t n = l.contagem(23);
    r.resultados.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        ResultadoItemMonitorado m;
        m.status = l.u32();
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
    const NodeId tipo = lerNodeIdBin(l);
    const std::uint8_t codificacao = l.u8();
    if (codificacao == 0)
        return;
    if (codificacao > 2)
        throw ErroDecodificacao("unknown ExtensionObject encoding");
    const std::int32_t n = l.i32();
    if (n < 0)
        throw ErroDecodificacao("negative ExtensionObject length");
    // The body gets its own reader: `l` is already at the next notification whatever happens
    // inside, and decoding cannot run past this body's length.
    Leitor corpo(l.tomar(static_cast<std::size_t>(n)));
    // The numbers compared below have meaning in namespace 0 and in binary encoding; other bodies
    // are passed over.
    if (codificacao != 1 || tipo.ns != 0 || tipo.forma != NodeId::Forma::Numerico)
        return;
    if (tipo.numero == NotificacaoMudanca) {
        // A handle of four bytes and at least the data value's mask.
        const std::size_t itens = corpo.contagem(5);
        for (std::size_t i = 0; i < itens; ++i) {
            Notificacao m;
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
    const std::size_t disponiveis = l.contagem(4);
    for (std::size_t i = 0; i < disponiveis; ++i)
        l.u32();
    l.u8(); // more notifications
    r.sequencia = l.u32();
    l.i64(); // publish time
    const std::size_t n = l.contagem(3);
    // Tells a message with notifications from an empty one. It counts the entries, not the decoded
    // changes, so a skipped kind of notification also sets it.
    r.comDados = n > 0;
    for (std::size_t i = 0; i < n; ++i)
        lerNotificacao(l, &r);
    const std::size_t resultados = l.contagem(4);
    for (std::size_t i = 0; i < resultados; ++i)
        l.u32(); // acknowledgement results: an unknown sequence number is harmless
    pularDiagnosticos(l);
    return r;
}

RespostaAbrirCanal lerAbrirCanal(Leitor& l) {
    RespostaAbrirCanal a;
    l.u32(); // protocol version
    a.canal = l.u32();
    a.token = l.u32();
    a.criado = l.i64();
    a.vidaMs = l.u32();
    // A null nonce leaves a.nonce as it was built.
    if (std::optional<std::string> nonce = l.texto())
        a.nonce.assign(nonce->begin(), nonce->end());
    return a;
}

// ActivateSession's answer carries nothing the client keeps.
void pularAtivarSessao(Leitor& l) {
    l.texto(); // server nonce
    const std::size_t n = l.contagem(4);
    for (std::size_t i = 0; i < n; ++i)
        l.u32();
    pularDiagnosticos(l);
}

} // namespace interno

using namespace interno;

Resposta lerResposta(std::span<const std::uint8_t> corpo) {
    Leitor l(corpo);
    const NodeId tipo = lerNodeIdBin(l);
    // The switch compares the bare number, so an equal number from another namespace must be
    // stopped here.
    if (tipo.ns != 0 || tipo.forma != NodeId::Forma::Numerico)
        throw ErroDecodificacao("response type is not a standard one");
    Resposta r;
    r.tipo = tipo.numero;
    // The header comes before the body in each response, a ServiceFault included, which has
    // nothing after it.
    r.cabecalho = lerCabecalhoResposta(l);
    switch (r.tipo) {
    case ServiceFault:
        r.corpo = RespostaSimples{};
        break;
    case AbrirCanalResposta:
        r.corpo = lerAbrirCanal(l);
        break;
    case CriarSessaoResposta:
        r.corpo = lerCriarSessao(l);
        break;
    case ObterEndpointsResposta:
        r.corpo = lerEndpoints(l);
        break;
    case AtivarSessaoResposta:
        pularAtivarSessao(l);
        r.corpo = RespostaSimples{};
        break;
    case FecharSessaoResposta:
        r.corpo = RespostaSimples{};
        break;
    // Both services answer with the same layout, so a continued browse is read like the first.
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
    // Three services whose answer is one status per item followed by diagnostics.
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
        // Also reached by the type ids of requests, which are not answers.
        throw ErroDecodificacao("unexpected response type");
    }
    return r;
}

} // namespace korva::opc
