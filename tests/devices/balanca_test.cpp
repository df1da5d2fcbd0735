// The scale string protocol, text by text: each case configures a scale,
// feeds it texts in order and checks the reading after every text.
#include "devices/balanca.h"
#include "locale_scope.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using korva::devices::TBalanca;
using korva::test::LocaleScope;

namespace {

// One text fed to the scale and the state expected right after it. The steps of a case share one
// scale, so peso and estavel may come from an earlier text.
struct Passo {
    QString texto;
    double peso;
    bool estavel;
    // False when the text is refused. A text can count as processed even though its weight field
    // is unreadable: in the positional cases the old weight is then reported again with processada
    // true.
    bool processada;
};

// One scenario, run on a scale of its own: configurar is applied first, then passos in order. The
// locale matters because the same field can be readable with one decimal separator and refused
// with the other.
struct Caso {
    const char* nome;
    std::function<void(TBalanca&)> configurar;
    std::vector<Passo> passos;
    QLocale locale = LocaleScope::ponto();
};

// The positional settings the cases start from: weight field at 2..7 with
// three implied decimals, stability by two repetitions.
void posicional(TBalanca& b) {
    // Zero sets no fixed length, so texts of differing lengths are accepted; the cases that set 9
    // or 10 refuse shorter texts and cut longer ones.
    b.setTamanhoBuffer(0);
    // Positions count from 1: in "+001250" the field at 2 with length 6 is "001250", and three
    // implied decimals turn it into 1.25.
    b.setPosicaoInicioPeso(2);
    b.setTamanhoPeso(6);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(0);
    // Two repetitions means two further texts after the first one with that weight, so stability
    // comes with the third equal text.
    b.setQuantidadeVerificacoesPeso(2);
    b.setUtilizaProtocoloPrt1(false);
}

// Runs posicional first and ajuste second, so a case states only what differs and its settings
// win. The lambda holds ajuste by copy because the returned function outlives this call. An ajuste
// without a target would throw when called, so callers must pass a real one.
std::function<void(TBalanca&)> com(std::function<void(TBalanca&)> ajuste) {
    return [ajuste](TBalanca& b) {
        posicional(b);
        ajuste(b);
    };
}

// Kept as a QString so that it can be joined with literals in the frame streams. It has to stand
// above kCasosQuadro, which uses it while the globals of this file are being initialised in order.
const QString STX = QString(QChar(2));

// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of a dump of the object's bytes.
void PrintTo(const Caso& caso, std::ostream* os) {
    *os << caso.nome;
}

class ProtocoloBalanca : public ::testing::TestWithParam<Caso> {};

TEST_P(ProtocoloBalanca, LeituraTextoATexto) {
    const Caso& caso = GetParam();
    // Declared before the scale, so the locale is in place while the scale is configured and reads
    // its texts, and ends only after the scale is destroyed.
    LocaleScope locale(caso.locale);
    TBalanca balanca;
    caso.configurar(balanca);
    int n = 0;
    for (const Passo& p : caso.passos) {
        ++n;
        balanca.processarString(QVariant(p.texto));
        // Names the text and its number, counted from 1, in a failure of the three checks below.
        // These checks are not fatal, so the remaining texts still run and one wrong step may
        // bring further failures after it.
        SCOPED_TRACE(testing::Message() << "texto " << n << ": \"" << p.texto.toStdString() << '"');
        // Compares with a small tolerance, since weights such as 1.3 and 12.345 have no exact
        // binary form.
        EXPECT_DOUBLE_EQ(balanca.Peso(), p.peso);
        EXPECT_EQ(balanca.PesoEstavel(), p.estavel);
        EXPECT_EQ(balanca.StringProcessada(), p.processada);
    }
}

// Repetitions count weights, not texts. After 2.0, the field "-01250" of "X-01250" is unreadable,
// so 2.0 is kept, and the second such text is the third reading of 2.0 and makes it stable. A new
// weight restarts the count: 1.25, 1.25, 1.3, 1.3, 1.3 is stable only at the fifth text. In
// "1.2.50" one point remains after the first is dropped, giving 12.50 / 1000 = 0.0125 with a point
// locale, while a comma locale refuses the field and keeps the old weight.
const std::vector<Caso> kCasos = {
    {"EstavelNoTerceiroTextoIgual",
     posicional,
     {{"+001250", 1.25, false, true},
      {"+001250", 1.25, false, true},
      {"+001250", 1.25, true, true}}},
    {"SinalDentroDoCampoMantemPesoAnteriorEContaRepeticao",
     posicional,
     {{"+002000", 2.0, false, true}, {"X-01250", 2.0, false, true}, {"X-01250", 2.0, true, true}}},
    {"LetraNoCampoMantemPesoAnterior",
     posicional,
     {{"+001250", 1.25, false, true}, {"+00A250", 1.25, false, true}}},
    {"PesoNovoZeraRepeticoes",
     posicional,
     {{"+001250", 1.25, false, true},
      {"+001250", 1.25, false, true},
      {"+001300", 1.3, false, true},
      {"+001300", 1.3, false, true},
      {"+001300", 1.3, true, true}}},
    {"VirgulaRemovida", posicional, {{"+12,345", 12.345, false, true}}},
    {"VirgulaRemovidaComSeparadorVirgula",
     posicional,
     {{"+12,345", 12.345, false, true}},
     LocaleScope::virgula()},
    {"BrancosAntesDosDigitos", posicional, {{"+  1250", 1.25, false, true}}},
    {"BrancoEntreDigitosMantemPesoAnterior",
     posicional,
     {{"+001250", 1.25, false, true}, {"+12 250", 1.25, false, true}}},
    {"CampoVazioMantemPesoAnterior",
     posicional,
     {{"+001250", 1.25, false, true}, {"+", 1.25, false, true}}},
    {"QuebrasDeLinhaForaDoCampo", posicional, {{"\r\n+001250\r\n", 1.25, false, true}}},
    {"PontoRestanteComSeparadorPonto", posicional, {{"+1.2.50", 0.0125, false, true}}},
    {"PontoRestanteComSeparadorVirgulaMantemPesoAnterior",
     posicional,
     {{"+001250", 1.25, false, true}, {"+1.2.50", 1.25, false, true}},
     LocaleScope::virgula()},
    {"SemDecimais",
     com([](TBalanca& b) { b.setCasasDecimaisPeso(0); }),
     {{"+001250", 1250, false, true}}},
    {"SemVerificacoesNuncaEstavel",
     com([](TBalanca& b) { b.setQuantidadeVerificacoesPeso(0); }),
     {{"+001250", 1.25, false, true},
      {"+001250", 1.25, false, true},
      {"+001250", 1.25, false, true},
      {"+001250", 1.25, false, true}}},
    {"Prt1SempreEstavel",
     com([](TBalanca& b) { b.setUtilizaProtocoloPrt1(true); }),
     {{"+001250", 1.25, true, true}, {"+001300", 1.3, true, true}}},
    {"CaracterSEstavelDeImediato",
     com([](TBalanca& b) {
         // With mode 1 the character at the given position decides alone: "S" at position 1 makes
         // the very first text stable, without waiting for repetitions.
         b.setUtilizaEstabilizacaoBalanca(1);
         b.setPosicaoCaracterEstabilizacao(1);
         b.setCaracterPesoEstavel("S");
     }),
     {{"S001250", 1.25, true, true}}},
    {"CaracterMNuncaEstavel",
     com([](TBalanca& b) {
         // Four equal texts are sent because counting repetitions would have reported stability at
         // the third; the "M" must keep it false throughout.
         b.setUtilizaEstabilizacaoBalanca(1);
         b.setPosicaoCaracterEstabilizacao(1);
         b.setCaracterPesoEstavel("S");
     }),
     {{"M001250", 1.25, false, true},
      {"M001250", 1.25, false, true},
      {"M001250", 1.25, false, true},
      {"M001250", 1.25, false, true}}},
    {"CaracterContaQuebrasDeLinha",
     com([](TBalanca& b) {
         // The character's position counts line breaks, whereas the weight position does not. In
         // "\nS001250" position 2 is "S", yet the weight field still starts at the first zero.
         // Without the line break position 2 holds "0", so the same weight is not stable.
         b.setUtilizaEstabilizacaoBalanca(1);
         b.setPosicaoCaracterEstabilizacao(2);
         b.setCaracterPesoEstavel("S");
     }),
     {{"\nS001250", 1.25, true, true}, {"S001250", 1.25, false, true}}},
    {"CaracterVazioForaDoTextoEstavel",
     com([](TBalanca& b) {
         b.setUtilizaEstabilizacaoBalanca(1);
         // Position 20 lies past the end of the seven-character text, so this covers a lookup that
         // finds no character there.
         b.setPosicaoCaracterEstabilizacao(20);
         b.setCaracterPesoEstavel("");
     }),
     {{"+001250", 1.25, true, true}}},
    {"Estabilizacao2NuncaEstavel",
     com([](TBalanca& b) { b.setUtilizaEstabilizacaoBalanca(2); }),
     {{"+001250", 1.25, false, true},
      {"+001250", 1.25, false, true},
      {"+001250", 1.25, false, true}}},
    {"Estabilizacao2ComPrt1Estavel",
     com([](TBalanca& b) {
         // Mode 2 alone stays unstable in the case above, even after three equal texts; the Prt1
         // setting takes precedence over it and makes the first text stable.
         b.setUtilizaEstabilizacaoBalanca(2);
         b.setUtilizaProtocoloPrt1(true);
     }),
     {{"+001250", 1.25, true, true}}},
    {"TamanhoFixoRecusaTextoCurtoECortaLongo",
     com([](TBalanca& b) { b.setTamanhoBuffer(10); }),
     {{"+001250xyz", 1.25, false, true},
      {"+00200xyz", 1.25, false, false},
      {"+002000xyzAB", 2.0, false, true}}},
    {"TamanhoFixoCortaOCampoDePeso",
     com([](TBalanca& b) {
         // The cut comes before the field is read: "abcdef001250" becomes "abcdef0012", so the
         // six-character field at 7 holds only "0012", and 12 / 1000 gives 0.012.
         b.setTamanhoBuffer(10);
         b.setPosicaoInicioPeso(7);
     }),
     {{"abcdef001250", 0.012, false, true}}},
    {"TamanhoFixoRestauraEstabilidade",
     com([](TBalanca& b) {
         // The second text has 5 characters where 10 are needed. It is refused, and both the
         // weight and the stable flag of the first text must survive.
         b.setTamanhoBuffer(10);
         b.setUtilizaProtocoloPrt1(true);
     }),
     {{"+001250xyz", 1.25, true, true}, {"+0012", 1.25, true, false}}},
    {"SequenciaNovaPesagemComecaComZeroEstavel",
     com([](TBalanca& b) {
         // The number before the blank identifies the weighing. A text with a new number reports a
         // stable zero in place of its own weight, and the next text with that number gives the
         // weight. The change from 1.25 to 1.3 within 17 is stable at once, so no repetitions are
         // awaited here.
         b.setFormaEnvioPeso(1);
         b.setPosicaoInicioIndicadorPesagem(1);
     }),
     {{"17 001250", 0, true, true},
      {"17 001250", 1.25, true, true},
      {"17 001300", 1.3, true, true},
      {"18 002000", 0, true, true},
      {"18 002000", 2.0, true, true}}},
    {"SequenciaIlegivelNaoIniciaPesagem",
     com([](TBalanca& b) {
         // "1x" cannot be read as a number, so it does not count as a new weighing: the weight
         // comes through at once, without the zero that 17 produced.
         b.setFormaEnvioPeso(1);
         b.setPosicaoInicioIndicadorPesagem(1);
     }),
     {{"17 001250", 0, true, true}, {"1x 001250", 1.25, true, true}}},
    {"SequenciaTextoRecusadoMantemOZeroDaNovaPesagem",
     com([](TBalanca& b) {
         // The full texts have exactly 9 characters. "18 00" is too short and refused, so the zero
         // that opened weighing 18 stays, rather than going back to 1.25.
         b.setFormaEnvioPeso(1);
         b.setPosicaoInicioIndicadorPesagem(1);
         b.setTamanhoBuffer(9);
     }),
     {{"17 001250", 0, true, true},
      {"17 001250", 1.25, true, true},
      {"18 002000", 0, true, true},
      {"18 00", 0, true, false}}},
    {"SequenciaSemVerificacoesNaoEstavel",
     com([](TBalanca& b) {
         // Zero verifications affects the weight but not the opening zero, which is still reported
         // as stable.
         b.setFormaEnvioPeso(1);
         b.setPosicaoInicioIndicadorPesagem(1);
         b.setQuantidadeVerificacoesPeso(0);
     }),
     {{"17 001250", 0, true, true}, {"17 001250", 1.25, false, true}}},
};

// ValuesIn copies the cases during static initialisation, so kCasos must be defined above. The
// names become part of the test names and must be unique and free of blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Posicional, ProtocoloBalanca, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// The bracketed protocol; stability by the character alone (UtilizaEstabilizacaoBalanca 1)
// unless a case says otherwise.
std::function<void(TBalanca&)> colchetes(std::function<void(TBalanca&)> ajuste = {}) {
    // The order is posicional, then the bracket settings, then ajuste, so a case can still
    // override the stability mode. The default ajuste has no target and calling it would throw,
    // hence the test before the call.
    return com([ajuste](TBalanca& b) {
        b.setProtocoloCapturaPeso(2);
        b.setUtilizaEstabilizacaoBalanca(1);
        if (ajuste)
            ajuste(b);
    });
}

// A value is reported only after three equal texts in a row; until then the previous weight stays
// and processada is false. In 2.000, 3.000, 2.000, 2.000, 2.000 the 3.000 restarts the count, so
// 2.0 appears at the last one. The stable flag does not wait: "U" or a blank after the bracket
// clears it on the first text. Malformed texts change neither, so "[U 1x250]" leaves the flag
// true.
const std::vector<Caso> kCasosColchetes = {
    {"ValorSoAposTresIguais",
     colchetes(),
     {{"[1.250]", 0, true, false}, {"[1.250]", 0, true, false}, {"[1.250]", 1.25, true, true}}},
    {"NegativoEstavel",
     colchetes(),
     {{"[-1.250]", 0, true, false}, {"[-1.250]", 0, true, false}, {"[-1.250]", -1.25, true, true}}},
    {"UInstavel",
     colchetes(),
     {{"[U 1.250]", 0, false, false},
      {"[U 1.250]", 0, false, false},
      {"[U 1.250]", 1.25, false, true}}},
    {"BrancoInicialNaoMarcaEstabilidade",
     colchetes(),
     {{"[ 1.250]", 0, false, false},
      {"[ 1.250]", 0, false, false},
      {"[ 1.250]", 1.25, false, true}}},
    {"SeparadorVirgulaAceitaPontoDoTexto",
     colchetes(),
     {{"[1.250]", 0, true, false}, {"[1.250]", 0, true, false}, {"[1.250]", 1.25, true, true}},
     LocaleScope::virgula()},
    {"TextosRecusados",
     colchetes(),
     {{"[1.250]", 0, true, false},
      {"[1.250]", 0, true, false},
      {"[1.250]", 1.25, true, true},
      {"[1.2.5]", 1.25, true, false},
      {"[[1.250]", 1.25, true, false},
      {"[1U.250]", 1.25, true, false},
      {"[UU1.250]", 1.25, true, false}}},
    {"MudancaSoAposTresIguais",
     colchetes(),
     {{"[1.250]", 0, true, false},
      {"[1.250]", 0, true, false},
      {"[1.250]", 1.25, true, true},
      {"[2.000]", 1.25, true, false},
      {"[3.000]", 1.25, true, false},
      {"[2.000]", 1.25, true, false},
      {"[2.000]", 1.25, true, false},
      {"[2.000]", 2.0, true, true}}},
    {"ValorIlegivelNaoConfirma",
     colchetes(),
     {{"[1.250]", 0, true, false},
      {"[1.250]", 0, true, false},
      {"[1.250]", 1.25, true, true},
      {"[1x250]", 1.25, true, false},
      {"[U 1x250]", 1.25, true, false}}},
    // With stability by repetitions the value is compared with the weight
    // reported before the previous text, so a confirmed value turns stable
    // three texts later.
    {"RepeticoesAposConfirmacao",
     colchetes([](TBalanca& b) { b.setUtilizaEstabilizacaoBalanca(0); }),
     {{"[1.250]", 0, false, false},
      {"[1.250]", 0, false, false},
      {"[1.250]", 1.25, false, true},
      {"[1.250]", 1.25, false, true},
      {"[1.250]", 1.25, false, true},
      {"[1.250]", 1.25, true, true}}},
};

INSTANTIATE_TEST_SUITE_P(Colchetes, ProtocoloBalanca, ::testing::ValuesIn(kCasosColchetes),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ProtocoloBalancaEstadoInicial, ComecaZeradoEInstavel) {
    TBalanca b;
    EXPECT_EQ(b.Peso(), 0);
    EXPECT_FALSE(b.PesoEstavel());
    EXPECT_FALSE(b.StringProcessada());
    EXPECT_EQ(b.ProtocoloCapturaPeso(), 0);
    EXPECT_EQ(b.TamanhoBuffer(), 0);
    EXPECT_TRUE(b.StringSerial().isEmpty());
}

TEST(ProtocoloBalancaSequencia, CampoDePesoComecaAposOBranco) {
    TBalanca b;
    posicional(b);
    b.setFormaEnvioPeso(1);
    b.setPosicaoInicioIndicadorPesagem(3);
    // The number "123" starts at 3 and takes 4 characters with its blank, so the weight field
    // begins at 3 + 4 = 7. Processing a text overwrites the position 2 that posicional had set.
    b.processarString(QVariant(QString("ab123 001250")));
    EXPECT_EQ(b.TamanhoIndicadorPesagem(), 4);
    EXPECT_EQ(b.PosicaoInicioPeso(), 7);
}

// geraStringLeitura: one case per stream of received chunks.
struct Quadro {
    // One call: the chunk passed in, the frame it returns, and what StringSerial still holds
    // afterwards for the next call.
    QString recebido;
    QString esperado;
    QString restante;
};

struct CasoQuadro {
    const char* nome;
    qint32 inicio;
    // Counts the characters after the start character. With 0 a frame has 25 of them, as
    // TamanhoPadrao25 shows.
    qint16 tamanho;
    std::vector<Quadro> chamadas;
};

void PrintTo(const CasoQuadro& caso, std::ostream* os) {
    *os << caso.nome;
}

class QuadroTcpBalanca : public ::testing::TestWithParam<CasoQuadro> {};

// All chunks of a case go to the same scale, because a frame may begin in one call and end in
// another. Checking the remainder as well shows that nothing needed later was dropped.
TEST_P(QuadroTcpBalanca, Chamadas) {
    const CasoQuadro& caso = GetParam();
    TBalanca b;
    b.setCaracterInicioString(caso.inicio);
    b.setTamanhoBuffer(caso.tamanho);
    int n = 0;
    for (const Quadro& q : caso.chamadas) {
        SCOPED_TRACE(testing::Message() << "chamada " << ++n);
        EXPECT_EQ(b.geraStringLeitura(q.recebido), q.esperado);
        EXPECT_EQ(b.StringSerial(), q.restante);
    }
}

// Text before the start character is dropped once that character is found, and the character
// itself is not part of the frame. With length 4, "xx", STX, "001" leaves STX and "001" waiting,
// and a "5" in the next call completes "0015". Code 70000 is above 65535, so no single QChar can
// equal it.
const std::vector<CasoQuadro> kCasosQuadro = {
    {"QuadroInteiroGuardaOResto", 2, 8, {{"xx" + STX + "00125000yy", "00125000", "yy"}}},
    {"QuadroIncompletoEsperaORestante",
     2,
     4,
     {{"xx" + STX + "001", "", STX + "001"}, {"5", "0015", ""}}},
    {"MenosQueUmQuadroNemProcura", 2, 0, {{STX + "0012", "", STX + "0012"}}},
    {"TamanhoPadrao25",
     2,
     0,
     {{STX + QString(24, '1'), "", STX + QString(24, '1')},
      {"2" + STX, QString(24, '1') + "2", STX}}},
    {"SemCaracterInicialGuardaOTexto", 2, 4, {{"abcdef", "", "abcdef"}}},
    {"UmQuadroPorChamada",
     2,
     3,
     {{STX + "111" + STX + "222", "111", STX + "222"}, {"", "222", ""}}},
    {"CaracterForaDoBmpNuncaCasa", 70000, 4, {{"abcdef", "", "abcdef"}}},
};

INSTANTIATE_TEST_SUITE_P(Exemplos, QuadroTcpBalanca, ::testing::ValuesIn(kCasosQuadro),
                         [](const auto& info) { return std::string(info.param.nome); });

// Without a start character to cut at, the buffer would grow for as long as data arrives. Here
// 1000 chunks of 3 characters, 3000 in all, must leave just the newest 200.
TEST(QuadroTcpBalancaLimite, SemCaracterInicialGuardaSoOsUltimos200) {
    for (qint32 inicio : {0, 2}) {
        SCOPED_TRACE(inicio);
        TBalanca b;
        b.setCaracterInicioString(inicio);
        QString recebido;
        for (int i = 0; i < 1000; ++i) {
            // NUL characters too: code 0 means "no start character", not "NUL starts a frame".
            const QString pedaco = QString::number(i % 10) + QChar(0) + "a";
            recebido += pedaco;
            EXPECT_TRUE(b.geraStringLeitura(pedaco).isEmpty());
            EXPECT_LE(b.StringSerial().size(), 200);
        }
        // The size limit alone would also pass if the wrong end were cut, so the content is
        // compared with the tail of everything sent.
        EXPECT_EQ(b.StringSerial(), recebido.right(200));
    }
}

TEST(QuadroTcpBalancaLimite, QuadrosEmPedacosArbitrarios) {
    // The network scale's stream: STX, 8 characters, ETX, CR LF; cut anywhere.
    QString fluxo;
    QStringList esperados;
    for (int i = 0; i < 50; ++i) {
        // Each frame carries a different number, for example 00000411 for i = 3, so a lost,
        // repeated or swapped frame shows up in the final comparison.
        const QString quadro = QString("%1").arg(i * 137, 8, 10, QLatin1Char('0'));
        esperados << quadro;
        // The frame length of 8 leaves out ETX, CR and LF, so these three remain in the buffer and
        // must be skipped on the way to the next STX.
        fluxo += "\x02" + quadro + "\x03\r\n";
    }
    TBalanca b;
    b.setCaracterInicioString(2);
    b.setTamanhoBuffer(8);
    QStringList lidos;
    int corte = 0;
    for (qsizetype pos = 0; pos < fluxo.size();) {
        // Gives chunk sizes 1, 8, 2, 9, 3 and so on, passing through every size from 1 to 13. A
        // frame takes 12 characters on the wire, so cuts fall inside frames and some chunks reach
        // across two.
        const qsizetype n = 1 + (corte++ * 7) % 13;
        const QString quadro = b.geraStringLeitura(fluxo.mid(pos, n));
        pos += n;
        if (!quadro.isEmpty())
            lidos << quadro;
    }
    // Several frames may arrive in one call: the rest come out on later calls.
    for (QString quadro = b.geraStringLeitura(""); !quadro.isEmpty();
         quadro = b.geraStringLeitura(""))
        lidos << quadro;
    EXPECT_EQ(lidos, esperados);
}

} // namespace
