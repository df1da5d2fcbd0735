// The box record a label run writes and its side effects, against the demo
// database and the printer simulator: every column and its null rules, the
// production-log rows, the box a reprocessing replaces, internal labels,
// slaughter lots, shelf slots, the undo of each and the slaughter-record mark.
#include "db/db.h"
#include "execucao_etiqueta.h"
#include "labels/gera_etiqueta_testeira.h"
#include "operador_mensagens.h"

#include <gtest/gtest.h>
#include <memory>

using namespace korva::labels;
using korva::test::OperadorMensagens;

namespace {

// Test fixture for runs that write box records. The layouts are inserted once for the whole suite
// and nothing here cleans the tables between tests, so each test works with its own record ids
// (9501, 9531, 9541 and so on) and its own box numbers, and reads its results back through valor()
// and idDe(). A new test needs numbers that no other test uses, or its counts will pick up foreign
// rows.
class RegistroCaixa : public korva::test::ExecucaoEtiqueta {
protected:
    static void SetUpTestSuite() {
        // The base set-up has to come first, because the insert below already goes through s_db.
        ExecucaoEtiqueta::SetUpTestSuite();
        // 95: prints the box number; 96: a record-kind layout whose field
        // names a column its statement lacks (a rendering failure); 97: a
        // record-kind layout that prints the box number.
        s_db->exec(
            "INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, tipo, sql, ativo,"
            " novo_layout, layout_etiqueta) VALUES"
            " (95, 'teste', 'CAIXA', 'SELECT :NUMERO_CAIXA AS caixa', 1, 1, 'C:<<CAIXA>>'),"
            " (96, 'falha', 'CAIXA', 'SELECT 1 AS \"UM\"', 1, 0, NULL),"
            " (97, 'registros', 'CAIXA', 'SELECT :NUMERO_CAIXA AS \"CAIXA\"', 1, 0, NULL);"
            "INSERT INTO korva_ven.layout_exp_registro VALUES (9601, 96, 1, 0), (9701, 97, 1, 0);"
            "INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,"
            " ordem, tipo, conteudo, elimina_espaco_vazio) VALUES (96011, 9601, 1, 'V', 'DOIS', 0),"
            " (97011, 9701, 1, 'C', 'R:', 0), (97012, 9701, 2, 'V', 'CAIXA', 1);");
    }

    // Starts from etiquetaImpressa() and adds the fields a box record needs, so a test only sets
    // what it is about. Layout 95 is the default; tests that need a rendering failure pass 96, and
    // those that need a record-kind layout pass 97.
    TEtiqueta etiqueta(const QString& caixa, double layout = 95) const {
        TEtiqueta e = etiquetaImpressa(caixa, layout);
        e.geraLoteEntrada = true;
        e.sequencialProduto = 1;
        e.codigoProduto = QStringLiteral("1001");
        e.pesoLiquido = 12.345L;
        e.qtdPC = 6;
        // The production date carries 14:30 and the expiry date 9:00 on purpose: the first test
        // expects both columns at 00:00:00, which shows that the time of day is dropped on the way
        // to the table.
        e.dataProducao =
            korva::db::Field::toDayNumber(QDateTime(QDate(2026, 12, 15), QTime(14, 30)));
        e.dataValidade = korva::db::Field::toDayNumber(QDateTime(QDate(2027, 1, 14), QTime(9, 0)));
        e.dataImpressa = e.dataProducao;
        return e;
    }
    static std::string valor(const std::string& sql) { return s_db->scalar(sql); }
    // Finds a box by its printed number. If the number occurs more than once, the highest id wins,
    // that is the record with the latest id.
    static std::string idDe(const char* caixa) {
        return valor(std::string("SELECT max(id_lote_entrada) FROM korva_pcp.lote_entrada"
                                 " WHERE numero_caixa = '") +
                     caixa + "'");
    }
};

} // namespace

