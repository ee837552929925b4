#include "SiteBackup.h"

#include "DatabaseSetup.h"
#include "PostgresTools.h"
#include "PrivateFile.h"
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
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace dabir::admin {

namespace {

const QByteArray kSqliteHeader = QByteArray("SQLite format 3\0", 16);
const QByteArray kPgDumpHeader = QByteArrayLiteral("PGDMP");
const QString kLettersTable = QStringLiteral("name_varede");

// One catalog of a site: the register, or the contracts catalog with its one table.
struct Catalog {
    QString connectionString;
    ConnectionSettings settings;
    QList<QString> tables;  // the schema's names

    static Catalog of(const QString& connectionString, bool isRegister)
    {
        Catalog catalog{connectionString, ConnectionSettings::parse(connectionString), {}};
        if (isRegister) {
            for (const schema::TableDef& table : schema::registerTables())
                catalog.tables.append(table.name);
        } else {
            catalog.tables.append(schema::contractsTable().name);
        }
        return catalog;
    }
};

// The contracts catalog of the site where backup and restore can serve it; empty otherwise, with a note.
std::optional<Catalog> contractsCatalogOf(const QString& siteFolder, QStringList& notes)
{
    if (site::readContractsConnection(siteFolder).provider.trimmed().isEmpty())
        return std::nullopt;
    Catalog catalog = Catalog::of(site::contractsConnectionString(siteFolder), false);
    if (catalog.settings.backend == Backend::SqlServer) {
        notes.append(QStringLiteral("the contracts catalog is on SQL Server, whose server keeps its own backups; "
                                    "left out"));
        return std::nullopt;
    }
    return catalog;
}

void refuseSqlServer(const Catalog& catalog)
{
    if (catalog.settings.backend == Backend::SqlServer)
        throw DataError(QStringLiteral("the register is on SQL Server, whose server keeps its own backups (BACKUP "
                                       "DATABASE); backup and restore serve SQLite and PostgreSQL"));
}

QString sqliteConnectionString(const QString& file)
{
    ConnectionSettings settings;
    settings.backend = Backend::SQLite;
    settings.provider = QLatin1String(kSqliteProvider);
    settings.dataSource = file;
    return settings.toString();
}

void countTables(Connection& connection, const Catalog& catalog, QMap<QString, qint64>& rows)
{
    const QStringList held = schema::tablesOf(connection);
    for (const QString& table : catalog.tables) {
        const QString name = spellingAmong(held, table);
        if (!name.isEmpty())
            rows.insert(table, countRows(connection, name));
    }
}

// Moves a finished file over its final name in one step.
void moveInPlace(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (error)
        throw DataError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                            .arg(from, to, QString::fromLocal8Bit(error.message().c_str())));
}

// Removes a file under a temporary name when the step that writes it fails.
class PartFile {
public:
    // The engine or pg_dump creates the file while this object lives, owner-only from its first byte.
    explicit PartFile(QString path) : path_(std::move(path)) { QFile::remove(path_); }
    ~PartFile()
    {
        if (!done_)
            QFile::remove(path_);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const QString& path() const { return path_; }
    // The finished file, readable by its owner only (it holds the whole register), under its final name.
    void moveTo(const QString& finalPath)
    {
        if (!QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DataError(QStringLiteral("Cannot make \"%1\" readable by its owner only").arg(path_));
        moveInPlace(path_, finalPath);
        done_ = true;
    }

private:
    OwnerOnlyFiles ownerOnly_;
    QString path_;
    bool done_ = false;
};

void backupCatalog(const Catalog& catalog, const QString& path, QMap<QString, qint64>& rows)
{
    PartFile part(path + QStringLiteral(".part"));
    if (catalog.settings.backend == Backend::SQLite) {
        {
            const auto live = Connection::open(catalog.connectionString);
            copySqliteDatabaseTo(*live, part.path());
        }
        // The rows are counted in the copy itself.
        const auto copy = Connection::open(sqliteConnectionString(part.path()));
        countTables(*copy, catalog, rows);
    } else {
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
                                   << QStringLiteral("--format=custom") << QStringLiteral("--file=") + part.path()
                                   << QStringLiteral("--snapshot=") + snapshot
                                   << QStringLiteral("--dbname=") + catalog.settings.catalog,
                               catalog.settings);
        } catch (...) {
            db.rollback();
            throw;
        }
        db.rollback();
    }
    part.moveTo(path);
}

void writeCountsFile(const QString& path, const QString& backupFile, const QMap<QString, qint64>& rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DataError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    QByteArray text = "# rows of each table in " + QFileInfo(backupFile).fileName().toUtf8() + "\n";
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        text += it.key().toUtf8() + '\t' + QByteArray::number(it.value()) + '\n';
    file.write(text);
    if (!file.commit())
        throw DataError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

// Refuses a backup file of the other engine before anything is touched.
void checkBackupEngine(const QString& path, Backend backend)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray head = file.read(kSqliteHeader.size());
    const bool sqlite = head == kSqliteHeader;
    const bool pgDump = head.startsWith(kPgDumpHeader);
    if ((backend == Backend::SQLite && sqlite) || (backend == Backend::PostgreSQL && pgDump))
        return;
    const QString kind = sqlite ? QStringLiteral("a SQLite backup")
                                : pgDump ? QStringLiteral("a PostgreSQL backup") : QStringLiteral("no backup of this tool");
    throw DataError(QStringLiteral("\"%1\" is %2; the site's database is on %3").arg(path, kind, backendName(backend)));
}

// The database of the catalog, made empty where it is missing.
void ensureDatabase(const Catalog& catalog)
{
    if (catalog.settings.backend == Backend::PostgreSQL) {
        ensurePostgresCatalog(catalog.settings);
        return;
    }
    const QString file = catalog.settings.dataSource;
    if (file.isEmpty() || QFileInfo::exists(file))
        return;
    QFile made(file);
    if (!made.open(QIODevice::WriteOnly))
        throw DataError(QStringLiteral("Cannot create the database file \"%1\". %2").arg(file, made.errorString()));
}

qint64 lettersIn(const Catalog& catalog)
{
    const auto connection = Connection::open(catalog.connectionString);
    const QString letters = spellingAmong(schema::tablesOf(*connection), kLettersTable);
    return letters.isEmpty() ? 0 : countRows(*connection, letters);
}

void restoreCatalog(const Catalog& catalog, const QString& path)
{
    if (catalog.settings.backend == Backend::SQLite) {
        const auto live = Connection::open(catalog.connectionString);
        copySqliteDatabaseFrom(path, *live);
        return;
    }
    int major = 0;
    {
        const auto live = Connection::open(catalog.connectionString);
        major = serverMajorVersion(*live);
    }
    // One transaction: the objects of the archive are dropped and made again, or nothing changes.
    runPostgresProgram(findPostgresProgram(QStringLiteral("pg_restore"), major),
                       postgresConnectionArguments(catalog.settings)
                           << QStringLiteral("--dbname=") + catalog.settings.catalog << QStringLiteral("--clean")
                           << QStringLiteral("--if-exists") << QStringLiteral("--no-owner")
                           << QStringLiteral("--no-privileges") << QStringLiteral("--single-transaction")
                           << QStringLiteral("--exit-on-error") << path,
                       catalog.settings);
}

void tallyCatalog(const Catalog& catalog, const QMap<QString, qint64>& expected, QList<TableTally>& tallies)
{
    const auto connection = Connection::open(catalog.connectionString);
    const QStringList held = schema::tablesOf(*connection);
    for (const QString& table : catalog.tables) {
        if (!expected.contains(table))
            continue;
        const QString name = spellingAmong(held, table);
        tallies.append({table, expected.value(table), name.isEmpty() ? -1 : countRows(*connection, name)});
    }
}

}  // namespace

