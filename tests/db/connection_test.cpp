// Named connections: the host's handle, own sessions, the after-connect
// handler, the parameter list and the registry.
#include "layer_fixture.h"

#include <libpq-fe.h>

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace korva::db::test {
namespace {

class ConnectionTest : public LayerTest {
protected:
    // A connection that starts closed (the fixture's is opened in SetUp).
    Connection fresh{QStringLiteral("fresh")};
};

qlonglong backendPid(Connection& c) {
    Query q(c);
    q.addSql(QStringLiteral("select pg_backend_pid() as pid"));
    q.open();
    return q.field(QStringLiteral("pid")).asInteger();
}

TEST_F(ConnectionTest, AdoptsAndReleasesTheHostHandle) {
    PGconn* host = database().connect();
    int handlerRuns = 0;
    fresh.setAfterConnect([&](Connection&) { ++handlerRuns; });
    fresh.adopt(host);
    EXPECT_TRUE(fresh.isOpen());
    EXPECT_TRUE(fresh.isAdopted());
    EXPECT_EQ(backendPid(fresh), qlonglong(PQbackendPID(host)));
    EXPECT_EQ(handlerRuns, 0); // adopting opens no new session

    EXPECT_EQ(fresh.release(), host);
    EXPECT_FALSE(fresh.isOpen());
    EXPECT_EQ(fresh.release(), nullptr);
    try {
        backendPid(fresh);
        ADD_FAILURE() << "a released connection ran a statement";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), QLatin1String(DatabaseError::kNotConnected));
    }

    // still the host's, still alive
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    PGresult* r = PQexec(host, "select 1");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);

    // closing or destroying an adopting connection never closes the handle
    fresh.adopt(host);
    fresh.close();
    {
        Connection scoped(QStringLiteral("scoped"));
        scoped.adopt(host);
    }
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    r = PQexec(host, "select 1");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
    PQfinish(host);
}

TEST_F(ConnectionTest, AfterConnectRunsOnOwnSessionsBeforeOtherStatements) {
    int handlerRuns = 0;
    fresh.setAfterConnect([&](Connection& c) {
        ++handlerRuns;
        Query q(c);
        q.addSql(QStringLiteral("select set_config('korva.empresa', :empresa, false)"));
        q.setText(QStringLiteral("empresa"), c.param(QStringLiteral("DEFAULT COMPANY")));
        q.execSql();
    });
    fresh.setParams({QStringLiteral("LANGUAGE=1"), QStringLiteral("DEFAULT COMPANY=12")});
    fresh.open(connInfo());
    EXPECT_EQ(handlerRuns, 1);
    Query q(fresh);
    q.addSql(QStringLiteral("select current_setting('korva.empresa') as e"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("E")).asString(), QStringLiteral("12"));

    // a closed connection with a connection string opens itself on first use
    fresh.close();
    q.open();
    EXPECT_EQ(handlerRuns, 2);
    EXPECT_EQ(q.field(QStringLiteral("E")).asString(), QStringLiteral("12"));
}

TEST_F(ConnectionTest, FailingAfterConnectLeavesTheConnectionClosed) {
    fresh.setAfterConnect([](Connection& c) {
        Query q(c);
        q.addSql(QStringLiteral("select korva_no_such_routine()"));
        q.execSql();
    });
    EXPECT_THROW(fresh.open(connInfo()), DatabaseError);
    EXPECT_FALSE(fresh.isOpen());
}

TEST_F(ConnectionTest, OpenFailureIsADatabaseError) {
    try {
        fresh.open(connInfo() + QStringLiteral(" dbname=korva_no_such_database"));
        ADD_FAILURE() << "opened a missing database";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(e.message().contains(QStringLiteral("korva_no_such_database"))) << e.what();
    }
    EXPECT_FALSE(fresh.isOpen());
}

