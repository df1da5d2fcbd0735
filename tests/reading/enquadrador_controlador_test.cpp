// The framing of the controllers' TCP streams: a message split over reads is
// put together, several in one read come out one by one, the idle gap ends a
// text left without an end, the buffer is bounded. Pure: bytes and times in.
#include "reading/enquadrador_controlador.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>

// Readable failure output.
void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

namespace {

using Enq = EnquadradorControlador;
using Fim = Enq::Fim;

const QByteArray kPadrao = "0000010032030030001R1005%21350g";
const QByteArray kOutro = "0000010032030030002R1005%9875g";
const QByteArray kAplipack = "01A203002;001002X05;21.35";

QList<QByteArray> textos(const QList<Enq::Mensagem>& ms) {
    QList<QByteArray> out;
    for (const Enq::Mensagem& m : ms)
        out << m.texto;
    return out;
}

// Everything `dados` gives when it arrives in pieces cut at `cortes`, all at time 0.
QList<Enq::Mensagem> emPedacos(Enq& e, const QByteArray& dados, const QList<qsizetype>& cortes) {
    QList<Enq::Mensagem> out;
    qsizetype de = 0;
    for (qsizetype c : cortes) {
        out << e.receber(QByteArrayView(dados).sliced(de, c - de), 0);
        de = c;
    }
    out << e.receber(QByteArrayView(dados).sliced(de), 0);
    return out;
}

} // namespace

TEST(EnquadradorControlador, PadraoDivididoEmDuasLeiturasEUmaMensagem) {
    // 20 + 11 bytes, as a network splits it.
    Enq e(Enq::Protocolo::Torfresma);
    EXPECT_TRUE(e.receber(kPadrao.left(20), 0).isEmpty());
    EXPECT_EQ(e.pendentes(), 20);
    ASSERT_TRUE(e.prazo().has_value());
    const QList<Enq::Mensagem> m = e.receber(kPadrao.mid(20), 100);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].texto, kPadrao);
    EXPECT_EQ(m[0].fim, Fim::Layout);
    EXPECT_FALSE(e.prazo().has_value());
}

TEST(EnquadradorControlador, CadaCorteDoFluxoDaAsMesmasMensagens) {
    // ERRO1 followed by a pattern's leading 0 would be ERRO10: a line end
    // or another word ends it.
    const QByteArray fluxo = kPadrao + kOutro + "ERRO10" + "erro2" + "ERRO1" + "ERRO2" + kPadrao +
                             "\r\n" + "lixo sem fim\r\n" + "ERRO1\r\n" + kPadrao + "ERRO11\n";
    const QList<QByteArray> esperado = {kPadrao, kOutro,         "ERRO10", "erro2",   "ERRO1",
                                        "ERRO2", kPadrao,        "lixo sem fim",      "ERRO1",
                                        kPadrao, "ERRO11"};
    {
        Enq e(Enq::Protocolo::Torfresma);
        EXPECT_EQ(textos(e.receber(fluxo, 0)), esperado);
        EXPECT_FALSE(e.prazo().has_value());
    }
    // Every single cut, then random cuts into many pieces.
    for (qsizetype c = 1; c < fluxo.size(); ++c) {
        Enq e(Enq::Protocolo::Torfresma);
        EXPECT_EQ(textos(emPedacos(e, fluxo, {c})), esperado) << "cut at " << c;
    }
    std::mt19937 rng(7);
    for (int rodada = 0; rodada < 200; ++rodada) {
        QList<qsizetype> cortes;
        for (qsizetype i = 1; i < fluxo.size(); ++i)
            if (rng() % 4 == 0)
                cortes << i;
        Enq e(Enq::Protocolo::Torfresma);
        EXPECT_EQ(textos(emPedacos(e, fluxo, cortes)), esperado) << "round " << rodada;
    }
}

TEST(EnquadradorControlador, DoisPadroesNumaLeituraSaoDuasMensagens) {
    Enq e(Enq::Protocolo::Torfresma);
    const QList<Enq::Mensagem> m = e.receber(kPadrao + kOutro, 0);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].texto, kPadrao);
    EXPECT_EQ(m[1].texto, kOutro);
}

TEST(EnquadradorControlador, PalavrasDeFalha) {
    Enq e(Enq::Protocolo::Torfresma);
    // ERRO2, ERRO10 and ERRO11 are complete as they come, in any case.
    EXPECT_EQ(e.receber("ERRO2", 0), QList<Enq::Mensagem>({{"ERRO2", Fim::PalavraFalha}}));
    EXPECT_EQ(e.receber("erro1", 0), QList<Enq::Mensagem>());
    EXPECT_EQ(e.receber("0", 0), QList<Enq::Mensagem>({{"erro10", Fim::PalavraFalha}}));
    // ERRO1 waits for the next character: not a digit ends it.
    EXPECT_TRUE(e.receber("ERRO1", 0).isEmpty());
    EXPECT_EQ(textos(e.receber("ERRO11", 0)), QList<QByteArray>({"ERRO1", "ERRO11"}));
    // A line end or the idle gap ends it too.
    EXPECT_TRUE(e.receber("ERRO1", 1000).isEmpty());
    EXPECT_TRUE(e.silencio(1499).isEmpty());
    EXPECT_EQ(e.silencio(1500), QList<Enq::Mensagem>({{"ERRO1", Fim::Silencio}}));
    EXPECT_EQ(e.receber("ERRO1\r\n", 2000), QList<Enq::Mensagem>({{"ERRO1", Fim::FimDeLinha}}));
    // "ERRO12" is no failure word: ordinary text, ended by the idle gap.
    EXPECT_TRUE(e.receber("ERRO12", 3000).isEmpty());
    EXPECT_EQ(e.silencio(3500), QList<Enq::Mensagem>({{"ERRO12", Fim::Silencio}}));
    // Inside a text "ERRO" is no boundary.
    EXPECT_EQ(textos(e.receber("xERRO2y\n", 4000)), QList<QByteArray>({"xERRO2y"}));
}

