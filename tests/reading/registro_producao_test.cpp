// The box record of an accepted weighing: piece and weight limits, the weight
// to record, the remaining raw-material pieces, box numbering, the record and
// log rows and the order of their statements, on the demo plant.
#include "support/verificacao_etiqueta.h"
#include "ciclo_fixture.h"
#include "labels/gera_etiqueta_testeira.h"
#include "operador_mensagens.h"
#include "reading/lote_separacao.h"
#include "reading/mensagens_erro.h"
#include "reading/registro_producao.h"
#include "reading/resolucao_ordem.h"
#include "reading/solicitacao_etiqueta.h"
#include "simulador_impressora.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Turns an id into text that can be joined into an SQL statement.
std::string n(qlonglong v) {
    return std::to_string(v);
}

} // namespace

class RegistroProducaoTest : public CicloTest {
protected:
    void SetUp() override {
        CicloTest::SetUp();
        // The box label goes to the printer simulator without the weighing
        // confirmation's pause; a message window would be closed and seen.
        korva::labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(1);
        // The station's printer address is changed before the objects under test are built, so
        // their labels go to the simulator.
        exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
             impressora.endereco().toStdString() + "' where upper(estacao) = 'ESTACAO01'");
        operador = std::make_unique<korva::test::OperadorMensagens>();
        ordemRes = std::make_unique<ResolucaoOrdem>(*ciclo);
        lote = std::make_unique<LoteSeparacao>(*ciclo);
        etiqueta = std::make_unique<SolicitacaoEtiqueta>(*ciclo);
        // Built last, because it takes references to the three objects above; TearDown releases
        // them in the opposite order.
        registro = std::make_unique<RegistroProducao>(*ciclo, *ordemRes, *lote, *etiqueta);
    }
    void TearDown() override {
        registro.reset();
        etiqueta.reset();
        lote.reset();
        ordemRes.reset();
        operador.reset();
        // The pause is static and would otherwise stay at 1 ms for the tests that run later in the
        // same process.
        korva::labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(800);
        CicloTest::TearDown();
    }

    // The context order resolution leaves for an order item of a product:
    // product details open on it, limits, dates, tare and lot parameter.
    void produtoDaOrdem(qlonglong idOrdem, qlonglong idItem, const QString& produto) {
        CicloCaixa& c = *ciclo;
        korva::db::Query& d = *c.consultas.Q_DetalhesProduto;
        // The query may still be open for the previous box. It is closed first, so that the new
        // parameters take effect when it is opened again.
        d.close();
        d.setFloat(QStringLiteral("ORDEM_PRODUCAO"), double(idOrdem));
        d.setFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), double(idItem));
        d.setText(QStringLiteral("CODIGO_PRODUTO"), produto);
        d.setText(QStringLiteral("ORIGEM"), c.producao.Origem);
        d.open();
        // A fatal assertion only leaves this helper, not the test that called it: the failure is
        // reported, but the caller goes on with the fields below not set.
        ASSERT_FALSE(d.eof());
        ContextoProducao& p = c.producao;
        p.numero_op = QString::number(idOrdem);
        c.caixa.FSequencialProduto = d.field(QStringLiteral("sequencial_produto")).asString();
        // The limits come from the order item itself, so the tests of weight and pieces depend on
        // the demo data; a test that needs other limits overwrites them after this call.
        p.peso_minimo = d.field(QStringLiteral("limite_minimo_peso")).asFloat();
        p.peso_maximo = d.field(QStringLiteral("limite_maximo_peso")).asFloat();
        p.peca_minima = d.field(QStringLiteral("qtd_minima_pecas")).asFloat();
        p.peca_maxima = d.field(QStringLiteral("qtd_maxima_pecas")).asFloat();
        p.idioma_padrao = d.field(QStringLiteral("id_idioma")).asFloat();
        p.parametro_lote = d.field(QStringLiteral("id_parametro_lote")).asFloat();
        p.vIdProcesso = 1;
        p.tipo_movimento = 1;
        // The four dates are all different, so a date written to the wrong column shows up when
        // the record is read back. The slaughter date also carries a time, 14:30, while the record
        // is expected to hold midnight.
        p.data_producao = QDate(2031, 5, 6);
        p.data_impressa = QDate(2031, 5, 7);
        p.data_Validade = QDate(2032, 5, 6);
        p.data_abate = QDateTime(QDate(2031, 5, 4), QTime(14, 30));
        p.sexo = QStringLiteral("M");
        p.codigo_almoxarifado = 1;
        // The tests expect 0.8 kg to be taken from the gross weight. The 0.1 kg is recorded in a
        // column of its own and is not subtracted on top: 20.8 gross gives 20.0 net.
        p.peso_embalagem_externa = 0.8;
        p.tara_embalagem = 0.1;
        p.p_tara = 0.8;
    }

    // A box of line `idLinha` for the demo item (n, 1) of `produto`.
    void caixaDaLinha(int idLinha, int n, const QString& produto, int slot, int numero,
                      const QString& pecas, double pesoBruto) {
        // The order matters: the line is loaded, the box is placed on it, and the product context
        // comes last, so its limits, dates and tares are the ones the recorder sees. Slot and
        // numero only choose the pre-label.
        carregarLinha(idLinha);
        caixa(produto, preEtiqueta(slot, numero), pecas, pesoBruto);
        produtoDaOrdem(ordem(n), item(n, 1), produto);
    }

    // Returns a reference to the live field, so each call sees the current text. An empty text
    // means that the box was not refused.
    const QString& erro() const { return ciclo->linha.vERRO; }

    korva::test::SimuladorImpressora impressora;
    std::unique_ptr<korva::test::OperadorMensagens> operador;
    // A member called ordem would hide the ordem(n) function that caixaDaLinha and the tests call
    // for an order's id.
    std::unique_ptr<ResolucaoOrdem> ordemRes;
    std::unique_ptr<LoteSeparacao> lote;
    std::unique_ptr<SolicitacaoEtiqueta> etiqueta;
    std::unique_ptr<RegistroProducao> registro;
};