// Fills the label with distinct values, runs it once and compares whole rows as a single joined
// string. The columns that must hold a value and those that must be Null are checked by separate
// queries.
TEST_F(RegistroCaixa, EveryColumnWithItsNullRulesAndOneLogRowPerLabel) {
    TEtiqueta e = etiqueta(QStringLiteral("B1"));
    // Three labels in one run must give three printer jobs, three log rows and three different box
    // ids, which is what the counts further down compare.
    e.qtdEtiquetas = 3;
    e.geraProducaoAutomatica = true;
    // The reading string in the log is built from these values: "R", then 6 pieces as two digits
    // "06", then the weight 12.345 as "12345g", joined by "%" into R%06%12345g. The piece count of
    // the label (qtdPC) is also 6, so this test does not tell which of the two fields is used. The
    // id 4242 only serves to find the rows again.
    e.PreEtiquetasLeitura = QStringLiteral("R");
    e.PreEtiquetaQtdePecas = 6;
    e.PreEtiquetaID = 4242;
    // The total is the sum of the two parts, 0.75 + 0.05 = 0.80. All three differ, so swapped
    // columns would show in the expected "0.800|0.050|0.750".
    e.tara = 0.8L;
    e.taraCaixa = 0.75L;
    e.taraEmbalagem = 0.05L;
    // An invalid QVariant and a plain 0 are the two ways a field arrives here without a value;
    // both have to end as Null in the table.
    e.idTabelaPcp = QVariant();
    e.idIdioma = 1;
    e.especieMovimento = QStringLiteral("PR");
    e.codigoSif = QStringLiteral("1234");
    e.sexo = QStringLiteral("M");
    e.agruparProcesso = QStringLiteral("G");
    e.utilizaProcessoProducao = true;
    e.qtdeVara = 2;
    e.taraTotalVara = 1.5;
    e.pesoRecipiente = 0.25;
    e.idRecepcaoOrigem = 0; // 0 stores Null
    e.idRastreioOrigem = QVariant();
    e.pesoPadraoReal = 0; // 0 stores Null
    e.idProcesso = 0;     // 0 stores Null
    e.idRecipienteIndustrial = 0;
    const auto fim = executar(e);
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    EXPECT_EQ(fim->etiquetasImpressas(), 3);
    // Waits for the jobs to arrive, since the printer simulator receives them apart from the run
    // itself.
    EXPECT_EQ(m_impressora.aguardarTrabalhos(3).size(), 3);

    // Read once and reused by both row checks, so they look at the same record.
    const std::string b1 = idDe("B1");
    // concat_ws leaves out Null arguments together with their separator. A column that is wrongly
    // Null therefore makes the string one field shorter instead of showing an empty place, so
    // count the fields when this comparison fails.
    EXPECT_EQ(
        valor("SELECT concat_ws('|', numero_caixa, data_producao, sequencial_produto, peso,"
              " quantidade, data_validade, data_impressa, tara_total, tara_embalagem,"
              " tara_caixa, producao, reimpressao, reprocessamento, id_idioma, especie_movimento,"
              " codigo_sif, sexo, nome_terminal, agruparprocesso, utiliza_processo_producao,"
              " qtde_vara, tara_total_vara, peso_recipiente, id_linha_producao)"
              " FROM korva_pcp.lote_entrada WHERE id_lote_entrada = " +
              b1),
        "B1|2026-12-15 00:00:00|1|12.345|6|2027-01-14 00:00:00|2026-12-15 00:00:00|0.800|"
        "0.050|0.750|1|0|0|1|PR|1234|M|ESTACAO01|G|1|2.000|1.500|0.250|1");
    // Here Null is the expected result, so each column is turned into the word 'null' first;
    // concat_ws alone would drop them all and return an empty string.
    EXPECT_EQ(
        valor("SELECT concat_ws('|', coalesce(peso_padrao_real::text, 'null'),"
              " coalesce(id_processo::text, 'null'), coalesce(id_recipiente_industrial::text,"
              " 'null'), coalesce(id_recepcao_origem::text, 'null'),"
              " coalesce(id_rastreio_origem::text, 'null'), coalesce(id_tabela_pcp::text, 'null'),"
              " coalesce(data_abate::text, 'null'))"
              " FROM korva_pcp.lote_entrada WHERE id_lote_entrada = " +
              b1),
        "null|null|null|null|null|null|null");
    // One log row per label, all with the same reading string, each naming its box.
    EXPECT_EQ(
        valor("SELECT count(*) || '|' || count(DISTINCT id_lote_entrada) || '|' ||"
              " min(string_plc) || '|' || max(string_plc) || '|' || min(mensagem_erro) || '|' ||"
              " min(origem_automatica) || '|' || min(id_pre_etiqueta)"
              " FROM korva_pcp.producao_automatica WHERE id_pre_etiqueta = 4242"),
        "3|3|R%06%12345g|R%06%12345g|Gerado Lote Entrada (Saída de Produção)|0|4242");
}

