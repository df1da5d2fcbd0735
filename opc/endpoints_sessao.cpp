/*
 * Builds the bodies of the GetEndpoints, CreateSession and ActivateSession requests and decodes
 * the responses of the first two. Each body is a type id, the request header and then the fields
 * in the order OPC UA fixes. The decoders share one cursor that only moves forward, so a field
 * that is not kept must still be read to reach the next. Both responses decode their endpoint list
 * with the same code.
 */
#include "endpoints_sessao.h"

#include "cabecalho_seguranca.h"
#include "codec_interno.h"

namespace korva::opc {

namespace {

using interno::Leitor;

// A ByteString has the wire form of a String, a length and then bytes, so the text reader serves.
// Null and zero length both come back empty.
Bytes lerByteString(Leitor& l) {
    const std::optional<std::string> s = l.texto();
    return s ? Bytes(s->begin(), s->end()) : Bytes();
}

// An empty value goes out as null, which tells the server there is none.
void byteStringOuNulo(Escritor& e, const Bytes& b) {
    if (b.empty())
        e.textoNulo();
    else
        e.bytes(b);
}

void textoOuNulo(Escritor& e, const std::string& t) {
    if (t.empty())
        e.textoNulo();
    else
        e.texto(t);
}

// ApplicationDescription: its application URI is kept.
std::string lerDescricaoAplicacao(Leitor& l) {
    std::string uri = l.textoOuVazio();
    l.texto(); // product URI
    interno::lerTextoLocalizado(l);
    l.u32(); // application type
    l.texto();
    l.texto();
    const std::size_t n = l.contagem(4);
    for (std::size_t i = 0; i < n; ++i)
        l.texto();
    return uri;
}

Endpoint lerEndpoint(Leitor& l) {
    Endpoint e;
    e.url = l.textoOuVazio();
    e.uriServidor = lerDescricaoAplicacao(l);
    e.certificado = lerByteString(l);
    e.modo = l.u32();
    e.politicaUri = l.textoOuVazio();
    // A token policy has five fields of at least 4 bytes: four strings with their length prefix
    // and one u32. An entry therefore takes 20 bytes or more.
    const std::size_t n = l.contagem(4 * 5);
    for (std::size_t i = 0; i < n; ++i) {
        PoliticaToken t;
        t.id = l.textoOuVazio();
        t.tipo = l.u32();
        l.texto(); // issued token type
        l.texto(); // issuer endpoint
        t.politicaUri = l.textoOuVazio();
        e.tokens.push_back(std::move(t));
    }
    l.texto(); // transport profile
    e.nivel = l.u8();
    return e;
}

std::vector<Endpoint> lerListaEndpoints(Leitor& l) {
    std::vector<Endpoint> r;
    const std::size_t n = l.contagem(8);
    for (std::size_t i = 0; i < n; ++i)
        r.push_back(lerEndpoint(l));
    return r;
}

} // namespace

namespace interno {

RespostaEndpoints lerEndpoints(Leitor& l) {
    RespostaEndpoints r;
    r.endpoints = lerListaEndpoints(l);
    return r;
}

RespostaCriarSessao lerCriarSessao(Leitor& l) {
    RespostaCriarSessao r;
    r.sessao = lerNodeIdBin(l);
    r.autenticacao = lerNodeIdBin(l);
    r.timeoutMs = l.f64();
    r.nonce = lerByteString(l);
    r.certificado = lerByteString(l);
    r.endpoints = lerListaEndpoints(l);
    for (const Endpoint& e : r.endpoints) {
        // Mode 1 is None. The first endpoint with mode and policy None and an anonymous token
        // (type 0) gives the id; once it is set, the rest are passed over. Without a match it
        // stays empty.
        if (e.modo != 1 || e.politicaUri != kPoliticaNone || !r.politicaAnonima.empty())
            continue;
        for (const PoliticaToken& t : e.tokens)
            if (t.tipo == 0) {
                r.politicaAnonima = t.id;
                break;
            }
    }
    const std::size_t certs = l.contagem(8);
    for (std::size_t i = 0; i < certs; ++i) {
        l.texto();
        l.texto();
    }
    r.algoritmoAssinatura = l.textoOuVazio();
    r.assinatura = lerByteString(l);
    l.u32(); // max request size
    return r;
}

} // namespace interno

Bytes corpoObterEndpoints(const CabecalhoPedido& c, const std::string& url) {
    Escritor e;
    e.tipoServico(ObterEndpointsPedido);
    interno::escreverCabecalhoPedido(e, c);
    e.texto(url);
    e.i32(0); // locales
    e.i32(0); // profiles: every transport
    return std::move(e.dados());
}

Bytes corpoCriarSessao(const CabecalhoPedido& c, const PedidoSessao& p) {
    Escritor e;
    e.tipoServico(CriarSessaoPedido);
    interno::escreverCabecalhoPedido(e, c);
    e.texto(p.uriAplicacao);
    e.texto("urn:korva");
    // LocalizedText mask: 0x02 says that only the text follows, no locale.
    e.u8(0x02);
    e.texto("Korva Produção Automática");
    e.u32(1); // client
    e.textoNulo();
    e.textoNulo();
    // Discovery URLs: length -1 is a null array.
    e.i32(-1);
    e.textoNulo(); // server URI
    e.texto(p.url);
    e.texto(p.nomeSessao);
    byteStringOuNulo(e, p.nonce);
    byteStringOuNulo(e, p.certificado);
    e.f64(p.timeoutMs);
    e.u32(0);
    return std::move(e.dados());
}

Bytes corpoAtivarSessao(const CabecalhoPedido& c, const DadosAssinatura& cliente,
                        const TokenIdentidade& token) {
    Escritor e;
    e.tipoServico(AtivarSessaoPedido);
    interno::escreverCabecalhoPedido(e, c);
    textoOuNulo(e, cliente.algoritmo);
    byteStringOuNulo(e, cliente.assinatura);
    e.i32(0); // software certificates
    e.i32(0); // locales
    // The token travels as an extension object: type id, encoding 0x01 (a ByteString body), then
    // the body behind its length. The body is built apart because that length has to be known
    // before it is written.
    Escritor corpo;
    corpo.texto(token.politica);
    if (token.usuario) {
        e.tipoServico(TokenUsuario);
        corpo.texto(*token.usuario);
        byteStringOuNulo(corpo, token.senha);
        textoOuNulo(corpo, token.algoritmo);
    } else {
        e.tipoServico(TokenAnonimo);
    }
    e.u8(0x01);
    e.bytes(corpo.dados());
    e.textoNulo(); // user token signature
    e.textoNulo();
    return std::move(e.dados());
}

} // namespace korva::opc