TEST_F(RegistroProducaoTest, PecasDentroDosLimitesDoItem) {
    struct Caso {
        // Both limits are inclusive: with 2 to 10, the counts 02 and 10 pass, 01 gives ERROR_0011
        // and 11 gives ERROR_0012. With 0 to 0, a box of 00 pieces still passes.
        double minima, maxima;
        const char* pecas;
        QString erro;
    };
    // An item without a maximum has 0: every box with pieces is refused.
    const std::vector<Caso> casos = {
        {0, 0, "05", MensagensErro::ERROR_0012},
        {0, 0, "00", QString()},
        {2, 10, "01", MensagensErro::ERROR_0011},
        {2, 10, "02", QString()},
        {2, 10, "10", QString()},
        {2, 10, "11", MensagensErro::ERROR_0012},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.pecas) + " em " + std::to_string(k.minima) + ".." +
                     std::to_string(k.maxima));
        // Cleared for each case, so that the refusal of one case is not read as the result of the
        // next.
        ciclo->linha.vERRO.clear();
        ciclo->caixa.FPecas = QString::fromLatin1(k.pecas);
        ciclo->producao.peca_minima = k.minima;
        ciclo->producao.peca_maxima = k.maxima;
        // The check takes its input from the context fields set just above, so no line or box has
        // to be loaded.
        registro->validarPecas();
        EXPECT_EQ(erro(), k.erro);
    }
}

TEST_F(RegistroProducaoTest, PesoLiquidoNosLimitesComOsLimitesAceitos) {
    // Demo item: 5..35 kg net; package tare 0.8 kg.
    struct Caso {
        double bruto;
        QString erro;
    };
    // Net is gross minus 0.8, and both limits belong to the accepted range: 5.8 gives 5.0 and
    // passes, 5.799 gives 4.999 and is too light; 35.8 gives 35.0 and passes, 35.801 gives 35.001
    // and is too heavy.
    const std::vector<Caso> casos = {
        {5.8, QString()},  {5.799, MensagensErro::ERROR_0008},
        {35.8, QString()}, {35.801, MensagensErro::ERROR_0009},
        {20.8, QString()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.bruto);
        caixaDaLinha(1, 1, QStringLiteral("1001"), 1, 1, QStringLiteral("05"), k.bruto);
        ciclo->linha.vERRO.clear();
        registro->definirPesoGravar();
        EXPECT_EQ(erro(), k.erro);
        // The net weight is set even when the box is refused. The zero below tells that product
        // 1001 has no standard weight in play.
        EXPECT_NEAR(ciclo->producao.Peso_Gravar, k.bruto - 0.8, 1e-9);
        EXPECT_EQ(ciclo->producao.vPesoPadraoReal, 0);
    }
}

