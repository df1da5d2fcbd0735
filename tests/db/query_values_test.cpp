// Values through the layer: binding every type (and null) and reading it back,
// the server's own conversions, the cursor, and what statements reach the server.
#include "layer_fixture.h"

#include <QTimeZone>
#include <functional>

namespace korva::db::test {
namespace {

// Sends values to the server and reads them back, so that binding, server conversion and field
// decoding are checked as one path. Round-trip rows bind a parameter through a stored function,
// select it, and compare type and value. A temporary table with typed columns then shows the
// server's own conversions, and conversion rows read one field as text, float and integer. The
// date decoding test works on raw text and needs no connection; the rest cover parameter
// rewriting, the cursor and row counts.
struct RoundTrip {
    const char* name;
    std::function<void(Param&)> bind;
    FieldType expectedType;
    QVariant expected; // invalid = null
};

class QueryRoundTrip : public LayerTest, public ::testing::WithParamInterface<RoundTrip> {};

// Local time on a leap day with a non-zero millisecond part, so that a lost fraction or a shifted
// zone shows up in the comparison.
const QDateTime kStamp(QDate(2024, 2, 29), QTime(23, 59, 58, 125));

TEST_P(QueryRoundTrip, SelectReturnsTheBoundValue) {
    const RoundTrip& c = GetParam();
    Query q(conn);
    q.addSql(QStringLiteral("select :x as v,"));
    // The second use of :x asks the server itself whether it received a null, which tells an empty
    // text from a null independently of how the layer decodes v.
    q.addSql(QStringLiteral("       :x is null as v_is_null"));
    c.bind(q.param(QStringLiteral("x")));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    const Field v = q.field(QStringLiteral("v"));
    EXPECT_EQ(q.field(QStringLiteral("v_is_null")).asBoolean(), !c.expected.isValid());
    // Null rows end here, so their expectedType is not compared. A null still has to read as an
    // empty string and as zero instead of raising.
    if (!c.expected.isValid()) {
        EXPECT_TRUE(v.isNull());
        EXPECT_EQ(v.asString(), QString());
        EXPECT_EQ(v.asFloat(), 0.0);
        return;
    }
    EXPECT_EQ(v.type(), c.expectedType);
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(v.value(), c.expected);
}

// EmptyText binds a null QString and must arrive as an empty text, not as a null. BigInteger is
// 2^53 + 1, which a double cannot hold: a detour through floating point would return
// 9007199254740992. The byte arrays give their length, 6, because the data starts with a zero byte
// that would otherwise end it. The closing lambda names the cases, so each name must be unique and
// a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Types, QueryRoundTrip,
    ::testing::Values(
        RoundTrip{"Text", [](Param& p) { p.setText(QStringLiteral("Produção Automática 'x'")); },
                  FieldType::Text, QStringLiteral("Produção Automática 'x'")},
        RoundTrip{"EmptyText", [](Param& p) { p.setText(QString()); }, FieldType::Text,
                  QString(QLatin1String(""))},
        RoundTrip{"Integer", [](Param& p) { p.setInteger(-42); }, FieldType::Integer,
                  qlonglong(-42)},
        RoundTrip{"BigInteger", [](Param& p) { p.setInteger(9007199254740993LL); },
                  FieldType::Integer, qlonglong(9007199254740993LL)},
        RoundTrip{"Float", [](Param& p) { p.setFloat(12.345); }, FieldType::Float, 12.345},
        RoundTrip{"FloatTenth", [](Param& p) { p.setFloat(0.1); }, FieldType::Float, 0.1},
        RoundTrip{"FloatLarge", [](Param& p) { p.setFloat(-1.5e20); }, FieldType::Float, -1.5e20},
        RoundTrip{"DateTime", [](Param& p) { p.setDateTime(kStamp); }, FieldType::DateTime, kStamp},
        RoundTrip{"Bytes", [](Param& p) { p.setBytes(QByteArray("\x00\x01\xff\\x'", 6)); },
                  FieldType::Bytes, QByteArray("\x00\x01\xff\\x'", 6)},
        RoundTrip{"Null", [](Param& p) { p.setNull(); }, FieldType::Text, QVariant()},
        RoundTrip{"NullDateTime", [](Param& p) { p.setDateTime(QDateTime()); }, FieldType::Text,
                  QVariant()},
        RoundTrip{"VariantNull", [](Param& p) { p.setValue(QVariant()); }, FieldType::Text,
                  QVariant()},
        RoundTrip{"VariantString", [](Param& p) { p.setValue(QStringLiteral("abc")); },
                  FieldType::Text, QStringLiteral("abc")},
        RoundTrip{"VariantInt", [](Param& p) { p.setValue(7); }, FieldType::Integer, qlonglong(7)},
        RoundTrip{"VariantBool", [](Param& p) { p.setValue(true); }, FieldType::Integer,
                  qlonglong(1)},
        RoundTrip{"VariantDouble", [](Param& p) { p.setValue(2.5); }, FieldType::Float, 2.5},
        RoundTrip{"VariantDate", [](Param& p) { p.setValue(QDate(2023, 1, 31)); },
                  FieldType::DateTime, QDateTime(QDate(2023, 1, 31), QTime(0, 0))},
        RoundTrip{"VariantUtcDateTime", [](Param& p) { p.setValue(kStamp.toUTC()); },
                  FieldType::DateTime, kStamp}),
    [](const auto& info) { return std::string(info.param.name); });

class QueryValues : public LayerTest {
protected:
    // The base SetUp must run first, since it opens the connection that the create statement uses.
    // A temporary table is private to its session, so the same table name can be created again for
    // the next test.
    void SetUp() override {
        LayerTest::SetUp();
        Query q(conn);
        q.addSql(QStringLiteral("create temporary table amostra (id bigint primary key,"));
        q.addSql(QStringLiteral("  nome varchar(40), qtd numeric(14,3), flag smallint,"));
        q.addSql(QStringLiteral("  criado timestamp(0) without time zone, dia date, dados bytea)"));
        q.execSql();
    }
};

// Columns of the ERP's own types take every kind of bound value, and come back
// converted to the layer's kinds.
TEST_F(QueryValues, StoresEveryKindInTypedColumns) {
    // One Query runs both inserts: first with values of matching kinds, then with texts and nulls
    // bound to the same parameters.
    Query ins(conn);
    ins.addSql(QStringLiteral("insert into amostra (id, nome, qtd, flag, criado, dia, dados)"));
    ins.addSql(QStringLiteral("values (:id, :nome, :qtd, :flag, :criado, :dia, :dados)"));
    ins.setInteger(QStringLiteral("ID"), 1);
    ins.setText(QStringLiteral("nome"), QStringLiteral("Ração"));
    // The column keeps three decimals, so the server stores 1234.568, the value expected below.
    ins.setFloat(QStringLiteral("qtd"), 1234.5678);
    ins.setInteger(QStringLiteral("flag"), 1);
    ins.setDateTime(QStringLiteral("criado"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 600)));
    // The date column drops the time of day, so this reads back as midnight.
    ins.setDateTime(QStringLiteral("dia"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    ins.setBytes(QStringLiteral("dados"), QByteArray("\x89PNG", 4));
    EXPECT_EQ(ins.execSql(), 1);
    // Text goes untyped: the server converts it for numeric and date columns.
    ins.setInteger(QStringLiteral("id"), 2);
    ins.setText(QStringLiteral("qtd"), QStringLiteral("7.25"));
    ins.setText(QStringLiteral("flag"), QStringLiteral("0"));
    ins.setText(QStringLiteral("criado"), QStringLiteral("2024-05-07 10:00:00"));
    ins.setText(QStringLiteral("dia"), QStringLiteral("2024-05-07"));
    ins.setNull(QStringLiteral("dados"));
    ins.setNull(QStringLiteral("nome"));
    EXPECT_EQ(ins.execSql(), 1);

    Query q(conn);
    // The ordering fixes which row the cursor meets first; the checks before and after next()
    // depend on it.
    q.addSql(QStringLiteral("select * from amostra order by id"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldType(q.fieldIndex(QStringLiteral("ID"))), FieldType::Integer);
    EXPECT_EQ(q.fieldType(q.fieldIndex(QStringLiteral("QTD"))), FieldType::Float);
    EXPECT_EQ(q.fieldType(q.fieldIndex(QStringLiteral("FLAG"))), FieldType::Integer);
    EXPECT_EQ(q.fieldType(q.fieldIndex(QStringLiteral("DIA"))), FieldType::DateTime);
    EXPECT_EQ(q.fieldType(q.fieldIndex(QStringLiteral("DADOS"))), FieldType::Bytes);
    EXPECT_EQ(q.field(QStringLiteral("nome")).asString(), QStringLiteral("Ração"));
    EXPECT_DOUBLE_EQ(q.field(QStringLiteral("qtd")).asFloat(), 1234.568);
    EXPECT_EQ(q.field(QStringLiteral("flag")).asInteger(), 1);
    // timestamp(0) rounds to the second, as the server does
    EXPECT_EQ(q.field(QStringLiteral("criado")).asDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10)));
    EXPECT_EQ(q.field(QStringLiteral("dia")).asDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    EXPECT_EQ(q.field(QStringLiteral("dados")).asBytes(), QByteArray("\x89PNG", 4));
    q.next();
    EXPECT_TRUE(q.field(QStringLiteral("nome")).isNull());
    EXPECT_TRUE(q.field(QStringLiteral("dados")).isNull());
    // The server holds 7.250 in a numeric(14,3) column; the text form drops the trailing zero.
    EXPECT_EQ(q.field(QStringLiteral("qtd")).asString(), QStringLiteral("7.25"));
    EXPECT_EQ(q.field(QStringLiteral("flag")).asInteger(), 0);
    EXPECT_EQ(q.field(QStringLiteral("dia")).asDateTime(),
              QDateTime(QDate(2024, 5, 7), QTime(0, 0)));
    q.next();
    EXPECT_TRUE(q.eof());
}

// PostgreSQL does not implicitly cast double precision to numeric in a function call, so a float
// parameter declared as double precision would not match dobro(numeric). The exact result 0.2 also
// shows that 0.1 arrives as a short decimal, without binary noise.
TEST_F(QueryValues, FloatBindsToRoutinesDeclaredNumeric) {
    Query fn(conn);
    fn.addSql(QStringLiteral("create function pg_temp.dobro(v numeric) returns numeric"));
    fn.addSql(QStringLiteral("language sql as 'select v * 2'"));
    fn.execSql();
    Query q(conn);
    // The schema prefix is required: PostgreSQL does not search the temporary schema for function
    // names.
    q.addSql(QStringLiteral("select pg_temp.dobro(:v) as r"));
    q.setFloat(QStringLiteral("v"), 0.1);
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("r")).asString(), QStringLiteral("0.2"));
}

