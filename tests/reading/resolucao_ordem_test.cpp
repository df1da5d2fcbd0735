// Order resolution and the production calendar of a box against the demo
// plant, with small orders, items and products of the tests' own (ids 9xxxxx,
// products 9nn) where a case needs one.
#include "ciclo_fixture.h"
#include "reading/mensagens_erro.h"
#include "reading/resolucao_ordem.h"

#include <string>

namespace {

std::string n(qlonglong v) {
    return std::to_string(v);
}

} // namespace

class ResolucaoOrdemTest : public CicloTest {
protected:
    // Line 91: a copy of the serial line 1 whose flags the cases change.
    static void SetUpTestSuite() {
        CicloTest::SetUpTestSuite();
        exec("insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
             "ativa,"
             "  utiliza_esteira_automatizada, timeout_pesagem, imprime_etiqueta_erro, "
             "id_layout_pre_etq_erro,"
             "  tipo_processo, codigo_almoxarifado_producao, codigo_fabrica, "
             "desativar_controle_pc_produz,"
             "  permite_selecionar_op)"
             " select 91, codigo_empresa, 'LINHA 91 - TESTES', ativa, utiliza_esteira_automatizada,"
             "  timeout_pesagem, imprime_etiqueta_erro, id_layout_pre_etq_erro, tipo_processo,"
             "  codigo_almoxarifado_producao, 91, 0, 0"
             "  from korva_pcp.linha_producao where id_linha_producao = 1;"
             "insert into korva_pcp.linha_producao_processo (id_linha_producao, id_processo, "
             "sequencia,"
             "  pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta, codigo_almoxarifado)"
             " select 91, id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, "
             "imprimir_etiqueta,"
             "  codigo_almoxarifado from korva_pcp.linha_producao_processo where id_linha_producao "
             "= 1;"
             "insert into korva_pcp.usuario_linha_producao (usuario, id_linha_producao)"
             " select usuario, 91 from korva_pcp.usuario_linha_producao where id_linha_producao = "
             "1;");
    }

    // Product `seq` with code "9<seq>", a copy of the demo's 1001.
    static QString produto(int seq) {
        exec("insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, "
             "id_embalagem,"
             "  id_grupo, codigo_linha, codigo_material, codigo_almoxarifado, peso_liquido, "
             "peso_bruto,"
             "  tara_peca, dias_validade, calcula_validade_sobre, permite_peso_padrao, "
             "utiliza_gancheira)"
             " select " +
             n(seq) + ", '9" + n(seq) + "', 'TESTE " + n(seq) +
             "', id_embalagem, id_grupo,"
             "  codigo_linha, codigo_material, codigo_almoxarifado, peso_liquido, peso_bruto, "
             "tara_peca,"
             "  dias_validade, calcula_validade_sobre, permite_peso_padrao, utiliza_gancheira"
             "  from korva_ven.produto where sequencial_produto = 1");
        return QStringLiteral("9%1").arg(seq);
    }
    // An open order of company 1 programmed for today, on `linha`.
    static void ordemTeste(qlonglong id, int linha, int prioridade) {
        exec("insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, "
             "situacao,"
             "  data_programacao, prioridade, descricao, origem, operacao)"
             " values (" +
             n(id) + ", 1, " + n(linha) + ", 'A', current_date, " + n(prioridade) + ", 'Teste " +
             n(id) + "', 'P', 'P')");
    }
    // An open item like the demo's: 5000 kg, 0..99 pieces, 5..35 kg, process 1.
    static void itemTeste(qlonglong id, qlonglong ordem, int seq, int prioridade = 1) {
        exec("insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
             "sequencial_produto,"
             "  situacao, quantidade_produzir, tolerancia, tipo_unidade_medida, id_processo, "
             "id_parametro_lote,"
             "  qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso,"
             "  tara_ordem_producao, id_idioma, prioridade_producao)"
             " values (" +
             n(id) + ", " + n(ordem) + ", " + n(seq) +
             ", 'A', 5000, 0, 'P', 1, 1, 0, 99, 5, 35,"
             "  0, 1, " +
             n(prioridade) + ")");
    }