// Runs the same reprocessing twice, once with a layout that prints and once with one that fails,
// and compares the four places the run touches: the replaced box, its stock movement, the new box
// and the shelf slot.
TEST_F(RegistroCaixa, AFailedRenderingTakesBackTheBoxAndWhatCameWithIt) {
    // Box 950001 is replaced by a reprocessing; shelf slots of product 1.
    s_db->exec(
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto,"
        " peso, data_producao) VALUES (950001, 'ANT', 1, 10, '2026-12-01');"
        "INSERT INTO korva_pcp.prateleira VALUES (9501, 1, 1, 1);"
        "INSERT INTO korva_pcp.item_prateleira VALUES (95011, 9501, 1, NULL), (95012, 9501, 2, "
        "NULL);");
    // The last member decides which set of expectations applies: everything kept, or everything
    // taken back.
    struct Caso {
        const char* caixa;
        double layout;
        bool impresso;
    };
    // 97 prints (the replaced box stays cancelled, the slot taken); 96 fails.
    const Caso casos[] = {{"RP1", 97, true}, {"RP2", 96, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        // Puts the replaced box, its stock movements and both slots back to the starting state.
        // Without this the second round would find the box already cancelled and a slot taken by
        // RP1, and could not tell an undone change from a leftover.
        s_db->exec("UPDATE korva_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0"
                   " WHERE id_lote_entrada = 950001;"
                   "DELETE FROM korva_pcp.conta_corrente_lote WHERE id_lote_entrada = 950001;"
                   "UPDATE korva_pcp.item_prateleira SET id_lote_entrada = NULL"
                   " WHERE id_prateleira = 9501");
        // Has to exist before the run, since it takes the messages only during its lifetime. As
        // manterAberta is not set, each message is recorded and closes at once, so the run is not
        // held up.
        OperadorMensagens operador;
        TEtiqueta e = etiqueta(QLatin1String(c.caixa), c.layout);
        e.reprocessamento = 1;
        e.idLoteAnteriorRep = 950001.0;
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QStringLiteral("P");
        const auto fim = executar(e);
        EXPECT_EQ(fim->retornoValidacaoTesteira(), c.impresso);
        // Joins the two flags of the replaced box: "1|1" means reprocessed and cancelled, "0|0"
        // means untouched or restored.
        const std::string anterior =
            valor("SELECT reprocessamento || '|' || cancelado FROM korva_pcp.lote_entrada"
                  " WHERE id_lote_entrada = 950001");
        // The dashes stand for "no row": with a movement the result is "1|S|1", without one it is
        // "0|-|-".
        const std::string conta = valor(
            "SELECT count(*) || '|' || coalesce(min(entrada_saida), '-') || '|' ||"
            " coalesce(min(codigo_almoxarifado)::text, '-') FROM korva_pcp.conta_corrente_lote"
            " WHERE id_lote_entrada = 950001");
        // This holds only the statement; it is run later by valor(caixa) in each branch.
        const std::string caixa = std::string("SELECT count(*) FROM korva_pcp.lote_entrada"
                                              " WHERE numero_caixa = '") +
                                  c.caixa + "'";
        // count() on a column skips Nulls, so this is the number of occupied slots on the shelf,
        // not the number of slots.
        const std::string vaga =
            valor("SELECT count(id_lote_entrada) FROM korva_pcp.item_prateleira"
                  " WHERE id_prateleira = 9501");
        if (c.impresso) {
            EXPECT_EQ(anterior, "1|1");
            EXPECT_EQ(conta, "1|S|1"); // the stock location comes from the product's material
            EXPECT_EQ(valor(caixa), "1");
            EXPECT_EQ(vaga, "1");
            EXPECT_TRUE(operador.janelas.isEmpty());
        } else {
            EXPECT_EQ(anterior, "0|0");
            EXPECT_EQ(conta, "0|-|-");
            EXPECT_EQ(valor(caixa), "0");
            EXPECT_EQ(vaga, "0");
            // Exactly one message, naming the failing layout by id and description after a
            // carriage return.
            ASSERT_EQ(operador.janelas.size(), 1);
            EXPECT_TRUE(operador.janelas[0].texto.startsWith(QStringLiteral(
                "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r96 - falha!")));
            // The failed box leaves a row in the table of boxes not printed. Only the reason's
            // first three characters are compared; a rendering failure is filed under "03-", while
            // the missing slaughter lot in a later test gives "06-".
            EXPECT_EQ(
                valor(std::string("SELECT left(motivo, 3) FROM korva_pcp.lote_entrada_nao_impresso"
                                  " WHERE numero_caixa = '") +
                      c.caixa + "'"),
                "03-");
        }
    }
    // Over both rounds just one job is expected. Layout 97 prints the constant "R:" followed by
    // the box number, so RP1 becomes "R:RP1" and the line end; RP2 failed and must not appear.
    EXPECT_EQ(m_impressora.aguardarTrabalhos(1), QList<QByteArray>{"R:RP1\r\n"});
}

// The seeded rows already have the values an undo would change: flags at 1 and a slot pointing at
// the box. If the undo ran without its flags, the flags would drop to 0, the slot would empty or
// the box with the same number would vanish.
TEST_F(RegistroCaixa, UndoWithoutItsFlagsRunsNothing) {
    // No box record, no shelf, no reprocessing: a failing record-kind label
    // leaves every table as it was.
    s_db->exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, reprocessamento,"
               " cancelado) VALUES (950101, 'NADA', 1, 1);"
               "INSERT INTO korva_pcp.prateleira VALUES (9511, 5, 2, 1);"
               "INSERT INTO korva_pcp.item_prateleira VALUES (95111, 9511, 1, 950101);");
    // Compared as before and after instead of with a fixed number, because failing labels of other
    // tests leave rows in this table too.
    const std::string antes = valor("SELECT count(*) FROM korva_pcp.lote_entrada_nao_impresso");
    TEtiqueta e = etiqueta(QStringLiteral("NADA"), 96);
    e.geraLoteEntrada = false;
    e.idLoteAnteriorRep = 950101.0;
    OperadorMensagens operador;
    EXPECT_FALSE(executar(e)->retornoValidacaoTesteira());
    // The operator is still told about the failed label, even though there is nothing to undo.
    EXPECT_EQ(operador.janelas.size(), 1);
    EXPECT_EQ(valor("SELECT count(*) FROM korva_pcp.lote_entrada_nao_impresso"), antes);
    EXPECT_EQ(valor("SELECT count(*) || '|' || min(reprocessamento) || '|' || min(cancelado)"
                    " FROM korva_pcp.lote_entrada WHERE numero_caixa = 'NADA'"),
              "1|1|1");
    EXPECT_EQ(valor("SELECT id_lote_entrada FROM korva_pcp.item_prateleira WHERE "
                    "id_item_prateleira = 95111"),
              "950101");
}

