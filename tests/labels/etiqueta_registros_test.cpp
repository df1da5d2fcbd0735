// Record-kind layouts and the box record of a label run, against the demo
// database and the printer simulator: the demo layout on the printer, lines
// from records, the inactive layout, a statement without a row, a failing
// layout, the Unicode path, and the undo each failure leaves behind.
#include "db/db.h"
#include "execucao_etiqueta.h"
#include "labels/gera_etiqueta_testeira.h"
#include "labels/pasta_impressao.h"
#include "operador_mensagens.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace korva::labels;
using korva::test::OperadorMensagens;

namespace {

// Adds to the label-run fixture a way to write record-kind layouts and a listing of the print
// files. Nothing in this class deletes what it inserts, so the tests use separate layout ids (301,
// 302 to 304, 305) and box numbers to avoid key clashes.
class EtiquetaRegistros : public korva::test::ExecucaoEtiqueta {
protected:
    static void SetUpTestSuite() { ExecucaoEtiqueta::SetUpTestSuite(); }

    // A record-kind layout: its data statement, then records as
    // (order, fixed) and fields as (record order, type, content, format,
    // width, trim).
    struct Campo {
        // The order of the record the field belongs to, not its key; it must match the first
        // number of one of the pairs in registros, or the field points at a record that was not
        // inserted.
        int registro;
        const char* tipo;
        // Literal text for type "C"; for "V" and "U" the name of a column of the statement.
        const char* conteudo;
        const char* formato;
        int tamanho;
        int aparar;
    };
    // Inserts the layout, then its records, then its fields, so that each row's parent exists
    // first. Keys are derived from id: record 2 of layout 301 gets 30102 and the layout's first
    // field 301001. Record orders must stay below 100 and fields below 1000, or the keys run into
    // those of the next layout.
    static void layoutRegistros(int id, const std::string& sql,
                                std::initializer_list<std::pair<int, int>> registros,
                                std::initializer_list<Campo> campos, int ativo = 1) {
        // The statement goes between $q$ marks, so it may hold single quotes as it stands but must
        // not contain $q$ itself. The last value, novo_layout 0, makes it a record-kind layout.
        s_db->exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, tipo, sql, ativo,"
                   " novo_layout) VALUES (" +
                   std::to_string(id) + ", 'Registros " + std::to_string(id) + "', 'CAIXA', $q$" +
                   sql + "$q$, " + std::to_string(ativo) + ", 0)");
        for (const auto& [ordem, fixo] : registros)
            s_db->exec("INSERT INTO korva_ven.layout_exp_registro VALUES (" +
                       std::to_string(id * 100 + ordem) + ", " + std::to_string(id) + ", " +
                       std::to_string(ordem) + ", " + std::to_string(fixo) + ")");
        // Runs across the whole layout instead of restarting per record; within a record, the
        // fields therefore keep the order of the initializer list.
        int n = 0;
        for (const Campo& c : campos) {
            // A null pointer becomes SQL NULL, which differs from an empty string; a width of 0 is
            // likewise stored as NULL further down.
            const auto txt = [](const char* s) {
                return s ? "$q$" + std::string(s) + "$q$" : std::string("NULL");
            };
            ++n;
            s_db->exec("INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo,"
                       " id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome,"
                       " elimina_espaco_vazio) VALUES (" +
                       std::to_string(id * 1000 + n) + ", " +
                       std::to_string(id * 100 + c.registro) + ", " + std::to_string(n) + ", '" +
                       c.tipo + "', " + txt(c.formato) + ", " +
                       (c.tamanho ? std::to_string(c.tamanho) : std::string("NULL")) + ", " +
                       txt(c.conteudo) + ", 'campo', " + std::to_string(c.aparar) + ")");
        }
    }
    // Names only, in QDir's default name order, so two listings of the same files compare equal.
    static QStringList arquivosImpressao() {
        return QDir(pastaArquivosImpressao())
            .entryList({QStringLiteral("etiqueta_*")}, QDir::Files);
    }
};

} // namespace

