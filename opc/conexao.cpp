/*
 * Keeps one OPC UA client connection and turns groups, named items, reads, writes and browses into
 * service requests on it. The item calls look up the item, resolve its name to a node, build a
 * body around cabecalho() and hand it to pedir(), which sends through enviarPedido() and collects
 * the chunks in receberResposta(). Failures inside travel as ErroOpc. abrir() sets up socket,
 * channel and session in that order, and forgets resolved nodes while item handles stay valid.
 * Watching for changes runs on a separate Assinatura, so that waiting there does not hold this
 * connection's mutex.
 */
#include "conexao.h"

#include "assinatura.h"
#include "log.h"

#include <algorithm>
#include <cstring>

namespace korva::opc {

namespace {

// Announced to the server in the Hello and also enforced in receberResposta, so both places must
// keep using the same value.
constexpr std::size_t kChunksMaximos = 4096;
constexpr std::size_t kNomesMaximos = 10000; // variable names kept from a browse
constexpr std::size_t kNosVisitados = 2000;  // objects browsed while listing them
constexpr int kProfundidadeLista = 6;        // folder levels below Objects
constexpr std::size_t kPaginasBrowse = 1000; // BrowseNext calls for one node
constexpr std::uint32_t kReferenciasPorPagina = 100;
constexpr std::uint32_t kBadNoMatch = 0x806F0000u;
const NodeId kObjects = nodeNumerico(85);

std::int64_t agoraTicks() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ticksDeUnixMs(ms);
}

// Service results after which the session or the channel is gone.
bool statusPerdeSessao(std::uint32_t s) {
    switch (s & 0xFFFF0000u) {
    case 0x80220000u: // BadSecureChannelIdInvalid
    case 0x80250000u: // BadSessionIdInvalid
    case 0x80260000u: // BadSessionClosed
    case 0x80270000u: // BadSessionNotActivated
    case 0x80860000u: // BadSecureChannelClosed
    case 0x80870000u: // BadSecureChannelTokenUnknown
    case 0x807F0000u: // BadTcpSecureChannelUnknown
    case 0x80200000u: // BadIdentityTokenInvalid
    case 0x80210000u: // BadIdentityTokenRejected
        return true;
    default:
        return false;
    }
}

// False for an empty string, so a name such as ":DTR" is not taken as having a namespace index.
bool soDigitos(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "Linha4/1:DTR": each element with its namespace index, 1 when it has none.
std::vector<NomeQualificado> elementosCaminho(const std::string& nome, bool* semPrefixo) {
    std::vector<NomeQualificado> r;
    *semPrefixo = false;
    std::size_t ini = 0;
    // The comparison is <= so that a trailing slash still yields one last, empty element: for "a/"
    // the second pass starts at 2, the size, and the path is refused instead of being read as "a".
    while (ini <= nome.size()) {
        std::size_t fim = nome.find('/', ini);
        if (fim == std::string::npos)
            fim = nome.size();
        const std::string e = nome.substr(ini, fim - ini);
        NomeQualificado q;
        const std::size_t dp = e.find(':');
        // At most five digits reach stoul, so it cannot overflow. An index above the 16-bit range
        // is capped, "99999:x" becoming namespace 65535. A longer number, or text before the colon
        // that is not digits, stays part of the name.
        if (dp != std::string::npos && soDigitos(e.substr(0, dp)) && dp <= 5) {
            q.ns = static_cast<std::uint16_t>(std::min(65535ul, std::stoul(e.substr(0, dp))));
            q.nome = e.substr(dp + 1);
        } else {
            q.ns = 1;
            q.nome = e;
            *semPrefixo = true;
        }
        if (q.nome.empty())
            return {};
        r.push_back(q);
        ini = fim + 1;
    }
    return r;
}

// Recognises the textual NodeId forms, such as "ns=2;s=abc" or "i=85". These go to lerNodeId,
// while any other name is taken as a browse path from Objects.
bool pareceNodeId(const std::string& nome) {
    return nome.rfind("ns=", 0) == 0 ||
           (nome.size() > 2 && nome[1] == '=' && std::strchr("isgb", nome[0]) != nullptr);
}

} // namespace

// One set of settings for the whole process, shared by all connections. Values are loaded at the
// moment of use, so a change reaches the next request without reconnecting, except for the receive
// buffer, which is fixed when the transport opens.
Configuracao& configuracao() {
    static Configuracao c;
    return c;
}

// One record per thread, so a failure in one thread does not overwrite what another is about to
// read.
UltimoErro& ultimoErro() {
    thread_local UltimoErro e;
    return e;
}

Conexao::Conexao(std::string url, ConfigSeguranca seguranca)
    : m_url(std::move(url)), m_config(std::move(seguranca)) {}

Conexao::~Conexao() {
    fecharTransporte();
}

// A deadline is a fixed point in time, so the steps sharing one Prazo also share its time.
// Connecting, Hello and Acknowledge together get a single prazoPedidoMs.
Prazo Conexao::novoPrazo() const {
    return Relogio::now() + std::chrono::milliseconds(configuracao().prazoPedidoMs.load());
}

// Drops the socket without telling the server, and is also the cleanup after a failed opening. The
// polite close is in desconectar().
void Conexao::fecharTransporte() {
    m_transporte.fechar();
    m_ativa = false;
}

// Build a new header for each request, since the handle and the time change each time. It carries
// whatever m_autenticacao holds at that moment, so that field must be set before the body is
// built.
CabecalhoPedido Conexao::cabecalho() {
    CabecalhoPedido c;
    c.autenticacao = m_autenticacao;
    c.horario = agoraTicks();
    c.handle = ++m_handle;
    c.prazoMs = static_cast<std::uint32_t>(configuracao().prazoPedidoMs.load());
    return c;
}

// Every chunk sent takes its number here, for channel requests and ordinary messages alike,
// because both share one sequence. After 0xFFFFFBFF the next number is 1.
std::uint32_t Conexao::proximoNumero() {
    // Sequence numbers wrap below 1024 before reaching the top of the range.
    if (m_sequencia >= 0xFFFFFBFFu)
        m_sequencia = 0;
    return ++m_sequencia;
}

// Connects and agrees on buffer sizes by Hello and Acknowledge, then clears all state that
// belonged to the earlier channel. A malformed URL is reported before the current transport is
// touched.
void Conexao::abrirTransporte() {
    std::string host;
    std::uint16_t porta = 0;
    if (!lerUrl(m_url, &host, &porta))
        throw ErroOpc(OPC_ERRO_ARGUMENTO, "not an opc.tcp URL: " + m_url, false);
    fecharTransporte();
    Prazo prazo = novoPrazo();
    m_transporte.conectar(host, porta, prazo);

    Hello h;
    // Kept in a member because receberChunk must go on applying the limit announced here, even if
    // the setting changes while the connection is open.
    m_bufferRecepcao = static_cast<std::uint32_t>(configuracao().bufferChunk.load());
    h.bufferRecepcao = m_bufferRecepcao;
    h.bufferEnvio = m_bufferRecepcao;
    h.mensagemMaxima = static_cast<std::uint32_t>(configuracao().mensagemMaxima.load());
    h.chunksMaximos = kChunksMaximos;
    h.url = m_url;
    m_transporte.enviar(mensagemHello(h), prazo);
    auto [c, resto] = m_transporte.receberChunk(m_bufferRecepcao, prazo);
    if (c.tipoE("ERR")) {
        const Erro e = lerErro(resto);
        throw ErroOpc(OPC_ERRO_SERVIDOR,
                      "server refused: " + textoStatus(e.codigo) + " " + e.motivo, true);
    }
    if (!c.tipoE("ACK"))
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "no acknowledge to hello", true);
    const Ack ack = lerAck(resto);
    // 8192 bytes is the smallest buffer accepted from a server; chunks are later cut to fit
    // m_bufferEnvio.
    if (ack.bufferRecepcao < 8192)
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "server buffer too small", true);
    // The server's receive buffer, never more than we offered to send.
    m_bufferEnvio = std::min<std::uint32_t>({ack.bufferRecepcao, m_bufferRecepcao, 1u << 24});
    // Zero means that the server sets no limit, and enviarMensagem then skips its check.
    m_chunksEnvio = ack.chunksMaximos;

    // Channel 0 goes into the request for a first channel; abrirCanal stores the number that the
    // server assigns.
    m_canal = 0;
    m_token = 0;
    m_autenticacao = NodeId{};
    // Incoming sequence numbers start over with the new channel, so the check must forget those of
    // the old one.
    m_recebidas.reiniciar();
    m_ativa = true; // from here pedir() may run; any failure closes again
}

