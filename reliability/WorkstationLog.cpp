#include "WorkstationLog.h"

#include "data/DataError.h"

#include <QDateTime>

namespace dabir::reliability {

namespace {

// Tabs and line breaks inside a field (a box's text) would split the line.
QString flat(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

}  // namespace

WorkstationLog::WorkstationLog(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw DataError(QStringLiteral("cannot write the log %1: %2").arg(path, file_.errorString()));
}

void WorkstationLog::write(const QString& event, const QStringList& fields) {
    QStringList parts{QString::number(QDateTime::currentMSecsSinceEpoch()), event};
    for (const QString& f : fields) parts << flat(f);
    file_.write((parts.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
}

QVector<LogLine> WorkstationLog::read(const QString& path) {
    QFile file(path);
    QVector<LogLine> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (parts.size() < 2)
            continue;  // the last, empty line; or a line cut short by a killed process
        lines.append({parts[0].toLongLong(), parts[1], parts.mid(2)});
    }
    return lines;
}

}  // namespace dabir::reliability