TEST_F(EtiquetaRegistros, DemoLayoutOfProduct3001ReachesThePrinterAsItsRecordsSay) {
    // The box number is text, which keeps its leading zeros for the barcode. The weight 18.4 has
    // to come out as "18,400" and the ISO date 2027-01-14 as "14/01/2027".
    s_db->exec("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao,"
               " sequencial_produto, peso, quantidade, data_validade)"
               " VALUES (970001, '00000777001', '2026-12-15', 6, 18.4, 1, '2027-01-14')");
    // Taken before the run, so files already lying in the folder don't count against it.
    const QStringList antes = arquivosImpressao();
    OperadorMensagens operador;
    const auto fim = executar(etiquetaImpressa(QStringLiteral("00000777001"), 3));
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    EXPECT_EQ(fim->etiquetasImpressas(), 1);
    EXPECT_TRUE(operador.janelas.isEmpty());
    // Each record is one line of the print file; the port gets them joined.
    EXPECT_EQ(m_impressora.aguardarTrabalhos(1),
              QList<QByteArray>{"^XA^CI28"
                                "^FO30,30^A0N,40,40^FDCUPIM BOVINO RESFRIADO^FS"
                                "^FO30,90^A0N,30,30^FDPeso: 18,400 kg^FS"
                                "^FO30,140^A0N,30,30^FDValidade: 14/01/2027^FS"
                                "^FO30,190^BY3^BCN,100,Y,N,N^FD00000777001^FS"
                                "^XZ\r\n"});
    EXPECT_EQ(arquivosImpressao(), antes); // the print file is gone
    // The row counts only if the run filled data_utilizacao; scalar gives the count as text.
    EXPECT_EQ(s_db->scalar("SELECT count(*) FROM korva_ven.layout_exp"
                           " WHERE id_layout_exp = 3 AND data_utilizacao IS NOT NULL"),
              "1");
}

TEST_F(EtiquetaRegistros, FieldsOfARecordMakeOneLineInRecordOrder) {
    // The worked example (fixed record 1) plus a free record 2 before it in
    // the table: lines follow the records' order; each row starts its lines.
    // Each label is a whole format (^XA .. ^XZ): the printer prints nothing
    // of a format never ended, and the run would wait for it in vain.
    layoutRegistros(
        301,
        "SELECT codigo AS \"CODIGO_PRODUTO\", 12.5::numeric AS \"PESO\","
        " timestamp '2026-12-15 08:30:00' AS \"DATA\" FROM (VALUES ('1001'), ('ABC')) v(codigo)"
        " WHERE :NUMERO_CAIXA = 'C1' ORDER BY codigo",
        {{2, 0}, {1, 1}},
        {{2, "C", "P=", nullptr, 0, 0},
         {2, "V", "PESO", "990D00", 0, 1},
         {2, "C", " D=", nullptr, 0, 0},
         {2, "V", "DATA", "DD/MM/YY HH24:MI", 0, 0},
         {1, "C", "^XA^FO10,10", nullptr, 14, 0},
         {1, "V", "CODIGO_PRODUTO", nullptr, 10, 0},
         {1, "C", "  ^FS^XZ  ", nullptr, 0, 1}});
    // The statement yields rows only when NUMERO_CAIXA is bound to C1, so a wrong binding would
    // end as a run without rows.
    const auto fim = executar(etiquetaImpressa(QStringLiteral("C1"), 301));
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    // The 11 characters of "^XA^FO10,10" are padded to width 14 and "1001" to 10, both on the
    // right. The trim flag takes the blanks around "^FS^XZ" and leaves "12,50" right after "P=",
    // while " D=" has no flag and keeps its blank. Both rows go out as one job with a single line
    // end.
    EXPECT_EQ(m_impressora.aguardarTrabalhos(1),
              QList<QByteArray>{"^XA^FO10,10   1001      ^FS^XZP=12,50 D=15/12/26 08:30"
                                "^XA^FO10,10   ABC       ^FS^XZP=12,50 D=15/12/26 08:30\r\n"});
}

