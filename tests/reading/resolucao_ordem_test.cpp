// Order resolution and the production calendar of a box against the demo
// plant, with small orders, items and products of the tests' own (ids 9xxxxx,
// products 9nn) where a case needs one.
#include "ciclo_fixture.h"
#include "reading/mensagens_erro.h"
#include "reading/resolucao_ordem.h"

#include <string>
#include <vector>

namespace {

// Digits of `v`, for splicing ids into SQL text. The qlonglong parameter takes the int arguments
// and the seven-digit item ids alike.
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
        // Only the listed columns come from product 1. The classification, the trolley tare and
        // the hook tare are left out, and the tare case sets them itself. A case calls this once
        // for its number and then changes the row with updates.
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
        // Must build the same code as the insert above: 901 gives "9901". The cases search by this
        // code, while items and boxes refer to the product by `seq`.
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
        // A lower `prioridade` is taken first: with open items of 1 and 2, the search picks the 1.
        // Production date, label date and the item's packaging tare are not set here, so the cases
        // that depend on them update the row afterwards.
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

    // Today by the server's clock, the same clock that dates the test orders. Taking the day from
    // the test machine could differ from it near midnight or in another time zone.
    static QDate hojeNoServidor() {
        return QDate::fromString(QString::fromStdString(scalar("select current_date")),
                                 Qt::ISODate);
    }
    // Of the server's days read before and after a step, the one `obtido` is:
    // the step read the clock in between, so when midnight passed meanwhile
    // either is right.
    static QDate diaDoPasso(const QDate& antes, const QDate& depois, const QDate& obtido) {
        // Any value that is neither day still fails the caller's comparison. With 10 March before
        // and 11 March after, an `obtido` of 11 returns 11 and one of 10 returns 10, but one of 9
        // returns 10 and does not match.
        return obtido == depois ? depois : antes;
    }

    // Order resolution of a box of `codigo` on `linha` with `pecas` pieces.
    void resolver(int linha, const QString& codigo, const QString& pecas = QStringLiteral("10")) {
        // The order matters: the search works on the shared cycle, so the line's rows and the box
        // have to be there before BuscaProduto runs. Results are then read from `ciclo`: the error
        // text in linha.vERRO, the order data in producao.
        carregarLinha(linha);
        caixa(codigo, preEtiqueta(1, 1), pecas, 21.0);
        resolucao().BuscaProduto(codigo);
    }

    // Reads the current row of the details query, so it is meant for a search that left that query
    // open. Ids come back as double, which holds the seven-digit item ids exactly.
    double detalhe(const char* coluna) const {
        return ciclo->consultas.Q_DetalhesProduto->field(QString::fromLatin1(coluna)).asFloat();
    }

    // Steps on the current cycle (a case may start a new one with SetUp()).
    ResolucaoOrdem resolucao() { return ResolucaoOrdem(*ciclo); }

public:
    // Lets Restaurar, which is not part of the fixture, run its SQL through the fixture's own
    // exec.
    static void execPublico(const std::string& sql) { exec(sql); }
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
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.produto);
        // A new cycle for each row, so that an order or an error left by the previous product
        // cannot make this one pass.
        SetUp();
        const QDate antes = hojeNoServidor();
        resolver(k.linha, QString::fromLatin1(k.produto));
        const ContextoProducao& p = ciclo->producao;
        // The day is settled from data_producao, then p_data and the printed date are held to that
        // same day, so the three have to agree even when midnight falls during the search.
        const QDate hoje = diaDoPasso(antes, hojeNoServidor(), p.data_producao.toDate());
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
        // Shelf life in days by product sequential: 730 for 5 (code 2001), 30 for 2 and 6 (1002
        // and 3001), 365 for the others. It counts from today because these demo items bring no
        // date of their own.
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
        // After a failed search the details query has to be closed and its order parameter has to
        // read 0, so that later steps cannot take the details of some other order for this box's.
        EXPECT_FALSE(ciclo->consultas.Q_DetalhesProduto->isActive());
        EXPECT_EQ(ciclo->consultas.Q_DetalhesProduto->param(QStringLiteral("ORDEM_PRODUCAO"))
                      .value()
                      .toDouble(),
                  0);
        EXPECT_TRUE(ciclo->producao.numero_op.isEmpty());
    }
}

