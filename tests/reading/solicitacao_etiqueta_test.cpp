// The box label request on the demo plant: the label record filled from the
// box's context, the layout choice, and the run through the real label thread
// to the printer simulator (a printed box, a failed print as ERROR_9992).
#include "support/verificacao_etiqueta.h"
#include "ciclo_fixture.h"
#include "labels/gera_etiqueta_testeira.h"
#include "operador_mensagens.h"
#include "reading/mensagens_erro.h"
#include "reading/solicitacao_etiqueta.h"
#include "simulador_impressora.h"

#include <QDate>
#include <functional>

using korva::labels::TEtiqueta;
using korva::labels::TGeraEtiquetaTesteira;
using korva::test::OperadorMensagens;
using korva::test::SimuladorImpressora;

namespace {

// Own rows of this program: order 99001 on line 1, items 990011 (product 1001,
// its own inactive layout and a reprocessing layout, slaughter data), 990012
// (product 1003, no layout of its own: the material's layout 1) and 990013
// (product 99001, whose material layout is inactive); box record 990001.
const char* const kDados = R"sql(
INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, tipo, sql, ativo, novo_layout, layout_etiqueta)
VALUES (99102, 'item inativo', 'CAIXA', 'SELECT :NUMERO_CAIXA AS caixa', 0, 1, 'ITEM:<<CAIXA>>'),
       (99103, 'reprocesso', 'CAIXA', 'SELECT :NUMERO_CAIXA AS caixa', 1, 1, 'REP:<<CAIXA>>'),
       (99104, 'material inativo', 'CAIXA', 'SELECT :NUMERO_CAIXA AS caixa', 0, 1, 'MAT:<<CAIXA>>');
INSERT INTO korva_mat.material (codigo_material, descricao, id_layout_exp, codigo_almoxarifado)
VALUES (99001, 'Material de teste', 99104, 1);
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_embalagem, id_grupo,
  codigo_linha, codigo_material, codigo_almoxarifado, peso_liquido, peso_bruto, dias_validade)
VALUES (99001, '99001', 'PRODUTO DE TESTE', 1, 1, 1, 99001, 1, 20, 21, 30);
INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, situacao,
  data_programacao, prioridade, descricao, origem, operacao)
VALUES (99001, 1, 1, 'A', current_date, 1, 'Teste etiqueta', 'P', 'P');
INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
  quantidade_produzir, tipo_unidade_medida, id_processo, id_parametro_lote, qtd_minima_pecas,
  qtd_maxima_pecas, id_idioma, dias_validade, data_etiqueta, data_abate, dias_congelamento, sexo,
  id_layout_exp, id_layout_exp_reprocesso)
VALUES (990011, 99001, 1, 'A', 5000, 'P', 1, 1, 2, 40, 1, 60, NULL, '2024-03-01 10:30', 10, 'F',
        99102, 99103),
       (990012, 99001, 3, 'A', 5000, 'U', 1, 1, 0, 99, 1, NULL, '2030-01-10', NULL, NULL, NULL,
        NULL, NULL),
       (990013, 99001, 99001, 'A', 5000, 'P', 1, 1, 0, 99, 1, NULL, NULL, NULL, NULL, NULL,
        NULL, NULL);
INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto,
  peso, quantidade, tara_total, data_validade, id_linha_producao, id_tabela_pcp)
VALUES (990001, '99000001001', current_date, 3, 19.2, 12, 0.8, current_date + 365, 1, 99001);
)sql";

// Fixture that puts the shared cycle object into the state a box has when its label is asked for.
// Tests build it with caixaDoItem, alter single fields of the production context, then hand the
// cycle to a SolicitacaoEtiqueta. What comes out is read from the returned record or layout, or,
// after a full run, from the line's error text, the monitor messages, the printer simulator and
// the producao_automatica table.
class SolicitacaoEtiquetaTest : public CicloTest {
protected:
    static void SetUpTestSuite() {
        CicloTest::SetUpTestSuite();
        exec(kDados);
    }

