// A test database copied from the demo template carries the programme of the
// day it is used on, even when the template was built the day before (a run
// that goes past midnight).
#include "support/test_database.h"

#include <gtest/gtest.h>

using korva::test::TestDatabase;

namespace {

const char* kOrdensAbertasHoje =
    "SELECT count(*) FROM korva_pcp.tabela_pcp WHERE descricao LIKE 'Demo - %' "
    "AND data_programacao = current_date AND situacao = 'A'";
const char* kItensAbertosHoje =
    "SELECT count(*) FROM korva_pcp.item_tabela_pcp i JOIN korva_pcp.tabela_pcp t USING "
    "(id_tabela_pcp) WHERE t.descricao LIKE 'Demo - %' AND t.data_programacao = current_date "
    "AND i.situacao = 'A'";

} // namespace

TEST(DemoDoDia, ATemplateOfTheDayBeforeGetsTodaysProgramme) {
    TestDatabase db{"korva_demo_tpl"};
    const std::string ordens = db.scalar(kOrdensAbertasHoje);
    const std::string itens = db.scalar(kItensAbertosHoje);
    ASSERT_NE(ordens, "0");
    ASSERT_NE(itens, "0");

    // As a template loaded yesterday holds it: no programme for today.
    db.exec("UPDATE korva_pcp.tabela_pcp SET data_programacao = data_programacao - interval '1 day' "
            "WHERE descricao LIKE 'Demo - %'");
    ASSERT_EQ(db.scalar(kOrdensAbertasHoje), "0");

    db.bringDemoToToday();
    EXPECT_EQ(db.scalar(kOrdensAbertasHoje), ordens);
    EXPECT_EQ(db.scalar(kItensAbertosHoje), itens);

    // Once today's programme is there, nothing changes any more (a box
    // already recorded keeps its item's state).
    db.exec("UPDATE korva_pcp.item_tabela_pcp SET situacao = 'C' WHERE id_item_tabela_pcp = "
            "(SELECT min(i.id_item_tabela_pcp) FROM korva_pcp.item_tabela_pcp i JOIN "
            "korva_pcp.tabela_pcp t USING (id_tabela_pcp) WHERE t.descricao LIKE 'Demo - %' "
            "AND t.data_programacao = current_date)");
    db.bringDemoToToday();
    EXPECT_EQ(std::stoi(db.scalar(kItensAbertosHoje)), std::stoi(itens) - 1);
}