namespace {

// Runs `sql` when the case ends, so a changed demo row is put back even when
// an expectation fails.
struct Restaurar {
    // May hold several statements separated by semicolons; they run in one call.
    std::string sql;
    // Runs on every way out of the test body, including the early return of a failed ASSERT, so
    // later cases find the shared rows as this text sets them.
    ~Restaurar() { ResolucaoOrdemTest::execPublico(sql); }
};

} // namespace

// A plain TEST without the fixture: diaProducao is called on the class itself, with its three
// inputs passed in, so no cycle or database row is involved.
TEST(DiaProducao, InicioDoDiaSeparaOsDias) {
    struct Caso {
        const char* transacao;
        const char* inicio;
        QDate esperado;
    };
    // Only the date of `agora` decides here, not its time. It stays at 04:59 for every row, yet a
    // transaction time of "05:00" against a start of "05:00" still gives 10 March. The hour
    // compared with the start is the text in `transacao`.
    const QDateTime agora(QDate(2024, 3, 10), QTime(4, 59));
    const Caso casos[] = {
        {"04:59", "05:00", QDate(2024, 3, 9)},  // before the start: the previous day
        {"05:00", "05:00", QDate(2024, 3, 10)}, // at the start: the day itself
        {"23:59", "05:00", QDate(2024, 3, 10)},
        {"03:40", "", QDate(2024, 3, 10)}, // no start hour: the calendar day
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.transacao) + " / " + k.inicio);
        EXPECT_EQ(ResolucaoOrdem::diaProducao(agora, QString::fromLatin1(k.transacao),
                                              QString::fromLatin1(k.inicio)),
                  k.esperado);
    }
}

TEST_F(ResolucaoOrdemTest, DiaProducaoUsaOsParametrosRelidosDaEmpresa) {
    // The line's rows are loaded before the start hour changes: the search
    // must read it (and a fresh transaction time) again.
    carregarLinha(1);
    // With the day starting at 23:59, almost any moment the test runs at comes before the start,
    // so the expected production day is normally yesterday. That differs from the calendar day and
    // shows that the new hour was used.
    exec("update korva_pcp.parametros set hora_inicio_dia = timestamp '2000-01-01 23:59' where "
         "codigo_empresa = 1");
    // The start hour is a company-wide parameter that would shift the production day of other
    // cases too, hence the reset to null when this one ends.
    Restaurar r{"update korva_pcp.parametros set hora_inicio_dia = null where codigo_empresa = 1"};
    caixa(QStringLiteral("1001"), preEtiqueta(1, 1), QStringLiteral("10"), 21.0);
    const QDate antes = hojeNoServidor();
    resolucao().BuscaProduto(QStringLiteral("1001"));
    const QDate depois = hojeNoServidor();

    const Registro& par = ciclo->parametros;
    EXPECT_EQ(par.texto(QStringLiteral("hora_inicio_dia")), QStringLiteral("23:59"));
    const QString transacao = par.texto(QStringLiteral("hora_transacao"));
    // The comparison below is between texts and follows the clock only when both have the form
    // HH:MM. A time written as "9:30" would sort after "23:59", so the length is checked first and
    // the test stops if it differs.
    ASSERT_EQ(transacao.size(), 5);
    const auto diaDeProducao = [&](const QDate& hoje) {
        // Same rule as diaProducao, worked out again for the expected value: "14:20" sorts before
        // "23:59" and gives the day before, while "23:59" itself gives `hoje`.
        return transacao < QLatin1String("23:59") ? hoje.addDays(-1) : hoje;
    };
    // The rule is applied to the server's day from before and after the search, and the result may
    // match either. If midnight passes in between, a transaction at "00:00" read on the 11th gives
    // the 10th, which is the second candidate.
    const QDate esperado = diaDoPasso(diaDeProducao(antes), diaDeProducao(depois),
                                      ciclo->producao.data_producao.toDate());
    EXPECT_EQ(ciclo->producao.data_producao.toDate(), esperado);
    EXPECT_EQ(ciclo->producao.p_data, esperado);
    // Today's programme is not that day's: the priority search still finds the order.
    EXPECT_EQ(ciclo->linha.vERRO, QString());
    EXPECT_EQ(ciclo->producao.numero_op, QString::number(ordem(1)));
}

