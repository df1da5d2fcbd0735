// The line's figures read from a production log of known rows: what counts
// as an accepted box, a recorded one without its label or a refused box, the ten-minute window up to a given
// moment, the median cycle time (odd and even counts, one box, none), and the
// rows of other lines and days that must not count.
#include "console/figuras_linha.h"
#include "db/db.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QDate kDia(2026, 3, 10);

QDateTime as(int h, int m) { return QDateTime(kDia, QTime(h, m)); }

class FigurasLinhaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = std::make_unique<korva::test::TestDatabase>("korva_tpl");
        korva::db::connection(QString::fromLatin1(korva::db::kDataBase))
            .open(QString::fromStdString(db->connInfo()));
        // id_linha_producao, data_criacao, mensagem_erro, id_lote_entrada, tempo_ciclo_ms, origem
        db->exec(
            "insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
            " data_criacao, mensagem_erro, id_lote_entrada, tempo_ciclo_ms, origem_automatica, string_plc)"
            " select nextval('korva_pcp.sq_producao_automatica'), l, d::timestamp, m, lote, t, o, 'plc'"
            " from (values"
            // line 3 on the day
            // a box whose label failed, labelled when it came back: accepted once
            "  (3, '2026-03-10 07:50:00', 'Gerado Lote Entrada', 107, null, 1),"
            "  (3, '2026-03-10 07:50:01', 'ERROR_9992: Erro na impressão da etiqueta testeira', 107, null, 1),"
            "  (3, '2026-03-10 07:50:01', 'ERROR_9992: Erro na impressão da etiqueta testeira', 107, 900, 1),"
            "  (3, '2026-03-10 07:55:00', 'Etiqueta Reimpressa', 107, 600, 1),"
            "  (3, '2026-03-10 08:00:00', 'Gerado Lote Entrada', 101, 800, 1),"
            "  (3, '2026-03-10 08:05:00', 'ERROR_0005: Código com etiqueta de caixa gerada (Caixa já "
            "utilizada)', null, 300, 1),"
            "  (3, '2026-03-10 08:12:00', 'ERROR_0008: Peso abaixo do permitido', null, 400, 1),"
            // exactly ten minutes before 08:30: outside the window
            "  (3, '2026-03-10 08:20:00', 'Gerado Lote Entrada', 102, 1200, 1),"
            "  (3, '2026-03-10 08:21:00', 'ERROR_0005: Código com etiqueta de caixa gerada (Caixa já "
            "utilizada)', null, 500, 1),"
            // a recorded box whose label failed: its error rows are no refusal,
            // its cycle time is on the last of them; it counts apart
            "  (3, '2026-03-10 08:25:00', 'Gerado Lote Entrada', 103, null, 1),"
            "  (3, '2026-03-10 08:25:01', 'ERROR_9992: Erro na impressão da etiqueta testeira', 103, null, 1),"
            "  (3, '2026-03-10 08:25:01', 'ERROR_9992: Erro na impressão da etiqueta testeira', 103, 1000, 1),"
            // a label run outside the cycle, and the row of an exception: no boxes
            "  (3, '2026-03-10 08:26:00', 'Gerado Lote Entrada (Saída de Produção)', 104, null, 0),"
            "  (3, '2026-03-10 08:29:00', '', null, null, 1),"
            // a refusal logged without a cycle time
            "  (3, '2026-03-10 08:28:00', 'ERROR_0026: Falha comunicaçõa balança (ERRO10) Torfresma', "
            "null, null, 1),"
            // exactly at 08:30: inside the window; a code followed by more text
            "  (3, '2026-03-10 08:30:00', 'ERROR_0019: Layout de etiqueta com diferença no tamanho de "
            "caracteres permitidos.: 12345', null, null, 1),"
            "  (3, '2026-03-10 08:40:00', 'Gerado Lote Entrada', 105, 2000, 1),"
            // line 3 on the days around it
            "  (3, '2026-03-09 23:59:59', 'Gerado Lote Entrada', 106, 50, 1),"
            "  (3, '2026-03-11 00:00:00', 'ERROR_0005: Código com etiqueta de caixa gerada (Caixa já "
            "utilizada)', null, 60, 1),"
            // line 2 and a row without a line on the day
            "  (2, '2026-03-10 08:27:00', 'Gerado Lote Entrada', 201, 700, 1),"
            "  (null, '2026-03-10 08:22:00', 'ERROR_0001: Não leitura de pré-etiqueta na balança', null, "
            "null, 1)"
            " ) v(l, d, m, lote, t, o);"
            // The records whose label the cycle follows (102 it does not, the
            // other rows' records are elsewhere).
            "insert into korva_pcp.lote_entrada (id_lote_entrada, etiqueta_impressa)"
            " values (101, 1), (102, null), (103, 0), (107, 1)");
    }
    static void TearDownTestSuite() {
        korva::db::connection(QString::fromLatin1(korva::db::kDataBase)).close();
        db.reset();
    }
    static inline std::unique_ptr<korva::test::TestDatabase> db;
};

} // namespace

