#include "LetterDeletion.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Transaction.h"

#include <QSqlQuery>

namespace dabir::entry {

void deleteCurrentLetter(Dataset& letters) {
    if (letters.state() == Dataset::State::Insert) {
        letters.cancel();
        return;
    }
    letters.cancel();
    Connection& connection = *letters.connection();
    const QVariant id = letters.value(QStringLiteral("ID"));
    const QVariant year = letters.value(QStringLiteral("sal"));
    const QVariant number = letters.value(QStringLiteral("shomare_andikator"));
    inTransaction(connection, [&] {
        if (!year.isNull() && !number.isNull()) {
            const QString letterTable = connection.q(QStringLiteral("name_varede"));
            const QString sal = connection.q(QStringLiteral("sal"));
            const QString indicator = connection.q(QStringLiteral("shomare_andikator"));
            // The pair names the pictures; only when no other letter carries it do they go with this one.
            connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND NOT EXISTS "
                                              "(SELECT 1 FROM %4 WHERE %2 = ? AND %3 = ? AND %5 <> ?)")
                                   .arg(connection.q(QStringLiteral("pic_list")), sal, indicator, letterTable,
                                        connection.q(QStringLiteral("ID"))),
                               {year, number, year, number, id});
        }
        letters.remove();
    });
}

}  // namespace dabir::entry
