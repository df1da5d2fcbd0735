#pragma once
// What a secured channel puts on the wire around a message, without the
// cryptography: the security policies and their sizes, the asymmetric
// security header of OPN chunks, the padding of encrypted chunks and the
// sequence numbers a receiver must see. Pure, like the codec: bytes in,
// values out, ErroDecodificacao for anything malformed.
#include "codec.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korva::opc {

inline constexpr const char* kPoliticaNone = "http://opcfoundation.org/UA/SecurityPolicy#None";

// MessageSecurityMode on the wire.
enum class ModoSeguranca : std::uint32_t { Nenhum = 1, Assinar = 2, AssinarCifrar = 3 };

// A security policy: what its algorithms need in bytes. Both RSA policies
// here sign asymmetrically with RSA PKCS#1 v1.5 over SHA-256, encrypt
// asymmetrically with RSA-OAEP (SHA-1), sign symmetrically with HMAC-SHA256
// and derive keys with P_SHA256; they differ in the AES key.
struct Politica {
    const char* nome; // as the settings name it: "Basic256Sha256"
    const char* uri;
    std::size_t chaveAssinatura;     // derived HMAC key
    std::size_t chaveCifra;          // derived AES key
    std::size_t blocoCifra;          // AES block, also the derived IV
    std::size_t assinaturaSimetrica; // HMAC-SHA256 output
    std::size_t nonce;               // client and server nonces
    std::size_t bitsMinimos;         // RSA keys accepted
    std::size_t bitsMaximos;
    bool nenhuma() const { return chaveCifra == 0; }
};

inline constexpr const char* kAlgoritmoAssinaturaRsaSha256 =
    "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
inline constexpr const char* kAlgoritmoCifraRsaOaep = "http://www.w3.org/2001/04/xmlenc#rsa-oaep";
// RSA-OAEP with SHA-1 takes 42 bytes of each block.
inline constexpr std::size_t kSobraOaep = 42;

const Politica& politicaNone();
// By the settings' name ("None", "Basic256Sha256", "Aes128_Sha256_RsaOaep") or by URI.
const Politica* politicaPorNome(std::string_view nome);
const Politica* politicaPorUri(std::string_view uri);
std::optional<ModoSeguranca> modoPorNome(std::string_view nome);
const char* nomeModo(ModoSeguranca m);

// "BadUserAccessDenied (0x801F0000)": the name of a status code a secured
// connection or a login may end with, else its number alone.
std::string textoStatusSeguranca(std::uint32_t status);

// ---- OPN chunks ----

struct CabecalhoAssimetrico {
    std::string politicaUri;
    std::optional<Bytes> certificado; // the sender's, DER
    std::optional<Bytes> impressao;   // SHA-1 of the receiver's certificate (20 bytes)
};
void escreverCabecalhoAssimetrico(Escritor& e, const CabecalhoAssimetrico& c);

// An OPN chunk after its 8-byte header: channel id and security header read,
// the rest (sequence header onward, encrypted unless the policy is None)
// left as it came. `inicioProtegido` is where that rest starts in the whole
// chunk (header included), the part a signature covers before it.
struct ChunkAssimetrico {
    std::uint32_t canal = 0;
    CabecalhoAssimetrico seguranca;
    std::size_t inicioProtegido = 0;
    Bytes protegido;
};
ChunkAssimetrico lerChunkAssimetrico(std::span<const std::uint8_t> resto);

// The sequence header and body of a chunk whose security is already removed.
ChunkSimetrico lerSequenciaECorpo(std::span<const std::uint8_t> plano);

// ---- Padding of encrypted chunks ----

// The padding of a chunk whose encrypted part holds `dados` bytes (sequence
// header and body) and a signature of `assinatura` bytes, in blocks of
// `bloco`: the number of padding bytes after the PaddingSize byte. `extra`:
// the encrypting key is longer than 2048 bits, so an ExtraPaddingSize byte
// follows.
std::size_t tamanhoPreenchimento(std::size_t dados, std::size_t assinatura, std::size_t bloco,
                                 bool extra);
void escreverPreenchimento(Escritor& e, std::size_t tamanho, bool extra);
// The decrypted plaintext of a chunk without its signature and padding: the
// sequence header and body. Throws when the padding bytes disagree.
std::span<const std::uint8_t> semPreenchimento(std::span<const std::uint8_t> plano,
                                               std::size_t assinatura, bool extra);

// ---- Sequence numbers ----

// The sequence numbers of one channel's received chunks: each one more than
// the one before, wrapping only from above 4294966271 to below 1024.
class SequenciaRecebida {
public:
    // Throws ErroDecodificacao when `numero` is not the next one.
    void aceitar(std::uint32_t numero);
    void reiniciar() { m_ultimo.reset(); }

private:
    std::optional<std::uint32_t> m_ultimo;
};

} // namespace korva::opc