// The three uses of v, in either case, become one parameter with one value: 20 gives 21, 40 and
// the text 20x. In :v::text the parameter ends where the cast begins.
TEST_F(QueryValues, ParameterUsedTwiceBindsOneValue) {
    Query q(conn);
    q.addSql(QStringLiteral("select :v + 1 as a, :V * 2 as b, :v::text || :outro as c"));
    EXPECT_EQ(q.paramNames(), (QStringList{"v", "outro"}));
    q.setInteger(QStringLiteral("v"), 20);
    q.setText(QStringLiteral("OUTRO"), QStringLiteral("x"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("a")).asInteger(), 21);
    EXPECT_EQ(q.field(QStringLiteral("b")).asInteger(), 40);
    EXPECT_EQ(q.field(QStringLiteral("c")).asString(), QStringLiteral("20x"));
}

TEST_F(QueryValues, ValuesSurviveATextChangeThatKeepsTheName) {
    Query q(conn);
    q.addSql(QStringLiteral("select :a as a"));
    q.setInteger(QStringLiteral("a"), 5);
    // Clearing the text does not lose the value bound to a. The new text spells it :A and still
    // gets 5, so the result is 5 * 3 = 15; b is new and has to be bound before opening.
    q.sql().clear();
    q.addSql(QStringLiteral("select :A * 3 as a, :b as b"));
    q.setText(QStringLiteral("b"), QStringLiteral("novo"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("a")).asInteger(), 15);
    EXPECT_EQ(q.field(QStringLiteral("b")).asString(), QStringLiteral("novo"));
}

