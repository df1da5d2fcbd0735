// Result column names follow the ERP's rules, which record layouts depend on.
#include "layer_fixture.h"

namespace korva::db::test {
namespace {

// Runs selects made of literal columns and checks the names the layer gives to the result, by
// position, as a list and through lookup. Lower-case names come back in upper case, names holding
// capitals keep their spelling, and a repeated name gets a numeric suffix. Lookup ignores case, so
// the result names must stay distinct for a field to be reachable by name.
class QueryNaming : public LayerTest {};

TEST_F(QueryNaming, FoldsRepeatsAndKeepsQuotedCase) {
    struct Expect {
        QString name;
        FieldType type;
        qlonglong value;
    };
    // Order matters, as entry i describes column i. The quoted "id" repeats the earlier id because
    // the server reports both in lower case, so it becomes ID_2. The count is taken without a
    // table, which yields one row, hence 1 + 6 = 7.
    const std::vector<Expect> expected{
        {"ID", FieldType::Integer, 1},    {"MixedCase", FieldType::Integer, 2},
        {"ID_1", FieldType::Integer, 3},  {"ID_2", FieldType::Float, 4},
        {"QTD", FieldType::Integer, 5},   {"USER", FieldType::Integer, 6},
        {"COUNT", FieldType::Integer, 7}, {"QTD_1", FieldType::Integer, 8},
    };
    Query q(conn);
    q.addSql(QStringLiteral("select 1 as id, 2 as \"MixedCase\", 3 as ID, 4::numeric as \"id\","));
    q.addSql(QStringLiteral("  5 as qtd, 6 as \"USER\", count(*) + 6 as count, 8 as qtd"));
    q.open();
    ASSERT_EQ(q.fieldCount(), int(expected.size()));
    for (int i = 0; i < q.fieldCount(); ++i) {
        SCOPED_TRACE(i);
        const Expect& e = expected[std::size_t(i)];
        EXPECT_EQ(q.fieldName(i), e.name);
        EXPECT_EQ(q.fieldType(i), e.type);
        EXPECT_EQ(q.field(i).asInteger(), e.value);
        // by name, in any case
        EXPECT_EQ(q.field(e.name.toLower()).asInteger(), e.value);
        // The field found must report its result name, not the spelling used for the lookup.
        EXPECT_EQ(q.field(e.name.toUpper()).name(), e.name);
    }
    EXPECT_EQ(q.fieldNames().join(QLatin1Char(',')),
              QStringLiteral("ID,MixedCase,ID_1,ID_2,QTD,USER,COUNT,QTD_1"));
}

// The third column cannot become ID_1, since an explicit id_1 already has that name, so it takes
// the next free suffix, ID_2.
TEST_F(QueryNaming, RepeatAvoidsAnExplicitSuffixedName) {
    Query q(conn);
    q.addSql(QStringLiteral("select 1 as id, 2 as id_1, 3 as id"));
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{"ID", "ID_1", "ID_2"}));
    EXPECT_EQ(q.field(QStringLiteral("id_2")).asInteger(), 3);
}

TEST_F(QueryNaming, JoinedTablesWithTheSameColumnNames) {
    Query q(conn);
    q.addSql(QStringLiteral("select a.*, b.* from (select 1 as id, 'x' as nome) a,"));
    q.addSql(QStringLiteral("  (select 2 as id, 'y' as nome) b"));
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{"ID", "NOME", "ID_1", "NOME_1"}));
    EXPECT_EQ(q.field(QStringLiteral("nome_1")).asString(), QStringLiteral("y"));
}

// Upper-casing may lengthen a name: straße becomes STRASSE, so both straße and Strasse find it.
// The quoted Índice already holds a capital and is kept as written, yet índice and ÍNDICE still
// reach it.
TEST_F(QueryNaming, NamesOutsideAsciiFoldAsUpperCaseDoes) {
    Query q(conn);
    q.addSql(QStringLiteral("select 1 as ação, 2 as \"Índice\", 3 as straße, 4 as peso_ção"));
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{QStringLiteral("AÇÃO"), QStringLiteral("Índice"),
                                           QStringLiteral("STRASSE"), QStringLiteral("PESO_ÇÃO")}));
    const struct {
        QString lookup;
        qlonglong value;
    } cases[] = {
        {QStringLiteral("ação"), 1},   {QStringLiteral("AÇÃO"), 1},    {QStringLiteral("Ação"), 1},
        {QStringLiteral("índice"), 2}, {QStringLiteral("ÍNDICE"), 2},  {QStringLiteral("straße"), 3},
        {QStringLiteral("Strasse"), 3}, {QStringLiteral("peso_ÇÃo"), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup.toStdString());
        EXPECT_EQ(q.field(c.lookup).asInteger(), c.value);
    }
    // a name that differs only outside ASCII is another name
    EXPECT_FALSE(q.findField(QStringLiteral("acao")).has_value());
    EXPECT_FALSE(q.findField(QStringLiteral("indice")).has_value());
}

} // namespace
} // namespace korva::db::test