TEST_F(ResolucaoOrdemTest, DataDeProducaoDoItemPrevaleceEADataImpressaSegueAEtiqueta) {
    const QString codigo = produto(903);
    ordemTeste(900003, 91, 1);
    itemTeste(9000031, 900003, 903);
    struct Caso {
        const char* dataEtiqueta;
        QDate impressa, validade;
    };
    // The production date is 10 March 2024 in both rows. With a label date of 12 March the printed
    // date follows the label and the validity ends on 12 March 2025; with a null label date both
    // fall back to 10 March.
    const Caso casos[] = {
        {"timestamp '2024-03-12 00:00'", QDate(2024, 3, 12), QDate(2025, 3, 12)},
        {"null", QDate(2024, 3, 10), QDate(2025, 3, 10)},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.dataEtiqueta);
        // The item is changed before the new cycle starts, so the search that follows reads the
        // dates of this row of the table.
        exec(
            std::string(
                "update korva_pcp.item_tabela_pcp set data_producao = timestamp '2024-03-10 00:00',"
                " data_etiqueta = ") +
            k.dataEtiqueta + " where id_item_tabela_pcp = 9000031");
        SetUp();
        resolver(91, codigo);
        const ContextoProducao& p = ciclo->producao;
        ASSERT_EQ(ciclo->linha.vERRO, QString());
        EXPECT_EQ(p.data_producao.toDate(), QDate(2024, 3, 10));
        EXPECT_EQ(p.p_data, QDate(2024, 3, 10));
        EXPECT_EQ(p.data_impressa.toDate(), k.impressa);
        // 365 days of shelf life from the label date, else from the production date.
        EXPECT_EQ(p.data_Validade.toDate(), k.validade);
    }
}

TEST_F(ResolucaoOrdemTest, SemLimitesDePesoNoItemValeOPesoBrutoDoProduto) {
    const QString codigo = produto(904);
    // The expected limits come from this gross weight: 14 is 0.7 times 20 and 34 is 1.7 times 20.
    // The demo's own product weight is replaced so that the numbers do not depend on it.
    exec("update korva_ven.produto set peso_bruto = 20 where sequencial_produto = 904");
    ordemTeste(900004, 91, 1);
    itemTeste(9000041, 900004, 904);
    // Zero in both weight limits counts as no limit given, which is what sends the search to the
    // product's weight. The piece limits have no such fallback: the minimum of 2 is kept and the
    // null maximum is read as 0.
    exec("update korva_pcp.item_tabela_pcp set limite_minimo_peso = 0, limite_maximo_peso = 0,"
         " qtd_minima_pecas = 2, qtd_maxima_pecas = null where id_item_tabela_pcp = 9000041");
    resolver(91, codigo);
    ASSERT_EQ(ciclo->linha.vERRO, QString());
    EXPECT_DOUBLE_EQ(ciclo->producao.peso_minimo, 14);
    EXPECT_DOUBLE_EQ(ciclo->producao.peso_maximo, 34);
    EXPECT_EQ(ciclo->producao.peca_minima, 2);
    EXPECT_EQ(ciclo->producao.peca_maxima, 0);
}

