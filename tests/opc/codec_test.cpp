// The OPC UA binary codec: what the well-formed messages decode to, NodeId
// texts, and the conversion of a text to each data type's Variant.
#include "codec.h"
#include "respostas_exemplo.h"

#include <gtest/gtest.h>

using namespace korva::opc;

namespace {

// Messages are picked by their position in respostasExemplo(), so one added in the middle there
// shifts the later indexes used here. std::get throws std::bad_variant_access when a message
// decodes to another type, which fails the test without a separate check.
TEST(CodecOpc, WellFormedMessagesDecode) {
    const std::vector<Bytes> m = korva::test::respostasExemplo();
    ASSERT_EQ(m.size(), 16u);
    const auto ack = std::get<Ack>(lerMensagem(m[0], 65535).conteudo);
    EXPECT_EQ(ack.bufferRecepcao, 65535u);
    const auto erro = std::get<Erro>(lerMensagem(m[1], 65535).conteudo);
    EXPECT_EQ(erro.codigo, 0x80070000u);
    EXPECT_EQ(erro.motivo, "decoding error");
    const auto canal =
        std::get<RespostaAbrirCanal>(std::get<Resposta>(lerMensagem(m[2], 65535).conteudo).corpo);
    EXPECT_EQ(canal.canal, 5u);
    EXPECT_EQ(canal.token, 9u);
    EXPECT_EQ(canal.vidaMs, 2500u);
    const auto sessao =
        std::get<RespostaCriarSessao>(std::get<Resposta>(lerMensagem(m[3], 65535).conteudo).corpo);
    EXPECT_EQ(sessao.politicaAnonima, "anonymous");
    EXPECT_EQ(sessao.autenticacao.forma, NodeId::Forma::Opaco);
    const auto browse =
        std::get<RespostaBrowse>(std::get<Resposta>(lerMensagem(m[5], 65535).conteudo).corpo);
    ASSERT_EQ(browse.resultados.size(), 1u);
    EXPECT_EQ(browse.resultados[0].continuacao, "cont1");
    ASSERT_EQ(browse.resultados[0].referencias.size(), 3u);
    EXPECT_EQ(browse.resultados[0].referencias[2].nome.nome, "Data[2]");
    EXPECT_EQ(browse.resultados[0].referencias[2].classe, 2u);
    const auto traduzir =
        std::get<RespostaTraduzir>(std::get<Resposta>(lerMensagem(m[6], 65535).conteudo).corpo);
    EXPECT_TRUE(traduzir.resultados.at(0).alvos.empty()); // known only by namespace URI
    const auto leitura =
        std::get<RespostaLeitura>(std::get<Resposta>(lerMensagem(m[7], 65535).conteudo).corpo);
    ASSERT_EQ(leitura.valores.size(), 9u);
    // In the order the sample writes them: Boolean true, Byte 49, Int16 0xFFFF as -1, Float bits
    // 0x40A00000 as 1.25 * 4 = 5, then Double, String, NodeId and an Int32 array joined with
    // semicolons. The ninth carries a status and no value, so its text is empty.
    const char* textos[] = {"1", "49", "-1", "5", "21.35", "texto", "i=4", "1;2;3", ""};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(leitura.valores[i].valor.texto, textos[i]) << i;
    // The sample's source and server times end in 000 and 001, so this fails if the server's is
    // taken instead.
    EXPECT_EQ(leitura.valores[0].horarioFonte, 133000000000000000LL);
    EXPECT_EQ(leitura.valores[6].valorNodeId, nodeNumerico(4));
    EXPECT_EQ(leitura.valores[8].status, 0x80340000u);
    // The top two bits of the status decide: 10 in 0x80340000 is bad and gives 0x00, 01 in
    // 0x40000000 is uncertain and gives 0x40, 00 is good and gives 0xC0.
    EXPECT_EQ(qualidadeDoStatus(leitura.valores[8].status), 0x00);
    EXPECT_EQ(qualidadeDoStatus(0x40000000u), 0x40);
    EXPECT_EQ(qualidadeDoStatus(0), 0xC0);
    const auto escrita =
        std::get<RespostaEscrita>(std::get<Resposta>(lerMensagem(m[8], 65535).conteudo).corpo);
    EXPECT_EQ(escrita.status, (std::vector<uint32_t>{0, kBadTypeMismatch}));
    const auto falha = std::get<Resposta>(lerMensagem(m[9], 65535).conteudo);
    // A fault is a response header with nothing after it, so the type and the header's result are
    // checked and corpo is not.
    EXPECT_EQ(falha.tipo, uint32_t(ServiceFault));
    EXPECT_EQ(falha.cabecalho.resultado, 0x80250000u);
}

TEST(CodecOpc, SubscriptionAnswersDecode) {
    const std::vector<Bytes> m = korva::test::respostasExemplo();
    ASSERT_EQ(m.size(), 16u);
    const auto assinatura = std::get<RespostaCriarAssinatura>(
        std::get<Resposta>(lerMensagem(m[10], 65535).conteudo).corpo);
    EXPECT_EQ(assinatura.id, 11u);
    EXPECT_EQ(assinatura.intervaloMs, 50.0);
    EXPECT_EQ(assinatura.keepAlive, 20u);
    const auto itens =
        std::get<RespostaCriarItens>(std::get<Resposta>(lerMensagem(m[11], 65535).conteudo).corpo);
    ASSERT_EQ(itens.resultados.size(), 1u);
    EXPECT_EQ(itens.resultados[0].id, 3u);
    const auto publicacao =
        std::get<RespostaPublicar>(std::get<Resposta>(lerMensagem(m[12], 65535).conteudo).corpo);
    EXPECT_EQ(publicacao.assinatura, 11u);
    EXPECT_EQ(publicacao.sequencia, 4u);
    EXPECT_TRUE(publicacao.comDados);
    // Both changes come from one notification. The sample also holds a status change and an empty
    // event list, which must not add to this count.
    ASSERT_EQ(publicacao.mudancas.size(), 2u);
    EXPECT_EQ(publicacao.mudancas[0].handleCliente, 2u);
    EXPECT_EQ(publicacao.mudancas[0].valor.valor.texto, "1");
    EXPECT_EQ(publicacao.mudancas[1].handleCliente, 5u);
    EXPECT_EQ(publicacao.mudancas[1].valor.valor.texto, "0");
    EXPECT_EQ(publicacao.estadoAssinatura, 0x800A0000u);
    const auto keepAlive =
        std::get<RespostaPublicar>(std::get<Resposta>(lerMensagem(m[13], 65535).conteudo).corpo);
    EXPECT_FALSE(keepAlive.comDados);
    EXPECT_TRUE(keepAlive.mudancas.empty());
    EXPECT_FALSE(keepAlive.estadoAssinatura);
}

TEST(CodecOpc, ChunkHeaderBoundsAreChecked) {
    // Bytes 4 to 7 are the size, low byte first: 0x7FFFFFFF here, far over the 65535 passed as the
    // limit.
    const uint8_t enorme[8] = {'M', 'S', 'G', 'F', 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_THROW(lerCabecalhoChunk(enorme, 65535), ErroDecodificacao);
    const uint8_t curto[8] = {'M', 'S', 'G', 'F', 4, 0, 0, 0};
    EXPECT_THROW(lerCabecalhoChunk(curto, 65535), ErroDecodificacao);
    // Size 16 is acceptable, here and in the next case, so only the message type, then the chunk
    // letter, can cause the refusal.
    const uint8_t desconhecido[8] = {'X', 'Y', 'Z', 'F', 16, 0, 0, 0};
    EXPECT_THROW(lerCabecalhoChunk(desconhecido, 65535), ErroDecodificacao);
    const uint8_t tipoChunk[8] = {'M', 'S', 'G', 'Q', 16, 0, 0, 0};
    EXPECT_THROW(lerCabecalhoChunk(tipoChunk, 65535), ErroDecodificacao);
    // 'C' marks an intermediate chunk. Only the header is judged: 16 is returned although the
    // array holds 8 bytes.
    const uint8_t bom[8] = {'M', 'S', 'G', 'C', 16, 0, 0, 0};
    EXPECT_EQ(lerCabecalhoChunk(bom, 65535).tamanho, 16u);
}

TEST(CodecOpc, NodeIdTextsRoundTrip) {
    // These texts are already in the form textoNodeId writes, with namespace 0 left out, so they
    // must come back unchanged. AQID is base64 for the bytes 1, 2, 3.
    for (const char* t : {"i=85", "ns=1;s=Linha4.DTR", "ns=2;i=70000", "ns=3;b=AQID",
                          "ns=1;g=72962b91-fa75-4ae6-8d28-b404dc7daf63", "s=Data[0]"}) {
        const std::optional<NodeId> id = lerNodeId(t);
        ASSERT_TRUE(id) << t;
        EXPECT_EQ(textoNodeId(*id), t);
    }
    // Among the refusals: a namespace with no identifier, a GUID that is too short, and namespace
    // 70000, which is over the 16-bit limit of 65535.
    for (const char* t : {"", "ns=1", "ns=x;i=1", "i=abc", "q=1", "ns=1;g=123", "ns=70000;i=1"})
        EXPECT_FALSE(lerNodeId(t)) << t;
}

TEST(CodecOpc, TextsBecomeTheNodesDataType) {
    // tipo is the OPC UA built-in type number, and variante starts with that number, followed by
    // the value with its low byte first. So {5, 1, 0} is the UInt16 1, and {12, 1, 0, 0, 0, '1'}
    // is a String with its 32-bit length ahead of the character.
    const struct {
        uint8_t tipo;
        const char* texto;
        std::vector<uint8_t> variante; // empty: refused
    } casos[] = {
        {1, "1", {1, 1}},
        {1, "0", {1, 0}},
        {1, "true", {1, 1}},
        {1, "x", {}},
        // Past the 64-bit range: read as a real, 2^63 (INT64_MAX's nearest
        // double) is refused, not converted.
        {1, "9223372036854775808", {}},
        {1, "9223372036854775807,44", {}},
        {1, "-9223372036854775808", {1, 1}},
        {3, "1", {3, 1}},
        {3, "255", {3, 255}},
        {3, "256", {}},
        {4, "-1", {4, 0xFF, 0xFF}},
        {4, "32768", {}},
        {5, "1", {5, 1, 0}},
        {5, "-1", {}},
        {6, "1", {6, 1, 0, 0, 0}},
        {6, " 1 ", {6, 1, 0, 0, 0}},
        {6, "1.0", {6, 1, 0, 0, 0}},
        {6, "1.5", {}},
        {7, "0", {7, 0, 0, 0, 0}},
        {7, "4294967296", {}},
        {10, "1", {10, 0x00, 0x00, 0x80, 0x3F}},
        {11, "0", {11, 0, 0, 0, 0, 0, 0, 0, 0}},
        {11, "", {}},
        {12, "1", {12, 1, 0, 0, 0, '1'}},
        {13, "1", {}},
    };
    for (const auto& c : casos) {
        const std::optional<Bytes> v = varianteDeTexto(c.tipo, c.texto);
        if (c.variante.empty())
            EXPECT_FALSE(v) << int(c.tipo) << " " << c.texto;
        else
            EXPECT_EQ(v.value_or(Bytes{}), c.variante) << int(c.tipo) << " " << c.texto;
    }
}

TEST(CodecOpc, RequestsCarryTheirSizeAndType) {
    Hello h;
    h.url = "opc.tcp://127.0.0.1:4840";
    const Bytes hel = mensagemHello(h);
    EXPECT_EQ(std::string(hel.begin(), hel.begin() + 4), "HELF");
    EXPECT_EQ(hel[4] | (hel[5] << 8), int(hel.size()));
    Sequencia s{1, 2, 3, 4};
    const Bytes msg = mensagemServico(s, corpoLeitura(CabecalhoPedido{}, {nodeNumerico(85)}, 13));
    EXPECT_EQ(std::string(msg.begin(), msg.begin() + 4), "MSGF");
    EXPECT_EQ(msg[4] | (msg[5] << 8), int(msg.size()));
    // after the sequence header: 01 00 77 02 (631)
    EXPECT_EQ(Bytes(msg.begin() + 24, msg.begin() + 28), (Bytes{0x01, 0x00, 0x77, 0x02}));
}

} // namespace
