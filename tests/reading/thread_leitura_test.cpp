// The reading thread on its own: a Torfresma line run by a console without a
// window (ConsoleLeituraFalsa), on a copy of the demo plant, with a controller
// peer of plain Qt sockets and the printer simulator as the station's printer.
#include "console_leitura_falsa.h"
#include "db/db.h"
#include "devices/avisos.h"
#include "operador_mensagens.h"
#include "reading/mensagens_erro.h"
#include "reading/thread_leitura.h"
#include "simulador_impressora.h"
#include "support/ambiente_linha.h"
#include "support/envio_caixa.h"
#include "support/test_database.h"
#include "support/verificacao_etiqueta.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kLinhaTorfresma = 3;
const QString kProduto = QStringLiteral("000001003");

} // namespace

class ThreadLeituraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = std::make_unique<korva::test::TestDatabase>("korva_demo_tpl");
        dataBase().open(QString::fromStdString(db->connInfo()));
        // The Torfresma server listens on loopback only in tests.
        pasta = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(korva::test::escutarSoNoLoopback(*pasta));
        // A station without scales warns; this line needs none.
        korva::devices::definirTratadorAvisos([](const korva::devices::Aviso&) {});
        dia = std::stoll(db->scalar("select current_date - date '2020-01-01'"));
        impressora = std::make_unique<korva::test::SimuladorImpressora>();
        // Log rows numbered as in a plant that has run a while: an error
        // label's barcode is its row's id, and the barcode reader the label
        // check uses does not read a one-character Code 128.
        db->exec("select setval('korva_pcp.sq_producao_automatica', 100000)");
        db->exec("update korva_pcp.parametro_balanca set porta_impressora_1 = '" +
                 impressora->endereco().toStdString() + "'");
    }
    static void TearDownTestSuite() {
        korva::devices::definirTratadorAvisos(nullptr);
        dataBase().close();
        db.reset();
        pasta.reset();
        impressora.reset();
    }

    void SetUp() override {
        // Closes a label run's operator message (a failed print) with Ok.
        operador = std::make_unique<korva::test::OperadorMensagens>();
        porta = korva::test::portaLivre();
        db->exec(
            "update korva_pcp.linha_producao set port_automatizacao = " + std::to_string(porta) +
            " where id_linha_producao = " + std::to_string(kLinhaTorfresma));
        console =
            std::make_unique<ConsoleLeituraFalsa>(kLinhaTorfresma, QStringLiteral("ESTACAO01"));
        // As the console starts it.
        thread = std::make_unique<TThreadLeitura>(*console);
        ZeraVariaveisThread(*thread);
        thread->definirUtilizaRendimento(QVariant(0));
        thread->definirIdioma(0);
        thread->start();
        controlador.connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(
            aguardar([&] { return controlador.state() == QAbstractSocket::ConnectedState; }));
        QObject::connect(&controlador, &QTcpSocket::readyRead,
                         [this] { respostas += controlador.readAll(); });
    }
    void TearDown() override {
        controlador.abort();
        if (thread) {
            thread->pedirTermino();
            if (!terminou()) {
                // Destroying a running thread would take the suite down.
                ADD_FAILURE() << "a thread não terminou";
                (void)thread.release();
            }
        }
        thread.reset();
        console.reset();
        operador.reset();
    }

    static bool aguardar(const std::function<bool()>& condicao, int ms = 10000) {
        return korva::test::aguardarComEventos(condicao, ms);
    }
    bool terminou(int ms = 10000) {
        return aguardar([&] { return thread->isFinished(); }, ms);
    }

    // The monitor lines that start with `inicio`, without it.
    QStringList linhas(const QString& inicio) const {
        QStringList l;
        for (const QString& linha : console->monitor())
            if (linha.startsWith(inicio))
                l << linha.mid(inicio.size());
        return l;
    }
    // Sends one box once the thread waits for it and returns what the
    // controller got for it.
    QString enviar(const QString& texto) {
        return korva::test::enviarCaixa(*thread, controlador, respostas, texto);
    }

    static QString caixa(qlonglong preEtiqueta, const QString& peso,
                         const QString& produto = kProduto) {
        return produto + QStringLiteral("%1").arg(preEtiqueta, 10, 10, QLatin1Char('0')) +
               QStringLiteral("R1X05%") + peso;
    }
    static qlonglong preEtiqueta(int n) { return dia * 1000000 + kLinhaTorfresma * 10000 + n; }
    static std::string aspas(const QString& texto) {
        return "'" + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")).toStdString() +
               "'";
    }
    static std::string scalar(const std::string& sql) { return db->scalar(sql); }
    static void exec(const std::string& sql) { db->exec(sql); }
    // A new console and thread, which read the line's rows again.
    void reiniciar() {
        TearDown();
        respostas.clear();
        SetUp();
    }
    // The storage location of the box record a box text wrote.
    static std::string almoxarifadoDoRegistro(const QString& texto) {
        return scalar("select coalesce(le.codigo_almoxarifado::text, 'nulo')"
                      " from korva_pcp.lote_entrada le join korva_pcp.producao_automatica pa"
                      " on pa.id_lote_entrada = le.id_lote_entrada where pa.string_plc = " +
                      aspas(texto));
    }
    static korva::db::Connection& dataBase() {
        return korva::db::connection(QString::fromLatin1(korva::db::kDataBase));
    }

    static inline std::unique_ptr<korva::test::TestDatabase> db;
    static inline std::unique_ptr<QTemporaryDir> pasta;
    static inline std::unique_ptr<korva::test::SimuladorImpressora> impressora;
    static inline qlonglong dia = 0;
    std::unique_ptr<korva::test::OperadorMensagens> operador;
    std::unique_ptr<ConsoleLeituraFalsa> console;
    std::unique_ptr<TThreadLeitura> thread;
    quint16 porta = 0;
    QTcpSocket controlador;
    QByteArray respostas;
};

