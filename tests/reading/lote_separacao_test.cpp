// Export lot separation and sampling against the real database: a private
// product, destination, sales order, order and pre-labels per case (ids 900 /
// 9000001.. / 90000000xx), lots started from none.
#include "ciclo_fixture.h"
#include "reading/lote_separacao.h"
#include "reading/consultas_lote.h"
#include "reading/mensagens_erro.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

#include <QDate>
#include <QLocale>
#include <string>

namespace {

const QString kInicio = QStringLiteral("Inicio Processo se utiliza exportação EUA");
const QString kFim = QStringLiteral("Fim Processo se utiliza exportação EUA");

std::string num(double v) {
    return QString::number(v, 'f', 3).toStdString();
}

} // namespace

class LoteSeparacaoTest : public CicloTest {
protected:
    static constexpr qlonglong kOrdem = 9000001;
    static constexpr qlonglong kOutraOrdem = 9000002;

    void SetUp() override {
        CicloTest::SetUp();
        monitor.clear();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The test's production day: lots and orders are dated with it, never
        // with the clock of a later statement.
        hoje = QDate::fromString(valor(QStringLiteral("select current_date::text")), Qt::ISODate);
        std::string sql =
            limpeza() +
            "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, "
            "peso_liquido)"
            " values (900, '9001', 'Teste lote de separação', 10), (901, '9002', 'Outro produto', "
            "10);"
            // Separation on, 1000 kg lots, no stop within a test, no sampling.
            "insert into korva_pec.destino_abate (id_destino_abate, descricao, sigla, "
            "mercado_interno,"
            " tipo_destino, utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, "
            "tempo_parada_lote,"
            " coleta_primeira_caixa_lote, coleta_ultima_caixa_lote, coleta_aleatoria_caixa_lote,"
            " qtde_caixa_coleta_lote, utiliza_coleta_lote, controle_lote_por_op, programado_op)"
            " values (900, 'Exportação teste', 'EX', 0, 'E', 1, 1000, 'DDMMAA-SSS', 1, 0, 0, 0, 0, "
            "0, 0, 0);"
            "insert into korva_ven.ordem_venda (id_ordem_venda, id_destino_abate, cliente)"
            " values (900, 900, 'Cliente teste');";
        for (qlonglong ordem : {kOrdem, kOutraOrdem}) {
            const std::string o = std::to_string(ordem);
            sql += "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, "
                   "id_linha_producao, situacao,"
                   " data_programacao, prioridade, descricao, origem, operacao, id_ordem_venda, "
                   "id_familia)"
                   " values (" +
                   o + ", 1, 1, 'A', " + data() + ", 1, 'Teste " + o +
                   "', 'P', 'P', 900, 1);"
                   "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, "
                   "sequencial_produto,"
                   " situacao, quantidade_produzir, tipo_unidade_medida, id_ordem_venda, "
                   "prioridade_producao)"
                   " values (" +
                   o + "1, " + o + ", 900, 'A', 1000, 'P', 900, 1);";
        }
        sql += "insert into korva_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, "
               "sequencial_produto,"
               " amostra, data_criacao) select 9000000000 + n, 1, 900, 'N', LOCALTIMESTAMP(0)"
               " from generate_series(1, 60) n";
        exec(sql);

        CicloCaixa& c = *ciclo;
        c.producao.numero_op = QString::number(kOrdem);
        c.caixa.FSequencialProduto = QStringLiteral("900");
        c.producao.data_producao = hoje;
        c.producao.p_tara = 0.8;
        c.linha.vEmpresa = 1;
        c.linha.vLinhaProducao = 1;
    }

    void TearDown() override {
        exec(limpeza());
        QLocale::setDefault(QLocale::c());
        CicloTest::TearDown();
    }

    // Starts a case of a table afresh.
    void novoCaso() {
        TearDown();
        SetUp();
    }

    static std::string limpeza() {
        return "delete from korva_pcp.pre_etiqueta where id_pre_etiqueta between 9000000000 and "
               "9000009999;"
               "update korva_pcp.pre_etiqueta set id_lote_separacao = null"
               " where id_lote_separacao is not null;"
               "delete from korva_pcp.lote_separacao;"
               "delete from korva_pcp.tabela_pcp where id_tabela_pcp between 9000000 and 9000099;"
               "delete from korva_ven.ordem_venda where id_ordem_venda between 900 and 999;"
               "delete from korva_pec.destino_abate where id_destino_abate between 900 and 999;"
               "delete from korva_ven.produto where sequencial_produto between 900 and 999;";
    }

