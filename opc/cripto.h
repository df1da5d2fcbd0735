#pragma once
// The cryptography the secured channel needs, over OpenSSL: random bytes,
// digests, HMAC-SHA256 and P_SHA256, AES-CBC, RSA-OAEP and RSA PKCS#1 v1.5
// signatures, X.509 certificates (reading, and making the station's own).
// Every failure throws ErroCripto; a signature that does not verify is a
// false result, not a throw.
#include "codec.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_mac_ctx_st EVP_MAC_CTX;
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace korva::opc::cripto {

class ErroCripto : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Dados = std::span<const std::uint8_t>;

Bytes aleatorio(std::size_t n);
Bytes sha1(Dados d);
// P_SHA256(segredo, semente), `n` bytes.
Bytes pSha256(Dados segredo, Dados semente, std::size_t n);
// HMAC-SHA256 and AES-CBC with one key for many messages: the key is set up
// once (HMAC's inner and outer blocks, AES's key schedule), each message
// only pays for its own bytes. One message at a time (the channel's lock).
class Hmac {
public:
    explicit Hmac(Dados chave);
    ~Hmac();
    Hmac(const Hmac&) = delete;
    Hmac& operator=(const Hmac&) = delete;
    // The HMAC of `dados` followed by `mais`.
    Bytes operator()(Dados dados, Dados mais = {}) const;

private:
    EVP_MAC_CTX* m_ctx = nullptr;
};

class CifraCbc {
public:
    // AES-128 or AES-256 by the key's length; `cifrar` or decrypt.
    CifraCbc(Dados chave, bool cifrar);
    ~CifraCbc();
    CifraCbc(const CifraCbc&) = delete;
    CifraCbc& operator=(const CifraCbc&) = delete;
    // `dados` a whole number of blocks, no padding added or removed.
    Bytes operator()(Dados iv, Dados dados) const;

private:
    EVP_CIPHER_CTX* m_ctx = nullptr;
};

// Compares in time independent of where the bytes differ.
bool iguais(Dados a, Dados b);
// Overwrites a secret before its memory is given back.
void apagar(Bytes& b);
void apagar(std::string& s);

// An RSA key: public only (a peer's) or with its private part (ours).
class Chave {
public:
    Chave() = default;
    explicit Chave(EVP_PKEY* k); // takes ownership
    ~Chave();
    Chave(Chave&& o) noexcept;
    Chave& operator=(Chave&& o) noexcept;
    Chave(const Chave&) = delete;
    Chave& operator=(const Chave&) = delete;

    static Chave gerarRsa(int bits);
    // PEM (PKCS#8 or traditional RSA), unencrypted.
    static Chave dePem(const std::string& pem);
    std::string pemPrivada() const;
    // The public key as SubjectPublicKeyInfo DER (to compare keys).
    Bytes publicaDer() const;

    bool valida() const { return m_k != nullptr; }
    std::size_t bytes() const; // modulus size
    EVP_PKEY* evp() const { return m_k; }

    // RSA-OAEP (SHA-1) block by block, with this (public) key.
    Bytes cifrarOaep(Dados plano) const;
    // The reverse, with this private key; throws when a block does not decrypt.
    Bytes decifrarOaep(Dados cifrado) const;
    // RSA PKCS#1 v1.5 over SHA-256.
    Bytes assinar(Dados dados) const;
    bool verificar(Dados dados, Dados assinatura) const;

private:
    EVP_PKEY* m_k = nullptr;
};

// An X.509 certificate as the client judges it.
struct Certificado {
    Bytes der;
    Bytes impressao; // SHA-1 of the DER
    std::string nomeComum;
    std::vector<std::string> uris; // subjectAltName URIs
    std::chrono::system_clock::time_point inicio;
    std::chrono::system_clock::time_point fim;
    std::size_t bitsChave = 0;
    bool rsa = false;
    std::shared_ptr<Chave> chave; // the public key

    // DER, or PEM; nothing when it is not a certificate.
    static std::optional<Certificado> ler(Dados dados);
};

// "2026-12-19 18:47:01 UTC"
std::string textoHorario(std::chrono::system_clock::time_point t);

// A self-signed application instance certificate for `chave`: SHA-256,
// `uri` in the subjectAltName (with `host` as DNS name), valid from `inicio`
// to `fim`, key usages of an OPC UA application. DER.
Bytes criarCertificado(const Chave& chave, const std::string& nomeComum, const std::string& uri,
                       const std::string& host, std::chrono::system_clock::time_point inicio,
                       std::chrono::system_clock::time_point fim);

// Whether `cert` is signed by one of `confiaveis` (or is one of them); the
// chain from the peer may supply intermediates. OpenSSL's reason when not.
bool assinadoPorConfiavel(const Certificado& cert, const std::vector<Certificado>& confiaveis,
                          std::string* motivo);

} // namespace korva::opc::cripto
