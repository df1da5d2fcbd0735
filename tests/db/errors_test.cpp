// Every failure reaches the caller as a DatabaseError with a usable text: the
// server's own message, or the layer's for misuse and lost sessions.
#include "layer_fixture.h"

#include <QSize>
#include <QThread>
#include <atomic>
#include <functional>
#include <libpq-fe.h>
#include <thread>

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

// Waits until the server no longer lists the backend `pid`.
bool backendGone(Connection& watcher, int pid) {
    for (int i = 0; i < 500; ++i) {
        Query q(watcher);
        q.addSql(QStringLiteral("select count(*) as n from pg_stat_activity where pid = :pid"));
        q.setInteger(QStringLiteral("pid"), pid);
        q.open();
        if (q.field(QStringLiteral("n")).asInteger() == 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

int backendPid(Connection& c) {
    Query q(c);
    q.addSql(QStringLiteral("select pg_backend_pid() as pid"));
    q.open();
    return int(q.field(QStringLiteral("pid")).asInteger());
}

// The statement a session dies under fails as a lost connection; the next
// one runs on a new session (the caller accounts for the one that failed).
TEST_F(LostConnection, OwnSessionEndedByTheServerIsReopenedForTheNextStatement) {
    const int before = backendPid(conn);
    Query q(conn);
    q.addSql(QStringLiteral("select pg_terminate_backend(pg_backend_pid())"));
    try {
        q.open();
        ADD_FAILURE() << "the session survived its termination";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.connectionLost()) << e.what();
    }
    Query again(conn);
    again.addSql(QStringLiteral("select 1 as um"));
    again.open();
    EXPECT_EQ(again.field(QStringLiteral("um")).asInteger(), 1);
    EXPECT_NE(backendPid(conn), before);
}

// A session ended from outside while idle (a server restart, an
// administrator) is noticed before the next statement is sent: that statement
// runs, on the host's own handle reset in place, and the after-connect
// handler sets the new session up.
TEST_F(LostConnection, AdoptedIdleSessionEndedFromOutsideIsResetBeforeTheNextStatement) {
    PGconn* host = database().connect();
    Connection adopted(QStringLiteral("host"));
    adopted.adopt(host);
    int setups = 0;
    adopted.setAfterConnect([&setups](Connection&) { ++setups; });
    const int before = PQbackendPID(host);
    Query kill(conn);
    kill.addSql(QStringLiteral("select pg_terminate_backend(:pid) as ok"));
    kill.setInteger(QStringLiteral("pid"), before);
    kill.open();
    ASSERT_TRUE(kill.field(QStringLiteral("ok")).asBoolean());
    ASSERT_TRUE(backendGone(conn, before));

    Query q(adopted);
    q.addSql(QStringLiteral("select 1 as um"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("um")).asInteger(), 1);
    EXPECT_NE(PQbackendPID(host), before);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(adopted.release(), host); // still the host's to finish
    PQfinish(host);
}

// Inside a transaction a lost session is never replaced: its statements
// would otherwise run outside the unit they belong to.
TEST_F(LostConnection, InsideATransactionALostSessionFailsUntilTheTransactionEnds) {
    Connection own(QStringLiteral("own"));
    own.open(connInfo());
    const int before = backendPid(own);
    {
        Transaction t(own);
        Query kill(conn);
        kill.addSql(QStringLiteral("select pg_terminate_backend(:pid)"));
        kill.setInteger(QStringLiteral("pid"), before);
        kill.open();
        ASSERT_TRUE(backendGone(conn, before));
        Query q(own);
        q.addSql(QStringLiteral("select 1"));
        try {
            q.open();
            ADD_FAILURE() << "a statement ran on a new session inside the transaction";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.connectionLost()) << e.what();
        }
    }
    EXPECT_FALSE(own.inTransaction());
    EXPECT_NE(backendPid(own), before);
}

TEST_F(LostConnection, AStatementPastItsTimeLimitIsCancelledAndTheSessionGoesOn) {
    conn.setStatementTimeout(300);
    Query q(conn);
    q.addSql(QStringLiteral("select pg_sleep(30)"));
    try {
        q.open();
        ADD_FAILURE() << "the statement outlived its limit";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("57014")) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("time limit"))) << e.what();
    }
    EXPECT_EQ(scalar(QStringLiteral("select 2")).asInteger(), 2);
}

