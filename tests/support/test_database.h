#pragma once
// A fresh database per test fixture, copied from one of the template databases
// that `scripts/pg templates` builds in the private cluster for this test run
// ($KORVA_TEST_RUN), dropped again at the end.
#include <libpq-fe.h>
#include <string>

namespace korva::test {

// libpq connection string of the private cluster, without a database name.
std::string clusterConnInfo();

class TestDatabase {
public:
    // "korva_tpl": schema and routines only; "korva_demo_tpl": plus the demo
    // plant, with today's programme (see bringDemoToToday).
    explicit TestDatabase(const std::string& templateName = "korva_tpl");
    // A copy of `templateName` (as named) on another cluster, `cluster` being
    // its connection string without a database (a test's own cluster).
    TestDatabase(const std::string& templateName, const std::string& cluster);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return m_name; }
    // Full connection string of this database.
    const std::string& connInfo() const { return m_connInfo; }
    // A new libpq connection to this database; the caller owns it (PQfinish).
    PGconn* connect() const;
    // Runs SQL through a short-lived connection; throws std::runtime_error on failure.
    void exec(const std::string& sql) const;
    // First column of the first row as text ("" for NULL or no row).
    std::string scalar(const std::string& sql) const;
    // The demo plant's orders and pre-labels are for the day its template was
    // loaded; on a later day (a run that went past midnight) this loads the
    // day's programme, as loading the demo again on that day would.
    void bringDemoToToday() const;

private:
    void create(const std::string& source, bool demo);

    std::string m_cluster;
    std::string m_name;
    std::string m_connInfo;
};

} // namespace korva::test
