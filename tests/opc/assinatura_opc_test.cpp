// Waiting for an item's change through the library's subscription, against
// the Asuan controller simulator (node-opcua in its own process): reports,
// time limits, another thread reading and writing meanwhile, a server killed
// and restarted, a server that stops answering, a peer that sends garbage.
#include "cliente_opc.h"
#include "retransmissor.h"
#include "sim_asuan.h"
#include "suite_sim_asuan.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using korva::test::ConexaoTeste;
using korva::test::esperarAte;
using korva::test::Retransmissor;
using korva::test::SimAsuan;

namespace {

struct Espera {
    int32_t resultado = 0;
    std::string texto;
};

Espera esperar(const ConexaoTeste& c, int32_t item, int32_t limiteMs) {
    OpcVariant v{};
    const int32_t r = WaitOPCItemChange(c.handle, c.grupo, item, limiteMs, &v);
    return {r, v.texto};
}

// Waits in 50 ms slices, as the reading thread does, until `texto` is
// reported; `falhas` counts the failed waits on the way.
bool esperarRelato(const ConexaoTeste& c, int32_t item, const std::string& texto, int* falhas,
                   int ms = 15000) {
    return esperarAte(
        [&] {
            const Espera e = esperar(c, item, 50);
            *falhas += e.resultado < 0;
            return e.resultado == OPC_MUDOU && e.texto == texto;
        },
        ms);
}

// Waits in 50 ms slices until a wait fails; its result (0 if none failed in
// `ms`). `semMudanca` counts the waits that ended at their limit meanwhile.
int32_t esperarFalha(const ConexaoTeste& c, int32_t item, int* semMudanca = nullptr,
                     int ms = 30000) {
    int32_t ultimo = 0;
    esperarAte(
        [&] {
            ultimo = esperar(c, item, 50).resultado;
            if (semMudanca)
                *semMudanca += ultimo == OPC_SEM_MUDANCA;
            return ultimo < 0;
        },
        ms);
    return ultimo < 0 ? ultimo : 0;
}

struct OpcoesAssinaturaOpc {
    static QStringList lista() { return {"--type-nodes", "--box", "123"}; }
    static constexpr int kVidaCanalMs = 600000;
};
using AssinaturaOpc = korva::test::SuiteSimAsuan<OpcoesAssinaturaOpc>;

// The first report is the current value; then each change, while the window
// thread's reads and writes on the same connection go on and never fail.
TEST_F(AssinaturaOpc, ReportsChangesWhileAnotherThreadReadsAndWrites) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t vigiado = c.item("Tipos/Int32");
    const int32_t dtr = c.item("Linha4/DTR");
    ASSERT_EQ(c.escrever(vigiado, "0"), OPC_OK);
    ASSERT_EQ(WatchOPCItem(c.handle, c.grupo, vigiado), OPC_OK);
    int falhas = 0;
    ASSERT_TRUE(esperarRelato(c, vigiado, "0", &falhas));
    EXPECT_EQ(esperar(c, vigiado, 100).resultado, OPC_SEM_MUDANCA);

    std::atomic<int> falhasOutra{0};
    std::thread janela([&] {
        for (int i = 1; i <= 50; ++i) {
            falhasOutra += c.escrever(vigiado, std::to_string(i).c_str()) != OPC_OK;
            int32_t r = 0;
            c.ler(dtr, &r);
            falhasOutra += r != OPC_OK;
        }
    });
    const bool ultimo = esperarRelato(c, vigiado, "50", &falhas);
    janela.join();
    EXPECT_TRUE(ultimo);
    EXPECT_EQ(falhas, 0);
    EXPECT_EQ(falhasOutra, 0);
}

TEST_F(AssinaturaOpc, TheControllersDtrArrivesAsAReport) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t dsr = c.item("Linha4/DSR");
    const int32_t dtr = c.item("Linha4/DTR");
    ASSERT_EQ(WatchOPCItem(c.handle, c.grupo, dtr), OPC_OK);
    int falhas = 0;
    ASSERT_TRUE(esperarRelato(c, dtr, "0", &falhas));
    ASSERT_EQ(c.escrever(dsr, "1"), OPC_OK);
    EXPECT_TRUE(esperarRelato(c, dtr, "1", &falhas));
    ASSERT_EQ(c.escrever(dsr, "0"), OPC_OK);
    ASSERT_EQ(c.escrever(dtr, "0"), OPC_OK);
    EXPECT_TRUE(esperarRelato(c, dtr, "0", &falhas));
    EXPECT_EQ(falhas, 0);
}

