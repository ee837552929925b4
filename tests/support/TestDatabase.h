#pragma once

#include "data/Connection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace dabir::test {

// Engines this run offers: "sqlite" always, "pgsql" when the test command started a PostgreSQL server
// and exported DABIR_TEST_PGHOST (host or socket folder), DABIR_TEST_PGPORT and DABIR_TEST_PGUSER.
QStringList engines();

// Adds a QString column "engine" and one row per engine; use in a test's _data() function.
void addEngineRows();

// A fresh, empty database on one engine, dropped again when the object goes. With `withSchema` every table
// of the register is created first.
class TestDatabase {
public:
    explicit TestDatabase(const QString& engine, bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Backend backend() const { return backend_; }
    // A connection string in the form the program assembles ("Provider=...;...;Data Source=...").
    const QString& connectionString() const { return connectionString_; }
    std::shared_ptr<Connection> connect() const;
    // A temporary folder that lives as long as the database (a site folder for start-up tests).
    QString folder() const { return dir_.path(); }

private:
    Backend backend_;
    QTemporaryDir dir_;
    QString connectionString_;
    QString pgName_;
};

}  // namespace dabir::test
