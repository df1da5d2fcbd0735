/*
 * Gives a test its own PostgreSQL database, copied on the server from a template and dropped when
 * the object is destroyed. The cluster's connection string comes from the environment or from
 * `scripts/pg env`; create() adds a database name to it, clones the template and, for demo data,
 * has bringDemoToToday() load the day's programme through scalar() and exec(). Creating and
 * dropping go through the `postgres` database, because a session cannot drop the database it is
 * connected to. exec() and scalar() open a connection per call, so temporary tables and session
 * settings do not carry over between calls.
 */
#include "support/test_database.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace korva::test {
namespace {

// Only the tail is stripped: a newline left at the end of the script's output would land in the
// middle of the string once " dbname=..." is appended.
std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// A script that prints nothing gives the same empty string as a failed popen; clusterConnInfo()
// turns both into its exception.
std::string runPgEnv() {
    std::string cmd = std::string(KORVA_SOURCE_DIR) + "/scripts/pg env";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {};
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return trim(out);
}

PGconn* connectOrThrow(const std::string& conninfo) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        // The text belongs to the connection, so it is copied before PQfinish frees it.
        std::string msg = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot connect to test cluster (" + conninfo + "): " + msg);
    }
    return c;
}

void execOn(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const auto st = PQresultStatus(r);
    // For a string of several statements PQexec returns the last result, or the one that failed,
    // so a script that ends in a SELECT passes too.
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    PQclear(r);
}

} // namespace

std::string clusterConnInfo() {
    if (const char* env = std::getenv("KORVA_TEST_PG"); env && *env)
        return env;
    // The script runs at most once per process, and an empty answer is kept as well: later calls
    // throw without trying again.
    static const std::string fromScript = runPgEnv();
    if (fromScript.empty())
        throw std::runtime_error("no test cluster: run the tests through ./test");
    return fromScript;
}

namespace {

// The templates of this test run (./test names each run), else the shared ones.
std::string templateOfThisRun(const std::string& templateName) {
    const char* run = std::getenv("KORVA_TEST_RUN");
    // With KORVA_TEST_RUN=abc, korva_tpl becomes korva_tpl_abc.
    return run && *run ? templateName + "_" + run : templateName;
}

} // namespace

TestDatabase::TestDatabase(const std::string& templateName) : m_cluster(clusterConnInfo()) {
    // The demo test looks at the name as the caller gave it, before the run's suffix is added.
    create(templateOfThisRun(templateName), templateName == "korva_demo_tpl");
}

TestDatabase::TestDatabase(const std::string& templateName, const std::string& cluster)
    : m_cluster(cluster) {
    create(templateName, true);
}

void TestDatabase::create(const std::string& source, bool demo) {
    // t_PID_...: `scripts/pg templates` drops it only once this process is
    // gone; the random part keeps a reused PID from meeting a leftover.
    static const unsigned tag = std::random_device{}() % 1000000;
    // Tells apart the databases of one process, as in t_4242_731_0 and t_4242_731_1.
    static std::atomic<int> counter{0};
    m_name = "t_" + std::to_string(getpid()) + "_" + std::to_string(tag) + "_" +
             std::to_string(counter++);
    const std::string admin = m_cluster + " dbname=postgres";
    PGconn* c = connectOrThrow(admin);
    // Another suite may be copying the same template this instant; retry briefly.
    for (int attempt = 0;; ++attempt) {
        try {
            execOn(c, "CREATE DATABASE " + m_name + " TEMPLATE " + source);
            break;
        } catch (const std::exception&) {
            // Up to 51 tries with 50 pauses of 100 ms. The cause of the failure is not examined,
            // so a template that does not exist also takes about five seconds to be reported.
            if (attempt >= 50) {
                PQfinish(c);
                throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    PQfinish(c);
    m_connInfo = m_cluster + " dbname=" + m_name;
    if (demo)
        bringDemoToToday();
}

void TestDatabase::bringDemoToToday() const {
    // The server's current_date decides, not the clock of the test process; "t" is how libpq gives
    // a true boolean as text.
    if (scalar("SELECT EXISTS (SELECT 1 FROM korva_pcp.tabela_pcp WHERE descricao LIKE 'Demo - %' "
               "AND data_programacao = current_date)") == "t")
        return;
    const std::string path = std::string(KORVA_SOURCE_DIR) + "/db/demo/50_programacao.sql";
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream sql;
    sql << file.rdbuf();
    exec(sql.str());
}

TestDatabase::~TestDatabase() {
    try {
        PGconn* c = connectOrThrow(m_cluster + " dbname=postgres");
        // FORCE ends sessions still connected to the database, such as one a test has not closed;
        // without it the drop would be refused.
        PGresult* r = PQexec(c, ("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)").c_str());
        PQclear(r);
        PQfinish(c);
    } catch (...) {
        // A database left behind is dropped by a later `scripts/pg templates`.
    }
}

PGconn* TestDatabase::connect() const { return connectOrThrow(m_connInfo); }

void TestDatabase::exec(const std::string& sql) const {
    PGconn* c = connect();
    try {
        execOn(c, sql);
    } catch (...) {
        PQfinish(c);
        throw;
    }
    PQfinish(c);
}

std::string TestDatabase::scalar(const std::string& sql) const {
    PGconn* c = connect();
    PGresult* r = PQexec(c, sql.c_str());
    std::string out;
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    std::string err = ok ? "" : PQresultErrorMessage(r);
    if (ok && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
        out = PQgetvalue(r, 0, 0);
    PQclear(r);
    PQfinish(c);
    // Thrown only after the result and the connection are released, with the message already
    // copied out of the result.
    if (!ok)
        throw std::runtime_error(err);
    return out;
}

} // namespace korva::test
