/*
 * Creates a new register database: the database itself where it is missing, every register table,
 * the history tables and their guard, the single settings row and, on request, sample rows, and
 * optionally the contracts table in a second catalog. initDatabase first checks the organisation
 * lines against their column widths, then creates NewCatalog guards whose destructors remove a
 * database they made unless keep() is called once all work has succeeded. All register tables are
 * created in one transaction, and the contracts transaction runs inside it so that it commits just
 * before the register's. The connections live in an inner block so they are closed before the
 * guards can delete or drop the database.
 */
#include "DatabaseSetup.h"

#include "DemoContracts.h"
#include "DemoData.h"
#include "PrivateFile.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "data/history/HistoryActor.h"
#include "data/history/HistoryGuard.h"
#include "data/history/HistoryTables.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"

#include <QCalendar>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

#include <optional>

namespace dabir::admin {

namespace {

// Sample organisation and officials for a new site; the officials window changes the officials later.
const QString kSampleOrganisation1 = QStringLiteral("اداره کل امور اقتصادی و دارایی استان");
const QString kSampleOrganisation2 = QStringLiteral("ذیحسابی و دبیرخانه مرکزی");

// One column of the settings row; the column name is raw and is quoted by insertSettingsRow
// through the connection.
struct SettingsValue {
    const char* column;
    QVariant value;
};

// Pads to at least two digits: 5 gives "05", 12 stays "12".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Connects to the server's "postgres" catalog because the target catalog may not exist yet; a row
// in pg_database for the name means it is already there, and nothing is made.
bool ensurePostgresCatalog(const ConnectionSettings& settings) {
    if (settings.catalog.isEmpty())
        throw DataError(QStringLiteral("The connection names no catalog (Initial Catalog) to create"));
    ConnectionSettings server = settings;
    server.catalog = QStringLiteral("postgres");
    const auto connection = Connection::open(server.toString());
    if (connection->exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {settings.catalog})
            .next())
        return false;

    // The register needs UTF-8 (text widths count characters); a cluster made without it gets a C-locale
    // UTF-8 catalog from template0.
    QSqlQuery encoding = connection->exec(
        QStringLiteral("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = 'template1'"));
    // No answer, or any encoding other than UTF8, sends the creation to template0 with an explicit
    // UTF8 encoding.
    const bool utf8 = encoding.next() && encoding.value(0).toString() == QLatin1String("UTF8");
    // The name is quoted as an identifier because CREATE DATABASE cannot take it as a bound value.
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(connection->q(settings.catalog));
    if (!utf8)
        sql += QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    connection->exec(sql);
    return true;
}

namespace {

// Called from NewCatalog's destructor while another error may be propagating, so no DataError may
// escape; it connects through "postgres" since the connection cannot drop the catalog it is on.
void dropPostgresCatalog(const ConnectionSettings& settings) noexcept {
    try {
        ConnectionSettings server = settings;
        server.catalog = QStringLiteral("postgres");
        const auto connection = Connection::open(server.toString());
        connection->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(connection->q(settings.catalog)));
    } catch (const DataError&) {
        // The catalog stays behind, empty; the error that led here is the one the user needs to see.
    }
}

// The database itself, made where the engine allows when it is missing (the connection refuses a missing
// SQLite file), and removed again when the run fails before keep(). Every connection to it must be closed
// before this object goes.
class NewCatalog {
public:
    // A SQLite file is made only when a path is given and nothing exists there; an existing file
    // leaves made_ false, so it is never deleted. A PostgreSQL catalog counts as made only when
    // ensurePostgresCatalog created it. Any other engine makes nothing.
    explicit NewCatalog(const ConnectionSettings& settings) : settings_(settings) {
        if (settings.backend == Backend::SQLite && !settings.dataSource.isEmpty() &&
            !QFileInfo::exists(settings.dataSource)) {
            // Owner-only from the start: the register will hold every letter and the users' password hashes.
            createPrivateFile(settings.dataSource);
            made_ = true;
        } else if (settings.backend == Backend::PostgreSQL) {
            made_ = ensurePostgresCatalog(settings);
        }
    }
    // Runs during unwinding when initDatabase throws; it removes only what this object made and
    // only when keep() was never reached.
    ~NewCatalog() {
        if (!made_ || kept_)
            return;
        if (settings_.backend == Backend::SQLite)
            QFile::remove(settings_.dataSource);
        else if (settings_.backend == Backend::PostgreSQL)
            dropPostgresCatalog(settings_);
    }
    // Copying is deleted because two copies would each try to remove the same database.
    NewCatalog(const NewCatalog&) = delete;
    NewCatalog& operator=(const NewCatalog&) = delete;