TEST_F(RegistroProducaoTest, PesoPadraoSubstituiOPesoLiquidoDentroDaVariacao) {
    // Product 2001: standard net weight 10 kg, variations 0.2 kg.
    struct Caso {
        double bruto;
        QString erro;
        double gravado;
    };
    // The net weight must lie between 9.8 and 10.2, ends included. Gross 10.7 is 9.9 net, inside,
    // so 10.0 is recorded in its place; gross 10.5 is 9.7 net, outside, so the box is refused and
    // the weight to record stays at 9.7. Gross 10.6 and 11.0 fall exactly on the two ends and
    // pass.
    const std::vector<Caso> casos = {
        {10.7, QString(), 10.0},
        {10.5, MensagensErro::ERROR_0015, 9.7},
        {10.6, QString(), 10.0},
        {11.0, QString(), 10.0},
        {10.599, MensagensErro::ERROR_0015, 9.799},
        {11.001, MensagensErro::ERROR_0015, 10.201},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.bruto);
        caixaDaLinha(1, 11, QStringLiteral("2001"), 5, 1, QStringLiteral("05"), k.bruto);
        ciclo->linha.vERRO.clear();
        registro->definirPesoGravar();
        EXPECT_EQ(erro(), k.erro);
        EXPECT_NEAR(ciclo->producao.Peso_Gravar, k.gravado, 1e-9);
        // The weight really measured is kept apart in both outcomes, accepted or refused, so
        // replacing it by the standard weight loses nothing.
        EXPECT_NEAR(ciclo->producao.vPesoPadraoReal, k.bruto - 0.8, 1e-9);
        EXPECT_NEAR(ciclo->producao.pesopadraoMinimo, 9.8, 1e-9);
        EXPECT_NEAR(ciclo->producao.pesopadraoMaximo, 10.2, 1e-9);
    }
}

TEST_F(RegistroProducaoTest, PesoPadraoGravadoComOPesoRealNoRegistro) {
    caixaDaLinha(1, 11, QStringLiteral("2001"), 5, 2, QStringLiteral("05"), 10.7);
    // The three steps depend on each other: the first sets the weights, the second reserves the
    // record's id in vIdLoteEntrada, and the third writes the row with both.
    registro->definirPesoGravar();
    registro->reservarLoteEntrada();
    registro->inserirLoteEntrada(QStringLiteral("X"));
    const std::string id = n(qlonglong(ciclo->producao.vIdLoteEntrada));
    // Gross 10.7 less 0.8 is 9.9, kept as the real weight, while the peso column gets the standard
    // 10. Joining both into one text checks them in a single read.
    EXPECT_EQ(scalar("select peso || '/' || peso_padrao_real from korva_pcp.lote_entrada"
                     " where id_lote_entrada = " +
                     id),
              "10.000/9.900");
}

TEST_F(RegistroProducaoTest, NumeroDaCaixaPelaMascaraEmpresaEFabrica) {
    struct Caso {
        const char* mascara; // SQL literal
        int imprimeEmpresa;
        const char* fabrica; // SQL literal
        QString numero;
    };
    // The sequence is set to 122, so each number is built from 123. A null or empty mask pads to
    // eight digits, and the factory follows in three: 00000123 and 007. A # takes a place without
    // forcing a zero, so ##0000 gives 0123, and a mask that is too short does not cut: 00 still
    // gives 123, followed by 012.
    const std::vector<Caso> casos = {
        {"null", 1, "7", QStringLiteral("00000123007")},
        {"''", 1, "7", QStringLiteral("00000123007")},
        {"'000000'", 0, "7", QStringLiteral("000123")},
        {"'##0000'", 0, "7", QStringLiteral("0123")},
        {"'00'", 1, "12", QStringLiteral("123012")},
        // No factory code to print: no number (the record is still written).
        {"'000000'", 1, "null", QString()},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.mascara) + " " + k.fabrica);
        // The sequence is set back in every round because GeraNumeroCaixa draws from it; without
        // that, the second case would already be numbered 124.
        exec(std::string("update korva_pcp.parametro_numero_etiqueta set formato_numero_caixa = ") +
             k.mascara + ", imprime_empresa = " + std::to_string(k.imprimeEmpresa) +
             " where codigo_empresa = 1;"
             "update korva_pcp.linha_producao set codigo_fabrica = " +
             k.fabrica +
             " where id_linha_producao = 3;"
             "select setval('korva_pcp.sq_numero_caixa', 122)");
        // A box reads its line at the start of its cycle: the factory is
        // that row's.
        carregarLinha(3);
        EXPECT_EQ(registro->GeraNumeroCaixa(), k.numero);
    }
    // A box whose line is not the row read (none read yet) reads its
    // factory and company apart.
    ciclo->consultas.Q_LinhaProducao->close();
    // The last case left the line without a factory code and the company still to be printed, so
    // the separate read finds nothing to print either and the number is empty again.
    exec("select setval('korva_pcp.sq_numero_caixa', 122)");
    EXPECT_EQ(registro->GeraNumeroCaixa(), QString());
    exec("update korva_pcp.parametro_numero_etiqueta set formato_numero_caixa = '00000000',"
         " imprime_empresa = 1 where codigo_empresa = 1;"
         "update korva_pcp.linha_producao set codigo_fabrica = 3 where id_linha_producao = 3");
}

