#include "SiteBackup.h"

#include "DatabaseHealth.h"
#include "DatabaseSetup.h"
#include "GuardRoleLoan.h"
#include "PostgresTools.h"
#include "PrivateFile.h"
#include "SiteFiles.h"
#include "SiteInUse.h"
#include "SiteSetup.h"
#include "SqliteCopy.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"
#include "data/site/FinanceSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <system_error>

namespace dabir::admin {

namespace {

const QByteArray kSqliteHeader = QByteArray("SQLite format 3\0", 16);
const QByteArray kPgDumpHeader = QByteArrayLiteral("PGDMP");
const QString kLettersTable = QStringLiteral("name_varede");
const QString kPartSuffix = QStringLiteral(".part");
// How long a restore waits for a workstation's statement on SQLite, in steps of 100 ms.
constexpr int kRestoreBusyRetries = 30;

// One catalog of a site: the register, or the contracts catalog with its one table.
struct Catalog {
    QString connectionString;
    ConnectionSettings settings;
    QList<QString> tables;  // the schema's names
    QString part;           // its name in the counts file
    QString what;           // its name in messages

    static Catalog of(const QString& connectionString, bool isRegister) {
        Catalog catalog{
            connectionString,
            ConnectionSettings::parse(connectionString),
            {},
            QLatin1String(isRegister ? kRegisterPart : kContractsPart),
            isRegister ? QStringLiteral("the register") : QStringLiteral("the contracts catalog")};
        if (isRegister) {
            for (const schema::TableDef& table : schema::registerTables()) catalog.tables.append(table.name);
        } else {
            catalog.tables.append(schema::contractsTable().name);
        }
        return catalog;
    }