    bool made() const { return made_; }
    // Keeps the database; a SQLite file that was there before is left owner-only like a new one.
    void keep() {
        // Also applied to a SQLite file that existed before, so a kept register file is owner-only
        // either way.
        if (settings_.backend == Backend::SQLite)
            makePrivate(settings_.dataSource);
        kept_ = true;
    }

private:
    ConnectionSettings settings_;
    // True only when this object created the database; this is what permits removal.
    bool made_ = false;
    bool kept_ = false;
};

// Used on PostgreSQL connections; a catalog created elsewhere with another encoding is refused
// here. A query that returns no row lets the check pass.
void requireUtf8(Connection& connection) {
    QSqlQuery query = connection.exec(QStringLiteral("SHOW server_encoding"));
    if (query.next() && query.value(0).toString() != QLatin1String("UTF8"))
        throw DataError(QStringLiteral("The database uses the encoding %1; the register needs UTF8")
                            .arg(query.value(0).toString()));
}

// Builds a single INSERT with one placeholder per value in list order: three values give "(a, b,
// c) VALUES (?, ?, ?)", with the values bound in the same order.
void insertSettingsRow(Connection& connection, const QList<SettingsValue>& values) {
    QStringList columns, marks;
    QVariantList binds;
    for (const SettingsValue& v : values) {
        columns.append(connection.q(QLatin1String(v.column)));
        marks.append(QStringLiteral("?"));
        binds.append(v.value);
    }
    connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(connection.q(QStringLiteral("masolin")), columns.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", "))),
                    binds);
}

// Opens the contracts catalog and makes sure it does not hold the contracts table yet.
std::shared_ptr<Connection> openEmptyContractsCatalog(const QString& connectionString) {
    auto connection = Connection::open(connectionString);
    if (connection->settings().backend == Backend::PostgreSQL)
        requireUtf8(*connection);
    // The name is compared case-insensitively because an engine may report table names in another
    // case than the schema spells them.
    const QString table = schema::contractsTable().name;
    for (const QString& existing : connection->database().tables()) {
        if (existing.compare(table, Qt::CaseInsensitive) == 0)
            throw DataError(QStringLiteral("the contracts catalog \"%1\" already holds the table %2")
                                .arg(connection->settings().backend == Backend::SQLite
                                         ? connection->settings().dataSource
                                         : connection->settings().catalog,
                                     existing));
    }
    return connection;
}

}  // namespace

// Takes the Jalali year of the date modulo 100: solar year 1405 gives 5, padded to "05".
QString workingYearOf(const QDate& date) {
    const QCalendar solar(QCalendar::System::Jalali);
    return twoDigits(solar.partsFromDate(date).year % 100);
}