    // Order resolution of a box of `codigo` on `linha` with `pecas` pieces.
    void resolver(int linha, const QString& codigo, const QString& pecas = QStringLiteral("10")) {
        carregarLinha(linha);
        caixa(codigo, preEtiqueta(1, 1), pecas, 21.0);
        resolucao().BuscaProduto(codigo);
    }

    double detalhe(const char* coluna) const {
        return ciclo->consultas.Q_DetalhesProduto->field(QString::fromLatin1(coluna)).asFloat();
    }

    // Steps on the current cycle (a case may start a new one with SetUp()).
    ResolucaoOrdem resolucao() { return ResolucaoOrdem(*ciclo); }
};

TEST_F(ResolucaoOrdemTest, ProdutosDaDemoNasSuasLinhasChegamAsOrdensDaDemo) {
    struct Caso {
        int linha;
        const char* produto;
        int ordem, item, sequencial;
    };
    const Caso casos[] = {
        {1, "1001", 1, 1, 1}, {2, "1002", 2, 1, 2},  {3, "1003", 3, 1, 3},
        {4, "1004", 4, 1, 4}, {1, "2001", 11, 1, 5}, {1, "3001", 1, 2, 6},
    };
    const QDate hoje =
        QDate::fromString(QString::fromStdString(scalar("select current_date")), Qt::ISODate);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.produto);
        SetUp();
        resolver(k.linha, QString::fromLatin1(k.produto));
        const ContextoProducao& p = ciclo->producao;
        EXPECT_EQ(ciclo->linha.vERRO, QString());
        EXPECT_EQ(p.numero_op, QString::number(ordem(k.ordem)));
        EXPECT_EQ(detalhe("id_item_tabela_pcp"), item(k.ordem, k.item));
        EXPECT_EQ(ciclo->caixa.FSequencialProduto, QString::number(k.sequencial));
        EXPECT_EQ(p.generica, 0);
        EXPECT_EQ(p.vIdProcesso, 1);
        EXPECT_EQ(p.idioma_padrao, 1);
        EXPECT_EQ(p.parametro_lote, 1);
        EXPECT_EQ(p.tipo_movimento, 1);
        EXPECT_EQ(p.peso_minimo, 5);
        EXPECT_EQ(p.peso_maximo, 35);
        EXPECT_EQ(p.peca_minima, 0);
        EXPECT_EQ(p.peca_maxima, 99);
        EXPECT_EQ(p.data_producao.toDate(), hoje);
        EXPECT_EQ(p.p_data, hoje);
        EXPECT_EQ(p.data_impressa.toDate(), hoje);
        EXPECT_TRUE(p.data_abate.toDateTime().isValid());
        EXPECT_EQ(p.data_Validade.toDate(),
                  hoje.addDays(k.sequencial == 5                        ? 730
                               : k.sequencial == 2 || k.sequencial == 6 ? 30
                                                                        : 365));
        EXPECT_FALSE(p.utilizaControlePC);
    }
}

TEST_F(ResolucaoOrdemTest, SemOrdemDaErro0006ComDetalhesFechados) {
    const QString codigo = produto(901);
    struct Caso {
        int linha;
        QString produto;
    };
    // A product without any order, and a demo product on another line.
    for (const Caso& k : {Caso{1, codigo}, Caso{2, QStringLiteral("1001")}}) {
        SCOPED_TRACE(k.produto.toStdString());
        SetUp();
        resolver(k.linha, k.produto);
        EXPECT_EQ(ciclo->linha.vERRO, MensagensErro::ERROR_0006);
        EXPECT_FALSE(ciclo->consultas.Q_DetalhesProduto->isActive());
        EXPECT_EQ(ciclo->consultas.Q_DetalhesProduto->param(QStringLiteral("ORDEM_PRODUCAO"))
                      .value()
                      .toDouble(),
                  0);
        EXPECT_TRUE(ciclo->producao.numero_op.isEmpty());
    }
}