    bool sqlite() const { return settings.backend == Backend::SQLite; }
};

// The contracts catalog of the site where backup and restore can serve it; empty otherwise, with a note.
std::optional<Catalog> contractsCatalogOf(const QString& siteFolder, QStringList& notes) {
    if (site::readContractsConnection(siteFolder).provider.trimmed().isEmpty())
        return std::nullopt;
    Catalog catalog = Catalog::of(site::contractsConnectionString(siteFolder), false);
    if (catalog.settings.backend == Backend::SqlServer) {
        notes.append(
            QStringLiteral("the contracts catalog is on SQL Server, whose server keeps its own backups; "
                           "left out"));
        return std::nullopt;
    }
    return catalog;
}

void refuseSqlServer(const Catalog& catalog) {
    if (catalog.settings.backend == Backend::SqlServer)
        throw DataError(
            QStringLiteral("the register is on SQL Server, whose server keeps its own backups (BACKUP "
                           "DATABASE); backup and restore serve SQLite and PostgreSQL"));
}

QString sqliteConnectionString(const QString& file) {
    ConnectionSettings settings;
    settings.backend = Backend::SQLite;
    settings.provider = QLatin1String(kSqliteProvider);
    settings.dataSource = file;
    return settings.toString();
}

// The rows of each of the catalog's tables that the connection holds, read from the tables themselves.
void countTables(const Connection& connection, const Catalog& catalog, QMap<QString, qint64>& rows) {
    const QStringList held = schema::tablesOf(const_cast<Connection&>(connection));
    for (const QString& table : catalog.tables) {
        const QString name = spellingAmong(held, table);
        if (!name.isEmpty())
            rows.insert(table, scannedRows(connection, name));
    }
}

void tallyTables(const Connection& connection, const Catalog& catalog, const QMap<QString, qint64>& expected,
                 QList<TableTally>& tallies) {
    QMap<QString, qint64> found;
    countTables(connection, catalog, found);
    for (const QString& table : catalog.tables) {
        if (expected.contains(table))
            tallies.append({table, expected.value(table), found.value(table, -1)});
    }
}

// Moves a finished file over its final name in one step.
void moveInPlace(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    if (error)
        throw DataError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                            .arg(from, to, QString::fromLocal8Bit(error.message().c_str())));
}

// A file written under a temporary name, readable by its owner only from the start (it holds the whole
// register), and removed again unless it was moved to its final name.
class PartFile {
public:
    explicit PartFile(QString path) : path_(std::move(path)) {
        QFile::remove(path_);
        createPrivateFile(path_);
    }
    ~PartFile() {
        if (!done_)
            QFile::remove(path_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const QString& path() const { return path_; }
    void moveTo(const QString& finalPath) {
        moveInPlace(path_, finalPath);
        done_ = true;
    }

private:
    QString path_;
    bool done_ = false;
};

// The major version of the PostgreSQL server of `settings`, asked in the site's catalog or, where that does
// not exist yet, in the server's maintenance catalog.
int postgresMajorOf(const ConnectionSettings& settings) {
    try {
        return serverMajorVersion(*Connection::open(settings.toString()));
    } catch (const DataError&) {
        ConnectionSettings server = settings;
        server.catalog = QStringLiteral("postgres");
        return serverMajorVersion(*Connection::open(server.toString()));
    }
}

void backupCatalog(const Catalog& catalog, const QString& path, QMap<QString, qint64>& rows) {
    if (catalog.sqlite()) {
        const auto refuseDamaged = [&](const QString& damage) {
            if (!damage.isEmpty())
                throw DataError(QStringLiteral("%1 \"%2\" is damaged (%3); no backup was written")
                                    .arg(catalog.what, catalog.settings.dataSource, damage));
        };
        try {
            const auto live = Connection::open(catalog.connectionString);
            copySqliteDatabaseTo(*live, path);
        } catch (const DataError&) {
            refuseDamaged(sqliteFileDamage(catalog.settings.dataSource));
            throw;
        }
        // A damaged database is not passed on as a backup; the rows are counted in the copy itself.
        refuseDamaged(sqliteFileDamage(path));
        const auto copy = Connection::open(sqliteConnectionString(path));
        countTables(*copy, catalog, rows);
        return;
    }
    // pg_dump reads the snapshot in which the rows are counted, so the counts are those of the archive.
    const auto live = Connection::open(catalog.connectionString);
    const QString pgDump = findPostgresProgram(QStringLiteral("pg_dump"), serverMajorVersion(*live));
    QSqlDatabase db = live->database();
    if (!db.transaction())
        throwSqlError(QStringLiteral("Cannot start a transaction"), db.lastError());
    try {
        live->exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        QSqlQuery exported = live->exec(QStringLiteral("SELECT pg_export_snapshot()"));
        const QString snapshot = exported.next() ? exported.value(0).toString() : QString();
        exported.finish();
        countTables(*live, catalog, rows);
        runPostgresProgram(pgDump,
                           postgresConnectionArguments(catalog.settings)
                               << QStringLiteral("--format=custom") << QStringLiteral("--file=") + path
                               << QStringLiteral("--snapshot=") + snapshot
                               << QStringLiteral("--dbname=") + catalog.settings.catalog,
                           catalog.settings);
    } catch (...) {
        db.rollback();
        throw;
    }
    db.rollback();
}

void writeManifest(const QString& path, const QString& backupFile, const BackupManifest& manifest) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray text = manifestText(backupFile, manifest);
    if (file.write(text) != text.size() || !file.flush())
        throw DataError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

// Refuses a backup file of the other engine before anything is touched.
void checkBackupEngine(const QString& path, Backend backend) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray head = file.read(kSqliteHeader.size());
    const bool sqlite = head == kSqliteHeader;
    const bool pgDump = head.startsWith(kPgDumpHeader);
    if ((backend == Backend::SQLite && sqlite) || (backend == Backend::PostgreSQL && pgDump))
        return;
    const QString kind = sqlite   ? QStringLiteral("a SQLite backup")
                         : pgDump ? QStringLiteral("a PostgreSQL backup")
                                  : QStringLiteral("no backup of this tool");
    throw DataError(
        QStringLiteral("\"%1\" is %2; the site's database is on %3").arg(path, kind, backendName(backend)));
}

// The database of the catalog, made empty where it is missing.
void ensureDatabase(const Catalog& catalog) {
    if (catalog.settings.backend == Backend::PostgreSQL) {
        ensurePostgresCatalog(catalog.settings);
        return;
    }
    const QString file = catalog.settings.dataSource;
    if (file.isEmpty() || QFileInfo::exists(file))
        return;
    QFile made(file);
    if (!made.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DataError(
            QStringLiteral("Cannot create the database file \"%1\". %2").arg(file, made.errorString()));
}

qint64 lettersIn(const Catalog& catalog) {
    const auto connection = Connection::open(catalog.connectionString);
    const QString letters = spellingAmong(schema::tablesOf(*connection), kLettersTable);
    return letters.isEmpty() ? 0 : scannedRows(*connection, letters);
}

// One part of a backup on its way into the site: checked and, on SQLite, copied beside the site's
// database, before any database of the site changes.
class StagedPart {
public:
    StagedPart(const Catalog& catalog, QString file) : catalog_(catalog), file_(std::move(file)) {}

    // Refuses a part whose checksum differs from the counts file's, or that its engine finds damaged; on
    // SQLite also reads each table's rows from the staged copy into `tallies`.
    void stage(const BackupManifest& manifest, QList<TableTally>& tallies) {
        if (manifest.checksums.contains(catalog_.part) &&
            fileChecksum(file_) != manifest.checksums.value(catalog_.part))
            throw damaged(
                QStringLiteral("its SHA-256 is not the one its counts file names: the file changed after "
                               "the backup or belongs to another backup"));
        if (catalog_.sqlite())
            stageSqlite(manifest, tallies);
        else
            readArchive();
    }

    // What the engine finds wrong with the site's own SQLite database; empty for one that is whole, missing
    // or empty, and on PostgreSQL.
    const QString& inspectSiteDatabase() {
        const QFileInfo live(catalog_.settings.dataSource);
        if (catalog_.sqlite() && live.exists() && live.size() > 0)
            siteDamage_ = sqliteFileDamage(live.filePath());
        return siteDamage_;
    }
    bool siteDatabaseDamaged() const { return !siteDamage_.isEmpty(); }

    // Replaces the catalog's database by the staged part.
    void replace() {
        if (catalog_.sqlite() && siteDatabaseDamaged()) {
            // No workstation can work with a damaged file, and the engine cannot write into it: the staged
            // copy takes its name, and a journal the engine would play back into it goes first.
            for (const QString& journal :
                 {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(catalog_.settings.dataSource + journal);
            staged_->moveTo(catalog_.settings.dataSource);
            return;
        }
        replaceBy(catalog_.sqlite() ? staged_->path() : file_);
    }

    // Keeps a copy of the site's database as it is, for putBack; none of a damaged one.
    void keepSiteDatabase() {
        if (siteDatabaseDamaged())
            return;
        const QString folder =
            catalog_.sqlite() ? QFileInfo(catalog_.settings.dataSource).absolutePath() : QDir::tempPath();
        kept_ =
            std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("dabirkhane-kept-XXXXXX")));
        if (!kept_->open())
            throw DataError(
                QStringLiteral("Cannot create a file in \"%1\". %2").arg(folder, kept_->errorString()));
        kept_->close();
        QMap<QString, qint64> rows;
        backupCatalog(catalog_, kept_->fileName(), rows);
    }

    // The site's database as keepSiteDatabase found it, after a replace.
    void putBack() {
        if (!kept_)
            throw DataError(QStringLiteral("no copy of %1 was kept").arg(catalog_.what));
        replaceBy(kept_->fileName());
    }

    const Catalog& catalog() const { return catalog_; }

private:
    void replaceBy(const QString& source) {
        if (catalog_.sqlite()) {
            const auto live = Connection::open(catalog_.connectionString);
            copySqliteDatabaseFrom(source, *live, kRestoreBusyRetries);
            return;
        }
        // One transaction: the objects of the archive are dropped and made again, or nothing changes.
        runPostgresProgram(pgRestore(),
                           postgresConnectionArguments(catalog_.settings)
                               << QStringLiteral("--dbname=") + catalog_.settings.catalog
                               << QStringLiteral("--clean") << QStringLiteral("--if-exists")
                               << QStringLiteral("--no-owner") << QStringLiteral("--no-privileges")
                               << QStringLiteral("--single-transaction") << QStringLiteral("--exit-on-error")
                               << source,
                           catalog_.settings);
    }

    DataError damaged(const QString& why) const {
        return DataError(QStringLiteral("the backup's %1 \"%2\" is damaged (%3); nothing was restored")
                             .arg(catalog_.part, file_, why));
    }

    void stageSqlite(const BackupManifest& manifest, QList<TableTally>& tallies) {
        // Beside the site's database: on the same disk, where the restore needs the room anyway.
        const QFileInfo live(catalog_.settings.dataSource);
        staged_.emplace(QDir(live.absolutePath()).filePath(live.fileName() + QStringLiteral(".restoring")));
        {
            QFile source(file_);
            QFile copy(staged_->path());
            if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw DataError(QStringLiteral("Cannot copy \"%1\" to \"%2\". %3")
                                    .arg(file_, staged_->path(),
                                         source.isOpen() ? copy.errorString() : source.errorString()));
            constexpr qint64 kChunk = 1 << 20;
            while (!source.atEnd()) {
                const QByteArray chunk = source.read(kChunk);
                if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
                    throw DataError(
                        QStringLiteral("Cannot read \"%1\". %2").arg(file_, source.errorString()));
                if (copy.write(chunk) != chunk.size())
                    throw DataError(
                        QStringLiteral("Cannot write \"%1\". %2").arg(staged_->path(), copy.errorString()));
            }
            if (!copy.flush())
                throw DataError(
                    QStringLiteral("Cannot write \"%1\". %2").arg(staged_->path(), copy.errorString()));
        }
        const QString damage = sqliteFileDamage(staged_->path());
        if (!damage.isEmpty())
            throw damaged(damage);
        const auto copy = Connection::open(sqliteConnectionString(staged_->path()));
        tallyTables(*copy, catalog_, manifest.rows, tallies);
    }

    // pg_restore lists the archive's contents and then reads it through, data included, without a server.
    void readArchive() {
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("--list"), file_},
              QStringList{QStringLiteral("--file=") + QProcess::nullDevice(), file_}}) {
            try {
                runPostgresProgram(pgRestore(), arguments, catalog_.settings);
            } catch (const DataError& e) {
                throw damaged(e.detail());
            }
        }
    }

