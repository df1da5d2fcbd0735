/*
 * Wraps OpenSSL for the rest of the library: random bytes, hashes, key derivation, AES-CBC, RSA
 * keys, and reading, making and checking certificates. OpenSSL objects are held by owners that
 * free them, and failed calls end in falhar, which turns OpenSSL's error queue into an ErroCripto.
 * Bad input is handled in two ways: Certificado::ler returns nothing for bytes it cannot parse and
 * Chave::verificar returns false for a wrong signature, while the other operations throw. The
 * algorithms are fetched once and shared by the hashing, signing and cipher code.
 */
#include "cripto.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <ctime>

namespace korva::opc::cripto {

namespace {

// OpenSSL's newest error text after `onde`.
[[noreturn]] void falhar(const std::string& onde) {
    char texto[256] = {};
    // The queue is emptied after one entry is taken, so that leftovers do not show up in the text
    // of a later, unrelated failure. With an empty queue the message is `onde` alone.
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e)
        ERR_error_string_n(e, texto, sizeof texto);
    throw ErroCripto(onde + (e ? std::string(": ") + texto : std::string()));
}

// A deleter with the free function as a template argument, so the unique_ptr stores no extra
// pointer. The function must return void, which is why Bio uses BIO_free_all and not BIO_free,
// which returns int.
template <typename T, void (*F)(T*)> struct Liberar {
    void operator()(T* p) const { F(p); }
};
using Bio = std::unique_ptr<BIO, Liberar<BIO, BIO_free_all>>;
using X509Ptr = std::unique_ptr<X509, Liberar<X509, X509_free>>;
using CtxPkey = std::unique_ptr<EVP_PKEY_CTX, Liberar<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CtxMd = std::unique_ptr<EVP_MD_CTX, Liberar<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Store = std::unique_ptr<X509_STORE, Liberar<X509_STORE, X509_STORE_free>>;
using CtxStore = std::unique_ptr<X509_STORE_CTX, Liberar<X509_STORE_CTX, X509_STORE_CTX_free>>;

// A PEM pass phrase is never asked for: a headless station has nobody to type it.
int semSenha(char*, int, int, void*) {
    return 0;
}

// The BIO reads the caller's memory in place without copying, so the bytes behind `d` must outlive
// it.
Bio bioDe(Dados d) {
    Bio b(BIO_new_mem_buf(d.data(), static_cast<int>(d.size())));
    if (!b)
        falhar("BIO_new_mem_buf");
    return b;
}

// BIO_get_mem_data gives a pointer into the BIO's own buffer, so the text is copied out before the
// BIO is freed.
std::string textoBio(BIO* b) {
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    return std::string(p, static_cast<std::size_t>(n));
}

std::chrono::system_clock::time_point horario(const ASN1_TIME* t) {
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        throw ErroCripto("certificate time unreadable");
    // Certificate times are in UTC and timegm reads them so; mktime would shift them by the
    // station's time zone.
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

X509Ptr x509De(Dados der) {
    // d2i_X509 moves the pointer it is given past what it read, so it gets a local copy. This
    // takes DER only and throws on failure, unlike Certificado::ler.
    const unsigned char* p = der.data();
    X509Ptr x(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!x)
        falhar("certificate");
    return x;
}

void adicionarExtensao(X509* x, int nid, const std::string& valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // `x` is passed as both issuer and subject because the certificate is self-signed; the key
    // identifier extensions are computed from these two.
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.c_str());
    if (!e)
        falhar("certificate extension " + valor);
    // X509_add_ext stores a duplicate, so this extension is freed whether or not the call
    // succeeded.
    const int ok = X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
    if (!ok)
        falhar("X509_add_ext");
}

// Algorithms fetched once: OpenSSL 3 looks an algorithm up (under a lock) at
// every implicit use, which on a line reading DTR 20 times a second costs
// more than the hashing and encrypting itself.
struct Algoritmos {
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_CIPHER* aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER* aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
};
// The static is built once, on first use, even when several threads arrive together. A fetch that
// failed is not tried again: each later call throws too. The objects live until the process ends.
const Algoritmos& algoritmos() {
    static const Algoritmos a;
    if (!a.sha1 || !a.sha256 || !a.hmac || !a.aes128 || !a.aes256)
        falhar("OpenSSL algorithms");
    return a;
}


} // namespace

