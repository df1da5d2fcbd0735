// Random and mutated scale texts through both entry points of TBalanca under
// random (also absurd) settings: nothing may raise, and the few promises that
// hold for every input are checked on each call.
#include "devices/balanca.h"
#include "locale_scope.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using korva::devices::TBalanca;
using korva::test::LocaleScope;

namespace {

// Generates texts and settings from a seeded random engine and drives TBalanca with them. Each
// round configures a fresh object under one of two locales, then passes it many texts through
// processarString and geraStringLeitura. The object lives for the whole round, so state left by
// one text meets the next. After the calls the test checks that the weight is finite, that a frame
// has the right length and that the kept serial text stays bounded.
class Gerador {
public:
    explicit Gerador(unsigned semente) : m_rng(semente) {}

    // Both ends are included and a must not exceed b, so callers that index a container pass size
    // - 1 and rule out an empty one first.
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }

    // Eight draws in ten come from the characters common in scale texts, so that many texts get
    // past the first checks of a parser; the other two bring arbitrary UTF-16 units and plain
    // ASCII.
    QChar caractere() {
        static const QString kComuns = QStringLiteral("0123456789 .,+-[]USMgk\r\n\x02\x03");
        switch (entre(0, 9)) {
        case 0:
            return QChar(char16_t(entre(0, 0xFFFF))); // lone surrogates included
        case 1:
            return QChar(char16_t(entre(0, 127)));
        default:
            return kComuns.at(entre(0, int(kComuns.size()) - 1));
        }
    }

    QString aleatorio(int maximo) {
        QString s;
        const int n = entre(0, maximo);
        for (int i = 0; i < n; ++i)
            s.append(caractere());
        return s;
    }

    // A text a real scale would send, then damaged a little.
    QString mutado() {
        static const QStringList kModelos = {"+001250",          "S001250\r\n", "M  1,250",
                                             "[U 12.345]",       "[-1.250]",    "17 001250",
                                             "\x02 001250S\x03", "[1.2.5]",     "+12 250"};
        QString s = kModelos.at(entre(0, int(kModelos.size()) - 1));
        // Applies zero to three changes, so some texts stay intact. The position is drawn again
        // each time, because the length may have changed and may even be zero.
        for (int m = entre(0, 3); m > 0; --m) {
            const int pos = s.isEmpty() ? 0 : entre(0, int(s.size()) - 1);
            switch (entre(0, 3)) {
            case 0:
                s.insert(pos, caractere());
                break;
            case 1:
                if (!s.isEmpty())
                    s.remove(pos, 1);
                break;
            case 2:
                if (!s.isEmpty())
                    s[pos] = caractere();
                break;
            default:
                // Repeats the tail: 17 001250 cut at position 3 becomes 17 001250001250.
                s += s.mid(pos);
            }
        }
        return s;
    }

    qint16 ajuste(bool extremo) {
        if (!extremo)
            return qint16(entre(0, 12));
        // The index range 0 to 8 below must follow the size of this table.
        static const qint16 kExtremos[] = {-32768, -1, 0, 1, 2, 199, 200, 201, 32767};
        return kExtremos[entre(0, 8)];
    }

    void configurar(TBalanca& b) {
        // Drawn once per configuration, so about one round in four takes its positions and sizes
        // from the extreme table.
        const bool extremo = entre(0, 3) == 0;
        b.setPosicaoCaracterEstabilizacao(ajuste(extremo));
        b.setCaracterPesoEstavel(entre(0, 1) ? QStringLiteral("S") : QString());
        b.setPosicaoInicioPeso(ajuste(extremo));
        b.setTamanhoPeso(ajuste(extremo));
        // Stays between 0 and 4 even in extreme rounds; the check for a finite weight relies on
        // it.
        b.setCasasDecimaisPeso(qint16(entre(0, 4)));
        b.setUtilizaEstabilizacaoBalanca(qint16(entre(0, 2)));
        b.setQuantidadeVerificacoesPeso(qint16(entre(0, 3)));
        b.setUtilizaProtocoloPrt1(entre(0, 4) == 0);
        b.setProtocoloCapturaPeso(entre(0, 1) ? 2 : 0);
        b.setTamanhoBuffer(entre(0, 2) == 0 ? ajuste(extremo) : 0);
        b.setFormaEnvioPeso(entre(0, 3) == 0 ? 1 : 0);
        b.setPosicaoInicioIndicadorPesagem(ajuste(extremo));
        // The range goes below zero and above 65535, so it includes codes that do not fit a single
        // QChar.
        b.setCaracterInicioString(entre(0, 3) == 0 ? entre(-5, 70000) : 2);
    }

private:
    std::mt19937 m_rng;
};

TEST(ProtocoloBalancaFuzz, TextosAleatoriosEMutadosNuncaFalham) {
    // A fixed seed repeats the same sequence with the same standard library, so a failure can be
    // reproduced.
    Gerador g(20240605);
    for (int rodada = 0; rodada < 200; ++rodada) {
        LocaleScope locale(rodada % 2 ? LocaleScope::virgula() : LocaleScope::ponto());
        TBalanca b;
        g.configurar(b);
        for (int i = 0; i < 1500; ++i) {
            const QString texto = g.entre(0, 1) ? g.mutado() : g.aleatorio(40);
            ASSERT_NO_THROW(b.processarString(QVariant(texto)));
            // Sane decimals keep every weight a finite number.
            ASSERT_TRUE(std::isfinite(b.Peso())) << texto.toStdString();

            // A buffer size of zero or less means frames of 25 characters.
            const qsizetype n = b.TamanhoBuffer() > 0 ? b.TamanhoBuffer() : 25;
            QString quadro;
            // One call in four gets an unrelated text of up to 300 characters, longer than the 200
            // allowed to remain in the serial text.
            ASSERT_NO_THROW(quadro = b.geraStringLeitura(g.entre(0, 3) ? texto : g.aleatorio(300)));
            ASSERT_TRUE(quadro.isEmpty() || quadro.size() == n);
            // With the default n of 25 the limit is 200; with n = 32767 it is 32766, one short of
            // a full frame.
            ASSERT_LE(b.StringSerial().size(), std::max<qsizetype>(200, n - 1));
        }
    }
}

TEST(ProtocoloBalancaFuzz, VariantesQueNaoSaoTexto) {
    TBalanca b;
    b.setPosicaoInicioPeso(1);
    b.setTamanhoPeso(6);
    // Covers an invalid variant, numbers, bytes that are not valid UTF-8, and a two-item list,
    // which QVariant cannot turn into a string.
    for (const QVariant& v : {QVariant(), QVariant(42), QVariant(1.5),
                              QVariant(QByteArray("\xff\xfe")), QVariant(QStringList{"a", "b"})})
        EXPECT_NO_THROW(b.processarString(v));
}

} // namespace