// Opens everything from the socket up to the session, and on any failure closes the transport and
// passes the error on.
void Conexao::abrir() {
    // The session of the connection this one replaces, if it had one.
    if (!m_sessao.autenticacao.nulo()) {
        // Moved aside before anything can fail. If this attempt breaks off early,
        // m_sessaoSubstituida still holds the old session for the next one, and m_sessao is
        // already empty, so it does not overwrite that copy.
        m_sessaoSubstituida = m_sessao;
        m_sessao = SessaoAberta{};
    }
    try {
        prepararSeguranca();
        abrirTransporte();
        abrirPrimeiroCanal();
        // Has to come before abrirSessao: it borrows m_autenticacao for the old session and leaves
        // it null, which would wipe out the identity of a session opened earlier.
        fecharSessaoSubstituida();
        abrirSessao();
    } catch (...) {
        // Nothing half made is taken for an open session.
        fecharTransporte();
        throw;
    }
    ++m_sessoes;
    const std::string seguranca =
        m_seguranca.protegido() ? std::string(" (") + m_seguranca.politica().nome + "/" +
                                      nomeModo(m_seguranca.modo()) + ")"
                                : std::string();
    if (m_perdaRelatada)
        qCInfo(logOpc, "%s: connection back, new session%s", m_url.c_str(), seguranca.c_str());
    else
        qCInfo(logOpc, "%s: session open%s", m_url.c_str(), seguranca.c_str());
    // Cleared only after the log lines above have used it to choose their text. From here the next
    // loss is a warning again.
    m_perdaRelatada = false;
    // A new session: item names are resolved again before their next use.
    for (auto& [h2, item] : m_itens) {
        item.no.reset();
        item.tipo.reset();
    }
}

