// Rendering of current-kind (ZPL) layouts against the demo database: the
// parameter set a layout is offered, binding by type, every failure text,
// placeholders, one label per row, and the bytes that reach a TCP printer.
#include "db/db.h"
#include "labels/conjunto_parametros.h"
#include "labels/erro_impressao.h"
#include "labels/modelo_zpl.h"
#include "labels/parametros_etiqueta.h"
#include "simulador_impressora.h"
#include "support/test_database.h"
#include "support/verificacao_etiqueta.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace korva::labels;
using korva::test::SimuladorImpressora;
using korva::test::TestDatabase;

namespace {

// Renders layouts straight through TParametrosEtiquetaList, without a label run. The database
// lasts for the whole suite, so layouts and box rows written by one test are still there in the
// next; the use log, the stored resolution and the connection are renewed for each test.
class EtiquetaZpl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The stored printer resolution is looked up by this station name. The variable belongs to
        // the whole process, so a test that changes it has to put it back.
        qputenv("ClientName", "ESTACAO01");
        s_db = std::make_unique<TestDatabase>("korva_demo_tpl");
        // Counts every recorded use of a layout (the column only keeps the last).
        s_db->exec(
            "CREATE TABLE public.uso_layout (id numeric);"
            "CREATE FUNCTION public.conta_uso() RETURNS trigger LANGUAGE plpgsql AS $$"
            " BEGIN INSERT INTO public.uso_layout VALUES (NEW.id_layout_exp); RETURN NEW; END $$;"
            "CREATE TRIGGER conta_uso AFTER UPDATE OF data_utilizacao ON korva_ven.layout_exp"
            " FOR EACH ROW EXECUTE FUNCTION public.conta_uso();");
    }
    // Runs after the last TearDown has closed the connection, and drops the database here instead
    // of at static destruction.
    static void TearDownTestSuite() { s_db.reset(); }
    void SetUp() override {
        // Opens the named connection for the code being tested; the tests' own statements go
        // through s_db.
        korva::db::connection(QString::fromLatin1(korva::db::kDataBase))
            .open(QString::fromStdString(s_db->connInfo()));
        // Tests change the resolution, so each starts again from code 1, the 203 dpi template.
        // Emptying the log makes usos() count from the start of the current test.
        s_db->exec("DELETE FROM public.uso_layout;"
                   "UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = '1';");
    }
    void TearDown() override {
        korva::db::connection(QString::fromLatin1(korva::db::kDataBase)).close();
    }

    // A current-kind layout of the test: statement and the three templates.
    static void layout(int id, const std::string& sql, const std::string& z203,
                       const std::string& z300 = "t300", const std::string& z600 = "t600") {
        // Dollar quoting lets statements and templates hold single quotes unescaped; they must not
        // contain $q$.
        const auto lit = [](const std::string& s) { return "$q$" + s + "$q$"; };
        // The upsert lets a test define an id again, as happens with 102 in two tests. On a
        // conflict just the statement and the three templates change; kind, active flag and
        // description stay as first inserted.
        s_db->exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, tipo, sql, ativo,"
                   " novo_layout, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)"
                   " VALUES (" +
                   std::to_string(id) + ", 'teste', 'CAIXA', " + lit(sql) + ", 1, 1, " + lit(z203) +
                   ", " + lit(z300) + ", " + lit(z600) +
                   ") ON CONFLICT (id_layout_exp) DO UPDATE SET sql = EXCLUDED.sql,"
                   " layout_etiqueta = EXCLUDED.layout_etiqueta,"
                   " layout_etiqueta_300dpi = EXCLUDED.layout_etiqueta_300dpi,"
                   " layout_etiqueta_600dpi = EXCLUDED.layout_etiqueta_600dpi");
    }
    // Number of uses recorded for the layout since SetUp emptied the log.
    static int usos(int id) {
        return std::stoi(s_db->scalar("SELECT count(*) FROM public.uso_layout WHERE id = " +
                                      std::to_string(id)));
    }
    // Prints and returns the failure's message, or a marker no message equals when the printing
    // went through. An exception of another type is not caught and fails the test.
    static QString falha(const TParametrosEtiquetaList& lista, const QString& porta, double id,
                         const QString& resolucao = QString()) {
        try {
            // The empty second argument selects the layout's own statement, and an empty
            // resolution the one stored for the station.
            lista.ImprimirEtiquetaZPL(porta, QString(), resolucao, id);
        } catch (const ErroImpressao& e) {
            return e.message();
        }
        return QStringLiteral("<sem falha>");
    }

    inline static std::unique_ptr<TestDatabase> s_db;
};

