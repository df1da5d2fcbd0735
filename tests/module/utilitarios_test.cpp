/*
 * Runs the module's utility functions against a live PostgreSQL database: a test plants rows
 * through the fixture's exec, calls the function, and reads what is left through scalar. The
 * functions take the company, role and time zone from the database session, so tests that change
 * one of these put it back before they end (company 1, reset role, reset time zone). The list
 * tests work on keys 31 to 33 and clear them at the end. The last two suites need no database:
 * they check the station name taken from the environment and the decoding of hex text.
 */
#include "module/utilitarios.h"
#include "module_fixture.h"

#include <QBuffer>
#include <QImage>
#include <unistd.h>

using korva::db::Query;

class Utilitarios : public ModuleDbTest {};

TEST_F(Utilitarios, NomeEmpresaUpperCasesOnlyAsciiLettersAndAnswersTodasForNoCompany) {
    // A row 71 already in the table would be kept with its own name, and the comparison below
    // would then see that name.
    exec(QStringLiteral("insert into korva_fis.empresa (codigo_empresa, razao_social) "
                        "values (71, 'Frigorífico São João ltda') on conflict do nothing"));
    // The accented letters keep their case, so "Frigorífico" gives "FRIGORíFICO"; a full Unicode
    // upper-casing, with Í and Ã, would fail here.
    EXPECT_EQ(NomeEmpresa(71), QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    EXPECT_EQ(NomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3), QStringLiteral("<Todas>"));
}

TEST_F(Utilitarios, ProximoSequencialTrimsTheNameAndWordsEveryFailureTheSameWay) {
    const double a = ProximoSequencial(QStringLiteral("  KORVA_PCP.SQ_LOTE_ENTRADA  "));
    // The padded upper-case name and this plain one must reach the same sequence. The difference
    // of exactly 1 also needs nobody else to draw from it between the two calls.
    const double b = ProximoSequencial(QStringLiteral("korva_pcp.sq_lote_entrada"));
    EXPECT_EQ(b, a + 1);

    // The message carries the trimmed name, so " korva_pcp.nao_existe " loses its outer blanks,
    // while the empty name leaves two blanks in a row after "Sequence". The second case begins
    // with a sequence that does exist, so it fails only if the whole text is taken as one name.
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {QStringLiteral(" korva_pcp.nao_existe "), QStringLiteral("Sequence korva_pcp.nao_existe não existe!")},
        {QStringLiteral("korva_pcp.sq_lote_entrada; drop table korva_pcp.lote_entrada"),
         QStringLiteral("Sequence korva_pcp.sq_lote_entrada; drop table korva_pcp.lote_entrada não existe!")},
        {QStringLiteral(""), QStringLiteral("Sequence  não existe!")},
    };
    for (const auto& c : cases) {
        try {
            ProximoSequencial(c.name);
            ADD_FAILURE() << "no error for " << c.name.toStdString();
        } catch (const EKorvaError& e) {
            // what() holds UTF-8 bytes; decoding them first lets "não" compare as text.
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
    }
    // the name was bound, not run
    EXPECT_EQ(scalar(QStringLiteral("select (to_regclass('korva_pcp.lote_entrada') is not null)::int")), "1");
}

TEST_F(Utilitarios, EmpresaAtualFollowsTheSessionCompany) {
    exec(QStringLiteral("select korva.pkg_korva_set_empresa(12)"));
    EXPECT_EQ(EmpresaAtual(), 12);
    // A second company shows that the answer follows the session: a value remembered from the
    // first call would still be 12.
    exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
    EXPECT_EQ(EmpresaAtual(), 1);
}

TEST_F(Utilitarios, UsuarioAtualIsTheLoginEvenUnderARole) {
    EXPECT_EQ(UsuarioAtual(), QStringLiteral("postgres"));
    // In PostgreSQL, set role changes current_user but not session_user, so a function built on
    // current_user would answer korva_user here.
    exec(QStringLiteral("set role korva_user"));
    EXPECT_EQ(UsuarioAtual(), QStringLiteral("postgres"));
    exec(QStringLiteral("reset role"));
}