    // First column of the first row, read on the module's own connection.
    static QString valor(const QString& sql) {
        korva::db::Query q;
        q.sql().add(sql);
        q.open();
        return q.eof() ? QString() : q.field(0).asString();
    }

    static void destino(const std::string& ajuste) {
        exec("update korva_pec.destino_abate set " + ajuste + " where id_destino_abate = 900");
    }

    // Weighs pre-label n with net weight `peso` (kg) and runs the step.
    QString pesar(int n, double peso, const QString& pecas = QStringLiteral("05")) {
        return pesarPreEtiqueta(9000000000LL + n, peso, pecas);
    }
    QString pesarPreEtiqueta(qlonglong id, double peso,
                             const QString& pecas = QStringLiteral("05")) {
        CicloCaixa& c = *ciclo;
        c.linha.vERRO.clear();
        c.caixa.FNumeroCaixa = QStringLiteral("%1").arg(id, 10, 10, QLatin1Char('0'));
        c.caixa.FPecas = pecas;
        c.producao.Peso_Gravar = peso;
        // As the box does: the step in a transaction that numbers a new lot
        // as it commits.
        korva::db::Transaction transacao(dataBase());
        LoteSeparacao lote(c);
        lote.executar();
        transacao.commitAfter(lote.numeracaoDoLoteAberto());
        return c.linha.vERRO;
    }

    // Column of pre-label n / of the lot holding it, as text.
    static std::string pre(int n, const std::string& coluna) {
        return texto("select coalesce((" + coluna +
                     ")::text, '<null>') from korva_pcp.pre_etiqueta"
                     " where id_pre_etiqueta = 9000000000 + " +
                     std::to_string(n));
    }
    static std::string loteDe(int n, const std::string& coluna) {
        return texto("select coalesce((l." + coluna +
                     ")::text, '<null>') from korva_pcp.lote_separacao l"
                     " join korva_pcp.pre_etiqueta p on p.id_lote_separacao = l.id_lote_separacao"
                     " where p.id_pre_etiqueta = 9000000000 + " +
                     std::to_string(n));
    }
    static std::string texto(const std::string& sql) {
        return valor(QString::fromStdString(sql)).toStdString();
    }
    static int lotes() { return std::stoi(texto("select count(*) from korva_pcp.lote_separacao")); }

    // An open lot of today for product 900 with `produzido` kg, already
    // holding pre-labels 1..pesos.size() (weights given, the first
    // `amostras` of them automatic samples), weighed now.
    void loteAberto(double limite, double produzido, int totalAmostras,
                           const std::vector<double>& pesos, int amostras) {
        std::string sql =
            "insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote,"
            " sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, "
            "total_amostras, situacao)"
            " values (900, 1, " + data() + ", 900, 1, " +
            num(limite) + ", " + num(produzido) + ", " + std::to_string(totalAmostras) + ", 'A');";
        for (std::size_t i = 0; i < pesos.size(); ++i) {
            const bool amostra = int(i) < amostras;
            sql += "update korva_pcp.pre_etiqueta set id_lote_separacao = 900, id_tabela_pcp = " +
                   std::to_string(kOrdem) + ", peso_liquido = " + num(pesos[i]) +
                   ", sequencia_etiqueta = " + std::to_string(i + 1) + ", amostra = '" +
                   (amostra ? "S" : "N") + "', amostra_automatica = " + (amostra ? "1" : "0") +
                   " where id_pre_etiqueta = 9000000000 + " + std::to_string(i + 1) + ";";
        }
        exec(sql);
    }

    // SQL literal of the production day, `dias` days on.
    std::string data(int dias = 0) const {
        return "date '" + hoje.addDays(dias).toString(Qt::ISODate).toStdString() + "'";
    }

    QDate hoje;
};

// ---------------------------------------------------------------- nothing