Bytes aleatorio(std::size_t n) {
    // Zero bytes gives an empty buffer without touching the generator.
    Bytes b(n);
    if (n && RAND_bytes(b.data(), static_cast<int>(n)) != 1)
        falhar("RAND_bytes");
    return b;
}

Bytes sha1(Dados d) {
    // The buffer starts at the size of OpenSSL's largest digest and is cut to the 20 bytes SHA-1
    // writes.
    Bytes r(EVP_MAX_MD_SIZE);
    unsigned int n = 0;
    if (EVP_Digest(d.data(), d.size(), r.data(), &n, algoritmos().sha1, nullptr) != 1)
        falhar("SHA-1");
    r.resize(n);
    return r;
}

Bytes pSha256(Dados segredo, Dados semente, std::size_t n) {
    // A(0) = seed, A(i) = HMAC(secret, A(i-1)); output HMAC(secret, A(i) + seed)...
    const Hmac hmac(segredo);
    Bytes saida;
    Bytes a(semente.begin(), semente.end());
    // Each round adds 32 bytes, so 80 bytes take three rounds (96 bytes), cut to 80 at the end.
    // `a` is carried from round to round and never goes into the output itself.
    while (saida.size() < n) {
        a = hmac(a);
        const Bytes parte = hmac(a, semente);
        saida.insert(saida.end(), parte.begin(), parte.end());
    }
    saida.resize(n);
    return saida;
}