class Transactions : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        Query q(conn);
        q.addSql(QStringLiteral("create table if not exists tx_rows (v int)"));
        q.execSql();
        Query d(conn);
        d.addSql(QStringLiteral("delete from tx_rows"));
        d.execSql();
    }
    void insert(Connection& c, int v) {
        Query q(c);
        q.addSql(QStringLiteral("insert into tx_rows values (:v)"));
        q.setInteger(QStringLiteral("v"), v);
        q.execSql();
    }
    qlonglong count() { return scalar(QStringLiteral("select count(*) from tx_rows")).asInteger(); }
};

TEST_F(Transactions, CommitKeepsAndRollbackOrScopeExitDropsEveryStatement) {
    {
        Transaction t(conn);
        insert(conn, 1);
        insert(conn, 2);
        t.commit();
    }
    EXPECT_EQ(count(), 2);
    {
        Transaction t(conn);
        insert(conn, 3);
        t.rollback();
    }
    {
        Transaction t(conn);
        insert(conn, 4);
        // leaves unfinished, as on an exception
    }
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(conn.inTransaction());
}

// The last statements and the commit go to the server at once. Each case
// writes 1 in the transaction, then runs its last statements: either all of
// it is kept, or none of it and the statement's own error is raised; in both
// cases the connection is left out of any transaction and ready for the next.
TEST_F(Transactions, LastStatementsAndCommitInOneExchangeKeepAllOrNothing) {
    struct Caso {
        const char* nome;
        std::vector<QString> ultimas;
        const char* erro; // SQLSTATE, empty when it commits
        const char* linhas;
    };
    const Caso casos[] = {
        {"none: a plain commit", {}, "", "1"},
        {"two writes", {"insert into tx_rows values (:v)", "update tx_rows set v = v * 10 where v = :v"},
         "", "1,20"},
        {"a select's rows are read and dropped", {"select v from tx_rows where v <> :v"}, "", "1"},
        {"the first fails: the rest is skipped",
         {"insert into tx_rows values (1 / (:v - 2))", "insert into tx_rows values (:v)"}, "22012",
         ""},
        {"the last fails after a write",
         {"insert into tx_rows values (:v)", "insert into tx_rows values (:v / 0)"}, "22012", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Query limpa(conn);
        limpa.addSql(QStringLiteral("delete from tx_rows"));
        limpa.execSql();

        std::vector<Statement> ultimas;
        for (const QString& texto : caso.ultimas) {
            Query q(conn);
            q.addSql(texto);
            q.setInteger(QStringLiteral("v"), 2);
            ultimas.push_back(q.statement());
        }
        QString erro;
        try {
            Transaction t(conn);
            insert(conn, 1);
            t.commitAfter(ultimas);
        } catch (const DatabaseError& e) {
            erro = e.sqlState();
        }
        EXPECT_EQ(erro, QString::fromLatin1(caso.erro));
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(scalar(QStringLiteral("select coalesce(string_agg(v::text, ',' order by v), '')"
                                        " from tx_rows"))
                      .asString(),
                  QString::fromLatin1(caso.linhas));
        // The session is idle and takes a transaction again.
        Transaction outra(conn);
        outra.commit();
    }
}

// The statement time limit covers the whole exchange: a last statement that
// overruns it is cancelled, nothing is kept, and the session stays usable.
TEST_F(Transactions, LastStatementsOverTheTimeLimitAreCancelledAndRolledBack) {
    conn.setStatementTimeout(300);
    Query dorme(conn);
    dorme.addSql(QStringLiteral("select pg_sleep(:s)"));
    dorme.setFloat(QStringLiteral("s"), 30);
    QString erro;
    try {
        Transaction t(conn);
        insert(conn, 1);
        t.commitAfter({dorme.statement()});
    } catch (const DatabaseError& e) {
        erro = e.sqlState();
    }
    conn.setStatementTimeout(60000);
    EXPECT_EQ(erro, QStringLiteral("57014"));
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(), 0);
}