TEST_F(Utilitarios, DataServidorIsTheServerClock) {
    // The zone is five hours ahead of UTC, so an answer given in UTC would miss the expected time
    // by 18000 seconds, far beyond the tolerance.
    exec(QStringLiteral("set time zone interval '+05:00' hour to minute"));
    const QDateTime servidor = DataServidor();
    const QDateTime esperado = QDateTime::currentDateTimeUtc().addSecs(5 * 3600);
    // Rebuilding the expected value from its date and time drops the UTC mark and keeps the clock
    // digits, now read as local time. The tolerance covers the run time and a small difference
    // between the two machines' clocks.
    EXPECT_LT(qAbs(servidor.toSecsSinceEpoch() -
                   QDateTime(esperado.date(), esperado.time()).toSecsSinceEpoch()),
              120);
    exec(QStringLiteral("reset time zone"));
}

TEST_F(Utilitarios, LogotipoEmpresaIsNullWithoutALogoAndTheImageWithOne) {
    // An existing company 5 is kept as it is, so the first check relies on that row having no
    // logo.
    exec(QStringLiteral("insert into korva_fis.empresa (codigo_empresa, razao_social) "
                        "values (5, 'Cinco') on conflict do nothing"));
    exec(QStringLiteral("select korva.pkg_korva_set_empresa(5)"));
    EXPECT_TRUE(LogotipoEmpresa().isNull());

    // Unequal sides make a swap of width and height visible in the size check.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    // The buffer writes straight into png, which holds the complete encoded image once save
    // returns.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    Query q;
    q.sql().add(QStringLiteral("update korva_fis.empresa set logotipo = :logo where codigo_empresa = 5"));
    // The image is bound as bytes because PNG data contains zero bytes and others that would not
    // survive as SQL text.
    q.setBytes(QStringLiteral("logo"), png);
    q.execSql();
    const QImage logo = LogotipoEmpresa();
    EXPECT_EQ(logo.size(), QSize(8, 4));

    exec(QStringLiteral("select korva.pkg_korva_set_empresa(999)"));
    EXPECT_TRUE(LogotipoEmpresa().isNull()); // no such company: no logo, no error
    // Without this, company 999, which has no row, would stay current for whatever runs next on
    // the session.
    exec(QStringLiteral("select korva.pkg_korva_set_empresa(1)"));
}

TEST_F(Utilitarios, BuscaCampoBindsTheKeyAsTextAndAcceptsOnlyIdentifiers) {
    exec(QStringLiteral("create table public.busca (id numeric, nome text, estacao text, idioma int)"));
    // Both rows have id 7 and differ in idioma, so the key alone cannot choose: the extra filter
    // has to pick "seven" (3) or "sete" (1).
    exec(QStringLiteral("insert into public.busca values (7, 'sete', 'est01', 1), (7, 'seven', 'est01', 3)"));

    EXPECT_EQ(BuscaCampo(QStringLiteral("public.busca"), QStringLiteral("nome"),
                         QStringLiteral("id"), 7, QStringLiteral("idioma = 3"))
                  .toString(),
              QStringLiteral("seven"));
    // Unquoted names fold to lower case in PostgreSQL, so upper-case ones find the same table and
    // columns. The key may be a function call on a column: upper(ESTACAO) turns the stored "est01"
    // into "EST01", which matches the bound value.
    EXPECT_EQ(BuscaCampo(QStringLiteral("PUBLIC.BUSCA"), QStringLiteral("NOME"),
                         QStringLiteral("upper(ESTACAO)"), QStringLiteral("EST01"),
                         QStringLiteral("IDIOMA = 1"))
                  .toString(),
              QStringLiteral("sete"));
    // No row has id 8, and that gives a null value rather than an exception. The call also leaves
    // out the filter and passes the key as a double against a numeric column.
    EXPECT_TRUE(BuscaCampo(QStringLiteral("public.busca"), QStringLiteral("nome"),
                           QStringLiteral("id"), 8.0)
                    .isNull());

    // Each entry spoils one argument and leaves the others valid, so the refusal can be traced to
    // it: first the table, then the field, then the key, then the filter twice. The filter "1=1)
    // or (1=1" has balanced parentheses overall but closes one it did not open.
    const struct {
        const char* table;
        const char* field;
        const char* key;
        const char* filter;
    } refused[] = {
        {"public.busca; drop table public.busca", "nome", "id", ""},
        {"public.busca", "nome from public.busca --", "id", ""},
        {"public.busca", "nome", "id = id or 1", ""},
        {"public.busca", "nome", "id", "1=1) or (1=1"},
        {"public.busca", "nome", "id", "idioma = 3; delete from public.busca"},
    };
    for (const auto& r : refused)
        EXPECT_THROW(BuscaCampo(QString::fromUtf8(r.table), QString::fromUtf8(r.field),
                                QString::fromUtf8(r.key), 7, QString::fromUtf8(r.filter)),
                     EKorvaError)
            << r.table << " / " << r.field << " / " << r.key << " / " << r.filter;
    // Both rows are still there, so neither the drop nor the delete inside the refused texts was
    // run.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from public.busca")), "2");
}