// Names inside literals, comments and casts are left alone; the marker comment
// reaches the server unchanged.
TEST_F(QueryValues, OnlyRealParametersAreBound) {
    Query q(conn);
    q.addSql(
        QStringLiteral("select /*PRG #8214*/ ':nao' as lit, \"x:y\".v as v, :sim::text as s,"));
    // The line ends in a comment, so addSql has to keep lines apart with a line break; otherwise
    // the from clause would become part of the comment. current_query() returns the statement as
    // the server received it, which is what the checks on texto inspect.
    q.addSql(QStringLiteral("  '2024-01-02'::date as d, current_query() as texto -- :comentario"));
    q.addSql(QStringLiteral("from (select 1 as v) \"x:y\""));
    EXPECT_EQ(q.paramNames(), QStringList{"sim"});
    q.setInteger(QStringLiteral("sim"), 3);
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("lit")).asString(), QStringLiteral(":nao"));
    EXPECT_EQ(q.field(QStringLiteral("s")).asString(), QStringLiteral("3"));
    EXPECT_EQ(q.field(QStringLiteral("d")).asDateTime(), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    const QString sent = q.field(QStringLiteral("texto")).asString();
    EXPECT_TRUE(sent.contains(QStringLiteral("/*PRG #8214*/"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("$1::text"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("-- :comentario"))) << sent.toStdString();
}

// One SQL expression and what its single field must give through each of the three readers.
struct Conversion {
    const char* expression;
    QString asString;
    double asFloat;
    qlonglong asInteger;
};

class FieldConversions : public LayerTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(FieldConversions, ReadsEachKindAsTheOthers) {
    const Conversion& c = GetParam();
    const Field f = scalar(QStringLiteral("select ") + QString::fromUtf8(c.expression));
    EXPECT_EQ(f.asString(), c.asString);
    EXPECT_DOUBLE_EQ(f.asFloat(), c.asFloat);
    EXPECT_EQ(f.asInteger(), c.asInteger);
}

// Integers are rounded, not cut: 12.6 reads as 13, and 1.5e-7 as 0. Numeric text loses trailing
// zeros, so 12.60 becomes 12.6, while very small and very large floats use an exponent of at least
// two digits. A text keeps its blanks as a string, but they are ignored when it is read as a
// number. A null gives an empty string and zeros.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldConversions,
    ::testing::Values(
        Conversion{"12.60::numeric(10,2)", "12.6", 12.6, 13},
        Conversion{"100::numeric", "100", 100.0, 100}, Conversion{"-7::smallint", "-7", -7.0, -7},
        Conversion{"'  42 '::varchar", "  42 ", 42.0, 42}, Conversion{"true", "True", 1.0, 1},
        Conversion{"null::numeric", "", 0.0, 0}, Conversion{"1.5e-7::float8", "1.5e-07", 1.5e-7, 0},
        Conversion{"0.0001::numeric", "0.0001", 0.0001, 0},
        Conversion{"123456789012::numeric", "123456789012", 123456789012.0, 123456789012LL},
        Conversion{"1e16::float8", "1e+16", 1e16, 10000000000000000LL}));

TEST_F(QueryValues, DatesReadAsDayNumbersAndBack) {
    const Field f = scalar(QStringLiteral("select timestamp '1899-12-31 12:00:00'"));
    // Day 0 is 1899-12-30 at midnight, so noon of the next day is 1.5. The reverse works alike:
    // 45352 is 2024-03-01 and the fraction .25 adds six hours.
    EXPECT_DOUBLE_EQ(f.asFloat(), 1.5);
    EXPECT_EQ(f.asString(), QStringLiteral("1899-12-31 12:00:00"));
    EXPECT_EQ(Field::fromDayNumber(45352.25), QDateTime(QDate(2024, 3, 1), QTime(6, 0)));
    EXPECT_EQ(scalar(QStringLiteral("select '2024-03-01 06:00:00'::text")).asDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(6, 0)));
    const Field tz = scalar(QStringLiteral("select timestamptz '2024-03-01 06:00:00+00'"));
    // Both sides are compared in UTC, so the result does not depend on the time zone of the
    // machine running the test.
    EXPECT_EQ(tz.asDateTime().toUTC(), QDateTime(QDate(2024, 3, 1), QTime(6, 0), QTimeZone::utc()));
}