TEST_F(ResolucaoOrdemTest, ItemConcluidoDaErro0016QuandoAOrdemJaEscolhidaEReaproveitada) {
    const QString codigo = produto(905);
    ordemTeste(900005, 91, 1);
    itemTeste(9000051, 900005, 905);
    resolver(91, codigo);
    ASSERT_EQ(ciclo->linha.vERRO, QString());
    // The item is concluded between two searches on the same cycle. SetUp() is not called before
    // the second one, because that search relies on the order the first left in the cycle.
    exec("update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = 9000051");

    // A reprocessing box does not search: it takes the order already chosen,
    // whose only item of the product is now concluded.
    ciclo->producao.Operacao = ciclo->producao.v_origem = QStringLiteral("RE");
    resolucao().BuscaProduto(codigo);
    // The reused order still opens the details, so the error is about the item's situation and the
    // concluded item can be read. In the fresh cycle further down the search finds no order at
    // all, and the error is 0006 instead.
    EXPECT_EQ(ciclo->linha.vERRO, MensagensErro::ERROR_0016);
    ASSERT_TRUE(ciclo->consultas.Q_DetalhesProduto->isActive());
    EXPECT_EQ(detalhe("id_item_tabela_pcp"), 9000051);

    // A line that searches no longer finds the concluded item at all.
    SetUp();
    resolver(91, codigo);
    EXPECT_EQ(ciclo->linha.vERRO, MensagensErro::ERROR_0006);
}

TEST_F(ResolucaoOrdemTest, CodigoVazioNadaFazEReprocessoSemOrdemAnteriorDaErro0006) {
    carregarLinha(1);
    // An empty code and "0" both count as no product: BuscaProduto returns without setting an
    // error and without opening the order query. An unknown product, in contrast, gives error
    // 0006.
    resolucao().BuscaProduto(QString());
    resolucao().BuscaProduto(QStringLiteral("0"));
    EXPECT_EQ(ciclo->linha.vERRO, QString());
    EXPECT_FALSE(ciclo->consultas.Q_OrdemProducao->isActive());

    // The first box of a reprocessing line has no order to take over.
    ciclo->producao.Operacao = QStringLiteral("RE");
    caixa(QStringLiteral("1001"), preEtiqueta(1, 1), QStringLiteral("10"), 21.0);
    resolucao().BuscaProduto(QStringLiteral("1001"));
    EXPECT_EQ(ciclo->linha.vERRO, MensagensErro::ERROR_0006);
}

TEST_F(ResolucaoOrdemTest, LinhaDeTipoIIgnoraAOrdemPadraoDaEmpresa) {
    const QString codigo = produto(906);
    // Two generic orders (no programming date): the company's default one
    // with a lower priority than the other.
    ordemTeste(900061, 91, 5);
    // Priority 1 comes before the other order's 5, so by priority alone this order would win. That
    // makes the two line types give different answers.
    ordemTeste(900062, 91, 1);
    exec("update korva_pcp.tabela_pcp set data_programacao = null where id_tabela_pcp in (900061, "
         "900062);"
         "update korva_pcp.parametros set id_tabela_pcp = 900061 where codigo_empresa = 1");
    itemTeste(9000611, 900061, 906);
    itemTeste(9000621, 900062, 906);
    // The default order and the line's type are shared with other cases and are put back. The
    // changed origin of the two orders is left, since those rows belong to this case alone.
    Restaurar r{
        "update korva_pcp.parametros set id_tabela_pcp = null where codigo_empresa = 1;"
        "update korva_pcp.linha_producao set tipo_processo = 'D' where id_linha_producao = 91"};
    struct Caso {
        const char* tipo;
        const char* origem; // of the orders, as the line's type makes the box's
        qlonglong ordem;
        const char* candidatas; // filed under key 9 for Q_OrdemProducao
    };
    // On type 'D' the company's default order is the only candidate, so 900061 is taken despite
    // its priority of 5. On type 'I' the default is ignored, both orders are candidates and 900062
    // wins with priority 1.
    for (const Caso& k : {Caso{"D", "P", 900061, "900061"},
                          Caso{"I", "I", 900062, "900061,900062"}}) {
        SCOPED_TRACE(k.tipo);
        exec(std::string("update korva_pcp.linha_producao set tipo_processo = '") + k.tipo +
             "' where id_linha_producao = 91;"
             "update korva_pcp.tabela_pcp set origem = '" + k.origem +
             "' where id_tabela_pcp in (900061, 900062)");
        SetUp();
        resolver(91, codigo);
        EXPECT_EQ(ciclo->linha.vERRO, QString());
        EXPECT_EQ(ciclo->producao.numero_op, QString::number(k.ordem));
        EXPECT_EQ(ciclo->producao.generica, 1);
        // The key list is the session's own: read on the cycle's connection.
        korva::db::Query lista(dataBase());
        // The aggregate sorts by the number itself, so the text has a fixed order and can be
        // compared directly, as in "900061,900062".
        lista.sql().add(QStringLiteral("select string_agg(numero::text, ',' order by numero) "
                                       "from korva.clausula_in where chave = 9"));
        lista.open();
        EXPECT_EQ(lista.field(0).asString().toStdString(), k.candidatas);
    }
}