TEST_F(Utilitarios, BuscaConfigReadsOneColumnOrNullWhenTheTableIsEmpty) {
    // The table has to be empty for the null check, and the single row inserted afterwards is then
    // the one that must be read.
    exec(QStringLiteral("delete from korva.config_korva"));
    EXPECT_TRUE(BuscaConfig(QStringLiteral("utiliza_rendimento")).isNull());
    exec(QStringLiteral("insert into korva.config_korva (utiliza_rendimento) values (1)"));
    EXPECT_EQ(BuscaConfig(QStringLiteral("UTILIZA_RENDIMENTO")).toInt(), 1);
    // The trailing -- would turn the rest of a statement built around this text into a comment; a
    // text that is not a plain column name must raise the error instead.
    EXPECT_THROW(BuscaConfig(QStringLiteral("1 from pg_shadow --")), EKorvaError);
}

TEST_F(Utilitarios, InsereClausulaInFilesEachTypeInItsColumn) {
    // Rows left under key 31 by an earlier run would otherwise appear in the joined text and in
    // the count of 5.
    ExcluiClausulaIn(31);
    InsereClausulaIn(31, QVariant::fromValue(int(42)));
    InsereClausulaIn(31, QVariant::fromValue(12.5));
    InsereClausulaIn(31, QVariant::fromValue(QDateTime(QDate(2026, 12, 14), QTime(8, 30))));
    InsereClausulaIn(31, QVariant::fromValue(QDate(2026, 1, 2)));
    InsereClausulaIn(31, QStringLiteral("texto"));
    // coalesce shows the first filled column among numero, data and caracter, so the text tells
    // where a value was filed; the plain date comes back as midnight. row_number has no order of
    // its own, so the expected sequence rests on the rows being read in the order they were
    // inserted.
    EXPECT_EQ(scalar(QStringLiteral(
                  "select string_agg(coalesce(numero::text, to_char(data, 'DD/MM/YYYY HH24:MI'), "
                  "caracter), '|' order by id) from (select row_number() over () id, * from "
                  "korva.clausula_in where chave = 31) x")),
              "42|12.5|14/12/2026 08:30|02/01/2026 00:00|texto");

    // The value 5 would fit in an int, so it is the variant's type, 64-bit or unsigned, that is
    // refused, not its size.
    const QVariant invalid[] = {QVariant(), QVariant::fromValue(true),
                                QVariant::fromValue(qlonglong(5)),
                                QVariant::fromValue(quint32(5)),
                                QVariant::fromValue(QStringList{QStringLiteral("a")})};
    for (const QVariant& v : invalid) {
        try {
            InsereClausulaIn(31, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const EKorvaError& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    // The five accepted rows are still alone: a refused value leaves no row behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from korva.clausula_in where chave = 31")), "5");
    ExcluiClausulaIn(31);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from korva.clausula_in where chave = 31")), "0");
}

TEST_F(Utilitarios, SubstituiClausulaInLeavesWhatDeleteThenInsertLeaveInOneStatement) {
    // Sorting by text under collation "C" is plain byte order, so the result does not depend on
    // the database's locale: "12.5" comes before "123456789" because "." sorts before "3". Dates
    // sort by year first, and the outer coalesce turns a key without rows into an empty text. %1
    // takes the key.
    const QString lista = QStringLiteral(
        "select coalesce(string_agg(coalesce(numero::text, to_char(data, 'DD/MM/YYYY HH24:MI'), "
        "caracter), '|' order by coalesce(numero::text, to_char(data, 'YYYYMMDDHH24MI'), "
        "caracter) collate \"C\"), '') from korva.clausula_in where chave = %1");
    ExcluiClausulaIn(32);
    // Key 32 starts with a 7 that the first case must remove; key 33 holds an 8 that must outlast
    // the whole loop.
    InsereClausulaIn(32, QVariant::fromValue(int(7)));
    InsereClausulaIn(33, QVariant::fromValue(int(8)));

    // 123456789.0 must come back digit for digit; a conversion to six significant digits would
    // store 123457000. The empty text is a row of its own and sorts first, which gives the second
    // list its leading "|".
    struct Case {
        QVariantList valores;
        QString lista;
    } cases[] = {
        // the previous list goes, the new one comes, another key stays
        {{QVariant::fromValue(123456789.0), QVariant::fromValue(int(42)),
          QVariant::fromValue(12.5)},
         QStringLiteral("12.5|123456789|42")},
        // every column, and texts that would break an array literal
        {{QVariant::fromValue(QDateTime(QDate(2026, 12, 14), QTime(8, 30))),
          QVariant::fromValue(QDate(2026, 1, 2)), QStringLiteral("a,\"b\"}{\\c"),
          QVariant::fromValue(QByteArray("texto")), QStringLiteral("")},
         QStringLiteral("|02/01/2026 00:00|14/12/2026 08:30|a,\"b\"}{\\c|texto")},
        // an empty list leaves the key empty
        {{}, QString()},
    };
    // The key is not cleared between cases, so each one replaces what the one before left; the
    // empty list has five rows to remove.
    for (const auto& c : cases) {
        SubstituiClausulaIn(32, c.valores);
        EXPECT_EQ(scalar(lista.arg(32)), c.lista.toStdString());
        EXPECT_EQ(scalar(lista.arg(33)), "8");
    }

    SubstituiClausulaIn(32, {QVariant::fromValue(int(1))});
    // The first list puts a valid 2 before the null value: one bad element must refuse the whole
    // list, not just the part from there on.
    const QVariantList invalid[] = {{QVariant::fromValue(int(2)), QVariant()},
                                    {QVariant::fromValue(true)},
                                    {QVariant::fromValue(qlonglong(5))}};
    for (const QVariantList& v : invalid) {
        try {
            SubstituiClausulaIn(32, v);
            ADD_FAILURE() << "accepted " << v.size() << " values";
        } catch (const EKorvaError& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
        EXPECT_EQ(scalar(lista.arg(32)), "1"); // nothing was sent
    }
    ExcluiClausulaIn(32);
    ExcluiClausulaIn(33);
}

TEST_F(Utilitarios, LerParametrosSessaoConsumesOnlyTheHostRowsInOrder) {
    // A row without the *BDE* prefix, which both the empty read and the full one must leave in the
    // table.
    exec(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) values "
                        "('OUTRA', 'x', 0)"));
    EXPECT_EQ(LerParametrosSessao(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from korva.korva_session")), "1");

    // Order comes from n_value, not from insertion: DEFAULT COMPANY has 1 and precedes LANGUAGE
    // with 2. The marker is removed wherever it stands in the name, so "*BDE*A*BDE*B" becomes
    // "AB".
    exec(QStringLiteral("insert into korva.korva_session (name, c_value, n_value) values "
                        "('*BDE*LANGUAGE', '3', 2), ('*BDE*DEFAULT COMPANY', '12', 1), "
                        "('*BDE*A*BDE*B', 'v', 3)"));
    EXPECT_EQ(LerParametrosSessao(),
              QStringLiteral("DEFAULT COMPANY=12\r\nLANGUAGE=3\r\nAB=v\r\n"));
    // The previous call removed the rows it returned, so a second one finds nothing.
    EXPECT_EQ(LerParametrosSessao(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(name, ',') from korva.korva_session")), "OUTRA");
}

TEST_F(Utilitarios, SetarDataUtilizacaoLayoutRunsOnTheNamedConnection) {
    // A second session on the fixture's database, registered under the name that the function
    // receives.
    korva::db::Connection& outra = korva::db::connection(QStringLiteral("Etiqueta_Teste"));
    outra.open(QString::fromStdString(db->connInfo()));
    // PostgreSQL shows another session only committed rows, so this insert must not sit in an open
    // transaction when the call below runs. The same holds the other way for the check that
    // follows.
    exec(QStringLiteral("insert into korva_ven.layout_exp (id_layout_exp, descricao) values (9001, 'x') "
                        "on conflict do nothing"));
    SetarDataUtilizacaoLayout(QStringLiteral("Etiqueta_Teste"), 9001);
    EXPECT_EQ(scalar(QStringLiteral("select (data_utilizacao is not null)::int from korva_ven.layout_exp "
                                    "where id_layout_exp = 9001")),
              "1");
    outra.close();
}

TEST(NomeEstacao, TakesAUsableTerminalClientNameElseTheComputerName) {
    // Holding back one byte of the zeroed array keeps the name terminated even when the host name
    // fills the other 15.
    char host[16] = {};
    gethostname(host, sizeof host - 1);
    const QString computador = MaiusculasAscii(QString::fromLocal8Bit(host));
    // An accepted name keeps its outer blanks, as " LINHA2 " shows, and has only its ASCII letters
    // raised: "estação7" becomes "ESTAçãO7". The bytes \xc3\xbf are the UTF-8 form of ÿ.
    struct Case {
        const char* clientName; // nullptr: unset
        QString expected;
    } cases[] = {
        {nullptr, computador},
        {"", computador},
        {"   ", computador},
        {"Console", computador},
        {"MS Sans Serif", computador},
        {"pc1", computador},
        {"pc01?", computador},
        {"caixa\xc3\xbf", computador},
        {"pc01abc", QStringLiteral("PC01ABC")},
        {" linha2 ", QStringLiteral(" LINHA2 ")},
        {"estação7", QStringLiteral("ESTAçãO7")},
    };
    const QByteArray saved = qgetenv("ClientName");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // decides whether to set the variable again or remove it.
    const bool had = qEnvironmentVariableIsSet("ClientName");
    for (const auto& c : cases) {
        if (c.clientName)
            qputenv("ClientName", c.clientName);
        else
            qunsetenv("ClientName");
        EXPECT_EQ(NomeEstacao(), c.expected) << (c.clientName ? c.clientName : "(unset)");
    }
    if (had)
        qputenv("ClientName", saved);
    else
        qunsetenv("ClientName");
    EXPECT_LE(computador.size(), 15);
}

TEST(HexParaWideString, DecodesUtf16LittleEndianPairs) {
    // Four digits make one character, low byte first: "AC20" is the bytes AC 20, code unit 0x20AC,
    // the euro sign. "4100420" has seven digits, so three whole bytes, 41 00 42; the first two
    // give "A" and the 42 has no partner. Digits may be of either case.
    const struct {
        const char* hex;
        QString text;
    } cases[] = {
        {"41004200", QStringLiteral("AB")},
        {"410042000", QStringLiteral("AB")}, // odd digit ignored
        {"4100420", QStringLiteral("A")},    // three bytes: the odd byte ignored
        {"", QString()},
        {"4", QString()},
        {"e900e700", QStringLiteral("éç")},
        {"AC20", QStringLiteral("€")},
        {"4100zz00", QStringLiteral("A")}, // stops at a bad pair
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexParaWideString(QString::fromLatin1(c.hex)), c.text) << c.hex;
}
