// The outcome kinds of a box and the memory of the last text: a repeat of a
// final answer is answered again, a repeat of a try that failed outside the
// box is processed again.
#include "reading/desfecho_caixa.h"
#include "reading/mensagens_erro.h"

#include <gtest/gtest.h>

TEST(DesfechoCaixa, ClassificacaoDoTextoDeErro) {
    EXPECT_EQ(desfechoDoErro(QString()), DesfechoCaixa::Aceita);
    for (const QString& e : {MensagensErro::ERROR_0001, MensagensErro::ERROR_0001_FORMATO,
                             MensagensErro::ERROR_0004, MensagensErro::ERROR_0005,
                             MensagensErro::ERROR_0009, MensagensErro::ERROR_0023,
                             MensagensErro::ERROR_0026})
        EXPECT_EQ(desfechoDoErro(e), DesfechoCaixa::RecusadaPelaCaixa) << e.toStdString();
    for (const QString& e : {MensagensErro::ERROR_9991, MensagensErro::ERROR_9992, MensagensErro::ERROR_9996,
                             MensagensErro::ERROR_9999_NUMERO_CAIXA})
        EXPECT_EQ(desfechoDoErro(e), DesfechoCaixa::FalhaExterna) << e.toStdString();
    EXPECT_TRUE(desfechoFinal(DesfechoCaixa::Aceita));
    EXPECT_TRUE(desfechoFinal(DesfechoCaixa::RecusadaPelaCaixa));
    EXPECT_FALSE(desfechoFinal(DesfechoCaixa::FalhaExterna));
}

TEST(DesfechoCaixa, RepeticaoDeRespostaFinalEDevolvida) {
    MemoriaTexto m;
    EXPECT_FALSE(m.repeticaoFinal(QStringLiteral("A")).has_value());
    m.registrar(QStringLiteral("A"), DesfechoCaixa::Aceita, QStringLiteral("200: Transação OK"));
    EXPECT_EQ(m.repeticaoFinal(QStringLiteral("A")), QStringLiteral("200: Transação OK"));
    EXPECT_FALSE(m.repeticaoFinal(QStringLiteral("B")).has_value());

    m.registrar(QStringLiteral("B"), DesfechoCaixa::RecusadaPelaCaixa,
                QStringLiteral("400: ") + MensagensErro::ERROR_0004);
    EXPECT_EQ(m.repeticaoFinal(QStringLiteral("B")), QStringLiteral("400: ") + MensagensErro::ERROR_0004);
    // Only the text just before counts.
    EXPECT_FALSE(m.repeticaoFinal(QStringLiteral("A")).has_value());

    // Lines without replies: a final repeat has an empty reply.
    m.registrar(QStringLiteral("C"), DesfechoCaixa::Aceita, QString());
    EXPECT_EQ(m.repeticaoFinal(QStringLiteral("C")), QString());
}

TEST(DesfechoCaixa, RepeticaoDeFalhaExternaEProcessadaDeNovo) {
    MemoriaTexto m;
    m.registrar(QStringLiteral("A"), DesfechoCaixa::FalhaExterna,
                QStringLiteral("400: ") + MensagensErro::ERROR_9992);
    EXPECT_FALSE(m.repeticaoFinal(QStringLiteral("A")).has_value());
    EXPECT_EQ(m.ultimoDesfecho(), DesfechoCaixa::FalhaExterna);
    m.registrar(QStringLiteral("A"), DesfechoCaixa::Aceita, QStringLiteral("200: Transação OK"));
    EXPECT_TRUE(m.repeticaoFinal(QStringLiteral("A")).has_value());
    m.esquecer();
    EXPECT_FALSE(m.repeticaoFinal(QStringLiteral("A")).has_value());
    EXPECT_FALSE(m.ultimoDesfecho().has_value());
}
