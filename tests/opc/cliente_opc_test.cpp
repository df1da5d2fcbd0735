// The OPC client library against the Asuan controller simulator, a real
// OPC UA server (node-opcua) in its own process.
#include "cliente_opc.h"
#include "sim_asuan.h"
#include "suite_sim_asuan.h"

#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using korva::test::ConexaoTeste;
using korva::test::esperarAte;
using korva::test::SimAsuan;

namespace {

// One simulator for the suite (a node-opcua server takes long to start): the
// line's items, one variable per data type, 150 extras and one box "123".
// Its channel lifetime is short, so every connection here renews its token.
struct OpcoesClienteOpc {
    static QStringList lista() {
        return {"--type-nodes", "--extra-vars",     "150",     "--box",
                "123",          "--signal-type",    "Boolean", "--data-type",
                "Int16",        "--token-lifetime", "2500"};
    }
    // Equals the --token-lifetime passed above, in milliseconds.
    static constexpr int kVidaCanalMs = 2500;
};
using ClienteOpc = korva::test::SuiteSimAsuan<OpcoesClienteOpc>;

TEST_F(ClienteOpc, ConectaEListaOsPrimeirosCemNomesDoServidor) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    ASSERT_GT(c.grupo, 0);

    // 34 line items, 9 typed ones and 150 extras, listed in the server's order.
    EXPECT_EQ(NumberOfOPCItems(c.handle), 193);
    // The typed items end at index 42, so the extras start at 43 and fill the list up to 100 with
    // Var000 to Var056.
    std::vector<std::string> esperados = {"Linha4/DSR", "Linha4/DTR"};
    for (int i = 0; i < 32; ++i)
        esperados.push_back("Linha4/Data[" + std::to_string(i) + "]");
    for (const char* t :
         {"Boolean", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Float", "Double", "String"})
        esperados.push_back(std::string("Tipos/") + t);
    for (int i = 0; esperados.size() < 100; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "Var%03d", i);
        esperados.push_back(std::string("Extras/") + n);
    }
    for (int i = 0; i < 100; ++i) {
        char nome[100];
        // Filling the buffer with "x" exposes a name returned without its terminating zero.
        std::memset(nome, 'x', sizeof nome);
        ASSERT_EQ(GetOPCItemName(c.handle, i, nome, 100), OPC_OK);
        EXPECT_EQ(std::string(nome), esperados[size_t(i)]) << i;
    }
    // A listed name is an item name.
    char nome[100] = {};
    ASSERT_EQ(GetOPCItemName(c.handle, 120, nome, 100), OPC_OK);
    const int32_t extra = c.item(nome);
    ASSERT_GT(extra, 0);
    // Index 120 is the extra with number 120 - 43 = 77, and the expected value of that variable is
    // its own number.
    EXPECT_EQ(c.ler(extra), std::to_string(120 - 43));
    // A short buffer gets a cut, terminated name.
    char curto[8];
    // Eight bytes hold seven characters and the terminator, so "Linha4/DSR" is cut after the
    // slash.
    ASSERT_EQ(GetOPCItemName(c.handle, 0, curto, 8), OPC_OK);
    EXPECT_STREQ(curto, "Linha4/");
    // Valid indexes run from 0 to 192; the count itself is already out of range.
    EXPECT_EQ(GetOPCItemName(c.handle, 193, nome, 100), OPC_ERRO_ARGUMENTO);
}

TEST_F(ClienteOpc, UnreachableServerGivesMinusOne) {
    // A local port where no server is expected, a text that is no URL and an empty one end in the
    // same -1.
    EXPECT_EQ(ConnectOPC("", "opc.tcp://127.0.0.1:1", -1), -1);
    EXPECT_EQ(ConnectOPC("", "not a url", -1), -1);
    EXPECT_EQ(ConnectOPC("", "", -1), -1);
}

TEST_F(ClienteOpc, ItemNamesResolveAsNodeIdsOrBrowsePaths) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    // One variable under three names: its node id, its browse path, and the path with the
    // namespace index on each step.
    for (const char* nome : {"ns=1;s=Linha4.DTR", "Linha4/DTR", "1:Linha4/1:DTR"}) {
        const int32_t h = c.item(nome);
        ASSERT_GT(h, 0) << nome;
        int32_t r = 0, q = 0;
        EXPECT_EQ(c.ler(h, &r, &q), "0") << nome;
        EXPECT_EQ(r, OPC_OK);
        EXPECT_EQ(q, OPC_QUALIDADE_BOA);
    }
    // "Linha4" exists as the parent of the line's items but is no item itself, and "ns=x" has no
    // number for the namespace. Such names give a negative handle.
    for (const char* nome : {"Linha4/Nada", "ns=1;s=Nada", "Linha4", "", "ns=x;s=A"})
        EXPECT_LT(c.item(nome), 0) << nome;
    EXPECT_EQ(AddOPCItem(c.handle, c.grupo + 100, "Linha4/DTR"), OPC_ERRO_ARGUMENTO);
}