TEST_F(LoteSeparacaoTest, SemSeparacaoNadaEGravado) {
    struct Caso {
        const char* nome;
        std::string sql;
        QString erroAntes;
    };
    const Caso casos[] = {
        {"item sem ordem de venda",
         "update korva_pcp.item_tabela_pcp set id_ordem_venda = null"
         " where id_item_tabela_pcp = 90000011",
         {}},
        {"destino sem separação",
         "update korva_pec.destino_abate set utiliza_separacao_lote = 0"
         " where id_destino_abate = 900",
         {}},
        {"separação nula",
         "update korva_pec.destino_abate set utiliza_separacao_lote = null"
         " where id_destino_abate = 900",
         {}},
        {"caixa já recusada", "select 1", MensagensErro::ERROR_0008},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        novoCaso();
        exec(caso.sql);
        ciclo->linha.vERRO = caso.erroAntes;
        CicloCaixa& c = *ciclo;
        c.caixa.FNumeroCaixa = QStringLiteral("9000000001");
        c.caixa.FPecas = QStringLiteral("05");
        c.producao.Peso_Gravar = 10;
        LoteSeparacao(c).executar();
        EXPECT_EQ(c.linha.vERRO, caso.erroAntes);
        EXPECT_EQ(lotes(), 0);
        EXPECT_EQ(pre(1, "id_lote_separacao"), "<null>");
        EXPECT_EQ(pre(1, "peso_liquido"), "<null>");
        if (caso.erroAntes.isEmpty())
            EXPECT_EQ(monitor, (QStringList{kInicio, kFim}));
        else
            EXPECT_TRUE(monitor.isEmpty());
    }
}

// ---------------------------------------------------------------- first box

TEST_F(LoteSeparacaoTest, PrimeiraCaixaDoDiaAbreOProximoLoteDaData) {
    struct Caso {
        const char* nome;
        int coletaPrimeira;
        QString erro;
        const char* amostra;
        const char* automatica;
    };
    const Caso casos[] = {
        {"sem coleta", 0, QString(), "N", "<null>"},
        {"coleta da primeira caixa", 1, MensagensErro::ERROR_0020, "S", "1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        novoCaso();
        destino("utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = " +
                std::to_string(caso.coletaPrimeira) +
                ", coleta_ultima_caixa_lote = 1, coleta_aleatoria_caixa_lote = 1, "
                "qtde_caixa_coleta_lote = 2");
        // Another product already has lots 1..4 today: numbering is per date.
        exec("insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote,"
             " sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, "
             "total_amostras, situacao)"
             " select 990 + n, 1, " + data() + ", 901, n, 100, 0, 0, 'A' from generate_series(1, 4) "
             "n");

        EXPECT_EQ(pesar(7, 10.25, QStringLiteral("12")), caso.erro);
        EXPECT_EQ(loteDe(7, "sequencia_lote"), "5");
        EXPECT_EQ(loteDe(7, "sequencial_produto"), "900");
        EXPECT_EQ(loteDe(7, "data_lote"), texto("select " + data() + "::timestamp::text"));
        EXPECT_EQ(loteDe(7, "codigo_empresa"), "1");
        EXPECT_EQ(loteDe(7, "peso_limite_lote"), "1000.000");
        EXPECT_EQ(loteDe(7, "peso_produzido"), "10.250");
        EXPECT_EQ(loteDe(7, "total_amostras"), std::to_string(caso.coletaPrimeira + 1 + 2));
        EXPECT_EQ(loteDe(7, "situacao"), "A");
        // The lot id comes from its sequence, not from the other lots.
        EXPECT_GT(std::stod(pre(7, "id_lote_separacao")), 0);
        EXPECT_NE(pre(7, "id_lote_separacao"), "994");

        // The pre-label is filled in also for a sample.
        EXPECT_EQ(pre(7, "sequencia_etiqueta"), "1");
        EXPECT_EQ(pre(7, "peso_liquido"), "10.250");
        EXPECT_EQ(pre(7, "tara"), "0.800");
        EXPECT_EQ(pre(7, "pecas"), "12");
        EXPECT_EQ(pre(7, "id_tabela_pcp"), std::to_string(kOrdem));
        EXPECT_EQ(pre(7, "amostra"), caso.amostra);
        EXPECT_EQ(pre(7, "amostra_automatica"), caso.automatica);
        EXPECT_EQ(pre(7, "ultima_etiqueta_lote"), "0");
        EXPECT_EQ(pre(7, "date_trunc('day', data_criacao) = current_date"), "true");
        if (caso.coletaPrimeira) {
            EXPECT_EQ(pre(7, "user_separacao_amostra"), texto("select session_user::text"));
            EXPECT_EQ(pre(7, "data_separacao_amostra = data_criacao"), "true");
        } else {
            EXPECT_EQ(pre(7, "user_separacao_amostra"), "<null>");
            EXPECT_EQ(pre(7, "data_separacao_amostra"), "<null>");
        }
        EXPECT_EQ(monitor, (QStringList{kInicio, kFim}));
    }
}

// ---------------------------------------------------------------- lot choice

// 30 kg lots of 10 kg boxes, no sampling: the lot keeps boxes in sequence,
// closes when no further average box fits, and the next box opens the next
// lot number.
TEST_F(LoteSeparacaoTest, LoteAcumulaFechaSemEspacoEDaLugarAoProximo) {
    destino("qtde_maxima_kg_lote = 30");
    struct Passo {
        int preEtiqueta;
        const char* sequenciaLote;
        const char* sequencia;
        const char* produzido;
        const char* situacao;
    };
    const Passo passos[] = {
        {1, "1", "1", "10.000", "A"}, {2, "1", "2", "20.000", "A"},
        {3, "1", "3", "30.000", "F"}, // 30 + an average 10 > 30
        {4, "2", "1", "10.000", "A"}, {5, "2", "2", "20.000", "A"},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.preEtiqueta);
        EXPECT_EQ(pesar(p.preEtiqueta, 10), QString());
        EXPECT_EQ(loteDe(p.preEtiqueta, "sequencia_lote"), p.sequenciaLote);
        EXPECT_EQ(pre(p.preEtiqueta, "sequencia_etiqueta"), p.sequencia);
        EXPECT_EQ(loteDe(p.preEtiqueta, "peso_produzido"), p.produzido);
        EXPECT_EQ(loteDe(p.preEtiqueta, "situacao"), p.situacao);
    }
    EXPECT_EQ(loteDe(1, "situacao"), "F");
    EXPECT_EQ(loteDe(1, "peso_produzido"), "30.000");
    EXPECT_EQ(lotes(), 2);
}