TEST_F(ConnectionTest, ParameterListIsReplacedAsAWhole) {
    EXPECT_TRUE(fresh.param(QStringLiteral("DEFAULT COMPANY")).isNull());
    fresh.setParams({QStringLiteral("SERVER NAME=x"), QStringLiteral("DEFAULT COMPANY=3"),
                     QStringLiteral("PASSWORD=a=b")});
    EXPECT_EQ(fresh.param(QStringLiteral("default company")), QStringLiteral("3"));
    EXPECT_EQ(fresh.param(QStringLiteral("PASSWORD")), QStringLiteral("a=b"));
    fresh.setParams({QStringLiteral("LANGUAGE=2"), QStringLiteral("EMPTY=")});
    EXPECT_EQ(fresh.params(), (QStringList{"LANGUAGE=2", "EMPTY="}));
    EXPECT_TRUE(fresh.param(QStringLiteral("DEFAULT COMPANY")).isNull());
    EXPECT_FALSE(fresh.param(QStringLiteral("EMPTY")).isNull());
    EXPECT_TRUE(fresh.param(QStringLiteral("EMPTY")).isEmpty());
}

TEST_F(ConnectionTest, RegistryHandsOutOneConnectionPerName) {
    Connection& a = connection(QStringLiteral("Data_Base"));
    EXPECT_EQ(&a, &connection(QStringLiteral("DATA_BASE")));
    EXPECT_EQ(&a, findConnection(QString::fromLatin1(kDataBase)));
    EXPECT_EQ(a.name(), QStringLiteral("Data_Base"));
    EXPECT_NE(&a, &connection(QStringLiteral("Etiqueta_1")));
    EXPECT_EQ(findConnection(QStringLiteral("never_made")), nullptr);

    // a query names its connection
    PGconn* host = database().connect();
    a.adopt(host);
    Query q;
    EXPECT_EQ(&q.connection(), &a);
    EXPECT_EQ(backendPid(a), qlonglong(PQbackendPID(host)));
    EXPECT_EQ(a.release(), host);
    PQfinish(host);
}

} // namespace
} // namespace korva::db::test

// ---------------------------------------------------------------- prepared statements

namespace korva::db::test {
namespace {

class PreparedTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        database().exec("drop table if exists caixa_preparada;"
                        "create table caixa_preparada (id bigint primary key, peso numeric);"
                        "insert into caixa_preparada values (1, 10.5), (2, 20.25), (3, 30)");
    }
    // The box query of a cycle: one parameter, run box after box.
    QString peso(Connection& c, qlonglong id) {
        Query q(c);
        q.addSql(QStringLiteral("select * from caixa_preparada where id = :id"));
        q.setInteger(QStringLiteral("id"), id);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.field(QStringLiteral("peso")).asString();
    }
public:
    // For the cases' lambdas.
    Connection& conexao() { return conn; }
    void rodar(const QString& sql) {
        Query q(conn);
        q.addSql(sql);
        q.execSql();
    }
    qlonglong preparadas(Connection& c) {
        Query q(c);
        // Not counting this query, which is kept once it has run twice.
        q.addSql(QStringLiteral("select count(*) from pg_prepared_statements "
                                "where statement not like '%pg_prepared_statements%'"));
        q.open();
        return q.field(0).asInteger();
    }
    QStringList valores(Connection& c, const QString& sql, int vezes) {
        QStringList out;
        for (int i = 0; i < vezes; ++i) {
            Query q(c);
            q.addSql(sql);
            q.open();
            out << (q.eof() ? QStringLiteral("<none>") : q.field(0).asString());
        }
        return out;
    }
};