TEST_F(ClienteOpc, ReadAndWriteEveryDataTypeWithZeroAndOne) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    for (const char* tipo :
         {"Boolean", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Float", "Double", "String"}) {
        const int32_t h = c.item((std::string("Tipos/") + tipo).c_str());
        ASSERT_GT(h, 0) << tipo;
        // Whatever value the variable starts with, 1, 0, 1 changes it at least twice, so a write
        // that did nothing could not pass. The text is the same for each type: a Boolean reads
        // back as "1", not "true".
        for (const char* texto : {"1", "0", "1"}) {
            EXPECT_EQ(c.escrever(h, texto), OPC_OK) << tipo << " " << texto;
            EXPECT_EQ(c.ler(h), texto) << tipo;
        }
    }
    // The texts fail for different reasons: 256 is one above the largest Byte, 99999999999 exceeds
    // the UInt32 limit of 4294967295, -1 has no unsigned form, "1.5" must not be cut to 1, and an
    // empty text does not count as zero.
    const struct {
        const char* item;
        const char* texto;
    } recusados[] = {{"Tipos/Byte", "256"},  {"Tipos/Byte", "-1"},
                     {"Tipos/Int16", "abc"}, {"Tipos/UInt16", "-1"},
                     {"Tipos/Int32", "1.5"}, {"Tipos/Boolean", "sim"},
                     {"Tipos/Double", ""},   {"Tipos/UInt32", "99999999999"}};
    for (const auto& r : recusados) {
        const int32_t h = c.item(r.item);
        EXPECT_EQ(c.escrever(h, r.texto), OPC_ERRO_ARGUMENTO) << r.item << " " << r.texto;
    }
    const int32_t real = c.item("Tipos/Double");
    // A decimal comma is accepted on writing, but the value reads back with a point.
    EXPECT_EQ(c.escrever(real, "21,35"), OPC_OK);
    EXPECT_EQ(c.ler(real), "21.35");
}

TEST_F(ClienteOpc, OneBoxThroughTheHandshake) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t dsr = c.item("Linha4/DSR");
    const int32_t dtr = c.item("Linha4/DTR");
    std::vector<int32_t> dados;
    for (int i = 0; i < 4; ++i)
        dados.push_back(c.item(("Linha4/Data[" + std::to_string(i) + "]").c_str()));

    EXPECT_EQ(c.ler(dtr), "0");
    ASSERT_EQ(c.escrever(dsr, "1"), OPC_OK);
    // The simulator answers from its own process, so DTR is polled for up to 10 s. The data items
    // are read after it turns 1, which is the signal that the box is there.
    ASSERT_TRUE(esperarAte([&] { return c.ler(dtr) == "1"; }, 10000));
    // The box "123" arrives as one character code per item: 49, 50 and 51 are the ASCII codes of
    // "1", "2" and "3", and the 0 after them ends the text.
    EXPECT_EQ(c.ler(dados[0]), "49");
    EXPECT_EQ(c.ler(dados[1]), "50");
    EXPECT_EQ(c.ler(dados[2]), "51");
    EXPECT_EQ(c.ler(dados[3]), "0");
    // The client lowers both signals itself, DSR first, to finish the exchange; the simulator then
    // reports the box as taken.
    ASSERT_EQ(c.escrever(dsr, "0"), OPC_OK);
    ASSERT_EQ(c.escrever(dtr, "0"), OPC_OK);
    EXPECT_FALSE(sim().esperarLinha("box 1 taken").isEmpty());
    EXPECT_EQ(c.ler(dtr), "0");
}

// Reads that go on over four channel lifetimes: between two marks the
// simulator prints, the channel's messages move to new tokens (renewals) and
// no new channel or session is opened.
TEST_F(ClienteOpc, RenewsTheChannelTokenBeforeItExpires) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t dtr = c.item("Linha4/DTR");
    const int32_t marca = c.item("Tipos/String");
    // The simulator prints writes to this item, so the two texts mark off the stretch of its
    // output to examine.
    ASSERT_EQ(c.escrever(marca, "renovacao-inicio"), OPC_OK);
    QElapsedTimer tempo;
    tempo.start();
    int falhas = 0;
    // The condition turns true once 4 * 2500 = 10000 ms have passed; until then each poll makes
    // one read. The 30000 ms are just an upper limit.
    esperarAte(
        [&] {
            int32_t r = 0;
            c.ler(dtr, &r);
            falhas += r != OPC_OK;
            return tempo.elapsed() > 4 * 2500;
        },
        30000);
    EXPECT_EQ(falhas, 0);
    ASSERT_EQ(c.escrever(marca, "renovacao-fim"), OPC_OK);
    // The output comes from another process, so the end mark must have arrived before the lines
    // between the marks can be counted.
    ASSERT_FALSE(sim().esperarLinha("write Tipos.String=renovacao-fim").isEmpty());
    int renovacoes = 0;
    for (const QString& l : sim().linhasEntre("write Tipos.String=renovacao-inicio",
                                              "write Tipos.String=renovacao-fim")) {
        EXPECT_FALSE(l.startsWith("channel") || l.startsWith("session")) << l.toStdString();
        renovacoes += l.startsWith("token renewed");
    }
    // Ten seconds span four lifetimes of 2.5 s, and a token has to be replaced before it runs out,
    // so three renewals are the least to expect.
    EXPECT_GE(renovacoes, 3);
}

