// Decoding of the controllers' texts and the pure checks of a box.
#include "reading/conversoes.h"
#include "reading/mensagem_controlador.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"

#include <gtest/gtest.h>

TEST(Aplipack, DecodificaMensagemComPesoEmGramas) {
    //                        1234567890123456789012345
    const QString mensagem = QStringLiteral("01A250101;001002X05;12.34");
    // The leading 01 ends up in none of the four fields checked: the key is columns 3 to 9, the
    // product code 11 to 16, the complement 17 to 19, and the weight starts at column 21, after
    // the second semicolon.
    const Aplipack::MensagemCaixa m = Aplipack::decodificar(mensagem);
    EXPECT_EQ(m.chavePreEtiqueta, QStringLiteral("A250101"));
    EXPECT_EQ(m.codigoProduto, QStringLiteral("001002"));
    EXPECT_EQ(m.complemento, QStringLiteral("X05"));
    EXPECT_EQ(m.gramas, QStringLiteral("12340"));
}

TEST(Aplipack, PesoEmQuilosParaGramas) {
    struct Caso {
        const char* peso;
        const char* gramas;
    };
    // Kilograms times 1000, written without decimals or padding: 12.34 gives 12340, and 00.00
    // gives "0", not an empty text. The weight needs neither a decimal point (99999) nor all five
    // columns (7 gives 7000).
    const Caso casos[] = {{"12.34", "12340"}, {"00.00", "0"}, {"0.001", "1"}, {"99999", "99999000"}, {"7", "7000"}};
    for (const Caso& c : casos) {
        const QString mensagem = QStringLiteral("01A250101;001002X05;") + QString::fromLatin1(c.peso);
        EXPECT_EQ(Aplipack::decodificar(mensagem).gramas, QString::fromLatin1(c.gramas)) << c.peso;
    }
}

TEST(Aplipack, PesoAusenteOuNaoNumericoLevantaConversao) {
    // An empty weight, a weight with a letter in it and a text too short to hold the fields all
    // end in the same exception, so a caller has one type to catch and gets no half-filled box.
    EXPECT_THROW(Aplipack::decodificar(QStringLiteral("01A250101;001002X05;")), EConversao);
    EXPECT_THROW(Aplipack::decodificar(QStringLiteral("01A250101;001002X05;1x.34")), EConversao);
    EXPECT_THROW(Aplipack::decodificar(QStringLiteral("curta")), EConversao);
}

TEST(Aplipack, NoLeido) {
    EXPECT_TRUE(Aplipack::naoLido(QStringLiteral("01 NO LEIDO")));
    EXPECT_FALSE(Aplipack::naoLido(QStringLiteral("01A250101;001002X05;12.34")));
}

TEST(Torfresma, PalavrasDeFalhaEmQualquerCaixa) {
    struct Caso {
        const char* texto;
        QString erro;
    };
    // The word is compared whole, not by prefix: ERRO1 and ERRO10 give different errors, and
    // ERRO12 gives none although it starts with ERRO1. Case, surrounding blanks and line ends, and
    // a closing semicolon make no difference. An empty result means the text is not a failure
    // word, as with the ordinary reading in the last row.
    const Caso casos[] = {
        {"ERRO1", MensagensErro::ERROR_0024},
        {"erro2", MensagensErro::ERROR_0025},
        {"erro10", MensagensErro::ERROR_0026},
        {"ErRo11", MensagensErro::ERROR_0027},
        {"  ERRO10\r\n", MensagensErro::ERROR_0026},
        {"ERRO1;", MensagensErro::ERROR_0024},
        {"ERRO12", QString()},
        {"ERROR", QString()},
        {"000001003203000010R1X05%12345g", QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Torfresma::erroPalavraFalha(QString::fromLatin1(c.texto)), c.erro) << c.texto;
}

TEST(CicloCaixa, PecasSoSaoExigidasDaAsuan) {
    EXPECT_EQ(TThreadLeitura::erroPecas(QStringLiteral("Asuan"), QStringLiteral("00")), MensagensErro::ERROR_0010);
    EXPECT_EQ(TThreadLeitura::erroPecas(QStringLiteral("Asuan"), QString()), MensagensErro::ERROR_0010);
    EXPECT_EQ(TThreadLeitura::erroPecas(QStringLiteral("Asuan"), QStringLiteral("05")), QString());
    EXPECT_EQ(TThreadLeitura::erroPecas(QStringLiteral("Aplipack"), QStringLiteral("00")), QString());
    EXPECT_EQ(TThreadLeitura::erroPecas(QStringLiteral("Torfresma"), QStringLiteral("00")), QString());
    EXPECT_EQ(TThreadLeitura::erroPecas(QString(), QStringLiteral("00")), QString());
}

TEST(CicloCaixa, CompletarZerosEsquerda) {
    EXPECT_EQ(TThreadLeitura::CompletarZerosEsquerda(QStringLiteral("1002"), 9), QStringLiteral("000001002"));
    // A text already longer than the width comes back whole: 11 digits asked to fill 10 stay 11.
    EXPECT_EQ(TThreadLeitura::CompletarZerosEsquerda(QStringLiteral("12345678901"), 10), QStringLiteral("12345678901"));
}

TEST(CicloCaixa, CodigoDoErroNaMensagem) {
    EXPECT_EQ(MensagensErro::codigoErro(MensagensErro::ERROR_0005), 5);
    EXPECT_EQ(MensagensErro::codigoErro(MensagensErro::ERROR_9993), 9993);
    // Zero stands for a text without a numeric error code, whether it is a plain message or has
    // the prefix with letters behind it.
    EXPECT_EQ(MensagensErro::codigoErro(QStringLiteral("Gerado Lote Entrada")), 0);
    EXPECT_EQ(MensagensErro::codigoErro(QStringLiteral("ERROR_abcd")), 0);
}

TEST(Conversoes, InteiroEstrito) {
    EXPECT_EQ(Conversoes::inteiro(QStringLiteral("000001003")), 1003);
    EXPECT_EQ(Conversoes::inteiro(QStringLiteral("000000000")), 0);
    EXPECT_THROW(Conversoes::inteiro(QStringLiteral("ABCDEFGHI")), EConversao);
    // Leading zeros are fine, but a blank between digits is refused, and an empty text throws
    // instead of counting as 0.
    EXPECT_THROW(Conversoes::inteiro(QStringLiteral("0001 003")), EConversao);
    EXPECT_THROW(Conversoes::inteiro(QString()), EConversao);
}