TEST_F(LoteSeparacaoTest, CaixaAcimaDoLimiteComAmostrasFaltandoFicaNoLote) {
    // A 25 kg lot needing 3 samples that has 1: 30 kg with this box.
    destino("qtde_maxima_kg_lote = 25, utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = 1,"
            " coleta_ultima_caixa_lote = 1, coleta_aleatoria_caixa_lote = 1, "
            "qtde_caixa_coleta_lote = 1");
    loteAberto(25, 20, 3, {10, 10}, 1);
    // P = 20 reaches the random step round(25 / 2) = 12: a sample.
    EXPECT_EQ(pesar(3, 10), MensagensErro::ERROR_0020);
    EXPECT_EQ(pre(3, "id_lote_separacao"), "900");
    EXPECT_EQ(pre(3, "sequencia_etiqueta"), "3");
    EXPECT_EQ(loteDe(3, "peso_produzido"), "30.000");
    EXPECT_EQ(loteDe(3, "situacao"), "F");
    EXPECT_EQ(lotes(), 1);
}

TEST_F(LoteSeparacaoTest, PausaMaiorQueOTempoDeParadaAbreNovoLote) {
    EXPECT_EQ(pesar(1, 10), QString());
    // The first box was weighed an hour ago; the stop time is half an hour.
    exec("update korva_pcp.pre_etiqueta set data_criacao = data_criacao - interval '1 hour'"
         " where id_pre_etiqueta = 9000000001");
    destino("tempo_parada_lote = 0.020833");
    EXPECT_EQ(pesar(2, 10), QString());
    EXPECT_EQ(loteDe(1, "sequencia_lote"), "1");
    EXPECT_EQ(loteDe(1, "situacao"), "F");
    EXPECT_EQ(loteDe(2, "sequencia_lote"), "2");
    EXPECT_EQ(pre(2, "sequencia_etiqueta"), "1");

    destino("tempo_parada_lote = 0.5");
    EXPECT_EQ(pesar(3, 10), QString());
    EXPECT_EQ(loteDe(3, "sequencia_lote"), "2");
    EXPECT_EQ(pre(3, "sequencia_etiqueta"), "2");
}

// Boxes weighed after midnight for a production day that started the day
// before go on in that day's lot, in sequence.
TEST_F(LoteSeparacaoTest, CaixasDaMadrugadaSeguemOLoteDoDiaDeProducao) {
    ciclo->producao.data_producao = hoje.addDays(-1);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(pesar(n, 10), QString());
        EXPECT_EQ(loteDe(n, "sequencia_lote"), "1");
        EXPECT_EQ(loteDe(n, "data_lote"), texto("select " + data(-1) + "::timestamp::text"));
        EXPECT_EQ(pre(n, "sequencia_etiqueta"), std::to_string(n));
    }
    EXPECT_EQ(loteDe(3, "peso_produzido"), "30.000");
    EXPECT_EQ(lotes(), 1);
}