TEST_F(ResolucaoOrdemTest, PermiteSelecionarOPOfereceTodosOsItensAbertos) {
    const QString codigo = produto(907);
    ordemTeste(900071, 91, 1);
    // Three items of one product in one order, with priorities 2, 1 and 0. The one with 0 would
    // come first but is concluded below, which leaves two open items, with 9000712 ahead.
    itemTeste(9000711, 900071, 907, 2);
    itemTeste(9000712, 900071, 907, 1);
    itemTeste(9000713, 900071, 907, 0);
    exec("update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = 9000713");
    Restaurar r{"update korva_pcp.linha_producao set permite_selecionar_op = 0 where "
                "id_linha_producao = 91"};
    struct Caso {
        int permite;
        int itens;
    };
    // With the flag at 0 the query returns just the item to use; with 1 it returns both open items
    // so that one can be chosen. The first row, and the item whose details are loaded, is the same
    // either way.
    for (const Caso& k : {Caso{0, 1}, Caso{1, 2}}) {
        SCOPED_TRACE(k.permite);
        exec("update korva_pcp.linha_producao set permite_selecionar_op = " + n(k.permite) +
             " where id_linha_producao = 91");
        SetUp();
        resolver(91, codigo);
        EXPECT_EQ(ciclo->linha.vERRO, QString());
        EXPECT_EQ(ciclo->consultas.Q_OrdemProducao->recordCount(), k.itens);
        // The open item of the highest priority is the one taken.
        EXPECT_EQ(ciclo->consultas.Q_OrdemProducao->field(QStringLiteral("id_item_tabela_pcp"))
                      .asInteger(),
                  9000712);
        EXPECT_EQ(detalhe("id_item_tabela_pcp"), 9000712);
    }
}