// Without parameters, a query run again (the clock, a sequence, a fixed
// lookup) is kept from its second run; one built with its value in the text,
// or a command, is never kept. Each run still does its work.
TEST_F(PreparedTest, QueriesWithoutParametersAreKeptFromTheirSecondRunWithTheSameResults) {
    database().exec("drop sequence if exists seq_preparada; create sequence seq_preparada");
    struct Caso {
        const char* nome;
        std::function<QStringList(PreparedTest&)> rodar;
        QStringList esperado;
        qlonglong guardadas;
    };
    const Caso casos[] = {
        {"a fixed lookup, three times",
         [](PreparedTest& t) {
             return t.valores(t.conexao(), QStringLiteral("select peso from caixa_preparada where id = 2"), 3);
         },
         {"20.25", "20.25", "20.25"}, 1},
        {"a sequence: every run takes the next number",
         [](PreparedTest& t) {
             return t.valores(t.conexao(), QStringLiteral(" select nextval('seq_preparada') id"), 3);
         },
         {"1", "2", "3"}, 1},
        {"the value written into the text, once each",
         [](PreparedTest& t) {
             QStringList out;
             for (int id : {1, 3, 9})
                 out += t.valores(t.conexao(),
                                  QStringLiteral("select peso from caixa_preparada where id = %1").arg(id), 1);
             return out;
         },
         {"10.5", "30", "<none>"}, 0},
        {"transaction commands",
         [](PreparedTest& t) {
             for (int i = 0; i < 3; ++i) {
                 t.rodar(QStringLiteral("begin"));
                 t.rodar(QStringLiteral("commit"));
             }
             return QStringList();
         },
         {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qlonglong antes = preparadas(conn);
        EXPECT_EQ(c.rodar(*this), c.esperado);
        EXPECT_EQ(preparadas(conn), antes + c.guardadas);
    }
}

// A statement with parameters is planned once per session and then only run.
TEST_F(PreparedTest, StatementRunBoxAfterBoxIsPreparedOnceAndGivesEachBoxItsRow) {
    const qlonglong antes = preparadas(conn);
    for (int volta = 0; volta < 3; ++volta) {
        EXPECT_EQ(peso(conn, 1), QStringLiteral("10.5"));
        EXPECT_EQ(peso(conn, 2), QStringLiteral("20.25"));
        EXPECT_EQ(peso(conn, 9), QStringLiteral("<none>"));
    }
    EXPECT_EQ(preparadas(conn), antes + 1);
    // The same text with a parameter of another type is a statement of its own.
    Query q(conn);
    q.addSql(QStringLiteral("select * from caixa_preparada where id = :id"));
    q.setText(QStringLiteral("id"), QStringLiteral("3"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("peso")).asString(), QStringLiteral("30"));
}

// What takes the prepared statements away from under the connection, and what
// the next statement does: each case runs the box query after it.
TEST_F(PreparedTest, StatementsSurviveWhatTakesThemAwayOutsideATransaction) {
    struct Caso {
        const char* nome;
        std::function<void(PreparedTest&)> perda;
        const char* esperado;
    };
    const Caso casos[] = {
        {"the host discards the session's statements",
         [](PreparedTest& t) { t.rodar(QStringLiteral("deallocate all")); }, "10.5"},
        {"the table gains a column under select *",
         [](PreparedTest&) {
             database().exec("alter table caixa_preparada add column lote text default 'L1'");
         },
         "10.5"},
        {"the session is ended by the server",
         [](PreparedTest& t) {
             const std::string pid = std::to_string(backendPid(t.conexao()));
             database().exec("select pg_terminate_backend(" + pid + ")");
             // Gone for good before the next box, as a restart leaves it.
             const QDeadlineTimer prazo(10000);
             while (database().scalar("select count(*) from pg_stat_activity where pid = " + pid) != "0" &&
                    !prazo.hasExpired())
                 QThread::msleep(10);
         },
         "10.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(peso(conn, 1), QStringLiteral("10.5")); // prepared
        c.perda(*this);
        try {
            EXPECT_EQ(peso(conn, 1), QString::fromLatin1(c.esperado));
            EXPECT_EQ(peso(conn, 2), QStringLiteral("20.25"));
        } catch (const DatabaseError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Inside a transaction the lost statement fails the statement (the
// transaction is spoiled anyway); after the rollback the next box runs.
TEST_F(PreparedTest, StatementLostInsideATransactionFailsOnceThenRunsAgain) {
    EXPECT_EQ(peso(conn, 1), QStringLiteral("10.5"));
    {
        Transaction t(conn);
        rodar(QStringLiteral("deallocate all"));
        try {
            peso(conn, 1);
            ADD_FAILURE() << "a statement the session lost ran inside the transaction";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.sqlState(), QLatin1String("26000"));
        }
        t.rollback();
    }
    EXPECT_EQ(peso(conn, 1), QStringLiteral("10.5"));
}

} // namespace
} // namespace korva::db::test
