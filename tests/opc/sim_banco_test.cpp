// The Asuan simulator's boxes from the database (--from-db): the day's unused
// pre-labels of line 4 played through the handshake, read by the client
// library as the module reads them.
#include "korva_opc.h"
#include "sim_asuan.h"
#include "support/test_database.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using korva::test::esperarAte;
using korva::test::SimAsuan;
using korva::test::TestDatabase;

namespace {

// A failed read gives "?", which equals no expected value, so a polling caller simply tries again.
// Passed to std::stoi it throws, which fails the test.
std::string ler(int32_t conexao, int32_t grupo, int32_t item) {
    OpcVariant v{};
    OpcFileTime t = 0;
    int32_t q = 0;
    return ReadOPCItem(conexao, grupo, item, &v, &t, &q) == OPC_OK ? v.texto : "?";
}

void escrever(int32_t conexao, int32_t grupo, int32_t item, const char* texto) {
    OpcVariant v{};
    // The last byte is left out of the copy and `v` starts zeroed, so a text that is too long is
    // cut and still ends in a zero.
    std::strncpy(v.texto, texto, sizeof v.texto - 1);
    ASSERT_EQ(WriteOPCItem(conexao, grupo, item, &v, 0), OPC_OK);
}

TEST(SimAsuanBanco, PlaysTheDaysPreLabelsOfTheLine) {
    TestDatabase db{"korva_demo_tpl"};
    SimAsuan sim({"--from-db", QString::fromStdString(db.connInfo()), "--line-id", "4",
                  "--count", "2", "--boxes-tool", KORVA_SIM_ASUAN_CAIXAS});
    ASSERT_FALSE(sim.url().isEmpty()) << sim.processo().erros().toStdString();
    // Counted without waiting, so both lines must have been printed by the time the simulator
    // reported that it was ready.
    ASSERT_EQ(sim.processo().linhasCom("box prelabel=").size(), 2);

    const int32_t c = ConnectOPC("", sim.urlLatin1().constData(), -1);
    ASSERT_GT(c, 0);
    int32_t taxa = 0;
    float banda = 0;
    const int32_t g = AddOPCGroup(c, "", &taxa, &banda);
    const int32_t dsr = AddOPCItem(c, g, "Linha4/DSR");
    const int32_t dtr = AddOPCItem(c, g, "Linha4/DTR");
    std::vector<int32_t> dados;
    for (int i = 0; i < 32; ++i)
        dados.push_back(AddOPCItem(c, g, ("Linha4/Data[" + std::to_string(i) + "]").c_str()));

    for (int caixa = 1; caixa <= 2; ++caixa) {
        // DSR "1" asks for a box and DTR "1" answers that its data are in place, so the 32 items
        // are read only after that answer.
        escrever(c, g, dsr, "1");
        ASSERT_TRUE(esperarAte([&] { return ler(c, g, dtr) == "1"; }));
        std::string padrao;
        for (int32_t d : dados) {
            // Each item holds one character as the decimal text of its code: "49" becomes '1'. A 0
            // marks an unused position and adds nothing.
            const int codigo = std::stoi(ler(c, g, d));
            if (codigo)
                padrao += char(codigo);
        }
        // Product (9), pre-label (10), temperature, line type, unused, pieces, "%", grams, "g".
        ASSERT_GE(padrao.size(), 27u) << padrao;
        EXPECT_EQ(padrao.back(), 'g');
        // Characters 9 to 18, right after the nine of the product. The size check above keeps
        // substr() within the string.
        const std::string preEtiqueta = padrao.substr(9, 10);
        EXPECT_EQ(db.scalar("SELECT id_linha_producao FROM korva_pcp.pre_etiqueta "
                            "WHERE id_pre_etiqueta = " + preEtiqueta),
                  "4");
        // Both signals go back to "0" before the next round. Waiting for "taken" keeps a DTR "1"
        // left from this box from passing for the next one.
        escrever(c, g, dsr, "0");
        escrever(c, g, dtr, "0");
        EXPECT_FALSE(sim.esperarLinha(QStringLiteral("box %1 taken").arg(caixa)).isEmpty());
    }
    EXPECT_FALSE(sim.esperarLinha(QStringLiteral("done")).isEmpty());
    DisconnectOPC(c);
}

} // namespace