Hmac::Hmac(Dados chave) {
    m_ctx = EVP_MAC_CTX_new(algoritmos().hmac);
    // A writable array, because OSSL_PARAM_construct_utf8_string takes a char*; the length 0 makes
    // it measure the text itself.
    char digest[] = "SHA256";
    const OSSL_PARAM parametros[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
    if (!m_ctx || EVP_MAC_init(m_ctx, chave.data(), chave.size(), parametros) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here
        // first; the free function accepts null.
        EVP_MAC_CTX_free(m_ctx);
        falhar("HMAC-SHA256");
    }
}

Hmac::~Hmac() {
    EVP_MAC_CTX_free(m_ctx);
}

// Authenticates `dados` followed by `mais` as one message, which spares pSha256 from joining them.
// Though const, it changes the state behind m_ctx, so two threads must not use one Hmac at once.
Bytes Hmac::operator()(Dados dados, Dados mais) const {
    Bytes r(EVP_MAX_MD_SIZE);
    std::size_t n = 0;
    // Without a key, init starts again with the key already set.
    if (EVP_MAC_init(m_ctx, nullptr, 0, nullptr) != 1 ||
        EVP_MAC_update(m_ctx, dados.data(), dados.size()) != 1 ||
        (!mais.empty() && EVP_MAC_update(m_ctx, mais.data(), mais.size()) != 1) ||
        EVP_MAC_final(m_ctx, r.data(), &n, r.size()) != 1)
        falhar("HMAC-SHA256");
    r.resize(n);
    return r;
}

CifraCbc::CifraCbc(Dados chave, bool cifrar) {
    // The key's length picks the cipher: 32 bytes AES-256, 16 bytes AES-128, any other length
    // throws.
    const EVP_CIPHER* tipo = chave.size() == 32   ? algoritmos().aes256
                             : chave.size() == 16 ? algoritmos().aes128
                                                  : nullptr;
    if (!tipo)
        throw ErroCripto("AES-CBC: key of the wrong size");
    m_ctx = EVP_CIPHER_CTX_new();
    if (!m_ctx || EVP_CipherInit_ex2(m_ctx, tipo, chave.data(), nullptr, cifrar, nullptr) != 1) {
        EVP_CIPHER_CTX_free(m_ctx);
        falhar("AES-CBC");
    }
    // Padding is turned off, so output is as long as input and the caller supplies whole 16-byte
    // blocks. With OpenSSL's default padding, 32 bytes would encrypt to 48.
    EVP_CIPHER_CTX_set_padding(m_ctx, 0);
}

CifraCbc::~CifraCbc() {
    EVP_CIPHER_CTX_free(m_ctx);
}

Bytes CifraCbc::operator()(Dados iv, Dados dados) const {
    if (iv.size() != 16 || dados.size() % 16 != 0)
        throw ErroCripto("AES-CBC: IV or data of the wrong size");
    // A new IV on the same key schedule.
    Bytes r(dados.size() + 16);
    // The null cipher and key with -1 for the direction keep what the constructor set, and only
    // the IV changes. The buffer has a spare block for the cipher calls: 48 bytes of data get 64,
    // then cut back to 48. The shared context means one call at a time per object.
    int n = 0, fim = 0;
    if (EVP_CipherInit_ex2(m_ctx, nullptr, nullptr, iv.data(), -1, nullptr) != 1 ||
        EVP_CipherUpdate(m_ctx, r.data(), &n, dados.data(), static_cast<int>(dados.size())) != 1 ||
        EVP_CipherFinal_ex(m_ctx, r.data() + n, &fim) != 1)
        falhar("AES-CBC");
    r.resize(static_cast<std::size_t>(n + fim));
    return r;
}

bool iguais(Dados a, Dados b) {
    // Different lengths return false at once; for equal lengths CRYPTO_memcmp takes the same time
    // wherever the bytes differ, which a plain comparison would not.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void apagar(Bytes& b) {
    if (!b.empty())
        OPENSSL_cleanse(b.data(), b.size());
    b.clear();
}

void apagar(std::string& s) {
    if (!s.empty())
        OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}

// ---- Chave ----

Chave::Chave(EVP_PKEY* k) : m_k(k) {}
Chave::~Chave() {
    EVP_PKEY_free(m_k);
}
// The source is left holding null, which EVP_PKEY_free accepts and for which bytes() returns 0;
// without this both objects would free the same key.
Chave::Chave(Chave&& o) noexcept : m_k(o.m_k) {
    o.m_k = nullptr;
}
Chave& Chave::operator=(Chave&& o) noexcept {
    // Moving a key onto itself would otherwise free it and leave null.
    if (this != &o) {
        EVP_PKEY_free(m_k);
        m_k = o.m_k;
        o.m_k = nullptr;
    }
    return *this;
}

Chave Chave::gerarRsa(int bits) {
    EVP_PKEY* k = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!k)
        falhar("RSA key generation");
    return Chave(k);
}

Chave Chave::dePem(const std::string& pem) {
    Bio b = bioDe(Dados(reinterpret_cast<const std::uint8_t*>(pem.data()), pem.size()));
    EVP_PKEY* k = PEM_read_bio_PrivateKey(b.get(), nullptr, semSenha, nullptr);
    if (!k)
        falhar("private key");
    // The OAEP methods set RSA paddings, so a key of another kind is refused at loading. No Chave
    // owns `k` yet, so it is freed by hand before the throw.
    if (EVP_PKEY_get_base_id(k) != EVP_PKEY_RSA) {
        EVP_PKEY_free(k);
        throw ErroCripto("private key is not an RSA key");
    }
    return Chave(k);
}