    // The printer address is written before the line is loaded; the failure test keeps the same
    // order when it switches to a printer of its own.
    void SetUp() override {
        CicloTest::SetUp();
        // The weighing confirmation is a setting so a label need not wait 800 ms.
        TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(1);
        apontarImpressora(m_impressora);
        carregarLinha(1);
    }
    void TearDown() override {
        // The waiting time belongs to the class and not to one label object, so the 1 ms of SetUp
        // would stay in force for later tests of the same process if 800 were not put back.
        TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(800);
        CicloTest::TearDown();
    }

    // The station's printer, with blanks around it as a hand-typed setting may have.
    static void apontarImpressora(const SimuladorImpressora& impressora) {
        // The added blanks are part of the test: the record check compares portaImpressora with
        // the bare address, so it fails if the blanks are not removed on the way. The station name
        // is compared in upper case, so its spelling in the row does not matter.
        exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = '  " +
             impressora.endereco().toStdString() + " ' WHERE upper(estacao) = 'ESTACAO01'");
    }

    // The box of order 99001's item `item` as order resolution leaves it:
    // the product's details open, the order's context and the tare.
    void caixaDoItem(qlonglong item, const QString& produto, double pesoLiquido) {
        // Expects a loaded line, because the origin passed to the product query is taken from the
        // context. The fields below overwrite whatever the context held, so a test makes its own
        // changes after this call and not before.
        CicloCaixa& c = *ciclo;
        caixa(produto, preEtiqueta(1, 1), QStringLiteral("12"), pesoLiquido);
        korva::db::Query& d = *c.consultas.Q_DetalhesProduto;
        // Closed before the parameters are set, so that the open below runs the statement for this
        // item instead of keeping the row of the previous case.
        d.close();
        d.setFloat(QStringLiteral("ordem_producao"), 99001);
        d.setFloat(QStringLiteral("id_item_tabela_pcp"), double(item));
        d.setText(QStringLiteral("codigo_produto"), produto);
        d.setText(QStringLiteral("origem"), c.producao.Origem);
        d.open();
        // No row means that order, item, product code and origin do not fit together. A fatal
        // assertion inside a helper leaves just the helper: the calling test is marked as failed
        // but goes on.
        ASSERT_FALSE(d.eof());

        ContextoProducao& p = c.producao;
        p.p_data = diaDaSuite();
        p.data_producao = p.p_data;
        p.numero_op = QStringLiteral("000099001");
        // The label's flag runs the other way round: generica 0 is expected as
        // OrdemProducaoGenerica true, and generica 1 as false.
        p.generica = 0;
        p.utiliza_rendimento = 0;
        p.idioma_padrao = 1;
        p.parametro_lote = 1;
        p.operacao_lote = QStringLiteral("PR");
        p.numero_lote = QStringLiteral("1");
        p.tipo_movimento = 1;
        p.v_especieMovimento = QStringLiteral("PRD");
        p.peso_minimo = 5;
        p.peso_maximo = 35;
        p.vPesoPadraoReal = 0;
        p.Peso_Gravar = pesoLiquido;
        // Package 0.8 kg plus the trolley and the hook of the company.
        p.tara_embalagem = 0.8;
        p.peso_embalagem_externa = 0.8;
        p.p_pesoCarretilha = 0.5;
        p.p_pesoGancheira = 0.3;
        // The sum 0.8 + 0.5 + 0.3, written out by hand. The printed tare is expected to be this
        // total without trolley and hook, so a change to one of the parts has to be carried over
        // here as well.
        p.p_tara = 1.6;
    }

    // Also serves to make up rows: a SELECT of literals yields a Registro with just the columns a
    // test needs, without touching the demo tables.
    static Registro linha(const QString& sql) {
        korva::db::Query q;
        q.sql().add(sql);
        q.open();
        return Registro::daLinhaAtual(q);
    }

    // Turns a date into the day number in which the record holds its production, printed and
    // expiry dates, taken at the start of the day so that no fraction for the time is left.
    static double dias(const QDate& d) { return korva::db::Field::toDayNumber(d.startOfDay()); }

    // Counts the error rows of the whole table, whichever box they belong to. Tests therefore
    // compare the count before and after a run instead of expecting zero.
    long long linhasErro9992() const {
        return std::stoll(
            scalar("SELECT count(*) FROM korva_pcp.producao_automatica WHERE mensagem_erro = "
                   "'ERROR_9992: Erro na impressão da etiqueta testeira'"));
    }

    // Being a member, it is created anew for each test, before SetUp needs its address, and it
    // outlives TearDown. Its list of print jobs thus starts empty in each test.
    SimuladorImpressora m_impressora;
};

} // namespace