TEST_F(FigurasLinhaTest, FigurasPorLinhaDiaEMomento) {
    using Recusas = std::vector<std::pair<QString, qlonglong>>;
    struct Caso {
        const char* nome;
        QDate dia;
        double linha;
        QDateTime referencia;
        qlonglong aceitas;
        qlonglong semEtiqueta;
        Recusas recusas;
        qlonglong caixasJanela;
        std::optional<double> medianoMs;
        const char* resumo;
    };
    const Recusas linha3 = {{"ERROR_0005", 2}, {"ERROR_0008", 1}, {"ERROR_0019", 1}, {"ERROR_0026", 1}};
    const Recusas todas = {{"ERROR_0001", 1}, {"ERROR_0005", 2}, {"ERROR_0008", 1},
                           {"ERROR_0019", 1}, {"ERROR_0026", 1}};
    const Caso casos[] = {
        // nine cycle times 300 400 500 600 800 900 1000 1200 2000: the middle one
        {"linha 3, 08:30", kDia, 3, as(8, 30), 4, 1, linha3, 4, 800.0,
         "aceitas=4 sem_etiqueta=1 recusadas=5 ERROR_0005=2 ERROR_0008=1 ERROR_0019=1 ERROR_0026=1 "
         "caixas_min=0.4 ciclo_mediano_s=0.800"},
        {"linha 3, fim do dia", kDia, 3, as(23, 0), 4, 1, linha3, 0, 800.0, nullptr},
        // 08:20 08:21 08:25
        {"linha 3, 08:26", kDia, 3, as(8, 26), 4, 1, linha3, 3, 800.0, nullptr},
        // one box
        {"linha 2", kDia, 2, as(8, 30), 1, 0, {}, 1, 700.0,
         "aceitas=1 sem_etiqueta=0 recusadas=0 caixas_min=0.1 ciclo_mediano_s=0.700"},
        {"linha 3, dia anterior", kDia.addDays(-1), 3, QDateTime(kDia, QTime(0, 5)), 1, 0, {}, 1, 50.0,
         nullptr},
        // every line: ten cycle times, the mean of 700 and 800
        {"todas", kDia, 0, as(8, 30), 5, 1, todas, 6, 750.0, nullptr},
        // nothing at all
        {"linha 1", kDia, 1, as(8, 30), 0, 0, {}, 0, std::nullopt,
         "aceitas=0 sem_etiqueta=0 recusadas=0 caixas_min=0.0 ciclo_mediano_s=-"},
        {"linha 3, outro dia", kDia.addDays(5), 3, as(8, 30), 0, 0, {}, 0, std::nullopt, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const FigurasLinha f = FigurasLinha::ler(c.dia, c.linha, c.referencia);
        EXPECT_EQ(f.aceitas, c.aceitas);
        EXPECT_EQ(f.semEtiqueta, c.semEtiqueta);
        Recusas recusas;
        for (const FigurasLinha::Recusa& r : f.recusas)
            recusas.emplace_back(r.codigo, r.caixas);
        EXPECT_EQ(recusas, c.recusas);
        qlonglong total = 0;
        for (const auto& r : c.recusas)
            total += r.second;
        EXPECT_EQ(f.recusadas(), total);
        EXPECT_EQ(f.caixasJanela, c.caixasJanela);
        EXPECT_DOUBLE_EQ(f.caixasPorMinuto(), double(c.caixasJanela) / 10.0);
        EXPECT_EQ(f.cicloMedianoMs, c.medianoMs);
        if (c.resumo) {
            EXPECT_EQ(f.resumo().toStdString(), c.resumo);
        }
    }
}

// Without a moment the window ends at the server's clock: rows of this very
// minute count, rows of an hour ago do not.
TEST_F(FigurasLinhaTest, SemMomentoAJanelaTerminaNoRelogioDoServidor) {
    db->exec("insert into korva_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
             " data_criacao, mensagem_erro, id_lote_entrada) values"
             " (nextval('korva_pcp.sq_producao_automatica'), 7, localtimestamp(0), 'Gerado Lote Entrada', 701),"
             " (nextval('korva_pcp.sq_producao_automatica'), 7, localtimestamp(0) - interval '1 hour',"
             "  'Gerado Lote Entrada', 702)");
    // The day of the row just written (the hour-old one may fall on the day before).
    const QDate hoje = QDate::fromString(
        QString::fromStdString(db->scalar("select data_criacao::date from korva_pcp.producao_automatica"
                                          " where id_lote_entrada = 701")),
        Qt::ISODate);
    const FigurasLinha f = FigurasLinha::ler(hoje, 7);
    EXPECT_GE(f.aceitas, 1);
    EXPECT_EQ(f.caixasJanela, 1);
}
