/*
 * Runs the administration commands of a site folder from a command line. `run` takes the first
 * argument as the command name and passes the rest to one `command…` function. Each command parses
 * its own options with `parseArguments`, checks them, calls the site and database helpers, prints
 * a report to `out` and returns an exit code. A wrong command line is thrown as `UsageError` and
 * ends with `kExitUsage`. A refusal or failure is thrown as `DataError` or another exception and
 * ends with `kExitFailed`; `run` catches both after flushing `out`. Secrets are always looked up
 * through `secretSources`, never read from the arguments themselves.
 */
#include "AdminTool.h"

#include "HistoryCommands.h"

#include "ContractsCatalog.h"
#include "CsvLoad.h"
#include "DatabaseHealth.h"
#include "DatabaseSetup.h"
#include "DemoData.h"
#include "FinanceSiteSetup.h"
#include "PageRecognition.h"
#include "ProgressBar.h"
#include "RegisterUpgrade.h"
#include "SiteBackup.h"
#include "SiteImport.h"
#include "SiteSecrets.h"
#include "SiteSetup.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/history/HistoryActor.h"
#include "data/schema/Schema.h"
#include "data/schema/SchemaCheck.h"
#include "data/site/FinanceSettings.h"
#include "data/site/LetterSettings.h"
#include "data/site/SiteConfig.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QSysInfo>

#include <stdexcept>

namespace dabir::admin {

namespace {

// The error for a wrong command line. `run` catches it apart from the others, prints its text with
// a pointer to `--help` and returns `kExitUsage` instead of `kExitFailed`.
class UsageError : public std::runtime_error {
public:
    // The message is kept as a `QString` beside the `std::string` copy that `what()` returns, so
    // `run` prints it as given, without converting it back from bytes.
    explicit UsageError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The result of `parseArguments`. `positional` keeps the order of the command line; `values` maps
// an option name, without its dashes, to its value; `flags` holds the flag names that were given.
struct Arguments {
    QStringList positional;
    // `QMap::insert` replaces an earlier entry, so an option given twice keeps its last value:
    // `--since a --since b` reads as `b`.
    QMap<QString, QString> values;
    QSet<QString> flags;