TEST_F(LoteSeparacaoTest, NumeracaoDosLotesRecomecaACadaDia) {
    EXPECT_EQ(pesar(1, 10), QString());
    exec("update korva_pcp.lote_separacao set peso_limite_lote = 5"); // the next box no longer fits
    EXPECT_EQ(pesar(2, 10), QString());
    EXPECT_EQ(loteDe(2, "sequencia_lote"), "2");

    ciclo->producao.data_producao = hoje.addDays(1);
    EXPECT_EQ(pesar(3, 10), QString());
    EXPECT_EQ(loteDe(3, "sequencia_lote"), "1");
    EXPECT_EQ(loteDe(3, "data_lote"), texto("select " + data(1) + "::timestamp::text"));
    EXPECT_EQ(pre(3, "sequencia_etiqueta"), "1");
}

// Two stations open a lot of the same date at the same moment. The other
// station runs the module's own lot step on a session of its own, in a box
// transaction this test leaves open between its steps.
class DuasEstacoesTest : public LoteSeparacaoTest {
protected:
    static inline const QString kOutra = QStringLiteral("OutraEstacao");

    void SetUp() override {
        LoteSeparacaoTest::SetUp();
        outraConexao().open(QString::fromStdString(db->connInfo()));
        outra = std::make_unique<CicloCaixa>();
        outra->consultas.criar(kOutra);
        outra->monitor = [](const QString&) {};
        outra->estacao = QStringLiteral("ESTACAO02");
        outra->producao = ciclo->producao;
        outra->linha.vEmpresa = ciclo->linha.vEmpresa;
        outra->linha.vLinhaProducao = ciclo->linha.vLinhaProducao;
        outra->caixa.FSequencialProduto = ciclo->caixa.FSequencialProduto;
    }
    void TearDown() override {
        // Ending the other station's transaction lets a box still waiting on
        // it end too.
        transacaoOutra.reset();
        if (estacao.joinable())
            estacao.join();
        loteOutra.reset();
        outra.reset();
        outraConexao().close();
        LoteSeparacaoTest::TearDown();
    }
    static korva::db::Connection& outraConexao() { return korva::db::connection(kOutra); }

    // The other station weighs pre-label 50: its lot step opens a lot of today.
    void abrirLoteDaOutra() {
        transacaoOutra = std::make_unique<korva::db::Transaction>(outraConexao());
        outra->caixa.FNumeroCaixa = QStringLiteral("9000000050");
        outra->caixa.FPecas = QStringLiteral("05");
        outra->producao.Peso_Gravar = 10;
        loteOutra = std::make_unique<LoteSeparacao>(*outra);
        loteOutra->executar();
        ASSERT_EQ(outra->linha.vERRO, QString());
    }
    std::string loteDaOutra() { return loteDe(50, "sequencia_lote"); }

    // Runs this station's box (the lot step and its numbering) on a thread
    // of its own.
    void iniciarCaixa(int n) {
        terminou = false;
        estacao = std::thread([this, n] {
            try {
                erro = pesar(n, 10.25);
            } catch (const std::exception& e) {
                excecao = e.what();
            }
            terminou = true;
        });
    }
    // True once this station's box waits on a lock, false when it ended
    // without waiting.
    bool caixaEsperaTrava() {
        const auto esperando = [] {
            return scalar("select count(*) from pg_stat_activity where datname = current_database()"
                          " and wait_event_type = 'Lock'") != "0";
        };
        QDeadlineTimer prazo(30000);
        while (!esperando() && !terminou && !prazo.hasExpired())
            QThread::msleep(5);
        return esperando();
    }
    void esperarCaixa() {
        QDeadlineTimer prazo(30000);
        while (!terminou && !prazo.hasExpired())
            QThread::msleep(5);
        ASSERT_TRUE(terminou.load()) << "the box never ended";
        estacao.join();
        EXPECT_EQ(excecao, "");
        EXPECT_EQ(erro, QString());
    }

    std::unique_ptr<CicloCaixa> outra;
    std::unique_ptr<korva::db::Transaction> transacaoOutra;
    std::unique_ptr<LoteSeparacao> loteOutra;
    std::thread estacao;
    std::atomic<bool> terminou{false};
    QString erro;
    std::string excecao;
};