TEST_F(ClienteOpc, ServerRestartedMidRunAnswersTheNextCall) {
    ASSERT_EQ(SetOPCOption("channel_lifetime_ms", 600000), OPC_OK);
    // This test kills its server, so it starts its own; the local name hides the suite's shared
    // sim().
    auto sim = std::make_unique<SimAsuan>(QStringList{});
    ASSERT_FALSE(sim->url().isEmpty());
    // The connection keeps the address it was given, so the second server has to listen on the
    // same port.
    const QString porta = QString::number(sim->porta());
    ConexaoTeste c(sim->urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t dsr = c.item("Linha4/DSR");
    ASSERT_EQ(c.escrever(dsr, "1"), OPC_OK);

    sim->matar();
    int32_t r = 0;
    c.ler(dsr, &r);
    EXPECT_EQ(r, OPC_ERRO_CONEXAO);
    EXPECT_EQ(c.escrever(dsr, "1"), OPC_ERRO_CONEXAO);

    // The new simulator is built before the old object is destroyed, so the port must already be
    // free; matar has ended the process that held it.
    sim = std::make_unique<SimAsuan>(QStringList{"--port", porta});
    ASSERT_FALSE(sim->url().isEmpty());
    // The test neither reconnects nor adds the item again: the library has to restore the
    // connection within this call, with the old handles still valid.
    EXPECT_EQ(c.escrever(dsr, "1"), OPC_OK);
    EXPECT_EQ(c.ler(dsr, &r), "1");
    EXPECT_EQ(r, OPC_OK);
    EXPECT_FALSE(sim->esperarLinha("session created").isEmpty());
}

TEST_F(ClienteOpc, ServerThatStopsAnsweringEndsTheCallInTime) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t dtr = c.item("Linha4/DTR");
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 300), OPC_OK);
    // SIGSTOP freezes the process but leaves its sockets open, so the request goes unanswered
    // instead of being refused. That is why the deadline error is expected here and not the
    // connection error.
    sim().processo().sinal(SIGSTOP);
    int32_t r = 0;
    c.ler(dtr, &r);
    // EXPECT rather than ASSERT: a return at this point would leave the suite's simulator frozen
    // for the tests that follow.
    EXPECT_EQ(r, OPC_ERRO_PRAZO);
    sim().processo().sinal(SIGCONT);
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 3000), OPC_OK);
    EXPECT_EQ(c.ler(dtr, &r), "0");
    EXPECT_EQ(r, OPC_OK);
}

// The reading thread reads while the window thread writes, on one connection.
TEST_F(ClienteOpc, ReadsAndWritesFromTwoThreadsAtOnce) {
    ConexaoTeste c(sim().urlLatin1());
    ASSERT_GT(c.handle, 0);
    const int32_t dsr = c.item("Linha4/DSR");
    const int32_t dtr = c.item("Linha4/DTR");
    // Both threads add to this counter, so it has to be atomic.
    std::atomic<int> falhas{0};
    std::thread leitor([&] {
        for (int i = 0; i < 200; ++i) {
            int32_t r = 0;
            c.ler(dtr, &r);
            falhas += r != OPC_OK;
        }
    });
    for (int i = 0; i < 200; ++i)
        falhas += c.escrever(dsr, i % 2 ? "1" : "0") != OPC_OK;
    // The thread uses c and falhas by reference, so it must end before the total is read and
    // before either goes out of scope.
    leitor.join();
    EXPECT_EQ(falhas, 0);
}

// The simulator's garbage mode: a peer on the port that answers anything
// with random bytes.
TEST(SimuladorLixo, ConnectToAGarbagePeerFails) {
    SimAsuan sim({"--garbage"});
    ASSERT_FALSE(sim.url().isEmpty());
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 1000), OPC_OK);
    EXPECT_EQ(ConnectOPC("", sim.urlLatin1().constData(), -1), -1);
    ASSERT_EQ(SetOPCOption("request_timeout_ms", 5000), OPC_OK);
}

TEST(ConversaoData, FileTimeBecomesAnOleDate) {
    // 2024-01-02 12:00 UTC
    const OpcFileTime ft = (1704196800000LL + 11644473600000LL) * 10000LL;
    OpcDate d = 0;
    // An OLE date counts days from 1899-12-30: 45293 is 2024-01-02 and .5 is noon. The result
    // comes back both as the return value and through the pointer.
    EXPECT_DOUBLE_EQ(ConvertFileTimeToVBDate(&ft, &d), 45293.5);
    EXPECT_DOUBLE_EQ(d, 45293.5);
}

} // namespace
