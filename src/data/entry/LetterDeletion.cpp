#include "LetterDeletion.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "data/pages/PageTexts.h"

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
    // Asked before the transaction: a failed look inside one would end it on PostgreSQL.
    const bool keepsPageTexts = pages::PageTexts(connection).present();
    inTransaction(connection, [&] {
        if (!year.isNull() && !number.isNull()) {
            const QString letterTable = connection.q(QStringLiteral("name_varede"));
            const QString sal = connection.q(QStringLiteral("sal"));
            const QString indicator = connection.q(QStringLiteral("shomare_andikator"));
            // The pair names the pictures and the text read from them; only when no other letter carries it
            // do they go with this one.
            QStringList tables{QStringLiteral("pic_list")};
            if (keepsPageTexts)
                tables << pages::kTextTable;
            for (const QString& table : tables)
                connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND NOT EXISTS "
                                                  "(SELECT 1 FROM %4 WHERE %2 = ? AND %3 = ? AND %5 <> ?)")
                                       .arg(connection.q(table), sal, indicator, letterTable,
                                            connection.q(QStringLiteral("ID"))),
                                   {year, number, year, number, id});
        }
        letters.remove();
    });
}

}  // namespace dabir::entry
