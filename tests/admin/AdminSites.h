#pragma once

// Sites made and compared through the admin tool, for the tests of moving and backing up a site.

#include "admin/AdminTool.h"
#include "admin/SiteSecrets.h"
#include "admin/SiteSetup.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/schema/Schema.h"
#include "support/StoredRows.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace dabir::test {

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

inline ToolRun runTool(const QString& siteFolder, const QStringList& arguments,
                       admin::SecretPrompt* prompt = nullptr) {
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = admin::run(arguments, siteFolder, out, err, false, prompt);
    out.flush();
    err.flush();
    return run;
}

// Answers the admin tool's questions from a list, as a person at the terminal would, and keeps the questions.
// Once the list is used up the input has ended.
class ScriptedPrompt : public admin::SecretPrompt {
public:
    explicit ScriptedPrompt(QStringList answers = {}) : answers_(std::move(answers)) {}
    bool canAsk() const override { return true; }
    std::optional<QString> ask(const QString& question) override {
        questions.append(question);
        if (answers_.isEmpty())
            return std::nullopt;
        return answers_.takeFirst();
    }
    void tell(const QString& line) override { told.append(line); }
    qsizetype unanswered() const { return answers_.size(); }

    QStringList questions;
    QStringList told;

private:
    QStringList answers_;
};

// Environment variables set while it lives, and unset again afterwards; "NAME=value" each.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const QStringList& assignments) {
        for (const QString& assignment : assignments) {
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            const QByteArray name = assignment.left(equals).toUtf8();
            qputenv(name.constData(), assignment.mid(equals + 1).toUtf8());
            names_.append(name);
        }
    }
    ~ScopedEnvironment() {
        for (const QByteArray& name : names_) qunsetenv(name.constData());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    QList<QByteArray> names_;
};

// Writes a secrets file with the given rights (owner-only unless told otherwise) and returns its path.
inline QString writeSecretsFile(const QString& path, const QByteArray& text,
                                QFileDevice::Permissions rights = QFileDevice::ReadOwner |
                                                                  QFileDevice::WriteOwner) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() ||
        !file.setPermissions(rights))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The values that init or set-secret made at random and printed ("  NAME: made at random: VALUE").
inline QMap<QString, QString> randomSecretsIn(const QString& out) {
    QMap<QString, QString> values;
    static const QRegularExpression line(
        QStringLiteral("^\\s*([a-z-]+):? (?:set \\()?made at random: ([^)\\s]+)"),
        QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(out); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        values.insert(found.captured(1), found.captured(2));
    }
    return values;
}

// A site folder `name` beside the fixture's database whose configuration reaches it (or, with
// `catalogOrFile`, another SQLite file or PostgreSQL catalog on the same server).
inline QString siteFor(const TestDatabase& db, const QString& name = QStringLiteral("site"),
                       const QString& catalogOrFile = {}) {
    const ConnectionSettings s = ConnectionSettings::parse(db.connectionString());
    admin::SiteOptions options;
    options.backend = s.backend;
    options.server = s.dataSource;
    options.catalog = s.catalog;
    options.user = s.user;
    options.password = s.password;
    options.replace = true;  // a test may point its site at the fixture's database again
    if (!catalogOrFile.isEmpty()) {
        if (s.backend == Backend::SQLite)
            options.server = QDir(db.folder()).filePath(catalogOrFile);
        else
            options.catalog = catalogOrFile;
    }
    const QString folder = QDir(db.folder()).filePath(name);
    admin::prepareSite(folder, options);
    return folder;
}

inline qint64 rowCount(const Connection& connection, const QString& table) {
    return StoredRows(connection, table).count();
}

// One value as its column compares across engines: numbers as numbers, times as times, fixed-width text
// without the blanks an engine pads it with.
inline QString comparable(const schema::ColumnDef& column, const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (column.type) {
        case schema::ColumnType::Key:
        case schema::ColumnType::Integer:
        case schema::ColumnType::Number:
            return QString::number(value.toLongLong());
        case schema::ColumnType::Real:
            return QString::number(value.toDouble(), 'g', 17);
        case schema::ColumnType::DateTime:
            return value.toDateTime().toString(Qt::ISODateWithMs);
        case schema::ColumnType::Picture:
            return QString::fromLatin1(value.toByteArray().toHex());
        case schema::ColumnType::FixedText: {
            QString text = value.toString();
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);
            return text;
        }
        case schema::ColumnType::Text:
            break;
    }
    return value.toString();
}

// Every row of a table as comparable text, sorted, leaving out the columns named in `skipped`.
inline QStringList tableRows(const Connection& connection, const schema::TableDef& table,
                             const QStringList& skipped = {}) {
    QList<const schema::ColumnDef*> columns;
    QStringList quoted;
    for (const schema::ColumnDef& column : table.columns) {
        if (skipped.contains(column.name))
            continue;
        columns.append(&column);
        quoted.append(connection.q(column.name));
    }
    QSqlQuery query = connection.exec(
        QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), connection.q(table.name)));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) values.append(comparable(*columns.at(i), query.value(i)));
        rows.append(values.join(QChar(0x1f)));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Damage done to a file the way a failing disk or an interrupted copy does it.
enum class FileDamage { FlippedBytes, Truncated, Garbage };

// The first page after the header page of a SQLite file of 4096-byte pages: its b-tree header, which the
// engine reads before anything of the page.
inline constexpr qint64 kSqliteSecondPage = 4096;

// Eight bytes at `offset` overwritten (FlippedBytes), the file cut to its first half (Truncated), or the
// whole file replaced by bytes that are no database (Garbage).
inline bool damageFile(const QString& path, FileDamage damage, qint64 offset) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    switch (damage) {
        case FileDamage::FlippedBytes:
            return file.seek(offset) && file.write(QByteArray(8, '\xa5')) == 8;
        case FileDamage::Truncated:
            return file.resize(file.size() / 2);
        case FileDamage::Garbage: {
            QByteArray bytes(3 * 4096, '\0');
            for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919 + 13) % 251);
            return file.resize(0) && file.write(bytes) == bytes.size();
        }
    }
    return false;
}

// Every file under `folder` (relative path to content), to tell that nothing there changed.
inline QMap<QString, QByteArray> folderFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

}  // namespace dabir::test