// Only the internal labels listed by the query may receive the box id. 95202 lies between the two
// chosen ids but is not selected, so it must stay empty.
TEST_F(RegistroCaixa, InternalLabelsPointAtTheNewBox) {
    s_db->exec("INSERT INTO korva_pcp.etiqueta_interna VALUES (95201, NULL), (95202, NULL), "
               "(95203, NULL)");
    korva::db::Query internas;
    internas.sql().add(
        QStringLiteral("SELECT id_etiqueta_interna AS id FROM korva_pcp.etiqueta_interna"
                       " WHERE id_etiqueta_interna IN (95201, 95203) ORDER BY 1"));
    internas.open();
    // The cursor is left on the last row (95203) before the run. 95201 must be updated as well, so
    // the run may not simply start from the current row.
    internas.last();
    TEtiqueta e = etiqueta(QStringLiteral("INT1"));
    // The label holds a plain pointer to the query, so the query has to live until the run has
    // ended.
    e.Q_EtiquetaInterna = &internas;
    EXPECT_TRUE(executar(e)->retornoValidacaoTesteira());
    const std::string id = idDe("INT1");
    // The filter has no upper limit, so rows with higher ids added by another test would end up in
    // this string.
    EXPECT_EQ(
        valor(
            "SELECT string_agg(id_etiqueta_interna || ':' || coalesce(id_lote_entrada::text, '-'),"
            " ',' ORDER BY id_etiqueta_interna) FROM korva_pcp.etiqueta_interna WHERE "
            "id_etiqueta_interna >= 95201"),
        "95201:" + id + ",95202:-,95203:" + id);
    EXPECT_TRUE(internas.isActive()); // reopened
}