// Each case starts from the same box of item 990011, changes a few context fields and checks the
// parts of the record that depend on them. The first case changes nothing and pins the whole
// default record, so the later ones need to check just the differences.
TEST_F(SolicitacaoEtiquetaTest, LabelRecordOfTheBox) {
    const QDate hoje = diaDaSuite();
    struct Caso {
        const char* nome;
        std::function<void(CicloCaixa&)> ajustar;
        std::function<void(const TEtiqueta&)> verificar;
    };
    // The checks marked [&] refer to hoje and to the fixture itself. That holds because the table
    // is used up within this test.
    const Caso casos[] = {
        {"campos fixos e da ordem", [](CicloCaixa&) {},
         [&](const TEtiqueta& e) {
             EXPECT_FALSE(e.geraLoteEntrada);
             EXPECT_FALSE(e.validaTesteira);
             EXPECT_TRUE(e.imprimeTesteira);
             EXPECT_FALSE(e.usaSpoolImpressora);
             EXPECT_FALSE(e.atualizaPrateleira);
             EXPECT_TRUE(e.sqlFixaImpressao.isEmpty());
             EXPECT_EQ(e.qtdEtiquetas, 1);
             EXPECT_EQ(e.numeroCaixa, QStringLiteral("123"));
             EXPECT_TRUE(e.imprimeCodigoFabricaCodBar); // the demo company prints its factory code
             EXPECT_EQ(e.codigoFabricaCodBar, QStringLiteral("1"));
             EXPECT_EQ(e.codigoSif, QStringLiteral("1234"));
             EXPECT_EQ(e.portaImpressora, m_impressora.endereco());
             EXPECT_TRUE(e.OrdemProducaoGenerica); // a programmed order is counted
             EXPECT_FALSE(e.utilizaRendimento);
             EXPECT_EQ(e.origemProcessoLinha, QStringLiteral("D"));
             EXPECT_EQ(e.operacaoProcessoTela, QStringLiteral("D"));
             EXPECT_EQ(e.numeroLote, 1);
             EXPECT_FALSE(e.validaPeso || e.validaPesoMinimoMaximo || e.validaQtdMinima ||
                          e.validaQtdMaxima || e.validaTara);
             EXPECT_EQ(e.qtdPcMinima, 2);
             EXPECT_EQ(e.qtdPcMaxima, 40);
             EXPECT_EQ(e.unidadeMedidaProduto, QStringLiteral("P"));
             EXPECT_EQ(e.idIdioma.toDouble(), 1);
             EXPECT_EQ(double(e.pesoMinimo), 5);
             EXPECT_EQ(double(e.pesoMaximo), 35);
             EXPECT_EQ(e.idParametroLote, 1);
             EXPECT_EQ(e.tipoEmbalagem.toInt(), 1);
             EXPECT_EQ(e.tipoMovimento, 1);
             EXPECT_EQ(e.especieMovimento, QStringLiteral("PRD"));
             EXPECT_DOUBLE_EQ(double(e.taraEmbalagem), 0.8);
             // Package and outer packaging both weigh 0.8 kg here, so this value does not show
             // which one is the source; the plastic bag case below uses different weights.
             EXPECT_DOUBLE_EQ(double(e.taraCaixa), 0.8);
             EXPECT_EQ(double(e.idLinhaProducao), 1);
             // For flags of 0 or 1 the sum is 0 just when none of the four is set.
             EXPECT_EQ(e.producao + e.reimpressao + e.reprocessamento + e.reclassificacao, 0);
             EXPECT_FALSE(e.idLoteAnteriorRep.isValid());
             EXPECT_FALSE(e.codigoCliente.isValid());
             EXPECT_FALSE(e.idLocalProducao.isValid());
             EXPECT_EQ(e.idTabelaPcp.toLongLong(), 99001);
             EXPECT_EQ(e.idItemTabelaPcp.toLongLong(), 990011);
             EXPECT_FALSE(e.idOrdemVenda.isValid());
             EXPECT_EQ(e.sequencialProduto, 1);
             EXPECT_EQ(e.codigoProduto, QStringLiteral("1001"));
             EXPECT_EQ(e.qtdPC, 0);
             EXPECT_EQ(e.nomeTerminal, QStringLiteral("ESTACAO01"));
             EXPECT_EQ(e.idProcesso, 1);
             EXPECT_EQ(e.agruparProcesso, QStringLiteral("EMB"));
             EXPECT_FALSE(e.utilizaProcessoProducao); // the line's only process
             EXPECT_TRUE(e.dataBaseName.isEmpty());
             // Dates: production, printed, expiry (no label date: today + 60
             // days of the item), slaughter, freezing (today + 10) and sex.
             EXPECT_EQ(e.dataProducao, dias(hoje));
             EXPECT_EQ(e.dataImpressa, dias(hoje));
             EXPECT_EQ(e.dataValidade, dias(hoje.addDays(60)));
             // The slaughter date keeps its time of day, 10:30, so date and time are compared. The
             // freezing date is a calculated day and falls on midnight.
             EXPECT_EQ(e.dataAbate.toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 30)));
             EXPECT_EQ(e.dataCongelamento.toDateTime(), hoje.addDays(10).startOfDay());
             EXPECT_EQ(e.sexo.toString(), QStringLiteral("F"));
         }},
        {"generica 1 não conta a ordem", [](CicloCaixa& c) { c.producao.generica = 1; },
         [](const TEtiqueta& e) { EXPECT_FALSE(e.OrdemProducaoGenerica); }},
        {"lote RC: espécie RCL e tipo de reclassificação",
         [](CicloCaixa& c) { c.producao.operacao_lote = QStringLiteral("RC"); },
         [](const TEtiqueta& e) {
             // The context still says PRD and movement type 1, as caixaDoItem left them; the batch
             // operation RC takes precedence over both.
             EXPECT_EQ(e.especieMovimento, QStringLiteral("RCL"));
             EXPECT_EQ(e.tipoMovimento, 3);
         }},
        {"lote RP com espécie própria",
         [](CicloCaixa& c) {
             c.producao.operacao_lote = QStringLiteral("RP");
             c.producao.v_especieReprocessamento = QStringLiteral("RPX");
         },
         [](const TEtiqueta& e) {
             EXPECT_EQ(e.especieMovimento, QStringLiteral("RPX"));
             EXPECT_EQ(e.tipoMovimento, 2);
         }},
        {"reprocessamento pela marca da caixa", [](CicloCaixa& c) { c.producao.reprocessa = true; },
         [](const TEtiqueta& e) {
             // The batch operation is still PR here, so the box's own mark is enough to make it
             // reprocessing. No species of its own is given, and REP is expected, whereas the case
             // above gets its RPX.
             EXPECT_EQ(e.especieMovimento, QStringLiteral("REP"));
             EXPECT_EQ(e.tipoMovimento, 2);
         }},
        {"caixa com saco plástico: bruto 0,5 kg acima do líquido",
         [](CicloCaixa& c) {
             // As the tare calculation leaves it for outer 0.5 kg and plastic
             // 0.05 kg: the plastic-wrap discount 0.45 is off the tare.
             ContextoProducao& p = c.producao;
             p.vUtilizaEmbalagemPlastica = 1;
             p.peso_embalagem_externa = 0.5;
             p.peso_embalagem_agregado = 0.05;
             p.taraAgregada = 0.5;
             // This gives 1.15 kg: the package 0.8 less the discount 0.45, plus trolley 0.5 and
             // hook 0.3.
             p.p_tara = 0.8 - 0.45 + 0.5 + 0.3;
         },
         [](const TEtiqueta& e) {
             // 19.2 net plus 0.5. The outer packaging and taraAgregada are both 0.5 in this case,
             // so the figure alone does not tell which of them is added.
             EXPECT_DOUBLE_EQ(double(e.pesoBruto), 19.7);
             EXPECT_DOUBLE_EQ(double(e.pesoLiquido), 19.2);
             // The printed tare is the package alone, discount taken back.
             EXPECT_DOUBLE_EQ(double(e.tara), 0.8);
             // Down from 0.8 in the first case, while tara_embalagem is still 0.8: the box tare
             // does not come from the package tare.
             EXPECT_DOUBLE_EQ(double(e.taraCaixa), 0.5);
         }},
        {"sem saco plástico: bruto igual ao líquido; tara impressa arredondada",
         [](CicloCaixa& c) { c.producao.p_tara = 1.6005; },
         [](const TEtiqueta& e) {
             // The tare of 1.6 kg does not enter the gross weight when no plastic bag is used.
             EXPECT_DOUBLE_EQ(double(e.pesoBruto), double(e.pesoLiquido));
             // 1.6005 rounds half away from zero to 1.601, less 0.5 and 0.3.
             EXPECT_DOUBLE_EQ(double(e.tara), 0.801);
         }},
        {"reembalagem: validade pelos dias do item, sem abate, congelamento e sexo",
         [](CicloCaixa& c) { c.producao.Operacao = QStringLiteral("RE"); },
         [&](const TEtiqueta& e) {
             EXPECT_EQ(e.dataValidade, dias(hoje.addDays(60)));
             // Item 990011 has a slaughter date, freezing days and a sex, and the first case finds
             // them in the record. Their absence here comes from the repacking operation and not
             // from missing data.
             EXPECT_FALSE(e.dataAbate.isValid());
             EXPECT_FALSE(e.dataCongelamento.isValid());
             EXPECT_FALSE(e.sexo.isValid());
             EXPECT_EQ(e.operacaoProcessoTela, QStringLiteral("RE"));
         }},
        {"processo com outro do mesmo grupo",
         [](CicloCaixa& c) {
             // A made-up process row, since the first case shows that the line's real process has
             // no other of its group. It sits in ciclo->processo, outside the production context,
             // so resetting producao alone does not undo it.
             c.processo = linha(QStringLiteral(
                 "SELECT 7 AS id_processo, 'CORTE' AS agrupar, 2 AS possui_processo_irmao"));
         },
         [](const TEtiqueta& e) {
             EXPECT_EQ(e.idProcesso, 7);
             EXPECT_EQ(e.agruparProcesso, QStringLiteral("CORTE"));
             EXPECT_TRUE(e.utilizaProcessoProducao);
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The order matters: wipe the context, load the line, set up the box, then apply the case.
        // Without the wipe, a field set by one case, such as the plastic bag or the reprocessing
        // mark, would leak into the next. If the case came before caixaDoItem, its values would be
        // overwritten, for example generica 1 by 0.
        ciclo->producao = ContextoProducao{};
        carregarLinha(1);
        caixaDoItem(990011, QStringLiteral("1001"), 19.2);
        caso.ajustar(*ciclo);
        SolicitacaoEtiqueta s(*ciclo);
        caso.verificar(s.montarEtiqueta(1, QStringLiteral("123")));
        // Building the record must not switch on the weight range check in the context either,
        // whatever the case.
        EXPECT_FALSE(ciclo->producao.validaPesoMinimoMaximo);
    }
}

