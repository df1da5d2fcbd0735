// Label runs against the demo database and the printer simulator: box
// numbering, primary and secondary layouts, second copies, aborts, the lock
// of direct-port runs, console steps and the run's own connection.
#include "db/db.h"
#include "execucao_etiqueta.h"
#include "labels/conexao_etiqueta.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/numero_caixa.h"
#include "operador_mensagens.h"
#include "ui/paineis_widgets.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace korva::labels;
using korva::test::OperadorMensagens;
using korva::test::SimuladorImpressora;

namespace {

const QString kBase = QString::fromLatin1(korva::db::kDataBase);

class GeraEtiqueta : public korva::test::ExecucaoEtiqueta {
protected:
    static void SetUpTestSuite() {
        ExecucaoEtiqueta::SetUpTestSuite();
        // 201: the box number; 202: a secondary label; 203: three rows per
        // run; 204: a statement asking for a value no label offers.
        layout(201, "SELECT :NUMERO_CAIXA AS caixa", "P:<<CAIXA>>");
        layout(202, "SELECT :NUMERO_CAIXA AS caixa", "S:<<CAIXA>>");
        layout(203,
               "SELECT :NUMERO_CAIXA || '-' || n AS caixa FROM generate_series(1, 3) n ORDER BY n",
               "<<CAIXA>>");
        layout(204, "SELECT :LOTE AS lote", "<<LOTE>>");
    }
    void SetUp() override {
        ExecucaoEtiqueta::SetUp();
        numeracao("00000000", 1);
    }

    // Next box 501, with the company's picture and factory-code flag.
    static void numeracao(const std::string& mascara, int imprimeEmpresa) {
        s_db->exec("SELECT setval('korva_pcp.sq_numero_caixa', 500);"
                   "UPDATE korva_pcp.parametro_numero_etiqueta SET formato_numero_caixa = '" +
                   mascara + "', imprime_empresa = " + std::to_string(imprimeEmpresa));
    }
    static void layout(int id, const std::string& sql, const std::string& zpl) {
        s_db->exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, tipo, sql, ativo,"
                   " novo_layout, layout_etiqueta) VALUES (" +
                   std::to_string(id) + ", 'teste', 'CAIXA', $q$" + sql + "$q$, 1, 1, $q$" + zpl +
                   "$q$)");
    }
    // A weighed box's label as the reading thread asks for it.
    TEtiqueta etiqueta(const QString& caixa, int quantidade, double layout = 201) const {
        TEtiqueta e = etiquetaImpressa(caixa, layout);
        e.usaSpoolImpressora = false;
        e.qtdEtiquetas = quantidade;
        return e;
    }
    static QList<QByteArray> linhas(std::initializer_list<const char*> textos) {
        QList<QByteArray> out;
        for (const char* t : textos)
            out << QByteArray(t) + "\r\n";
        return out;
    }
};

} // namespace