TEST_F(ResolucaoOrdemTest, TaraDaEmbalagemDoItemEDoEquipamento) {
    const QString codigo = produto(908); // package 1: 0.8 kg; 0.010 kg per piece
    ordemTeste(900081, 91, 1);
    itemTeste(9000811, 900081, 908);
    struct Caso {
        const char* nome;
        const char* sql;
        const char* pecas;
        // Expected values in kg. For ten pieces without plastic, `embalagem` is 10 x 0.010 = 0.1
        // while `tara` stays at 0.8, so the weight per piece is not part of that total. A tare
        // given on the item does count: 1 + 0.2 = 1.2. Trolley and hook add to the total for class
        // 'CCO', as in 0.8 + 2 + 0.4 = 3.2, and the hook only when the product uses one.
        double tara, externa, embalagem, agregado, taraAgregada, carretilha, gancheira;
    };
    // The company's trolley tare is 0.5 kg and its hook tare 0.3 kg.
    const Caso casos[] = {
        {"sem plástico", "", "10", 0.8, 0.8, 0.1, 0, 0, 0, 0},
        {"sem peças", "", "0", 0.8, 0.8, 0, 0, 0, 0, 0},
        // 0.8 + 0.05 less the difference between the box and the wrap.
        {"com plástico",
         "update korva_ven.produto set id_embalagem = 2 where sequencial_produto = 908", "10", 0.1,
         0.8, 0.15, 0.05, 0.8, 0, 0},
        {"taras do item",
         "update korva_pcp.item_tabela_pcp set tara_embalagem = 0.2, tara_ordem_producao = 1"
         " where id_item_tabela_pcp = 9000811",
         "10", 1.2, 1, 0.2, 0, 0, 0, 0},
        {"carretilha da empresa",
         "update korva_ven.produto set tipo_classificacao = 'CCO', tara_gancheira = 0.4"
         " where sequencial_produto = 908",
         "10", 1.3, 0.8, 0.1, 0, 0, 0.5, 0},
        {"carretilha e gancheira do produto",
         "update korva_ven.produto set tipo_classificacao = 'CCO', tara_carretilha = 2, "
         "utiliza_gancheira = 1,"
         " tara_gancheira = 0.4 where sequencial_produto = 908",
         "10", 3.2, 0.8, 0.1, 0, 0, 2, 0.4},
        {"gancheira da empresa",
         "update korva_ven.produto set tipo_classificacao = 'CCO', utiliza_gancheira = 1"
         " where sequencial_produto = 908",
         "10", 1.6, 0.8, 0.1, 0, 0, 0.5, 0.3},
        {"carretilha só para CCO",
         "update korva_ven.produto set tara_carretilha = 2, utiliza_gancheira = 1"
         " where sequencial_produto = 908",
         "10", 0.8, 0.8, 0.1, 0, 0, 0, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Puts the product and the item back to a common start before each row's own SQL, as the
        // rows would otherwise pile up: a trolley tare set by one would still be there in the
        // next. The closing semicolon lets the row's text follow directly, even when it is empty.
        exec(std::string("update korva_ven.produto set id_embalagem = 1, tipo_classificacao = null,"
                         " tara_carretilha = null, utiliza_gancheira = 0, tara_gancheira = null"
                         " where sequencial_produto = 908;"
                         "update korva_pcp.item_tabela_pcp set tara_embalagem = null, "
                         "tara_ordem_producao = 0"
                         " where id_item_tabela_pcp = 9000811;") +
             k.sql);
        SetUp();
        resolver(91, codigo, QString::fromLatin1(k.pecas));
        const ContextoProducao& p = ciclo->producao;
        ASSERT_EQ(ciclo->linha.vERRO, QString());
        // A small tolerance, because sums of decimals such as 0.1 + 0.05 are not exact in binary
        // floating point.
        EXPECT_NEAR(p.p_tara, k.tara, 1e-9);
        EXPECT_NEAR(p.peso_embalagem_externa, k.externa, 1e-9);
        EXPECT_NEAR(p.tara_embalagem, k.embalagem, 1e-9);
        EXPECT_NEAR(p.peso_embalagem_agregado, k.agregado, 1e-9);
        EXPECT_NEAR(p.taraAgregada, k.taraAgregada, 1e-9);
        EXPECT_NEAR(p.p_pesoCarretilha, k.carretilha, 1e-9);
        EXPECT_NEAR(p.p_pesoGancheira, k.gancheira, 1e-9);
    }
}

TEST_F(ResolucaoOrdemTest, VerificaQuantidadeProduzidaConcluiOItemAtingido) {
    const QString codigo = produto(909);
    struct Caso {
        const char* nome;
        const char* unidade;
        const char* produzir;
        int tolerancia;
        // Weight of each box recorded for the item, one row per entry.
        std::vector<double> caixas;
        const char* situacao;
    };
    // Unit 'P' compares the summed weight: 20 + 20 reaches 40. Unit 'U' counts boxes, not pieces:
    // each box is stored with 10 pieces, yet one box leaves a target of 2 unmet and two boxes
    // reach it. A target of zero or null counts as reached.
    const Caso casos[] = {
        {"nada a produzir", "P", "0", 0, {20}, "C"},
        {"quantidade nula", "P", "null", 0, {20}, "C"},
        {"peso por atingir", "P", "5000", 0, {20}, "A"},
        // The tolerance only widens the order's view, not the item's closing.
        {"peso atingido", "P", "40", 10, {20, 20}, "C"},
        {"unidades por atingir", "U", "2", 0, {20}, "A"},
        {"unidades atingidas", "U", "2", 0, {20, 20}, "C"},
    };
    // Runs on across the cases, so no box id is used twice.
    qlonglong idCaixa = 990000;
    int i = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The first case gets order 910001 and item 9100011. `idItem` is computed from the order
        // id already set, so the counter moves once per case.
        const qlonglong idOrdem = 910000 + ++i, idItem = idOrdem * 10 + 1;
        ordemTeste(idOrdem, 91, 1);
        itemTeste(idItem, idOrdem, 909);
        exec(std::string("update korva_pcp.item_tabela_pcp set tipo_unidade_medida = '") +
             k.unidade + "', quantidade_produzir = " + k.produzir +
             ", tolerancia = " + n(k.tolerancia) + " where id_item_tabela_pcp = " + n(idItem));
        SetUp();
        resolver(91, codigo);
        ASSERT_EQ(ciclo->linha.vERRO, QString());
        ASSERT_EQ(detalhe("id_item_tabela_pcp"), idItem);
        for (double peso : k.caixas)
            exec("insert into korva_pcp.lote_entrada (id_lote_entrada, sequencial_produto, peso, "
                 "quantidade,"
                 " producao, id_tabela_pcp, id_item_tabela_pcp) values (" +
                 n(++idCaixa) + ", 909, " + std::to_string(peso) + ", 10, 1, " + n(idOrdem) + ", " +
                 n(idItem) + ")");
        // Works on the item the search left in the cycle, so it comes after resolver() and after
        // the boxes are stored. The result is read back from the table, not from the cycle.
        resolucao().VerificaQuantidadeProduzida();
        EXPECT_EQ(
            scalar("select situacao from korva_pcp.item_tabela_pcp where id_item_tabela_pcp = " +
                   n(idItem)),
            k.situacao);
        // Done with this case's order either way.
        exec("update korva_pcp.item_tabela_pcp set situacao = 'C' where id_item_tabela_pcp = " +
             n(idItem));
    }
}

