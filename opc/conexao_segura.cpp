// How a connection secures itself before its session: the server's endpoint
// list read on a channel without security (GetEndpoints), the endpoint of the
// configured policy and mode chosen and its certificate checked against the
// station's trust list, then the session opened with the proofs a secured
// channel asks for (the server's signature checked, the station's given) and
// the user's login.
#include "conexao.h"

#include "endpoints_sessao.h"
#include "identidade.h"

namespace korva::opc {

namespace {

constexpr std::uint32_t kBadSecurityChecksFailed = 0x80130000u;

// Status codes with which a server refuses the station's certificate.
bool recusaCertificadoProprio(std::uint32_t s) {
    // The low 16 bits of a status carry flags, so they are masked off before comparing: 0x80130400
    // becomes 0x80130000 and still matches.
    switch (s & 0xFFFF0000u) {
    case kBadSecurityChecksFailed:
    case 0x80120000u: // BadCertificateInvalid
    case 0x80140000u: // BadCertificateTimeInvalid
    case 0x80170000u: // BadCertificateUriInvalid
    case 0x80180000u: // BadCertificateUseNotAllowed
    case 0x801A0000u: // BadCertificateUntrusted
    case 0x801B0000u: // BadCertificateRevocationUnknown
    case 0x801D0000u: // BadCertificateRevoked
        return true;
    default:
        return false;
    }
}

// An unknown policy is shown by the part of its URI after the last '#'. Without a '#', rfind gives
// npos, and npos + 1 wraps to 0, so the whole URI is shown.
std::string nomePolitica(const std::string& uri) {
    const Politica* p = politicaPorUri(uri);
    return p ? p->nome : uri.substr(uri.rfind('#') + 1);
}

// The list holds the mode as the plain number the server sent, so only 1 to 3 are cast; a 0 or a 7
// is printed as digits. The cast also picks the overload taking ModoSeguranca, so this does not
// call itself.
std::string nomeModo(std::uint32_t modo) {
    return modo >= 1 && modo <= 3 ? nomeModo(static_cast<ModoSeguranca>(modo))
                                  : std::to_string(modo);
}

// "Basic256Sha256/SignAndEncrypt, None/None"
std::string oferecidos(const std::vector<Endpoint>& lista) {
    // Every endpoint is listed, repeats included; an empty list still gives text, because the
    // result goes straight into an error message.
    std::string t;
    for (const Endpoint& e : lista)
        t += (t.empty() ? "" : ", ") + nomePolitica(e.politicaUri) + "/" + nomeModo(e.modo);
    return t.empty() ? std::string("no endpoint") : t;
}

// Compares only the first bytes, as many as `esperado` has, because a server may send its issuers'
// certificates after its own. With 900 bytes expected and 2100 received, the first 900 decide. An
// empty `esperado` is refused at once, since zero bytes would match anything.
bool mesmoCertificado(const Bytes& recebido, const Bytes& esperado) {
    return !esperado.empty() && recebido.size() >= esperado.size() &&
           cripto::iguais(cripto::Dados(recebido.data(), esperado.size()), esperado);
}

} // namespace

// Uses the connection's own transport for a short channel without security and closes it again, so
// on return nothing is open and the caller has to connect anew for the real channel.
std::vector<Endpoint> Conexao::obterEndpoints() {
    m_seguranca = SegurancaCanal();
    abrirTransporte();
    abrirCanal(false);
    const Resposta r = pedir(corpoObterEndpoints(cabecalho(), m_url));
    const auto* e = std::get_if<RespostaEndpoints>(&r.corpo);
    if (!e)
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to GetEndpoints", true);
    // The list is already in `r` by now, so a failure to send the goodbye is ignored; the one
    // second limit keeps a stalled server from holding up the connection.
    try {
        enviarMensagem("CLO", corpoFecharCanal(cabecalho()),
                       Relogio::now() + std::chrono::milliseconds(1000));
    } catch (const ErroOpc&) {
    }
    fecharTransporte();
    // `e` points into `r`, a local that closing the transport does not touch.
    return e->endpoints;
}

// Settles what the later steps rely on: m_endpoint for the session's checks and login, m_seguranca
// for the channel. Both are reset first, so nothing of an earlier attempt remains when this
// returns early or throws. It must run before the channel is opened, as obterEndpoints opens and
// closes the same transport.
void Conexao::prepararSeguranca() {
    m_seguranca = SegurancaCanal();
    m_endpoint.reset();
    const Politica& politica = *m_config.politica;
    const bool protegido = !politica.nenhuma();
    // True for both mismatches: a real policy with mode Nenhum (true == true), and policy None
    // with a signing mode (false == false).
    if (protegido == (m_config.modo == ModoSeguranca::Nenhum))
        throw ErroOpc(OPC_ERRO_ARGUMENTO,
                      std::string("security policy ") + politica.nome + " does not go with mode " +
                          nomeModo(m_config.modo),
                      false);
    // Without security and without a user the session needs nothing of the list.
    if (!protegido && m_config.usuario.empty())
        return;

    const std::vector<Endpoint> lista = obterEndpoints();
    const Endpoint* escolhido = nullptr;
    // Policy and mode must both match exactly; among the matches the highest `nivel` wins and a
    // tie keeps the earlier one. With levels 10, 30, 30 the second is taken.
    for (const Endpoint& e : lista)
        if (e.politicaUri == politica.uri && e.modo == static_cast<std::uint32_t>(m_config.modo) &&
            (!escolhido || e.nivel > escolhido->nivel))
            escolhido = &e;
    if (!escolhido) {
        const std::string pedido = std::string(politica.nome) + "/" + nomeModo(m_config.modo);
        throw ErroOpc::recusa(OPC_MOTIVO_SEM_ENDPOINT, pedido + " | " + oferecidos(lista),
                              "the server offers no endpoint " + pedido + "; it offers " +
                                  oferecidos(lista));
    }
    // Copied, because `escolhido` points into `lista`, which ends with this function.
    m_endpoint = *escolhido;
    const Pki pki(m_config.pastaPki);
    // The policy that protects a password: the user token's, else the endpoint's.
    const Politica* protecaoSenha = &politica;
    if (!m_config.usuario.empty())
        for (const PoliticaToken& t : m_endpoint->tokens)
            if (t.tipo == 1) {
                // An empty policy URI on the token means the endpoint's policy applies, so the
                // initial value is kept. The first user name token (type 1) decides and later ones
                // are not looked at.
                if (!t.politicaUri.empty())
                    protecaoSenha = politicaPorUri(t.politicaUri);
                break;
            }
    if (protegido) {
        // Both certificates are obtained before m_seguranca is replaced, so an exception from
        // either leaves the channel's security as reset above.
        std::shared_ptr<const IdentidadePropria> propria = pki.propria();
        cripto::Certificado servidor =
            pki.verificarServidor(m_endpoint->certificado, m_endpoint->uriServidor, politica);
        m_seguranca =
            SegurancaCanal(politica, m_config.modo, std::move(propria), std::move(servidor));
    } else if (protecaoSenha && !protecaoSenha->nenhuma()) {
        // A password encrypted for a certificate the station does not trust
        // would go to whoever holds its key.
        m_certificadoSenha = std::make_shared<const cripto::Certificado>(pki.verificarServidor(
            m_endpoint->certificado, m_endpoint->uriServidor, *protecaoSenha));
    }
}

void Conexao::abrirPrimeiroCanal() {
    try {
        abrirCanal(false);
    } catch (const ErroOpc& e) {
        // Only a server refusal with a certificate status on a protected channel is reworded;
        // timeouts, lost connections and other statuses go on unchanged with their own code.
        if (!m_seguranca.protegido() || e.codigo != OPC_ERRO_SERVIDOR ||
            !recusaCertificadoProprio(e.status))
            throw;
        const std::string arquivo = Pki(m_config.pastaPki).arquivoProprio();
        throw ErroOpc::recusa(OPC_MOTIVO_CERTIFICADO_PROPRIO_RECUSADO, arquivo,
                              "the server refused the station's certificate " + arquivo + ": " +
                                  textoStatusSeguranca(e.status),
                              e.status);
    }
}

// Two exchanges on the open channel: CreateSession, whose answer is checked when the channel is
// protected, then ActivateSession with the client's proof and login. m_sessao is set only once the
// second one succeeds.
void Conexao::abrirSessao() {
    PedidoSessao p;
    p.url = m_url;
    p.nomeSessao = "korva-producao";
    p.timeoutMs = 60000.0;
    const IdentidadePropria* propria = m_seguranca.propria();
    p.uriAplicacao = propria ? propria->uri : std::string("urn:korva:producao-automatica");
    if (m_seguranca.protegido()) {
        // Kept in `p` after sending, because the server signs this nonce and the check below needs
        // the same bytes.
        p.nonce = cripto::aleatorio(m_seguranca.politica().nonce);
        p.certificado = propria->certificado.der;
    }
    const Resposta criar = pedir(corpoCriarSessao(cabecalho(), p));
    const auto* sessao = std::get_if<RespostaCriarSessao>(&criar.corpo);
    if (!sessao)
        throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to CreateSession", true);
    // Stored before the activation body is built, since ActivateSession names its session by this
    // token in the request header.
    m_autenticacao = sessao->autenticacao;

    const cripto::Certificado* servidor = m_seguranca.servidor();
    if (m_seguranca.protegido()) {
        // The session's server is the channel's: the same certificate, its
        // proof of our certificate and nonce, and the endpoint we chose.
        if (!mesmoCertificado(sessao->certificado, servidor->der))
            throw ErroOpc(OPC_ERRO_PROTOCOLO, "CreateSession answered with another certificate",
                          true);
        // The server signs the client's certificate followed by the client's nonce; joined in
        // another order, a correct signature would fail.
        Bytes provado = propria->certificado.der;
        provado.insert(provado.end(), p.nonce.begin(), p.nonce.end());
        if (sessao->algoritmoAssinatura != kAlgoritmoAssinaturaRsaSha256 ||
            !servidor->chave->verificar(provado, sessao->assinatura))
            throw ErroOpc(OPC_ERRO_PROTOCOLO, "the server's session signature is wrong", true);
        if (sessao->nonce.size() < m_seguranca.politica().nonce)
            throw ErroOpc(OPC_ERRO_PROTOCOLO, "the server's session nonce is too short", true);
        // (Servers may leave their certificate out of this list.)
        bool oferecido = sessao->endpoints.empty();
        // The endpoint was chosen from a list read without security, so the choice is confirmed
        // here on the secured channel. One entry with the same policy and mode is enough, its
        // certificate equal or left out; an empty list is accepted.
        for (const Endpoint& e : sessao->endpoints)
            oferecido = oferecido ||
                        (e.politicaUri == m_endpoint->politicaUri && e.modo == m_endpoint->modo &&
                         (e.certificado.empty() || mesmoCertificado(e.certificado, servidor->der)));
        if (!oferecido)
            throw ErroOpc(OPC_ERRO_PROTOCOLO,
                          "the server's endpoints at CreateSession differ from GetEndpoints", true);
    }

    Bytes corpo = corpoAtivacao(sessao->certificado, sessao->nonce, sessao->politicaAnonima);
    try {
        const Resposta ativar = pedir(corpo);
        // The body may hold the password, so it is wiped as soon as the answer is in, and again in
        // the handler for when pedir throws; wiping an empty buffer does nothing.
        cripto::apagar(corpo);
        if (ativar.tipo != AtivarSessaoResposta)
            throw ErroOpc(OPC_ERRO_PROTOCOLO, "unexpected answer to ActivateSession", true);
        // Keeps the values corpoAtivacao takes, so that the activation can be built again for this
        // session on another channel.
        m_sessao = SessaoAberta{m_autenticacao, sessao->certificado, sessao->nonce,
                                sessao->politicaAnonima};
    } catch (const ErroOpc& e) {
        cripto::apagar(corpo);
        // A status from the server at this step is reported as a refused login; a wrong answer
        // type or a lost connection is rethrown as it is.
        if (e.codigo == OPC_ERRO_SERVIDOR && e.status)
            throw ErroOpc::recusa(OPC_MOTIVO_LOGIN_RECUSADO, textoStatusSeguranca(e.status),
                                  "login refused: " + textoStatusSeguranca(e.status), e.status);
        throw;
    }
}

Bytes Conexao::corpoAtivacao(const Bytes& certificadoSessao, const Bytes& nonceSessao,
                             const std::string& politicaAnonima) {
    // The token policies come from the chosen endpoint when the list was read. Otherwise only the
    // anonymous one from CreateSession is known, entered as type 0; if that is empty too, the list
    // stays empty.
    std::vector<PoliticaToken> tokens;
    if (m_endpoint)
        tokens = m_endpoint->tokens;
    else if (!politicaAnonima.empty())
        tokens.push_back(PoliticaToken{politicaAnonima, 0, std::string()});
    const Politica* politicaEndpoint =
        m_endpoint ? politicaPorUri(m_endpoint->politicaUri) : &politicaNone();
    // The certificate for encrypting a password is the channel's on a protected channel, else the
    // one prepararSeguranca checked for this purpose. It is null when neither exists, as in an
    // anonymous login without security.
    const cripto::Certificado* servidor = m_seguranca.servidor();
    TokenIdentidade token =
        tokenIdentidade(tokens, m_config.usuario, m_config.arquivoSenha,
                        politicaEndpoint ? *politicaEndpoint : politicaNone(), m_seguranca.modo(),
                        servidor ? servidor : m_certificadoSenha.get(), nonceSessao);
    Bytes corpo = corpoAtivarSessao(
        cabecalho(), assinaturaCliente(m_seguranca, certificadoSessao, nonceSessao), token);
    // The token is already serialised into `corpo`, so its copy of the password is wiped here; the
    // caller wipes `corpo` after sending.
    cripto::apagar(token.senha);
    return corpo;
}

} // namespace korva::opc