    QString pgRestore() {
        if (pgRestore_.isEmpty())
            pgRestore_ =
                findPostgresProgram(QStringLiteral("pg_restore"), postgresMajorOf(catalog_.settings));
        return pgRestore_;
    }

    Catalog catalog_;
    QString file_;
    std::optional<PartFile> staged_;
    QString pgRestore_;
    QString siteDamage_;
    std::unique_ptr<QTemporaryFile> kept_;
};

// The counts file must name every table of every part that is restored.
void refuseIncompleteCounts(const QString& countsFile, const BackupManifest& manifest,
                            const QList<Catalog>& catalogs) {
    QStringList missing;
    for (const Catalog& catalog : catalogs) {
        for (const QString& table : catalog.tables) {
            if (!manifest.rows.contains(table))
                missing.append(table);
        }
    }
    if (!missing.isEmpty())
        throw DataError(
            QStringLiteral("the counts file \"%1\" lists no rows for %2; a backup set whose counts file "
                           "does not list every table is not restored, nothing was changed")
                .arg(countsFile, missing.join(QStringLiteral(", "))));
}

}  // namespace

BackupReport backupSite(const QString& siteFolder, const QString& file, bool force) {
    BackupReport report;
    const QString path = QDir::cleanPath(QDir(siteFolder).absoluteFilePath(file));
    const Catalog registerCatalog = Catalog::of(siteConnectionString(siteFolder), true);
    refuseSqlServer(registerCatalog);
    const std::optional<Catalog> contracts = contractsCatalogOf(siteFolder, report.notes);
    const QStringList finalNames{path, contractsFileOf(path), countsFileOf(path)};
    for (const QString& name : finalNames) {
        refuseSiteFile(siteFolder, name, path);
        refuseSiteFile(siteFolder, name + kPartSuffix, path);
    }
    if (!force) {
        for (const QString& existing : finalNames) {
            if (QFileInfo::exists(existing))
                throw DataError(QStringLiteral("the file \"%1\" exists already; backup --force replaces it")
                                    .arg(existing));
        }
    }

    // Every part under its temporary name first; an earlier set under these names stays until all are done.
    BackupManifest manifest;
    PartFile registerPart(path + kPartSuffix);
    backupCatalog(registerCatalog, registerPart.path(), manifest.rows);
    manifest.checksums.insert(registerCatalog.part, fileChecksum(registerPart.path()));
    std::optional<PartFile> contractsPart;
    if (contracts) {
        contractsPart.emplace(contractsFileOf(path) + kPartSuffix);
        backupCatalog(*contracts, contractsPart->path(), manifest.rows);
        manifest.checksums.insert(contracts->part, fileChecksum(contractsPart->path()));
    }
    PartFile countsPart(countsFileOf(path) + kPartSuffix);
    writeManifest(countsPart.path(), path, manifest);

    // All parts complete: they take the set's names, the counts file, which binds them, last.
    if (contractsPart) {
        contractsPart->moveTo(contractsFileOf(path));
        report.contracts = true;
    } else {
        // An older backup's contracts under this name would not belong to this one.
        QFile::remove(contractsFileOf(path));
    }
    registerPart.moveTo(path);
    countsPart.moveTo(countsFileOf(path));
    report.rows = manifest.rows;
    return report;
}