TEST_F(RegistroProducaoTest, CaixaAceitaGravaORegistroEALinhaDoLog) {
    // The next value is 500, which makes the expected number 00000500 followed by factory 001.
    exec("select setval('korva_pcp.sq_numero_caixa', 499)");
    caixaDaLinha(1, 1, QStringLiteral("1001"), 1, 51, QStringLiteral("05"), 20.8);
    registro->CriarRegistroProducao();
    // Fatal, because a refused box leaves the id at 0 and every read below would look for a row
    // that does not exist.
    ASSERT_EQ(erro(), QString());
    const qlonglong id = qlonglong(ciclo->producao.vIdLoteEntrada);
    ASSERT_GT(id, 0);

    // The inspection code and the database user are read from the server, since they depend on the
    // demo data and on the connection the tests use.
    const std::string sif = scalar("select sif from korva_fis.empresa where codigo_empresa = 1");
    const std::string usuario = scalar("select current_user");
    // The first part of each pair is an SQL expression, not just a column name. That allows
    // coalesce to show a null as text, and lets the label time, which is taken at run time, be
    // checked as filled and not in the future instead of by an exact value.
    const std::vector<std::pair<const char*, std::string>> colunas = {
        {"numero_caixa", "00000500001"},
        {"data_producao", "2031-05-06 00:00:00"},
        {"sequencial_produto", "1"},
        {"peso", "20.000"},
        {"tipo_movimento", "1"},
        {"especie_movimento", "PRD"},
        {"data_validade", "2032-05-06 00:00:00"},
        {"quantidade", "5"},
        {"tipo_embalagem", "1"},
        {"tara_total", "0.800"},
        {"estorno", "0"},
        {"segunda_via", "0"},
        {"reprocessamento", "0"},
        {"reimpressao", "0"},
        {"producao", "1"},
        {"liberado", "0"},
        {"codigo_almoxarifado", "1"},
        {"tara_embalagem", "0.100"},
        {"tara_caixa", "0.800"},
        {"(data_etiqueta is not null and data_etiqueta <= LOCALTIMESTAMP(0))::text", "true"},
        {"usuario_criacao", usuario},
        {"id_idioma", "1"},
        {"data_impressa", "2031-05-07 00:00:00"},
        {"sexo", "M"},
        {"origem", "P"},
        {"nome_terminal", "ESTACAO01"},
        {"id_tabela_pcp", n(ordem(1))},
        {"id_item_tabela_pcp", n(item(1, 1))},
        {"id_parametro_lote", "1"},
        {"id_linha_producao", "1"},
        {"codigo_sif", sif},
        {"utiliza_processo_producao", "0"},
        {"peso_recipiente", "0.000"},
        {"qtde_vara", "0.000"},
        {"tara_total_vara", "0.000"},
        {"coalesce(id_ordem_venda::text, 'null')", "null"},
        {"data_abate", "2031-05-04 00:00:00"},
        {"coalesce(peso_padrao_real::text, 'null')", "null"},
        {"id_processo", "1"},
    };
    // One query per column, so the trace names the column when a value differs.
    for (const auto& [coluna, esperado] : colunas) {
        SCOPED_TRACE(coluna);
        EXPECT_EQ(scalar(std::string("select ") + coluna +
                         " from korva_pcp.lote_entrada where id_lote_entrada = " + n(id)),
                  esperado);
    }

    // Exactly one log row must belong to the box; the reads below pick the row by the record's id
    // alone and count on there being no second one.
    EXPECT_EQ(scalar("select count(1) from korva_pcp.producao_automatica where id_lote_entrada = " +
                     n(id)),
              "1");
    // An accepted box is logged too: mensagem_erro then holds a plain text without an error code,
    // and string_plc holds the text the box came in with, as kept in FRetorno.
    const std::vector<std::pair<const char*, std::string>> linhaLog = {
        {"id_linha_producao", "1"},
        {"id_pre_etiqueta", n(preEtiqueta(1, 51))},
        {"data_producao", "2031-05-06 00:00:00"},
        {"string_plc", ciclo->FRetorno.toStdString()},
        {"mensagem_erro", "Gerado Lote Entrada"},
        {"id_tabela_pcp", n(ordem(1))},
        {"usuario_criacao", usuario},
        {"origem_automatica", "1"},
    };
    for (const auto& [coluna, esperado] : linhaLog) {
        SCOPED_TRACE(coluna);
        EXPECT_EQ(scalar(std::string("select ") + coluna +
                         " from korva_pcp.producao_automatica where id_lote_entrada = " + n(id)),
                  esperado);
    }
    // The label of this very record was printed.
    const QList<QByteArray> trabalhos = impressora.aguardarTrabalhos(1);
    ASSERT_EQ(trabalhos.size(), 1);
    EXPECT_TRUE(trabalhos.front().contains("Caixa: 00000500001"));
    EXPECT_EQ(korva::test::verificarEtiqueta(trabalhos.front(), QStringLiteral("00000500001")), "");
    // A message window would have stopped the line until somebody answered it, so a good box must
    // open none.
    EXPECT_TRUE(operador->janelas.isEmpty());
    EXPECT_TRUE(monitor.contains(QStringLiteral("Saiu da Rotina Impressão")));
}

