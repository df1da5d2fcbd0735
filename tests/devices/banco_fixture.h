#pragma once
// Tests against the real database: a fresh copy of the schema template per
// test suite, with the module's connection "Data_Base" opened on it.
#include "db/db.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace korva::test {

class BancoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = std::make_unique<TestDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override { dataBase().open(QString::fromStdString(s_db->connInfo())); }
    void TearDown() override { dataBase().close(); }

    static db::Connection& dataBase() { return db::connection(QString::fromLatin1(db::kDataBase)); }
    static TestDatabase& banco() { return *s_db; }

    inline static std::unique_ptr<TestDatabase> s_db;
};

} // namespace korva::test
