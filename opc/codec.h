#pragma once
// OPC UA binary encoding of the messages the client sends and decoding of
// what servers answer. Pure: bytes in, values out, no sockets and no clocks,
// so the decoder can be fed any bytes at all. Every decode error (a length
// past the end, an unknown form, nesting too deep) throws ErroDecodificacao.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace korva::opc {

using Bytes = std::vector<std::uint8_t>;

class ErroDecodificacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Status codes the client looks at.
constexpr std::uint32_t kBadTypeMismatch = 0x80740000u;
constexpr std::uint32_t kBadDecodingError = 0x80070000u;
inline bool statusRuim(std::uint32_t s) {
    return (s & 0x80000000u) != 0;
}
// "0x80740000": a status code as the messages show it.
std::string textoStatus(std::uint32_t s);
// Classic OPC quality byte: Good 0xC0, Uncertain 0x40, Bad 0x00.
std::int32_t qualidadeDoStatus(std::uint32_t status);

// Service type ids (binary encodings, namespace 0).
enum TipoServico : std::uint32_t {
    ServiceFault = 397,
    AbrirCanalPedido = 446,
    AbrirCanalResposta = 449,
    FecharCanalPedido = 452,
    CriarSessaoPedido = 461,
    CriarSessaoResposta = 464,
    AtivarSessaoPedido = 467,
    AtivarSessaoResposta = 470,
    FecharSessaoPedido = 473,
    FecharSessaoResposta = 476,
    BrowsePedido = 527,
    BrowseResposta = 530,
    BrowseNextPedido = 533,
    BrowseNextResposta = 536,
    TraduzirPedido = 554,
    TraduzirResposta = 557,
    LeituraPedido = 631,
    LeituraResposta = 634,
    EscritaPedido = 673,
    EscritaResposta = 676,
    TokenAnonimo = 321,
    TokenUsuario = 324, // UserNameIdentityToken
    ObterEndpointsPedido = 428,
    ObterEndpointsResposta = 431,
    CriarItensMonitoradosPedido = 751,
    CriarItensMonitoradosResposta = 754,
    ApagarItensMonitoradosPedido = 781,
    ApagarItensMonitoradosResposta = 784,
    CriarAssinaturaPedido = 787,
    CriarAssinaturaResposta = 790,
    NotificacaoMudanca = 811, // DataChangeNotification
    NotificacaoEstado = 820,  // StatusChangeNotification
    PublicarPedido = 826,
    PublicarResposta = 829,
    ApagarAssinaturasPedido = 847,
    ApagarAssinaturasResposta = 850,
};

struct NodeId {
    enum class Forma : std::uint8_t { Numerico, Texto, Guid, Opaco };
    std::uint16_t ns = 0;
    Forma forma = Forma::Numerico;
    std::uint32_t numero = 0;
    std::string texto; // Texto: the id; Guid: 16 bytes; Opaco: the bytes
    bool nulo() const { return forma == Forma::Numerico && ns == 0 && numero == 0; }
    bool operator==(const NodeId&) const = default;
};

inline NodeId nodeNumerico(std::uint32_t numero, std::uint16_t ns = 0) {
    NodeId id;
    id.ns = ns;
    id.numero = numero;
    return id;
}

// "i=85", "ns=1;s=Linha4.DTR", "ns=2;i=1001", "ns=1;g=xxxxxxxx-...", "ns=1;b=BASE64".
std::optional<NodeId> lerNodeId(const std::string& texto);
std::string textoNodeId(const NodeId& id);

struct NomeQualificado {
    std::uint16_t ns = 0;
    std::string nome;
};

// A value as the client hands it to its callers: the built-in type and a text.
struct Valor {
    std::uint8_t tipo = 0; // 0 = empty
    std::string texto;
};