// Closes the session left over from a lost connection, which would otherwise stay on the server
// until it times out. A session belongs to a channel, so it is first activated on the new one with
// its saved certificate and nonce, and only then closed.
void Conexao::fecharSessaoSubstituida() {
    if (!m_sessaoSubstituida)
        return;
    // cabecalho() reads this field, so the requests below go out in the name of the old session.
    m_autenticacao = m_sessaoSubstituida->autenticacao;
    try {
        pedir(corpoAtivacao(m_sessaoSubstituida->certificado, m_sessaoSubstituida->nonce,
                            m_sessaoSubstituida->politicaAnonima));
        pedir(corpoFecharSessao(cabecalho()));
        qCInfo(logOpc, "%s: the lost connection's session closed", m_url.c_str());
    } catch (const ErroOpc& e) {
        m_autenticacao = NodeId{};
        // The channel itself failed: the next connection tries again.
        if (e.codigo != OPC_ERRO_SERVIDOR)
            throw;
        // The server no longer has it, or would not hand it over: nothing to close.
        qCDebug(logOpc, "%s: the lost connection's session is not to be closed: %s", m_url.c_str(),
                e.what());
    }
    m_autenticacao = NodeId{};
    // Reached after a close and after a refusal by the server. When the error is thrown on
    // instead, the saved session stays for another try.
    m_sessaoSubstituida.reset();
}

// Only the first loss is logged as a warning. Repeated failures while the server is away go to the
// debug log until abrir() succeeds and clears the flag.
void Conexao::relatarFalha(std::int32_t codigo, const char* texto, bool perdida) {
    if (perdida && !m_perdaRelatada) {
        m_perdaRelatada = true;
        qCWarning(logOpc, "%s: connection lost: %s (code %d)", m_url.c_str(), texto, int(codigo));
        return;
    }
    qCDebug(logOpc, "%s: request failed: %s (code %d)", m_url.c_str(), texto, int(codigo));
}

// Opens a channel, or renews the current one under a new token. It sends directly on the transport
// instead of through enviarPedido, which itself calls this method when a renewal is due.
void Conexao::abrirCanal(bool renovar) {
    const Prazo prazo = novoPrazo();
    const std::uint32_t vida = static_cast<std::uint32_t>(configuracao().vidaCanalMs.load());
    const Bytes nonce = m_seguranca.novoNonce();
    const Bytes corpo = corpoAbrirCanal(cabecalho(), renovar, vida,
                                        static_cast<std::uint32_t>(m_seguranca.modo()), nonce);
    const std::uint32_t pedido = ++m_pedido;
    m_transporte.enviar(m_seguranca.chunkAbrirCanal(m_canal, proximoNumero(), pedido, corpo),
                        prazo);
    const Resposta r = receberResposta(pedido, true, prazo);
    // get_if gives null when the answer is of another kind, so a is tested together with the
    // status before it is used.
    const auto* a = std::get_if<RespostaAbrirCanal>(&r.corpo);
    if (r.tipo == ServiceFault || statusRuim(r.cabecalho.resultado) || !a)
        throw ErroOpc(OPC_ERRO_SERVIDOR,
                      "secure channel refused: " + textoStatus(r.cabecalho.resultado), true,
                      r.cabecalho.resultado);
    if (renovar && a->canal != m_canal)
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "renewal answered for another channel", true);
    // The server's nonce belongs to the token of the same answer, so both are installed together,
    // before any message uses m_token.
    m_seguranca.instalarToken(a->token, a->nonce);
    m_canal = a->canal;
    m_token = a->token;
    // The server may revise the lifetime; if it answers 0, the requested one counts.
    const std::uint32_t revista = a->vidaMs ? a->vidaMs : vida;
    // Renewal is due after three quarters of the lifetime: 3600000 ms gives 2700000 ms, leaving a
    // quarter for the renewal itself. The 3ull makes the product 64 bits wide, as a long lifetime
    // times 3 would not fit in 32.
    m_renovarEm = Relogio::now() + std::chrono::milliseconds(revista * 3ull / 4);
}

