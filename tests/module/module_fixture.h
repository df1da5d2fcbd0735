/*
 * Keeps one connection open for all tests of a suite, so a session setting changed by one test
 * lasts into the next unless that test restores it. The helpers run their SQL through queries on
 * the default connection, and the connection is closed before the database object is released.
 */
#pragma once
// A fresh database per suite, opened as the module's "Data_Base" connection.
#include "db/db.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>

class ModuleDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db = std::make_unique<korva::test::TestDatabase>();
        dataBase().open(QString::fromStdString(db->connInfo()));
    }
    static void TearDownTestSuite() {
        dataBase().close();
        db.reset();
    }
    static korva::db::Connection& dataBase() {
        return korva::db::connection(QString::fromLatin1(korva::db::kDataBase));
    }
    static std::string scalar(const QString& sql) {
        korva::db::Query q;
        q.sql().add(sql);
        q.open();
        // No row and a null both read as an empty string.
        return q.eof() || q.field(0).isNull() ? std::string() : q.field(0).asString().toStdString();
    }
    static void exec(const QString& sql) {
        korva::db::Query q;
        q.sql().add(sql);
        q.execSql();
    }
    static inline std::unique_ptr<korva::test::TestDatabase> db;
};
