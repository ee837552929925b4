#pragma once

// A temporary site folder beside a fresh database: the start-up files written as a test needs them, and the
// current folder moved into it for as long as the object lives.

#include "data/Connection.h"
#include "data/ConnectionString.h"
#include "data/security/PasswordHash.h"
#include "data/site/AccountKeys.h"
#include "data/site/SiteConfig.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace dabir::test {

class SiteFolder {
public:
    explicit SiteFolder(const QString& engine) : db_(engine), previous_(QDir::currentPath()) {
        QDir(db_.folder()).mkpath(QStringLiteral("data"));
        QDir::setCurrent(db_.folder());
    }
    ~SiteFolder() { QDir::setCurrent(previous_); }
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    TestDatabase& db() { return db_; }
    QString path() const { return db_.folder(); }
    QString filePath(const QString& relative) const { return QDir(db_.folder()).filePath(relative); }

    void write(const QString& relative, const QByteArray& bytes) const {
        QFile file(filePath(relative));
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
        file.write(bytes);
    }

    // What the database's own connection string names as its server (the file for SQLite).
    QString serverName() const { return ConnectionSettings::parse(db_.connectionString()).dataSource; }

    // data/site.ini with both connection sections pointing at the test database.
    void writeSettings(const QString& title = {}) const {
        const ConnectionSettings s = ConnectionSettings::parse(db_.connectionString());
        QSettings ini(filePath(QString::fromLatin1(site::kSettingsFile)), QSettings::IniFormat);
        for (const QString& section : {QStringLiteral("office"), QStringLiteral("development")}) {
            ini.beginGroup(section);
            ini.setValue(QStringLiteral("provider"), s.provider);
            ini.setValue(QStringLiteral("user"), s.user);
            ini.setValue(QStringLiteral("password"), s.password);
            ini.setValue(QStringLiteral("catalog"), s.catalog);
            ini.setValue(QStringLiteral("integrated_security"), s.integratedSecurity);
            ini.endGroup();
        }
        if (!title.isEmpty())
            ini.setValue(QStringLiteral("site/title"), title);
        ini.sync();
    }

    // The usual account secrets of a site, as the admin tool writes them for a new one.
    static inline const QString kBuiltinUser = QStringLiteral("ناویلک");
    static inline const QString kBuiltinPassword = QStringLiteral("ک527384");
    static inline const QString kRefusedPassword = QStringLiteral("harbor4.kit_mavel");
    static inline const QString kGatePassword = QStringLiteral("ک527384960");
    static inline const QString kAccessCode = QStringLiteral("67815_43");
    static inline const QString kSearchCode = QStringLiteral("4713");

    // The [accounts] section of data/site.ini with the hashes of the usual secrets. Hashing takes a while, so
    // the hashes are made once per test program.
    void writeAccounts() const {
        struct Hashes {
            QString builtin, refused, gate, access, search;
        };
        static const Hashes hashes{security::hashPassword(kBuiltinPassword),
                                   security::hashPassword(kRefusedPassword),
                                   security::hashPassword(kGatePassword), security::hashPassword(kAccessCode),
                                   security::hashPassword(kSearchCode)};
        QSettings ini(filePath(QString::fromLatin1(site::kSettingsFile)), QSettings::IniFormat);
        ini.beginGroup(QLatin1String(site::kAccountsSection));
        ini.setValue(QLatin1String(site::kBuiltinUserKey), kBuiltinUser);
        ini.setValue(QLatin1String(site::kBuiltinPasswordHashKey), hashes.builtin);
        ini.setValue(QLatin1String(site::kRefusedPasswordHashKey), hashes.refused);
        ini.setValue(QLatin1String(site::kGatePasswordHashKey), hashes.gate);
        ini.setValue(QLatin1String(site::kAccessCodeHashKey), hashes.access);
        ini.setValue(QLatin1String(site::kSearchCodeHashKey), hashes.search);
        ini.endGroup();
        ini.sync();
    }

    // A complete office site: marker, server name (with `suffix` after it) and settings.
    void makeOffice(const QByteArray& suffix = {}) const {
        write(QStringLiteral("id.txt"), "darai");
        write(QStringLiteral("Server Name.txt"), serverName().toUtf8() + suffix);
        writeSettings();
    }

    // The settings row as the officials window would have left it.
    void seedSettingsRow(const QVariant& sal, const QString& date = QStringLiteral("00/00/00")) {
        auto c = db_.connect();
        c->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                       .arg(c->q(QStringLiteral("masolin")), c->q(QStringLiteral("sal")),
                            c->q(QStringLiteral("date"))),
                   {sal, date});
    }

    // Every settings row's `date` as the database holds it.
    QStringList storedDates() const {
        auto c = db_.connect();
        QSqlQuery q = c->exec(QStringLiteral("SELECT %1 FROM %2")
                                  .arg(c->q(QStringLiteral("date")), c->q(QStringLiteral("masolin"))));
        QStringList dates;
        while (q.next()) dates << q.value(0).toString();
        return dates;
    }

private:
    TestDatabase db_;
    QString previous_;
};

}  // namespace dabir::test
