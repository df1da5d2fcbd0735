// Error labels of the console: the label record, the run through the label
// thread and the private print spooler to the printer simulator (the demo's
// error layout rendering the log row), and the constant error table.
#include "support/verificacao_etiqueta.h"
#include "console/consultas_console.h"
#include "labels/impressao_erro.h"
#include "console_fixture.h"
#include "fila_cups_teste.h"
#include "labels/gera_etiqueta_testeira.h"
#include "operador_janelas.h"
#include "simulador_impressora.h"

#include <atomic>
#include <thread>

using korva::labels::TEtiqueta;
using korva::test::FilaCupsTeste;
using korva::test::SimuladorImpressora;
using korva::test::VezFilaGenerica;

namespace {

class ImpressaoErroTest : public ConsoleTest {
protected:
    static void SetUpTestSuite() {
        // The console's station, whose printer is the spooler's "GENERIC" queue.
        qputenv("ClientName", "ESTACAO01");
        ConsoleTest::SetUpTestSuite();
        exec("UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = ' GENERIC '"
             " WHERE upper(estacao) = 'ESTACAO01'");
        // Two error rows of line 1, as the cycle writes them.
        exec("INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
             " id_pre_etiqueta, string_plc, mensagem_erro) VALUES"
             " (990101, 1, NULL, '000001001000000000001R1X12%19200g',"
             "  'ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)'),"
             " (990102, 1, NULL, '000001001000000000002R1X12%19200g', 'ERROR_9999: Erro geral')");
    }
    void SetUp() override {
        ConsoleTest::SetUp();
        korva::labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(1);
    }
    void TearDown() override {
        korva::labels::TGeraEtiquetaTesteira::definirTempoConfirmacaoPesagemMs(800);
        ConsoleTest::TearDown();
    }

    // ImpressaoErro as the reading thread calls it, while this thread runs
    // the console's event loop (the label run's console steps need it).
    bool imprimirNaThreadLeitura(double idioma, const QString& numeroCaixa, double layout) {
        std::atomic<bool> terminou{false};
        bool resultado = false;
        std::thread leitura([&] {
            resultado = console->ImpressaoErro(1, idioma, numeroCaixa, layout,
                                               QStringLiteral("ESTACAO01"), QStringLiteral(" GENERIC "),
                                               [] { return false; });
            terminou = true;
        });
        const bool ok = aguardar([&] { return terminou.load(); }, 60000);
        leitura.join();
        EXPECT_TRUE(ok);
        return resultado;
    }
};

} // namespace