TEST(NumeroCaixa, NumericPicture) {
    struct Caso {
        const char* mascara;
        qlonglong valor;
        const char* esperado;
    };
    const Caso casos[] = {
        {"00000000", 1234, "00001234"},
        {"000", 7, "007"},
        {"00", 1234, "1234"},
        {"####", 0, ""},
        {"###0", 0, "0"},
        {"CX-000000", 42, "CX-000042"},
        {"##-0000", 12345, "1-2345"},
        {"", 5, "5"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(formatarMascaraNumerica(c.valor, QLatin1String(c.mascara)),
                  QLatin1String(c.esperado))
            << c.mascara << " " << c.valor;
}

TEST_F(GeraEtiqueta, BoxNumbersOfARun) {
    struct Caso {
        const char* caixa;
        int quantidade;
        const char* mascara;
        int imprimeEmpresa;
        QList<QByteArray> impressos;
    };
    const Caso casos[] = {
        // The first label keeps the caller's number, the others get new ones
        // (eight digits and line 1's factory code 001).
        {"123", 3, "00000000", 1, linhas({"P:123", "P:00000501001", "P:00000502001"})},
        // "ISENTO" in any case is never replaced.
        {"isento", 3, "00000000", 1, linhas({"P:isento", "P:isento", "P:isento"})},
        // 0 labels means one.
        {"123", 0, "00000000", 1, linhas({"P:123"})},
        // An empty number is generated from the first label on; the picture
        // and the factory code follow the company's parameters.
        {"", 2, "CX-000000", 0, linhas({"P:CX-000501", "P:CX-000502"})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        numeracao(c.mascara, c.imprimeEmpresa);
        SimuladorImpressora impressora;
        TEtiqueta e = etiqueta(QLatin1String(c.caixa), c.quantidade);
        e.portaImpressora = impressora.endereco();
        const auto fim = executar(e);
        EXPECT_TRUE(fim->FprocessoTerminado());
        EXPECT_TRUE(fim->retornoValidacaoTesteira());
        EXPECT_FALSE(fim->abortado());
        EXPECT_EQ(fim->iteracaoEtiquetas(), int(c.impressos.size()));
        EXPECT_EQ(fim->etiquetasImpressas(), int(c.impressos.size()));
        EXPECT_EQ(impressora.aguardarTrabalhos(int(c.impressos.size())), c.impressos);
    }
}

TEST_F(GeraEtiqueta, SecondaryLayoutFollowsAPrintedPrimaryOnly) {
    // Secondary 0: the primary alone, a success.
    auto fim = executar(etiqueta(QStringLiteral("7"), 1));
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    // A secondary layout prints after its primary.
    TEtiqueta duas = etiqueta(QStringLiteral("8"), 1);
    duas.idLayoutImpressaoSecundaria = 202;
    fim = executar(duas);
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    EXPECT_EQ(m_impressora.aguardarTrabalhos(3), linhas({"P:7", "P:8", "S:8"}));

    // A primary that fails to print (its statement asks for :LOTE) skips the
    // secondary; the message names the parameter; the run is not a success.
    OperadorMensagens operador;
    TEtiqueta falha = etiqueta(QStringLiteral("9"), 1, 204);
    falha.idLayoutImpressaoSecundaria = 202;
    fim = executar(falha);
    EXPECT_FALSE(fim->retornoValidacaoTesteira());
    EXPECT_FALSE(fim->abortado());
    EXPECT_EQ(fim->etiquetasImpressas(), 0);
    ASSERT_EQ(operador.janelas.size(), 1);
    EXPECT_EQ(operador.janelas[0].texto,
              QStringLiteral("Parâmetro (LOTE) informado no SQL do Layout de Etiqueta (204) não "
                             "previsto na Rotina de Impressão"));
    EXPECT_EQ(operador.janelas[0].tamanhoFonte, 20);
    EXPECT_TRUE(operador.janelas[0].som);
    EXPECT_EQ(m_impressora.trabalhos().size(), 3);
}

TEST_F(GeraEtiqueta, SecondCopyMarkIsTakenBackWhenThePrintFails) {
    s_db->exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa)"
               " VALUES (880001, 'SV1'), (880002, 'SV2')");
    struct Caso {
        const char* caixa;
        double idLote;
        double layout;
        const char* segundaVia; // the mark after the run
    };
    const Caso casos[] = {{"SV1", 880001, 201, "1"}, {"SV2", 880002, 204, "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        OperadorMensagens operador;
        TEtiqueta e = etiqueta(QLatin1String(c.caixa), 1, c.layout);
        e.seta2ViaImpressa = true;
        e.idLoteEntrada = c.idLote;
        e.idMotivoSegundaVia = 3;
        executar(e);
        const std::string onde = std::string(" WHERE numero_caixa = '") + c.caixa + "'";
        EXPECT_EQ(s_db->scalar("SELECT segunda_via FROM korva_pcp.lote_entrada" + onde),
                  c.segundaVia);
        // The second-copy row stays either way.
        EXPECT_EQ(s_db->scalar("SELECT count(*) || ':' || max(id_motivo_segunda_via) || ':' ||"
                               " max(estacao) FROM korva_pcp.segunda_via WHERE id_lote_entrada = " +
                               std::to_string(qlonglong(c.idLote))),
                  "1:3:ESTACAO01");
    }
}

TEST_F(GeraEtiqueta, MissingLayoutAbortsTheRunAndReleasesTheLock) {
    OperadorMensagens operador;
    const auto fim = executar(etiqueta(QStringLiteral("1"), 3, 9999));
    EXPECT_TRUE(fim->FprocessoTerminado());
    EXPECT_TRUE(fim->abortado());
    EXPECT_FALSE(fim->retornoValidacaoTesteira());
    EXPECT_TRUE(fim->falhaInesperada().isEmpty());
    EXPECT_EQ(fim->iteracaoEtiquetas(), 1); // the other two labels were not produced
    ASSERT_EQ(operador.janelas.size(), 1);
    EXPECT_EQ(operador.janelas[0].texto,
              QStringLiteral("Verifique a existência do Layout Informado(9999)!"));
    EXPECT_EQ(operador.janelas[0].tamanhoFonte, 20);
    ASSERT_TRUE(TGeraEtiquetaTesteira::secaoCritica().try_lock());
    TGeraEtiquetaTesteira::secaoCritica().unlock();
    EXPECT_TRUE(m_impressora.trabalhos().isEmpty());
}

TEST_F(GeraEtiqueta, DirectPortRunsTakeTurnsAndSpooledRunsOverlap) {
    // Two direct-port runs started together: each prints its three rows
    // without the other's in between.
    auto a = TGeraEtiquetaTesteira::CriarEtq(etiqueta(QStringLiteral("A"), 1, 203), false);
    auto b = TGeraEtiquetaTesteira::CriarEtq(etiqueta(QStringLiteral("B"), 1, 203), false);
    a->aguardar();
    b->aguardar();
    const QList<QByteArray> seis = m_impressora.aguardarTrabalhos(6);
    ASSERT_EQ(seis.size(), 6);
    const QList<QByteArray> ab = linhas({"A-1", "A-2", "A-3", "B-1", "B-2", "B-3"});
    const QList<QByteArray> ba = linhas({"B-1", "B-2", "B-3", "A-1", "A-2", "A-3"});
    EXPECT_TRUE(seis == ab || seis == ba);

    // While the lock is held elsewhere, a direct-port run waits for it from
    // its start; spooled runs take no lock and finish meanwhile.
    TGeraEtiquetaTesteira::secaoCritica().lock();
    auto direta = TGeraEtiquetaTesteira::CriarEtq(etiqueta(QStringLiteral("C"), 1, 201), false);
    TEtiqueta spool = etiqueta(QStringLiteral("D"), 1, 201);
    spool.usaSpoolImpressora = true;
    executar(spool);
    EXPECT_FALSE(direta->FprocessoTerminado());
    EXPECT_EQ(m_impressora.trabalhos().value(6), QByteArray("P:D\r\n"));
    TGeraEtiquetaTesteira::secaoCritica().unlock();
    direta->aguardar();
    EXPECT_EQ(m_impressora.aguardarTrabalhos(8).value(7), QByteArray("P:C\r\n"));

    // Two spooled runs overlap: the first waits in its message window until
    // the second has finished.
    TEtiqueta primeira = etiqueta(QStringLiteral("E"), 1, 204);
    primeira.usaSpoolImpressora = true;
    TEtiqueta segunda = etiqueta(QStringLiteral("F"), 1, 201);
    segunda.usaSpoolImpressora = true;
    std::shared_ptr<ConclusaoEtiqueta> fimSegunda;
    bool segundaTerminouAntes = false;
    OperadorMensagens operador;
    operador.manterAberta = [&] {
        if (!fimSegunda)
            fimSegunda = TGeraEtiquetaTesteira::CriarEtq(segunda, false);
        segundaTerminouAntes = fimSegunda->FprocessoTerminado();
        return !segundaTerminouAntes;
    };
    executar(primeira);
    ASSERT_TRUE(fimSegunda);
    EXPECT_TRUE(segundaTerminouAntes);
    EXPECT_EQ(m_impressora.aguardarTrabalhos(9).value(8), QByteArray("P:F\r\n"));
}

TEST_F(GeraEtiqueta, ConsoleStepsRefreshTheControlsOnTheUserInterfaceThread) {
    TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(800);
    QStatusBar status;
    QStringList textos;
    QObject::connect(&status, &QStatusBar::messageChanged, [&](const QString& t) { textos << t; });
    QProgressBar progresso;
    QWidget painel;
    int mostrou = 0;
    struct Vigia : QObject {
        int* mostrou;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show)
                ++*mostrou;
            return false;
        }
    } vigia;
    vigia.mostrou = &mostrou;
    painel.installEventFilter(&vigia);
    korva::db::Query resumo;
    resumo.sql().add(QStringLiteral("SELECT count(*) AS caixas FROM korva_pcp.lote_entrada"));
    korva::db::Query pallet;
    pallet.sql().add(QStringLiteral("SELECT * FROM korva_pcp.tabela_que_nao_existe"));
    korva::db::Query saldo;
    saldo.sql().add(
        QStringLiteral("SELECT codigo_produto FROM korva_ven.produto ORDER BY codigo_produto"));
    saldo.open();
    saldo.next(); // on the second product

    TEtiqueta e = etiqueta(QStringLiteral("123"), 0);
    e.BarraStatus = std::make_shared<korva::ui::LinhaStatusWidget>(&status);
    e.BarraProgressao = std::make_shared<korva::ui::BarraProgressoWidget>(&progresso);
    e.pnlConfirmaPesagem = std::make_shared<korva::ui::PainelConfirmacaoWidget>(&painel);
    e.Q_Resumo = &resumo;
    e.Q_BuscaPallet = &pallet;
    e.Q_SaldoProducao = &saldo;
    const QString produto = saldo.field(QStringLiteral("CODIGO_PRODUTO")).asString();
    OperadorMensagens operador;
    const auto fim = executar(e);
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Etiquetas : 1 de 0"),
                                   QStringLiteral("Etiquetas Impressas: 1 de 1")}));
    EXPECT_EQ(progresso.maximum(), 1);
    EXPECT_EQ(progresso.value(), 1);
    EXPECT_EQ(mostrou, 1);
    EXPECT_FALSE(painel.isVisible());
    EXPECT_TRUE(resumo.isActive());
    EXPECT_EQ(saldo.field(QStringLiteral("CODIGO_PRODUTO")).asString(), produto);
    ASSERT_EQ(operador.janelas.size(), 1);
    EXPECT_EQ(operador.janelas[0].texto,
              QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"));

    // All references null: the run completes the same way.
    const auto semConsole = executar(etiqueta(QStringLiteral("124"), 1));
    EXPECT_TRUE(semConsole->retornoValidacaoTesteira());
    EXPECT_EQ(m_impressora.aguardarTrabalhos(2), linhas({"P:123", "P:124"}));
}

