/*
 * Builds the SQL text and binds that write one pending StoredRow, and leaves running them to the
 * caller. insert and update take only the columns marked changed, never the key. Each value is
 * bound through ValueCodec::bindable, so a NULL goes down typed. update and remove find their row
 * through where(), whose binds are appended after the SET binds, so the bind list follows the
 * order of the ? marks in the text. RETURNING is added by returnRow only for a table with a key,
 * on a dialect that returns written rows; a keyless table goes through the dialect's one-row
 * forms.
 */
#include "SqlWriter.h"

namespace dabir::table {

using schema::ColumnType;

SqlWriter::Statement SqlWriter::insert(const StoredRow& row) const {
    QStringList names, marks;
    Statement out;
    for (int i = 0; i < shape_.size(); ++i) {
        // Skipped are the key, which the engine gives, any column not marked changed, and an
        // invalid (NULL) value, which the column's default then fills. changed.value(i) is false
        // past the vector's end, so a row whose changed is unsized writes no column.
        if (i == shape_.keyIndex() || !row.changed.value(i) || !row.values[i].isValid())
            continue;
        names << q(shape_.column(i).name);
        marks << QStringLiteral("?");
        out.binds << ValueCodec::bindable(shape_.column(i).type, row.values[i]);
    }
    const QString keyName = shape_.hasKey() ? shape_.key().name : QString();
    // When no column is left to write, the statement falls back to DEFAULT VALUES. The dialect's
    // output clause still goes between the table and the values in both forms.
    if (names.isEmpty())
        out.sql = QStringLiteral("INSERT INTO %1%2 DEFAULT VALUES")
                      .arg(q(shape_.table()), dialect_.insertOutputClause(keyName));
    else
        out.sql = QStringLiteral("INSERT INTO %1 (%2)%3 VALUES (%4)")
                      .arg(q(shape_.table()), names.join(QStringLiteral(", ")),
                           dialect_.insertOutputClause(keyName), marks.join(QStringLiteral(", ")));
    // Asking for the whole row back takes the place of the key-returning suffix. Otherwise the
    // dialect's suffix is added for the key name, which is empty for a table without a key.
    if (dialect_.returnsWrittenRows() && shape_.hasKey())
        returnRow(out);
    else
        out.sql += dialect_.insertReturningSuffix(keyName);
    return out;
}

void SqlWriter::returnRow(Statement& statement) const {
    QStringList columns;
    // Columns are listed in the shape's order, including a key appended only for finding rows, so
    // the returned row lines up with StoredRow's indexes.
    for (const TableColumn& c : shape_.columns()) columns << q(c.name);
    statement.sql += QStringLiteral(" RETURNING ") + columns.join(QStringLiteral(", "));
    statement.returnsRow = true;
}

std::optional<SqlWriter::Statement> SqlWriter::update(const StoredRow& row, UpdateRule rule) const {
    QStringList sets;
    Statement out;
    QVector<int> changedColumns;
    for (int i = 0; i < shape_.size(); ++i) {
        if (!row.changed.value(i) || i == shape_.keyIndex())
            continue;
        const ColumnType type = shape_.column(i).type;
        // A column marked changed but equal to its value as read is left out. ValueCodec::same
        // compares numbers as doubles, so 5 edited to 5.0 writes nothing.
        if (ValueCodec::same(type, row.values[i], row.original[i]))
            continue;
        changedColumns << i;
        sets << q(shape_.column(i).name) + QStringLiteral(" = ?");
        out.binds << ValueCodec::bindable(type, row.values[i]);
    }
    // With no real change there is no statement, and the row stays as it was read.
    if (changedColumns.isEmpty())
        return std::nullopt;
    // Under KeyAndChanged the WHERE also tests the values as read of exactly the columns being
    // set. Their binds follow the SET binds in out.binds.
    const QString condition =
        where(row, rule == UpdateRule::KeyAndChanged ? changedColumns : QVector<int>{}, out.binds);
    if (shape_.hasKey()) {
        out.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(q(shape_.table()), sets.join(QStringLiteral(", ")), condition);
        if (dialect_.returnsWrittenRows())
            returnRow(out);
    } else
        out.sql = dialect_.updateOneRow(shape_.table(), sets.join(QStringLiteral(", ")), condition);
    return out;
}

SqlWriter::Statement SqlWriter::remove(const StoredRow& row) const {
    Statement out;
    // A delete finds its row as a KeyOnly update does: by the key as read, or by every non-picture
    // value as read when there is no key.
    const QString condition = where(row, {}, out.binds);
    out.sql = shape_.hasKey() ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(shape_.table()), condition)
                              : dialect_.deleteOneRow(shape_.table(), condition);
    return out;
}

// The key and the values as read of the columns given; without a key every value as read but pictures.
QString SqlWriter::where(const StoredRow& row, const QVector<int>& alsoColumns, QVariantList& binds) const {
    QStringList parts;
    auto condition = [&](int i) {
        const QVariant& old = row.original[i];
        // A NULL as read is tested with IS NULL, because = ? never holds against NULL and the row
        // would not be found. No bind is added in that case, which keeps binds in step with the
        // marks.
        if (isNullValue(old)) {
            parts << q(shape_.column(i).name) + QStringLiteral(" IS NULL");
        } else {
            parts << q(shape_.column(i).name) + QStringLiteral(" = ?");
            binds << ValueCodec::bindable(shape_.column(i).type, old);
        }
    };
    if (shape_.hasKey()) {
        condition(shape_.keyIndex());
        // Picture columns never enter the condition, and the key is tested only once.
        for (int i : alsoColumns)
            if (i != shape_.keyIndex() && shape_.column(i).type != ColumnType::Picture)
                condition(i);
    } else {
        for (int i = 0; i < shape_.size(); ++i)
            if (shape_.column(i).type != ColumnType::Picture)
                condition(i);
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace dabir::table
