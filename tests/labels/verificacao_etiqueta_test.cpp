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
