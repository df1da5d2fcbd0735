// Label validation against the demo database: each check in its order, with
// its message and font size; a label that fails is neither recorded nor
// printed, one that passes prints.
#include "db/db.h"
#include "execucao_etiqueta.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/rastreio_origem.h"
#include "operador_mensagens.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korva::labels;
using korva::test::OperadorMensagens;

namespace {

// Label dates are held as day numbers, so the cases convert through the database layer's own
// function.
double dias(const QDateTime& d) {
    return korva::db::Field::toDayNumber(d);
}

// The date form used in the messages, so expected texts can be built from the same moments as the
// label dates.
QString data(const QDateTime& d) {
    return d.date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Adds to the label fixture the orders, items and box layout that validation reads, and a label
// that passes. The rows are inserted once for the suite and shared by its tests, so later inserts
// must use other ids.
class ValidacaoEtiqueta : public korva::test::ExecucaoEtiqueta {
protected:
    static void SetUpTestSuite() {
        // The base set-up comes first, as the inserts go through s_db.
        ExecucaoEtiqueta::SetUpTestSuite();
        // Order 96001 (line 1) with items of product 1001 in each state;
        // 960015 has a traceability factor and no raw material in.
        s_db->exec(
            "INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao,"
            " situacao, data_programacao, descricao) VALUES (96001, 1, 1, 'A', current_date, "
            "'teste');"
            "INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp,"
            " sequencial_produto, situacao, quantidade_produzida, quantidade_produzir,"
            " fator_rastreabilidade_desossa) VALUES"
            " (960011, 96001, 1, 'A', 0, 100, NULL), (960012, 96001, 1, 'P', 0, 100, NULL),"
            " (960013, 96001, 1, 'C', 0, 100, NULL), (960014, 96001, 1, 'A', 5, 100, NULL),"
            " (960015, 96001, 1, 'A', 0, 100, 2);"
            "INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao,"
            " situacao, data_programacao, descricao) VALUES (96002, 1, 1, 'A', NULL, 'generica');"
            "INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, tipo, sql, ativo,"
            " novo_layout, layout_etiqueta) VALUES (96, 'teste', 'CAIXA',"
            " 'SELECT :NUMERO_CAIXA AS caixa', 1, 1, 'Caixa: <<CAIXA>>')");
    }

    // A label that passes every check it asks for, printed with the demo box layout.
    TEtiqueta valida() const {
        // The starting point of each case: a case changes just the fields it is about, so a
        // failure can be put down to them. A new default here must still pass the checks, or the
        // cases that expect no window break.
        TEtiqueta e = etiquetaImpressa(QStringLiteral("V1"), 96);
        // Turns on the validation as a whole; checks such as tare, weight, piece limits and
        // language have flags of their own, set by the cases that need them.
        e.validaTesteira = true;
        e.idTabelaPcp = 96001.0;
        // Item 960011 is active with nothing produced. Its neighbours differ from it in one
        // respect each, so a case reaches another state by changing this id.
        e.idItemTabelaPcp = 960011.0;
        e.numeroLote = 1;
        e.codigoProduto = QStringLiteral("1001");
        e.sequencialProduto = 1;
        // Two pieces is exactly what item 960015 may still box, and it lies below the minimum of 5
        // and above the maximum of 1 used in the limit cases.
        e.qtdPC = 2;
        e.tara = 0.8L;
        // The weight behind the later figures: over the 10.25 kg limit of the range case and over
        // the balance of the traced reception.
        e.pesoLiquido = 12.5L;
        e.idIdioma = 1;
        e.dataProducao = dias(QDateTime::currentDateTime());
        // Far enough ahead to pass; the expiry case moves it to one minute ago, which must already
        // be refused.
        e.dataValidade = dias(QDateTime::currentDateTime().addDays(30));
        return e;
    }
};

} // namespace

TEST_F(ValidacaoEtiqueta, EachCheckInItsOrderWithItsMessage) {
    // Taken once, so the dates put in the labels and the dates expected in the messages come from
    // the same moment.
    const QDateTime hoje = QDateTime::currentDateTime();
    struct Caso {
        const char* nome;
        // Applied to a fresh valid label, so nothing carries over from one case to the next.
        std::function<void(TEtiqueta&)> ajuste;
        QList<korva::test::JanelaVista> janelas; // empty: the label passes and prints
    };
    // The markers are filled in number order: arg(3).arg(2) gives 3 pieces informed against 2
    // still possible.
    const QString restante = QStringLiteral(
        "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (%1) ultrapassou a "
        "quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!");
    // The table lists each window with its text, font size and sound, in the order expected.
    // Reordering the checks in the code under test would show in the cases that break more than
    // one rule.
    const QList<Caso> casos = {
        {"valid", [](TEtiqueta&) {}, {}},
        {"pieces against raw material",
         [](TEtiqueta& e) {
             // Item 960015 has factor 2 and one head entered, so 2 pieces remain and 3 are too
             // many.
             e.validaPcPrdRastreabilidade = true;
             e.idItemTabelaPcp = 960015.0;
             e.qtdPC = 3;
             e.validaTara = true; // would fail later: only the first failure is told
             e.tara = -1;
         },
         {{restante.arg(3).arg(2), 18, true}}},
        {"pieces of a return label count the labels",
         [](TEtiqueta& e) {
             // The label still has 2 pieces, which would fit; the 3 in the message comes from the
             // number of labels. The order is emptied as well, yet only this window is expected,
             // so the check comes before the one for the order.
             e.validaPcPrdRastreabilidade = true;
             e.idItemTabelaPcp = 960015.0;
             e.etiquetaRetornoMateriaPrima = true;
             e.qtdEtiquetas = 3;
             e.idTabelaPcp = QVariant();
         },
         {{restante.arg(3).arg(2), 18, true}}},
        {"origin T checks only the factory code",
         [](TEtiqueta& e) {
             // No order, an unknown lot and no pieces would each fail on another origin. Here the
             // missing factory code is the single complaint, and it is asked for because the bar
             // code is to contain it.
             e.origemProcessoLinha = QStringLiteral("T");
             e.idTabelaPcp = QVariant();
             e.numeroLote = 999;
             e.qtdPC = 0;
             e.imprimeCodigoFabricaCodBar = true;
         },
         {{QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de "
                          "Produção! Linha código => 1"),
           20, true}}},
        {"origin T with a factory code passes",
         [](TEtiqueta& e) {
             // The same origin without the factory code in the bar code: missing order and pieces
             // are accepted and the label prints.
             e.origemProcessoLinha = QStringLiteral("T");
             e.idTabelaPcp = QVariant();
             e.qtdPC = 0;
         },
         {}},
        {"order",
         [](TEtiqueta& e) { e.idTabelaPcp = 123.0; },
         {{QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24, true}}},
        {"reprocessing screens skip the order block",
         [](TEtiqueta& e) {
             // Order 123 fails in the case above; with this screen code the same order passes.
             e.operacaoProcessoTela = QStringLiteral("RP");
             e.idTabelaPcp = 123.0;
         },
         {}},
        {"lot",
         [](TEtiqueta& e) { e.numeroLote = 999; },
         {{QStringLiteral("Informe o Lote!"), 35, true}}},
        {"product",
         [](TEtiqueta& e) { e.codigoProduto = QStringLiteral("  "); },
         {{QStringLiteral("Informe o Produto!"), 35, true}}},
        {"pieces",
         [](TEtiqueta& e) { e.qtdPC = 0; },
         {{QStringLiteral("Informe a Quantidade de Peças!"), 35, true}}},
        {"tare",
         [](TEtiqueta& e) {
             // The negative tare is refused because the flag is set.
             e.validaTara = true;
             e.tara = -0.1L;
         },
         {{QStringLiteral("Tara inválida, não pode ser negativa!"), 30, true}}},
        {"weight",
         [](TEtiqueta& e) {
             // Zero is already an invalid weight, not just a negative one.
             e.validaPeso = true;
             e.pesoLiquido = 0;
         },
         {{QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30, true}}},
        {"minimum pieces",
         [](TEtiqueta& e) {
             // The label's 2 pieces are fewer than 5, and the message tells the minimum.
             e.validaQtdMinima = true;
             e.qtdPcMinima = 5;
         },
         {{QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( "
                          "Mínimo: 5 )"),
           20, true}}},
        {"maximum pieces",
         [](TEtiqueta& e) {
             // The label's 2 pieces are more than 1, and the message tells the maximum.
             e.validaQtdMaxima = true;
             e.qtdPcMaxima = 1;
         },
         {{QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( "
                          "Máximo: 1 )"),
           20, true}}},
        {"item paused",
         [](TEtiqueta& e) { e.idItemTabelaPcp = 960012.0; },
         {{QStringLiteral("Item em Pausa!"), 35, true}}},
        {"item concluded",
         [](TEtiqueta& e) { e.idItemTabelaPcp = 960013.0; },
         {{QStringLiteral("Item já concluído!"), 35, true}}},
        {"manual production",
         [](TEtiqueta& e) { e.idItemTabelaPcp = 960014.0; },
         {{QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para "
                          "este produto 1001 e OP 96001 !"),
           18, true}}},
        {"language",
         [](TEtiqueta& e) {
             // Language 99 is not registered for the product, whereas the default 1 is used by the
             // passing labels without this flag.
             e.validaIdiomaProduto = true;
             e.idIdioma = 99;
         },
         {{QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20, true}}},
        {"weight range",
         [](TEtiqueta& e) {
             // 12.5 kg lies above 10.25 kg. The message shows the limits with a decimal comma and
             // three places, so 5 becomes 5,000.
             e.validaPesoMinimoMaximo = true;
             e.pesoMinimo = 5;
             e.pesoMaximo = 10.25L;
         },
         {{QStringLiteral("Peso inválido!\rDeve estar entre 5,000 Kg e 10,250 Kg"), 23, true}}},
        {"production date beyond the stock's future days",
         [hoje](TEtiqueta& e) {
             // One day past the limit: the message names today plus 5 as the latest date, so plus
             // 6 is the first day refused.
             e.validarDataValidade = true;
             e.dataProducao = dias(hoje.addDays(6));
         },
         {{QStringLiteral("Data de Produção(") + data(hoje.addDays(6)) +
               QStringLiteral(") inválida!!\rA maior data possível setada nos parâmetros de "
                              "Materiais (parâmetro \"Dias Futuro Estoque\") é ") +
               data(hoje.addDays(5)) +
               QStringLiteral(".\rAltere o parâmetro ou modifique a data de produção na Ordem de "
                              "Produção."),
           20, true}}},
        {"production date within the future days",
         [hoje](TEtiqueta& e) {
             // The limit day itself is still accepted.
             e.validarDataValidade = true;
             e.dataProducao = dias(hoje.addDays(5));
         },
         {}},
        {"expiry date",
         [hoje](TEtiqueta& e) { e.dataValidade = dias(hoje.addSecs(-60)); },
         {{QStringLiteral("Data de Validade(") + data(hoje.addSecs(-60)) +
               QStringLiteral(") inválida!!"),
           20, true}}},
        {"order not started",
         [](TEtiqueta& e) {
             // With yield control on and origin D the order must have been started, which 96001
             // has not.
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
         },
         {{QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25, true}}},
        {"RE skips the order-started check; no yield parameter",
         [](TEtiqueta& e) {
             // The same label as above, but RE lets it past the started check so that the yield
             // check is reached.
             e.utilizaRendimento = true;
             e.origemProcessoLinha = QStringLiteral("D");
             e.operacaoProcessoTela = QStringLiteral("RE");
             e.producao = 1;
             // The trailing space is deliberate input: the message shows the code as 9601 without
             // it.
             e.codigoProduto = QStringLiteral("9601 ");
         },
         {{QStringLiteral("Rendimento ativado!!!\rProduto 9601 não possui \"parâmetro de "
                          "rendimento\" cadastrado.\rProcesso abortado!"),
           25, true}}},
        {"traced raw material without balance",
         [](TEtiqueta& e) { e.idRastreioOrigem = 96101.0; },
         {{QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 20,00 "
                          "Kg, Quantidade Produzida 10,50 Kg. Ordem de Recebimento 9610 de ") +
               data(QDateTime(QDate(2026, 12, 1), QTime(8, 0))) +
               QStringLiteral(" ID. Rastreio: 96101"),
           18, true}}},
        {"return label: order not started, then the balance check too",
         [](TEtiqueta& e) {
             // A return label does not stop at the first failure: both windows must appear, in
             // this order. The balance needed is 1000.5 kg already returned plus 30 kg now, less 8
             // kg entered, which makes the 1.022,500 of the message.
             e.etiquetaRetornoMateriaPrima = true;
             e.pesoRetornoMateriaPrima = 30;
         },
         {{QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25, true},
          {QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta "
                          "operação é necessário que exista ao menos 1.022,500Kg lançados na "
                          "Entrada da Produção !"),
           25, true}}},
    };
    // A product outside any family (no yield parameter); traced reception
    // 96101: 20 kg received, 10.5 kg produced, a 12.5 kg label; deboning of
    // order 96001 with a return piece type of product 1001: 8 kg entered,
    // 1000.5 kg returned (one head in, so item 960015, factor 2, may still
    // box 2 pieces).
    s_db->exec("INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,"
               " codigo_unidade_medida) VALUES (9601, '9601', 'SEM FAMILIA', 'KG');"
               "INSERT INTO korva_ven.recepcao_produto (id_recepcao_produto, data_recepcao,"
               " sequencial_produto) VALUES (9610, '2026-12-01 08:00', 1);"
               "INSERT INTO korva_pcp.recepcao_item_rastreado VALUES (96101, 9610, 0);"
               "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso,"
               " id_rastreio_origem, id_item_recepcao_produto, id_tabela_pcp) VALUES"
               " (961001, 'R1', 20, 96101, 1, NULL), (961002, 'R2', 10.5, 96101, NULL, 96001),"
               " (961003, 'R3', 99, 96101, NULL, NULL);"
               "UPDATE korva_ven.produto SET tipo_peca = 'RET' WHERE sequencial_produto = 2;"
               "INSERT INTO korva_pcp.parametros_produto_retorno VALUES (1, 1, 'RET');"
               "INSERT INTO korva_pcp.ordem_producao VALUES (96001, 96001);"
               "INSERT INTO korva_pec.pesagem_desossa VALUES (96001, 96001, 2, 8);"
               "INSERT INTO korva_pec.entrada_desossa_retorno (id_ordem_producao, peso_retorno)"
               " VALUES (96001, 1000.5);");

    // Of the three boxes traced to 96101, the one with a reception item counts as received (20 kg)
    // and the one with an order as produced (10.5 kg). The 99 kg box has neither and appears in
    // neither figure. That leaves 9.5 kg, too little for the 12.5 kg label.
    QList<QByteArray> impressos;
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new operator for each case, so its list of windows starts empty.
        OperadorMensagens operador;
        TEtiqueta e = valida();
        // Each case gets its own box number, printed by the layout, which lets the jobs be matched
        // to the cases at the end. It is set before the adjustment, so a case could still replace
        // it.
        e.numeroCaixa = QStringLiteral("V%1").arg(++n);
        c.ajuste(e);
        const auto fim = TGeraEtiquetaTesteira::CriarEtq(e, false);
        // Results and windows are read after the label has finished.
        fim->aguardar();
        // An empty window list in the table is what marks a passing case: it must validate and
        // print one label, while a case with windows must print none.
        EXPECT_EQ(fim->retornoValidacaoTesteira(), c.janelas.isEmpty());
        EXPECT_EQ(fim->etiquetasImpressas(), c.janelas.isEmpty() ? 1 : 0);
        // The sizes must agree before the windows are compared by position.
        ASSERT_EQ(operador.janelas.size(), c.janelas.size());
        for (int i = 0; i < c.janelas.size(); ++i) {
            EXPECT_EQ(operador.janelas[i].texto.toStdString(), c.janelas[i].texto.toStdString());
            EXPECT_EQ(operador.janelas[i].tamanhoFonte, c.janelas[i].tamanhoFonte);
            EXPECT_TRUE(operador.janelas[i].som);
        }
        // Failing cases add nothing here, though they use up a number, so the expected boxes have
        // gaps.
        if (c.janelas.isEmpty())
            impressos << e.numeroCaixa.toUtf8();
    }
    // Checked once for the whole run: the jobs must be those of the passing cases, in their order.
    // A label printed by a failing case before the last passing one would upset the count or the
    // contents.
    const QList<QByteArray> trabalhos = m_impressora.aguardarTrabalhos(int(impressos.size()));
    ASSERT_EQ(trabalhos.size(), impressos.size());
    for (int i = 0; i < impressos.size(); ++i)
        EXPECT_EQ(trabalhos[i], "Caixa: " + impressos[i] + "\r\n");
}