// An accepted box gets its record, its reply and its box label; a refused one
// its error row, its error reply and the error label numbered by that row.
TEST_F(ThreadLeituraTest, CaixaAceitaERecusadaTemRespostaLinhaEEtiqueta) {
    struct Caso {
        QString texto;
        QString erro; // empty: accepted
    };
    const Caso casos[] = {
        {caixa(preEtiqueta(1), QStringLiteral("21350g")), QString()},
        {caixa(preEtiqueta(2), QStringLiteral("90000g")), MensagensErro::ERROR_0009},
    };
    QList<korva::test::EtiquetaEsperada> esperadas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const QString resposta = c.erro.isEmpty() ? QStringLiteral("200: Transação OK")
                                                  : QStringLiteral("400: ") + c.erro;
        EXPECT_EQ(enviar(c.texto), resposta);
        const std::string daCaixa =
            " from korva_pcp.producao_automatica where string_plc = " + aspas(c.texto);
        EXPECT_EQ(scalar("select count(*)" + daCaixa), "1");
        korva::test::EtiquetaEsperada e;
        if (c.erro.isEmpty()) {
            EXPECT_EQ(scalar("select mensagem_erro" + daCaixa), "Gerado Lote Entrada");
            e.esperado = QString::fromStdString(scalar(
                "select le.numero_caixa from korva_pcp.lote_entrada le where le.id_lote_entrada = "
                "(select id_lote_entrada" +
                daCaixa + ")"));
        } else {
            EXPECT_EQ(scalar("select mensagem_erro" + daCaixa), c.erro.toStdString());
            e.esperado =
                QString::fromStdString(scalar("select id_producao_automatica::text" + daCaixa));
        }
        EXPECT_FALSE(e.esperado.isEmpty());
        esperadas << e;
    }
    EXPECT_TRUE(console->errosOperador().isEmpty())
        << console->errosOperador().join(u'\n').toStdString();

    // One label each at the printer, each reading back as its number.
    const QList<korva::test::EtiquetaEsperada> impressas =
        korva::test::etiquetasDosTrabalhos(impressora->aguardarTrabalhos(2));
    ASSERT_EQ(impressas.size(), 2);
    for (korva::test::EtiquetaEsperada& e : esperadas) {
        for (const korva::test::EtiquetaEsperada& i : impressas)
            if (i.esperado == e.esperado)
                e.zpl = i.zpl;
        EXPECT_FALSE(e.zpl.isEmpty()) << "sem etiqueta " << e.esperado.toStdString();
    }
    const std::vector<std::string> falhas = korva::test::verificarEtiquetas(esperadas);
    for (std::size_t i = 0; i < falhas.size(); ++i)
        EXPECT_EQ(falhas[i], "") << "etiqueta " << esperadas[qsizetype(i)].esperado.toStdString()
                                 << "\n"
                                 << esperadas[qsizetype(i)].zpl.toStdString();
}

namespace {

// Runs `sql` when the case ends, so changed demo rows are put back even when
// an expectation fails.
struct Restaurar {
    std::function<void(const std::string&)> exec;
    std::string sql;
    ~Restaurar() { exec(sql); }
};

} // namespace

