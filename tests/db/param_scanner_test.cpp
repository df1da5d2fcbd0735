// The parameter scanner decides what the server receives: a wrong guess either
// splices nothing where a value belonged or breaks a literal, a comment or a cast.
#include "db/param_scanner.h"

#include <gtest/gtest.h>

namespace korva::db {
namespace {

// Feeds SQL texts to scanParameters and compares both halves of its result: the text rewritten
// with positional markers, and the list of names in which entry n-1 belongs to marker $n. Each row
// gives an input and its two expected outputs, and the one parameterised test runs once per row.
// The scan works on text alone, so no database is opened here.
struct ScanCase {
    const char* sql;
    const char* expectedText;
    QStringList expectedNames;
};

class ParamScanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ParamScanner, RewritesParametersOnly) {
    const ScanCase& c = GetParam();
    const ScannedSql s = scanParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(s.text, QString::fromUtf8(c.expectedText));
    EXPECT_EQ(s.names, c.expectedNames);
}

// A repeated name shares one number whatever its case, and its first spelling is kept: :a, :B, :A
// becomes $1, $2, $1 with names a and B. The text ::= comes out as :=, while a plain := and the ::
// of a cast stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamScanner,
    ::testing::Values(
        ScanCase{"select :a, :B, :A", "select $1, $2, $1", {"a", "B"}},
        ScanCase{"where x = :CODIGO_EMPRESA and y=:id2",
                 "where x = $1 and y=$2",
                 {"CODIGO_EMPRESA", "id2"}},
        ScanCase{"select mensagem_erro(:1) mensagem", "select mensagem_erro($1) mensagem", {"1"}},
        ScanCase{"select ':x', 'it''s :y', :z", "select ':x', 'it''s :y', $1", {"z"}},
        ScanCase{"select E'a\\' :x', :z", "select E'a\\' :x', $1", {"z"}},
        ScanCase{"select \"a:b\" , \"q\"\":c\" from t where v = :v",
                 "select \"a:b\" , \"q\"\":c\" from t where v = $1",
                 {"v"}},
        ScanCase{"select 1 -- :c\n, :d", "select 1 -- :c\n, $1", {"d"}},
        ScanCase{"select /*PRG #8214*/ :x /* :y /* :n */ :m */ , :z",
                 "select /*PRG #8214*/ $1 /* :y /* :n */ :m */ , $2",
                 {"x", "z"}},
        ScanCase{
            "select 1::numeric, :p::text, x::date", "select 1::numeric, $1::text, x::date", {"p"}},
        ScanCase{"select f(a := :v)", "select f(a := $1)", {"v"}},
        ScanCase{"begin v ::= :w; end;", "begin v := $1; end;", {"w"}},
        ScanCase{"select $$ :q $$, $t$ :r $$ $t$, a$b, :s",
                 "select $$ :q $$, $t$ :r $$ $t$, a$b, $1",
                 {"s"}},
        ScanCase{"select 'unterminated :x", "select 'unterminated :x", {}},
        ScanCase{"select : x, :", "select : x, :", {}},
        ScanCase{"select :Ação", "select $1", {"Ação"}}));

} // namespace
} // namespace korva::db
