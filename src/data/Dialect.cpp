#include "Dialect.h"

#include "data/filter/TextFold.h"

namespace dabir {

QString Dialect::quote(const QString& identifier) const {
    if (backend_ == Backend::SqlServer) {
        QString inner = identifier;
        inner.replace(QLatin1Char(']'), QLatin1String("]]"));
        return QLatin1Char('[') + inner + QLatin1Char(']');
    }
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString Dialect::driverName() const {
    switch (backend_) {
        case Backend::SqlServer: return QStringLiteral("QODBC");
        case Backend::PostgreSQL: return QStringLiteral("QPSQL");
        case Backend::SQLite: return QStringLiteral("QSQLITE");
    }
    return {};
}

QString Dialect::insertReturningSuffix(const QString& keyColumn) const {
    if (backend_ == Backend::PostgreSQL && !keyColumn.isEmpty())
        return QStringLiteral(" RETURNING ") + quote(keyColumn);
    return {};
}

QString Dialect::insertOutputClause(const QString& keyColumn) const {
    if (backend_ == Backend::SqlServer && !keyColumn.isEmpty())
        return QStringLiteral(" OUTPUT INSERTED.") + quote(keyColumn);
    return {};
}

QString Dialect::updateOneRow(const QString& table, const QString& setList, const QString& where) const {
    switch (backend_) {
        case Backend::SqlServer:
            return QStringLiteral("UPDATE TOP (1) %1 SET %2 WHERE %3").arg(quote(table), setList, where);
        case Backend::PostgreSQL:
            return QStringLiteral("UPDATE %1 SET %2 WHERE ctid = (SELECT ctid FROM %1 WHERE %3 LIMIT 1)")
                .arg(quote(table), setList, where);
        case Backend::SQLite:
            return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1 WHERE %3 LIMIT 1)")
                .arg(quote(table), setList, where);
    }
    return {};
}

QString Dialect::deleteOneRow(const QString& table, const QString& where) const {
    switch (backend_) {
        case Backend::SqlServer:
            return QStringLiteral("DELETE TOP (1) FROM %1 WHERE %2").arg(quote(table), where);
        case Backend::PostgreSQL:
            return QStringLiteral("DELETE FROM %1 WHERE ctid = (SELECT ctid FROM %1 WHERE %2 LIMIT 1)")
                .arg(quote(table), where);
        case Backend::SQLite:
            return QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
                .arg(quote(table), where);
    }
    return {};
}

QString Dialect::limitOffset(int limit, qint64 offset) const {
    if (backend_ == Backend::SqlServer)
        return QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(offset).arg(limit);
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

QString Dialect::codePointCollation() const {
    switch (backend_) {
        case Backend::SqlServer: return QStringLiteral("Latin1_General_100_BIN2");
        case Backend::PostgreSQL: return QStringLiteral("\"C\"");
        case Backend::SQLite: return {};  // LOWER() gives text without the column's NOCASE: byte order
    }
    return {};
}

QString Dialect::foldedText(const QString& expression) const {
    const QString from = filter::foldedFrom();
    const QString to = filter::foldedTo();
    switch (backend_) {
        case Backend::SQLite: return QStringLiteral("dabir_fold(%1)").arg(expression);
        case Backend::PostgreSQL:
            return QStringLiteral("translate(LOWER(%1), '%2', '%3')").arg(expression, from, to);
        case Backend::SqlServer: {
            QString folded = QStringLiteral("LOWER(%1)").arg(expression);
            for (qsizetype i = 0; i < from.size(); ++i)
                folded = QStringLiteral("REPLACE(%1, N'%2', N'%3')").arg(folded, from[i], to[i]);
            return folded;
        }
    }
    return expression;
}

}  // namespace dabir