// A printer job as the simulator receives it: the text's bytes followed by one line end.
QByteArray linha(const char* texto) {
    return QByteArray(texto) + "\r\n";
}

} // namespace

TEST_F(EtiquetaZpl, DemoBoxLayoutReachesThePrinterAsTheTemplateWithTheRowsValues) {
    // Values chosen so that formatting shows: 18.4 must print as "18,400", 0.8 as "0,800" and the
    // dates day first.
    s_db->exec(
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao,"
        " sequencial_produto, peso, quantidade, data_validade, tara_total, id_linha_producao)"
        " VALUES (990001, '00000123001', '2026-12-15', 1, 18.4, 1, '2027-12-15', 0.8, 1)");
    // Company name and inspection number are read from the demo data instead of being repeated
    // here, so the test follows the data if they change.
    const std::string empresa =
        s_db->scalar("SELECT razao_social FROM korva_fis.empresa WHERE codigo_empresa = 1");
    const std::string sif =
        s_db->scalar("SELECT sif FROM korva_fis.empresa WHERE codigo_empresa = 1");
    const QString modelo = QString::fromStdString(
        s_db->scalar("SELECT layout_etiqueta FROM korva_ven.layout_exp WHERE id_layout_exp = 1"));

    TEtiqueta e;
    e.numeroCaixa = QStringLiteral("00000123001");
    e.pesoLiquido = 18.4L;
    TParametrosEtiquetaList lista;
    // Fills the list with the parameters that the given statement names, which is why it needs the
    // layout's SQL as well as the label record.
    montarParametrosEtiqueta(lista, e,
                             QString::fromStdString(s_db->scalar(
                                 "SELECT sql FROM korva_ven.layout_exp WHERE id_layout_exp = 1")),
                             0);
    SimuladorImpressora impressora;
    ASSERT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(), QString(), 1));

    // The expected label is the stored template with each marker replaced by hand, so the layout
    // can be redrawn without touching this test as long as it uses the same markers.
    QString esperado = modelo;
    // ID_TABELA_PCP has no value for this box and must print as nothing, not leave its marker
    // behind.
    const std::pair<const char*, QString> valores[] = {
        {"<<EMPRESA>>", QString::fromStdString(empresa)},
        {"<<SIF>>", QString::fromStdString(sif)},
        {"<<DESCRICAO>>", QStringLiteral("CONTRAFILÉ BOVINO CONGELADO")},
        {"<<CODIGO_PRODUTO>>", QStringLiteral("1001")},
        {"<<NUMERO_CAIXA>>", QStringLiteral("00000123001")},
        {"<<PESO_LIQUIDO>>", QStringLiteral("18,400")},
        {"<<TARA>>", QStringLiteral("0,800")},
        {"<<QUANTIDADE>>", QStringLiteral("1")},
        {"<<DATA_PRODUCAO>>", QStringLiteral("15/12/2026")},
        {"<<DATA_VALIDADE>>", QStringLiteral("15/12/2027")},
        {"<<LINHA>>", QStringLiteral("LINHA 01 - BALANÇA E LEITOR SERIAL")},
        {"<<ID_TABELA_PCP>>", QString()},
        {"<<CODIGO_BARRAS>>", QStringLiteral("00000123001")},
    };
    // A marker that is no longer in the template stops the test, since its replacement would
    // otherwise do nothing and go unnoticed.
    for (const auto& [marca, valor] : valores) {
        ASSERT_TRUE(esperado.contains(QLatin1String(marca))) << marca;
        esperado.replace(QLatin1String(marca), valor);
    }
    // The opposite check: a marker added to the template but not listed above would still be
    // standing here.
    ASSERT_FALSE(esperado.contains(QLatin1String("<<")));
    EXPECT_EQ(impressora.aguardarTrabalhos(1), QList<QByteArray>{esperado.toUtf8() + "\r\n"});
    // One row was printed, so one use is recorded.
    EXPECT_EQ(usos(1), 1);
}