// The year part is the given working year, not the date's own year: month 9, day 21 with "05"
// gives "05/09/21".
QString solarDateText(const QString& workingYear, const QDate& date) {
    const QCalendar solar(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay parts = solar.partsFromDate(date);
    return workingYear + QLatin1Char('/') + twoDigits(parts.month) + QLatin1Char('/') + twoDigits(parts.day);
}

InitReport initDatabase(const QString& connectionString, const InitOptions& options) {
    const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
    const schema::TableDef* settingsTable = schema::findTable(QStringLiteral("masolin"));
    // Both lines are checked against their column widths before any database is made, so an
    // overlong name fails without leaving anything behind; QString::size counts UTF-16 units.
    for (const auto& [column, text] : {std::pair{"nam_dasgah1", options.organisationLine1},
                                       std::pair{"nam_dasgah2", options.organisationLine2}}) {
        const int width = settingsTable->column(QLatin1String(column))->width;
        if (text.size() > width)
            throw DataError(QStringLiteral("The organisation name line \"%1\" is longer than %2 characters")
                                .arg(text)
                                .arg(width));
    }
    InitReport report;
    report.workingYear = workingYearOf(options.today);
    report.workDate = solarDateText(report.workingYear, options.today);

    // Created before the contracts guard, so it is destroyed after it and the register goes last
    // on failure.
    NewCatalog registerCatalog(settings);
    report.createdCatalog = registerCatalog.made();
    std::optional<NewCatalog> contractsCatalog;
    if (!options.contractsConnectionString.isEmpty()) {
        contractsCatalog.emplace(ConnectionSettings::parse(options.contractsConnectionString));
        report.createdContractsCatalog = contractsCatalog->made();
    }
    {
        // Opened after the guards, so on an exception this connection closes before either guard
        // removes its database, as NewCatalog requires.
        const auto connection = Connection::open(connectionString);
        if (settings.backend == Backend::PostgreSQL)
            requireUtf8(*connection);
        // Refuses as soon as any register table is present, so a second run never writes into a
        // populated database.
        const QStringList existing = schema::existingRegisterTables(*connection);
        if (!existing.isEmpty())
            throw DataError(QStringLiteral("the database already holds the tables: %1")
                                .arg(existing.join(QStringLiteral(", "))));
        // The contracts catalog is opened only when a contracts connection string was given, and
        // it is refused if it already holds the contracts table.
        const std::shared_ptr<Connection> contracts =
            contractsCatalog ? openEmptyContractsCatalog(options.contractsConnectionString) : nullptr;

        const QByteArray logo = options.logo.isEmpty() ? drawnLogo() : options.logo;
        // Inside one transaction, in this order: register tables, history tables, the settings
        // row, the optional sample rows, and then the history guard.
        inTransaction(*connection, [&] {
            for (const QString& statement : schema::createCatalogStatements(settings.backend))
                connection->exec(statement);
            for (const QString& statement : history::createStatements(settings.backend))
                connection->exec(statement);
            history::retellActor();
            // Empty organisation lines are replaced by the sample names; total starts at 0 and is
            // overwritten by the demo rows with their letter count.
            insertSettingsRow(
                *connection,
                {
                    {"nam_dasgah1",
                     options.organisationLine1.isEmpty() ? kSampleOrganisation1 : options.organisationLine1},
                    {"nam_dasgah2",
                     options.organisationLine2.isEmpty() ? kSampleOrganisation2 : options.organisationLine2},
                    {"modirkol1", QStringLiteral("محمود صادقی")},
                    {"modirkol2", QStringLiteral("مدیر کل")},
                    {"masol1", QStringLiteral("فاطمه نوری")},
                    {"masol2", QStringLiteral("مسئول دبیرخانه")},
                    // The letters print the second part above the first: name above post.
                    {"zihsab1", QStringLiteral("ذیحساب")},
                    {"zihsab2", QStringLiteral("حسن مرادی")},
                    {"sal", report.workingYear},
                    {"date", report.workDate},
                    {"total", 0},
                    {"image", logo},
                });
            if (options.demo) {
                const DemoSummary demo = insertDemoRows(*connection, report.workingYear, options.today);
                report.groups = demo.groups;
                report.units = demo.units;
                report.companies = demo.companies;
                report.letters = demo.letters;
                report.demoUser = demo.user;
                report.demoPassword = demo.password;
                report.finance = demo.finance;
            }
            // Runs after every insert of this transaction, and its description goes into the
            // report.
            report.historyGuard = history::describe(history::guardHistory(*connection));
            // The contracts commit just before the register, so a failure of either leaves no contracts
            // table without a register.
            if (contracts) {
                // Nested inside the register's transaction, so the contracts commit first; a
                // failure in the contracts also rolls back the register.
                inTransaction(*contracts, [&] {
                    for (const QString& statement : schema::createTableStatements(
                             contracts->settings().backend, schema::contractsTable()))
                        contracts->exec(statement);
                    // Uses report.demoUser, which was set by the sample rows just above in the
                    // same run.
                    if (options.demo)
                        report.contracts = insertDemoContracts(*contracts, report.workingYear, options.today,
                                                               report.demoUser);
                });
            }
        });
        report.tables = schema::registerTables().size();
    }
    // Reached only after both transactions have committed and the connections have closed; a file
    // that already existed is made owner-only here.
    registerCatalog.keep();
    if (contractsCatalog)
        contractsCatalog->keep();
    return report;
}

}  // namespace dabir::admin