TEST_F(RegistroProducaoTest, CaixaRecusadaNaoGravaNemReservaRegistro) {
    caixaDaLinha(1, 1, QStringLiteral("1001"), 1, 52, QStringLiteral("05"), 20.8);
    // Has to come after caixaDaLinha, which loads the item's own maximum. With 0 as the maximum,
    // the five pieces are one limit too many and give ERROR_0012.
    ciclo->producao.peca_maxima = 0;
    // Both values are needed: on a sequence not used yet, the first nextval leaves last_value as
    // it was and only turns is_called to true.
    const std::string antes =
        scalar("select last_value || '/' || is_called from korva_pcp.sq_lote_entrada");
    const std::string linhas = scalar("select count(1) from korva_pcp.producao_automatica");
    registro->CriarRegistroProducao();
    EXPECT_EQ(erro(), MensagensErro::ERROR_0012);
    // The id stays at 0, which is how a caller can tell that nothing was recorded. The counts
    // below confirm that neither an id was drawn nor a log row written.
    EXPECT_EQ(ciclo->producao.vIdLoteEntrada, 0);
    EXPECT_EQ(scalar("select last_value || '/' || is_called from korva_pcp.sq_lote_entrada"),
              antes);
    EXPECT_EQ(scalar("select count(1) from korva_pcp.producao_automatica"), linhas);
}

TEST_F(RegistroProducaoTest, LinhaAsuanNuncaConcluiOItem) {
    // Nothing left to produce: any other line would close the item.
    exec(
        "update korva_pcp.item_tabela_pcp set quantidade_produzir = 0 where id_item_tabela_pcp = " +
        n(item(4, 1)));
    // Runs after the quantity was set to 0, so the product details opened here already see an item
    // with nothing left.
    caixaDaLinha(4, 4, QStringLiteral("1004"), 4, 53, QStringLiteral("05"), 20.8);
    // Without this the test could pass for the wrong reason, on a line that is not an Asuan one.
    ASSERT_EQ(ciclo->linha.vEsteira, QStringLiteral("Asuan"));
    registro->CriarRegistroProducao();
    EXPECT_EQ(erro(), QString());
    EXPECT_GT(ciclo->producao.vIdLoteEntrada, 0);
    EXPECT_EQ(scalar("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = " +
                     n(item(4, 1))),
              "A");
}