TEST_F(EtiquetaZpl, OffersOnlyTheDeclaredNamesBoundByType) {
    // pg_typeof shows the type the server gave each parameter, which the printed values alone
    // would not tell. Names are written in mixed case on purpose: :peso and :PESO are one
    // parameter, as are :NUMERO_CAIXA and :numero_caixa.
    layout(101,
           "SELECT pg_typeof(:NUMERO_CAIXA)::text AS t_caixa, pg_typeof(:peso)::text AS t_peso,"
           " :numero_caixa AS caixa, :PESO AS peso, :MAQUINA AS maquina, :Empresa AS empresa,"
           " pg_typeof(:DATA)::text AS t_data, pg_typeof(:BANDA)::text AS t_banda",
           "<<T_CAIXA>>|<<T_PESO>>|<<CAIXA>>|<<PESO>>|<<PESO>>|<<MAQUINA>>|<<EMPRESA>>|<<T_DATA>>|"
           "<<T_BANDA>>|<<NADA>>");
    TEtiqueta e;
    e.numeroCaixa = QStringLiteral("123");
    e.pesoLiquido = 12.5L;
    e.idLinhaProducao = 2;
    e.banda = 2;
    TParametrosEtiquetaList lista;
    montarParametrosEtiqueta(lista, e,
                             QString::fromStdString(s_db->scalar(
                                 "SELECT sql FROM korva_ven.layout_exp WHERE id_layout_exp = 101")),
                             0);
    ASSERT_EQ(lista.Count(), 6); // NUMERO_CAIXA, PESO, MAQUINA, DATA, EMPRESA, BANDA
    EXPECT_EQ(lista.GetParam(QStringLiteral("numero_caixa"))->tipoDados, ftString);
    EXPECT_EQ(lista.GetParam(QStringLiteral("Peso"))->tipoDados, ftFloat);
    EXPECT_EQ(lista.GetParam(QStringLiteral("DATA"))->tipoDados, ftDateTime);
    EXPECT_EQ(lista.GetParam(QStringLiteral("BANDA"))->tipoDados, ftInteger);
    EXPECT_EQ(lista.GetParam(QStringLiteral("MAQUINA"))->valor, QVariant(QStringLiteral("1")));
    EXPECT_EQ(lista.GetParam(QStringLiteral("EMPRESA"))->valor.toDouble(), 1.0);
    // The statement does not name this parameter, so it was not added and the lookup gives null.
    EXPECT_EQ(lista.GetParam(QStringLiteral("ID_LOTE_ENTRADA")), nullptr);

    SimuladorImpressora impressora;
    ASSERT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(), QString(), 101));
    // Text travels untyped (resolved as text), the weight as numeric; PESO twice
    // replaced; a placeholder without a column stays as it is.
    EXPECT_EQ(impressora.aguardarTrabalhos(1),
              QList<QByteArray>{linha(
                  "text|numeric|123|12.5|12.5|1|1|timestamp without time zone|integer|<<NADA>>")});
}