TEST_F(EtiquetaRegistros, EachFailureIsToldAndUndoneAndNothingPrints) {
    // Statement and field are valid here, so the closing 0 (ativo) is the sole cause of the
    // failure.
    layoutRegistros(302, "SELECT 1 AS \"UM\"", {{1, 0}}, {{1, "V", "UM", "0", 0, 0}}, 0);
    // No box is called 'nunca', so the statement runs but finds nothing. It names both parameters
    // because the message has to list them with their values.
    layoutRegistros(303, "SELECT 1 AS \"UM\" WHERE :NUMERO_CAIXA = 'nunca' AND :PESO > 0", {{1, 0}},
                    {{1, "V", "UM", "0", 0, 0}});
    // The statement succeeds and returns UM; the failure comes from the field asking for a column
    // DOIS.
    layoutRegistros(304, "SELECT 1 AS \"UM\"", {{1, 0}}, {{1, "V", "DOIS", "0", 0, 0}});
    const QString parametros = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente."
                                              "Layout (303) ! Parametros: NUMERO_CAIXA = F3\r"
                                              "PESO = 2.5\rTotal parametros: 2");
    const QString erro =
        QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r");
    struct Caso {
        const char* caixa;
        int layout;
        QList<korva::test::JanelaVista> janelas;
        QString motivo; // of the box record taken back
    };
    // The stored reason is a two-digit code, a hyphen and the text of the last window shown. F2
    // opens two windows, and it is the second text that is stored, not the notice about the
    // inactive layout.
    const QList<Caso> casos = {
        {"F2",
         302,
         {{QStringLiteral("O Layout Informado(302) encontra-se inativo! Por favor, verifique!"), 20,
           true},
          {erro + QStringLiteral("302 - Registros 302!\r\rOperation aborted"), 9, true}},
         QStringLiteral("03-") + erro +
             QStringLiteral("302 - Registros 302!\r\rOperation aborted")},
        {"F3", 303, {{parametros, 20, true}}, QStringLiteral("02-") + parametros},
        {"F4",
         304,
         {{erro + QStringLiteral("304 - Registros 304!\r\rCampo 'DOIS' não encontrado no Comando "
                                 "SQL do layout."),
           9, true}},
         QStringLiteral("03-") + erro +
             QStringLiteral("304 - Registros 304!\r\rCampo 'DOIS' não encontrado no Comando SQL do "
                            "layout.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caixa);
        // Built anew for each case, so its windows are those of this run alone.
        OperadorMensagens operador;
        TEtiqueta e = etiquetaImpressa(QLatin1String(c.caixa), c.layout);
        e.pesoLiquido = 2.5L;
        e.geraLoteEntrada = true;
        const auto fim = executar(e);
        EXPECT_FALSE(fim->retornoValidacaoTesteira());
        EXPECT_EQ(fim->etiquetasImpressas(), 0);
        // Stops the test on a differing count, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(operador.janelas.size(), c.janelas.size());
        for (int i = 0; i < c.janelas.size(); ++i) {
            EXPECT_EQ(operador.janelas[i].texto, c.janelas[i].texto);
            EXPECT_EQ(operador.janelas[i].tamanhoFonte, c.janelas[i].tamanhoFonte);
        }
        const std::string onde = std::string(" WHERE numero_caixa = '") + c.caixa + "'";
        EXPECT_EQ(s_db->scalar("SELECT count(*) FROM korva_pcp.lote_entrada" + onde), "0");
        // string_agg joins the reasons of all rows for the box, so a box recorded twice would read
        // "a|a" and not match.
        EXPECT_EQ(
            QString::fromStdString(s_db->scalar(
                "SELECT string_agg(motivo, '|') FROM korva_pcp.lote_entrada_nao_impresso" + onde)),
            c.motivo);
    }
    // One check after the loop covers the three runs, which share this printer.
    EXPECT_TRUE(m_impressora.trabalhos().isEmpty());
}

TEST_F(EtiquetaRegistros, AUnicodeFieldSendsTheWholeLabelAsOneText) {
    // 'Ação' as UTF-16LE hexadecimal digits.
    layoutRegistros(
        305, "SELECT '4100E700E3006F00' AS \"NOME\", 'x' AS \"OUTRO\" FROM generate_series(1, 2)",
        {{1, 0}, {2, 0}},
        {{1, "C", "^XA^FD", nullptr, 0, 0},
         {1, "U", "NOME", nullptr, 0, 0},
         {2, "V", "OUTRO", nullptr, 0, 0},
         {2, "C", "^FS^XZ", nullptr, 0, 0}});
    // The Unicode path must leave the folder unchanged too, as the comparison at the end checks.
    const QStringList antes = arquivosImpressao();
    const auto fim = executar(etiquetaImpressa(QStringLiteral("U1"), 305));
    EXPECT_TRUE(fim->retornoValidacaoTesteira());
    // All rows and fields, no line breaks, as UTF-8 with one line end.
    EXPECT_EQ(m_impressora.aguardarTrabalhos(1),
              QList<QByteArray>{QStringLiteral("^XA^FDAçãox^FS^XZ^XA^FDAçãox^FS^XZ\r\n").toUtf8()});
    EXPECT_EQ(arquivosImpressao(), antes);
}