// Sends one request and waits for its answer. Sending and receiving each get a fresh deadline, so
// a call can last longer than one prazoPedidoMs. The error's third argument tells whether the
// connection is lost, which for a failed service depends on its status.
Resposta Conexao::pedir(const Bytes& corpo) {
    const std::uint32_t pedido = enviarPedido(corpo);
    Resposta r = receberResposta(pedido, false, novoPrazo());
    if (r.tipo == ServiceFault || statusRuim(r.cabecalho.resultado))
        throw ErroOpc(OPC_ERRO_SERVIDOR, "service failed: " + textoStatus(r.cabecalho.resultado),
                      statusPerdeSessao(r.cabecalho.resultado), r.cabecalho.resultado);
    return r;
}

// Reads chunks until the answer to pedido is complete. Without a pedido, the first message chunk
// to arrive decides which answer is collected. With canal set, OPN chunks are accepted too, and
// pedido must then have a value because it is dereferenced there.
Resposta Conexao::receberResposta(std::optional<std::uint32_t> pedido, bool canal, Prazo prazo,
                                  std::uint32_t* recebido) {
    const std::size_t maximo = static_cast<std::size_t>(configuracao().mensagemMaxima.load());
    Bytes corpo;
    std::size_t chunks = 0;
    for (;;) {
        auto [c, resto] = m_transporte.receberChunk(m_bufferRecepcao, prazo);
        try {
            if (c.tipoE("ERR")) {
                const Erro e = lerErro(resto);
                throw ErroOpc(OPC_ERRO_SERVIDOR,
                              "server error " + textoStatus(e.codigo) + " " + e.motivo, true,
                              e.codigo);
            }
            if (canal && c.tipoE("OPN")) {
                ChunkSimetrico ch = m_seguranca.abrirChunkAbrirCanal(chunkInteiro(c, resto));
                // Counted before the request number is compared, since an OPN answer that is then
                // skipped has still used up a sequence number.
                m_recebidas.aceitar(ch.numero);
                if (ch.pedido != *pedido)
                    continue;
                return lerResposta(ch.corpo);
            }
            if (!c.tipoE("MSG"))
                throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected message from the server", true);
            ChunkSimetrico ch = m_seguranca.abrirChunk(chunkInteiro(c, resto));
            if (ch.canal != m_canal)
                throw ErroOpc(OPC_ERRO_PROTOCOLO, "message of another channel", true);
            // Every chunk of the channel counts, also those of answers not waited for.
            m_recebidas.aceitar(ch.numero);
            if (!pedido)
                pedido = ch.pedido;
            if (recebido)
                *recebido = ch.pedido;
            if (ch.pedido != *pedido) {
                // A Publish answer on the subscription's channel (or the late
                // answer of a request given up earlier, dropped).
                if (c.final == 'F' && m_outraResposta) {
                    Resposta outra = lerResposta(ch.corpo);
                    m_outraResposta(ch.pedido, outra);
                }
                continue;
            }
            // An abort ends this one answer only; the channel goes on, so the error is not marked
            // as a lost connection.
            if (c.final == 'A') {
                const Erro e = lerErro(ch.corpo);
                throw ErroOpc(OPC_ERRO_SERVIDOR,
                              "server aborted the answer " + textoStatus(e.codigo), false);
            }
            // Both limits are tested before the body grows, so a server that keeps sending chunks
            // cannot make it exceed mensagemMaxima.
            if (++chunks > kChunksMaximos || corpo.size() + ch.corpo.size() > maximo)
                throw ErroOpc(OPC_ERRO_PROTOCOLO, "answer larger than allowed", true);
            corpo.insert(corpo.end(), ch.corpo.begin(), ch.corpo.end());
            if (c.final == 'F')
                return lerResposta(corpo);
        } catch (const ErroDecodificacao& e) {
            // After bytes that cannot be decoded, the position in the exchange is no longer known,
            // so the connection is given up as lost.
            throw ErroOpc(OPC_ERRO_PROTOCOLO, e.what(), true);
        }
    }
}

