// Every failure reaches the caller as a DatabaseError with a usable text: the
// server's own message, or the layer's for misuse and lost sessions.
#include "layer_fixture.h"

#include <QSize>
#include <QThread>
#include <functional>
#include <libpq-fe.h>

namespace korva::db::test {
namespace {

struct ServerError {
    const char* name;
    const char* sql;
    const char* sqlState;
    const char* messagePart;
};

class ServerErrors : public LayerTest, public ::testing::WithParamInterface<ServerError> {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        Query q(conn);
        q.addSql(QStringLiteral(
            "create temporary table unico (id int constraint unico_pk primary key,"));
        q.addSql(QStringLiteral("  nome text not null)"));
        q.execSql();
        q.sql().clear();
        q.addSql(QStringLiteral("insert into unico values (1, 'a')"));
        q.execSql();
    }
};

TEST_P(ServerErrors, CarryTheServersMessage) {
    const ServerError& c = GetParam();
    Query q(conn);
    q.addSql(QString::fromUtf8(c.sql));
    try {
        q.execSql();
        ADD_FAILURE() << "statement succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), QLatin1String(c.sqlState));
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << e.what();
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
        EXPECT_FALSE(e.connectionLost());
    }
    // the session is still usable
    EXPECT_EQ(scalar(QStringLiteral("select 2")).asInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerErrors,
    ::testing::Values(
        ServerError{"DivisionByZero", "select 1/0", "22012", "division by zero"},
        ServerError{"UniqueViolation", "insert into unico values (1, 'b')", "23505", "unico_pk"},
        ServerError{"NotNull", "insert into unico values (2, null)", "23502", "nome"},
        ServerError{"Syntax", "selec 1", "42601", "syntax error"},
        ServerError{"MissingTable", "select * from korva_nao_existe", "42P01", "korva_nao_existe"},
        ServerError{
            "RaisedByRoutine",
            "do $$ begin raise exception 'Lote % inválido', 7 using errcode = 'P0001'; end $$",
            "P0001", "Lote 7 inválido"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Misuse {
    const char* name;
    std::function<void(Query&)> act;
    const char* sqlState;
    const char* messagePart;
};

class LayerErrors : public LayerTest, public ::testing::WithParamInterface<Misuse> {};

TEST_P(LayerErrors, AreClear) {
    const Misuse& c = GetParam();
    Query q(conn);
    try {
        c.act(q);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), QLatin1String(c.sqlState));
        EXPECT_TRUE(e.message().contains(QLatin1String(c.messagePart))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerErrors,
    ::testing::Values(Misuse{"ParameterNotSet",
                             [](Query& q) {
                                 q.addSql(QStringLiteral("select :a, :faltando"));
                                 q.setInteger(QStringLiteral("a"), 1);
                                 q.open();
                             },
                             DatabaseError::kUndefinedParameter, "parameter faltando not set"},
                      Misuse{"UnknownParameter",
                             [](Query& q) {
                                 q.addSql(QStringLiteral("select :a"));
                                 q.setInteger(QStringLiteral("b"), 1);
                             },
                             DatabaseError::kUndefinedParameter, "parameter b not found"},
                      Misuse{"UnsupportedValue",
                             [](Query& q) {
                                 q.addSql(QStringLiteral("select :a"));
                                 q.setValue(QStringLiteral("a"), QSize(1, 2));
                             },
                             DatabaseError::kWrongType, "QSize"},
                      Misuse{"NoSuchField",
                             [](Query& q) {
                                 q.addSql(QStringLiteral("select 1 as um"));
                                 q.open();
                                 q.field(QStringLiteral("dois"));
                             },
                             DatabaseError::kUndefinedColumn, "field dois not found"},
                      Misuse{"FieldOfClosedQuery",
                             [](Query& q) {
                                 q.addSql(QStringLiteral("select 1 as um"));
                                 q.field(QStringLiteral("um"));
                             },
                             DatabaseError::kUsage, "not open"},
                      Misuse{"TextIsNotAnInteger",
                             [](Query& q) {
                                 q.addSql(QStringLiteral("select 'abc' as t"));
                                 q.open();
                                 q.field(QStringLiteral("t")).asInteger();
                             },
                             DatabaseError::kWrongType, "abc"},
                      Misuse{"EmptyStatement", [](Query& q) { q.execSql(); }, DatabaseError::kUsage,
                             "no SQL"}),
    [](const auto& info) { return std::string(info.param.name); });

class LostConnection : public LayerTest {};

TEST_F(LostConnection, OwnSessionEndedByTheServer) {
    Query q(conn);
    q.addSql(QStringLiteral("select pg_terminate_backend(pg_backend_pid())"));
    try {
        q.open();
        ADD_FAILURE() << "the session survived its termination";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
    }
    // later statements fail the same clear way, and opening again recovers
    Query again(conn);
    again.addSql(QStringLiteral("select 1 as um"));
    try {
        again.open();
        ADD_FAILURE() << "a lost session ran a statement";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("lost"))) << e.what();
    }
    conn.open();
    again.open();
    EXPECT_EQ(again.field(QStringLiteral("um")).asInteger(), 1);
}

TEST_F(LostConnection, AdoptedSessionEndedFromOutside) {
    PGconn* host = database().connect();
    Connection adopted(QStringLiteral("host"));
    adopted.adopt(host);
    Query kill(conn);
    kill.addSql(QStringLiteral("select pg_terminate_backend(:pid) as ok"));
    kill.setInteger(QStringLiteral("pid"), PQbackendPID(host));
    kill.open();
    ASSERT_TRUE(kill.field(QStringLiteral("ok")).asBoolean());

    Query q(adopted);
    q.addSql(QStringLiteral("select 1"));
    bool failed = false;
    // the backend may need a moment to go; the first statement after it is gone fails
    for (int i = 0; i < 200 && !failed; ++i) {
        try {
            q.open();
            QThread::msleep(10);
        } catch (const DatabaseError& e) {
            failed = true;
            EXPECT_TRUE(e.connectionLost()) << e.what();
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(adopted.release(), host); // still the host's to finish
    PQfinish(host);
}

// The module runs without transactions, but a host may hold one open: a
// statement whose untyped value needed a second try then reports the first
// failure, not the aborted transaction.
TEST_F(LostConnection, RetryInsideAnOpenTransactionReportsTheFirstError) {
    PGconn* host = database().connect();
    PQclear(PQexec(host, "begin"));
    Connection adopted(QStringLiteral("host"));
    adopted.adopt(host);
    Query q(adopted);
    q.addSql(QStringLiteral("select :x is null"));
    q.setNull(QStringLiteral("x"));
    try {
        q.open();
        ADD_FAILURE() << "untyped value resolved inside a failed transaction";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("data type of parameter"))) << e.what();
    }
    adopted.release();
    PQclear(PQexec(host, "rollback"));
    PQfinish(host);
}

} // namespace
} // namespace korva::db::test
