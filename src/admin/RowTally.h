#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace dabir {
class Connection;
}

namespace dabir::admin {

// The rows of one table on two sides of a copy: before and after an import, or in a backup and in the
// database restored from it. -1 stands for a table that one side lacks.
struct TableTally {
    QString table;
    qint64 expected = -1;
    qint64 found = -1;

    bool matches() const { return expected >= 0 && expected == found; }
};

// The database's spelling of `name` among `names`: the exact one, else one that differs in letter case only;
// empty when there is none.
QString spellingAmong(const QStringList& names, const QString& name);

// SELECT COUNT(*) of a table as the connection spells it; throws DataError with the layer's text.
qint64 countRows(const Connection& connection, const QString& table);

bool allMatch(const QList<TableTally>& tallies);

// One line a table under a heading ("table  <expectedHeading>  <foundHeading>  result"): "ok" or "MISMATCH",
// the numbers right-aligned under their headings ("missing" for a side without the table).
void writeTallyTable(QTextStream& out, const QString& expectedHeading, const QString& foundHeading,
                     const QList<TableTally>& tallies);

}  // namespace dabir::admin
