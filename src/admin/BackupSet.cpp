/*
 * Reads and writes the counts file that sits beside a backup, and hashes the backup's parts.
 * manifestText writes the table row counts and then the sha256 lines, each group in key order.
 * readBackupManifest reads that text back into a BackupManifest, so a hex digest from fileChecksum
 * can be stored at backup time and compared part by part later.
 */
#include "BackupSet.h"

#include "data/DataError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace dabir::admin {

namespace {

// The first field of a checksum line; manifestText writes it and readBackupManifest requires it.
const QString kChecksumTag = QStringLiteral("sha256");

// Accepts exactly 64 digits and lowercase a–f, the form toHex gives fileChecksum; an uppercase
// digest fails, falls through to the row-count parse and is refused there.
bool isHexChecksum(const QString& text) {
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return true;
}

}  // namespace

QString countsFileOf(const QString& backupFile) {
    return backupFile + QStringLiteral(".counts");
}
QString contractsFileOf(const QString& backupFile) {
    return backupFile + QStringLiteral(".contracts");
}

BackupManifest readBackupManifest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open the counts file \"%1\" written beside the backup. %2")
                            .arg(path, file.errorString()));
    BackupManifest manifest;
    int number = 0;
    while (!file.atEnd()) {
        // Blank and comment lines are counted too, so the message names the file's own line.
        ++number;
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A three-field line with an unknown part or bad hex is not skipped: three fields fail the
        // row-count parse below, so the line is refused.
        if (fields.size() == 3 && fields.at(0) == kChecksumTag &&
            (fields.at(1) == QLatin1String(kRegisterPart) || fields.at(1) == QLatin1String(kContractsPart)) &&
            isHexChecksum(fields.at(2))) {
            manifest.checksums.insert(fields.at(1), fields.at(2).toLatin1());
            continue;
        }
        bool ok = false;
        const qint64 count = fields.size() == 2 ? fields.at(1).toLongLong(&ok) : 0;
        if (!ok || count < 0 || fields.at(0).isEmpty())
            throw DataError(QStringLiteral("%1, line %2: \"%3\" is not a table name and a row count")
                                .arg(path)
                                .arg(number)
                                .arg(line.left(80)));
        // A table or part listed twice keeps its last value, since QMap::insert replaces.
        manifest.rows.insert(fields.at(0), count);
    }
    return manifest;
}

QMap<QString, qint64> readCountsFile(const QString& path) {
    return readBackupManifest(path).rows;
}

// Comment lines start with '#', which readBackupManifest skips, so this text reads back into the
// same rows and checksums.
QByteArray manifestText(const QString& backupFile, const BackupManifest& manifest) {
    QByteArray text = "# rows of each table in " + QFileInfo(backupFile).fileName().toUtf8() + "\n";
    for (auto it = manifest.rows.constBegin(); it != manifest.rows.constEnd(); ++it)
        text += it.key().toUtf8() + '\t' + QByteArray::number(it.value()) + '\n';
    text += "# the parts of this backup\n";
    for (auto it = manifest.checksums.constBegin(); it != manifest.checksums.constEnd(); ++it)
        text += kChecksumTag.toUtf8() + '\t' + it.key().toUtf8() + '\t' + it.value() + '\n';
    return text;
}

QByteArray fileChecksum(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw DataError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return hash.result().toHex();
}

}  // namespace dabir::admin