// The console of a line shows no label progress: its labels must not wait
// for the window's thread, which may be busy drawing the previous box.
TEST_F(GeraEtiqueta, WithoutConsoleControlsARunNeverWaitsForTheUserInterfaceThread) {
    TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(0);
    const auto fim = TGeraEtiquetaTesteira::CriarEtq(etiqueta(QStringLiteral("125"), 2), false);
    // This thread serves no event meanwhile.
    const QDeadlineTimer prazo(20000);
    while (!fim->FprocessoTerminado() && !prazo.hasExpired())
        QThread::msleep(5);
    const bool terminou = fim->FprocessoTerminado();
    fim->aguardar(); // lets a run that waited for this thread end
    EXPECT_TRUE(terminou);
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    EXPECT_EQ(m_impressora.aguardarTrabalhos(2), linhas({"P:125", "P:00000501001"}));
}

TEST_F(GeraEtiqueta, ARunOnItsOwnConnectionOpensItFromTheModulesParameters) {
    EXPECT_EQ(nomeConexaoEtiqueta(QStringLiteral("   ")), QStringLiteral("data_base"));
    // "data_base" is the module's own connection (names ignore case).
    EXPECT_EQ(&conexaoEtiqueta(QString()), &korva::db::connection(kBase));

    TEtiqueta propria = etiqueta(QStringLiteral("10"), 2);
    propria.dataBaseName = QStringLiteral(" Etiquetas_Teste ");
    EXPECT_TRUE(executar(propria)->retornoValidacaoTesteira());
    EXPECT_TRUE(korva::db::connection(QStringLiteral("ETIQUETAS_TESTE")).isOpen());
    korva::db::connection(QStringLiteral("ETIQUETAS_TESTE")).close();

    // With the host's handle adopted, the parameters come from the handle.
    PGconn* host = s_db->connect();
    korva::db::connection(kBase).adopt(host);
    korva::db::connection(kBase).setConnInfo(QString());
    TEtiqueta adotada = etiqueta(QStringLiteral("11"), 1);
    adotada.dataBaseName = QStringLiteral("Etiquetas_Adotada");
    EXPECT_TRUE(executar(adotada)->retornoValidacaoTesteira());
    korva::db::connection(QStringLiteral("Etiquetas_Adotada")).close();
    korva::db::connection(kBase).release();
    PQfinish(host);
    EXPECT_EQ(m_impressora.aguardarTrabalhos(3), linhas({"P:10", "P:00000501001", "P:11"}));
}