// Date-times in the forms the server sends and in the others a text column
// may hold: each read as the same instant, or refused.
TEST(DecodeDateTime, ServerAndOtherForms) {
    const QDate dia(2024, 5, 6);
    // Builds the expected value from a UTC time and turns it into local time, the form that
    // decodeValue has to return.
    const auto utc = [&](QTime t) { return QDateTime(dia, t, QTimeZone::utc()).toLocalTime(); };
    // An offset is subtracted to reach UTC: 07:08:09.25-03 is 10:08:09.250, and 07:08:09+05:30:15
    // is 01:37:54. Fractions are read by decimal place, so .5 is 500 ms and .04 is 40 ms, and
    // digits beyond the millisecond are dropped. Impossible dates, hour 24, missing seconds and
    // infinity are refused.
    const struct {
        const char* text;
        unsigned int oid; // 1114 timestamp, 1184 with time zone, 1082 date
        QDateTime expected; // invalid: refused
    } casos[] = {
        {"2024-05-06", 1082, QDateTime(dia, QTime(0, 0))},
        {"2024-05-06 07:08:09", 1114, QDateTime(dia, QTime(7, 8, 9))},
        {"2024-05-06 07:08:09.5", 1114, QDateTime(dia, QTime(7, 8, 9, 500))},
        {"2024-05-06 07:08:09.123456", 1114, QDateTime(dia, QTime(7, 8, 9, 123))},
        {"2024-05-06 07:08:09.04", 1114, QDateTime(dia, QTime(7, 8, 9, 40))},
        {"2024-05-06 07:08:09+00", 1184, utc(QTime(7, 8, 9))},
        {"2024-05-06 07:08:09.25-03", 1184, utc(QTime(10, 8, 9, 250))},
        {"2024-05-06 07:08:09+05:30", 1184, utc(QTime(1, 38, 9))},
        {"2024-05-06 07:08:09+05:30:15", 1184, utc(QTime(1, 37, 54))},
        {"2024-05-06T07:08:09", 1114, QDateTime(dia, QTime(7, 8, 9))},
        {" 2024-05-06 07:08:09 ", 1114, QDateTime(dia, QTime(7, 8, 9))},
        {"2024-02-30", 1082, QDateTime()},
        {"2024-05-06 24:00:00", 1114, QDateTime()},
        {"2024-05-06 07:08", 1114, QDateTime()},
        {"2024-05-06X07:08:09", 1114, QDateTime()},
        {"06/05/2024", 1082, QDateTime()},
        {"infinity", 1114, QDateTime()},
    };
    for (const auto& c : casos) {
        const QByteArray t(c.text);
        SCOPED_TRACE(c.text);
        // An invalid expected value marks a refused text: decoding must throw, not return an
        // invalid or null date.
        if (!c.expected.isValid()) {
            EXPECT_THROW(decodeValue(t.constData(), int(t.size()), c.oid), DatabaseError);
            continue;
        }
        const QDateTime lido = decodeValue(t.constData(), int(t.size()), c.oid).toDateTime();
        EXPECT_EQ(lido, c.expected);
        // QDateTime equality compares instants, so a value left in UTC would pass the check above;
        // the time specification therefore needs its own check.
        EXPECT_EQ(lido.timeSpec(), Qt::LocalTime);
    }
}

