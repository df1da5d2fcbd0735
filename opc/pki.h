#pragma once
// The station's PKI folder, in the layout OPC UA applications use:
//   own/certs/korva_producao.der    the station's application instance certificate
//   own/private/korva_producao.pem  its private key, readable by its owner only
//   trusted/certs/                  server certificates (or their issuers) trusted
//   rejected/certs/                 server certificates refused for want of
//                                   trust: moving one to trusted/certs trusts it
// Failures throw ErroOpc::recusa with the OPC_MOTIVO_* the operator acts on.
#include "cabecalho_seguranca.h"
#include "cripto.h"

#include <memory>
#include <string>

namespace korva::opc {

struct IdentidadePropria {
    cripto::Certificado certificado;
    std::shared_ptr<cripto::Chave> chave;
    std::string uri; // the application URI of the certificate
};

class Pki {
public:
    explicit Pki(std::string pasta) : m_pasta(std::move(pasta)) {}

    // The station's certificate and key, made on first use when the folder
    // has none (RSA 2048, self-signed, the application URI in subjectAltName).
    // Loaded once per process and folder.
    std::shared_ptr<const IdentidadePropria> propria() const;

    // Accepts the server's certificate for an endpoint of `politica` whose
    // application URI is `uriServidor`: readable, an RSA key the policy
    // allows, valid now, naming the URI, and trusted.
    cripto::Certificado verificarServidor(const Bytes& der, const std::string& uriServidor,
                                          const Politica& politica) const;

    const std::string& pasta() const { return m_pasta; }
    // The station's certificate file, the one to trust on a server.
    std::string arquivoProprio() const;

private:
    std::string m_pasta;
};

// The application URI of a certificate this library makes on `host`.
std::string uriAplicacao(const std::string& host);
// This machine's name, as a DNS name (letters, digits, '-' and '.').
std::string nomeMaquina();

} // namespace korva::opc