// The expected day is 2031-01-10, whatever day the suite runs on. The item's columns for
// slaughter, freezing and sex are NULL, and the record must carry them as invalid values and not
// as zero dates or empty text.
TEST_F(SolicitacaoEtiquetaTest, ExpiryFromTheLabelDate) {
    // Item 990012 has a label date: its expiry is that date plus the product's 365 days.
    caixaDoItem(990012, QStringLiteral("1003"), 19.2);
    SolicitacaoEtiqueta s(*ciclo);
    const TEtiqueta e = s.montarEtiqueta(1, QStringLiteral("1"));
    EXPECT_EQ(e.dataValidade, dias(QDate(2030, 1, 10).addDays(365)));
    EXPECT_FALSE(e.dataAbate.isValid());
    EXPECT_FALSE(e.dataCongelamento.isValid());
    EXPECT_FALSE(e.sexo.isValid());
}

// The expected order of choice: a layout fixed by the cycle, then for repacking the material's
// layout, then the item's reprocessing layout if both the RP operation and the company flag are
// given, then the item's own layout, and last the material's. An inactive layout is accepted from
// the item but not from the material, where the result is 0.
TEST_F(SolicitacaoEtiquetaTest, LayoutOfTheBox) {
    struct Caso {
        const char* nome;
        qlonglong item;
        const char* produto;
        const char* operacao;
        int informarLayoutReprocesso;
        double esperado;
    };
    const Caso casos[] = {
        // The item's own layout, although inactive.
        {"layout do item inativo", 990011, "1001", "D", 0, 99102},
        // Reprocessing line with the company's flag: the item's reprocessing layout.
        {"layout de reprocesso", 990011, "1001", "RP", 1, 99103},
        {"reprocesso sem o parâmetro", 990011, "1001", "RP", 0, 99102},
        {"reprocesso só em linha RP", 990011, "1001", "D", 1, 99102},
        // Repacking never looks at the order item: the material's layout.
        {"reembalagem usa o material", 990011, "1001", "RE", 0, 1},
        {"sem layout no item: o do material", 990012, "1003", "D", 0, 1},
        {"material com layout inativo", 990013, "99001", "D", 0, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The flag stays in the company's row until it is set again, so each case writes its
        // value, even if it is 0, and the test puts 0 back after the loop.
        exec("UPDATE korva_pcp.parametros SET informar_layout_reprocesso = " +
             std::to_string(caso.informarLayoutReprocesso) + " WHERE codigo_empresa = 1");
        caixaDoItem(caso.item, QLatin1String(caso.produto), 19.2);
        ciclo->producao.Operacao = QLatin1String(caso.operacao);
        // The order search leaves the thread's own parameter statement open.
        korva::db::Query& parametros = *ciclo->consultas.Q_Parametros;
        // The statement has to be run again after the update; an already open one would still show
        // the flag of the previous case.
        parametros.close();
        parametros.setFloat(QStringLiteral("codigo_empresa"), 1);
        parametros.open();
        SolicitacaoEtiqueta s(*ciclo);
        EXPECT_EQ(s.BuscaLayoutEtiqueta(), caso.esperado);
    }
    exec("UPDATE korva_pcp.parametros SET informar_layout_reprocesso = 0 WHERE codigo_empresa = 1");

    // A layout fixed by the cycle is taken as it is.
    ciclo->producao.layout_padrao = false;
    // The context is still that of the last case, item 990013, which just resolved to 0. Getting
    // 42 back shows that neither item nor material is consulted once layout_padrao is off.
    ciclo->producao.layout_impressao = 42;
    EXPECT_EQ(SolicitacaoEtiqueta(*ciclo).BuscaLayoutEtiqueta(), 42);
}

// At each printer resolution of the station (203, 300, 600 dpi) the label
// printed is the demo box layout, accented product text included, whose
// barcode reads back as the box number from the drawn label and whose text
// stays within the label's width.
TEST_F(SolicitacaoEtiquetaTest, PrintedBoxLabelReachesThePrinter) {
    caixaDoItem(990012, QStringLiteral("1003"), 19.2);
    // Ties the context to the inserted box record, which carries the same number 99000001001 that
    // is requested below.
    ciclo->producao.vIdLoteEntrada = 990001;
    const long long antes = linhasErro9992();
    // The setting's code and the print width command expected in the ZPL. The widths are 812 dots
    // times 1, 1.5 and 3, so the label keeps its physical size as the resolution grows.
    const std::pair<const char*, const char*> resolucoes[] = {
        {"1", "^PW812"}, {"2", "^PW1218"}, {"3", "^PW2436"}};
    // The simulator keeps the jobs of the earlier rounds, so the number to wait for grows by one
    // each time, 1, 2, 3, and the newest job is the last in the list.
    int impressos = 0;
    // The layout's resolution is the one of the station the label prints at.
    qputenv("ClientName", "ESTACAO01");
    for (const auto& [resolucao, largura] : resolucoes) {
        SCOPED_TRACE(resolucao);
        // The line is not loaded again inside the loop, so the label run itself has to pick up the
        // new resolution. There is no WHERE, so the rows of all stations change, and the reset
        // after the loop covers them all too.
        db->exec(std::string("update korva_pcp.parametro_balanca set resolucao_impressora_zebra = '") +
                 resolucao + "'");
        // The messages are compared as a whole list below, so those of the previous round have to
        // go first.
        monitor.clear();
        SolicitacaoEtiqueta s(*ciclo);
        s.SolicitaEtiqueta(1, QStringLiteral("99000001001"));

        EXPECT_TRUE(ciclo->linha.vERRO.isEmpty());
        // Fatal, because the next checks go through the pointer. The label thread is expected to
        // have finished by the time SolicitaEtiqueta returns.
        ASSERT_TRUE(s.v_gera_etiqueta);
        EXPECT_TRUE(s.v_gera_etiqueta->FprocessoTerminado());
        EXPECT_EQ(s.v_gera_etiqueta->numeroCaixa(), QStringLiteral("99000001001"));
        EXPECT_EQ(monitor, (QStringList{QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"),
                                        QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)")}));
        // The demo box layout (material layout 1) as ZPL, with the box number as text and barcode.
        const QList<QByteArray> trabalhos = m_impressora.aguardarTrabalhos(++impressos);
        ASSERT_EQ(trabalhos.size(), impressos);
        const QString zpl = QString::fromUtf8(trabalhos.back());
        EXPECT_TRUE(zpl.startsWith(QStringLiteral("^XA"))) << zpl.toStdString();
        EXPECT_TRUE(zpl.contains(QLatin1String(largura))) << zpl.toStdString();
        EXPECT_TRUE(zpl.contains(QStringLiteral("Caixa: 99000001001"))) << zpl.toStdString();
        EXPECT_TRUE(zpl.contains(QStringLiteral("^FD99000001001^FS"))) << zpl.toStdString();
        EXPECT_TRUE(zpl.contains(QStringLiteral("ACÉM BOVINO CONGELADO"))) << zpl.toStdString();
        // An empty text means that the drawn label passed; comparing with it, instead of testing a
        // flag, puts the returned text into the failure message.
        EXPECT_EQ(korva::test::verificarEtiqueta(trabalhos.back(), QStringLiteral("99000001001")), "");
    }
    db->exec("update korva_pcp.parametro_balanca set resolucao_impressora_zebra = '1'");
    qunsetenv("ClientName");
    EXPECT_EQ(linhasErro9992(), antes);
}

// Two different causes, a refused connection and a missing layout, must end the same way: the same
// error on the line, one message to the operator, nothing printed and one identifiable row in the
// log table.
TEST_F(SolicitacaoEtiquetaTest, FailedLabelIsError9992WithItsLogRow) {
    struct Caso {
        const char* nome;
        const char* modoImpressora;
        qlonglong item;
        const char* produto;
        qlonglong preEtiqueta;
    };
    // The pre-label numbers differ between the cases because the log row is looked up by them;
    // with a shared number the second case could find the row of the first.
    const Caso casos[] = {
        // The printer refuses the connection: the label is not printed.
        {"impressora recusa", "refuse", 990012, "1003", preEtiqueta(1, 71)},
        // No active layout (0): the run stops without printing.
        {"sem layout", "store", 990013, "99001", preEtiqueta(1, 72)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Takes the place of the fixture's printer for this round. The line is loaded again after
        // the address changes, as in SetUp.
        SimuladorImpressora impressora(QLatin1String(caso.modoImpressora));
        apontarImpressora(impressora);
        carregarLinha(1);
        caixaDoItem(caso.item, QLatin1String(caso.produto), 19.2);
        // caixaDoItem has set up the box with pre-label (1, 1); this second call gives it the
        // case's own number and leaves the order context as it is.
        caixa(QLatin1String(caso.produto), caso.preEtiqueta, QStringLiteral("12"), 19.2);
        ciclo->producao.vIdLoteEntrada = 990001;
        // The previous case ended with ERROR_9992, which would otherwise satisfy the check below
        // even if this run reported nothing.
        ciclo->linha.vERRO.clear();
        monitor.clear();
        // Has to exist before the request, since the message window opens while the label run is
        // still going on.
        OperadorMensagens operador;

        SolicitacaoEtiqueta s(*ciclo);
        s.SolicitaEtiqueta(1, QStringLiteral("99000001001"));

        EXPECT_EQ(ciclo->linha.vERRO, MensagensErro::ERROR_9992);
        ASSERT_TRUE(s.v_gera_etiqueta);
        EXPECT_TRUE(s.v_gera_etiqueta->FprocessoTerminado());
        EXPECT_EQ(operador.janelas.size(), 1); // the label thread told the operator
        EXPECT_TRUE(impressora.trabalhos().isEmpty());
        // Just the first two messages are compared, which leaves room for further ones after a
        // failure; the successful run compares the whole list.
        EXPECT_EQ(monitor.mid(0, 2),
                  (QStringList{QStringLiteral("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"),
                               QStringLiteral("Fim TGeraEtiquetaTesteira.CriarEtq(etq)")}));
        // The columns are joined into one text so that a single comparison covers them, such as
        // 1|...|99001|990001|t, with the box's FRetorno in second place. concat_ws leaves out
        // NULLs, so a column that was not filled shortens the text and fails the check.
        const std::string linhaLog = scalar(
            "SELECT concat_ws('|', id_linha_producao, string_plc, id_tabela_pcp, id_lote_entrada,"
            " data_producao::date = " + diaSql() + ") FROM korva_pcp.producao_automatica"
            " WHERE id_pre_etiqueta = " +
            std::to_string(caso.preEtiqueta) +
            " AND mensagem_erro = 'ERROR_9992: Erro na impressão da etiqueta testeira'");
        EXPECT_EQ(QString::fromStdString(linhaLog),
                  QStringLiteral("1|%1|99001|990001|t").arg(ciclo->FRetorno));
    }
}

TEST_F(SolicitacaoEtiquetaTest, EmptyProductCodeAsksForNoLabel) {
    caixaDoItem(990012, QStringLiteral("1003"), 19.2);
    // Blanks alone must count as no code. The item is the one the printing test uses, so the
    // missing label can be put down to the product code.
    ciclo->caixa.FCodigoProduto = QStringLiteral("   ");
    const long long antes = linhasErro9992();
    SolicitacaoEtiqueta s(*ciclo);
    s.SolicitaEtiqueta(1, QStringLiteral("99000001001"));
    EXPECT_FALSE(s.v_gera_etiqueta);
    EXPECT_TRUE(ciclo->linha.vERRO.isEmpty());
    EXPECT_TRUE(monitor.isEmpty());
    EXPECT_EQ(linhasErro9992(), antes);
    EXPECT_TRUE(m_impressora.trabalhos().isEmpty());
}

TEST_F(SolicitacaoEtiquetaTest, ErrorLayoutOfTheBoxLine) {
    // The thread's row of the box's line (demo line 1: layout 2).
    EXPECT_EQ(ciclo->layoutEtiquetaErro(), 2);
    // Before any line was read: the console's line.
    ciclo->consultas.Q_LinhaProducao->close();
    ciclo->linhaSelecionada =
        linha(QStringLiteral("SELECT 1 AS id_linha_producao, 5 AS id_layout_pre_etq_erro"));
    EXPECT_EQ(ciclo->layoutEtiquetaErro(), 5);
}