std::string Chave::pemPrivada() const {
    Bio b(BIO_new(BIO_s_mem()));
    if (!b || PEM_write_bio_PrivateKey(b.get(), m_k, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        falhar("PEM_write_bio_PrivateKey");
    return textoBio(b.get());
}

Bytes Chave::publicaDer() const {
    // With a null pointer i2d_PUBKEY allocates the buffer itself, so it is copied and then
    // released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int n = i2d_PUBKEY(m_k, &der);
    if (n <= 0)
        falhar("i2d_PUBKEY");
    Bytes r(der, der + n);
    OPENSSL_free(der);
    return r;
}

// For RSA this is the modulus length, which is also the size of one encrypted block: 256 for a
// 2048-bit key.
std::size_t Chave::bytes() const {
    return m_k ? static_cast<std::size_t>(EVP_PKEY_get_size(m_k)) : 0;
}

Bytes Chave::cifrarOaep(Dados plano) const {
    // OAEP with SHA-1 takes 42 bytes of each block (twice 20 plus 2). A 2048-bit key therefore
    // holds 214 bytes per block, and 300 bytes are split into 214 and 86, giving 512 encrypted
    // bytes. Empty input gives empty output.
    const std::size_t bloco = bytes() - 42;
    CtxPkey ctx(EVP_PKEY_CTX_new(m_k, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1)
        falhar("RSA-OAEP");
    Bytes r;
    for (std::size_t i = 0; i < plano.size(); i += bloco) {
        const Dados parte = plano.subspan(i, std::min(bloco, plano.size() - i));
        // Room for the block on the way in, bytes actually written on the way out; `r` is then cut
        // to match.
        std::size_t n = bytes();
        const std::size_t antes = r.size();
        r.resize(antes + n);
        if (EVP_PKEY_encrypt(ctx.get(), r.data() + antes, &n, parte.data(), parte.size()) != 1)
            falhar("RSA-OAEP encrypt");
        r.resize(antes + n);
    }
    return r;
}

Bytes Chave::decifrarOaep(Dados cifrado) const {
    const std::size_t bloco = bytes();
    // The zero test comes first because it keeps the remainder from dividing by zero when there is
    // no key.
    if (bloco == 0 || cifrado.size() % bloco != 0)
        throw ErroCripto("RSA-OAEP: data is not a whole number of blocks");
    CtxPkey ctx(EVP_PKEY_CTX_new(m_k, nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1)
        falhar("RSA-OAEP");
    Bytes r;
    for (std::size_t i = 0; i < cifrado.size(); i += bloco) {
        // A decrypted block is shorter than the room given, so `r` is cut after each one and the
        // next starts right behind: 512 bytes that came from 300 give 214, then 86.
        std::size_t n = bloco;
        const std::size_t antes = r.size();
        r.resize(antes + n);
        if (EVP_PKEY_decrypt(ctx.get(), r.data() + antes, &n, cifrado.data() + i, bloco) != 1)
            falhar("RSA-OAEP decrypt");
        r.resize(antes + n);
    }
    return r;
}

Bytes Chave::assinar(Dados dados) const {
    CtxMd ctx(EVP_MD_CTX_new());
    // The first EVP_DigestSign, with a null buffer, only reports the largest signature size; the
    // second signs and sets the real length.
    std::size_t n = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, algoritmos().sha256, nullptr, m_k) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &n, dados.data(), dados.size()) != 1)
        falhar("RSA-SHA256 sign");
    Bytes r(n);
    if (EVP_DigestSign(ctx.get(), r.data(), &n, dados.data(), dados.size()) != 1)
        falhar("RSA-SHA256 sign");
    r.resize(n);
    return r;
}

bool Chave::verificar(Dados dados, Dados assinatura) const {
    CtxMd ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, algoritmos().sha256, nullptr, m_k) != 1)
        falhar("RSA-SHA256 verify");
    // Anything but 1 counts as not verified, including the negative results for a malformed
    // signature. The queue is cleared because a rejected signature is an answer here, not an error
    // to report later.
    const int r = EVP_DigestVerify(ctx.get(), assinatura.data(), assinatura.size(), dados.data(),
                                   dados.size());
    ERR_clear_error();
    return r == 1;
}

// ---- Certificados ----

