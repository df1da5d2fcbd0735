// The label check of the end-to-end tests catches what it is there for: a
// barcode that does not read back as expected, and text or bars that run
// past the label's width or length.
#include "support/verificacao_etiqueta.h"

#include <gtest/gtest.h>

using korva::test::verificarEtiqueta;

TEST(VerificacaoEtiqueta, PassesAGoodLabelAndNamesEachFault) {
    const QByteArray barras = "^FO30,120^BY2^BCN,80,Y,N,N^FD00000500001^FS";
    struct Caso {
        const char* nome;
        QByteArray zpl;
        const char* esperado;
        const char* falha; // start of the failure, "" for a good label
    };
    const Caso casos[] = {
        {"good label with accented text",
         "^XA^CI28^PW812^LL609^FO30,20^A0N,40,40^FDPaleta Suína Peças^FS" + barras + "^XZ",
         "00000500001", ""},
        {"text past the width",
         "^XA^CI28^PW812^LL609^FO500,20^A0N,40,40^FDACÉM BOVINO CONGELADO^FS" + barras + "^XZ",
         "00000500001", "drawn beyond the label"},
        {"bars past the length", "^XA^PW812^LL150^FO30,20^A0N,40,40^FDCaixa^FS" + barras + "^XZ",
         "00000500001", "drawn beyond the label"},
        {"barcode of another box", "^XA^PW812^LL609" + barras + "^XZ", "00000500002",
         "barcode reads"},
        {"no barcode", "^XA^PW812^LL609^FO30,20^A0N,40,40^FD00000500001^FS^XZ", "00000500001",
         "no barcode decodes"},
        {"no width", "^XA^LL609" + barras + "^XZ", "00000500001", "the label sets no width"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string falha = verificarEtiqueta(c.zpl, QString::fromLatin1(c.esperado));
        if (*c.falha == '\0')
            EXPECT_EQ(falha, "");
        else
            EXPECT_EQ(falha.rfind(c.falha, 0), 0u) << falha;
    }
}

// What a printer received over a suite: jobs of one or more labels, each
// checked against the log by its own barcode.
TEST(VerificacaoEtiqueta, ChecksEveryLabelOfThePrintersJobsAgainstTheLog) {
    const auto etiqueta = [](const char* dados) {
        return "^XA^PW812^LL609^FO30,20^A0N,40,40^FDCaixa^FS^FO30,120^BY2^BCN,80,Y,N,N^FD" +
               QByteArray(dados) + "^FS^XZ";
    };
    const QList<QByteArray> trabalhos = {
        etiqueta("00000500001"),
        // Two labels in one job, the second naming nothing the log has.
        etiqueta("00000500002") + "\n" + etiqueta("00000599999"),
        "^XA^PW812^LL609^FO30,20^A0N,40,40^FDsem barras^FS^XZ",
        // A one-character barcode (the first error row of a fresh log) is
        // looked up, not drawn.
        etiqueta("7"),
    };
    const QStringList registradas = {QStringLiteral("00000500001"), QStringLiteral("00000500002"),
                                     QStringLiteral("7")};

    const auto etiquetas = korva::test::etiquetasDosTrabalhos(trabalhos);
    ASSERT_EQ(etiquetas.size(), 5);
    EXPECT_EQ(etiquetas[2].esperado, QStringLiteral("00000599999"));
    EXPECT_TRUE(etiquetas[3].esperado.isNull());

    const std::vector<std::string> falhas = korva::test::verificarEtiquetasImpressas(
        trabalhos, [&](const QString& d) { return registradas.contains(d); });
    ASSERT_EQ(falhas.size(), 2u) << ::testing::PrintToString(falhas);
    EXPECT_EQ(falhas[0], "label for \"00000599999\", which names no box and no log row");
    EXPECT_EQ(falhas[1].rfind("a label without a barcode", 0), 0u) << falhas[1];
}