TEST_F(ValidacaoEtiqueta, AGenericOrderClosesItsItemWhenTheLabelCompletesIt) {
    // Each case makes its own item in generic order 96002 and sends one label against it.
    struct Caso {
        const char* unidade;
        double produzir; // with 10 % tolerance
        // Makes the label a raw material return, whose weight is checked against the item.
        bool retorno;
        const char* situacao; // of the item after the label
        bool valida;
    };
    // 12.5 kg boxes: weighed products compare kilograms, unit products boxes.
    const Caso casos[] = {
        {"KG", 20, false, "A", true}, // 12.5 <= 22
        {"KG", 10, false, "C", true}, // 12.5 > 11: closed, the label still goes
        {"U", 0.5, false, "C", true}, // 1 box > 0.55
        {"U", 1, false, "A", true},   // 1 box <= 1.1
        {"KG", 10, true, "C", false}, // a return label over the item fails
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.unidade) + " " + std::to_string(c.produzir));
        // The counter gives items 960101 onwards, clear of the 96001x items made for the suite.
        const std::string item = std::to_string(960100 + ++n);
        // The item starts active with 10 % tolerance, so the status read at the end can only be
        // "C" if the label closed it.
        s_db->exec("INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp,"
                   " sequencial_produto, situacao, quantidade_produzir, tolerancia) VALUES (" +
                   item + ", 96002, 1, 'A', " + std::to_string(c.produzir) + ", 10)");
        OperadorMensagens operador;
        TEtiqueta e = valida();
        e.numeroCaixa = QStringLiteral("G%1").arg(n);
        e.OrdemProducaoGenerica = true;
        // Decides what is compared with the item: for "KG" the 12.5 kg of the box, for "U" the box
        // itself as 1. With 0.5 to produce, the limit is 0.55 and one box goes over it.
        e.unidadeMedidaProduto = QLatin1String(c.unidade);
        e.idTabelaPcp = 96002.0;
        e.idItemTabelaPcp = std::stod(item);
        e.etiquetaRetornoMateriaPrima = c.retorno;
        // Equal to the box weight, so the return case exceeds the same limit of 11 kg as the case
        // that closes with 10 to produce.
        e.pesoRetornoMateriaPrima = 12.5;
        // The return label on order 96001, which has no such row from these tests, is told first
        // that the order is not started. A start time here leaves the weight window as the first
        // one; it is added only if the order has none.
        if (c.retorno)
            s_db->exec(
                "INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio)"
                " SELECT 96002, now() WHERE NOT EXISTS (SELECT 1 FROM"
                " korva_pcp.historico_horas_tabela_pcp WHERE id_tabela_pcp = 96002)");
        const auto fim = TGeraEtiquetaTesteira::CriarEtq(e, false);
        fim->aguardar();
        EXPECT_EQ(fim->retornoValidacaoTesteira(), c.valida);
        // The item's status is checked for the failing label too: the return that goes over the
        // item is refused, and the item is closed nevertheless.
        EXPECT_EQ(s_db->scalar("SELECT situacao FROM korva_pcp.item_tabela_pcp"
                               " WHERE id_item_tabela_pcp = " +
                               item),
                  c.situacao);
        // Only the first window is checked, so further ones may follow it. The list must not be
        // empty before it is indexed.
        if (!c.valida) {
            ASSERT_FALSE(operador.janelas.isEmpty());
            EXPECT_EQ(operador.janelas[0].texto,
                      QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado "
                                     "na OP!"));
            EXPECT_EQ(operador.janelas[0].tamanhoFonte, 35);
        }
    }
}