std::optional<Certificado> Certificado::ler(Dados dados) {
    X509Ptr x;
    {
        // DER is tried first, then PEM. d2i_X509 stops after one certificate, so from a chain only
        // the first is read.
        const unsigned char* p = dados.data();
        x.reset(d2i_X509(nullptr, &p, static_cast<long>(dados.size())));
    }
    if (!x) {
        Bio b = bioDe(dados);
        x.reset(PEM_read_bio_X509(b.get(), nullptr, semSenha, nullptr));
    }
    // Failed attempts leave errors in the queue even when the other format worked.
    ERR_clear_error();
    if (!x)
        return std::nullopt;
    Certificado c;
    unsigned char* der = nullptr;
    // The certificate is encoded again, so `der` is DER whatever the input was and holds this
    // certificate alone; the SHA-1 thumbprint is taken over it.
    const int n = i2d_X509(x.get(), &der);
    if (n <= 0)
        return std::nullopt;
    c.der.assign(der, der + n);
    OPENSSL_free(der);
    c.impressao = sha1(c.der);
    try {
        c.inicio = horario(X509_get0_notBefore(x.get()));
        c.fim = horario(X509_get0_notAfter(x.get()));
    } catch (const ErroCripto&) {
        return std::nullopt;
    }
    X509_NAME* nome = X509_get_subject_name(x.get());
    // The search starts before the first entry (-1) and takes the first common name; without one,
    // nomeComum stays empty.
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i >= 0) {
        const ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i));
        unsigned char* utf8 = nullptr;
        const int m = ASN1_STRING_to_UTF8(&utf8, s);
        if (m > 0)
            c.nomeComum.assign(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(m));
        OPENSSL_free(utf8);
    }
    auto* nomes = static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(x.get(), NID_subject_alt_name, nullptr, nullptr));
    // `nomes` is null when the certificate has no alternative names, and `uris` then stays empty.
    // Only URI entries are kept, because that is where an OPC UA application puts its identity.
    for (int k = 0; nomes && k < sk_GENERAL_NAME_num(nomes); ++k) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, k);
        if (g->type != GEN_URI)
            continue;
        const ASN1_STRING* s = g->d.uniformResourceIdentifier;
        c.uris.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                            static_cast<std::size_t>(ASN1_STRING_length(s)));
    }
    GENERAL_NAMES_free(nomes);
    EVP_PKEY* k = X509_get_pubkey(x.get());
    if (!k)
        return std::nullopt;
    // A key that is not RSA is recorded, not refused, so whoever uses the certificate must look at
    // `rsa` and `bitsChave`.
    c.rsa = EVP_PKEY_get_base_id(k) == EVP_PKEY_RSA;
    c.bitsChave = static_cast<std::size_t>(EVP_PKEY_get_bits(k));
    // X509_get_pubkey returns a reference of its own, which Chave takes over; the key stays valid
    // after `x` is freed.
    c.chave = std::make_shared<Chave>(k);
    ERR_clear_error();
    return c;
}

std::string textoHorario(std::chrono::system_clock::time_point t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // gmtime_r fills a local tm where gmtime would share one between threads. With a four-digit
    // year the text takes 23 of the 40 bytes.
    gmtime_r(&tt, &tm);
    char b[40];
    std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return b;
}

