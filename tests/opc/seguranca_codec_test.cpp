// What a secured channel puts around a message, without cryptography: the
// padding of encrypted chunks, the sequence numbers a receiver accepts, the
// asymmetric security header and the endpoint lists a client chooses from.
#include "cabecalho_seguranca.h"
#include "codec.h"
#include "respostas_exemplo.h"

#include <gtest/gtest.h>

using namespace korva::opc;

namespace {

// Builds data, padding and signature as a sender would, then strips them again. For 8 bytes of
// data, a 32-byte signature and blocks of 16, 8 bytes are added to reach 48, three blocks. With a
// 512-byte signature and blocks of 470 the total goes from 520 to 940: 420 added bytes are more
// than a single size byte can count, which is why those rows set `extra`.
TEST(PreenchimentoSeguro, PaddingFillsTheLastBlockAndIsCheckedWhenRemoved) {
    const struct {
        size_t dados, assinatura, bloco;
        bool extra;
    } casos[] = {
        {8, 32, 16, false},    {9, 32, 16, false},    {23, 32, 16, false}, {24, 32, 16, false},
        {100, 32, 16, false},  {8, 256, 214, false},  {500, 256, 214, false},
        {8, 512, 470, true},   {469, 512, 470, true}, {1000, 512, 470, true},
    };
    for (const auto& c : casos) {
        const size_t n = tamanhoPreenchimento(c.dados, c.assinatura, c.bloco, c.extra);
        // Keeps the padding minimal: a whole superfluous block would still pass the modulo check
        // below.
        EXPECT_LT(n, c.bloco);
        Escritor e;
        for (size_t i = 0; i < c.dados; ++i)
            e.u8(uint8_t(i * 7));
        escreverPreenchimento(e, n, c.extra);
        // Only the length of the signature matters here; its bytes are filler that the padding
        // code has to step over.
        e.bruto(Bytes(c.assinatura, 0xEE));
        Bytes plano = e.dados();
        EXPECT_EQ(plano.size() % c.bloco, 0u) << c.dados << "/" << c.bloco;
        const auto corpo = semPreenchimento(plano, c.assinatura, c.extra);
        ASSERT_EQ(corpo.size(), c.dados) << c.dados << "/" << c.bloco;
        EXPECT_TRUE(std::equal(corpo.begin(), corpo.end(), plano.begin()));
        // A padding byte changed (the first of them) is refused.
        plano[c.dados] ^= 0x01;
        EXPECT_THROW(semPreenchimento(plano, c.assinatura, c.extra), ErroDecodificacao)
            << c.dados << "/" << c.bloco;
    }
    // A padding size past the data.
    Bytes curto(8 + 1 + 32, 0);
    curto[8] = 200;
    EXPECT_THROW(semPreenchimento(curto, 32, false), ErroDecodificacao);
    // 20 bytes cannot even hold the 32-byte signature, so the length must be checked before the
    // signature is subtracted from it.
    EXPECT_THROW(semPreenchimento(Bytes(20, 0), 32, false), ErroDecodificacao);
}

// Feeds each list to a fresh receiver; all numbers but the last must be accepted, since an
// exception in the inner loop fails the test. A list of one shows that the first number may be
// anything. The last two rows show that near the top plain counting on remains valid, and that 0
// may follow the highest value.
TEST(SequenciaSegura, EachChunkMustBeTheNextNumberOrWrapFromTheTop) {
    const struct {
        std::vector<uint32_t> numeros;
        bool aceita; // the last one
    } casos[] = {
        {{7}, true},
        {{7, 8, 9}, true},
        {{7, 9}, false},
        {{7, 7}, false},
        {{7, 6}, false},
        {{4294966272u, 3}, true},  // above 4294966271: wraps below 1024
        {{4294966272u, 1024}, false},
        {{4294966000u, 3}, false}, // too early to wrap
        {{4294967295u, 0}, true},
        {{4294967294u, 4294967295u}, true},
    };
    for (const auto& c : casos) {
        SequenciaRecebida s;
        for (size_t i = 0; i + 1 < c.numeros.size(); ++i)
            s.aceitar(c.numeros[i]);
        if (c.aceita)
            EXPECT_NO_THROW(s.aceitar(c.numeros.back())) << c.numeros.back();
        else
            EXPECT_THROW(s.aceitar(c.numeros.back()), ErroDecodificacao) << c.numeros.back();
    }
    SequenciaRecebida s;
    s.aceitar(10);
    s.reiniciar(); // a new channel starts anywhere
    EXPECT_NO_THROW(s.aceitar(3));
}

// Reads the header of an encrypted OPN, which stays in the clear, and then checks the limits and
// the round trip of that header. The samples are picked by position, so reordering
// respostasExemplo() breaks this test and the next; std::get throws if the message was decoded as
// another kind.
TEST(CabecalhoAssimetrico, ASecuredOpnShowsItsHeaderAndKeepsTheRestClosed) {
    const std::vector<Bytes> m = korva::test::respostasExemplo();
    const auto opn = std::get<ChunkOpnProtegido>(lerMensagem(m[14], 65535).conteudo);
    EXPECT_EQ(opn.canal, 5u);
    EXPECT_EQ(opn.politicaUri, "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    EXPECT_EQ(opn.certificado, 120u);
    EXPECT_EQ(opn.protegido, 256u);
    // Without the channel's keys it is no plain OPN.
    EXPECT_THROW(lerChunkOpn(std::span<const uint8_t>(m[14]).subspan(8)), ErroDecodificacao);

    // A thumbprint that is no SHA-1, a policy URI of any length: refused.
    Escritor e;
    e.u32(5);
    e.texto("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    e.textoNulo();
    // One byte short of the 20 that a SHA-1 thumbprint has.
    e.bytes(Bytes(19, 1));
    EXPECT_THROW(lerChunkAssimetrico(e.dados()), ErroDecodificacao);
    Escritor longo;
    longo.u32(5);
    longo.texto(std::string(300, 'p'));
    longo.textoNulo();
    longo.textoNulo();
    EXPECT_THROW(lerChunkAssimetrico(longo.dados()), ErroDecodificacao);

    // Written and read back.
    Escritor w;
    w.u32(9);
    escreverCabecalhoAssimetrico(w, {kPoliticaNone, Bytes(3, 7), std::nullopt});
    // Stands in for the encrypted part: whatever follows the header must come back untouched, here
    // as four little-endian bytes.
    w.u32(1);
    const ChunkAssimetrico a = lerChunkAssimetrico(w.dados());
    EXPECT_EQ(a.canal, 9u);
    EXPECT_EQ(a.seguranca.certificado, Bytes(3, 7));
    EXPECT_FALSE(a.seguranca.impressao);
    EXPECT_EQ(a.protegido, (Bytes{1, 0, 0, 0}));
    // The offset counts from the start of the whole chunk, including the 8 header bytes that `w`
    // does not contain; the protected part is its last 4 bytes.
    EXPECT_EQ(a.inicioProtegido, 8 + w.tamanho() - 4);
}

TEST(EndpointsServidor, TheListGivesPolicyModeCertificateAndTokenPolicies) {
    const std::vector<Bytes> m = korva::test::respostasExemplo();
    const Resposta r = std::get<Resposta>(lerMensagem(m[15], 65535).conteudo);
    const auto l = std::get<RespostaEndpoints>(r.corpo).endpoints;
    // Fatal on mismatch, because the indexing below would otherwise run past the end of the list.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].modo, 1u);
    EXPECT_EQ(l[0].politicaUri, kPoliticaNone);
    ASSERT_EQ(l[0].tokens.size(), 1u);
    EXPECT_EQ(l[0].tokens[0].id, "anonymous");
    // In OPC UA's numbering, mode 1 is None and 3 is SignAndEncrypt; token type 1, further down,
    // is a user name.
    EXPECT_EQ(l[1].modo, 3u);
    EXPECT_EQ(l[1].uriServidor, "urn:sim:asuan");
    EXPECT_EQ(l[1].certificado, Bytes(64, 0x41));
    EXPECT_EQ(l[1].nivel, 10);
    ASSERT_EQ(l[1].tokens.size(), 2u);
    EXPECT_EQ(l[1].tokens[1].tipo, 1u);
    // A token policy can name a security policy of its own for protecting the password, so it is
    // read separately from the endpoint's.
    EXPECT_EQ(l[1].tokens[1].politicaUri,
              "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep");
    // CreateSession keeps the server's nonce for the login.
    const Resposta s = std::get<Resposta>(lerMensagem(m[3], 65535).conteudo);
    EXPECT_EQ(std::get<RespostaCriarSessao>(s.corpo).nonce, Bytes(32, 'n'));
}

TEST(PoliticasSeguranca, NamesAndUrisOfThePoliciesAndModes) {
    for (const char* n : {"None", "Basic256Sha256", "Aes128_Sha256_RsaOaep"}) {
        const Politica* p = politicaPorNome(n);
        ASSERT_TRUE(p) << n;
        // Compares pointers: both lookups must lead to the same entry, not merely to equal ones.
        EXPECT_EQ(politicaPorUri(p->uri), p);
    }
    // Key lengths are in bytes: 32 for AES-256, 16 for AES-128.
    EXPECT_EQ(politicaPorNome("Basic256Sha256")->chaveCifra, 32u);
    EXPECT_EQ(politicaPorNome("Aes128_Sha256_RsaOaep")->chaveCifra, 16u);
    EXPECT_FALSE(politicaPorNome("Basic128Rsa15"));
    EXPECT_EQ(modoPorNome("SignAndEncrypt"), ModoSeguranca::AssinarCifrar);
    EXPECT_FALSE(modoPorNome("Encrypt"));
    EXPECT_EQ(textoStatusSeguranca(0x801F0000u), "BadUserAccessDenied (0x801F0000)");
    // A code the function has no name for is still shown, as bare hexadecimal.
    EXPECT_EQ(textoStatusSeguranca(0x80AB0000u), "0x80AB0000");
}

} // namespace