// The loop leaves the cursor past the end, and last() and first() must bring it back onto a row
// without running the statement again.
TEST_F(QueryValues, CursorWalksAllRows) {
    Query q(conn);
    q.addSql(QStringLiteral("select x as n from generate_series(1, :ate) x order by x"));
    q.setInteger(QStringLiteral("ate"), 3);
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_TRUE(q.bof());
    qlonglong sum = 0;
    for (; !q.eof(); q.next())
        sum += q.field(QStringLiteral("N")).asInteger();
    EXPECT_EQ(sum, 6);
    q.last();
    EXPECT_EQ(q.field(QStringLiteral("n")).asInteger(), 3);
    q.first();
    EXPECT_EQ(q.field(QStringLiteral("n")).asInteger(), 1);

    // The same Query is reopened with a new bound. A series from 1 to 0 has no rows, so the cursor
    // is at the end as soon as it opens.
    q.setInteger(QStringLiteral("ate"), 0);
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.field(QStringLiteral("n")).isNull()); // past the end reads null
}

// The update touches ids 4 and 5 of the five inserted, hence 2. For a select, execSql returns the
// number of rows produced, here 1.
TEST_F(QueryValues, ExecSqlCountsAffectedRows) {
    Query q(conn);
    q.addSql(QStringLiteral("insert into amostra (id) select x from generate_series(1, 5) x"));
    EXPECT_EQ(q.execSql(), 5);
    q.sql().clear();
    q.addSql(QStringLiteral("update amostra set flag = 1 where id > :min"));
    q.setInteger(QStringLiteral("min"), 3);
    EXPECT_EQ(q.execSql(), 2);
    q.sql().clear();
    q.addSql(QStringLiteral("select set_config('korva.x', '1', false)"));
    EXPECT_EQ(q.execSql(), 1);
}

} // namespace
} // namespace korva::db::test
