/*
 * Drives the fuzz inputs through the filter parser and the site configuration readers. Filter
 * input is parsed against a fixed column list, matched against a fixed set of rows, and rendered
 * to SQL for three backends, with a check that placeholders and binds agree. Config input is split
 * at NUL bytes into files in a temporary folder that every config reader then reads. Any
 * connection string found is parsed, printed and parsed again, and the two results must agree. A
 * DataError counts as rejected input, not a fault; a broken invariant aborts.
 */
#include "FuzzEntries.h"

#include "data/ConnectionString.h"
#include "data/DataError.h"
#include "data/Dialect.h"
#include "data/filter/Filter.h"
#include "data/site/DateSettings.h"
#include "data/site/FinanceSettings.h"
#include "data/site/LetterSettings.h"
#include "data/site/SiteConfig.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace dabir::fuzz {

namespace {

// Aborting, rather than throwing, makes the fuzzer record the input as a crash.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Index 4 has kind Other, which filterInput reports as not translatable.
const QList<filter::FilterColumn>& columns() {
    static const QList<filter::FilterColumn> list{
        {QStringLiteral("onvan"), filter::ValueKind::Text},
        {QStringLiteral("cod"), filter::ValueKind::Number},
        {QStringLiteral("tarikh_time"), filter::ValueKind::DateTime},
        {QStringLiteral("user name"), filter::ValueKind::Text},
        {QStringLiteral("pic"), filter::ValueKind::Other},
    };
    return list;
}

// Each row holds one value per column in the same order, from all-null to mixed types, so matching
// meets nulls, strings standing in for numbers or dates, and mismatched kinds.
const QList<QVariantList>& rows() {
    static const QList<QVariantList> list{
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("\u0634\u0631\u0643\u062a \u0639\u0644\u064a 12%"), 12,
         QDateTime(QDate(2024, 3, 20), QTime(10, 0)), QStringLiteral("O'Brien"), QByteArray("\x89PNG", 4)},
        {QString(), -5.5, QStringLiteral("2024-03-21T09:00:00.000"), QStringLiteral("\U0001F600_[x]"), 0},
        {QStringLiteral("*%_\\"), QStringLiteral("7"), QDate(1899, 12, 30),
         QStringLiteral("\u200F\u06f1\u06f2"), QStringLiteral("pic")},
    };
    return list;
}

// The placeholders of a generated WHERE and its binds must pair up one to one.
void checkSql(const filter::Filter& parsed, Backend backend) {
    const Dialect dialect(backend);
    const filter::SqlWhere where =
        parsed.toSql([&dialect](const QString& n) { return dialect.quote(n); }, dialect.codePointCollation(),
                     [&dialect](const QString& e) { return dialect.foldedText(e); });
    qsizetype marks = 0;
    bool inLiteral = false;
    // A quote toggles the literal state, so a doubled quote inside a literal toggles twice and
    // leaves it on; only a '?' outside literals counts. For example, "a = ? AND b = '?'" counts
    // one.
    for (QChar c : where.text) {
        if (c == u'\'')
            inLiteral = !inLiteral;
        else if (c == u'?' && !inLiteral)
            ++marks;
    }
    if (marks != where.binds.size())
        broken("placeholders and bound values differ in number");
}

QByteArray part(const QByteArray& whole, int index) {
    // Input "a\0b" splits into "a" and "b", so index 2 yields an empty array and that file is
    // written empty.
    const QList<QByteArray> parts = whole.split('\0');
    return index < parts.size() ? parts[index] : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A file that cannot be opened is skipped silently, leaving whatever the readers find there.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void roundTrip(const QString& connectionString) {
    try {
        const ConnectionSettings settings = ConnectionSettings::parse(connectionString);
        // Comparing the two parsed settings field by field, rather than comparing strings, allows
        // toString to normalise the text.
        const ConnectionSettings again = ConnectionSettings::parse(settings.toString());
        if (again.backend != settings.backend || again.dataSource != settings.dataSource ||
            again.catalog != settings.catalog || again.user != settings.user ||
            again.password != settings.password)
            broken("a connection string assembled again reads differently");
    } catch (const DataError&) {
    }
}

}  // namespace

void filterInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    filter::Filter parsed;
    try {
        parsed = filter::Filter::parse(text, columns());
    } catch (const DataError&) {
        return;
    }
    // Results are discarded; only crashes, sanitizer reports and broken invariants matter here.
    for (const QVariantList& row : rows()) (void)parsed.matches(row);
    (void)parsed.translatable([](qsizetype i) { return i != 4; });
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL, Backend::SqlServer})
        checkSql(parsed, backend);
}

void configInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one folder serves every call; each write truncates, so nothing from an earlier
    // input survives in the three files.
    static QTemporaryDir site;
    if (!site.isValid())
        broken("no temporary folder");
    const QByteArray whole(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QDir(site.path()).mkpath(QStringLiteral("data"));
    write(site.filePath(QString::fromLatin1(site::kSiteMarkerFile)), part(whole, 0));
    write(site.filePath(QString::fromLatin1(site::kServerNameFile)), part(whole, 1));
    write(site.filePath(QString::fromLatin1(site::kSettingsFile)), part(whole, 2));
    // The whole input, NULs included, is also tried directly as a connection string.
    roundTrip(QString::fromUtf8(whole));
    try {
        const site::StartupConfig config = site::readStartupConfig(site.path());
        if (!config.connectionString.isEmpty())
            roundTrip(config.connectionString);
    } catch (const DataError&) {
    }
    // The first reader that throws skips the ones after it for this input.
    try {
        (void)site::readDateSettings(site.path());
        (void)site::readBankBranches(site.path());
        (void)site::readLetterOrganisationTexts(site.path());
        (void)site::readFinanceSiteTexts(site.path());
        (void)site::readContractsConnection(site.path());
    } catch (const DataError&) {
    }
}

}  // namespace dabir::fuzz