QString countsFileOf(const QString& backupFile) { return backupFile + QStringLiteral(".counts"); }
QString contractsFileOf(const QString& backupFile) { return backupFile + QStringLiteral(".contracts"); }

QMap<QString, qint64> readCountsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open the counts file \"%1\" written beside the backup. %2")
                            .arg(path, file.errorString()));
    QMap<QString, qint64> rows;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        const qint64 count = fields.size() == 2 ? fields.at(1).toLongLong(&ok) : 0;
        if (!ok || count < 0 || fields.at(0).isEmpty())
            throw DataError(QStringLiteral("%1, line %2: \"%3\" is not a table name and a row count").arg(path).arg(number).arg(line));
        rows.insert(fields.at(0), count);
    }
    return rows;
}

BackupReport backupSite(const QString& siteFolder, const QString& file, bool force)
{
    BackupReport report;
    const QString path = QDir::cleanPath(QDir(siteFolder).absoluteFilePath(file));
    const Catalog registerCatalog = Catalog::of(siteConnectionString(siteFolder), true);
    refuseSqlServer(registerCatalog);
    const std::optional<Catalog> contracts = contractsCatalogOf(siteFolder, report.notes);
    if (!force) {
        for (const QString& existing : {path, countsFileOf(path), contractsFileOf(path)}) {
            if (QFileInfo::exists(existing))
                throw DataError(QStringLiteral("the file \"%1\" exists already; backup --force replaces it").arg(existing));
        }
    }

    backupCatalog(registerCatalog, path, report.rows);
    if (contracts) {
        backupCatalog(*contracts, contractsFileOf(path), report.rows);
        report.contracts = true;
    } else {
        // An older backup's contracts under this name would not belong to this one.
        QFile::remove(contractsFileOf(path));
    }
    writeCountsFile(countsFileOf(path), path, report.rows);
    return report;
}

RestoreReport restoreSite(const QString& siteFolder, const QString& file, bool force)
{
    RestoreReport report;
    const QString path = QDir::cleanPath(QDir(siteFolder).absoluteFilePath(file));
    if (!QFileInfo(path).isFile())
        throw DataError(QStringLiteral("Cannot open file \"%1\". The file does not exist").arg(path));
    const QMap<QString, qint64> expected = readCountsFile(countsFileOf(path));
    const Catalog registerCatalog = Catalog::of(siteConnectionString(siteFolder), true);
    refuseSqlServer(registerCatalog);
    checkBackupEngine(path, registerCatalog.settings.backend);

    std::optional<Catalog> contracts;
    if (QFileInfo::exists(contractsFileOf(path))) {
        contracts = contractsCatalogOf(siteFolder, report.notes);
        if (contracts)
            checkBackupEngine(contractsFileOf(path), contracts->settings.backend);
        else
            report.notes.append(QStringLiteral("the backup's contracts catalog was not restored: the site names "
                                               "none on SQLite or PostgreSQL"));
    }

    ensureDatabase(registerCatalog);
    const qint64 letters = lettersIn(registerCatalog);
    if (letters > 0 && !force)
        throw DataError(QStringLiteral("the database holds %1 %2; restore --force replaces it by the backup")
                            .arg(letters)
                            .arg(letters == 1 ? QStringLiteral("letter") : QStringLiteral("letters")));
    if (contracts)
        ensureDatabase(*contracts);

    restoreCatalog(registerCatalog, path);
    if (contracts) {
        restoreCatalog(*contracts, contractsFileOf(path));
        report.contracts = true;
    }

    tallyCatalog(registerCatalog, expected, report.tallies);
    if (contracts)
        tallyCatalog(*contracts, expected, report.tallies);
    return report;
}

}  // namespace dabir::admin