// Runs one layout whose three templates differ in their prefix, so the printed text tells which
// was picked. The resolution comes from the argument if there is one, otherwise from the station's
// row.
TEST_F(EtiquetaZpl, ResolutionPicksTheTemplateAndAnyOtherIsAFailure) {
    layout(102, "SELECT :NUMERO_CAIXA AS caixa", "203:<<CAIXA>>", "300:<<CAIXA>>", "600:<<CAIXA>>");
    TParametrosEtiquetaList lista;
    lista.Add(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("7"), ftString);
    SimuladorImpressora impressora;
    struct Caso {
        const char* estacao; // resolution stored for the station
        const char* argumento;
        const char* esperado; // nullptr: a failure naming the resolution, nothing printed
    };
    // The argument wins over the station both ways: "1" with "3" prints the 600 dpi template, and
    // "1" with "4" fails although the station's own code is valid. An empty code stored for the
    // station is a failure as well, unlike a station with no row at all, which is tried after the
    // loop.
    const Caso casos[] = {
        {"1", "", "203:7"},  {"2", "", "300:7"},  {"3", "", "600:7"}, {"4", "", nullptr},
        {"1", "4", nullptr}, {"1", "3", "600:7"}, {"", "", nullptr},
    };
    // Collects the jobs in print order over the whole test; a failing case adds nothing, so a
    // stray job would shift the final comparison.
    QList<QByteArray> esperados;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estacao) + "/" + c.argumento);
        s_db->exec(
            std::string("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = '") +
            c.estacao + "'");
        if (c.esperado) {
            EXPECT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(),
                                                  QLatin1String(c.argumento), 102));
            esperados << linha(c.esperado);
        } else {
            // The message names the code that was really used: the argument, or the station's when
            // the argument is empty.
            const QString usada =
                *c.argumento ? QLatin1String(c.argumento) : QLatin1String(c.estacao);
            EXPECT_EQ(falha(lista, impressora.endereco(), 102, QLatin1String(c.argumento)),
                      QStringLiteral("Resolução da impressora (") + usada +
                          QStringLiteral(") não prevista para o Layout Etiqueta (102). Informe 1 "
                                         "(203 dpi), 2 (300 dpi) ou 3 (600 dpi) nos parâmetros da "
                                         "balança. Etiqueta não impressa!"));
        }
    }
    // A station without scale parameters prints with the 203 dpi code.
    qputenv("ClientName", "OUTRAESTACAO");
    // EXPECT and not ASSERT, so a wrong result still reaches the line that restores the station
    // name.
    EXPECT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(), QString(), 102));
    qputenv("ClientName", "ESTACAO01");
    esperados << linha("203:7");
    // The station's row is the session company's: under a company without
    // one, the 203 dpi code again.
    s_db->exec("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = '3'");
    // The company is state of the database session, so it is set through korva::db::Query and not
    // through s_db, which would change another session.
    const auto empresaDaSessao = [](int empresa) {
        korva::db::Query q;
        q.sql().add(QStringLiteral("select korva.pkg_korva_set_empresa(%1)").arg(empresa));
        q.open();
    };
    // Company 99 has no row for the station, so the stored code 3 must not be found and the 203
    // dpi template prints.
    empresaDaSessao(99);
    EXPECT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(), QString(), 102));
    // Back under company 1 the same row is visible again and code 3 selects 600 dpi; this also
    // restores the session.
    empresaDaSessao(1);
    EXPECT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(), QString(), 102));
    esperados << linha("203:7") << linha("600:7");
    // Seven jobs: four from the table, one for the other station and two for the companies.
    EXPECT_EQ(impressora.aguardarTrabalhos(int(esperados.size())), esperados);
    // Each successful print left one use, and the three failures left none.
    EXPECT_EQ(usos(102), int(esperados.size()));
}

TEST_F(EtiquetaZpl, OneLabelPerRowWithItsUseRecordedAndUnicodePlaceholders) {
    // Three rows give three labels, numbered in the box text. DESCRICAO holds UTF-16LE hexadecimal
    // digits, which the UNICODE marker turns into "A-".
    layout(103,
           "SELECT n AS numero, :NUMERO_CAIXA || '-' || n AS caixa, '4100' || '2D00' AS descricao"
           " FROM generate_series(1, 3) n WHERE :PESO > 0 ORDER BY n",
           "<<CAIXA>> <<UNICODE DESCRICAO>> <<unicode DESCRICAO>>");
    TParametrosEtiquetaList lista;
    lista.Add(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("C"), ftString);
    lista.Add(QStringLiteral("PESO"), 1.5, ftFloat);
    SimuladorImpressora impressora;
    ASSERT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(), QString(), 103));
    // Only the exact spelling is looked for; once found, every case is replaced.
    EXPECT_EQ(impressora.aguardarTrabalhos(3),
              (QList<QByteArray>{linha("C-1 A- A-"), linha("C-2 A- A-"), linha("C-3 A- A-")}));
    // The use is recorded per printed row, not once per call.
    EXPECT_EQ(usos(103), 3);

    // No row: nothing printed, nothing recorded, and the box is told not printed.
    lista.GetParam(QStringLiteral("PESO"))->valor = 0.0;
    // A weight of 0 makes the condition :PESO > 0 false for each row, so the statement runs
    // without returning anything.
    EXPECT_EQ(falha(lista, impressora.endereco(), 103),
              QStringLiteral("O Comando SQL do Layout Etiqueta (103) não retornou dados para esta "
                             "caixa. Etiqueta não impressa!"));
    EXPECT_EQ(usos(103), 3);

    // The fixed statement replaces the layout's own.
    ASSERT_TRUE(lista.ImprimirEtiquetaZPL(impressora.endereco(),
                                          QStringLiteral("SELECT :numero_caixa AS caixa, "
                                                         "'5A00' AS descricao"),
                                          QString(), 103));
    // The given statement has no :PESO although the list still holds it, so a surplus parameter
    // does no harm. value(3) gives an empty job instead of asserting if the fourth never came.
    EXPECT_EQ(impressora.aguardarTrabalhos(4).value(3), linha("C Z Z"));
}