// A line whose process and line name no storage location takes the one of
// its order's material: the first box of a run from its own order, the next
// from the order the previous box loaded. The run records both and goes on.
TEST_F(ThreadLeituraTest, LocalDeArmazenagemDaOrdemQuandoProcessoELinhaNaoTemUm) {
    const Restaurar restaurar{
        exec, "update korva_pcp.linha_producao_processo set codigo_almoxarifado = 1"
              " where id_linha_producao = 3;"
              "update korva_pcp.linha_producao set codigo_almoxarifado_producao = 1"
              " where id_linha_producao = 3;"
              "update korva_mat.material set codigo_almoxarifado = 1 where codigo_material = 1003"};
    exec("update korva_pcp.linha_producao_processo set codigo_almoxarifado = null"
         " where id_linha_producao = 3;"
         "update korva_pcp.linha_producao set codigo_almoxarifado_producao = null"
         " where id_linha_producao = 3;"
         "update korva_mat.material set codigo_almoxarifado = 2 where codigo_material = 1003");
    reiniciar(); // the console reads the line's process when it starts
    for (int n : {11, 12}) {
        const QString texto = caixa(preEtiqueta(n), QStringLiteral("21350g"));
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(enviar(texto).toStdString(), "200: Transação OK");
        EXPECT_EQ(almoxarifadoDoRegistro(texto), "2");
    }
    EXPECT_TRUE(thread->isRunning());
}

// A product whose order has no usable detail for the line (here the order's
// origin is not the line's) is refused with ERROR_0006, as the first box of a
// run and after another product's box, whose limits it must not borrow; the
// line goes on.
TEST_F(ThreadLeituraTest, ProdutoSemDetalheNaOrdemERecusadoComErro0006) {
    exec("insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao,"
         "  id_embalagem, id_grupo, codigo_linha, codigo_material, codigo_almoxarifado,"
         "  peso_liquido, peso_bruto, tara_peca, dias_validade, calcula_validade_sobre,"
         "  permite_peso_padrao, utiliza_gancheira)"
         " select 9103, '9103', 'SEM DETALHE', id_embalagem, id_grupo, codigo_linha,"
         "  codigo_material, codigo_almoxarifado, peso_liquido, peso_bruto, tara_peca,"
         "  dias_validade, calcula_validade_sobre, permite_peso_padrao, utiliza_gancheira"
         "  from korva_ven.produto where sequencial_produto = 3;"
         "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao,"
         "  situacao, data_programacao, prioridade, descricao, origem, operacao)"
         " values (9103, 1, 3, 'A', current_date, 1, 'Origem de outra linha', 'X', 'P');"
         "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp,"
         "  sequencial_produto, situacao, quantidade_produzir, tolerancia, tipo_unidade_medida,"
         "  id_processo, id_parametro_lote, qtd_minima_pecas, qtd_maxima_pecas,"
         "  limite_minimo_peso, limite_maximo_peso, tara_ordem_producao, id_idioma,"
         "  prioridade_producao)"
         " values (91031, 9103, 9103, 'A', 5000, 0, 'P', 1, 1, 0, 99, 5, 35, 0, 1, 1)");
    const QString semDetalhe = QStringLiteral("000009103");
    const QString recusa = QStringLiteral("400: ") + MensagensErro::ERROR_0006;
    const QString aceita = QStringLiteral("200: Transação OK");
    const std::pair<QString, QString> casos[] = {
        {caixa(preEtiqueta(21), QStringLiteral("21350g"), semDetalhe), recusa},
        {caixa(preEtiqueta(22), QStringLiteral("21350g")), aceita},
        {caixa(preEtiqueta(23), QStringLiteral("21350g"), semDetalhe), recusa},
        {caixa(preEtiqueta(24), QStringLiteral("21350g")), aceita},
    };
    for (const auto& [texto, resposta] : casos) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(enviar(texto).toStdString(), resposta.toStdString());
    }
    EXPECT_EQ(scalar("select count(*) from korva_pcp.lote_entrada where sequencial_produto = 9103"),
              "0");
    EXPECT_TRUE(thread->isRunning());
}

// A thread waiting for the controller's next box ends when asked to.
TEST_F(ThreadLeituraTest, PedidoDeTerminoEncerraAThreadQueAguardaCaixa) {
    ASSERT_TRUE(aguardar([&] { return thread->ciclosIniciados() > 0; }));
    ASSERT_TRUE(aguardar([&] {
        return console->status().contains(QStringLiteral("ERP Disponível - Aguardando..."));
    }));
    thread->pedirTermino();
    EXPECT_TRUE(terminou());
}

// An owner may destroy a thread that still waits for a box without stopping
// it first: the thread is asked to end and its run has ended (devices and
// statements released) when the deletion returns, instead of the process
// being taken down.
TEST_F(ThreadLeituraTest, DestruirAThreadQueAguardaCaixaAEncerraAntes) {
    ASSERT_TRUE(aguardar([&] { return thread->ciclosIniciados() > 0; }));
    ASSERT_TRUE(thread->isRunning());
    std::atomic<bool> terminada{false};
    QObject::connect(
        thread.get(), &QThread::finished, thread.get(), [&terminada] { terminada = true; },
        Qt::DirectConnection);
    thread.reset();
    EXPECT_TRUE(terminada.load());
}