TEST_F(ValidacaoEtiqueta, TracedReceptionLoadsWhatWasReceivedAndProduced) {
    // Three boxes are traced to 96201: 30 kg with a reception item, 4.25 kg with an order, and 50
    // kg with an order but also a return item. Reception 96202 differs from it in its last column,
    // which is 1 instead of NULL.
    s_db->exec(
        "INSERT INTO korva_ven.recepcao_produto (id_recepcao_produto, data_recepcao,"
        " sequencial_produto) VALUES (9620, '2026-11-30 10:00', 4);"
        "INSERT INTO korva_pcp.recepcao_item_rastreado VALUES (96201, 9620, NULL),"
        " (96202, 9620, 1);"
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, peso,"
        " id_rastreio_origem, id_item_recepcao_produto, id_tabela_pcp, id_item_lote_devolucao)"
        " VALUES (962001, 'T1', 30, 96201, 7, NULL, NULL),"
        " (962002, 'T2', 4.25, 96201, NULL, 96001, NULL),"
        " (962003, 'T3', 50, 96201, NULL, 96001, 3)");
    TRastreioOrigem r;
    // Stops here on failure, since the fields below would then hold nothing loaded.
    ASSERT_TRUE(CarregarRastreioOrigem(r, 96201));
    EXPECT_EQ(r.idOrdemRecebimento, 9620);
    EXPECT_EQ(r.idRastreioOrigem, 96201);
    EXPECT_EQ(r.dataRecebimento, QDateTime(QDate(2026, 11, 30), QTime(10, 0)));
    EXPECT_DOUBLE_EQ(r.pesoRecepcionado, 30);
    // The 50 kg box is left out because it belongs to a return; counted in, the produced weight
    // would be 54.25.
    EXPECT_DOUBLE_EQ(r.pesoProduzido, 4.25);
    // Received less produced: 30 - 4.25 = 25.75.
    EXPECT_DOUBLE_EQ(r.saldoProduzir, 25.75);
    EXPECT_EQ(r.unidadeMedida, QStringLiteral("KG"));
    // An ignored reception item is not loaded.
    TRastreioOrigem ignorado;
    EXPECT_FALSE(CarregarRastreioOrigem(ignorado, 96202));
    // The structure keeps its zero id when nothing is loaded, so a caller can tell that it is
    // still empty.
    EXPECT_EQ(ignorado.idRastreioOrigem, 0);
}
