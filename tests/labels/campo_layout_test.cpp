// Record-kind layouts without a database: the select item of every kind of
// field, line groups, print-file names and the production-log reading string.
#include "labels/campo_layout.h"
#include "labels/erro_impressao.h"
#include "labels/nome_arquivo_etiqueta.h"
#include "labels/string_plc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korva::labels;
using korva::db::FieldType;

namespace {

// The data statement's columns: N number, I integer, D date-time, S text,
// B boolean (no item).
std::optional<FieldType> tipoDe(const QString& coluna) {
    // Two outcomes must stay apart: B is a column that exists but has no printable form, while a
    // name outside the five letters is a column the statement lacks. The first gives an empty
    // item, the second a failure.
    if (coluna == QLatin1String("N"))
        return FieldType::Float;
    if (coluna == QLatin1String("I"))
        return FieldType::Integer;
    if (coluna == QLatin1String("D"))
        return FieldType::DateTime;
    if (coluna == QLatin1String("S"))
        return FieldType::Text;
    if (coluna == QLatin1String("B"))
        return FieldType::Boolean;
    return std::nullopt;
}

// Quotes are doubled inside the SQL literal, so the server sees NLS_NUMERIC_CHARACTERS=',.' with
// the comma as decimal mark and the dot as group mark: 1234.5 under 999G990D000 gives 1.234,500.
// The last parenthesis closes TO_CHAR.
const char* const kNls = ", 'NLS_NUMERIC_CHARACTERS='',.''')";

} // namespace

TEST(MontarCampoLayout, EveryKindOfFieldGivesItsSelectItem) {
    struct Caso {
        qlonglong fixo;
        const char* tipo;
        const char* conteudo;
        const char* formato;
        qlonglong aparar;
        QString esperado;
    };
    const QString nls = QLatin1String(kNls);
    // The items are compared character by character, leading blanks included. Trimming wins over
    // padding: a fixed-width field with aparar 1 gets TRIM and no RPAD. A padded number is trimmed
    // first, since TO_CHAR leaves a blank for the sign that would use up part of the 14 places. A
    // quote in a constant is doubled, and RRRR in a date format becomes YYYY.
    const Caso casos[] = {
        // fixed-width records
        {1, "C", "^XA", nullptr, 0, QStringLiteral(" RPAD('^XA', 14) AS \"X3\"")},
        {1, "C", "^XA", nullptr, 1, QStringLiteral(" TRIM('^XA') AS \"X3\"")},
        {1, "V", "N", "990D00", 0,
         QStringLiteral(" RPAD(TRIM(TO_CHAR(\"N\", '990D00'") + nls +
             QStringLiteral("), 14) AS \"X3\"")},
        {1, "V", "I", "990", 1,
         QStringLiteral(" TRIM(TO_CHAR(\"I\", '990'") + nls + QStringLiteral(") AS \"X3\"")},
        {1, "V", "D", "DD/MM/YYYY", 0,
         QStringLiteral(" RPAD(TO_CHAR(\"D\" , 'DD/MM/YYYY'), 14) AS \"X3\"")},
        {1, "V", "D", "DD/MM/YYYY", 1,
         QStringLiteral(" TRIM(TO_CHAR(\"D\" , 'DD/MM/YYYY')) AS \"X3\"")},
        {1, "V", "S", nullptr, 0, QStringLiteral(" RPAD(\"S\", 14) AS \"X3\"")},
        {1, "V", "S", nullptr, 1, QStringLiteral(" TRIM(\"S\") AS \"X3\"")},
        // other records
        {0, "C", "it's", nullptr, 0, QStringLiteral("'it''s' AS \"X3\"")},
        {0, "C", "^FS", nullptr, 1, QStringLiteral(" TRIM('^FS') AS \"X3\"")},
        {0, "V", "N", "999G990D000", 0,
         QStringLiteral(" TO_CHAR(\"N\", '999G990D000'") + nls + QStringLiteral(" AS \"X3\"")},
        {0, "V", "N", "999G990D000", 1,
         QStringLiteral(" TRIM( TO_CHAR(\"N\", '999G990D000'") + nls +
             QStringLiteral(") AS \"X3\"")},
        {0, "V", "D", "DD/MM/YY", 0, QStringLiteral(" TO_CHAR(\"D\" , 'DD/MM/YY') AS \"X3\"")},
        {0, "V", "D", "DD/MM/RRRR", 1,
         QStringLiteral(" TRIM( TO_CHAR(\"D\" , 'DD/MM/YYYY')) AS \"X3\"")},
        {0, "V", "S", nullptr, 0, QStringLiteral(" \"S\" AS \"X3\"")},
        {0, "V", "S", nullptr, 1, QStringLiteral(" TRIM(\"S\") AS \"X3\"")},
        // a Unicode column keeps its marker in the alias
        {0, "U", "S", nullptr, 0, QStringLiteral(" \"S\" AS \"X3UNICODE\"")},
        // a column of a kind that cannot be printed gives no item
        {0, "V", "B", nullptr, 0, QString()},
        {1, "V", "B", nullptr, 1, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.conteudo + " fixo " + std::to_string(c.fixo) +
                     " aparar " + std::to_string(c.aparar));
        CampoLayout campo;
        // This number becomes the alias "X3", and the tamanho of 14 below shows up only in the
        // RPAD items.
        campo.ordemRegistro = 3;
        campo.fixo = c.fixo;
        campo.tipo = QLatin1String(c.tipo);
        campo.conteudo = QString::fromUtf8(c.conteudo);
        campo.formato = QLatin1String(c.formato);
        campo.tamanho = QStringLiteral("14");
        campo.eliminaEspacoVazio = c.aparar;
        // The flag is an output, so it starts false for each case; only type U may set it.
        bool unicode = false;
        EXPECT_EQ(MontarCampoLayout(campo, tipoDe, unicode), c.esperado);
        EXPECT_EQ(unicode, campo.tipo == QLatin1String("U"));
    }
}

