/*
 * Builds a TableShape from the engine's column record and the register's schema, and answers
 * schema questions by looking its table up again each time. read matches each requested name to an
 * engine field and takes the type and width from the schema where it declares the column, or from
 * the driver otherwise. When the requested columns leave out the schema's key, read appends it
 * after them. Each lookup gives an empty or false answer for a table the schema does not declare.
 */
#include "TableShape.h"

#include "data/Connection.h"
#include "data/ErrorTexts.h"

#include <QSqlField>
#include <QSqlRecord>

namespace dabir::table {

QString TableShape::canonicalName(const QString& table) {
    const schema::TableDef* def = schema::findTable(table);
    // A table the schema knows gets the schema's spelling; any other name comes back as given.
    return def ? def->name : table;
}

TableShape TableShape::read(const Connection& connection, const QString& table, const QStringList& declared) {
    // Declared names match the engine's without regard to letter case.
    const QSqlRecord probe = connection.columnsOf(table);
    const schema::TableDef* def = schema::findTable(table);
    // A declared column takes the schema's type and width. Otherwise the driver decides, with a
    // width only for text of known length: a driver length of 50 gives width 50 on a text field
    // and 0 on an integer field.
    auto makeColumn = [&](const QSqlField& field) {
        TableColumn c;
        c.name = field.name();
        if (def) {
            if (const schema::ColumnDef* cd = def->column(c.name)) {
                c.type = cd->type;
                c.width = cd->width;
                return c;
            }
        }
        c.type = ValueCodec::typeOfField(field);
        c.width = field.length() > 0 && c.type == schema::ColumnType::Text ? field.length() : 0;
        return c;
    };
    TableShape shape;
    shape.table_ = table;
    if (declared.isEmpty()) {
        for (int i = 0; i < probe.count(); ++i) shape.columns_ << makeColumn(probe.field(i));
    } else {
        for (const QString& name : declared) {
            // probe.indexOf is tried first. The scan then compares letter case aside and keeps the
            // last match, so with two such fields the later one wins.
            int found = probe.indexOf(name.trimmed());
            if (found < 0)
                for (int i = 0; i < probe.count(); ++i)
                    if (probe.fieldName(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                        found = i;
            if (found < 0)
                throw errors::missingColumn(table, name.trimmed());
            shape.columns_ << makeColumn(probe.field(found));
        }
    }
    // visible_ is set before the key may be appended, so any column past it is there only for
    // finding rows.
    shape.visible_ = shape.size();
    const QString keyName = def ? def->keyColumn() : QString();
    if (!keyName.isEmpty()) {
        // The key is looked for among the columns already taken, letter case aside; the last match
        // wins here too.
        for (int i = 0; i < shape.size(); ++i)
            if (shape.columns_[i].name.compare(keyName, Qt::CaseInsensitive) == 0)
                shape.key_ = i;
        // A key the window left out is appended from the engine's record when found there.
        // Otherwise key_ stays -1 and the shape has no key.
        if (shape.key_ < 0 && probe.indexOf(keyName) >= 0) {
            shape.columns_ << makeColumn(probe.field(probe.indexOf(keyName)));
            shape.key_ = shape.size() - 1;
        }
    }
    return shape;
}

int TableShape::indexOf(const QString& name) const {
    const QString n = name.trimmed();
    // Names are trimmed and compared letter case aside, and the first match is returned.
    for (int i = 0; i < size(); ++i)
        if (columns_[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TableShape::indexOrThrow(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        throw errors::internal(QStringLiteral("%1: Field '%2' not found").arg(table_, name));
    return i;
}

bool TableShape::keepsCountsOf(const Connection& connection, int column) const {
    const schema::TableDef* def = schema::findTable(table_);
    // True only when all of these hold: the schema declares the table, the index is in range, the
    // column is the schema's counted column (letter case aside), and the connection keeps counts
    // for that table. An index of -1 gives false.
    return def && column >= 0 && column < size() &&
           columns_[column].name.compare(def->countedColumn, Qt::CaseInsensitive) == 0 &&
           connection.keepsCounts(*def);
}

QString TableShape::keptCountsTable() const {
    const schema::TableDef* def = schema::findTable(table_);
    // Empty for a table the schema does not declare, as countedColumn below is.
    return def ? schema::keptCountsTable(*def) : QString();
}

QString TableShape::countedColumn() const {
    const schema::TableDef* def = schema::findTable(table_);
    return def ? def->countedColumn : QString();
}

}  // namespace dabir::table
