#pragma once
// What the station presents when it activates a session: its signature of
// the server's certificate and nonce (on a secured channel) and its user
// identity, anonymous or a user name whose password is read from a file
// readable by its owner only and sent encrypted with the server's key as the
// endpoint's user token policy says. The password is never kept, logged or
// put in an error text.
#include "endpoints_sessao.h"
#include "seguranca_canal.h"

#include <string>
#include <vector>

namespace korva::opc {

// The first line of `arquivo`; ErroOpc::recusa (OPC_MOTIVO_SENHA) when the
// file is missing, empty, not the caller's or readable by others.
std::string lerSenha(const std::string& arquivo);

// The client signature of ActivateSession (empty without security).
DadosAssinatura assinaturaCliente(const SegurancaCanal& s, const Bytes& certificadoServidor,
                                  const Bytes& nonceServidor);

// The identity token for `usuario` (empty: anonymous) among the endpoint's
// token policies. `politicaEndpoint` is the endpoint's security policy,
// `certificadoServidor` the server's certificate, already trusted when the
// password is encrypted with it.
TokenIdentidade tokenIdentidade(const std::vector<PoliticaToken>& tokens,
                                const std::string& usuario, const std::string& arquivoSenha,
                                const Politica& politicaEndpoint, ModoSeguranca modoCanal,
                                const cripto::Certificado* certificadoServidor,
                                const Bytes& nonceServidor);

} // namespace korva::opc