TEST_F(AssinaturaOpc, OnlyWatchedItemsOfTheConnectionCanBeAwaited) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t item = c.item("Tipos/UInt16");
    EXPECT_EQ(esperar(c, item, 10).resultado, OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(WatchOPCItem(c.handle, c.grupo, item + 100), OPC_ERRO_ARGUMENTO);
    EXPECT_EQ(WatchOPCItem(c.handle + 100, c.grupo, item), OPC_ERRO_ARGUMENTO);
    ASSERT_EQ(WatchOPCItem(c.handle, c.grupo, item), OPC_OK);
    EXPECT_EQ(WaitOPCItemChange(c.handle, c.grupo, item, 10, nullptr), OPC_ERRO_ARGUMENTO);
    // Removing the item ends its watch.
    ASSERT_EQ(RemoveOPCItem(c.handle, c.grupo, item), OPC_OK);
    EXPECT_EQ(esperar(c, item, 10).resultado, OPC_ERRO_ARGUMENTO);
}

// A server that stops answering: each wait still ends at its limit, and once
// the keep-alive is overdue the wait fails; answering again, the next waits
// subscribe anew and report the current value.
TEST_F(AssinaturaOpc, ASilentServerFailsTheWaitInTime) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t item = c.item("Tipos/Int16");
    ASSERT_EQ(c.escrever(item, "7"), OPC_OK);
    ASSERT_EQ(WatchOPCItem(c.handle, c.grupo, item), OPC_OK);
    int falhas = 0;
    ASSERT_TRUE(esperarRelato(c, item, "7", &falhas));
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 500), OPC_OK);
    sim().processo().sinal(SIGSTOP);
    int semMudanca = 0;
    const int32_t falha = esperarFalha(c, item, &semMudanca);
    sim().processo().sinal(SIGCONT);
    EXPECT_EQ(falha, OPC_ERRO_PRAZO);
    EXPECT_GT(semMudanca, 0);
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 3000), OPC_OK);
    EXPECT_TRUE(esperarRelato(c, item, "7", &falhas, 30000));
}

// Garbage instead of the server's answers: the wait fails (no crash, no
// hang); with the answers back, the next waits connect again and report.
TEST_F(AssinaturaOpc, GarbageFromThePeerFailsTheWaitAndTheNextOneReconnects) {
    Retransmissor relay(uint16_t(sim().porta()));
    ConexaoTeste c(relay.url());
    ASSERT_GT(c.handle, 0);
    const int32_t item = c.item("Tipos/UInt32");
    ASSERT_EQ(c.escrever(item, "9"), OPC_OK);
    ASSERT_EQ(WatchOPCItem(c.handle, c.grupo, item), OPC_OK);
    int falhas = 0;
    ASSERT_TRUE(esperarRelato(c, item, "9", &falhas));
    relay.lixo(true);
    const int32_t falha = esperarFalha(c, item);
    EXPECT_TRUE(falha == OPC_ERRO_PROTOCOLO || falha == OPC_ERRO_CONEXAO) << falha;
    relay.lixo(false);
    EXPECT_TRUE(esperarRelato(c, item, "9", &falhas, 30000));
}

// The server killed: the wait fails; restarted on its port, the next waits
// connect again, subscribe anew and report.
TEST(AssinaturaOpcReinicio, KilledServerFailsTheWaitAndARestartedOneReports) {
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 3000), OPC_OK);
    auto sim = std::make_unique<SimAsuan>(QStringList{});
    ASSERT_FALSE(sim->url().isEmpty());
    const QString porta = QString::number(sim->porta());
    ConexaoTeste c(sim->urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t dsr = c.item("Linha4/DSR");
    ASSERT_EQ(WatchOPCItem(c.handle, c.grupo, dsr), OPC_OK);
    int falhas = 0;
    ASSERT_TRUE(esperarRelato(c, dsr, "0", &falhas));

    sim->matar();
    EXPECT_EQ(esperarFalha(c, dsr), OPC_ERRO_CONEXAO);
    EXPECT_EQ(esperar(c, dsr, 50).resultado, OPC_ERRO_CONEXAO);

    sim = std::make_unique<SimAsuan>(QStringList{"--port", porta});
    ASSERT_FALSE(sim->url().isEmpty());
    falhas = 0;
    EXPECT_TRUE(esperarRelato(c, dsr, "0", &falhas));
    ASSERT_EQ(c.escrever(dsr, "1"), OPC_OK);
    EXPECT_TRUE(esperarRelato(c, dsr, "1", &falhas));
    EXPECT_EQ(falhas, 0);
}

} // namespace