// Splits a body into protected chunks of at most m_bufferEnvio and returns the request number that
// the answer will carry. The lambda supplies one sequence number per chunk, so the chunks must go
// out in the order they were made.
std::uint32_t Conexao::enviarMensagem(const char* tipo, const Bytes& corpo, Prazo prazo) {
    const std::uint32_t pedido = ++m_pedido;
    const std::vector<Bytes> chunks = m_seguranca.chunksMensagem(
        tipo, m_canal, m_token, pedido, corpo, m_bufferEnvio, [this] { return proximoNumero(); });
    if (m_chunksEnvio && chunks.size() > m_chunksEnvio)
        throw ErroOpc(OPC_ERRO_ARGUMENTO, "request larger than the server accepts", false);
    for (const Bytes& chunk : chunks)
        m_transporte.enviar(chunk, prazo);
    return pedido;
}

// Renews the channel first when that is due. A body built before the renewal stays valid, because
// channel, token and request number are added only in enviarMensagem.
std::uint32_t Conexao::enviarPedido(const Bytes& corpo) {
    if (Relogio::now() >= m_renovarEm)
        abrirCanal(true);
    return enviarMensagem("MSG", corpo, novoPrazo());
}

// Waits until ate for data nobody asked for right now, and returns false if none came. Once
// something has arrived, the message gets a full request deadline of its own, even if ate is
// close.
bool Conexao::receberAvulsa(Prazo ate) {
    if (!m_transporte.haDados(ate))
        return false;
    std::uint32_t pedido = 0;
    Resposta r = receberResposta(std::nullopt, false, novoPrazo(), &pedido);
    if (m_outraResposta)
        m_outraResposta(pedido, r);
    return true;
}

std::int32_t Conexao::conectar() {
    return executar([] { return OPC_OK; });
}

// Groups exist only on this side: a number handed out in order, with no request to the server.
std::int32_t Conexao::adicionarGrupo() {
    std::lock_guard<std::mutex> trava(m_mutex);
    const std::int32_t g = m_proximoGrupo++;
    m_grupos.insert(g);
    return g;
}

// Follows continuation points until the server has no more references, and returns at most
// kNomesMaximos of them.
std::vector<Referencia> Conexao::browseCompleto(const NodeId& no) {
    std::vector<Referencia> todas;
    Resposta r = pedir(corpoBrowse(cabecalho(), no, kReferenciasPorPagina));
    for (std::size_t pagina = 0;; ++pagina) {
        const auto* b = std::get_if<RespostaBrowse>(&r.corpo);
        if (!b || b->resultados.size() != 1)
            throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to Browse", true);
        // res refers into r, so it must not be used after r is replaced by the next page.
        const ResultadoBrowse& res = b->resultados[0];
        if (statusRuim(res.status))
            throw ErroOpc(OPC_ERRO_SERVIDOR, "browse failed: " + textoStatus(res.status), false);
        for (const Referencia& ref : res.referencias)
            if (todas.size() < kNomesMaximos)
                todas.push_back(ref);
        if (!res.continuacao || res.continuacao->empty())
            break;
        // When a limit is reached, one last BrowseNext asks the server to release its continuation
        // point, and its answer is dropped. With full pages of 100 references, 10000 names are
        // reached after 100 pages.
        const bool liberar = pagina + 1 >= kPaginasBrowse || todas.size() >= kNomesMaximos;
        r = pedir(corpoBrowseNext(cabecalho(), *res.continuacao, liberar));
        if (liberar)
            break;
    }
    return todas;
}

// Walks the tree with an explicit stack and limits on depth, objects visited and names. References
// can form loops, so these limits are what ends the walk on such a server.
void Conexao::listarVariaveis() {
    std::vector<std::string> nomes;
    std::size_t visitados = 0;
    // Depth first, in the server's order: objects are entered, variables listed.
    struct Pendente {
        NodeId no;
        std::string caminho;
        int nivel;
    };
    std::vector<Pendente> pilha{{kObjects, std::string(), 0}};
    while (!pilha.empty() && nomes.size() < kNomesMaximos && visitados < kNosVisitados) {
        Pendente p = std::move(pilha.back());
        pilha.pop_back();
        ++visitados;
        std::vector<Pendente> filhos;
        for (const Referencia& ref : browseCompleto(p.no)) {
            if (!ref.local || ref.no.ns == 0)
                continue; // the server's own diagnostics and types
            // Namespace 1 is left out because elementosCaminho assumes it for a bare name. A
            // listed name such as "Linha4/3:DTR" can therefore be passed to adicionarItem as it
            // stands.
            const std::string elemento = ref.nome.ns == 1
                                             ? ref.nome.nome
                                             : std::to_string(ref.nome.ns) + ":" + ref.nome.nome;
            const std::string caminho = p.caminho.empty() ? elemento : p.caminho + "/" + elemento;
            // Node classes: 2 is a variable, 1 an object. Variables are not entered, so anything
            // below them is not listed.
            if (ref.classe == 2 && nomes.size() < kNomesMaximos)
                nomes.push_back(caminho);
            else if (ref.classe == 1 && p.nivel < kProfundidadeLista)
                filhos.push_back({ref.no, caminho, p.nivel + 1});
        }
        // Pushed in reverse because the stack returns the last one first: for children A and B, B
        // goes in before A, and A is visited next.
        for (auto it = filhos.rbegin(); it != filhos.rend(); ++it)
            pilha.push_back(std::move(*it));
    }
    // Replaced only when the walk is complete; if a browse throws, the earlier list and its
    // indexes remain.
    m_nomes = std::move(nomes);
}

