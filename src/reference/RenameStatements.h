#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

namespace dabir {
class Connection;
}

namespace dabir::reference {

// One letter column that keeps a copy of a reference entry: its code or its title.
struct CopiedColumn {
    enum class Holds { Code, Title };
    QString column;  // in name_varede
    Holds holds = Holds::Title;
};

// An entry's code and title as texts, before or after an edit.
struct EntryTexts {
    QString code;
    QString title;
};

// One UPDATE of name_varede with its values bound in order.
struct BoundStatement {
    QString sql;
    QVariantList binds;
};

// The statements that carry an edited entry into every letter holding its old code or title, one per copied
// column in the given order: "UPDATE name_varede SET <column> = ? WHERE <column> = ?". Codes are bound as
// whole numbers (an empty code as NULL, which matches no letter), titles as the exact texts, so any
// apostrophe in a title reaches the letters unchanged. A code text that is not a whole number throws
// DataError.
QVector<BoundStatement> renameStatements(const Connection& connection, const QVector<CopiedColumn>& columns,
                                         const EntryTexts& before, const EntryTexts& after);

// Runs those statements one after another; the first failure throws the data layer's error.
void carryRename(const Connection& connection, const QVector<CopiedColumn>& columns, const EntryTexts& before,
                 const EntryTexts& after);

}  // namespace dabir::reference
