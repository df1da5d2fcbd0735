/*
 * Builds and opens the chunks of one secure channel, signing and encrypting as the policy and mode
 * ask, or passing them plain when protegido() is false. Opening or renewing goes in a fixed order:
 * novoNonce(), chunkAbrirCanal(), abrirChunkAbrirCanal() on the answer, then instalarToken() with
 * the server's nonce. The opening exchange uses the RSA keys of both certificates; the token's
 * symmetric keys, derived from the two nonces, then serve chunksMensagem() and abrirChunk(). Those
 * keys are held per token in m_chaves, so messages can be handled only after their token is
 * installed.
 */
#include "seguranca_canal.h"

#include "codec_interno.h"
#include "transporte.h"

#include <algorithm>

namespace korva::opc {

namespace {

constexpr std::size_t kCabecalhoSimetrico = 16; // chunk header, channel id, token id
// Sequence number and request id, four bytes each; encryption starts with them.
constexpr std::size_t kSequencia = 8;

[[noreturn]] void recusar(const std::string& texto) {
    throw ErroOpc(OPC_ERRO_PROTOCOLO, texto, true);
}

// The first certificate of a ByteString that may hold a chain.
bool mesmoCertificado(const Bytes& recebido, const Bytes& esperado) {
    // Only the leading bytes are compared: with a 900-byte certificate expected and a 2000-byte
    // chain received, the first 900 must match. The size test keeps the span inside the received
    // data.
    return recebido.size() >= esperado.size() &&
           cripto::iguais(cripto::Dados(recebido.data(), esperado.size()), esperado);
}

void escreverCabecalho(Escritor& e, const char* tipo, char final) {
    e.u8(static_cast<std::uint8_t>(tipo[0]));
    e.u8(static_cast<std::uint8_t>(tipo[1]));
    e.u8(static_cast<std::uint8_t>(tipo[2]));
    e.u8(static_cast<std::uint8_t>(final));
    // Placeholder for the chunk size at offset 4, filled in once the length is known and before
    // signing, since the signature covers this header.
    e.u32(0);
}

} // namespace

Bytes chunkInteiro(const CabecalhoChunk& c, std::span<const std::uint8_t> resto) {
    Escritor e;
    escreverCabecalho(e, c.tipo, c.final);
    e.corrigirU32(4, c.tamanho);
    e.bruto(resto);
    return std::move(e.dados());
}

// The policy is kept by pointer, so it must outlive this object.
SegurancaCanal::SegurancaCanal(const Politica& politica, ModoSeguranca modo,
                               std::shared_ptr<const IdentidadePropria> propria,
                               cripto::Certificado servidor)
    : m_politica(&politica), m_modo(modo), m_propria(std::move(propria)),
      m_servidor(std::make_shared<const cripto::Certificado>(std::move(servidor))) {}

Bytes SegurancaCanal::novoNonce() {
    // Kept as a member because instalarToken needs the same nonce when the answer arrives; a new
    // call before then would make the two sides derive different keys.
    m_nonceCliente = protegido() ? cripto::aleatorio(m_politica->nonce) : Bytes();
    return m_nonceCliente;
}

Bytes SegurancaCanal::chunkAbrirCanal(std::uint32_t canal, std::uint32_t numero,
                                      std::uint32_t pedido,
                                      std::span<const std::uint8_t> corpo) const {
    Escritor e;
    escreverCabecalho(e, "OPN", 'F');
    e.u32(canal);
    if (!protegido()) {
        escreverCabecalhoAssimetrico(e, CabecalhoAssimetrico{kPoliticaNone, {}, {}});
        e.u32(numero);
        e.u32(pedido);
        e.bruto(corpo);
        e.corrigirU32(4, static_cast<std::uint32_t>(e.tamanho()));
        return std::move(e.dados());
    }
    escreverCabecalhoAssimetrico(
        e,
        CabecalhoAssimetrico{m_politica->uri, m_propria->certificado.der, m_servidor->impressao});
    // Everything before this offset stays readable, as the receiver needs the policy and
    // certificates in it to decrypt the rest.
    const std::size_t inicio = e.tamanho();
    // Two keys set the sizes: blocks follow the server's key, which encrypts, and the signature
    // follows the station's key, which signs. The two may differ in length.
    const std::size_t blocoCifrado = m_servidor->chave->bytes();
    const std::size_t blocoPlano = blocoCifrado - kSobraOaep;
    const std::size_t assinatura = m_propria->chave->bytes();
    // Above 2048 bits (256 bytes) the padding can be longer than one byte can count, so its size
    // takes a second byte.
    const bool extra = blocoCifrado > 256;
    e.u32(numero);
    e.u32(pedido);
    e.bruto(corpo);
    const std::size_t preenchimento =
        tamanhoPreenchimento(e.tamanho() - inicio, assinatura, blocoPlano, extra);
    escreverPreenchimento(e, preenchimento, extra);
    const std::size_t plano = e.tamanho() - inicio + assinatura;
    // The header must already hold the encrypted size when it is signed. Padding has made the
    // plain part a whole number of blocks, so two plain blocks with a 256-byte key give inicio +
    // 512.
    e.corrigirU32(4, static_cast<std::uint32_t>(inicio + plano / blocoPlano * blocoCifrado));
    Bytes assinado = m_propria->chave->assinar(e.dados());
    e.bruto(assinado);
    Bytes& tudo = e.dados();
    // The signature is encrypted together with the content.
    const Bytes cifrado =
        m_servidor->chave->cifrarOaep(cripto::Dados(tudo.data() + inicio, tudo.size() - inicio));
    tudo.resize(inicio);
    tudo.insert(tudo.end(), cifrado.begin(), cifrado.end());
    return std::move(tudo);
}

ChunkSimetrico SegurancaCanal::abrirChunkAbrirCanal(std::span<const std::uint8_t> chunk) const {
    if (!protegido())
        return lerChunkOpn(chunk.subspan(8));
    const ChunkAssimetrico a = lerChunkAssimetrico(chunk.subspan(8));
    if (a.seguranca.politicaUri != m_politica->uri)
        recusar("the server answered under another security policy: " + a.seguranca.politicaUri);
    if (!a.seguranca.certificado || !mesmoCertificado(*a.seguranca.certificado, m_servidor->der))
        recusar("the server signed its answer with another certificate");
    if (!a.seguranca.impressao ||
        !cripto::iguais(*a.seguranca.impressao, m_propria->certificado.impressao))
        recusar("the server's answer is meant for another certificate");
    Bytes plano;
    try {
        plano = m_propria->chave->decifrarOaep(a.protegido);
    } catch (const cripto::ErroCripto& e) {
        recusar(std::string("the server's answer does not decrypt: ") + e.what());
    }
    const std::size_t assinatura = m_servidor->chave->bytes();
    // Without this test the subtractions below would wrap around on a short answer.
    if (plano.size() < assinatura + kSequencia)
        recusar("the server's answer is too short for its signature");
    // The server signed the clear header followed by the plain content, so that sequence is put
    // together again, without the signature itself.
    Bytes assinado(chunk.begin(), chunk.begin() + static_cast<long>(a.inicioProtegido));
    assinado.insert(assinado.end(), plano.begin(), plano.end() - static_cast<long>(assinatura));
    if (!m_servidor->chave->verificar(
            assinado, cripto::Dados(plano.data() + plano.size() - assinatura, assinatura)))
        recusar("the server's answer has a wrong signature");
    // The answer was encrypted with the station's key, so here its size decides on the extra byte,
    // the reverse of chunkAbrirCanal. Padding is read only after the signature has been verified.
    const bool extra = m_propria->chave->bytes() > 256;
    ChunkSimetrico c = lerSequenciaECorpo(semPreenchimento(plano, assinatura, extra));
    c.canal = a.canal;
    return c;
}

void SegurancaCanal::instalarToken(std::uint32_t token, const Bytes& nonceServidor) {
    m_tokenAtual = token;
    if (!protegido())
        return;
    if (nonceServidor.size() != m_politica->nonce || m_nonceCliente.size() != m_politica->nonce)
        recusar("the server's nonce has " + std::to_string(nonceServidor.size()) + " bytes, not " +
                std::to_string(m_politica->nonce));
    const std::size_t a = m_politica->chaveAssinatura;
    const std::size_t c = m_politica->chaveCifra;
    const std::size_t b = m_politica->blocoCifra;
    // The client's keys come from the server's nonce as secret, the server's
    // from the client's.
    Bytes cliente = cripto::pSha256(nonceServidor, m_nonceCliente, a + c + b);
    Bytes servidor = cripto::pSha256(m_nonceCliente, nonceServidor, a + c + b);
    // At most one earlier token is kept, so messages the server sent just before a renewal still
    // open. With 7 and 8 held, installing 9 drops 7.
    while (m_chaves.size() > 1)
        m_chaves.erase(m_chaves.begin());
    const auto parte = [](const Bytes& chaves, std::size_t de, std::size_t n) {
        return cripto::Dados(chaves.data() + de, n);
    };
    // Each derived block is cut in order into signing key, cipher key and IV: with lengths 32, 32
    // and 16 these are bytes 0-31, 32-63 and 64-79.
    Chaves& k = m_chaves[token];
    k.assinarEnvio = std::make_unique<cripto::Hmac>(parte(cliente, 0, a));
    k.cifrarEnvio = std::make_unique<cripto::CifraCbc>(parte(cliente, a, c), true);
    k.ivEnvio.assign(cliente.begin() + static_cast<long>(a + c), cliente.end());
    k.assinarRecepcao = std::make_unique<cripto::Hmac>(parte(servidor, 0, a));
    k.decifrarRecepcao = std::make_unique<cripto::CifraCbc>(parte(servidor, a, c), false);
    k.ivRecepcao.assign(servidor.begin() + static_cast<long>(a + c), servidor.end());
    cripto::apagar(cliente);
    cripto::apagar(servidor);
}

const SegurancaCanal::Chaves& SegurancaCanal::chaves(std::uint32_t token) const {
    auto it = m_chaves.find(token);
    if (it == m_chaves.end())
        recusar("message under an unknown token " + std::to_string(token));
    return it->second;
}

// Largest piece of body that fits a chunk of the given size with its overhead. The chunk size must
// exceed that overhead, because the subtractions are unsigned.
std::size_t SegurancaCanal::corpoMaximo(std::size_t tamanhoChunk) const {
    const std::size_t fixos = kCabecalhoSimetrico + kSequencia;
    if (!protegido())
        return tamanhoChunk - fixos;
    const std::size_t assinatura = m_politica->assinaturaSimetrica;
    if (!cifra())
        return tamanhoChunk - fixos - assinatura;
    const std::size_t bloco = m_politica->blocoCifra;
    // Only whole blocks can be used, and the last 1 is the padding size byte. For 8192 bytes,
    // 16-byte blocks and a 32-byte signature: 8176 - 8 - 32 - 1 = 8135.
    const std::size_t cifrado = (tamanhoChunk - kCabecalhoSimetrico) / bloco * bloco;
    return cifrado - kSequencia - assinatura - 1;
}

std::vector<Bytes>
SegurancaCanal::chunksMensagem(const char* tipo, std::uint32_t canal, std::uint32_t token,
                               std::uint32_t pedido, std::span<const std::uint8_t> corpo,
                               std::size_t tamanhoChunk,
                               const std::function<std::uint32_t()>& numero) const {
    const std::size_t maximo = corpoMaximo(tamanhoChunk);
    const Chaves* k = protegido() ? &chaves(token) : nullptr;
    std::vector<Bytes> chunks;
    std::size_t feito = 0;
    // The body is tested at the end, so an empty one still gives one final chunk. With room for
    // 8168 bytes, a body of 20000 becomes chunks of 8168, 8168 and 3664, marked C, C and F.
    do {
        const std::size_t n = std::min(maximo, corpo.size() - feito);
        const bool ultimo = feito + n == corpo.size();
        Escritor e;
        escreverCabecalho(e, tipo, ultimo ? 'F' : 'C');
        e.u32(canal);
        e.u32(token);
        // numero() is called once per chunk, so each has its own sequence number while all share
        // the request id.
        e.u32(numero());
        e.u32(pedido);
        e.bruto(corpo.subspan(feito, n));
        feito += n;
        if (k) {
            const std::size_t assinatura = m_politica->assinaturaSimetrica;
            std::size_t total = e.tamanho() + assinatura;
            if (cifra()) {
                const std::size_t p = tamanhoPreenchimento(
                    e.tamanho() - kCabecalhoSimetrico, assinatura, m_politica->blocoCifra, false);
                escreverPreenchimento(e, p, false);
                total = e.tamanho() + assinatura;
            }
            e.corrigirU32(4, static_cast<std::uint32_t>(total));
            // The size is final by now, and the MAC is taken over header and plain content;
            // encryption afterwards covers the MAC too.
            const Bytes mac = (*k->assinarEnvio)(e.dados());
            e.bruto(mac);
            if (cifra()) {
                Bytes& tudo = e.dados();
                // Every chunk starts from the token's IV instead of continuing the previous chunk,
                // so each can be decrypted by itself.
                const Bytes cifrado =
                    (*k->cifrarEnvio)(k->ivEnvio, cripto::Dados(tudo.data() + kCabecalhoSimetrico,
                                                                tudo.size() - kCabecalhoSimetrico));
                std::copy(cifrado.begin(), cifrado.end(), tudo.begin() + kCabecalhoSimetrico);
            }
        } else {
            e.corrigirU32(4, static_cast<std::uint32_t>(e.tamanho()));
        }
        chunks.push_back(std::move(e.dados()));
    } while (feito < corpo.size());
    return chunks;
}

ChunkSimetrico SegurancaCanal::abrirChunk(std::span<const std::uint8_t> chunk) const {
    if (!protegido())
        return lerChunkMsg(chunk.subspan(8));
    interno::Leitor l(chunk.subspan(8));
    const std::uint32_t canal = l.u32();
    const std::uint32_t token = l.u32();
    // The token is read from the clear header because it selects the keys; during a renewal this
    // may be the earlier one.
    const Chaves& k = chaves(token);
    const std::size_t assinatura = m_politica->assinaturaSimetrica;
    const std::span<const std::uint8_t> protegida = chunk.subspan(kCabecalhoSimetrico);
    Bytes plano;
    std::span<const std::uint8_t> conteudo;
    if (cifra()) {
        // CBC needs whole blocks, and the minimum of signature, sequence part and one padding byte
        // keeps the subtraction below from wrapping.
        if (protegida.size() % m_politica->blocoCifra != 0 ||
            protegida.size() < assinatura + kSequencia + 1)
            recusar("encrypted chunk of a wrong size");
        plano = (*k.decifrarRecepcao)(k.ivRecepcao, protegida);
        // The MAC covers the clear header and the decrypted content including padding, so it is
        // checked before semPreenchimento relies on the padding bytes.
        const Bytes mac =
            (*k.assinarRecepcao)(chunk.first(kCabecalhoSimetrico),
                                 cripto::Dados(plano.data(), plano.size() - assinatura));
        if (!cripto::iguais(mac,
                            cripto::Dados(plano.data() + plano.size() - assinatura, assinatura)))
            recusar("a message of the server has a wrong signature");
        conteudo = semPreenchimento(plano, assinatura, false);
    } else {
        if (protegida.size() < assinatura + kSequencia)
            recusar("signed chunk too short");
        // Offset of the signature from the start of the chunk; all that comes before it, header
        // included, is signed.
        const std::size_t fim = chunk.size() - assinatura;
        const Bytes mac = (*k.assinarRecepcao)(chunk.first(fim));
        if (!cripto::iguais(mac, chunk.subspan(fim)))
            recusar("a message of the server has a wrong signature");
        conteudo = chunk.subspan(kCabecalhoSimetrico, fim - kCabecalhoSimetrico);
    }
    ChunkSimetrico c = lerSequenciaECorpo(conteudo);
    c.canal = canal;
    c.token = token;
    return c;
}

} // namespace korva::opc
