/*
 * Holds the table of supported security policies and reads and writes the parts of an OPC UA chunk
 * that surround its body: the asymmetric security header, the sequence header and the padding. No
 * cryptography happens here; callers pass signature and block sizes in. Once a chunk is decrypted,
 * semPreenchimento cuts off signature and padding, and its result still starts with the 8 bytes
 * that lerSequenciaECorpo splits off. Malformed input ends in ErroDecodificacao, while an unknown
 * policy or mode name gives an empty result.
 */
#include "cabecalho_seguranca.h"

#include "codec_interno.h"

namespace korva::opc {

using interno::Leitor;

namespace {

// "None" must stay first, because politicaNone() returns entry 0. The lookups return pointers into
// this table, which stay valid as long as the program runs.
constexpr Politica kPoliticas[] = {
    {"None", kPoliticaNone, 0, 0, 0, 0, 0, 0, 0},
    {"Basic256Sha256", "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256", 32, 32, 16, 32,
     32, 2048, 4096},
    {"Aes128_Sha256_RsaOaep", "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep",
     32, 16, 16, 32, 32, 2048, 4096},
};

constexpr std::size_t kUriMaxima = 256;
constexpr std::size_t kImpressao = 20;                        // SHA-1
constexpr std::uint32_t kSequenciaAntesDaVolta = 4294966271u; // UInt32 max - 1024

} // namespace

const Politica& politicaNone() {
    return kPoliticas[0];
}

// The match is exact and case-sensitive. An unknown name gives null and does not fall back to
// "None".
const Politica* politicaPorNome(std::string_view nome) {
    for (const Politica& p : kPoliticas)
        if (nome == p.nome)
            return &p;
    return nullptr;
}

const Politica* politicaPorUri(std::string_view uri) {
    for (const Politica& p : kPoliticas)
        if (uri == p.uri)
            return &p;
    return nullptr;
}

std::optional<ModoSeguranca> modoPorNome(std::string_view nome) {
    if (nome == "None")
        return ModoSeguranca::Nenhum;
    if (nome == "Sign")
        return ModoSeguranca::Assinar;
    if (nome == "SignAndEncrypt")
        return ModoSeguranca::AssinarCifrar;
    return std::nullopt;
}

const char* nomeModo(ModoSeguranca m) {
    switch (m) {
    case ModoSeguranca::Nenhum:
        return "None";
    case ModoSeguranca::Assinar:
        return "Sign";
    case ModoSeguranca::AssinarCifrar:
        return "SignAndEncrypt";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "?";
}

std::string textoStatusSeguranca(std::uint32_t status) {
    static constexpr struct {
        std::uint32_t codigo;
        const char* nome;
    } kNomes[] = {
        {0x80120000u, "BadCertificateInvalid"},
        {0x80130000u, "BadSecurityChecksFailed"},
        {0x80140000u, "BadCertificateTimeInvalid"},
        {0x80170000u, "BadCertificateUriInvalid"},
        {0x80180000u, "BadCertificateUseNotAllowed"},
        {0x801A0000u, "BadCertificateUntrusted"},
        {0x801B0000u, "BadCertificateRevocationUnknown"},
        {0x801D0000u, "BadCertificateRevoked"},
        {0x801F0000u, "BadUserAccessDenied"},
        {0x80200000u, "BadIdentityTokenInvalid"},
        {0x80210000u, "BadIdentityTokenRejected"},
        {0x80240000u, "BadNonceInvalid"},
        {0x80540000u, "BadSecurityModeRejected"},
        {0x80550000u, "BadSecurityPolicyRejected"},
        {0x80570000u, "BadUserSignatureInvalid"},
        {0x80580000u, "BadApplicationSignatureInvalid"},
    };
    // The names are compared on the upper 16 bits alone, so 0x80130400 is still found as
    // BadSecurityChecksFailed while the number shown keeps the low bits.
    const std::string numero = textoStatus(status);
    for (const auto& n : kNomes)
        if ((status & 0xFFFF0000u) == n.codigo)
            return std::string(n.nome) + " (" + numero + ")";
    return numero;
}

// An absent field is still written, as a null string, because the reader takes the three fields by
// position.
void escreverCabecalhoAssimetrico(Escritor& e, const CabecalhoAssimetrico& c) {
    e.texto(c.politicaUri);
    if (c.certificado)
        e.bytes(*c.certificado);
    else
        e.textoNulo();
    if (c.impressao)
        e.bytes(*c.impressao);
    else
        e.textoNulo();
}

ChunkAssimetrico lerChunkAssimetrico(std::span<const std::uint8_t> resto) {
    Leitor l(resto);
    ChunkAssimetrico c;
    c.canal = l.u32();
    const std::optional<std::string> politica = l.texto();
    if (!politica || politica->size() > kUriMaxima)
        throw ErroDecodificacao("security policy URI missing or too long");
    c.seguranca.politicaUri = *politica;
    // ByteStrings: null (-1) and empty both mean "none".
    if (std::optional<std::string> cert = l.texto(); cert && !cert->empty())
        c.seguranca.certificado = Bytes(cert->begin(), cert->end());
    if (std::optional<std::string> imp = l.texto(); imp && !imp->empty()) {
        if (imp->size() != kImpressao)
            throw ErroDecodificacao("receiver thumbprint is not 20 bytes");
        c.seguranca.impressao = Bytes(imp->begin(), imp->end());
    }
    // Offset from the start of the whole chunk, where 8 bytes of message header precede resto.
    // With 500 bytes in resto and 300 still unread, the protected part starts at 8 + 200 = 208.
    c.inicioProtegido = 8 + (resto.size() - l.resta());
    auto protegido = l.restante();
    c.protegido.assign(protegido.begin(), protegido.end());
    return c;
}

// Expects signature and padding to be gone already: whatever follows the two numbers becomes the
// body.
ChunkSimetrico lerSequenciaECorpo(std::span<const std::uint8_t> plano) {
    Leitor l(plano);
    ChunkSimetrico c;
    c.numero = l.u32();
    c.pedido = l.u32();
    auto corpo = l.restante();
    c.corpo.assign(corpo.begin(), corpo.end());
    return c;
}

std::size_t tamanhoPreenchimento(std::size_t dados, std::size_t assinatura, std::size_t bloco,
                                 bool extra) {
    // Counts the size byte, and the high byte if there is one, as well as data and signature. For
    // 100 data bytes, a 32-byte signature and 16-byte blocks this is 133, so 11 padding bytes fill
    // up 144. With 111 data bytes it is 144 at once, and the outer remainder turns 16 into 0. The
    // block size must not be zero.
    const std::size_t fixos = dados + 1 + (extra ? 1 : 0) + assinatura;
    return (bloco - fixos % bloco) % bloco;
}

void escreverPreenchimento(Escritor& e, std::size_t tamanho, bool extra) {
    // PaddingSize, then that many bytes of the same value (its low byte), then
    // the high byte when the key needs it.
    const auto baixo = static_cast<std::uint8_t>(tamanho & 0xFF);
    // Runs tamanho + 1 times, the first byte being the size itself. A size of 300 (0x012C) with
    // extra gives 301 bytes of 0x2C, then 0x01.
    for (std::size_t i = 0; i <= tamanho; ++i)
        e.u8(baixo);
    if (extra)
        e.u8(static_cast<std::uint8_t>(tamanho >> 8));
}

std::span<const std::uint8_t> semPreenchimento(std::span<const std::uint8_t> plano,
                                               std::size_t assinatura, bool extra) {
    // The 8 added below are the sequence header. This minimum also keeps the subtractions from fim
    // further down from wrapping below zero.
    const std::size_t minimo = assinatura + 1 + (extra ? 1 : 0);
    if (plano.size() < minimo + 8)
        throw ErroDecodificacao("secured chunk too short");
    // The padding is read backwards from the signature, since its length stands at its end. In 144
    // bytes with a 32-byte signature, fim is 112; a last byte of 11 puts inicio at 100.
    std::size_t fim = plano.size() - assinatura; // end of the padding
    std::size_t tamanho = 0;
    if (extra) {
        tamanho = static_cast<std::size_t>(plano[fim - 1]) << 8;
        --fim;
    }
    const std::uint8_t baixo = plano[fim - 1];
    tamanho |= baixo;
    // Padding and size byte may not reach into the 8-byte sequence header, so the result holds at
    // least that header.
    if (tamanho + 1 > fim - 8)
        throw ErroDecodificacao("padding longer than the chunk");
    const std::size_t inicio = fim - tamanho - 1;
    for (std::size_t i = inicio; i < fim; ++i)
        if (plano[i] != baixo)
            throw ErroDecodificacao("padding bytes are wrong");
    return plano.first(inicio);
}

void SequenciaRecebida::aceitar(std::uint32_t numero) {
    // The first number is accepted whatever it is; the later ones are measured against it.
    if (m_ultimo) {
        const std::uint32_t u = *m_ultimo;
        // The maximum has no plain successor, since u + 1 would wrap to 0; that step falls under
        // the rule below.
        const bool seguinte = u != 0xFFFFFFFFu && numero == u + 1;
        // The count may restart early: after 4294966272 both 4294966273 and 5 pass, but after
        // 4294966271 only 4294966272 does.
        const bool volta = u > kSequenciaAntesDaVolta && numero < 1024;
        if (!seguinte && !volta)
            throw ErroDecodificacao("sequence number " + std::to_string(numero) + " after " +
                                    std::to_string(u));
    }
    // Reached only by an accepted number, so a rejected one leaves the state as it was.
    m_ultimo = numero;
}

} // namespace korva::opc
