#pragma once

#include "support/SiteFolder.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace dabir {
class Connection;
}

namespace dabir::reliability {

// An office on the PostgreSQL server that DABIR_TEST_PGHOST, DABIR_TEST_PGPORT and DABIR_TEST_PGUSER name:
// a site folder and a fresh database, both removed when the object goes, with the settings row (working year
// 05, letter counter empty), the two reference lists the clerks type codes of, and a users row for every
// workstation's user, all with the password kPassword. The register records its history unless told not to
// (to measure what recording costs).
class Office {
public:
    static constexpr int kUnits = 6;   // list_vahed, codes 1 .. kUnits
    static constexpr int kGroups = 8;  // goroh_havale, codes 1 .. kGroups
    static inline const QString kPassword = QStringLiteral("1234");

    // Throws DataError when no server is named.
    explicit Office(const QStringList& users, bool keepsHistory = true);

    QString path() const { return site_.path(); }
    QString logPath(const QString& workstation) const;
    // The file whose appearance lets workstations waiting for it begin their work (see Office::go).
    QString goFile() const;
    void go() const;
    // The file whose appearance ends the workstations that work until told.
    QString stopFile() const;
    void stop() const;
    std::shared_ptr<Connection> connect() { return site_.db().connect(); }

    // Copies the workstations' logs into DABIR_RELIABILITY_LOGS/<run> when that names a folder (the site
    // folder goes with the office); the folder they went to, or an empty text.
    QString keepLogs(const QString& run) const;

    // The letter counter as it stands.
    qint64 counter();

private:
    void seed(const QStringList& users);
    void touch(const QString& path) const;

    test::SiteFolder site_;
};

}  // namespace dabir::reliability