// Browses anew at each call, and so sets the list that the indexes of nomeItem refer to.
std::int32_t Conexao::numeroItens() {
    return executar([&] {
        listarVariaveis();
        return static_cast<std::int32_t>(m_nomes->size());
    });
}

std::int32_t Conexao::nomeItem(std::int32_t indice, char* destino, std::int32_t tamanho) {
    if (!destino || tamanho <= 0)
        return OPC_ERRO_ARGUMENTO;
    // Cleared before anything can fail, so the caller finds an empty string after an error.
    std::memset(destino, 0, static_cast<std::size_t>(tamanho));
    return executar([&] {
        if (!m_nomes)
            listarVariaveis();
        if (indice < 0 || static_cast<std::size_t>(indice) >= m_nomes->size())
            return static_cast<std::int32_t>(OPC_ERRO_ARGUMENTO);
        const std::string& n = (*m_nomes)[static_cast<std::size_t>(indice)];
        // One byte is kept for the terminator already written by memset. With tamanho 5, "Linha4"
        // is cut to "Linh" and the call still returns OPC_OK.
        const std::size_t copia = std::min(n.size(), static_cast<std::size_t>(tamanho - 1));
        std::memcpy(destino, n.data(), copia);
        return static_cast<std::int32_t>(OPC_OK);
    });
}

ValorDado Conexao::lerAtributo(const NodeId& no, std::uint32_t atributo) {
    const Resposta r = pedir(corpoLeitura(cabecalho(), {no}, atributo));
    const auto* l = std::get_if<RespostaLeitura>(&r.corpo);
    if (!l || l->valores.size() != 1)
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to Read", true);
    return l->valores[0];
}

// Lets the server follow the whole path in one request. A path it does not know gives an empty
// result instead of an error, so that resolver() can try by name alone.
std::optional<NodeId> Conexao::traduzir(const std::vector<NomeQualificado>& caminho) {
    const Resposta r = pedir(corpoTraduzir(cabecalho(), kObjects, caminho));
    const auto* t = std::get_if<RespostaTraduzir>(&r.corpo);
    if (!t || t->resultados.size() != 1)
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to TranslateBrowsePaths", true);
    const ResultadoTraducao& res = t->resultados[0];
    if (statusRuim(res.status) || res.alvos.empty())
        return std::nullopt;
    return res.alvos[0];
}

// Takes one browse per level and compares names without their namespace. The first match in the
// server's order is followed, with no return to a second one if the path ends below it.
std::optional<NodeId> Conexao::caminharPorNome(const std::vector<std::string>& nomes) {
    NodeId atual = kObjects;
    for (const std::string& nome : nomes) {
        std::optional<NodeId> proximo;
        for (const Referencia& ref : browseCompleto(atual))
            if (ref.local && ref.nome.nome == nome) {
                proximo = ref.no;
                break;
            }
        if (!proximo)
            return std::nullopt;
        atual = *proximo;
    }
    return atual;
}