// Builds a self-signed certificate and returns it as DER. The order matters: the names and the
// public key go in before the extensions computed from them, and the signature comes last because
// it covers everything before it.
Bytes criarCertificado(const Chave& chave, const std::string& nomeComum, const std::string& uri,
                       const std::string& host, std::chrono::system_clock::time_point inicio,
                       std::chrono::system_clock::time_point fim) {
    X509Ptr x(X509_new());
    // The version field counts from zero, so 2 means version 3, the one that allows extensions.
    if (!x || X509_set_version(x.get(), 2) != 1)
        falhar("X509_new");
    // A random positive serial of 159 bits.
    BIGNUM* bn = BN_new();
    // With at most 159 bits the top bit of the 20th byte stays clear, so the number is not read as
    // negative and fits the 20 bytes allowed for a serial.
    if (!bn || BN_rand(bn, 159, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        !BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(x.get()))) {
        BN_free(bn);
        falhar("certificate serial");
    }
    BN_free(bn);
    if (!ASN1_TIME_set(X509_getm_notBefore(x.get()),
                       std::chrono::system_clock::to_time_t(inicio)) ||
        !ASN1_TIME_set(X509_getm_notAfter(x.get()), std::chrono::system_clock::to_time_t(fim)))
        falhar("certificate validity");
    X509_NAME* nome = X509_get_subject_name(x.get());
    // The arguments -1, -1, 0 mean: measure the text, append at the end, start a new name
    // component.
    const auto entrada = [&](const char* campo, const std::string& valor) {
        if (!X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8,
                                        reinterpret_cast<const unsigned char*>(valor.c_str()), -1,
                                        -1, 0))
            falhar(std::string("certificate name ") + campo);
    };
    entrada("CN", nomeComum);
    entrada("O", "Korva");
    if (!host.empty())
        entrada("DC", host);
    // The issuer is a copy of the subject, so the subject must be complete by now.
    if (X509_set_issuer_name(x.get(), nome) != 1 || X509_set_pubkey(x.get(), chave.evp()) != 1)
        falhar("certificate subject");
    // The subject key identifier is a hash of the public key set above, and the authority one is
    // read from it, so these two must stay in this order.
    adicionarExtensao(x.get(), NID_subject_key_identifier, "hash");
    adicionarExtensao(x.get(), NID_authority_key_identifier, "keyid:always");
    adicionarExtensao(x.get(), NID_basic_constraints, "critical,CA:FALSE");
    adicionarExtensao(x.get(), NID_key_usage,
                      "critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment,"
                      "keyCertSign");
    adicionarExtensao(x.get(), NID_ext_key_usage, "critical,serverAuth,clientAuth");
    // OpenSSL parses this text as a comma-separated list, so neither `uri` nor `host` may contain
    // a comma. An empty host leaves out the DNS entry, as it does the DC name above.
    adicionarExtensao(x.get(), NID_subject_alt_name,
                      "URI:" + uri + (host.empty() ? std::string() : ",DNS:" + host));
    // X509_sign returns the signature's length, not 1, so success is any positive value.
    if (X509_sign(x.get(), chave.evp(), EVP_sha256()) <= 0)
        falhar("certificate signature");
    unsigned char* der = nullptr;
    const int n = i2d_X509(x.get(), &der);
    if (n <= 0)
        falhar("i2d_X509");
    Bytes r(der, der + n);
    OPENSSL_free(der);
    return r;
}

// Builds a store from the trust list and lets OpenSSL look for a chain from `cert` to one of its
// entries, validity times included. An empty list trusts nothing. `motivo` may be null and is
// written only when the answer is false; an entry that cannot be parsed throws.
bool assinadoPorConfiavel(const Certificado& cert, const std::vector<Certificado>& confiaveis,
                          std::string* motivo) {
    Store store(X509_STORE_new());
    if (!store)
        falhar("X509_STORE_new");
    for (const Certificado& c : confiaveis)
        X509_STORE_add_cert(store.get(), x509De(c.der).get()); // the store keeps its own reference
    ERR_clear_error();
    const X509Ptr folha = x509De(cert.der);
    CtxStore ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), folha.get(), nullptr) != 1)
        falhar("X509_STORE_CTX_init");
    // A certificate in the trust list is trusted as it is, CA or not.
    X509_STORE_CTX_set_flags(ctx.get(), X509_V_FLAG_PARTIAL_CHAIN);
    // X509_verify_cert can also return a negative value, so only 1 counts as trusted.
    const bool ok = X509_verify_cert(ctx.get()) == 1;
    if (!ok && motivo)
        *motivo = X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get()));
    ERR_clear_error();
    return ok;
}

} // namespace korva::opc::cripto