// Another station holds the date's numbering: it has numbered its lot 1 and
// not yet committed. This station's box waits for it and takes 2 instead of
// failing on the unique number.
TEST_F(DuasEstacoesTest, NumeracaoPresaPelaOutraFazEsperarENumeraODois) {
    transacaoOutra = std::make_unique<korva::db::Transaction>(outraConexao());
    korva::db::Query trava(outraConexao());
    for (const QString& linha : ConsultasLote::travarNumeracaoLote())
        trava.sql().add(linha);
    trava.setValue(QStringLiteral("data_lote"), hoje);
    trava.open();
    korva::db::Query lote(outraConexao());
    lote.sql().add(QString::fromStdString(
        "insert into korva_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote,"
        " sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido, total_amostras,"
        " situacao) values (991, 1, " + data() + ", 901, 1, 100, 0, 0, 'A')"));
    lote.execSql();

    iniciarCaixa(7);
    EXPECT_TRUE(caixaEsperaTrava()) << "did not wait for the other station: " << excecao;
    transacaoOutra->commit();
    esperarCaixa();

    EXPECT_EQ(loteDe(7, "sequencia_lote"), "2");
}

// The other station has opened its lot and is still busy with the rest of its
// box: the numbering is not held meanwhile, so this station's box goes through
// at once with lot 1, and the other's lot takes 2 as its box commits.
TEST_F(DuasEstacoesTest, LoteAbertoPelaOutraNaoPrendeANumeracaoAteOFimDaCaixaDela) {
    abrirLoteDaOutra();

    iniciarCaixa(7);
    EXPECT_FALSE(caixaEsperaTrava()) << "waited for the other station's box";
    esperarCaixa();
    EXPECT_EQ(loteDe(7, "sequencia_lote"), "1");

    transacaoOutra->commitAfter(loteOutra->numeracaoDoLoteAberto());
    EXPECT_EQ(loteDaOutra(), "2");
    EXPECT_EQ(texto("select count(*) from korva_pcp.lote_separacao where sequencia_lote < 1"),
              "0");
}

// ---------------------------------------------------------------- sampling