// Finds the node of an item and keeps it in item.no, so later calls cost no request. abrir() and a
// failed write clear it. An unknown name throws ErroOpc with OPC_ERRO_ITEM.
NodeId Conexao::resolver(Item& item) {
    if (item.no)
        return *item.no;
    std::optional<NodeId> no;
    if (pareceNodeId(item.nome)) {
        no = lerNodeId(item.nome);
    } else {
        bool semPrefixo = false;
        const std::vector<NomeQualificado> caminho = elementosCaminho(item.nome, &semPrefixo);
        if (!caminho.empty()) {
            no = traduzir(caminho);
            // The slower walk is tried only if some element came without an index; a path with
            // every index given has to match exactly.
            if (!no && semPrefixo) {
                // Names without a namespace index: match them in any namespace.
                std::vector<std::string> nomes;
                for (const NomeQualificado& q : caminho)
                    nomes.push_back(q.nome);
                no = caminharPorNome(nomes);
            }
        }
    }
    if (!no)
        throw ErroOpc(OPC_ERRO_ITEM, "item not found: " + item.nome, false);
    // Only variables are items; their data type decides how texts are written.
    const ValorDado tipo = lerAtributo(*no, 14);
    if (statusRuim(tipo.status) || !tipo.valorNodeId)
        throw ErroOpc(OPC_ERRO_ITEM, "not a variable: " + item.nome, false);
    const NodeId& dt = *tipo.valorNodeId;
    // In namespace 0 the ids 1 to 25 are the built-in types and equal their encoding numbers, so
    // Int32, id 6, is stored as 6. Id 29 is the enumeration base type.
    if (dt.ns == 0 && dt.forma == NodeId::Forma::Numerico && dt.numero >= 1 && dt.numero <= 25)
        item.tipo = static_cast<std::uint8_t>(dt.numero);
    else if (dt.ns == 0 && dt.forma == NodeId::Forma::Numerico && dt.numero == 29)
        item.tipo = 6; // enumerations travel as Int32
    else
        item.tipo = 0; // abstract or structured: the current value's type decides
    // Stored last, so an item with a node has its type as well.
    item.no = no;
    return *no;
}

// Picks the type in which a text is encoded. When the declared type is 0 or 24, a variant, the
// node's current value is read and its type taken; a node without a readable value cannot be
// written this way.
std::uint8_t Conexao::tipoParaEscrita(Item& item) {
    const NodeId no = resolver(item);
    if (item.tipo && *item.tipo != 0 && *item.tipo != 24 && *item.tipo != 26 && *item.tipo != 27 &&
        *item.tipo != 28)
        return *item.tipo;
    const ValorDado atual = lerAtributo(no, 13);
    if (statusRuim(atual.status) || atual.valor.tipo == 0)
        throw ErroOpc(OPC_ERRO_SERVIDOR, "data type of " + item.nome + " unknown", false);
    return atual.valor.tipo;
}

// Item numbers are unique across groups, but the group must match too. The pointer is into m_itens
// and ends with the item, so it is used only within the call that looked it up.
Conexao::Item* Conexao::acharItem(std::int32_t grupo, std::int32_t item) {
    auto it = m_itens.find(item);
    if (it == m_itens.end() || it->second.grupo != grupo)
        return nullptr;
    return &it->second;
}

std::int32_t Conexao::adicionarItem(std::int32_t grupo, const std::string& nome) {
    return executar([&]() -> std::int32_t {
        if (!m_grupos.count(grupo) || nome.empty())
            return OPC_ERRO_ARGUMENTO;
        Item item;
        item.grupo = grupo;
        item.nome = nome;
        // Resolved before a number is taken, so a name that does not exist leaves no item behind.
        resolver(item);
        const std::int32_t h = m_proximoItem++;
        m_itens.emplace(h, std::move(item));
        return h;
    });
}

std::int32_t Conexao::lerItem(std::int32_t grupo, std::int32_t item, Valor* valor,
                              std::int64_t* horario, std::int32_t* qualidade) {
    return executar([&]() -> std::int32_t {
        Item* it = acharItem(grupo, item);
        if (!it)
            return OPC_ERRO_ARGUMENTO;
        // Time and quality are filled in even when the status is bad, so the caller can tell when
        // and why. The source's time is preferred, and the server's is used if that is 0.
        const ValorDado v = lerAtributo(resolver(*it), 13);
        *horario = v.horarioFonte ? v.horarioFonte : v.horarioServidor;
        *qualidade = qualidadeDoStatus(v.status);
        if (statusRuim(v.status)) {
            *valor = Valor{};
            return OPC_ERRO_SERVIDOR;
        }
        *valor = v.valor;
        return OPC_OK;
    });
}