    // Returns the fallback only when the option was not given at all. `--title=` counts as given,
    // with an empty value, so `has` is true and the fallback is not used.
    QString value(const QString& name, const QString& fallback = {}) const {
        return values.value(name, fallback);
    }
    // Looks at value options only; a flag is tested with `flags.contains`, so `has("demo")` is
    // false even when `--demo` was given.
    bool has(const QString& name) const { return values.contains(name); }
};

// "--name VALUE", "--name=VALUE" for the value options, "--name" for the flags; anything else starting with
// "--" is an error, the rest are positional.
Arguments parseArguments(const QStringList& arguments, const QStringList& valueOptions,
                         const QStringList& flagOptions) {
    // Each argument is looked at once, except that a value option written apart takes the next
    // argument with it.
    Arguments parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Only a leading `--` marks an option, so `-x` or a lone `-` is kept as a positional
        // argument.
        if (!argument.startsWith(QLatin1String("--"))) {
            parsed.positional.append(argument);
            continue;
        }
        // A bare `--` leaves an empty name, which no option list holds, so it ends as an unknown
        // option.
        QString name = argument.mid(2);
        QString value;
        // The split is at the first `=` only: `--title=a=b` gives the name `title` and the value
        // `a=b`.
        const int equals = name.indexOf(QLatin1Char('='));
        const bool inline_ = equals >= 0;
        if (inline_) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        // Flags are looked up before value options, so a name placed in both lists is treated as a
        // flag.
        if (flagOptions.contains(name)) {
            if (inline_)
                throw UsageError(QStringLiteral("option --%1 takes no value").arg(name));
            parsed.flags.insert(name);
        } else if (valueOptions.contains(name)) {
            if (!inline_) {
                // The next argument is taken whatever it looks like: in `--since --letter` the
                // value of `since` is the text `--letter`.
                if (i + 1 >= arguments.size())
                    throw UsageError(QStringLiteral("option --%1 needs a value").arg(name));
                // The pre-increment makes the loop skip the value it has just consumed.
                value = arguments.at(++i);
            }
            parsed.values.insert(name, value);
        } else {
            // The whole argument is named, including any `=` part, as it was typed.
            throw UsageError(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    return parsed;
}

// The places a command finds secrets in: --secrets-file, the environment, the person at the terminal.
SecretSources secretSources(const Arguments& args, const QString& siteFolder, SecretPrompt* prompt) {
    // The file is opened only when the option was given. The name is resolved against the site
    // folder, and `QDir::filePath` leaves an absolute path as it is.
    std::optional<SecretsFile> file;
    if (args.has(QStringLiteral("secrets-file")))
        file.emplace(QDir(siteFolder).filePath(args.value(QStringLiteral("secrets-file"))));
    // `prompt` may be null, as `databasePassword` passes it when no password is needed; the file
    // and the environment are still searched then.
    return SecretSources(std::move(file), prompt);
}

// Where each account secret of a new site came from; a value made at random is shown here, and only here.
void writeSecretsReport(QTextStream& out, const QMap<QString, ChosenSecret>& secrets) {
    // Set when any value was printed, so the warning to note the values down comes once, after the
    // whole list.
    bool random = false;
    out << "secrets (set-secret changes them):" << Qt::endl;
    // Walks `accountSecrets()` rather than the map, so the order and the set of names printed come
    // from that list. A name that the map lacks reads as a default-constructed `ChosenSecret`
    // through the const `operator[]`.
    for (const SiteSecret& secret : accountSecrets()) {
        const ChosenSecret& chosen = secrets[secret.name];
        out << "  " << secret.name << ": " << originText(secret, chosen.origin);
        // Only a value made at random is echoed; values from a file, the environment or the
        // terminal are named by their origin alone.
        if (chosen.origin == SecretOrigin::Random) {
            out << ": " << chosen.value;
            random = true;
        }
        out << Qt::endl;
    }
    if (random)
        out << "note down the values made at random: they are not kept anywhere and not shown again"
            << Qt::endl;
}

// What the refund and treasury letters print of the office ([finance]), and where the contracts are kept
// ([contracts]), for a site whose register init has just made.
void writeFinanceSections(const QString& siteFolder, const ContractsCatalogPlan& contracts,
                          const InitReport& report, QTextStream& out) {
    // The helper's result tells whether it wrote the `[finance]` section or found one already
    // there, and the message says which.
    if (writeFinanceSiteIfMissing(siteFolder))
        out << "finance texts and pictures (" << kFinanceEmblemFile << ", " << kFinanceLogoFile
            << ") written under [finance]" << Qt::endl;
    else
        out << "finance texts: the site's own [finance] section kept" << Qt::endl;
    switch (contracts.choice) {
        case ContractsCatalogChoice::Create:
            // Only the `Create` choice writes the `[contracts]` section. The other two choices
            // print a note and leave the settings as they are.
            writeSettingsPrivately(siteFolder,
                                   [&] { site::writeContractsConnection(siteFolder, contracts.entry); });
            // A SQLite catalog is named by its file, which is held in the entry's `server` field;
            // the other engines are named by their catalog. "created" or "prepared" follows
            // `report.createdContractsCatalog`.
            out << "contracts catalog "
                << (contracts.entry.provider == QLatin1String(kSqliteProvider) ? contracts.entry.server
                                                                               : contracts.entry.catalog)
                << (report.createdContractsCatalog ? " created" : " prepared")
                << " and named under [contracts]" << Qt::endl;
            break;
        case ContractsCatalogChoice::AlreadyNamed:
            out << "contracts catalog: the one named under [contracts] kept" << Qt::endl;
            break;
        case ContractsCatalogChoice::SqlServerSite:
            out << "contracts catalog: none made on SQL Server; name the site's own under [contracts]"
                << Qt::endl;
            break;
    }
}

// Creates the register of a new site and writes its settings, in this order: check the options,
// read the logo, plan the contracts catalog, choose the secrets, create the database, then write
// the account, date, letter, finance and contracts settings and report them. Any exception before
// `initDatabase` leaves the database untouched.
int commandInit(const QStringList& arguments, const QString& siteFolder, QTextStream& out,
                SecretPrompt* prompt) {
    const Arguments args = parseArguments(arguments,
                                          {QStringLiteral("secrets-file"), QStringLiteral("org-line1"),
                                           QStringLiteral("org-line2"), QStringLiteral("logo")},
                                          {QStringLiteral("demo")});
    // Only the first stray argument is named in the message.
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("init takes no argument \"%1\"").arg(args.positional.first()));

    InitOptions options;
    options.demo = args.flags.contains(QStringLiteral("demo"));
    // Demo mode uses the published secrets, so a secrets file would be ignored; it is refused
    // instead.
    if (options.demo && args.has(QStringLiteral("secrets-file")))
        throw UsageError(QStringLiteral("--demo keeps the published secrets and takes no --secrets-file"));
    options.organisationLine1 = args.value(QStringLiteral("org-line1"));
    options.organisationLine2 = args.value(QStringLiteral("org-line2"));
    // The logo path is resolved against the site folder and read whole as bytes. An unreadable
    // file is a `DataError`, raised before the database or any setting is touched.
    if (args.has(QStringLiteral("logo"))) {
        const QString path = QDir(siteFolder).filePath(args.value(QStringLiteral("logo")));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        options.logo = file.readAll();
    }

    // Read before anything else of the site; as `commandSetSecret` notes, this call refuses a
    // folder that is no site.
    const QString connectionString = siteConnectionString(siteFolder);
    const ContractsCatalogPlan contracts = planContractsCatalog(siteFolder);
    // `initDatabase` is handed a contracts connection only when the plan is to create one. With
    // the other choices the field stays empty and no catalog is made.
    if (contracts.choice == ContractsCatalogChoice::Create)
        options.contractsConnectionString = contracts.connectionString;
    // Asked before the database is touched: a refused or interrupted answer leaves nothing half made.
    const QMap<QString, ChosenSecret> secrets =
        chooseAccountSecrets(secretSources(args, siteFolder, prompt), options.demo);
    // The tables are created only after the secrets were chosen; the report's counts and dates
    // drive all the output that follows.
    const InitReport report = initDatabase(connectionString, options);
    out << "created " << report.tables << " tables on "
        << backendName(ConnectionSettings::parse(connectionString).backend)
        << (report.createdCatalog ? " in a new database" : "") << Qt::endl;
    out << "settings row: working year " << report.workingYear << ", work date " << report.workDate
        << Qt::endl;
    out << report.historyGuard << Qt::endl;

    // Only the values reach the settings file; the origins stay in `secrets` for the report
    // printed at the end.
    QMap<QString, QString> values;
    for (auto chosen = secrets.cbegin(); chosen != secrets.cend(); ++chosen)
        values.insert(chosen.key(), chosen->value);
    writeAccountSettings(siteFolder, values);
    out << "account settings written to " << site::kSettingsFile << Qt::endl;
    // The date bounds are derived from the working year that `initDatabase` reports, not from the
    // clock of this machine.
    const site::DateSettings dates = dateSettingsFor(report.workingYear);
    writeDateSettings(siteFolder, dates);
    out << "date settings: highest year " << dates.incomingHighestYear << ", letter years "
        << dates.letterYears.join(QLatin1Char(',')) << Qt::endl;

    // The bank drop-down of the outgoing letter forms: the customer's own branches, written once for a new
    // site (and kept when the site already names them).
    if (site::readBankBranches(siteFolder).isEmpty())
        site::writeBankBranches(siteFolder, kDemoBankBranches);
    // The branches are read again, so the count printed is what the file holds now, whether it was
    // kept or just written.
    out << "bank branches: " << site::readBankBranches(siteFolder).size() << " names under [letters]"
        << Qt::endl;
    // The demo organisation texts are written only when no title is there, so a site's own title
    // survives.
    if (site::readLetterOrganisationTexts(siteFolder).title.isEmpty())
        site::writeLetterOrganisationTexts(siteFolder, {kDemoOrganisationTitle, kDemoOrganisationShortName});

    writeFinanceSections(siteFolder, contracts, report, out);

    // The demo counts all come from `report`, except the pictures, which are counted as
    // `writeDemoPictures` writes them.
    if (options.demo) {
        const int pictures = writeDemoPictures(siteFolder);
        out << "demo data: " << report.groups << " subject groups, " << report.units << " units, "
            << report.companies << " companies, " << report.letters << " letters, " << pictures
            << " background pictures" << Qt::endl;
        out << "demo user \"" << report.demoUser << "\" with password \"" << report.demoPassword << "\""
            << Qt::endl;
        const FinanceDemoSummary& finance = report.finance;
        out << "finance demo data: " << finance.accounts << " township accounts, " << finance.pettyCash
            << " petty-cash rows, " << finance.refunds << " refund rows, " << finance.bankBook
            << " bank-book rows (account " << finance.ledgerAccount << " with rows before and within "
            << finance.monthFirst << " to " << finance.monthLast << ")" << Qt::endl;
        // Demo contracts exist only in a catalog that this run created, so the line is left out
        // otherwise.
        if (contracts.choice == ContractsCatalogChoice::Create)
            out << "demo contracts: " << report.contracts << Qt::endl;
    }
    // Written last, so any value made at random appears at the end of the output.
    writeSecretsReport(out, secrets);
    return kExitOk;
}

// Appends the rows of one CSV file to one table. It takes no options at all, so anything starting
// with `--` is an unknown option.
int commandLoadCsv(const QStringList& arguments, const QString& siteFolder, QTextStream& out) {
    const Arguments args = parseArguments(arguments, {}, {});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("load-csv needs a TABLE and a FILE"));
    const QString tableName = args.positional.at(0);
    const schema::TableDef* table = schema::findTable(tableName);
    // The table must be known to the schema and also be one of the loadable tables; the refusal
    // lists those tables. A name missing from the schema gives a null pointer and is refused the
    // same way.
    if (!table || !loadableTables().contains(table->name))
        throw DataError(QStringLiteral("rows cannot be loaded into \"%1\"; the tables are %2")
                            .arg(tableName, loadableTables().join(QStringLiteral(", "))));

    // The whole file is read and checked before the database is reached.
    const QString path = QDir(siteFolder).filePath(args.positional.at(1));
    // Building `CsvRows` throws on a bad file, which keeps `Connection::open` below from being
    // reached.
    const CsvRows rows(*table, readCsvFile(path));
    // The contracts table lives in the contracts catalog, which has its own connection string;
    // every other table goes to the register.
    const bool contracts = table->name == schema::contractsTable().name;
    const auto connection = Connection::open(contracts ? site::contractsConnectionString(siteFolder)
                                                       : siteConnectionString(siteFolder));
    const int loaded = appendRows(*connection, rows);
    // Set when the file carried the key column; its values were dropped and the database numbers
    // the rows.
    if (!rows.skippedKey().isEmpty())
        out << "the key column " << rows.skippedKey()
            << " is numbered by the database; the file's values were left out" << Qt::endl;
    // "row" for exactly one row, "rows" for every other count, 0 included.
    out << "loaded " << loaded << (loaded == 1 ? " row" : " rows") << " into " << table->name << Qt::endl;
    return kExitOk;
}

// Reports the columns and tables the register lacks. Exit code 1 means something is missing, not
// that the command failed.
int commandCheck(const QStringList& arguments, const QString& siteFolder, QTextStream& out) {
    const Arguments args = parseArguments(arguments, {}, {});
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("check takes no argument \"%1\"").arg(args.positional.first()));
    const auto connection = Connection::open(siteConnectionString(siteFolder));
    // A damaged SQLite register is refused before the schema is read, so its missing columns are
    // never listed.
    refuseDamagedDatabase(*connection, QStringLiteral("the register"));
    const QStringList missing = schema::missingColumns(*connection);
    if (missing.isEmpty()) {
        out << "schema complete" << Qt::endl;
        return kExitOk;
    }
    // Each entry of `missing` is printed as it stands, one per line.
    for (const QString& line : missing) out << line << Qt::endl;
    return kExitFailed;
}

// Adds what a register of an earlier version lacks. Without an exception it always returns
// `kExitOk`, even when nothing was added.
int commandUpgrade(const QStringList& arguments, const QString& siteFolder, QTextStream& out) {
    const Arguments args = parseArguments(arguments, {}, {});
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("upgrade takes no argument \"%1\"").arg(args.positional.first()));
    const auto connection = Connection::open(siteConnectionString(siteFolder));
    refuseDamagedDatabase(*connection, QStringLiteral("the register"));
    const UpgradeReport report = upgradeRegister(*connection);
    for (const QString& line : report.added) out << "added " << line << Qt::endl;
    // Notes are printed whether anything was added or not.
    for (const QString& line : report.notes) out << "note: " << line << Qt::endl;
    if (report.added.isEmpty())
        out << "nothing to add: the register has every index and count" << Qt::endl;
    return kExitOk;
}

// Reads the text of scanned pages; with `--all` every page is read again, otherwise only the pages
// that have no text yet.
int commandRecognise(const QStringList& arguments, const QString& siteFolder, QTextStream& out,
                     QTextStream& err, bool errIsTerminal) {
    const Arguments args = parseArguments(arguments, {}, {QStringLiteral("all")});
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("recognise takes no argument \"%1\"").arg(args.positional.first()));
    const auto connection = Connection::open(siteConnectionString(siteFolder));
    RecognitionReport report;
    {
        // The progress bar lives only in this block, so it is destroyed before the summary lines
        // are written.
        ProgressBar progress(err, errIsTerminal);
        report = recognisePages(*connection, args.flags.contains(QStringLiteral("all")), progress);
    }
    // An engine that did not start fails the whole command, and the read and unread counts are not
    // printed.
    if (report.engineMissing) {
        err << "dabirkhane-admin: the page reader did not start: " << report.engineFailure << Qt::endl;
        return kExitFailed;
    }
    out << "read " << report.read << (report.read == 1 ? " page" : " pages") << Qt::endl;
    for (const QString& line : report.unread) out << "not read: " << line << Qt::endl;
    // Exit code 1 when any page was passed over, even if others were read.
    return report.unread.isEmpty() ? kExitOk : kExitFailed;
}