TEST(EnquadradorControlador, SilencioEntregaOTextoPendente) {
    Enq e(Enq::Protocolo::Torfresma, 300);
    EXPECT_TRUE(e.receber("0000010", 1000).isEmpty());
    EXPECT_EQ(e.prazo(), 1300);
    EXPECT_TRUE(e.silencio(1299).isEmpty());
    // More bytes move the gap.
    EXPECT_TRUE(e.receber("03", 1200).isEmpty());
    EXPECT_TRUE(e.silencio(1300).isEmpty());
    EXPECT_EQ(e.silencio(1500), QList<Enq::Mensagem>({{"000001003", Fim::Silencio}}));
    EXPECT_FALSE(e.prazo().has_value());
    EXPECT_TRUE(e.silencio(5000).isEmpty());
}

TEST(EnquadradorControlador, BufferLimitadoDescartaORestoDoTextoGrande) {
    Enq e(Enq::Protocolo::Torfresma);
    const QList<Enq::Mensagem> m = e.receber(QByteArray(3000, '1'), 0);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].texto, QByteArray(Enq::kTamanhoMaximo, '1'));
    EXPECT_EQ(m[0].fim, Fim::Tamanho);
    EXPECT_EQ(e.pendentes(), 0);
    // More of it is dropped, however long it goes on.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(e.receber(QByteArray(10000, '1') + kPadrao, 10).isEmpty());
    EXPECT_EQ(e.pendentes(), 0);
    // The idle gap ends it, giving nothing; the next text is a message again.
    ASSERT_TRUE(e.prazo().has_value());
    EXPECT_TRUE(e.silencio(10 + e.silencioMs()).isEmpty());
    EXPECT_FALSE(e.prazo().has_value());
    EXPECT_EQ(textos(e.receber(kPadrao, 2000)), QList<QByteArray>({kPadrao}));
    // So does a line end.
    EXPECT_EQ(e.receber(QByteArray(2000, 'A'), 3000).size(), 1);
    EXPECT_EQ(textos(e.receber("AAAA\r\n" + kOutro, 3000)), QList<QByteArray>({kOutro}));
}

TEST(EnquadradorControlador, EncerramentoEntregaOPendente) {
    Enq e(Enq::Protocolo::Torfresma);
    EXPECT_TRUE(e.receber("00000100", 0).isEmpty());
    EXPECT_EQ(e.encerrar(), QList<Enq::Mensagem>({{"00000100", Fim::Encerramento}}));
    EXPECT_TRUE(e.encerrar().isEmpty());
    EXPECT_EQ(textos(e.receber(kPadrao, 0)), QList<QByteArray>({kPadrao}));
}

TEST(EnquadradorControlador, BrancosENulosFicamFora) {
    Enq e(Enq::Protocolo::Torfresma);
    EXPECT_TRUE(e.receber("  \t \r\n\r\n   \n", 0).isEmpty());
    EXPECT_FALSE(e.prazo().has_value());
    QByteArray comNulo = "  " + kPadrao;
    comNulo.insert(10, '\0');
    EXPECT_EQ(textos(e.receber(comNulo, 0)), QList<QByteArray>({kPadrao}));
    EXPECT_EQ(textos(e.receber("texto  \r\n", 0)), QList<QByteArray>({"texto"}));
}

TEST(EnquadradorControlador, AplipackPeloLayoutEPeloFimDeLinha) {
    Enq e(Enq::Protocolo::Aplipack);
    const QByteArray outra = "01A203003;001002X05;09.50";
    // Two box messages in one write, without line ends.
    EXPECT_EQ(textos(e.receber(kAplipack + outra, 0)), QList<QByteArray>({kAplipack, outra}));
    // One message in two writes.
    EXPECT_TRUE(e.receber(kAplipack.left(12), 0).isEmpty());
    EXPECT_EQ(e.receber(kAplipack.mid(12), 0), QList<Enq::Mensagem>({{kAplipack, Fim::Layout}}));
    // With the controller's line ends.
    EXPECT_EQ(textos(e.receber(kAplipack + "\r\n" + outra + "\r\n", 0)),
              QList<QByteArray>({kAplipack, outra}));
    // "NO LEIDO" has no fixed length: a line end or the idle gap ends it.
    EXPECT_EQ(textos(e.receber("01NO LEIDO 001\r\n", 0)), QList<QByteArray>({"01NO LEIDO 001"}));
    EXPECT_TRUE(e.receber("01 NO LEIDO", 100).isEmpty());
    EXPECT_EQ(e.silencio(100 + e.silencioMs()), QList<Enq::Mensagem>({{"01 NO LEIDO", Fim::Silencio}}));
    // Failure words of Torfresma mean nothing here.
    EXPECT_TRUE(e.receber("ERRO2", 0).isEmpty());
}
