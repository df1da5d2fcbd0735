// The hand-over of device texts: whole values, wake-up on a write and on a
// stop request, no lost write between a read and the wait.
#include "reading/troca_dispositivos.h"

#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <mutex>

namespace {

// A stop check that tells when the waiter first called it: the waiter calls it
// holding the hand-over's lock, right before blocking, so a write or a wake-up
// made after that is one the blocked waiter must see.
class Sonda {
public:
    bool operator()() {
        std::call_once(m_uma, [this] { m_dentro.set_value(); });
        return parar.load();
    }
    // Waits (bounded) until the waiter is at its wait.
    bool esperando() { return m_futuro.wait_for(std::chrono::seconds(5)) == std::future_status::ready; }

    std::atomic<bool> parar{false};

private:
    std::once_flag m_uma;
    std::promise<void> m_dentro;
    std::future<void> m_futuro = m_dentro.get_future();
};

} // namespace

TEST(TrocaDispositivos, EscritaSubstituiOValorInteiro) {
    TrocaDispositivos t;
    const auto v0 = t.versao();
    t.escrever(TrocaDispositivos::vRetornossServerAutomatizacao, QStringLiteral("primeira"));
    t.escrever(TrocaDispositivos::vRetornossServerAutomatizacao, QStringLiteral("segunda"));
    EXPECT_EQ(t.ler(TrocaDispositivos::vRetornossServerAutomatizacao), QStringLiteral("segunda"));
    EXPECT_EQ(t.versao(), v0 + 2);
    // The same text again still counts as an arrival.
    t.escrever(TrocaDispositivos::vRetornossServerAutomatizacao, QStringLiteral("segunda"));
    EXPECT_EQ(t.versao(), v0 + 3);
}

TEST(TrocaDispositivos, LimparSoQuandoAindaIgual) {
    TrocaDispositivos t;
    t.escrever(TrocaDispositivos::vRetornossServerAutomatizacao, QStringLiteral("ERRO1"));
    t.limparSeIgual(TrocaDispositivos::vRetornossServerAutomatizacao, QStringLiteral("outra"));
    EXPECT_EQ(t.ler(TrocaDispositivos::vRetornossServerAutomatizacao), QStringLiteral("ERRO1"));
    t.limparSeIgual(TrocaDispositivos::vRetornossServerAutomatizacao, QStringLiteral("ERRO1"));
    EXPECT_TRUE(t.ler(TrocaDispositivos::vRetornossServerAutomatizacao).isEmpty());
}

TEST(TrocaDispositivos, EsperaAcordaComEscritaEComParada) {
    TrocaDispositivos t;
    // A write made after the version was noted ends the wait at once.
    const auto vista = t.versao();
    t.escrever(TrocaDispositivos::vRetornossClientAutomatizacao, QStringLiteral("x"));
    EXPECT_GT(t.aguardarMudanca(vista, [] { return false; }), vista);

    // A waiter blocked on the condition wakes for a write from another thread.
    Sonda escrita;
    auto espera = std::async(std::launch::async, [&t, &escrita, v = t.versao()] {
        return t.aguardarMudanca(v, [&escrita] { return escrita(); });
    });
    EXPECT_TRUE(escrita.esperando());
    t.escrever(TrocaDispositivos::vRetornossClientAutomatizacao, QStringLiteral("y"));
    EXPECT_EQ(espera.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    // And for a stop request with despertar().
    Sonda parada;
    auto fim = std::async(std::launch::async, [&t, &parada, v = t.versao()] {
        return t.aguardarMudanca(v, [&parada] { return parada(); });
    });
    EXPECT_TRUE(parada.esperando());
    parada.parar = true;
    t.despertar();
    EXPECT_EQ(fim.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(TrocaDispositivos, EsperaComLimiteTerminaNoLimiteOuComEscrita) {
    TrocaDispositivos t;
    // Nothing written: the wait gives up at its limit with the version unchanged.
    const auto vista = t.versao();
    EXPECT_EQ(t.aguardarMudancaAte(vista,
                                   std::chrono::steady_clock::now() + std::chrono::milliseconds(20),
                                   [] { return false; }),
              vista);
    // A write from another thread ends it before a far limit.
    auto espera = std::async(std::launch::async, [&t, vista] {
        return t.aguardarMudancaAte(vista, std::chrono::steady_clock::now() + std::chrono::hours(1),
                                    [] { return false; });
    });
    t.escrever(TrocaDispositivos::vRetornoComPortBalanca, QStringLiteral("001250"));
    EXPECT_GT(espera.get(), vista);
}

TEST(TrocaDispositivos, MensagensDoControladorNumaFilaEmOrdem) {
    TrocaDispositivos t;
    EXPECT_FALSE(t.retirarMensagem().has_value());
    const auto vista = t.versao();
    // Two messages before the reader looks: both are kept, in order.
    EXPECT_TRUE(t.entregarMensagem({QStringLiteral("primeira"), 1}));
    EXPECT_TRUE(t.entregarMensagem({QStringLiteral("primeira"), 2}));
    EXPECT_GT(t.aguardarMudanca(vista, [] { return false; }), vista);
    EXPECT_EQ(t.mensagensAguardando(), 2u);
    const auto a = t.retirarMensagem();
    const auto b = t.retirarMensagem();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texto, QStringLiteral("primeira"));
    EXPECT_EQ(a->conexao, 1u);
    EXPECT_EQ(b->conexao, 2u);
    EXPECT_FALSE(t.retirarMensagem().has_value());

    // Bounded: past the limit a message is refused.
    for (std::size_t i = 0; i < TrocaDispositivos::kMaximoMensagens; ++i)
        ASSERT_TRUE(t.entregarMensagem({QString::number(i), 1}));
    EXPECT_FALSE(t.entregarMensagem({QStringLiteral("demais"), 1}));
    t.descartarMensagens();
    EXPECT_EQ(t.mensagensAguardando(), 0u);
}