TEST_F(RegistroProducaoTest, RegistroAntesDaConclusaoDoItemEDoLog) {
    // Nothing left to produce: the item is closed once its completion runs.
    exec(
        "update korva_pcp.item_tabela_pcp set quantidade_produzir = 0 where id_item_tabela_pcp = " +
        n(item(3, 1)));
    // Every write from here on is recorded in the order the server receives it.
    exec("create table if not exists public.teste_escritas (n bigserial primary key, escrita text);"
         "create or replace function public.teste_registrar_escrita() returns trigger"
         " language plpgsql as $$ begin"
         "  insert into public.teste_escritas (escrita) values (tg_table_name || ' ' || "
         "lower(tg_op));"
         "  return null; end $$;"
         "create trigger teste_escrita after insert or update on korva_pcp.lote_entrada"
         "  for each row execute function public.teste_registrar_escrita();"
         "create trigger teste_escrita after insert or update on korva_pcp.producao_automatica"
         "  for each row execute function public.teste_registrar_escrita();"
         "create trigger teste_escrita after update on korva_pcp.item_tabela_pcp"
         "  for each row execute function public.teste_registrar_escrita();"
         "create trigger teste_escrita after update on korva_ven.layout_exp"
         "  for each row execute function public.teste_registrar_escrita();");
    // The triggers are in place before the box is set up, and they fire once per row. The
    // bigserial column n numbers the rows as they are inserted, so sorting by it gives back the
    // order of the writes.
    caixaDaLinha(3, 3, QStringLiteral("1003"), 3, 54, QStringLiteral("05"), 20.8);
    registro->CriarRegistroProducao();
    EXPECT_EQ(erro(), QString());

    std::vector<std::string> escritas;
    // Since scalar gives back a single value, the rows are fetched one at a time: row i is at
    // offset i - 1 in the order of n.
    const int total = std::stoi(scalar("select count(1) from public.teste_escritas"));
    for (int i = 1; i <= total; ++i)
        escritas.push_back(scalar("select escrita from public.teste_escritas order by n offset " +
                                  std::to_string(i - 1) + " limit 1"));
    // The triggers sit on tables that other tests write to, so they are removed before the
    // assertions; a fatal failure below cannot leave them behind.
    exec("drop trigger teste_escrita on korva_pcp.lote_entrada;"
         "drop trigger teste_escrita on korva_pcp.producao_automatica;"
         "drop trigger teste_escrita on korva_pcp.item_tabela_pcp;"
         "drop trigger teste_escrita on korva_ven.layout_exp");

    // The record, the item's completion, the log row; after it the label's
    // own writes, and once it printed, the record's mark that it did.
    ASSERT_GE(escritas.size(), 4u);
    EXPECT_EQ(escritas[0], "lote_entrada insert");
    EXPECT_EQ(escritas[1], "item_tabela_pcp update");
    EXPECT_EQ(escritas[2], "producao_automatica insert");
    // The bound i + 1 leaves the last write out, as that one is checked on its own. With exactly
    // four writes the loop does not run at all.
    for (std::size_t i = 3; i + 1 < escritas.size(); ++i)
        EXPECT_EQ(escritas[i], "layout_exp update");
    EXPECT_EQ(escritas.back(), "lote_entrada update");
    // The mark stays 1 only for a box whose label came out; it is the last write because it
    // depends on the printing.
    EXPECT_EQ(scalar("select etiqueta_impressa from korva_pcp.lote_entrada where id_lote_entrada = " +
                     n(qlonglong(ciclo->producao.vIdLoteEntrada))),
              "1");
    EXPECT_EQ(scalar("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = " +
                     n(item(3, 1))),
              "C");
}

