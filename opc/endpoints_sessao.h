#pragma once
// GetEndpoints, CreateSession and ActivateSession on the wire: what a server
// says about its endpoints, its certificate and nonce, and what a client
// presents when it opens a session (its certificate and nonce, its signature,
// its user). Pure like the codec; the responses are decoded by lerResposta.
#include "codec.h"

#include <optional>
#include <string>

namespace korva::opc {

Bytes corpoObterEndpoints(const CabecalhoPedido& c, const std::string& url);

struct PedidoSessao {
    std::string url;
    std::string nomeSessao;
    double timeoutMs = 60000;
    std::string uriAplicacao; // the client's application URI (its certificate's)
    Bytes nonce;              // empty: none (a channel without security)
    Bytes certificado;        // DER; empty: none
};
Bytes corpoCriarSessao(const CabecalhoPedido& c, const PedidoSessao& p);

// SignatureData; both empty on a channel without security.
struct DadosAssinatura {
    std::string algoritmo;
    Bytes assinatura;
};
// The user identity: anonymous (no user) or user name with its password,
// encrypted with `algoritmo` (empty: as it is, only inside an encrypted channel).
struct TokenIdentidade {
    std::string politica; // the endpoint's user token policy id
    std::optional<std::string> usuario;
    Bytes senha;
    std::string algoritmo;
};
Bytes corpoAtivarSessao(const CabecalhoPedido& c, const DadosAssinatura& cliente,
                        const TokenIdentidade& token);

} // namespace korva::opc