TEST(MontarCampoLayout, AColumnTheDataStatementLacksIsAFailure) {
    CampoLayout campo;
    campo.tipo = QStringLiteral("V");
    campo.conteudo = QStringLiteral("NAO_EXISTE");
    bool unicode = false;
    // The exception is caught by hand because its text is checked too: it must name the column. A
    // normal return reaches ADD_FAILURE.
    try {
        MontarCampoLayout(campo, tipoDe, unicode);
        ADD_FAILURE() << "no failure";
    } catch (const ErroImpressao& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("NAO_EXISTE")));
    }
}

TEST(MontarCampoLayout, ColumnsGroupByTheirNameUpToTheFirstUnderscore) {
    // Only the first underscore ends the group, so X1_12 belongs to X1 while X12 stays a group of
    // its own. A leading underscore leaves an empty group name.
    const std::pair<const char*, const char*> casos[] = {
        {"X1", "X1"},
        {"X1_1", "X1"},
        {"X1_12", "X1"},
        {"X12", "X12"},
        {"X2UNICODE_1", "X2UNICODE"},
        {"LINHA", "LINHA"},
        {"_X", ""},
    };
    for (const auto& [coluna, grupo] : casos)
        EXPECT_EQ(grupoColunaLayout(QLatin1String(coluna)), QLatin1String(grupo)) << coluna;
}

TEST(NomeArquivoEtiqueta, ElevenRenamesThenGivesUp) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString dir = pasta.path() + QLatin1Char('/');
    // Day 15 cannot be taken for a month, so swapped date parts would show, and the one-digit hour
    // and minute prove the zero padding.
    const QDateTime inicio(QDate(2026, 12, 15), QTime(9, 5, 0));
    int chamadas = 0;
    // Each read moves the clock on by one second, so chamadas counts the reads and the n-th rename
    // gets the stamp of second n - 1.
    const auto relogio = [&] { return inicio.addSecs(chamadas++); };
    // A failed ASSERT leaves only this lambda, not the test. The new file is empty; its existence
    // is enough to take the name.
    const auto criar = [](const QString& nome) {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const auto carimbo = [&](int segundos) {
        return dir + QStringLiteral("etiqueta_77") +
               inicio.addSecs(segundos).toString(QStringLiteral("ddMMyy_HH_mm_ss"));
    };

    // Free name: no rename, no clock read.
    EXPECT_EQ(nomeArquivoEtiqueta(dir, QStringLiteral("77"), relogio),
              dir + QStringLiteral("etiqueta_77"));
    EXPECT_EQ(chamadas, 0);

    criar(dir + QStringLiteral("etiqueta_77"));
    // The plain name is taken, so one clock read gives the stamp of second 0.
    EXPECT_EQ(nomeArquivoEtiqueta(dir, QStringLiteral("77"), relogio), carimbo(0));
    EXPECT_EQ(carimbo(0), dir + QStringLiteral("etiqueta_77151226_09_05_00"));

    // The first ten time-stamped names taken: the eleventh rename is used.
    chamadas = 0;
    // Seconds 0 to 9 are taken, so renames one to ten collide and the eleventh reads second 10.
    for (int s = 0; s < 10; ++s)
        criar(carimbo(s));
    EXPECT_EQ(nomeArquivoEtiqueta(dir, QStringLiteral("77"), relogio), carimbo(10));
    // The eleventh taken too: no name.
    chamadas = 0;
    criar(carimbo(10));
    EXPECT_EQ(nomeArquivoEtiqueta(dir, QStringLiteral("77"), relogio), std::nullopt);
    // Exactly eleven reads: there is no twelfth try once the last name is taken.
    EXPECT_EQ(chamadas, 11);
}

TEST(StringPlc, ReadingPiecesAndGrams) {
    // The piece count is padded to at least two digits, 6 to 06, while 123 is not cut. The weight
    // is multiplied by 1000: 12.345 gives 12345g.
    EXPECT_EQ(stringPlcProducaoAutomatica(QStringLiteral("R"), 6, 12.345),
              QStringLiteral("R%06%12345g"));
    EXPECT_EQ(stringPlcProducaoAutomatica(QStringLiteral("0102"), 123, 0.5),
              QStringLiteral("0102%123%500g"));
    // An empty reading still leaves its separator in front. 18.4 has no exact binary form, so the
    // grams have to come out as 18400 and not one short.
    EXPECT_EQ(stringPlcProducaoAutomatica(QString(), 0, 18.4), QStringLiteral("%00%18400g"));
}
