#pragma once
// Fixtures of the database layer tests: one fresh database per test suite and a
// connection of the layer opened on it for each test.
#include "db/db.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace korva::db::test {

class LayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<korva::test::TestDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override { conn.open(connInfo()); }

    static QString connInfo() { return QString::fromStdString(s_db->connInfo()); }
    static korva::test::TestDatabase& database() { return *s_db; }

    // First column of a one-row select on `conn`.
    Field scalar(const QString& sql) {
        Query q(conn);
        q.addSql(sql);
        q.open();
        return q.field(0);
    }

    inline static std::unique_ptr<korva::test::TestDatabase> s_db;
    Connection conn{QStringLiteral("layer_test")};
};

} // namespace korva::db::test