// A host that holds a transaction of its own open: ours becomes a part of it
// that commits or rolls back alone, and never ends the host's.
TEST_F(Transactions, InsideTheHostsOpenTransactionOnlyItsOwnPartEnds) {
    PGconn* host = database().connect();
    PQclear(PQexec(host, "begin"));
    PQclear(PQexec(host, "insert into tx_rows values (10)"));
    Connection adopted(QStringLiteral("host"));
    adopted.adopt(host);
    {
        Transaction t(adopted);
        insert(adopted, 11);
        t.rollback();
    }
    {
        Transaction t(adopted);
        insert(adopted, 12);
        t.commit();
    }
    {
        // Its last statements and commit sent at once end only its part too,
        // kept or, on a failure, dropped.
        Query q(adopted);
        q.addSql(QStringLiteral("insert into tx_rows values (:v)"));
        q.setInteger(QStringLiteral("v"), 13);
        Transaction t(adopted);
        t.commitAfter({q.statement()});
        Query falha(adopted);
        falha.addSql(QStringLiteral("insert into tx_rows values (:v / 0)"));
        falha.setInteger(QStringLiteral("v"), 14);
        Transaction t2(adopted);
        insert(adopted, 15);
        EXPECT_THROW(t2.commitAfter({falha.statement()}), DatabaseError);
    }
    EXPECT_EQ(PQtransactionStatus(host), PQTRANS_INTRANS);
    EXPECT_EQ(count(), 0); // nothing visible outside the host's transaction yet
    adopted.release();
    PQclear(PQexec(host, "commit"));
    PQfinish(host);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(v::text, ',' order by v) from tx_rows")).asString(),
              QStringLiteral("10,12,13"));
}

// Another thread's statement on the same connection waits for the
// transaction instead of landing inside it (and being rolled back with it).
TEST_F(Transactions, AnotherThreadsStatementWaitsOutsideTheTransaction) {
    std::atomic<bool> done{false};
    std::thread other;
    {
        Transaction t(conn);
        insert(conn, 1);
        other = std::thread([&] {
            insert(conn, 2);
            done = true;
        });
        QThread::msleep(50); // give the other thread its chance to slip in
        EXPECT_FALSE(done.load());
        t.rollback();
        // Ended, the transaction no longer holds the connection, even while
        // its object is still in scope.
        other.join();
    }
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(v::text, ',') from tx_rows")).asString(),
              QStringLiteral("2"));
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

// A handler that catches the module's error base gets the server's text as
// it was sent, accents included, its SQLSTATE as the code and the database
// kind; the text of the exception in flight is the same for any handler.
TEST_F(LayerTest, ServerErrorReachesHandlersOfTheBaseWithItsTextAndCode) {
    Query q(conn);
    q.addSql(QStringLiteral("do $$ begin raise exception using errcode = 'P0001', "
                            "message = 'Sequência KORVA_PCP.SQ_X não existe!'; end $$"));
    const QString esperado = QStringLiteral("Sequência KORVA_PCP.SQ_X não existe!");
    try {
        q.execSql();
        ADD_FAILURE() << "the statement did not fail";
    } catch (const korva::Error& e) {
        EXPECT_EQ(e.kind(), korva::Error::Kind::Database);
        EXPECT_EQ(e.message(), esperado);
        EXPECT_EQ(e.code(), QStringLiteral("P0001"));
        EXPECT_EQ(QString::fromUtf8(e.what()), esperado);
        EXPECT_EQ(korva::currentErrorText(), esperado);
    }
}

TEST(CurrentErrorText, IsTheMessageOfAnErrorAndWhatOfAnyOtherException) {
    const auto texto = [](const std::function<void()>& lancar) {
        try {
            lancar();
        } catch (...) {
            return korva::currentErrorText();
        }
        return QStringLiteral("nothing thrown");
    };
    EXPECT_EQ(texto([] { throw korva::Error(korva::Error::Kind::Printing, QStringLiteral("Porta não aberta")); }),
              QStringLiteral("Porta não aberta"));
    EXPECT_EQ(texto([] { throw DatabaseError(QStringLiteral("sem conexão"), QStringLiteral("08006")); }),
              QStringLiteral("sem conexão"));
    EXPECT_EQ(texto([] { throw std::runtime_error("plain failure"); }), QStringLiteral("plain failure"));
    EXPECT_EQ(texto([] { throw 42; }), QString());
}

} // namespace
} // namespace korva::db::test