TEST_F(GeraEtiqueta, AnInternalLabelPrintsOnceAndTellsTheLayoutTheCountAskedFor) {
    layout(205, "SELECT :QUANTIDADE_ETIQUETAS AS qtd, :EMPRESA AS empresa, :EXTRA AS extra",
           "<<QTD>>|<<EMPRESA>>|<<EXTRA>>");
    korva::db::Query adicionais;
    adicionais.sql().add(QStringLiteral("SELECT 'EXTRA' AS parametro, 'x' AS valor"));
    adicionais.open();
    TEtiqueta e = etiqueta(QStringLiteral("ISENTO"), 4, 205);
    e.codigoProduto = QStringLiteral("1001");
    e.Q_ParametrosAdicionais = &adicionais;
    const auto interna = TGeraEtiquetaTesteira::CriarEtq(e, true);
    interna->aguardar();
    EXPECT_EQ(interna->iteracaoEtiquetas(), 1);
    EXPECT_TRUE(interna->retornoValidacaoTesteira());

    // Any other label is offered neither the count nor the extra parameters.
    OperadorMensagens operador;
    EXPECT_FALSE(executar(e)->retornoValidacaoTesteira());
    ASSERT_FALSE(operador.janelas.isEmpty());
    EXPECT_TRUE(operador.janelas[0].texto.startsWith(
        QStringLiteral("Parâmetro (QUANTIDADE_ETIQUETAS) informado no SQL")));
    EXPECT_EQ(m_impressora.aguardarTrabalhos(1), linhas({"4|1001|x"}));
}
