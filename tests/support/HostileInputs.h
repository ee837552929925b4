#pragma once

#include "data/Connection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <utility>

namespace dabir::test {

// Texts typed into a box that reaches a filter or a statement. Each must give the window's own result or a
// clear message: never a crash, a change to rows the window did not name, or a text cut short unsaid.
inline QList<std::pair<QString, QString>> hostileInputs() {
    return {
        {QStringLiteral("apostrophe"), QStringLiteral("'")},
        {QStringLiteral("closing the literal"), QStringLiteral("' or 1=1 --")},
        {QStringLiteral("number then condition"), QStringLiteral("1 or 1=1")},
        {QStringLiteral("statement"), QStringLiteral("1'; DROP TABLE name_varede; --")},
        {QStringLiteral("star"), QStringLiteral("*")},
        {QStringLiteral("percent"), QStringLiteral("%")},
        {QStringLiteral("bracket"), QStringLiteral("[")},
        {QStringLiteral("underscore and backslash"), QStringLiteral("_\\")},
        {QStringLiteral("NUL"), QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")},
        {QStringLiteral("very long"), QString(5000, QChar(u'\u0645'))},
        {QStringLiteral("parentheses nested deep"), QString(1880, QChar(u'(')) + QStringLiteral("1")},
        {QStringLiteral("apostrophe then parentheses nested deep"),
         QStringLiteral("'") + QString(1880, QChar(u'('))},
        {QStringLiteral("arabic and persian letters"),
         QStringLiteral("\u0639\u0644\u064a \u06a9\u0627\u0638\u0645")},
        {QStringLiteral("persian digits"), QStringLiteral("\u06f4\u06f2")},
        {QStringLiteral("right-to-left marks"), QStringLiteral("\u200f42\u200e\u202b")},
    };
}

// Every row of a table as text, in key order: equal before and after means nothing in it changed.
inline QStringList tableRows(const Connection& c, const QString& table,
                             const QString& key = QStringLiteral("ID")) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(c.q(table), c.q(key)));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace dabir::test