// Remaining raw-material pieces of an order item (P, product 9101 of group
// 91): one order per case, so the cases never see each other's rows.
class PecasRestantesTest : public RegistroProducaoTest {
protected:
    static void SetUpTestSuite() {
        RegistroProducaoTest::SetUpTestSuite();
        exec(R"SQL(
insert into korva_pcp.grupo (id_grupo, descricao, id_familia) values
  (91, 'Teste P', 1), (92, 'Teste composição', 1), (93, 'Teste matéria-prima', 1);
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo, codigo_linha) values
  (9101, '9101', 'P', 91, 1), (9102, '9102', 'Q', 91, 1), (9103, '9103', 'R', 92, 1),
  (9104, '9104', 'M1', 93, 1), (9105, '9105', 'M2', 93, 1), (9106, '9106', 'R2', 92, 1),
  (9107, '9107', 'Q2', 91, 1);
insert into korva_pcp.grupo_materia_prima (id_grupo, sequencial_produto) values (91, 9104);
insert into korva_pcp.familia_composicao_produto (sequencial_produto, id_grupo) values
  (9101, 92), (9106, 91);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, tipo_processo)
  values (91, 1, 'TESTE ABATE', 'M');
insert into korva_pec.destino_abate (id_destino_abate, descricao, mercado_interno, tipo_destino,
  modelo_rastreabilidade) values
  (91, 'Modelo N', 0, 'E', 'N'), (92, 'Modelo S', 0, 'E', 'S'), (93, 'Mercado interno 2', 1, 'D', 'N');
insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate) values (91, 91), (92, 92);
insert into korva_pec.ordem_compra_gado (id_ordem_compra_gado) values (91);
insert into korva_pec.registro_abate (id_registro_abate) values (91);
)SQL");
    }

    // Order 9900+k on `linha` programmed for `data`, with item (9900+k)*10+1
    // of P carrying factor `fator` and sales order `ov` (SQL literals).
    static std::string ordemTeste(int k, int linha, const char* data, const char* fator,
                                  const char* ov) {
        // The item id is the order id with a 1 put behind it as text: k = 7 gives order 9907 and
        // item 99071. Every statement ends in a semicolon, so the pieces of a fixture can simply
        // be joined.
        const std::string o = std::to_string(9900 + k);
        return "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao,"
               " data_programacao, descricao) values (" +
               o + ", 1, " + std::to_string(linha) + ", timestamp '" + data +
               "', 'Teste');"
               "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp,"
               " sequencial_produto, fator_rastreabilidade_desossa, id_ordem_venda) values (" +
               o + "1, " + o + ", 9101, " + fator + ", " + ov +
               ");"
               "insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp) values (" +
               o + ", " + o + ");";
    }
    // `quantos` deboning weighings of `produto` for order 9900+k.
    static std::string desossa(int k, int produto, int quantos) {
        // The ids start at the order id times 1000, so 9901001 to 9901003 for three weighings of
        // order 9901, and different orders do not collide. The weight is a constant 10; the
        // expected counts follow the number of rows, not their weight.
        const std::string o = std::to_string(9900 + k);
        return "insert into korva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao,"
               " sequencial_produto, peso) select " +
               o + "000 + g, " + o + ", " + std::to_string(produto) +
               ", 10 from generate_series(1, " + std::to_string(quantos) + ") g;";
    }
    // Carcasses of slaughter lot `lote` (slaughtered on `data`), one per result.
    static std::string carcacas(int lote, const char* data,
                                const std::vector<const char*>& resultados) {
        // The lot comes first because its carcasses refer to it. A carcass is numbered lot times
        // 100 plus its position, for example 910401, which keeps the lots apart for up to 99
        // carcasses.
        std::string sql =
            "insert into korva_pec.lote_abate (id_lote_abate, data_abate, codigo_empresa,"
            " id_ordem_compra_gado) values (" +
            std::to_string(lote) + ", timestamp '" + data + "', 1, 91);";
        int i = 0;
        // Each result is spliced in as an SQL literal and needs its own quotes; a bare null makes
        // a carcass without a classification.
        for (const char* r : resultados)
            sql += "insert into korva_pec.carcaca_pesagem (id_carcaca_pesagem, id_lote_abate,"
                   " id_registro_abate, resultado_classificacao) values (" +
                   std::to_string(lote * 100 + ++i) + ", " + std::to_string(lote) + ", 91, " + r +
                   ");";
        return sql;
    }
    // A box record of order 9900+k.
    static std::string caixaGravada(int k, int id, int produto, const char* item, int quantidade) {
        // The item is an SQL literal as well, so a box can be recorded with null in place of an
        // item.
        return "insert into korva_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, "
               "id_item_tabela_pcp,"
               " sequencial_produto, quantidade) values (" +
               std::to_string(id) + ", " + std::to_string(9900 + k) + ", " + item + ", " +
               std::to_string(produto) + ", " + std::to_string(quantidade) + ");";
    }

    std::optional<double> restante(int k) {
        korva::db::Query& q = *ciclo->consultas.Q_ValidarEtiqueta;
        // The query is shared with the cycle, so it is closed and opened again with this order's
        // item. The number computed below matches the text id made by ordemTeste: 9907 * 10 + 1 is
        // 99071.
        q.close();
        q.setText(QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("9101"));
        q.setFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), double((9900 + k) * 10 + 1));
        q.open();
        const korva::db::Field f = q.field(QStringLiteral("QUANTIDADE_PC_RESTANTE"));
        // A null is kept apart from 0: it means that no count could be made, not that no pieces
        // are left.
        if (f.isNull())
            return std::nullopt;
        return f.asFloat();
    }
};