TEST_F(ImpressaoErroTest, ErrorLabelReachesThePrinterThroughTheSpooler) {
    VezFilaGenerica vez;
    ASSERT_TRUE(vez.obtida());
    SimuladorImpressora impressora;
    FilaCupsTeste generica(QStringLiteral("a"), QStringLiteral("Generic_Text_Only"),
                           impressora.uriSocket());

    // An error label records nothing: no entry lot, no log row.
    const auto contagens = [] {
        return scalar("SELECT (SELECT count(*) FROM korva_pcp.lote_entrada) || '/' ||"
                      " (SELECT count(*) FROM korva_pcp.producao_automatica)");
    };
    const std::string antes = contagens();
    EXPECT_TRUE(imprimirNaThreadLeitura(0, QStringLiteral("990101"), 2));
    EXPECT_EQ(contagens(), antes);
    const QList<QByteArray> trabalhos = impressora.aguardarTrabalhos(1);
    ASSERT_EQ(trabalhos.size(), 1);
    // The demo's error layout prints the log row whose id came as box number.
    const QString zpl = QString::fromUtf8(trabalhos[0]);
    for (const char* esperado :
         {"^XA", "CAIXA REJEITADA", "^FDERROR_0004^FS",
          "^FDCódigo não gerado no encaixotamento (Caixa não existe)^FS",
          "LINHA 01 - BALANÇA E LEITOR SERIAL", "Leitura: 000001001000000000001R1X12%19200g",
          "^FD990101^FS", "^XZ"})
        EXPECT_TRUE(zpl.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                               << zpl.toStdString();
    // Drawn, its barcode reads the error row's id.
    EXPECT_EQ(korva::test::verificarEtiqueta(trabalhos[0], QStringLiteral("990101")), "");

    // A layout that does not exist: the operator is told, nothing is
    // printed, and the label is not reported as printed. The fixture's
    // operator is the only one: a second would race it for the window.
    operador->janelas.clear();
    EXPECT_FALSE(imprimirNaThreadLeitura(0, QStringLiteral("990102"), 0));
    // The window may still be on its way to the screen when the run returns.
    ASSERT_TRUE(aguardar([&] { return !operador->janelas.isEmpty(); }));
    ASSERT_EQ(operador->janelas.size(), 1);
    EXPECT_EQ(operador->janelas[0].texto,
              QStringLiteral("Verifique a existência do Layout Informado(0)!"));
    EXPECT_EQ(impressora.trabalhos().size(), 1);
}

// The demo's error layout at each printer resolution, for a controller that
// sent a long run of garbage, narrow or as wide as the font's letters get:
// drawn, it stays on the label (the raw text is cut and wrapped in its block;
// the log row keeps it whole) and its barcode reads the row.
TEST_F(ImpressaoErroTest, ErrorLabelOfALongControllerTextFitsAtEachResolution) {
    VezFilaGenerica vez;
    ASSERT_TRUE(vez.obtida());
    SimuladorImpressora impressora;
    FilaCupsTeste generica(QStringLiteral("a"), QStringLiteral("Generic_Text_Only"),
                           impressora.uriSocket());
    const auto repetido = [](const QString& trecho) {
        QString t;
        while (t.size() < 1000)
            t += trecho;
        return t.left(1000);
    };
    const QString leituras[] = {repetido(QStringLiteral("ZX9Q8K7B")),
                                repetido(QStringLiteral("WMW@"))};
    struct Caso {
        const char* resolucao;
        const char* largura;
    };
    const Caso casos[] = {{"1", "^PW812"}, {"2", "^PW1218"}, {"3", "^PW2436"}};
    int impressos = 0;
    int linha = 990103;
    for (const QString& lixo : leituras) {
        const QString id = QString::number(++linha);
        exec("INSERT INTO korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
             " string_plc, mensagem_erro) VALUES (" + id.toStdString() + ", 3, '" +
             lixo.toStdString() + "', 'ERROR_0001: Erro Leitura Código Barras (Etiqueta Ilegível)')");
        for (const Caso& c : casos) {
            SCOPED_TRACE(lixo.left(8).toStdString() + " " + c.resolucao);
            exec(std::string("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = '") +
                 c.resolucao + "' WHERE upper(estacao) = 'ESTACAO01'");
            EXPECT_TRUE(imprimirNaThreadLeitura(0, id, 2));
            const QList<QByteArray> trabalhos = impressora.aguardarTrabalhos(++impressos);
            ASSERT_EQ(trabalhos.size(), impressos);
            EXPECT_TRUE(trabalhos.back().contains(c.largura)) << trabalhos.back().toStdString();
            EXPECT_TRUE(trabalhos.back().contains(("Leitura: " + lixo.left(33) + "...").toUtf8()))
                << trabalhos.back().toStdString();
            EXPECT_EQ(korva::test::verificarEtiqueta(trabalhos.back(), id), "");
        }
        EXPECT_EQ(scalar("SELECT length(string_plc) FROM korva_pcp.producao_automatica"
                         " WHERE id_producao_automatica = " + id.toStdString()),
                  std::to_string(lixo.size()));
    }
    exec("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = '1'"
         " WHERE upper(estacao) = 'ESTACAO01'");
}

TEST_F(ImpressaoErroTest, ErrorTableHasItsRowsInOrder) {
    korva::db::Query q;
    for (const QString& l : ConsultasConsole::Q_ListError())
        q.sql().add(l);
    q.open();
    QStringList codigos;
    struct Linha {
        QString descricao, label1, label2;
    };
    QMap<QString, Linha> linhas;
    for (; !q.eof(); q.next()) {
        const QString codigo = q.field(QStringLiteral("CODIGO")).asString();
        codigos << codigo;
        linhas[codigo] = {q.field(QStringLiteral("DESCRICAO")).asString(),
                          q.field(QStringLiteral("LABEL1")).asString(),
                          q.field(QStringLiteral("LABEL2")).asString()};
    }
    QStringList esperados;
    for (int i = 1; i <= 22; ++i)
        esperados << QStringLiteral("ERROR_%1").arg(i, 4, 10, QLatin1Char('0'));
    for (int i = 9991; i <= 9999; ++i)
        esperados << QStringLiteral("ERROR_%1").arg(i);
    EXPECT_EQ(codigos, esperados);

    const QString label1 = QStringLiteral("CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g");
    const QString label2 = QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP%12345g");
    struct Caso {
        const char* codigo;
        QString descricao, label1, label2;
    };
    const Caso casos[] = {
        {"ERROR_0001", QStringLiteral("Não leitura de pré-etiqueta na balança"),
         QStringLiteral("CB1_Balanza = 0000000000000000000000 Peso = 12345g"),
         QStringLiteral("0000000000000000000000%12345g")},
        {"ERROR_0004", QStringLiteral("Código não gerado no encaixotamento (Caixa não existe)"),
         label1, label2},
        {"ERROR_0006", QStringLiteral("Código sem ordem de produção"), label1,
         QStringLiteral("CCCCCCCCCSSSSSSSSSSTPP")},
        {"ERROR_0010", QStringLiteral("Não leitura de quantidade de peças"), label1,
         QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")},
        {"ERROR_0017",
         QStringLiteral("Quantidade de peça informada ultrapassou a quantidade restante possível "
                        "em relação a matéria prima que entrou na produção!"),
         QString(), QString()},
        {"ERROR_9993",
         QStringLiteral("Erro ao montar estrutura de leitura: Quantidade de tag's divergente"),
         QString(), QString()},
        {"ERROR_9999", QStringLiteral("Erro geral"), QString(), QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        const Linha l = linhas.value(QLatin1String(caso.codigo));
        EXPECT_EQ(l.descricao, caso.descricao);
        EXPECT_EQ(l.label1, caso.label1);
        EXPECT_EQ(l.label2, caso.label2);
    }
    // A description says what the code means; it does not repeat a code.
    for (auto i = linhas.cbegin(); i != linhas.cend(); ++i)
        EXPECT_FALSE(i->descricao.contains(QLatin1String("ERROR_"))) << i.key().toStdString();
}