RestoreReport restoreSite(const QString& siteFolder, const QString& file, const RestoreOptions& options) {
    RestoreReport report;
    const QString path = QDir::cleanPath(QDir(siteFolder).absoluteFilePath(file));
    if (!QFileInfo(path).isFile())
        throw DataError(QStringLiteral("Cannot open file \"%1\". The file does not exist").arg(path));
    const BackupManifest manifest = readBackupManifest(countsFileOf(path));
    const Catalog registerCatalog = Catalog::of(siteConnectionString(siteFolder), true);
    refuseSqlServer(registerCatalog);
    checkBackupEngine(path, registerCatalog.settings.backend);

    // A set that lists its parts restores the contracts exactly when it lists them; an older set when the
    // file is there.
    const QString contractsFile = contractsFileOf(path);
    const bool setHasContracts = manifest.listsParts()
                                     ? manifest.checksums.contains(QLatin1String(kContractsPart))
                                     : QFileInfo::exists(contractsFile);
    if (setHasContracts && !QFileInfo::exists(contractsFile))
        throw DataError(
            QStringLiteral("the backup's contracts catalog \"%1\" is missing; nothing was restored")
                .arg(contractsFile));
    if (!setHasContracts && QFileInfo::exists(contractsFile))
        report.notes.append(
            QStringLiteral("\"%1\" belongs to no part of this backup (its counts file does not "
                           "name it); left out")
                .arg(contractsFile));
    std::optional<Catalog> contracts;
    if (setHasContracts) {
        contracts = contractsCatalogOf(siteFolder, report.notes);
        if (contracts)
            checkBackupEngine(contractsFile, contracts->settings.backend);
        else
            report.notes.append(
                QStringLiteral("the backup's contracts catalog was not restored: the site names "
                               "none on SQLite or PostgreSQL"));
    }
    QList<Catalog> catalogs{registerCatalog};
    if (contracts)
        catalogs.append(*contracts);
    refuseIncompleteCounts(countsFileOf(path), manifest, catalogs);

    // Every part staged and checked before any database of the site changes.
    std::list<StagedPart> parts;
    parts.emplace_back(registerCatalog, path);
    if (contracts)
        parts.emplace_back(*contracts, contractsFile);
    for (StagedPart& part : parts) part.stage(manifest, report.tallies);
    if (!allMatch(report.tallies))
        return report;
    report.tallies.clear();

    for (StagedPart& part : parts) {
        const QString damage = part.inspectSiteDatabase();
        if (!damage.isEmpty() && !options.force)
            throw DataError(
                QStringLiteral("%1 \"%2\" is damaged (%3); restore --force replaces it by the backup")
                    .arg(part.catalog().what, part.catalog().settings.dataSource, damage));
    }
    for (const Catalog& catalog : catalogs) ensureDatabase(catalog);
    const qint64 letters = parts.front().siteDatabaseDamaged() ? 0 : lettersIn(registerCatalog);
    if (letters > 0 && !options.force)
        throw DataError(QStringLiteral("the database holds %1 %2; restore --force replaces it by the backup")
                            .arg(letters)
                            .arg(letters == 1 ? QStringLiteral("letter") : QStringLiteral("letters")));
    for (const StagedPart& part : parts) {
        if (!part.siteDatabaseDamaged())
            refuseDatabaseInUse(part.catalog().connectionString, part.catalog().what,
                                &part == &parts.front() && !options.ignorePresence);
    }

    // The contracts first, a copy of them kept: the register, which the workstations number letters in,
    // changes last, and should it fail the contracts are put back as they were.
    StagedPart& registerPart = parts.front();
    StagedPart* contractsPart = parts.size() > 1 ? &parts.back() : nullptr;
    if (contractsPart) {
        contractsPart->keepSiteDatabase();
        contractsPart->replace();
    }
    // pg_restore drops and makes the history's tables again: the login holds their role meanwhile.
    GuardRoleLoan historyRole(registerCatalog.connectionString);
    try {
        registerPart.replace();
    } catch (const DataError& e) {
        if (!contractsPart)
            throw;
        try {
            contractsPart->putBack();
        } catch (const DataError& putBack) {
            throw DataError(
                QStringLiteral("%1; the register was left as it was, but the contracts catalog, already "
                               "restored, could not be put back: %2")
                    .arg(e.detail(), putBack.detail()));
        }
        throw DataError(QStringLiteral("%1; the register was left as it was, and so is the contracts catalog")
                            .arg(e.detail()));
    }
    report.contracts = contracts.has_value();
    report.restored = true;
    if (const QString guard = historyRole.end(); !guard.isEmpty())
        report.notes.append(guard);

    for (const Catalog& catalog : catalogs) {
        const auto connection = Connection::open(catalog.connectionString);
        tallyTables(*connection, catalog, manifest.rows, report.tallies);
    }
    return report;
}

}  // namespace dabir::admin