TEST_F(PecasRestantesTest, ContagensDeEntradaERegistrosDoPedido) {
    struct Caso {
        const char* nome;
        int k; // the case's order 9900+k
        std::string fixture;
        // Pieces entered times the item's factor, less what was recorded. SP: 10 less 4 and 3
        // leaves 3; the 50 belong to order 9901. SG: 10 times 3 is 30; the group counts 6/2 + 2 +
        // 1 = 6, times 3 is 18, which leaves 12. C: 20 less 5 less 3 leaves 12.
        std::optional<double> esperado;
    };
    // Entries on a deboning line are weighings: 3 times factor 2 gives 6, and a product outside
    // the raw-material list counts as well, 2 times 2 gives 4. On a slaughter line they are
    // carcasses, tied to the order by date alone, which is why the lot of 14 February is left out
    // and each case has its own day. Without a sales order, 3 carcasses times 2 destinations times
    // factor 2 gives 12.
    const std::vector<Caso> casos = {
        {"E: desossa de matéria-prima do grupo", 1,
         ordemTeste(1, 1, "2024-02-01", "2", "null") + desossa(1, 9104, 3), 6},
        {"E: desossa fora do grupo", 2,
         ordemTeste(2, 1, "2024-02-02", "2", "null") + desossa(2, 9105, 2), 4},
        {"E: desossa de ordem em linha de abate não conta", 3,
         ordemTeste(3, 91, "2030-01-03", "2", "null") + desossa(3, 9104, 3), 0},
        {"E: carcaças, modelo N conta EX e NR", 4,
         ordemTeste(4, 91, "2024-02-04", "1", "91") +
             carcacas(9104, "2024-02-04", {"'EX'", "'NR'", "'XX'"}) +
             carcacas(9114, "2024-02-14", {"'EX'"}),
         2},
        {"E: carcaças, modelo S conta só EX", 5,
         ordemTeste(5, 91, "2024-02-05", "1", "92") +
             carcacas(9105, "2024-02-05", {"'EX'", "'NR'"}),
         1},
        {"E: carcaças de ordem em linha de desossa não contam", 11,
         ordemTeste(11, 1, "2024-02-11", "1", "91") + carcacas(9111, "2024-02-11", {"'EX'"}), 0},
        // Once per domestic destination (demo 1 and test 93), whatever the result.
        {"E: carcaças sem ordem de venda", 6,
         ordemTeste(6, 91, "2024-02-06", "2", "null") +
             carcacas(9106, "2024-02-06", {"'EX'", "'XX'", "null"}),
         12},
        {"SP: peças já gravadas do produto", 7,
         ordemTeste(7, 1, "2024-02-07", "1", "null") + desossa(7, 9104, 10) +
             caixaGravada(7, 990701, 9101, "99071", 4) + caixaGravada(7, 990702, 9101, "99071", 3) +
             caixaGravada(1, 990703, 9101, "99011", 50),
         3},
        // Q's own factor 2 halves its 6; Q2's factor 0 leaves 2 whole; a box
        // without item counts whole; then times P's factor 3.
        {"SG: peças do grupo pelo fator de cada item", 8,
         ordemTeste(8, 1, "2024-02-08", "3", "null") + desossa(8, 9104, 10) +
             "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
             "sequencial_produto,"
             " fator_rastreabilidade_desossa) values (99082, 9908, 9102, 2), (99083, 9908, 9107, "
             "0);" +
             caixaGravada(8, 990801, 9102, "99082", 6) + caixaGravada(8, 990802, 9107, "99083", 2) +
             caixaGravada(8, 990803, 9102, "null", 1),
         12},
        // Groups listed for P (92): largest product sum, R 5 against R2 3;
        // products listed under P's group (91): R2, 3.
        {"C: composição", 9,
         ordemTeste(9, 1, "2024-02-09", "1", "null") + desossa(9, 9104, 20) +
             caixaGravada(9, 990901, 9103, "null", 5) + caixaGravada(9, 990902, 9106, "null", 2) +
             caixaGravada(9, 990903, 9106, "null", 1),
         12},
        {"sem fator de rastreabilidade", 10,
         ordemTeste(10, 1, "2024-02-10", "null", "null") + desossa(10, 9104, 5), std::nullopt},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The rows of earlier cases stay in the database, so the order of the list counts: the SP
        // case records a box on item 99011, which the first case creates.
        exec(k.fixture);
        const std::optional<double> r = restante(k.k);
        // Fatal, so that below the expected value is read only when both sides have one.
        ASSERT_EQ(r.has_value(), k.esperado.has_value());
        if (r) {
            EXPECT_DOUBLE_EQ(*r, *k.esperado);
        }
    }
}

TEST_F(PecasRestantesTest, ControleDePecasRecusaOQueUltrapassaORestante) {
    // Order 9920: 6 pieces entered; order 9921: no traceability factor.
    exec(ordemTeste(20, 1, "2024-03-01", "2", "null") + desossa(20, 9104, 3) +
         ordemTeste(21, 1, "2024-03-02", "null", "null") + desossa(21, 9104, 3));
    struct Caso {
        int k;
        const char* pecas;
        QString erro;
    };
    // Three weighings times factor 2 allow 6 pieces: 06 passes and 07 is refused. Without a factor
    // the count is null and behaves as nothing left: 05 is refused, 00 passes.
    const std::vector<Caso> casos = {
        {20, "06", QString()},
        {20, "07", MensagensErro::ERROR_0017},
        {21, "05", MensagensErro::ERROR_0017},
        {21, "00", QString()},
    };
    carregarLinha(1);
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.k) + " " + k.pecas);
        ciclo->linha.vERRO.clear();
        caixa(QStringLiteral("9101"), preEtiqueta(1, 60), QString::fromLatin1(k.pecas), 20.8);
        produtoDaOrdem(9900 + k.k, (9900 + k.k) * 10 + 1, QStringLiteral("9101"));
        // Switched on again in every round, because the second half of the loop turns it off.
        ciclo->producao.utilizaControlePC = true;
        registro->validarPecasRestantes();
        EXPECT_EQ(erro(), k.erro);
        // Without piece control the count is not asked.
        ciclo->linha.vERRO.clear();
        // The same box is checked again with the control off; even 07, refused a moment ago, must
        // now pass.
        ciclo->producao.utilizaControlePC = false;
        registro->validarPecasRestantes();
        EXPECT_EQ(erro(), QString());
    }
}