TEST_F(EtiquetaZpl, EveryFailureHasItsOperatorTextAndPrintsNothing) {
    // LOTE is asked for by the statement but not in the list below, which must fail before
    // anything is printed.
    layout(104, "SELECT :NUMERO_CAIXA AS caixa, :LOTE AS lote", "<<CAIXA>>");
    // Blanks and line breaks alone count as an empty statement.
    layout(105, "  \n ", "x");
    // Layouts 106 to 108 each leave blank the template that their check selects, by the station's
    // code 1 or by the argument, so the message has to name the right resolution.
    layout(106, "SELECT :NUMERO_CAIXA AS caixa", "", " ", "x");
    layout(107, "SELECT :NUMERO_CAIXA AS caixa", "x", "", "");
    layout(108, "SELECT 1 AS um", "x", "x", "");
    // Defined again because another test gives 102 other templates and the order of the tests must
    // not matter.
    layout(102, "SELECT :NUMERO_CAIXA AS caixa", "203:<<CAIXA>>");
    TParametrosEtiquetaList lista;
    lista.Add(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("7"), ftString);
    SimuladorImpressora impressora;
    const QString porta = impressora.endereco();
    EXPECT_EQ(falha(lista, porta, 104),
              QStringLiteral("Parâmetro (LOTE) informado no SQL do Layout de Etiqueta (104) não "
                             "previsto na Rotina de Impressão"));
    EXPECT_EQ(falha(lista, porta, 999),
              QStringLiteral("Layout Etiqueta (999) não localizado. Por favor verifique."));
    EXPECT_EQ(falha(lista, porta, 3), // the demo's record-kind layout is not current kind
              QStringLiteral("Layout Etiqueta (3) não localizado. Por favor verifique."));
    // The empty statement is reported although the layout has a template.
    EXPECT_EQ(falha(lista, porta, 105),
              QStringLiteral("O campo Comando SQL do Layout Etiqueta (105) está vazio. Por favor "
                             "verifique."));
    EXPECT_EQ(falha(lista, porta, 106),
              QStringLiteral("O campo Código ZPL 203 dpi do Layout Etiqueta (106) está vazio. Por "
                             "favor verifique."));
    EXPECT_EQ(falha(lista, porta, 107, QStringLiteral("2")),
              QStringLiteral("O campo Código ZPL 300 dpi do Layout Etiqueta (107) está vazio. Por "
                             "favor verifique."));
    EXPECT_EQ(falha(lista, porta, 108, QStringLiteral("3")),
              QStringLiteral("O campo Código ZPL 600 dpi do Layout Etiqueta (108) está vazio. Por "
                             "favor verifique."));

    // Text that is no number cannot be bound as ftFloat. The message gives the value and the
    // type's number, here 6.
    TParametrosEtiquetaList errada;
    errada.Add(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("abc"), ftFloat);
    EXPECT_EQ(falha(errada, porta, 102),
              QStringLiteral("Atenção Problemas no parâmetro NUMERO_CAIXA com valor abc e tipo de "
                             "dados 6"));
    // An unknown type fails even with a null value, which prints as nothing and so leaves two
    // blanks in the message.
    TParametrosEtiquetaList tipoDesconhecido;
    tipoDesconhecido.Add(QStringLiteral("NUMERO_CAIXA"), QVariant(), 99);
    EXPECT_EQ(falha(tipoDesconhecido, porta, 102),
              QStringLiteral("Atenção Problemas no parâmetro NUMERO_CAIXA com valor  e tipo de "
                             "dados 99"));

    // A printer that refuses: the port's message, unchanged.
    SimuladorImpressora recusa(QStringLiteral("refuse"));
    // The address appears within the message, so the text is built around the one this simulator
    // was given.
    EXPECT_EQ(falha(lista, recusa.endereco(), 102),
              QStringLiteral("Problemas ao abrir conexão com a porta ") + recusa.endereco() +
                  QStringLiteral(" da impressora !"));

    // Nothing of the failed renderings reached the printer.
    ASSERT_TRUE(lista.ImprimirEtiquetaZPL(porta, QString(), QStringLiteral("1"), 102));
    // Had an earlier failure sent something, that job would stand before this one in the list.
    EXPECT_EQ(impressora.aguardarTrabalhos(1), QList<QByteArray>{linha("203:7")});
    // Layout 102 was tried three times before without success, and none of these attempts counted
    // as a use.
    EXPECT_EQ(usos(102), 1);
}

