#include "MessageStatements.h"

#include "data/Dialect.h"

#include <QStringList>

namespace dabir::users {

namespace {

const QString kTable = QStringLiteral("Message");

}  // namespace

QString MessageStatements::rowColumns() const {
    QStringList columns;
    for (const char* name : {"user", "text", "data", "time", "sendto_user", "sendto_comp", "alarm"})
        columns << dialect_.quote(QString::fromLatin1(name));
    return columns.join(QStringLiteral(", "));
}

QString MessageStatements::firstWaiting() const {
    const Dialect& d = dialect_;
    const QString where = QStringLiteral("%1 = ? AND (%2 = ? OR %2 = ?)")
                              .arg(d.quote(QStringLiteral("sendto_user")), d.quote(QStringLiteral("alarm")));
    const QString columns =
        d.quote(QStringLiteral("ID")) + QStringLiteral(", ") + d.quote(QStringLiteral("alarm"));
    // "+ 0": the few waiting rows, found by the (sendto_user, alarm) index, are sorted; ordering by the key
    // itself lets an engine walk every message in key order looking for one, which it takes when none waits.
    const QString order = d.quote(QStringLiteral("ID")) + QStringLiteral(" + 0");
    return d.selectFirstRows(1, columns, kTable, where, order);
}

QString MessageStatements::read() const {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
        .arg(rowColumns(), dialect_.quote(kTable), dialect_.quote(QStringLiteral("ID")));
}

QString MessageStatements::changeAlarm() const {
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?")
        .arg(dialect_.quote(kTable), dialect_.quote(QStringLiteral("alarm")),
             dialect_.quote(QStringLiteral("ID")));
}

QString MessageStatements::add() const {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .arg(dialect_.quote(kTable), rowColumns());
}

}  // namespace dabir::users
