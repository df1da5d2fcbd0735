// The hand-over of device texts: whole values, wake-up on a write and on a
// stop request, no lost write between a read and the wait.
#include "reading/troca_dispositivos.h"

#include <gtest/gtest.h>
#include <atomic>
#include <future>
#include <thread>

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
    auto espera = std::async(std::launch::async, [&t, v = t.versao()] {
        return t.aguardarMudanca(v, [] { return false; });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    t.escrever(TrocaDispositivos::vRetornossClientAutomatizacao, QStringLiteral("y"));
    EXPECT_EQ(espera.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    // And for a stop request with despertar().
    std::atomic<bool> parar{false};
    auto parada = std::async(std::launch::async, [&t, &parar, v = t.versao()] {
        return t.aguardarMudanca(v, [&parar] { return parar.load(); });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    parar = true;
    t.despertar();
    EXPECT_EQ(parada.wait_for(std::chrono::seconds(5)), std::future_status::ready);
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