// Plain TEST without the fixture: preencherModelo works on strings alone and needs neither
// database nor printer.
TEST(ModeloZpl, ValuesPrintAsTextAndAreFilledOnce) {
    struct Caso {
        const char* nome;
        QString modelo;
        // Column name and value, in the order of the row.
        std::vector<std::pair<QString, QString>> colunas;
        QString esperado;
    };
    // A value's '^' is written _5E and its '~' _7E, and the field gets a ^FH so the printer
    // decodes them. Once a field has ^FH, a plain underscore in it would start an escape, so "x_y"
    // becomes "x_5Fy", whereas "Suína_1" in a field without ^FH stays as it is. Outside field data
    // there are no escapes, so the characters are dropped: "2^XZ" in ^PQ becomes "2XZ". In
    // "<<<<A>>" the inner marker is filled and the first "<<" remains.
    const Caso casos[] = {
        {"plain value, field untouched",
         QStringLiteral("^XA^FO1,1^FD<<A>>^FS^XZ"),
         {{QStringLiteral("A"), QStringLiteral("Suína_1")}},
         QStringLiteral("^XA^FO1,1^FDSuína_1^FS^XZ")},
        {"caret, tilde and backslash escaped, ^FH added",
         QStringLiteral("^XA^FO1,1^FDLeitura: <<A>> <<B>>^FS^XZ"),
         {{QStringLiteral("A"), QStringLiteral("^XZ~JR\\\\")},
          {QStringLiteral("B"), QStringLiteral("x_y")}},
         QStringLiteral("^XA^FO1,1^FH_^FDLeitura: _5EXZ_7EJR_5C_5C x_5Fy^FS^XZ")},
        {"field with its own ^FH and indicator",
         QStringLiteral("^FO1,1^FH#^FD<<A>>^FS^FO2,2^FD<<B>>^FS"),
         {{QStringLiteral("A"), QStringLiteral("a#b_c")},
          {QStringLiteral("B"), QStringLiteral("d")}},
         QStringLiteral("^FO1,1^FH#^FDa#23b_c^FS^FO2,2^FDd^FS")},
        {"value holding a placeholder is not filled again",
         QStringLiteral("^FD<<A>>|<<B>>^FS"),
         {{QStringLiteral("A"), QStringLiteral("<<B>>")},
          {QStringLiteral("B"), QStringLiteral("b")}},
         QStringLiteral("^FD<<B>>|b^FS")},
        {"command argument loses caret and tilde",
         QStringLiteral("^XA^PQ<<Q>>^FD<<Q>>^FS^XZ"),
         {{QStringLiteral("Q"), QStringLiteral("2^XZ")}},
         QStringLiteral("^XA^PQ2XZ^FH_^FD2_5EXZ^FS^XZ")},
        {"unicode placeholder escaped as well",
         QStringLiteral("^FD<<UNICODE D>>^FS"),
         {{QStringLiteral("D"), QStringLiteral("5E007E00")}},
         QStringLiteral("^FH_^FD_5E_7E^FS")},
        {"unknown and inexact placeholders stay; found ones fill every case",
         QStringLiteral("^FD<<NADA>> <<a>> <<A>> <<<<A>>^FS"),
         {{QStringLiteral("A"), QStringLiteral("1")}},
         QStringLiteral("^FD<<NADA>> 1 1 <<1^FS")},
        {"raw printer commands of the template kept",
         QStringLiteral("~JA^XA~SD20^FD<<A>>^FS^XZ"),
         {{QStringLiteral("A"), QStringLiteral("~")}},
         QStringLiteral("~JA^XA~SD20^FH_^FD_7E^FS^XZ")},
        {"the template's own command character (^CC) escaped and stripped like '^'",
         QStringLiteral("^XA^CC+\n+FO1,1+FD<<A>>+FS+PQ<<Q>>+XZ"),
         {{QStringLiteral("A"), QStringLiteral("x+FSy^z")},
          {QStringLiteral("Q"), QStringLiteral("2+XZ")}},
         QStringLiteral("^XA^CC+\n+FO1,1+FH_+FDx_2BFSy_5Ez+FS+PQ2XZ+XZ")},
        {"the template's own control character (~CT) escaped like '~'",
         QStringLiteral("~CT#^XA^FO1,1^FD<<A>>^FS^XZ"),
         {{QStringLiteral("A"), QStringLiteral("a#JAb")}},
         QStringLiteral("~CT#^XA^FO1,1^FH_^FDa_23JAb^FS^XZ")},
        {"a field's own ^FH whose indicator is a control character: a special character is "
         "left out, since no escape can be written",
         QStringLiteral("~CT_^XA^FO1,1^FH^FD<<A>>^FS"),
         {{QStringLiteral("A"), QStringLiteral("a^b")}},
         QStringLiteral("~CT_^XA^FO1,1^FH^FDab^FS")},
        {"a command character '_' moves the added ^FH's indicator off it",
         QStringLiteral("^CC_\n_XA_FO1,1_FD<<A>>_FS_XZ"),
         {{QStringLiteral("A"), QStringLiteral("x_y")}},
         QStringLiteral("^CC_\n_XA_FO1,1_FH#_FDx#5Fy_FS_XZ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Compares the exact ZPL, so the place where ^FH is inserted counts too, not just the
        // printed result.
        EXPECT_EQ(preencherModelo(c.modelo, c.colunas), c.esperado);
    }
}

// The text a printer prints for each field of a filled template: the data
// from ^FD to ^FS, with the ^FH escapes decoded (the field's indicator, '_'
// when its ^FH names none). A '^' or '~' left raw in the data would be a
// command, not text: such a field reads as "<comando>".
QStringList textosImpressos(const QString& zpl) {
    QStringList textos;
    // Start of the text that belongs to the current field, just behind the previous ^FS; it keeps
    // a ^FH of one field from being applied to the next.
    qsizetype inicioCampo = 0;
    for (qsizetype fd = zpl.indexOf(QLatin1String("^FD")); fd >= 0;
         fd = zpl.indexOf(QLatin1String("^FD"), inicioCampo)) {
        // A field that is never closed gives -1 here and is read to the end of the text.
        const qsizetype fs = zpl.indexOf(QLatin1String("^FS"), fd);
        // Length is the end minus the start minus the three characters of ^FD: with fd 0 and fs 6,
        // "^FDabc^FS" gives 3 characters.
        const QString dados = zpl.mid(fd + 3, (fs < 0 ? zpl.size() : fs) - fd - 3);
        const QString prefixo = zpl.mid(inicioCampo, fd - inicioCampo);
        const qsizetype fh = prefixo.lastIndexOf(QLatin1String("^FH"));
        // Must move on before the continue statements below, or the loop would find the same ^FD
        // again without end.
        inicioCampo = fs < 0 ? zpl.size() : fs + 3;
        if (dados.contains(QLatin1Char('^')) || dados.contains(QLatin1Char('~'))) {
            textos << QStringLiteral("<comando>");
            continue;
        }
        // Without ^FH the data prints literally, so "x_5E" stays those four characters.
        if (fh < 0) {
            textos << dados;
            continue;
        }
        // The character after ^FH is the indicator unless a new command starts there. In "^FH^FD"
        // the prefix ends right after ^FH, and the substituted '^' leads to the default '_'.
        const QChar depois = fh + 3 < prefixo.size() ? prefixo[fh + 3] : QLatin1Char('^');
        const QChar indicador = depois == QLatin1Char('^') ? QLatin1Char('_') : depois;
        QString texto;
        for (qsizetype i = 0; i < dados.size(); ++i) {
            bool hexa = false;
            // At the end of the data mid returns fewer than two characters, and one digit alone
            // would still parse; the bound in the next condition rules that out.
            const int byte = dados.mid(i + 1, 2).toInt(&hexa, 16);
            // In "A_5EB" the indicator is followed by 5E, which gives '^', and the index skips
            // both digits so that B comes next. An indicator without two hexadecimal digits after
            // it is copied as text.
            if (dados[i] == indicador && hexa && i + 2 < dados.size()) {
                texto += QChar(byte);
                i += 2;
            } else {
                texto += dados[i];
            }
        }
        textos << texto;
    }
    return textos;
}

// Whatever the values hold, every field prints its template's text with the
// values in place: the template's own '_' and '\' around values, and the
// '^' and '~' a template writes as escapes in a field of its own ^FH.
TEST(ModeloZpl, FieldsPrintTheirTemplateTextWithTheValuesInPlace) {
    // Holds the characters that have a meaning in ZPL or in the filling: caret, tilde, backslash
    // and underscore.
    const QString especiais = QStringLiteral("x^y~z\\w_v");
    // Each template is filled with one column, A.
    const struct {
        const char* nome;
        QString modelo, valorA;
        // One entry per field, in template order, as textosImpressos returns them.
        QStringList impressos;
    } casos[] = {
        {"underscore of the template in a field that needs escapes",
         QStringLiteral("^XA^FO1,1^A0N,20,20^FDLOTE_2024 <<A>>^FS^XZ"), QStringLiteral("x^y"),
         {QStringLiteral("LOTE_2024 x^y")}},
        {"template text with underscore and backslash around values",
         QStringLiteral("^FO1,1^FD_\\ <<A>> _fim\\_^FS"), especiais,
         {QStringLiteral("_\\ ") + especiais + QStringLiteral(" _fim\\_")}},
        {"template with its own ^FH writing caret and tilde",
         QStringLiteral("^FO1,1^FH_^FDA_5EB_7E <<A>> C_5F^FS"), especiais,
         {QStringLiteral("A^B~ ") + especiais + QStringLiteral(" C_")}},
        {"template with its own indicator",
         QStringLiteral("^FO1,1^FH\\^FD\\5Edir_x <<A>>^FS"), especiais,
         {QStringLiteral("^dir_x ") + especiais}},
        {"only the field that holds a special value is escaped",
         QStringLiteral("^FO1,1^FD_<<A>>_^FS^FO1,40^FDx_5E^FS"), QStringLiteral("^"),
         {QStringLiteral("_^_"), QStringLiteral("x_5E")}},
    };
    // Fills the template and reads it back as a printer would, so it checks the meaning and not
    // the spelling of the escapes. In "LOTE_2024 <<A>>" the value x^y brings in a ^FH, and an
    // underscore left plain would turn "_20" into a blank; the template's own text has to be
    // escaped along with the value.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString zpl = preencherModelo(c.modelo, {{QStringLiteral("A"), c.valorA}});
        EXPECT_EQ(textosImpressos(zpl), c.impressos) << zpl.toStdString();
    }
}

// Runs the error label end to end with a reading made of printer commands: ^XZ would end the label
// early and ~JR would reset the printer.
TEST_F(EtiquetaZpl, BadlyFramedReadingOnTheErrorLabelPrintsAsText) {
    s_db->exec("INSERT INTO korva_pcp.producao_automatica (id_producao_automatica,"
               " id_linha_producao, data_producao, data_criacao, string_plc, mensagem_erro)"
               " VALUES (990501, 1, now(), now(), '^XZ~JR', 'ERROR_0001 leitura inválida')");
    TParametrosEtiquetaList lista;
    // The same number as the row's id, passed as text; the error layout finds the reading by it.
    lista.Add(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("990501"), ftString);
    SimuladorImpressora impressora;
    ASSERT_TRUE(
        lista.ImprimirEtiquetaZPL(impressora.endereco(), QString(), QStringLiteral("1"), 2));
    const QList<QByteArray> trabalhos = impressora.aguardarTrabalhos(1);
    // Stops here on a wrong count, since the next line takes the first job by index.
    ASSERT_EQ(trabalhos.size(), 1);
    const QByteArray& zpl = trabalhos[0];
    // The added ^FH_ stands right before ^FD, and the caret and tilde of the reading have become
    // _5E and _7E.
    EXPECT_TRUE(zpl.contains("^FO30,340^FB752,2,0,L,0^A0N,26,26^FH_^FDLeitura: _5EXZ_7EJR^FS"))
        << zpl.constData();
    // The label ends only where the layout ends it, and no reset reached the printer.
    EXPECT_EQ(zpl.count("^XZ"), 1);
    // Together with the count of one, this places the only ^XZ at the very end of the job.
    EXPECT_TRUE(zpl.endsWith("^XZ\r\n"));
    EXPECT_FALSE(zpl.contains("~JR"));
    // The shared label check reports by text, so an empty result means it found nothing to object
    // to for this box number.
    EXPECT_EQ(korva::test::verificarEtiqueta(zpl, QStringLiteral("990501")), "");
}