// The Variant of `texto` for a node of built-in type `tipo`: "0"/"1" (and
// "true"/"false") reach a Boolean, numbers are range-checked, String takes any
// text. Nothing when the text does not fit the type or the type is not one a
// text can become.
std::optional<Bytes> varianteDeTexto(std::uint8_t tipo, const std::string& texto);

// ---- Writing ----

class Escritor {
public:
    void u8(std::uint8_t v) { m_b.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void i64(std::int64_t v);
    void f64(double v);
    void texto(const std::string& v);
    void textoNulo() { i32(-1); }
    void bytes(std::span<const std::uint8_t> v);
    void nodeId(const NodeId& id);
    void tipoServico(std::uint32_t id); // 01 00 lo hi
    void nomeQualificado(const NomeQualificado& n);
    void bruto(std::span<const std::uint8_t> v) { m_b.insert(m_b.end(), v.begin(), v.end()); }
    // Writes `v` at `pos` (a size field written earlier).
    void corrigirU32(std::size_t pos, std::uint32_t v);
    std::size_t tamanho() const { return m_b.size(); }
    Bytes& dados() { return m_b; }

private:
    Bytes m_b;
};

// ---- Requests ----

struct Hello {
    std::uint32_t bufferRecepcao = 65535;
    std::uint32_t bufferEnvio = 65535;
    std::uint32_t mensagemMaxima = 0;
    std::uint32_t chunksMaximos = 0;
    std::string url;
};
Bytes mensagemHello(const Hello& h);

// What every request carries.
struct CabecalhoPedido {
    NodeId autenticacao;
    std::int64_t horario = 0; // DateTime ticks
    std::uint32_t handle = 0;
    std::uint32_t prazoMs = 10000;
};

struct Sequencia {
    std::uint32_t canal = 0;
    std::uint32_t token = 0;
    std::uint32_t numero = 0;
    std::uint32_t pedido = 0;
};

// OPN chunk of a channel without security: Issue (renovar = false) or Renew.
Bytes mensagemAbrirCanal(const Sequencia& s, const CabecalhoPedido& c, bool renovar,
                         std::uint32_t vidaMs);
// The OpenSecureChannel request itself (type id, header, fields), for any
// security mode (1 None, 2 Sign, 3 SignAndEncrypt) and client nonce.
Bytes corpoAbrirCanal(const CabecalhoPedido& c, bool renovar, std::uint32_t vidaMs,
                      std::uint32_t modo, std::span<const std::uint8_t> nonce);
// CLO chunk, and the CloseSecureChannel request in it.
Bytes mensagemFecharCanal(const Sequencia& s, const CabecalhoPedido& c);
Bytes corpoFecharCanal(const CabecalhoPedido& c);
// MSG chunk around a service body (type id, request header and fields).
Bytes mensagemServico(const Sequencia& s, std::span<const std::uint8_t> corpo);

// CreateSession, ActivateSession and GetEndpoints: endpoints_sessao.h.
Bytes corpoFecharSessao(const CabecalhoPedido& c);
Bytes corpoBrowse(const CabecalhoPedido& c, const NodeId& no, std::uint32_t maxReferencias);
Bytes corpoBrowseNext(const CabecalhoPedido& c, const std::string& continuacao, bool liberar);
// One path from `inicio` through hierarchical references with these names.
Bytes corpoTraduzir(const CabecalhoPedido& c, const NodeId& inicio,
                    const std::vector<NomeQualificado>& caminho);
// Attribute 13 (Value) or 14 (DataType) of each node.
Bytes corpoLeitura(const CabecalhoPedido& c, const std::vector<NodeId>& nos,
                   std::uint32_t atributo);
// The Value attribute of one node, from an encoded Variant.
Bytes corpoEscrita(const CabecalhoPedido& c, const NodeId& no,
                   std::span<const std::uint8_t> variante);

// A subscription: publishing every `intervaloMs`, a keep-alive after
// `keepAlive` empty intervals, gone after `vida` intervals without a Publish.
Bytes corpoCriarAssinatura(const CabecalhoPedido& c, double intervaloMs, std::uint32_t vida,
                           std::uint32_t keepAlive);
// One monitored item on the Value of `no`, reported with `handleCliente`,
// sampled every `amostragemMs`, a queue of one (the newest value wins).
Bytes corpoCriarItemMonitorado(const CabecalhoPedido& c, std::uint32_t assinatura, const NodeId& no,
                               std::uint32_t handleCliente, double amostragemMs);
Bytes corpoApagarItemMonitorado(const CabecalhoPedido& c, std::uint32_t assinatura,
                                std::uint32_t item);
Bytes corpoApagarAssinatura(const CabecalhoPedido& c, std::uint32_t assinatura);
// Publish, acknowledging the notification messages `confirmar` of `assinatura`.
Bytes corpoPublicar(const CabecalhoPedido& c, std::uint32_t assinatura,
                    const std::vector<std::uint32_t>& confirmar);

// ---- Responses ----

// The 8-byte header of every chunk.
struct CabecalhoChunk {
    char tipo[3] = {0, 0, 0};
    char final = 0; // 'F', 'C' or 'A'
    std::uint32_t tamanho = 0;
    bool tipoE(const char* t) const {
        return tipo[0] == t[0] && tipo[1] == t[1] && tipo[2] == t[2];
    }
};
// Checks the type letters, the chunk letter and that the size is at least the
// header's and at most `maximo`.
CabecalhoChunk lerCabecalhoChunk(std::span<const std::uint8_t> oito, std::uint32_t maximo);

struct Ack {
    std::uint32_t versao = 0;
    std::uint32_t bufferRecepcao = 0;
    std::uint32_t bufferEnvio = 0;
    std::uint32_t mensagemMaxima = 0;
    std::uint32_t chunksMaximos = 0;
};
struct Erro {
    std::uint32_t codigo = 0;
    std::string motivo;
};

// A symmetric chunk (MSG/CLO or OPN) after its 8-byte header: the sequence
// fields and the body bytes of this chunk.
struct ChunkSimetrico {
    std::uint32_t canal = 0;
    std::uint32_t token = 0; // MSG/CLO only
    std::uint32_t numero = 0;
    std::uint32_t pedido = 0;
    Bytes corpo;
};
ChunkSimetrico lerChunkMsg(std::span<const std::uint8_t> resto);
ChunkSimetrico lerChunkOpn(std::span<const std::uint8_t> resto);
Ack lerAck(std::span<const std::uint8_t> resto);
Erro lerErro(std::span<const std::uint8_t> resto);

struct CabecalhoResposta {
    std::int64_t horario = 0;
    std::uint32_t handle = 0;
    std::uint32_t resultado = 0;
};

struct RespostaAbrirCanal {
    std::uint32_t canal = 0;
    std::uint32_t token = 0;
    std::int64_t criado = 0;
    std::uint32_t vidaMs = 0;
    Bytes nonce; // the server's, for the token's keys
};
// A user token policy of an endpoint.
struct PoliticaToken {
    std::string id;
    std::uint32_t tipo = 0; // 0 anonymous, 1 user name, 2 certificate, 3 issued
    std::string politicaUri; // how a secret is protected; empty: the endpoint's policy
};
// An EndpointDescription, with what the client decides on.
struct Endpoint {
    std::string url;
    std::string uriServidor; // the server's application URI
    Bytes certificado;       // the server's, DER
    std::uint32_t modo = 0;  // 1 None, 2 Sign, 3 SignAndEncrypt
    std::string politicaUri;
    std::vector<PoliticaToken> tokens;
    std::uint8_t nivel = 0;
};
struct RespostaEndpoints {
    std::vector<Endpoint> endpoints;
};
struct RespostaCriarSessao {
    NodeId sessao;
    NodeId autenticacao;
    double timeoutMs = 0;
    std::string politicaAnonima; // empty when the server lists none for policy None
    Bytes nonce;
    Bytes certificado;
    std::vector<Endpoint> endpoints;
    std::string algoritmoAssinatura; // the server's signature of our certificate and nonce
    Bytes assinatura;
};
struct RespostaSimples {}; // ActivateSession, CloseSession: the header says it all
struct Referencia {
    NodeId no;
    bool local = true; // false: another server's node
    NomeQualificado nome;
    std::uint32_t classe = 0; // 1 Object, 2 Variable, ...
};
struct ResultadoBrowse {
    std::uint32_t status = 0;
    std::optional<std::string> continuacao;
    std::vector<Referencia> referencias;
};
struct RespostaBrowse {
    std::vector<ResultadoBrowse> resultados;
};
struct ResultadoTraducao {
    std::uint32_t status = 0;
    std::vector<NodeId> alvos; // local targets fully resolved
};
struct RespostaTraduzir {
    std::vector<ResultadoTraducao> resultados;
};
struct ValorDado {
    Valor valor;
    std::uint32_t status = 0;
    std::int64_t horarioFonte = 0;
    std::int64_t horarioServidor = 0;
    std::optional<NodeId> valorNodeId; // the value when it is a NodeId (DataType reads)
};
struct RespostaLeitura {
    std::vector<ValorDado> valores;
};
// Also the answer of DeleteSubscriptions and DeleteMonitoredItems: a status per id.
struct RespostaEscrita {
    std::vector<std::uint32_t> status;
};

struct RespostaCriarAssinatura {
    std::uint32_t id = 0;
    double intervaloMs = 0;
    std::uint32_t vida = 0;
    std::uint32_t keepAlive = 0;
};
struct ResultadoItemMonitorado {
    std::uint32_t status = 0;
    std::uint32_t id = 0;
};
struct RespostaCriarItens {
    std::vector<ResultadoItemMonitorado> resultados;
};
struct Notificacao {
    std::uint32_t handleCliente = 0;
    ValorDado valor;
};
struct RespostaPublicar {
    std::uint32_t assinatura = 0;
    std::uint32_t sequencia = 0;
    bool comDados = false; // false: a keep-alive (its sequence number is not acknowledged)
    std::vector<Notificacao> mudancas;
    std::optional<std::uint32_t> estadoAssinatura; // StatusChangeNotification
};

using Corpo = std::variant<RespostaAbrirCanal, RespostaCriarSessao, RespostaSimples, RespostaBrowse,
                           RespostaTraduzir, RespostaLeitura, RespostaEscrita,
                           RespostaCriarAssinatura, RespostaCriarItens, RespostaPublicar,
                           RespostaEndpoints>;

struct Resposta {
    std::uint32_t tipo = 0; // service type id (ServiceFault included)
    CabecalhoResposta cabecalho;
    Corpo corpo;
};

// The body of a reassembled response: type id, response header, fields.
Resposta lerResposta(std::span<const std::uint8_t> corpo);

// One whole message as it arrives from a server (single chunk): ACK, ERR,
// OPN or MSG; what the fuzz test feeds. An OPN under a security policy comes
// back as its security header and the still protected rest (its body needs
// the channel's keys). Throws ErroDecodificacao.
struct ChunkOpnProtegido {
    std::uint32_t canal = 0;
    std::string politicaUri;
    std::size_t certificado = 0; // bytes of the sender's certificate
    std::size_t protegido = 0;   // bytes after the security header
};
struct Mensagem {
    std::variant<Ack, Erro, Resposta, ChunkOpnProtegido> conteudo;
};
Mensagem lerMensagem(std::span<const std::uint8_t> bytes, std::uint32_t maximo);

// DateTime ticks (100 ns since 1601) from the Unix epoch time in milliseconds.
std::int64_t ticksDeUnixMs(std::int64_t ms);

} // namespace korva::opc