// The same lot may be listed several times: in LA1, lot 9531 comes with 2 and 4 pieces and is
// stored once with 6, while 9532 keeps its 3.
TEST_F(RegistroCaixa, SlaughterLotsAddUpPerBoxAndAnEmptyListWritesNothing) {
    s_db->exec("INSERT INTO korva_pec.lote_abate (id_lote_abate, codigo_empresa) VALUES (9531, 1), "
               "(9532, 1)");
    struct Caso {
        const char* caixa;
        QList<std::pair<double, double>> lotes; // lot, pieces
        const char* esperado;
    };
    const Caso casos[] = {
        {"LA1", {{9531, 2}, {9532, 3}, {9531, 4}}, "9531:6,9532:3"},
        {"LA2", {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        TEtiqueta e = etiqueta(QLatin1String(c.caixa));
        // Set for the empty list as well, so LA2 shows that the switch alone writes no rows;
        // coalesce then turns the missing result into an empty string.
        e.atualizaLoteAbate = 1;
        for (const auto& [lote, pecas] : c.lotes)
            e.listaLoteAbate.append({lote, pecas});
        EXPECT_TRUE(executar(e)->retornoValidacaoTesteira());
        EXPECT_EQ(valor("SELECT coalesce(string_agg(id_lote_abate || ':' || quantidade_peca, ','"
                        " ORDER BY id_lote_abate), '') FROM korva_pcp.lote_entrada_lote_abate"
                        " WHERE id_lote_entrada = " +
                        idDe(c.caixa)),
                  c.esperado);
    }
    // A lot that does not exist: the box is taken back and the run ends.
    OperadorMensagens operador;
    // Lot 9999 is not among the lots inserted above. Unlike a failed rendering, this ends the
    // whole run: abortado() is true, and the message has another text and font size 12.
    TEtiqueta e = etiqueta(QStringLiteral("LA3"));
    e.atualizaLoteAbate = 1;
    e.listaLoteAbate.append({9999.0, 1.0});
    const auto fim = executar(e);
    EXPECT_TRUE(fim->abortado());
    EXPECT_EQ(valor("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = 'LA3'"), "0");
    ASSERT_EQ(operador.janelas.size(), 1);
    EXPECT_TRUE(operador.janelas[0].texto.startsWith(
        QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")));
    EXPECT_EQ(operador.janelas[0].tamanhoFonte, 12);
    EXPECT_EQ(valor("SELECT left(motivo, 3) FROM korva_pcp.lote_entrada_nao_impresso WHERE "
                    "numero_caixa = 'LA3'"),
              "06-");
}

// The rounds build on one another, as no slot is freed between them. Changing the order of the
// cases or removing one changes the slot expected for those after it.
TEST_F(RegistroCaixa, ShelfSlotNextToTheLastOneOrTheFirstFreeWhenFull) {
    // Product 3's shelves: aisle 2 shelf 1 (slots 1-3) and aisle 1 shelf 2
    // (slots 1-2); loose shelf 7 (slots 1-2).
    s_db->exec("INSERT INTO korva_pcp.prateleira VALUES (9541, 1, 3, 2), (9542, 2, 3, 1), (9543, "
               "7, NULL, 1);"
               "INSERT INTO korva_pcp.item_prateleira VALUES"
               " (95411, 9541, 1, NULL), (95412, 9541, 2, NULL), (95413, 9541, 3, NULL),"
               " (95421, 9542, 1, NULL), (95422, 9542, 2, NULL),"
               " (95431, 9543, 1, NULL), (95432, 9543, 2, NULL)");
    struct Caso {
        const char* caixa;
        const char* tipo;
        const char* vaga; // slot that got the box, "-" none
    };
    const Caso casos[] = {
        {"S1", "P", "95421"}, // nothing occupied: order 1, aisle 1 first
        {"S2", "P", "95422"}, // next to the highest occupied order (1): order 2, aisle 1
        {"S3", "P", "95411"}, // shelf 2's last slot holds a box: full; the lowest free
                              // order of each shelf number (shelf 1: order 1)
        {"S4", "X", "-"},     // any other kind changes nothing
        {"S5", "A", "95431"}, // loose shelves
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        TEtiqueta e = etiqueta(QLatin1String(c.caixa));
        // The shelves belong to product 3, so the slots seeded for product 1 elsewhere do not come
        // into play.
        e.sequencialProduto = 3;
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QLatin1String(c.tipo);
        OperadorMensagens operador;
        // The label prints in every round, also for S4, where the unknown kind just leaves the
        // shelves alone without any message.
        EXPECT_TRUE(executar(e)->retornoValidacaoTesteira());
        EXPECT_TRUE(operador.janelas.isEmpty());
        EXPECT_EQ(valor("SELECT coalesce(min(i.id_item_prateleira)::text, '-') FROM"
                        " korva_pcp.item_prateleira i WHERE i.id_lote_entrada = " +
                        idDe(c.caixa)),
                  c.vaga);
    }
}

// Of the four rows only 9551 and 9552 match: 9553 has another date and 9554 another number. The
// label carries "1234" while the rows hold "1234A" and "1234B", so the letter at the end does not
// take part in the match.
TEST_F(RegistroCaixa, ARecordKindLabelMarksItsSlaughterRecordPrinted) {
    s_db->exec("INSERT INTO korva_pec.registro_abate (id_registro_abate, cracha, data_abate,"
               " codigo_empresa, imprimiu) VALUES (9551, '1234A', '2026-12-14', 1, NULL),"
               " (9552, '1234B', '2026-12-14', 1, 1), (9553, '1234A', '2026-12-13', 1, NULL),"
               " (9554, '9999', '2026-12-14', 1, NULL)");
    // A lambda, because the same rows are read after each of the two runs. Each row reads as id,
    // printed mark and second-copy mark, with "-" for Null: "9551:1:-" is printed but has no
    // second copy.
    const auto marcas = [] {
        return valor(
            "SELECT string_agg(id_registro_abate || ':' || coalesce(imprimiu::text, '-') ||"
            " ':' || coalesce(segunda_via::text, '-'), ',' ORDER BY id_registro_abate)"
            " FROM korva_pec.registro_abate WHERE id_registro_abate BETWEEN 9551 AND 9554");
    };
    TEtiqueta e = etiqueta(QStringLiteral("RA1"), 97);
    // No box record is written here, so the marks do not depend on one.
    e.geraLoteEntrada = false;
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    e.cracha = QStringLiteral("1234");
    e.dataAbate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    e.codigoEmpresa = 1;
    EXPECT_TRUE(executar(e)->retornoValidacaoTesteira());
    EXPECT_EQ(marcas(), "9551:1:-,9552:1:-,9553:-:-,9554:-:-");
    // A second copy marks the rows already printed.
    e.seta2ViaImpressa = true;
    // The same label object is run again under a new box number; the other fields, including the
    // number and date used for the match, stay as they were.
    e.numeroCaixa = QStringLiteral("RA2");
    executar(e);
    EXPECT_EQ(marcas(), "9551:1:1,9552:1:1,9553:-:-,9554:-:-");
}