// The database login's password for prepare-site: from --secrets-file, the environment or the terminal, or
// the program's usual one when none gives it. SQLite and integrated security use none, so nobody is asked.
QString databasePassword(const Arguments& args, const QString& siteFolder, const SiteOptions& options,
                         SecretPrompt* prompt) {
    // A password is looked for only when the login uses one. Without one, the prompt is replaced
    // by null, so nobody is asked.
    const bool usesOne = options.backend != Backend::SQLite && !options.integratedSecurity;
    // The prompt names `options.user`, so `commandPrepareSite` must set the user before calling
    // this.
    const std::optional<ChosenSecret> found =
        secretSources(args, siteFolder, usesOne ? prompt : nullptr)
            .find(databasePasswordSecret(),
                  QStringLiteral("login %1; Enter keeps the usual one").arg(options.user));
    // With no source giving one, the default already held in `options.password` is kept.
    return found ? found->value : options.password;
}

// Checks the seals of the history. `verifyHistory` writes its own findings to `out`; any non-zero
// result gives `kExitFailed`.
int commandVerifyHistory(const QStringList& arguments, const QString& siteFolder, QTextStream& out) {
    const Arguments args = parseArguments(arguments, {}, {});
    if (!args.positional.isEmpty())
        throw UsageError(
            QStringLiteral("verify-history takes no argument \"%1\"").arg(args.positional.first()));
    const auto connection = Connection::open(siteConnectionString(siteFolder));
    return verifyHistory(*connection, out) == 0 ? kExitOk : kExitFailed;
}