TEST_F(ResolucaoOrdemTest, ControleDePecasPeloDestinoEPelaLinha) {
    const QString codigo = produto(910);
    ordemTeste(900101, 91, 1);
    itemTeste(9001011, 900101, 910);
    // Both the starting point of each row and the text that restores the shared tables at the end.
    // It clears the control on all destinations, so that a row switches on only the one it names,
    // and it ends in a semicolon so that the row's SQL can follow.
    const std::string base = "update korva_pec.destino_abate set utiliza_controle_peca = 0;"
                             "update korva_pcp.linha_producao set desativar_controle_pc_produz = 0"
                             " where id_linha_producao = 91;"
                             "update korva_pcp.tabela_pcp set id_ordem_venda = null, operacao = 'P'"
                             " where id_tabela_pcp = 900101;";
    Restaurar r{base};
    struct Caso {
        const char* nome;
        const char* sql;
        bool controle;
    };
    // Destination 1 is the home market; sales order 1 goes to destination 2.
    const Caso casos[] = {
        {"mercado interno com controle",
         "update korva_pec.destino_abate set utiliza_controle_peca = 1"
         " where id_destino_abate = 1",
         true},
        {"mercado interno sem controle", "", false},
        {"linha desativa o controle",
         "update korva_pec.destino_abate set utiliza_controle_peca = 1 where id_destino_abate = 1;"
         "update korva_pcp.linha_producao set desativar_controle_pc_produz = 1 where "
         "id_linha_producao = 91",
         false},
        {"destino da ordem de venda com controle",
         "update korva_pec.destino_abate set utiliza_controle_peca = 1 where id_destino_abate = 2;"
         "update korva_pcp.tabela_pcp set id_ordem_venda = 1 where id_tabela_pcp = 900101",
         true},
        {"destino da ordem de venda sem controle",
         "update korva_pec.destino_abate set utiliza_controle_peca = 1 where id_destino_abate = 1;"
         "update korva_pcp.tabela_pcp set id_ordem_venda = 1 where id_tabela_pcp = 900101",
         false},
        {"ordem que não é de produção",
         "update korva_pec.destino_abate set utiliza_controle_peca = 1 where id_destino_abate = 1;"
         "update korva_pcp.tabela_pcp set operacao = 'E' where id_tabela_pcp = 900101",
         false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec(base + k.sql);
        SetUp();
        resolver(91, codigo);
        ASSERT_EQ(ciclo->linha.vERRO, QString());
        EXPECT_EQ(ciclo->producao.utilizaControlePC, k.controle);
    }
}

TEST_F(ResolucaoOrdemTest, SugerePesoPadraoDoProduto) {
    // The lookup is by product code, given as text or as a number, and needs no line or box
    // loaded. An unknown code and a null value both give 0, so the result does not tell them
    // apart.
    EXPECT_DOUBLE_EQ(resolucao().SugerePesoPadrao(QStringLiteral("1001")), 20);
    EXPECT_DOUBLE_EQ(resolucao().SugerePesoPadrao(2001), 10);
    EXPECT_DOUBLE_EQ(resolucao().SugerePesoPadrao(QStringLiteral("999999")), 0);
    EXPECT_DOUBLE_EQ(resolucao().SugerePesoPadrao(QVariant()), 0);
}

TEST_F(ResolucaoOrdemTest, ControleDeProducaoETurnoFiltramAsOrdens) {
    const QString codigo = produto(911);
    ordemTeste(900111, 91, 1);
    itemTeste(9001111, 900111, 911);
    // A shift that starts one hour from now and ends two hours from now, so the current time lies
    // outside it: at 10:15 it runs from 11:15 to 12:15. It is built from the server's clock so
    // that it holds whenever the test runs.
    exec("insert into korva_pcp.turno (id_turno, descricao, hora_inicio, hora_fim)"
         " values (911, 'Fora de hora', to_char(LOCALTIMESTAMP + interval '1 hour', 'HH24:MI'),"
         "  to_char(LOCALTIMESTAMP + interval '2 hours', 'HH24:MI'))");
    // Deleting the order's history matters as much as the flags: a row left by the "em andamento"
    // case would make the order count as started in the cases after it.
    const std::string base =
        "update korva_pcp.parametros set utiliza_controle_producao = 0 where codigo_empresa = 1;"
        "delete from korva_pcp.historico_horas_tabela_pcp where id_tabela_pcp = 900111;"
        "update korva_pcp.tabela_pcp set id_turno = null where id_tabela_pcp = 900111;";
    Restaurar r{base};
    struct Caso {
        const char* nome;
        bool controle; // the company's production control
        const char* sql;
        bool encontra;
    };
    const char* controle =
        "update korva_pcp.parametros set utiliza_controle_producao = 1 where codigo_empresa = 1;";
    // With production control on, an order is found once it has a history row, whether that is
    // still running or already ended; without one it is hidden. The shift is tested with control
    // off, so that the shift alone hides the order.
    const Caso casos[] = {
        {"sem controle de produção", false, "", true},
        {"controle, ordem não iniciada", true, "", false},
        {"controle, ordem em andamento", true,
         "insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio)"
         " values (900111, LOCALTIMESTAMP(0) - interval '1 hour')",
         true},
        {"controle, ordem parada", true,
         "insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio, data_fim)"
         " values (900111, LOCALTIMESTAMP(0) - interval '2 hours',"
         "  LOCALTIMESTAMP(0) - interval '1 hour')",
         true},
        {"turno fora do horário", false,
         "update korva_pcp.tabela_pcp set id_turno = 911 where id_tabela_pcp = 900111", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The order of the pieces counts: `base` switches the control off, `controle` may switch
        // it on again, then the row's own SQL runs. The parentheses are needed because + binds
        // tighter than the conditional operator.
        exec(base + (k.controle ? controle : "") + k.sql);
        SetUp();
        resolver(91, codigo);
        EXPECT_EQ(ciclo->linha.vERRO, k.encontra ? QString() : MensagensErro::ERROR_0006);
        // After a failed search the order number has to be empty, not just accompanied by an
        // error.
        EXPECT_EQ(ciclo->producao.numero_op, k.encontra ? QStringLiteral("900111") : QString());
    }
}