// A kept lot (second box on): first, last and random rules, and the
// last-label flag. Existing boxes of `pesoCaixa` kg; the first `amostras` of
// them automatic samples; the lot needs `totalAmostras`.
TEST_F(LoteSeparacaoTest, RegrasDeAmostragemEUltimaEtiqueta) {
    struct Caso {
        const char* nome;
        const char* coleta; // primeira, ultima, aleatoria, qtde
        double limite;
        double quantidadeOrdem;
        double produzido; // P
        int caixas;
        double pesoCaixa; // M
        int amostras;     // A
        int totalAmostras;
        QString erro;
        const char* ultima;
    };
    const QString amostra = MensagensErro::ERROR_0020;
    const QString semColeta = MensagensErro::ERROR_0018;
    const Caso casos[] = {
        {"nenhuma regra, sem aleatória", "0, 0, 0, 0", 100, 1000, 20, 2, 10, 0, 1, semColeta, "0"},
        {"primeira já coletada", "1, 0, 0, 0", 100, 1000, 20, 2, 10, 1, 2, semColeta, "0"},
        {"última: P + M igual ao limite", "0, 1, 0, 0", 30, 1000, 20, 2, 10, 0, 1, amostra, "0"},
        {"última: P + M quase no limite", "0, 1, 0, 0", 30, 1000, 19.99, 2, 10, 0, 1, semColeta,
         "0"},
        {"última: P + M atinge a ordem", "0, 1, 0, 0", 100, 25, 20, 2, 10, 0, 1, amostra, "1"},
        // n = 1 + 0 + 2 - 1 = 2; step round(25 / 2) = 12 (half to even).
        {"aleatória no passo", "1, 0, 1, 2", 25, 1000, 12, 2, 1, 1, 3, amostra, "0"},
        {"aleatória antes do passo", "1, 0, 1, 2", 25, 1000, 11.4, 2, 1, 1, 3, QString(), "0"},
        // step round(26 / 2) = 13; round(12.5) = 12 (half to even).
        {"aleatória P meio para par", "1, 0, 1, 2", 26, 1000, 12.5, 2, 1, 1, 3, QString(), "0"},
        {"aleatória P meio para cima", "1, 0, 1, 2", 26, 1000, 13.5, 2, 1, 1, 3, amostra, "0"},
        // Second random sample (k = 2): step 2 × 12.
        {"segunda aleatória antes", "1, 0, 1, 2", 25, 1000, 23, 2, 1, 2, 3, QString(), "0"},
        {"segunda aleatória no passo", "1, 0, 1, 2", 25, 1000, 24, 2, 1, 2, 3, amostra, "0"},
        // Samples complete: the flag, also without a sample now.
        {"amostras completas", "1, 0, 1, 2", 100, 1000, 30, 3, 1, 3, 3, QString(), "1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        novoCaso();
        const QStringList c = QString::fromLatin1(caso.coleta).split(QStringLiteral(", "));
        destino("utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = " + c[0].toStdString() +
                ", coleta_ultima_caixa_lote = " + c[1].toStdString() +
                ", coleta_aleatoria_caixa_lote = " + c[2].toStdString() +
                ", qtde_caixa_coleta_lote = " + c[3].toStdString());
        exec("update korva_pcp.item_tabela_pcp set quantidade_produzir = " +
             num(caso.quantidadeOrdem) + " where id_item_tabela_pcp = 90000011");
        loteAberto(caso.limite, caso.produzido, caso.totalAmostras,
                   std::vector<double>(std::size_t(caso.caixas), caso.pesoCaixa), caso.amostras);

        EXPECT_EQ(pesar(caso.caixas + 1, 1), caso.erro);
        const int n = caso.caixas + 1;
        EXPECT_EQ(pre(n, "id_lote_separacao"), "900");
        EXPECT_EQ(pre(n, "sequencia_etiqueta"), std::to_string(n));
        EXPECT_EQ(pre(n, "amostra"), caso.erro == amostra ? "S" : "N");
        EXPECT_EQ(pre(n, "ultima_etiqueta_lote"), caso.ultima);
        EXPECT_EQ(lotes(), 1);
    }
}

// A rule that asks for random samples but counts none cannot place them: the
// step says so with its own error before it writes the box's pre-label, and
// the box record refuses the box with a clear text (the line goes on).
TEST_F(LoteSeparacaoTest, AleatoriaSemAmostrasParaDividirRecusaSemGravarAPreEtiqueta) {
    destino(
        "utiliza_coleta_lote = 1, coleta_primeira_caixa_lote = 1, coleta_aleatoria_caixa_lote = 1");
    loteAberto(100, 10, 1, {10}, 1);
    const std::string contagem =
        "select count(*) || '/' || coalesce(sum(sequencia_etiqueta), 0) from korva_pcp.pre_etiqueta"
        " where id_lote_separacao is not null";
    const std::string antes = texto(contagem);
    EXPECT_THROW(pesar(2, 10), EAmostragemInvalida);
    EXPECT_EQ(texto(contagem), antes);
}

// The demo's export order (product 2001, 200 kg lots sampling the first, the
// last and one random box): 10 kg boxes give three samples per 20 boxes.
TEST_F(LoteSeparacaoTest, DemoExportacaoAceitaAMaioriaDasCaixas) {
    CicloCaixa& c = *ciclo;
    c.producao.numero_op = QString::number(ordem(11));
    c.caixa.FSequencialProduto = QStringLiteral("5");
    QStringList amostras;
    for (int n = 1; n <= 41; ++n) {
        const QString erro = pesarPreEtiqueta(preEtiqueta(5, n), 10);
        if (erro == MensagensErro::ERROR_0020)
            amostras << QString::number(n);
        else
            EXPECT_EQ(erro, QString()) << n;
    }
    EXPECT_EQ(amostras, QString::fromLatin1("1 11 20 21 31 40 41").split(QLatin1Char(' ')));
    EXPECT_EQ(texto("select string_agg(sequencia_lote || ':' || peso_produzido || ':' || situacao,"
                    " ' ' order by sequencia_lote) from korva_pcp.lote_separacao"),
              "1:200.000:F 2:200.000:F 3:10.000:A");
}

// ---------------------------------------------------------------- order limits

TEST_F(LoteSeparacaoTest, LimitesDaOrdemComControlePorOP) {
    struct Caso {
        const char* nome;
        std::string sql;
        QString erro;
    };
    const std::string outra = std::to_string(kOutraOrdem);
    const std::string preOutra = "update korva_pcp.pre_etiqueta set id_tabela_pcp = " + outra +
                                 ", peso_liquido = 20 where id_pre_etiqueta = 9000000050";
    const Caso casos[] = {
        // This order's lot holds 20 kg of its 25 kg programme.
        {"lote da ordem passaria do programado",
         "update korva_pcp.item_tabela_pcp set quantidade_produzir = 25 where id_item_tabela_pcp = "
         "90000011;"
         "insert into korva_pcp.lote_separacao values (900, 1, " + data() + ", 900, 1, 25, 20, 0, "
         "'A');"
         "update korva_pcp.pre_etiqueta set id_lote_separacao = 900, id_tabela_pcp = 9000001,"
         " peso_liquido = 10, sequencia_etiqueta = id_pre_etiqueta - 9000000000"
         " where id_pre_etiqueta in (9000000001, 9000000002)",
         MensagensErro::ERROR_0021},
        // No lot yet: 20 kg of a 25 kg destination maximum already on the
        // order's pre-labels.
        {"restante da ordem menor que a caixa",
         "update korva_pec.destino_abate set qtde_maxima_kg_lote = 25 where id_destino_abate = 900;"
         "update korva_pcp.pre_etiqueta set id_tabela_pcp = 9000001, peso_liquido = 20"
         " where id_pre_etiqueta = 9000000001",
         MensagensErro::ERROR_0021},
        {"outra ordem iniciada e incompleta",
         "update korva_pec.destino_abate set qtde_maxima_kg_lote = 1254.5 where id_destino_abate = "
         "900;" +
             preOutra,
         QStringLiteral(
             "ERROR_0022: Operação não permitida! A O.P ( 9000002 ), falta pesar 1.234,50 Kg, "
             "é necessário concluir a mesma!")},
        {"outra ordem com a última etiqueta",
         "update korva_pec.destino_abate set qtde_maxima_kg_lote = 1254.5 where id_destino_abate = "
         "900;" +
             preOutra +
             ";update korva_pcp.pre_etiqueta set ultima_etiqueta_lote = 1"
             " where id_pre_etiqueta = 9000000050",
         QString()},
        {"outra ordem sem espaço para uma caixa média",
         "update korva_pec.destino_abate set qtde_maxima_kg_lote = 20 where id_destino_abate = "
         "900;" +
             preOutra,
         QString()},
        {"outra ordem de outra linha",
         "update korva_pec.destino_abate set qtde_maxima_kg_lote = 1254.5 where id_destino_abate = "
         "900;" +
             preOutra +
             ";update korva_pcp.tabela_pcp set id_linha_producao = 2 where id_tabela_pcp = " +
             outra,
         QString()},
        {"outra ordem não iniciada",
         "update korva_pec.destino_abate set qtde_maxima_kg_lote = 1254.5 where id_destino_abate = "
         "900",
         QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        novoCaso();
        destino("controle_lote_por_op = 1");
        exec(caso.sql);
        const std::string lotesAntes = texto("select count(*) from korva_pcp.lote_separacao");

        EXPECT_EQ(pesar(10, 10), caso.erro);
        if (caso.erro.isEmpty()) {
            EXPECT_NE(pre(10, "id_lote_separacao"), "<null>");
            // With control per order the lot's limit is the order's programme.
            EXPECT_EQ(loteDe(10, "peso_limite_lote"), "1000.000");
        } else {
            // A refusal of the order writes nothing.
            EXPECT_EQ(pre(10, "id_lote_separacao"), "<null>");
            EXPECT_EQ(pre(10, "peso_liquido"), "<null>");
            EXPECT_EQ(texto("select count(*) from korva_pcp.lote_separacao"), lotesAntes);
        }
    }
}

// ---------------------------------------------------------------- helpers

TEST(LoteSeparacaoTexto, ErroDaOrdemIncompletaNoFormatoDaEstacao) {
    struct Caso {
        QLocale local;
        double restante;
        QString numero;
    };
    const Caso casos[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 1234.5, QStringLiteral("1.234,50")},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 0.5, QStringLiteral("0,50")},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 1234567.891,
         QStringLiteral("1.234.567,89")},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234.5, QStringLiteral("1,234.50")},
    };
    for (const Caso& caso : casos) {
        QLocale::setDefault(caso.local);
        EXPECT_EQ(LoteSeparacao::erroOrdemIncompleta(42, caso.restante),
                  QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( 42 ), falta pesar ") +
                      caso.numero + QStringLiteral(" Kg, é necessário concluir a mesma!"));
    }
    QLocale::setDefault(QLocale::c());
}

TEST(LoteSeparacaoTexto, ArredondaMeiosParaOPar) {
    const std::pair<double, double> casos[] = {{0.5, 0},  {1.5, 2},  {2.5, 2},   {3.5, 4},
                                               {2.49, 2}, {2.51, 3}, {12.5, 12}, {100, 100}};
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(LoteSeparacao::arredondar(valor), esperado) << valor;
}