int commandHistory(const QStringList& arguments, const QString& siteFolder, QTextStream& out) {
    const Arguments args = parseArguments(arguments, {QStringLiteral("letter"), QStringLiteral("since")}, {});
    // The two `has` results are equal when both options or neither were given, so exactly one of
    // them must be there. `--letter 1402/15` passes, while `--letter 1402/15 --since 1402/01/01`
    // is refused.
    if (!args.positional.isEmpty() || args.has(QStringLiteral("letter")) == args.has(QStringLiteral("since")))
        throw UsageError(QStringLiteral("history needs either --letter YEAR/NUMBER or --since YYYY/MM/DD"));
    const auto connection = Connection::open(siteConnectionString(siteFolder));
    if (args.has(QStringLiteral("letter")))
        printLetterHistory(*connection, args.value(QStringLiteral("letter")), out);
    else
        printHistorySince(*connection, args.value(QStringLiteral("since")), out);
    return kExitOk;
}

// Writes the configuration of a new site folder, named by the one positional argument and resolved
// against the current site folder.
int commandPrepareSite(const QStringList& arguments, const QString& siteFolder, QTextStream& out,
                       SecretPrompt* prompt) {
    const Arguments args = parseArguments(
        arguments,
        {QStringLiteral("engine"), QStringLiteral("server"), QStringLiteral("catalog"),
         QStringLiteral("user"), QStringLiteral("secrets-file"), QStringLiteral("title")},
        {QStringLiteral("development"), QStringLiteral("integrated-security"), QStringLiteral("replace")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("prepare-site needs exactly one FOLDER"));

    SiteOptions options;
    // `--engine` is the one required option. An empty value, from the option being absent or given
    // as `--engine=`, gets its own message.
    const QString engine = args.value(QStringLiteral("engine"));
    if (engine == QLatin1String("sqlite"))
        options.backend = Backend::SQLite;
    else if (engine == QLatin1String("pgsql"))
        options.backend = Backend::PostgreSQL;
    else if (engine == QLatin1String("sqlserver"))
        options.backend = Backend::SqlServer;
    else if (engine.isEmpty())
        throw UsageError(QStringLiteral("prepare-site needs --engine sqlite, pgsql or sqlserver"));
    else
        throw UsageError(QStringLiteral("unknown engine \"%1\" (sqlite, pgsql or sqlserver)").arg(engine));
    options.development = args.flags.contains(QStringLiteral("development"));
    options.integratedSecurity = args.flags.contains(QStringLiteral("integrated-security"));
    options.server = args.value(QStringLiteral("server"));
    // The catalog and the user fall back to the defaults that a fresh `SiteOptions` already holds.
    options.catalog = args.value(QStringLiteral("catalog"), options.catalog);
    options.user = args.value(QStringLiteral("user"), options.user);
    // Asked after the backend, the integrated-security flag and the user are set, because
    // `databasePassword` reads all three.
    options.password = databasePassword(args, siteFolder, options, prompt);
    options.title = args.value(QStringLiteral("title"));
    options.replace = args.flags.contains(QStringLiteral("replace"));

    const QString folder = QDir(siteFolder).filePath(args.positional.first());
    prepareSite(folder, options);
    // `cleanPath` removes `.` and doubled separators from the folder name printed.
    out << "site folder " << QDir::cleanPath(folder) << " prepared for " << backendName(options.backend)
        << Qt::endl;
    return kExitOk;
}

// Changes one secret of the site, either from the usual sources or, with `--random`, made here.
int commandSetSecret(const QStringList& arguments, const QString& siteFolder, QTextStream& out,
                     SecretPrompt* prompt) {
    const Arguments args =
        parseArguments(arguments, {QStringLiteral("secrets-file")}, {QStringLiteral("random")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("set-secret needs one NAME: %1").arg(siteSecretNames()));
    const SiteSecret* secret = findSiteSecret(args.positional.first());
    if (!secret)
        throw UsageError(QStringLiteral("unknown secret \"%1\"; the secrets are %2")
                             .arg(args.positional.first().left(40), siteSecretNames()));
    const bool random = args.flags.contains(QStringLiteral("random"));
    // A value made at random needs no file, so giving one as well is refused.
    if (random && args.has(QStringLiteral("secrets-file")))
        throw UsageError(QStringLiteral("--random takes no --secrets-file"));
    siteConnectionString(siteFolder);  // a folder that is no site is refused before anybody is asked

    std::optional<ChosenSecret> chosen;
    // A random value has `SecretOrigin::Random`, which is what lets the report print it below.
    if (random)
        chosen = ChosenSecret{randomSecret(), SecretOrigin::Random};
    else
        chosen = secretSources(args, siteFolder, prompt).find(*secret);
    // No source gave a value, so the settings are not written and the message names the
    // environment variable to set.
    if (!chosen)
        throw DataError(
            QStringLiteral("No new %1 was given: put it in a --secrets-file, set %2, type it at a "
                           "terminal or ask for --random; nothing changed")
                .arg(secret->name, secret->environment));
    // The helper returns the sections it wrote. They are joined so that two read `[office],
    // [contracts]`.
    const QStringList sections = writeSiteSecret(siteFolder, *secret, chosen->value);
    out << secret->name << " set (" << originText(*secret, chosen->origin)
        << (random ? QStringLiteral(": ") + chosen->value : QString()) << ") under ["
        << sections.join(QStringLiteral("], [")) << "] of " << site::kSettingsFile << Qt::endl;
    // A secret that is not an account secret is the database password, which also has to change on
    // the server itself.
    if (!secret->isAccountSecret())
        out << "change the login's password on the database server to the same" << Qt::endl;
    return kExitOk;
}

// Copies the tables of an older site into this one. Exit code 1 when the row counts of the source
// and the target differ.
int commandImport(const QStringList& arguments, const QString& siteFolder, QTextStream& out, QTextStream& err,
                  bool errIsTerminal) {
    const Arguments args = parseArguments(arguments, {QStringLiteral("from"), QStringLiteral("tables")},
                                          {QStringLiteral("replace")});
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("import takes no argument \"%1\"").arg(args.positional.first()));
    // `--from=` counts as given, but its empty value is refused here as well.
    if (args.value(QStringLiteral("from")).isEmpty())
        throw UsageError(QStringLiteral("import needs --from FOLDER, the site folder of the old database"));
    ImportOptions options;
    options.replace = args.flags.contains(QStringLiteral("replace"));
    if (args.has(QStringLiteral("tables"))) {
        // Empty pieces are dropped: `a,,b` gives `a` and `b`, while `,` alone gives nothing and is
        // refused below.
        options.tables = args.value(QStringLiteral("tables")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (options.tables.isEmpty())
            throw UsageError(QStringLiteral("--tables needs the names of tables, separated by commas"));
    }

    // The source folder is resolved against this site's folder, so a relative `--from` is read
    // from here.
    const QString sourceSite = QDir(siteFolder).filePath(args.value(QStringLiteral("from")));
    ImportReport report;
    {
        // Scoped as in `commandRecognise`, so the bar is gone before the notes and the table are
        // printed.
        ProgressBar progress(err, errIsTerminal);
        report = importSite(sourceSite, siteFolder, options, progress);
    }
    for (const QString& note : report.notes) out << note << Qt::endl;
    // Printed only when some password was converted, in the singular for exactly one.
    if (report.sealedPasswords > 0)
        out << report.sealedPasswords
            << (report.sealedPasswords == 1 ? " plain password of user_pas stored as its argon2id hash"
                                            : " plain passwords of user_pas stored as their argon2id hashes")
            << Qt::endl;
    writeTallyTable(out, QStringLiteral("source rows"), QStringLiteral("copied rows"), report.tallies);
    // The table is printed in every case; only a mismatch also writes to `err` and fails.
    if (allMatch(report.tallies))
        return kExitOk;
    err << "dabirkhane-admin: the row counts of the source and the target differ (MISMATCH above)"
        << Qt::endl;
    return kExitFailed;
}

// Writes a backup of the site. The target is made absolute against the site folder before
// `backupSite` sees it.
int commandBackup(const QStringList& arguments, const QString& siteFolder, QTextStream& out) {
    const Arguments args = parseArguments(arguments, {}, {QStringLiteral("force")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("backup needs exactly one FILE"));
    const QString file = QDir(siteFolder).absoluteFilePath(args.positional.first());
    const BackupReport report = backupSite(siteFolder, file, args.flags.contains(QStringLiteral("force")));
    for (const QString& note : report.notes) out << note << Qt::endl;
    // The row counts are added up as `qint64`. The number of tables printed is the number of
    // entries in `report.rows`.
    qint64 rows = 0;
    for (const qint64 count : report.rows) rows += count;
    out << "backup written to " << QDir::cleanPath(file) << " (" << report.rows.size() << " tables, " << rows
        << " rows)" << Qt::endl;
    if (report.contracts)
        out << "contracts catalog written to " << QDir::cleanPath(contractsFileOf(file)) << Qt::endl;
    // The counts file is always named, while the contracts file appears only when one was written.
    out << "row counts written to " << QDir::cleanPath(countsFileOf(file)) << Qt::endl;
    return kExitOk;
}

// Replaces the register by a backup. The tallies mean one of two things, depending on whether the
// restore took place.
int commandRestore(const QStringList& arguments, const QString& siteFolder, QTextStream& out,
                   QTextStream& err) {
    const Arguments args =
        parseArguments(arguments, {}, {QStringLiteral("force"), QStringLiteral("ignore-presence")});
    if (args.positional.size() != 1)
        throw UsageError(QStringLiteral("restore needs exactly one FILE"));
    const QString file = QDir(siteFolder).absoluteFilePath(args.positional.first());
    RestoreOptions options;
    options.force = args.flags.contains(QStringLiteral("force"));
    options.ignorePresence = args.flags.contains(QStringLiteral("ignore-presence"));
    const RestoreReport report = restoreSite(siteFolder, file, options);
    for (const QString& note : report.notes) out << note << Qt::endl;
    // The backup failed its own checks; the tallies compare the counts file with the backup, and
    // nothing of the site was replaced.
    if (!report.restored) {
        writeTallyTable(out, QStringLiteral("counts file"), QStringLiteral("backup rows"), report.tallies);
        err << "dabirkhane-admin: the backup does not hold the rows its counts file lists (MISMATCH above); "
               "nothing was restored"
            << Qt::endl;
        return kExitFailed;
    }
    out << "restored from " << QDir::cleanPath(file)
        << (report.contracts ? " with the contracts catalog" : "") << Qt::endl;
    // After a restore the tallies compare the backup with the restored database, and any mismatch
    // gives exit code 1.
    writeTallyTable(out, QStringLiteral("backup rows"), QStringLiteral("restored rows"), report.tallies);
    if (allMatch(report.tallies))
        return kExitOk;
    err << "dabirkhane-admin: the restored database does not hold the rows of the backup (MISMATCH above)"
        << Qt::endl;
    return kExitFailed;
}

}  // namespace

// The help text, printed to `out` for `--help` and to `err` when no command is given. It documents
// the options that each `command…` function passes to `parseArguments`, so the two have to change
// together.
QString usageText() {
    return QStringLiteral(
        "Usage: dabirkhane-admin COMMAND [OPTIONS]\n"
        "Runs in a site folder (the current folder) and reaches the database that the site's\n"
        "configuration names, as the program does.\n"
        "\n"
        "Commands:\n"
        "  init [--secrets-file FILE | --demo] [--org-line1 TEXT] [--org-line2 TEXT] [--logo FILE]\n"
        "      Creates every table of the register and the settings row, and writes the account\n"
        "      and date settings (year bounds: the next year) to data/site.ini. A missing SQLite file\n"
        "      or PostgreSQL database is created; a database that already holds a table of the\n"
        "      register is refused. A SQLite register and contracts catalog are left readable by\n"
        "      their owner only. The site's secrets (admin-password, gate-password, access-code,\n"
        "      delete-code) come from the secrets file, else from the environment\n"
        "      (DABIRKHANE_ADMIN_PASSWORD, DABIRKHANE_GATE_PASSWORD, DABIRKHANE_ACCESS_CODE,\n"
        "      DABIRKHANE_DELETE_CODE), else are typed at the terminal (twice, not shown), else are\n"
        "      made at random and printed once; only their hashes are kept. --demo keeps the\n"
        "      published ones of the README, and adds sample reference lists, a user, letters and\n"
        "      background pictures, and sample rows of the refund and treasury registers.\n"
        "      A new site also gets the finance letters' texts and pictures ([finance]) and a\n"
        "      contracts catalog ([contracts]): gharardadha.db beside a SQLite register, or the\n"
        "      PostgreSQL database CATALOG_gharardadha on the register's server (none on SQL\n"
        "      Server); with --demo it holds sample contracts. Sections already there are kept.\n"
        "  load-csv TABLE FILE\n"
        "      Appends the rows of a CSV file (UTF-8, first line the column names, fields in double\n"
        "      quotes where they hold commas, quotes or line breaks) to tankha_varizi,\n"
        "      hesab_shahrstan, etelaat_esterdadi, daryaft_pardakht or, in the contracts catalog,\n"
        "      gharardadha. An empty field is NULL; the key column is numbered by the database.\n"
        "      A file with an unknown column, a line of another length or a value that does not fit\n"
        "      its column is refused whole, naming the line; nothing is written then.\n"
        "  check\n"
        "      Lists every table and column the database lacks (exit code 1), or prints\n"
        "      \"schema complete\". A SQLite register that the engine finds damaged (truncated,\n"
        "      overwritten, no database at all) is reported as damaged (exit code 1); so do upgrade\n"
        "      and import, for either site, before they change anything.\n"
        "  recognise [--all]\n"
        "      Reads the text of the letters' scanned pages that have none yet (those stored before\n"
        "      the program read them, or while it was closed), with a progress bar, and keeps it\n"
        "      beside each page for the record search. With --all every page is read again. A page\n"
        "      that cannot be read (a damaged picture) is named and passed over; exit code 1 then.\n"
        "  upgrade\n"
        "      Adds to a register made by an earlier version what this one keeps for large\n"
        "      registers: the indexes, the letters counted by kind (from the letters there; not on\n"
        "      SQL Server), on PostgreSQL the trigram indexes of the searches, and the table of the\n"
        "      text read from scanned pages (pic_matn) with its word index. What is there is\n"
        "      left; no row changes. Writers to a table wait while its index is made: run it out of\n"
        "      hours on a large register. Running it again adds nothing.\n"
        "      It also adds the history of changes (tables tarikhche and tarikhche_mohr and the\n"
        "      triggers that fill them) where it is missing or its triggers are off. On PostgreSQL\n"
        "      init, upgrade, import and restore hand the history's tables to the role\n"
        "      dabir_tarikhche and leave the site's login only SELECT and INSERT on them (this takes\n"
        "      a login that owns the database and may create roles; the report says when it could\n"
        "      not). import copies the source's history and seals as they are.\n"
        "  verify-history\n"
        "      Checks the chain of seals over the history from its first row: exit code 0 when every\n"
        "      sealed row is as it was sealed, 1 naming the first row changed, removed or put in.\n"
        "  history --letter YEAR/NUMBER | --since YYYY/MM/DD\n"
        "      Prints a letter's changes (deleted letters included), or every change since a solar\n"
        "      date, one a line, tab-separated: number, program time, engine time, user, station,\n"
        "      program|outside, table, key, action (I, U, D), the changed columns as JSON.\n"
        "  prepare-site FOLDER --engine sqlite|pgsql|sqlserver [--server TEXT] [--catalog NAME]\n"
        "               [--user NAME] [--secrets-file FILE] [--integrated-security] [--development]\n"
        "               [--title TEXT] [--replace]\n"
        "      Writes the configuration files of a site folder: id.txt, the server-name file, the\n"
        "      picture-list files and the connection settings in data/site.ini (owner-only).\n"
        "      --server is the SQLite file (default dabirkhane.db), the PostgreSQL host[:port] or\n"
        "      socket folder, or the SQL Server server[\\instance][,port] (default localhost).\n"
        "      Defaults: catalog dabirkhane, user zarvik2. The login's password (database-password)\n"
        "      comes from the secrets file, DABIRKHANE_DATABASE_PASSWORD or the terminal; without\n"
        "      any, the program's usual one. --title is the organisation title that the main window\n"
        "      shows. A folder that is a site already is refused; --replace writes its connection\n"
        "      settings again (other sections are kept).\n"
        "  set-secret NAME [--secrets-file FILE | --random]\n"
        "      Changes one secret of this site: admin-password, gate-password, access-code,\n"
        "      delete-code (their hashes under [accounts]) or database-password (under [office],\n"
        "      and [contracts] where it names the same login; change it on the server too). The new\n"
        "      value comes from the secrets file, else its environment variable, else is typed at\n"
        "      the terminal twice; --random makes one and prints it once.\n"
        "  import --from FOLDER [--tables NAME,NAME...] [--replace]\n"
        "      Copies every table of the site in FOLDER (an older site's folder; its database may be\n"
        "      on SQL Server, PostgreSQL or SQLite) into this site's database (SQLite or PostgreSQL),\n"
        "      and the contracts table where both sites name a contracts catalog. Keys keep their\n"
        "      values; the numbering goes on after them. All rows are written in one transaction per\n"
        "      catalog: a failure leaves this site's database as it was. A database without any\n"
        "      table of the register gets them all first. A table here that holds rows already is\n"
        "      refused, naming it; --replace empties the copied tables first (a database made by\n"
        "      init holds its settings row, so importing into it needs --replace). Passwords kept\n"
        "      as typed become argon2id hashes; the presence rows (user2) keep none. --tables copies\n"
        "      only the tables named. Progress goes to the error output; at the end each table's\n"
        "      rows in the source and here, and exit code 1 when any differ.\n"
        "  backup FILE [--force]\n"
        "      Writes the register to FILE while it may stay in use: a SQLite copy through the\n"
        "      engine's online backup, checked whole by the engine (a damaged register is refused),\n"
        "      or a pg_dump archive (custom format) by the pg_dump of the server's version, with the\n"
        "      site's password passed in its environment only. The contracts catalog goes to\n"
        "      FILE.contracts; FILE.counts lists each table's rows and the SHA-256 of each part.\n"
        "      The set is one unit: every part is written under a temporary name first and an\n"
        "      earlier set under these names is replaced only when all are complete, so a failure\n"
        "      leaves it as it was. Files that exist are refused unless --force; a file of the site\n"
        "      itself (its databases and their journals, data/site.ini, id.txt, any file of the site\n"
        "      folder that is no earlier backup) is refused even with --force, symbolic links and\n"
        "      relative paths resolved. A SQL Server database is backed up by its server.\n"
        "  restore FILE [--force] [--ignore-presence]\n"
        "      Replaces this site's register (and contracts catalog, with FILE.contracts) by a\n"
        "      backup, making the database where it is missing. Nothing of the site changes until\n"
        "      every part is checked: FILE.counts must list every table, each part's SHA-256 must be\n"
        "      the one it names, a SQLite part is copied beside the site's database and checked by\n"
        "      the engine (integrity_check) with each table's rows read and compared with\n"
        "      FILE.counts, a PostgreSQL archive is read through by pg_restore. A damaged backup or\n"
        "      one whose rows differ is refused. A register that holds letters is refused unless\n"
        "      --force. While a workstation works with the databases the restore is refused, naming\n"
        "      it: on PostgreSQL any other session on the catalog; on SQLite another connection\n"
        "      holding the file, or workstations signed in (presence rows of user2; rows left by a\n"
        "      program that stopped without signing out are passed over with --ignore-presence).\n"
        "      Each database is replaced in one step (pg_restore in one transaction on PostgreSQL),\n"
        "      the contracts catalog first: should the register then fail, the contracts catalog is\n"
        "      put back as it was. Afterwards each table's rows are read again and compared with\n"
        "      FILE.counts; exit code 1 on any difference.\n"
        "  --help\n"
        "      Shows this text.\n"
        "\n"
        "A secrets file holds lines NAME=VALUE (# starts a comment) and must be readable by its\n"
        "owner only. Secrets are never taken from the command line.\n"
        "\n"
        "Exit codes: 0 done, 1 refused or failed (the message says why), 2 wrong command line.\n");
}

int run(const QStringList& arguments, const QString& siteFolder, QTextStream& out, QTextStream& err,
        bool errIsTerminal, SecretPrompt* prompt) {
    // With no arguments the usage goes to `err` and the call returns before the history actor is
    // set.
    if (arguments.isEmpty()) {
        err << usageText();
        err.flush();
        return kExitUsage;
    }
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    // The history names the tool as the maker of what its commands change (demo rows, loaded files).
    if (!history::hasActor())
        history::setActor({QStringLiteral("dabirkhane-admin"), QSysInfo::machineHostName(), {}});
    try {
        // Help is recognised only as the first argument. `init --help` reaches `commandInit`,
        // which refuses `--help` as an unknown option.
        if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
            command == QLatin1String("help")) {
            out << usageText();
            out.flush();
            return kExitOk;
        }
        if (command == QLatin1String("init"))
            return commandInit(rest, siteFolder, out, prompt);
        if (command == QLatin1String("load-csv"))
            return commandLoadCsv(rest, siteFolder, out);
        if (command == QLatin1String("check"))
            return commandCheck(rest, siteFolder, out);
        if (command == QLatin1String("upgrade"))
            return commandUpgrade(rest, siteFolder, out);
        if (command == QLatin1String("recognise"))
            return commandRecognise(rest, siteFolder, out, err, errIsTerminal);
        if (command == QLatin1String("verify-history"))
            return commandVerifyHistory(rest, siteFolder, out);
        if (command == QLatin1String("history"))
            return commandHistory(rest, siteFolder, out);
        if (command == QLatin1String("prepare-site"))
            return commandPrepareSite(rest, siteFolder, out, prompt);
        if (command == QLatin1String("set-secret"))
            return commandSetSecret(rest, siteFolder, out, prompt);
        if (command == QLatin1String("import"))
            return commandImport(rest, siteFolder, out, err, errIsTerminal);
        if (command == QLatin1String("backup"))
            return commandBackup(rest, siteFolder, out);
        if (command == QLatin1String("restore"))
            return commandRestore(rest, siteFolder, out, err);
        // Thrown inside the `try`, so an unknown command is reported like any other usage error.
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(command));
    } catch (const UsageError& e) {
        // `out` is flushed before the message goes to `err`, so on a shared terminal the output
        // already printed comes first.
        out.flush();
        err << "dabirkhane-admin: " << e.text() << Qt::endl << "Try 'dabirkhane-admin --help'." << Qt::endl;
        return kExitUsage;
    } catch (const DataError& e) {
        // The administrator reads the detail: the engine's own words, or the tool's message itself.
        out.flush();
        // `DataError` is caught before the `std::exception` fallback, so its `detail()` is printed
        // rather than `what()`.
        err << "dabirkhane-admin: " << e.detail() << Qt::endl;
        return kExitFailed;
    } catch (const std::exception& e) {
        out.flush();
        // Any other exception is decoded with the local 8-bit encoding and counted as a failure,
        // not as a usage error.
        err << "dabirkhane-admin: " << QString::fromLocal8Bit(e.what()) << Qt::endl;
        return kExitFailed;
    }
}

}  // namespace dabir::admin