std::int32_t Conexao::escreverItem(std::int32_t grupo, std::int32_t item,
                                   const std::string& texto) {
    return executar([&]() -> std::int32_t {
        Item* it = acharItem(grupo, item);
        if (!it)
            return OPC_ERRO_ARGUMENTO;
        const std::uint8_t tipo = tipoParaEscrita(*it);
        // Empty when the text does not fit the type, such as letters for a number; nothing is sent
        // then.
        const std::optional<Bytes> variante = varianteDeTexto(tipo, texto);
        if (!variante)
            return OPC_ERRO_ARGUMENTO;
        // it->no holds a node here, because tipoParaEscrita has just called resolver().
        const Resposta r = pedir(corpoEscrita(cabecalho(), *it->no, *variante));
        const auto* e = std::get_if<RespostaEscrita>(&r.corpo);
        if (!e || e->status.size() != 1)
            throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to Write", true);
        if (statusRuim(e->status[0])) {
            if ((e->status[0] & 0xFFFF0000u) == kBadTypeMismatch)
                it->tipo.reset(); // the node changed type: ask again next time
            // Forgotten after any refused write, so the next use looks the name up again in case
            // the node was replaced.
            it->no.reset();
            return OPC_ERRO_SERVIDOR;
        }
        return OPC_OK;
    });
}

std::int32_t Conexao::vigiarItem(std::int32_t grupo, std::int32_t item) {
    // Copied out of the item, so the call after executar() no longer needs the item itself.
    NodeId no;
    const std::int32_t r = executar([&]() -> std::int32_t {
        Item* it = acharItem(grupo, item);
        if (!it)
            return OPC_ERRO_ARGUMENTO;
        no = resolver(*it);
        it->vigiado = true;
        // Created at the first watched item and then shared by all of them. It gets the URL and
        // the security settings because it connects on its own.
        if (!m_assinatura)
            m_assinatura = std::make_unique<Assinatura>(m_url, m_config);
        return OPC_OK;
    });
    // The subscription's own lock, not this connection's: the window thread
    // writes on this one while the reading thread waits on that one.
    return r == OPC_OK ? m_assinatura->vigiar(item, no) : r;
}

// The mutex is held only to check the item and fetch the pointer. Waiting happens after the block,
// so other threads can read and write meanwhile.
std::int32_t Conexao::aguardarMudanca(std::int32_t grupo, std::int32_t item, int limiteMs,
                                      Valor* valor) {
    Assinatura* assinatura = nullptr;
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        const Item* it = acharItem(grupo, item);
        if (!it || !it->vigiado || !m_assinatura)
            return OPC_ERRO_ARGUMENTO;
        // Only items passed through vigiarItem get this far; the others were refused above.
        assinatura = m_assinatura.get(); // lives as long as this connection
    }
    return assinatura->aguardar(item, limiteMs, valor);
}

std::int32_t Conexao::removerItem(std::int32_t grupo, std::int32_t item) {
    std::lock_guard<std::mutex> trava(m_mutex);
    if (!acharItem(grupo, item))
        return OPC_ERRO_ARGUMENTO;
    m_itens.erase(item);
    // Called with m_mutex held, so Assinatura must not wait for this connection's mutex while it
    // holds its own lock.
    if (m_assinatura)
        m_assinatura->esquecer(item);
    return OPC_OK;
}

// Removes the group with all its items, and an unknown group is an argument error. Nothing is sent
// on this connection.
std::int32_t Conexao::removerGrupo(std::int32_t grupo) {
    std::lock_guard<std::mutex> trava(m_mutex);
    if (!m_grupos.erase(grupo))
        return OPC_ERRO_ARGUMENTO;
    for (auto it = m_itens.begin(); it != m_itens.end();) {
        if (it->second.grupo != grupo) {
            ++it;
            continue;
        }
        // Must come before the erase, which ends the iterator that holds the item number.
        if (m_assinatura)
            m_assinatura->esquecer(it->first);
        it = m_itens.erase(it);
    }
    return OPC_OK;
}

void Conexao::desconectar() {
    std::lock_guard<std::mutex> trava(m_mutex);
    // Ended first, and even when this connection is not active, because it runs on a connection of
    // its own.
    if (m_assinatura)
        m_assinatura->encerrar();
    if (!m_ativa)
        return;
    // Polite close with a short limit; the socket is closed whatever happens.
    try {
        pedir(corpoFecharSessao(cabecalho()));
        // Sent without waiting, as the server does not answer a channel close. The 1000 ms apply
        // to this message; the session request before it uses the usual deadlines.
        enviarMensagem("CLO", corpoFecharCanal(cabecalho()),
                       Relogio::now() + std::chrono::milliseconds(1000));
    } catch (const ErroOpc& e) {
        qCDebug(logOpc, "%s: no polite close: %s", m_url.c_str(), e.what());
    } catch (const ErroDecodificacao& e) {
        qCDebug(logOpc, "%s: no polite close: %s", m_url.c_str(), e.what());
    } catch (const cripto::ErroCripto& e) {
        qCDebug(logOpc, "%s: no polite close: %s", m_url.c_str(), e.what());
    }
    qCInfo(logOpc, "%s: disconnected", m_url.c_str());
    fecharTransporte();
}

} // namespace korva::opc
